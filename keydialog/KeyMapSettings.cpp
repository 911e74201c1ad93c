#include "KeyMapSettings.h"

#include <KeyCatalogue.h>

#include <algorithm>
#include <climits>
#include <string>

namespace {

// Groups of factory hardware codes that "Default" opens on their own page.
constexpr int FirstMultimediaCode = 108;
constexpr int FirstMouseCode = 126;
constexpr int FirstFunctionCode = 135;
constexpr int LeftDoubleClickCode = 199; // a mouse function outside the mouse group; "Default" leaves it alone
constexpr int ExtraKeyCode = 160;        // the keyboard's own "<>|" key, a single key amid the functions
constexpr int KeyNumberMask = 0x1FF;

// Rows at which an append is asked for: past the end of any list the program holds.
constexpr std::int64_t AppendRow = 200000;

std::u16string decimal(std::int64_t value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// The value of a number typed into an edit: leading blanks and a sign allowed, digits up to the first
// non-digit, 0 without digits; saturated far beyond every limit the edits keep.
std::int64_t valueOfText(const std::u16string& text)
{
    constexpr std::int64_t Saturation = INT_MAX;
    std::size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = std::min(value * 10 + (text[i] - u'0'), Saturation);
    }
    return negative ? -value : value;
}

// Makes a list's view show its selected item in one of its rows, keeping the selection. A profile may hold any
// view fields: an empty view over a list that has items, or a selection off every row.
void keepSelectionInView(CItemList& list, int rows)
{
    const auto count = static_cast<std::int64_t>(list.count());
    const std::int64_t selected = list.selectedIndex();
    const bool inView = list.ViewStartAt >= 0 && list.CursorPos >= 0 && list.CursorPos < rows &&
                        (count == 0 ? selected == 0 : selected < count);
    if (inView) {
        return;
    }
    list.ViewStartAt = 0;
    list.CursorPos = 0;
    list.selectIndex(selected);
}

// A catalogue copy as the dialog shows it.
CItemList catalogueCopy(const CItemList& catalogue, int sizeOfView, int rows)
{
    CItemList copy = catalogue;
    copy.SizeOfView = sizeOfView;
    keepSelectionInView(copy, rows);
    return copy;
}

CKeyMapSettings::ScrollRange scrollRangeOf(const CItemList& list, int pageSize)
{
    const auto count = static_cast<int>(std::min<std::size_t>(list.count(), INT_MAX - pageSize));
    return {count + pageSize - 1, pageSize};
}

} // namespace

CKeyMapSettings::CKeyMapSettings(CAppData& data, FactoryCodeSource factoryCode)
    : m_data(data), m_factoryCode(factoryCode)
{}

bool CKeyMapSettings::keyIsValid() const
{
    return m_data.currentKey >= 1 && m_data.currentKey <= KEY_COUNT && m_data.currentLayer >= 0 &&
           m_data.currentLayer < LAYER_COUNT;
}

void CKeyMapSettings::open()
{
    m_page = SinglePage;
    m_singleMode = true;
    m_singleCode = -1;
    m_mediaCode = -1;
    m_mouseCode = -1;
    m_functionCode = -1;
    m_powerCode = -1;
    m_nameEditor.reset();

    m_comboList = catalogueCopy(m_data.PredefinedCombo, ComboViewSize, ComboRows);
    m_macroList = catalogueCopy(m_data.PredefinedMacro, ListViewSize, MacroRows);
    m_emuList = catalogueCopy(m_data.PredefinedEmu, ListViewSize, EmuRows);
    m_comboContent = m_comboList.childAt(m_comboList.CursorPos);
    m_macroContent = m_macroList.childAt(m_macroList.CursorPos);
    m_emuContent = m_emuList.childAt(m_emuList.CursorPos);

    if (!keyIsValid()) {
        return;
    }
    const int slot = keySlot(m_data.currentKey, m_data.currentLayer);
    const int hwCode = m_data.HWCode[slot];
    const CItemList& content = m_data.ComboKey[slot];
    switch (m_data.Mode[slot]) {
    case KeyMode::Single:
        m_singleCode = keyCodeOfHWCode(hwCode);
        break;
    case KeyMode::Combo:
        m_singleMode = false;
        m_comboList.findOrAdd(content);
        m_comboContent = m_comboList.childAt(m_comboList.CursorPos);
        break;
    case KeyMode::Macro:
        m_macroList.findOrAdd(content);
        m_macroContent = m_macroList.childAt(m_macroList.CursorPos);
        m_page = MacroPage;
        break;
    case KeyMode::Emulation:
        m_emuList.findOrAdd(content);
        m_emuContent = m_emuList.childAt(m_emuList.CursorPos);
        m_page = EmulationPage;
        break;
    case KeyMode::Multimedia:
        m_mediaCode = hwCode;
        m_page = MultimediaPage;
        break;
    case KeyMode::Mouse:
        m_mouseCode = hwCode;
        m_page = MousePage;
        break;
    case KeyMode::Function:
        m_functionCode = hwCode;
        m_page = FunctionPage;
        break;
    case KeyMode::Power:
        m_powerCode = hwCode;
        m_page = PowerPage;
        break;
    default:
        break;
    }
    // The key's own content may carry any view fields; its rows must show its selected step.
    keepSelectionInView(m_macroContent, MacroRows);
    keepSelectionInView(m_emuContent, EmuRows);
}

