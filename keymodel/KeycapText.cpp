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

// The Chinese names of the keys whose catalogue names are English words, by hardware code. Legends that keyboards
// sold in China print too (ESC, TAB, HOME, END, F1) stay as they are.
struct ChineseKeyName
{
    int hwCode;
    std::u16string_view name;
};
constexpr ChineseKeyName kChineseKeyNames[] = {
    {27, u"退格"},     {42, u"大写锁定"}, {54, u"回车"},     {55, u"左Shift"},  {66, u"右Shift"},     {67, u"左Ctrl"},
    {68, u"左Win"},    {69, u"左Alt"},    {70, u"空格"},     {71, u"右Alt"},    {72, u"右Win"},       {73, u"菜单"},
    {74, u"右Ctrl"},   {78, u"截屏"},     {79, u"滚动锁定"}, {80, u"暂停"},     {81, u"插入"},        {83, u"上翻页"},
    {84, u"删除"},     {86, u"下翻页"},   {87, u"上方向键"}, {88, u"左方向键"}, {89, u"下方向键"},    {90, u"右方向键"},
    {91, u"数字锁定"}, {92, u"小键盘/"},  {93, u"小键盘*"},  {94, u"小键盘7"},  {95, u"小键盘8"},     {96, u"小键盘9"},
    {97, u"小键盘4"},  {98, u"小键盘5"},  {99, u"小键盘6"},  {100, u"小键盘1"}, {101, u"小键盘2"},    {102, u"小键盘3"},
    {103, u"小键盘0"}, {104, u"小键盘."}, {105, u"小键盘-"}, {106, u"小键盘+"}, {107, u"小键盘回车"},
};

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

} // namespace

std::u16string functionName(const CAppData& data, int hwCode, std::string_view language)
{
    if (const BilingualText* name = pageEntryNameOf(hwCode))
        return std::u16string(textIn(*name, language));
    if (language == LANGUAGE_CHINESE) {
        for (const ChineseKeyName& key : kChineseKeyNames) {
            if (key.hwCode == hwCode)
                return std::u16string(key.name);
        }
    }
    return keyNameOfHWCode(data, hwCode);
}

namespace {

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
        // An entry of the key dialog's pages goes by the name the page gives it, whatever mode sorts its code (a read
        // calls some of them Single). Every other value, unknown modes from a profile included, is shown like a
        // single key.
        return functionName(data, data.HWCode[slot], language);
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
