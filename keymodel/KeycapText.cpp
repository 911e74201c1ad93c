#include "KeycapText.h"

#include "AppData.h"
#include "KeyGroups.h"
#include "KeyboardLayout.h"
#include "ShownText.h"

#include <span>

namespace {

bool usesContent(int mode)
{
    return mode == KeyMode::Combo || mode == KeyMode::Macro || mode == KeyMode::Emulation;
}

// The name of the catalogue entry whose content is content; empty when none is.
std::u16string_view entryNameOf(const CItemList& catalogue, const CItemList& content)
{
    const auto& children = catalogue.childLists();
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (children[i].equals(content))
            return catalogue.itemTexts()[i];
    }
    return {};
}

// The name the key dialog gives the entry of its pages 4 to 7 that chooses hwCode; none for any other code.
const BilingualText* pageEntryNameOf(int hwCode)
{
    const auto find = [hwCode](std::span<const int> codes, std::span<const BilingualText> names) {
        for (std::size_t i = 0; i < codes.size(); ++i) {
            if (codes[i] == hwCode)
                return &names[i];
        }
        return static_cast<const BilingualText*>(nullptr);
    };
    for (const BilingualText* name :
         {find(kMultimediaEntryCodes, kMultimediaEntryNames), find(kMouseEntryCodes, kMouseEntryNames),
          find(kFunctionEntryCodes, kFunctionEntryNames), find(kPowerEntryCodes, kPowerEntryNames)}) {
        if (name != nullptr)
            return name;
    }
    return nullptr;
}

// The items joined; once the text holds more than limit units, no more are added (it holds at most twice limit).
std::u16string joined(const CItemList& content, std::u16string_view separator, std::size_t limit)
{
    std::u16string text;
    for (const std::u16string& item : content.itemTexts()) {
        if (!text.empty())
            text += separator;
        text += std::u16string_view(item).substr(0, limit);
        if (text.size() > limit)
            break;
    }
    return text;
}

// keyMeaning, of which no more than about twice limit units are copied, its start whole up to limit: a name can be a
// million characters long, and a key cap shows a few dozen.
std::u16string meaningOf(const CAppData& data, int key, int layer, std::string_view language, std::size_t limit)
{
    if (key < 1 || key > KEY_COUNT || layer < 0 || layer >= LAYER_COUNT)
        return {};
    const int slot = keySlot(key, layer);
    const int mode = data.Mode[slot];
    const CItemList& content = data.ComboKey[slot];
    std::u16string text;
    switch (mode) {
    case KeyMode::NotSet:
        break;
    case KeyMode::Combo:
        text = joined(content, u"+", limit);
        break;
    case KeyMode::Macro:
        text = entryNameOf(data.PredefinedMacro, content).substr(0, limit);
        break;
    case KeyMode::Emulation:
        text = entryNameOf(data.PredefinedEmu, content).substr(0, limit);
        break;
    default:
        // An entry of the key dialog's pages goes by the name the page gives it, in the language asked for, whatever
        // mode sorts its code (a read calls some of them Single). Every other value, unknown modes from a profile
        // included, is shown like a single key.
        if (const BilingualText* name = pageEntryNameOf(data.HWCode[slot]))
            return std::u16string(textIn(*name, language));
        return keyNameOfHWCode(data, data.HWCode[slot]);
    }
    if (text.empty() && mode >= 0 && mode < KEY_MODE_COUNT)
        text = textIn(data.modeNames[mode], language);
    return text;
}

} // namespace

std::u16string keyMeaning(const CAppData& data, int key, int layer, std::string_view language)
{
    return meaningOf(data, key, layer, language, std::u16string::npos);
}

KeycapText keycapText(const CAppData& data, int key, int layer)
{
    const KeyLayout* place = keyLayoutOf(key);
    if (place == nullptr || layer < 0 || layer >= LAYER_COUNT)
        return {};
    const int slot = keySlot(key, layer);
    const int mode = data.Mode[slot];
    if (mode == KeyMode::NotSet)
        return {KeycapLook::Unused, std::u16string(place->caption)};
    const int factory = factoryHWCode(key, layer);
    if (sameAssignment(mode, data.HWCode[slot], data.ComboKey[slot], modeOfDefaultHWCode(factory), factory, {}))
        return {KeycapLook::Printed, std::u16string(place->caption)};
    const KeycapMark mark = mode == KeyMode::Macro       ? KeycapMark::Macro
                            : mode == KeyMode::Emulation ? KeycapMark::Emulation
                                                         : KeycapMark::None;
    return {KeycapLook::Reassigned, shownPart(meaningOf(data, key, layer, data.language, kLongestShownText + 1)), mark};
}

bool sameAssignment(int mode, int hwCode, const CItemList& content, int otherMode, int otherHwCode,
                    const CItemList& otherContent)
{
    // The keyboard keeps only the code of a single key, multimedia, mouse, function or power entry: the mode
    // merely sorts it (a read calls codes Single that the factory table calls Function).
    const auto codeOnly = [](int m) { return m != KeyMode::NotSet && !usesContent(m); };
    if (codeOnly(mode) && codeOnly(otherMode))
        return hwCode == otherHwCode;
    if (mode != otherMode)
        return false;
    return mode == KeyMode::NotSet || content.equals(otherContent);
}