void CKeyMapSettings::showPage(int page)
{
    if (page < FirstPage || page > LastPage) {
        return;
    }
    m_nameEditor.reset();
    m_page = page;
}

void CKeyMapSettings::restoreDefault()
{
    const int code = keyIsValid() ? m_factoryCode(m_data.currentKey, m_data.currentLayer) : 0;
    if (code < FirstMultimediaCode || code == ExtraKeyCode) {
        m_singleMode = true;
        // Code 0 is no key; its inverse in the key tables (1023) has no name and no hardware code either.
        m_singleCode = code > 0 ? keyCodeOfHWCode(code) : -1;
        showPage(SinglePage);
    } else if (code < FirstMouseCode) {
        m_mediaCode = code;
        showPage(MultimediaPage);
    } else if (code < FirstFunctionCode) {
        m_mouseCode = code;
        showPage(MousePage);
    } else if (code < LeftDoubleClickCode) {
        m_functionCode = code;
        showPage(FunctionPage);
    }
}

void CKeyMapSettings::empty()
{
    m_singleMode = true;
    m_singleCode = -1;
    showPage(SinglePage);
}

bool CKeyMapSettings::confirm()
{
    if (!keyIsValid()) {
        return false;
    }
    const int slot = keySlot(m_data.currentKey, m_data.currentLayer);
    int& mode = m_data.Mode[slot];
    int& hwCode = m_data.HWCode[slot];
    mode = KeyMode::NotSet;
    auto assignContent = [&](const CItemList& content, KeyMode contentMode) {
        if (content.count() > 0) {
            m_data.ComboKey[slot].assign(content);
            mode = contentMode;
            hwCode = 0;
        }
    };
    switch (m_page) {
    case SinglePage:
        if (m_singleMode) {
            const int code = m_singleCode >= 0 ? hwCodeOfKeyCode(m_singleCode & KeyNumberMask) : 0;
            if (code > 0) {
                hwCode = code;
                mode = KeyMode::Single;
            }
        } else {
            assignContent(m_comboContent, KeyMode::Combo);
        }
        m_data.PredefinedCombo.assign(m_comboList);
        break;
    case MacroPage:
        assignContent(m_macroContent, KeyMode::Macro);
        m_data.PredefinedMacro.assign(m_macroList);
        break;
    case EmulationPage:
        assignContent(m_emuContent, KeyMode::Emulation);
        m_data.PredefinedEmu.assign(m_emuList);
        break;
    default: {
        static constexpr KeyMode PageModes[] = {KeyMode::Multimedia, KeyMode::Mouse, KeyMode::Function, KeyMode::Power};
        const int code = chosenCode(m_page);
        if (code > 0) {
            hwCode = code;
            mode = PageModes[m_page - MultimediaPage];
            if (m_page == FunctionPage && code == FnKeyCode) {
                const int otherSlot = keySlot(m_data.currentKey, LAYER_COUNT - 1 - m_data.currentLayer);
                m_data.HWCode[otherSlot] = code;
                m_data.Mode[otherSlot] = KeyMode::Function;
            }
        }
        break;
    }
    }
    return true;
}

