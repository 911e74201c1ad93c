#include "KeyInfo.h"

#include "AppData.h"

namespace {

// What a key does on a layer, as the information box says it: the mode name for NotSet and Macro, the key names of
// a combination or emulation joined with " | ", else the name of the hardware code.
std::u16string assignmentText(const CAppData& data, int key, int layer, std::string_view language)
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
    return keyNameOfHWCode(data, data.HWCode[slot]);
}

} // namespace

std::u16string keyInfoLine(const CAppData& data, int key, int layer)
{
    if (key < 1 || key > KEY_COUNT || layer < 0 || layer >= LAYER_COUNT)
        return {};
    if (data.language != LANGUAGE_CHINESE && data.language != LANGUAGE_ENGLISH)
        return {};
    static constexpr BilingualText kLayerNames[LAYER_COUNT] = {{u"首层：", u"First Layer: "},
                                                               {u"Fn层：", u"Fn Layer: "}};
    std::u16string line(textIn(kLayerNames[layer], data.language));
    line += assignmentText(data, key, layer, data.language);
    if (layer == 0)
        line += u"\r\n";
    return line;
}

std::u16string keyInfoText(const CAppData& data, int key)
{
    return keyInfoLine(data, key, 0) + keyInfoLine(data, key, 1);
}
