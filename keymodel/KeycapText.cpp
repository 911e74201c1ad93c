#include "KeycapText.h"

#include "AppData.h"
#include "KeyGroups.h"
#include "KeyboardLayout.h"

#include <span>

namespace {

bool usesContent(int mode)
{
    return mode == KeyMode::Combo || mode == KeyMode::Macro || mode == KeyMode::Emulation;
}

// The name of the catalogue entry whose content is content; empty when none is.
std::u16string entryNameOf(const CItemList& catalogue, const CItemList& content)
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
    for (const BilingualText* name : {find(kMultimediaEntryCodes, kMultimediaEntryNames),
                                      find(kMouseEntryCodes, kMouseEntryNames),
                                      find(kFunctionEntryCodes, kFunctionEntryNames),
                                      find(kPowerEntryCodes, kPowerEntryNames)}) {
        if (name != nullptr)
            return name;
    }
    return nullptr;
}

std::u16string joined(const CItemList& content, std::u16string_view separator)
{
    std::u16string text;
    for (const std::u16string& item : content.itemTexts()) {
        if (!text.empty())
            text += separator;
        text += item;
    }
    return text;
}

} // namespace

std::u16string keyMeaning(const CAppData& data, int key, int layer, std::string_view language)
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
        text = joined(content, u"+");
        break;
    case KeyMode::Macro:
        text = entryNameOf(data.PredefinedMacro, content);
        break;
    case KeyMode::Emulation:
        text = entryNameOf(data.PredefinedEmu, content);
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
    return {KeycapLook::Reassigned, keyMeaning(data, key, layer, data.language), mark};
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