std::u16string CKeyMapSettings::singleKeyName() const
{
    return keyNameOfCode(m_singleCode, false);
}

void CKeyMapSettings::toggleSingleMode()
{
    m_singleMode = !m_singleMode;
}

std::u16string CKeyMapSettings::comboText() const
{
    std::u16string text;
    for (const std::u16string& key : m_comboContent.itemTexts()) {
        if (!text.empty()) {
            text += u" + ";
        }
        text += key;
    }
    return text;
}

int CKeyMapSettings::chosenCode(int page) const
{
    switch (page) {
    case MultimediaPage:
        return m_mediaCode;
    case MousePage:
        return m_mouseCode;
    case FunctionPage:
        return m_functionCode;
    case PowerPage:
        return m_powerCode;
    default:
        return -1;
    }
}

void CKeyMapSettings::chooseEntry(int code)
{
    int* chosen = nullptr;
    switch (m_page) {
    case MultimediaPage:
        chosen = &m_mediaCode;
        break;
    case MousePage:
        chosen = &m_mouseCode;
        break;
    case FunctionPage:
        chosen = &m_functionCode;
        break;
    case PowerPage:
        chosen = &m_powerCode;
        break;
    default:
        return;
    }
    *chosen = *chosen == code ? -1 : code;
}

CItemList* CKeyMapSettings::entryListOf(int page)
{
    switch (page) {
    case SinglePage:
        return &m_comboList;
    case MacroPage:
        return &m_macroList;
    case EmulationPage:
        return &m_emuList;
    default:
        return nullptr;
    }
}

CItemList* CKeyMapSettings::contentOf(int page)
{
    switch (page) {
    case SinglePage:
        return &m_comboContent;
    case MacroPage:
        return &m_macroContent;
    case EmulationPage:
        return &m_emuContent;
    default:
        return nullptr;
    }
}

int CKeyMapSettings::entryRowsOf(int page)
{
    switch (page) {
    case SinglePage:
        return ComboRows;
    case MacroPage:
        return MacroRows;
    case EmulationPage:
        return EmuRows;
    default:
        return 0;
    }
}

void CKeyMapSettings::store(int page)
{
    CItemList* list = entryListOf(page);
    if (list != nullptr) {
        list->setChild(list->CursorPos, *contentOf(page));
    }
}

CKeyMapSettings::ScrollRange CKeyMapSettings::entryScrollRange() const
{
    switch (m_page) {
    case SinglePage:
        return scrollRangeOf(m_comboList, ComboViewSize);
    case MacroPage:
        return scrollRangeOf(m_macroList, ListViewSize);
    case EmulationPage:
        return scrollRangeOf(m_emuList, ListViewSize);
    default:
        return {};
    }
}

CKeyMapSettings::ScrollRange CKeyMapSettings::contentScrollRange() const
{
    switch (m_page) {
    case MacroPage:
        return scrollRangeOf(m_macroContent, ListViewSize);
    case EmulationPage:
        return scrollRangeOf(m_emuContent, ListViewSize);
    default:
        return {};
    }
}

void CKeyMapSettings::clickEntryRow(int row)
{
    CItemList* list = entryListOf(m_page);
    if (list == nullptr || row < 0 || row >= entryRowsOf(m_page)) {
        return;
    }
    const std::int64_t index = std::int64_t{list->ViewStartAt} + row;
    if (index < 0 || index >= static_cast<std::int64_t>(list->count())) {
        return;
    }
    store(m_page);
    if (row == list->CursorPos) {
        m_nameEditor = NameEditor{row, list->itemAt(row)};
        m_editorPage = m_page;
        m_editorIndex = index;
        return;
    }
    list->CursorPos = row;
    *contentOf(m_page) = list->childAt(row);
}

void CKeyMapSettings::clickContentRow(int row)
{
    if (m_page != EmulationPage || row < 0 || row >= EmuRows) {
        return;
    }
    const std::int64_t index = std::int64_t{m_emuContent.ViewStartAt} + row;
    if (index >= 0 && index < static_cast<std::int64_t>(m_emuContent.count())) {
        m_emuContent.CursorPos = row;
    }
}

