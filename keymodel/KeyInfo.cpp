#include "KeyInfo.h"

#include "AppData.h"
#include "KeycapText.h"

namespace {

// How a hardware code is named: as the catalogue names its key, or as the rest of the program names what it does.
enum class CodeNames
{
    Catalogue,
    Program,
};

std::u16string assignmentText(const CAppData& data, int key, int layer, std::string_view language, CodeNames names)
{
    if (key < 1 || key > KEY_COUNT || layer < 0 || layer >= LAYER_COUNT)
        return {};
    const int slot = keySlot(key, layer);
    const int mode = data.Mode[slot];
    if (mode == KeyMode::NotSet || mode == KeyMode::Macro)
        return std::u16string(textIn(data.modeNames[mode], language));
    if (mode == KeyMode::Combo || mode == KeyMode::Emulation) {
        std::u16string text;
        const auto& items = data.ComboKey[slot].itemTexts();
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i > 0)
                text += u" | ";
            text += items[i];
        }
        return text;
    }
    // Every other value, unknown ones from a profile included, is shown like a single key.
    return names == CodeNames::Catalogue ? keyNameOfHWCode(data, data.HWCode[slot])
                                         : functionName(data, data.HWCode[slot], language);
}

} // namespace

std::u16string keyAssignmentText(const CAppData& data, int key, int layer, std::string_view language)
{
    return assignmentText(data, key, layer, language, CodeNames::Program);
}

std::u16string keyInfoLine(const CAppData& data, int key, int layer)
{
    if (key < 1 || key > KEY_COUNT || layer < 0 || layer >= LAYER_COUNT)
        return {};
    if (data.language != LANGUAGE_CHINESE && data.language != LANGUAGE_ENGLISH)
        return {};
    static constexpr BilingualText kColon = {u"：", u": "};
    std::u16string line(textIn(LAYER_NAMES[layer], data.language));
    line += textIn(kColon, data.language);
    // The English box names a code as the catalogue does; the Chinese one speaks Chinese.
    line += assignmentText(data, key, layer, data.language,
                           data.language == LANGUAGE_ENGLISH ? CodeNames::Catalogue : CodeNames::Program);
    if (layer == 0)
        line += u"\r\n";
    return line;
}

std::u16string keyInfoText(const CAppData& data, int key)
{
    return keyInfoLine(data, key, 0) + keyInfoLine(data, key, 1);
}