void CKeyMapSettings::commitName(const std::u16string& text)
{
    if (!m_nameEditor) {
        return;
    }
    m_nameEditor.reset();
    CItemList* list = entryListOf(m_editorPage);
    if (list != nullptr && m_editorIndex >= 0 && m_editorIndex < static_cast<std::int64_t>(list->count())) {
        // A row on an item replaces its text; it never appends.
        list->setItem(m_editorIndex - list->ViewStartAt, text);
    }
}

std::u16string CKeyMapSettings::proposedName() const
{
    const bool chinese = m_data.language == LANGUAGE_CHINESE;
    std::u16string_view prefix;
    const CItemList* list = nullptr;
    switch (m_page) {
    case SinglePage:
        prefix = chinese ? u"组合键" : u"New Combo ";
        list = &m_comboList;
        break;
    case MacroPage:
        prefix = chinese ? u"宏定义" : u"New Macro ";
        list = &m_macroList;
        break;
    default:
        prefix = chinese ? u"模拟击键" : u"New Emu ";
        list = &m_emuList;
        break;
    }
    for (std::int64_t n = 1;; ++n) {
        std::u16string name = std::u16string(prefix) + decimal(n);
        if (list->indexOf(name) < 0) {
            return name;
        }
    }
}

void CKeyMapSettings::newEntry()
{
    CItemList* list = entryListOf(m_page);
    if (list == nullptr || (m_page == SinglePage && m_singleMode)) {
        return;
    }
    list->setItem(AppendRow, u"");
    *contentOf(m_page) = list->childAt(list->CursorPos);
    m_nameEditor = NameEditor{list->CursorPos, proposedName()};
    m_editorPage = m_page;
    m_editorIndex = list->selectedIndex();
}

void CKeyMapSettings::removeEntry()
{
    CItemList* list = entryListOf(m_page);
    if (list == nullptr || (m_page == SinglePage && m_singleMode)) {
        return;
    }
    m_nameEditor.reset();
    // Only the entry whose row shows it selected: removeItem would take the last entry for a row past the end.
    const std::int64_t selected = list->selectedIndex();
    if (list->CursorPos < 0 || list->CursorPos >= entryRowsOf(m_page) || selected < 0 ||
        selected >= static_cast<std::int64_t>(list->count())) {
        return;
    }
    list->removeItem(list->CursorPos);
    *contentOf(m_page) = list->childAt(list->CursorPos);
}

void CKeyMapSettings::scrollEntries(std::int64_t position)
{
    CItemList* list = entryListOf(m_page);
    if (list == nullptr) {
        return;
    }
    store(m_page);
    list->selectIndex(position);
    *contentOf(m_page) = list->childAt(list->CursorPos);
}

void CKeyMapSettings::scrollContent(std::int64_t position)
{
    if (m_page == MacroPage || m_page == EmulationPage) {
        contentOf(m_page)->selectIndex(position);
    }
}

std::optional<int> CKeyMapSettings::shownPlayMode() const
{
    const int mode = m_macroContent.PlayMode;
    if (mode < 0 || mode > 2) {
        return std::nullopt;
    }
    return mode;
}

void CKeyMapSettings::setPlayMode(int mode)
{
    if (mode < 0 || mode > 2) {
        return;
    }
    m_macroContent.PlayMode = mode;
    store(MacroPage);
}

bool CKeyMapSettings::cyclesEditable() const
{
    return m_macroContent.PlayMode != 1 && m_macroContent.PlayMode != 2;
}

std::u16string CKeyMapSettings::valueText() const
{
    switch (m_page) {
    case MacroPage:
        return decimal(m_macroContent.Cycles);
    case EmulationPage:
        return decimal(m_emuContent.Delay);
    default:
        return {};
    }
}

std::optional<std::u16string> CKeyMapSettings::editValue(const std::u16string& text)
{
    if (m_page != MacroPage && m_page != EmulationPage) {
        return std::nullopt;
    }
    const int low = m_page == MacroPage ? MinCycles : 0;
    const int high = m_page == MacroPage ? MaxCycles : MaxEmulationDelay;
    const std::int64_t typed = valueOfText(text);
    const auto value = static_cast<int>(std::clamp<std::int64_t>(typed, low, high));
    if (m_page == MacroPage) {
        m_macroContent.Cycles = value;
    } else {
        m_emuContent.Delay = static_cast<std::uint32_t>(value);
    }
    store(m_page);
    if (value != typed) {
        return decimal(value);
    }
    return std::nullopt;
}
