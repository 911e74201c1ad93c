/*
 * Holds the key dialog's working state over the model in m_data. open() copies the names and view
 * of each of the three catalogues into a Catalogue whose origin vector maps entry i to model index
 * i, then prepares the page from the key's stored mode. Later calls change only this state: a
 * model-backed entry's content is read through storedContent until store() copies the shown
 * content into the entry and marks it OwnContent. confirm() writes the assignment and every
 * changed catalogue back into m_data. open() must run first, since the other calls index the lists
 * and origin vectors it builds.
 */
#include "KeyMapSettings.h"

#include "EditText.h"

#include <KeyCatalogue.h>
#include <KeyGroups.h>
#include <ShownText.h>

#include <algorithm>
#include <climits>
#include <numeric>
#include <string>
#include <utility>

namespace {

// Keeps the low nine bits of the single key code before it is turned into a hardware code.
constexpr int KeyNumberMask = 0x1FF;

// Rows at which an append is asked for: past the end of any list the program holds.
constexpr std::int64_t AppendRow = 200000;

// Makes a list's view show its selected item in one of its rows, keeping the selection. A profile may hold any
// view fields: an empty view over a list that has items, or a selection off every row.
void keepSelectionInView(CItemList& list, int rows)
{
    const auto count = static_cast<std::int64_t>(list.count());
    const std::int64_t selected = list.selectedIndex();
    // In view means a non-negative view start, a cursor on one of the shown rows, and a selection
    // on an existing item, or index 0 when the list is empty.
    const bool inView = list.ViewStartAt >= 0 && list.CursorPos >= 0 && list.CursorPos < rows &&
                        (count == 0 ? selected == 0 : selected < count);
    if (inView) {
        return;
    }
    // Starts from the top so selectIndex can place the view afresh on the same index.
    list.ViewStartAt = 0;
    list.CursorPos = 0;
    list.selectIndex(selected);
}

// The names and fields of a catalogue, the view as the dialog shows it; each entry's content stays in the model.
CItemList catalogueNames(const CItemList& catalogue, int sizeOfView, int rows)
{
    CItemList names(sizeOfView);
    // Only the item texts are copied; the children stay in the model and are reached through the
    // catalogue's origin vector.
    for (const std::u16string& name : catalogue.itemTexts()) {
        names.append(name);
    }
    // The view fields are copied so that writeCatalogue can compare them with the model; if
    // keepSelectionInView moves the view, or sizeOfView differs from the model's, the catalogue no
    // longer counts as untouched and is written back on confirm.
    names.ViewStartAt = catalogue.ViewStartAt;
    names.CursorPos = catalogue.CursorPos;
    names.Cycles = catalogue.Cycles;
    names.IsAutoInterval = catalogue.IsAutoInterval;
    names.Delay = catalogue.Delay;
    names.PlayMode = catalogue.PlayMode;
    keepSelectionInView(names, rows);
    return names;
}

CKeyMapSettings::ScrollRange scrollRangeOf(const CItemList& list, int pageSize)
{
    // Capping the count at INT_MAX - pageSize keeps count + pageSize - 1 inside int. For example,
    // 12 entries with a page of 7 give {18, 7}, and an empty list gives {6, 7}.
    const auto count = static_cast<int>(std::min<std::size_t>(list.count(), INT_MAX - pageSize));
    return {count + pageSize - 1, pageSize};
}

} // namespace

CKeyMapSettings::CKeyMapSettings(CAppData& data, FactoryCodeSource factoryCode)
    : m_data(data), m_factoryCode(factoryCode)
{}

bool CKeyMapSettings::keyIsValid() const
{
    // Keys are counted from 1 up to and including KEY_COUNT; layers are counted from 0.
    return m_data.currentKey >= 1 && m_data.currentKey <= KEY_COUNT && m_data.currentLayer >= 0 &&
           m_data.currentLayer < LAYER_COUNT;
}

void CKeyMapSettings::open()
{
    // Every choice is reset so that nothing from an earlier opening carries over to this key.
    m_page = SinglePage;
    m_singleMode = true;
    m_singleCode = -1;
    m_mediaCode = -1;
    m_mouseCode = -1;
    m_functionCode = -1;
    m_powerCode = -1;
    m_nameEditor.reset();

    // Each list page with the view size its list scrolls by and the rows it shows.
    struct Opened
    {
        int page;
        int sizeOfView;
        int rows;
    };
    for (const Opened& opened :
         {Opened{SinglePage, ComboViewSize, ComboRows}, Opened{MacroPage, ListViewSize, MacroRows},
          Opened{EmulationPage, ListViewSize, EmuRows}}) {
        const CItemList& model = *modelCatalogueOf(opened.page);
        Catalogue& catalogue = *catalogueOf(opened.page);
        catalogue.list = catalogueNames(model, opened.sizeOfView, opened.rows);
        // Entry i starts backed by model entry i, so no content is copied at opening.
        catalogue.origin.resize(model.count());
        std::iota(catalogue.origin.begin(), catalogue.origin.end(), std::size_t{0});
        *contentOf(opened.page) = contentAt(opened.page, catalogue.list.CursorPos);
    }

    // The catalogues are already built, so an invalid key still opens like a key that is not set.
    if (!keyIsValid()) {
        return;
    }
    const int slot = keySlot(m_data.currentKey, m_data.currentLayer);
    const int hwCode = m_data.HWCode[slot];
    const CItemList& content = m_data.ComboKey[slot];
    switch (m_data.Mode[slot]) {
    case KeyMode::Single:
        // The page keeps a key code, not the hardware code; confirm converts it back.
        m_singleCode = keyCodeOfHWCode(m_data, hwCode);
        break;
    case KeyMode::Combo:
        m_singleMode = false;
        // Selects the catalogue entry equal to the key's content, or appends one holding it, so
        // the shown content is the key's own.
        findOrAdd(SinglePage, content);
        m_comboContent = contentAt(SinglePage, m_combo.list.CursorPos);
        break;
    case KeyMode::Macro:
        findOrAdd(MacroPage, content);
        m_macroContent = contentAt(MacroPage, m_macro.list.CursorPos);
        m_page = MacroPage;
        break;
    case KeyMode::Emulation:
        findOrAdd(EmulationPage, content);
        m_emuContent = contentAt(EmulationPage, m_emu.list.CursorPos);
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
    // NotSet and any unknown mode leave page 1 in single mode with no key.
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
    // Any open name editor closes, so a later commitName does nothing.
    m_nameEditor.reset();
    m_page = page;
}

void CKeyMapSettings::restoreDefault()
{
    // An invalid key is treated as having factory code 0.
    const int code = keyIsValid() ? m_factoryCode(m_data.currentKey, m_data.currentLayer) : 0;
    switch (keyGroupOfHWCode(code)) {
    case KeyGroup::None:
    case KeyGroup::Key:
    case KeyGroup::Power: // no page of its own here: the power keys are single keys
        m_singleMode = true;
        // Code 0 is no key; its inverse in the key tables (1023) has no name and no hardware code either.
        m_singleCode = code > 0 ? keyCodeOfHWCode(m_data, code) : -1;
        showPage(SinglePage);
        break;
    case KeyGroup::Multimedia:
        m_mediaCode = code;
        showPage(MultimediaPage);
        break;
    case KeyGroup::Mouse:
        m_mouseCode = code;
        showPage(MousePage);
        break;
    case KeyGroup::Function:
        // Left Double Click is a mouse function outside the mouse group; "Default" leaves it alone.
        if (code != keygroups::LeftDoubleClickCode) {
            m_functionCode = code;
            showPage(FunctionPage);
        }
        break;
    // A code of an unknown group changes neither the page nor any choice.
    case KeyGroup::Unknown:
        break;
    }
}

void CKeyMapSettings::empty()
{
    // The codes chosen on pages 4 to 7 stay as they are; confirm reads only the current page.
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
    // The mode starts as NotSet, so a page with nothing chosen clears the key while leaving HWCode
    // and ComboKey as they were.
    mode = KeyMode::NotSet;
    // Empty content leaves the key NotSet; content modes store hardware code 0.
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
            // A code that converts to 0 or less leaves the key NotSet.
            const int code = m_singleCode >= 0 ? hwCodeOfKeyCode(m_data, m_singleCode & KeyNumberMask) : 0;
            if (code > 0) {
                hwCode = code;
                mode = KeyMode::Single;
            }
        } else {
            assignContent(m_comboContent, KeyMode::Combo);
        }
        break;
    case MacroPage:
        assignContent(m_macroContent, KeyMode::Macro);
        break;
    case EmulationPage:
        assignContent(m_emuContent, KeyMode::Emulation);
        break;
    default: {
        // Indexed by m_page - MultimediaPage, so pages 4 to 7 map to entries 0 to 3; for example
        // MousePage (5) gives Mouse. The list pages are handled above, so only 4 to 7 reach this
        // case.
        static constexpr KeyMode PageModes[] = {KeyMode::Multimedia, KeyMode::Mouse, KeyMode::Function, KeyMode::Power};
        // chosenCode gives -1 for none, which leaves the key NotSet.
        const int code = chosenCode(m_page);
        if (code > 0) {
            hwCode = code;
            mode = PageModes[m_page - MultimediaPage];
            if (m_page == FunctionPage && code == FnKeyCode) {
                // The other layer is at the mirrored index: layer 0 pairs with LAYER_COUNT - 1.
                const int otherSlot = keySlot(m_data.currentKey, LAYER_COUNT - 1 - m_data.currentLayer);
                m_data.HWCode[otherSlot] = code;
                m_data.Mode[otherSlot] = KeyMode::Function;
            }
        }
        break;
    }
    }
    // Every catalogue: what the user made on another page is kept, whichever page assigns the key.
    for (const int page : {SinglePage, MacroPage, EmulationPage}) {
        writeCatalogue(page);
    }
    return true;
}

std::u16string CKeyMapSettings::singleKeyName() const
{
    return keyNameOfCode(m_data, m_singleCode, false);
}

void CKeyMapSettings::toggleSingleMode()
{
    m_singleMode = !m_singleMode;
}

std::u16string CKeyMapSettings::comboText() const
{
    const std::vector<std::u16string>& keys = m_comboContent.itemTexts();
    std::u16string text;
    // For example, 70 keys give the first 64 joined by " + ", followed by " + … (+6)".
    for (std::size_t i = 0; i < keys.size() && i < COMBO_KEYS_SHOWN; ++i) {
        if (i > 0) {
            text += u" + ";
        }
        text += shownPart(keys[i]);
    }
    if (keys.size() > COMBO_KEYS_SHOWN) {
        const std::string more = std::to_string(keys.size() - COMBO_KEYS_SHOWN);
        text += u" + … (+" + std::u16string(more.begin(), more.end()) + u")";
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

CKeyMapSettings::Catalogue* CKeyMapSettings::catalogueOf(int page)
{
    // Shares the page switch with the const overload; the const_cast only removes the const that
    // as_const added, since this object is non-const here.
    return const_cast<Catalogue*>(std::as_const(*this).catalogueOf(page));
}

const CKeyMapSettings::Catalogue* CKeyMapSettings::catalogueOf(int page) const
{
    switch (page) {
    case SinglePage:
        return &m_combo;
    case MacroPage:
        return &m_macro;
    case EmulationPage:
        return &m_emu;
    default:
        return nullptr;
    }
}

// Returns a mutable pointer from a const method because m_data is a reference, whose target's
// constness does not follow this object's.
CItemList* CKeyMapSettings::modelCatalogueOf(int page) const
{
    switch (page) {
    case SinglePage:
        return &m_data.PredefinedCombo;
    case MacroPage:
        return &m_data.PredefinedMacro;
    case EmulationPage:
        return &m_data.PredefinedEmu;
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

const CItemList& CKeyMapSettings::storedContent(int page, std::size_t index) const
{
    const Catalogue& catalogue = *catalogueOf(page);
    // index must be below origin.size(). OwnContent entries read the dialog's own child; the
    // others read the model child at their origin index, which may differ from index after
    // removals.
    const std::size_t origin = catalogue.origin[index];
    return origin == Catalogue::OwnContent ? catalogue.list.childLists()[index]
                                           : modelCatalogueOf(page)->childLists()[origin];
}

CItemList CKeyMapSettings::contentAt(int page, std::int64_t row) const
{
    const CItemList& list = catalogueOf(page)->list;
    // Rows are relative to the view. With ViewStartAt 3, row 2 is index 5; an index off the list
    // yields an empty list with the list's SizeOfView.
    const std::int64_t index = std::int64_t{list.ViewStartAt} + row;
    if (index < 0 || index >= static_cast<std::int64_t>(list.count())) {
        return CItemList(list.SizeOfView);
    }
    return storedContent(page, static_cast<std::size_t>(index));
}

void CKeyMapSettings::findOrAdd(int page, const CItemList& content)
{
    Catalogue& catalogue = *catalogueOf(page);
    // The comparison covers model-backed entries too, so a key's content already in the model is
    // found without being copied.
    for (std::size_t i = 0; i < catalogue.list.count(); ++i) {
        if (storedContent(page, i).equals(content)) {
            catalogue.list.selectIndex(static_cast<std::int64_t>(i));
            return;
        }
    }
    catalogue.list.append(u"default");
    catalogue.list.setChild(catalogue.list.CursorPos, content);
    // The appended entry owns its content, and origin grows so that it stays one element per
    // entry.
    catalogue.origin.push_back(Catalogue::OwnContent);
}

void CKeyMapSettings::writeCatalogue(int page)
{
    Catalogue& catalogue = *catalogueOf(page);
    // A catalogue the dialog left as it was need not be copied back.
    const CItemList& model = *modelCatalogueOf(page);
    // Untouched means the same names and view as the model, with every entry still backed by the
    // model entry at its own index.
    bool untouched = catalogue.list.itemTexts() == model.itemTexts() && catalogue.list.SizeOfView == model.SizeOfView &&
                     catalogue.list.ViewStartAt == model.ViewStartAt && catalogue.list.CursorPos == model.CursorPos;
    for (std::size_t i = 0; untouched && i < catalogue.origin.size(); ++i) {
        untouched = catalogue.origin[i] == i;
    }
    if (untouched) {
        return;
    }
    // The whole list is built before the model is replaced, because model-backed entries read
    // their content from the old model catalogue, at indices that removals may have shifted.
    CItemList whole = catalogue.list;
    for (std::size_t i = 0; i < whole.count(); ++i) {
        if (catalogue.origin[i] != Catalogue::OwnContent) {
            whole.replaceAt(i, whole.itemTexts()[i], storedContent(page, i));
        }
    }
    *modelCatalogueOf(page) = std::move(whole);
    // The model now holds every entry's content, index for index.
    std::iota(catalogue.origin.begin(), catalogue.origin.end(), std::size_t{0});
}

void CKeyMapSettings::store(int page)
{
    Catalogue* catalogue = catalogueOf(page);
    if (catalogue == nullptr) {
        return;
    }
    // Only a selection on an existing entry is stored; origin is indexed by the absolute index,
    // the child by the cursor row.
    const std::int64_t index = catalogue->list.selectedIndex();
    if (index >= 0 && index < static_cast<std::int64_t>(catalogue->list.count())) {
        catalogue->list.setChild(catalogue->list.CursorPos, *contentOf(page));
        catalogue->origin[static_cast<std::size_t>(index)] = Catalogue::OwnContent;
    }
}

CKeyMapSettings::ScrollRange CKeyMapSettings::entryScrollRange() const
{
    switch (m_page) {
    case SinglePage:
        return scrollRangeOf(m_combo.list, ComboViewSize);
    case MacroPage:
        return scrollRangeOf(m_macro.list, ListViewSize);
    case EmulationPage:
        return scrollRangeOf(m_emu.list, ListViewSize);
    default:
        return {};
    }
}

CKeyMapSettings::ScrollRange CKeyMapSettings::contentScrollRange() const
{
    // Page 1's combination content has no bar, so a page size of 0 is returned.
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
    Catalogue* catalogue = catalogueOf(m_page);
    // Only shown rows of a list page count.
    if (catalogue == nullptr || row < 0 || row >= entryRowsOf(m_page)) {
        return;
    }
    CItemList* list = &catalogue->list;
    const std::int64_t index = std::int64_t{list->ViewStartAt} + row;
    if (index < 0 || index >= static_cast<std::int64_t>(list->count())) {
        return;
    }
    // The shown content goes into the selected entry before the selection can change; otherwise
    // edits made since the last store would be lost.
    store(m_page);
    // A click on the selected row opens the editor and records the absolute index, so scrolling
    // before commit still renames this entry.
    if (row == list->CursorPos) {
        m_nameEditor = NameEditor{row, list->itemAt(row)};
        m_editorPage = m_page;
        m_editorIndex = index;
        return;
    }
    // Moves the selection to the clicked row, then loads that entry's content as the shown one.
    list->CursorPos = row;
    *contentOf(m_page) = contentAt(m_page, row);
}

void CKeyMapSettings::clickContentRow(int row)
{
    // Only the emulation page has clickable content rows; rows past the last key do nothing.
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
    // The editor closes before the checks, so it closes even when its entry is gone.
    m_nameEditor.reset();
    Catalogue* catalogue = catalogueOf(m_editorPage);
    CItemList* list = catalogue != nullptr ? &catalogue->list : nullptr;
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
        list = &m_combo.list;
        break;
    case MacroPage:
        prefix = chinese ? u"宏定义" : u"New Macro ";
        list = &m_macro.list;
        break;
    default:
        prefix = chinese ? u"模拟击键" : u"New Emu ";
        list = &m_emu.list;
        break;
    }
    // The first number whose name is absent is used. With "New Macro 1" and "New Macro 2" present,
    // the result is "New Macro 3". The default case covers page 3, the only other page newEntry
    // calls this on.
    for (std::int64_t n = 1;; ++n) {
        std::u16string name = std::u16string(prefix) + decimalText(n);
        if (list->indexOf(name) < 0) {
            return name;
        }
    }
}

void CKeyMapSettings::newEntry()
{
    Catalogue* catalogue = catalogueOf(m_page);
    // Page 1 in single mode shows no list to add to.
    if (catalogue == nullptr || (m_page == SinglePage && m_singleMode)) {
        return;
    }
    CItemList* list = &catalogue->list;
    // A row far beyond any list makes setItem append an entry with an empty name.
    list->setItem(AppendRow, u"");
    // A list with an entry AppendRow rows past its view has had that entry renamed instead.
    if (list->count() > catalogue->origin.size()) {
        catalogue->origin.push_back(Catalogue::OwnContent);
    }
    *contentOf(m_page) = contentAt(m_page, list->CursorPos);
    m_nameEditor = NameEditor{list->CursorPos, proposedName()};
    m_editorPage = m_page;
    // The absolute index of the new entry, for commitName.
    m_editorIndex = list->selectedIndex();
}

void CKeyMapSettings::removeEntry()
{
    Catalogue* catalogue = catalogueOf(m_page);
    if (catalogue == nullptr || (m_page == SinglePage && m_singleMode)) {
        return;
    }
    CItemList* list = &catalogue->list;
    // The editor closes even when nothing is removed, since its entry may shift.
    m_nameEditor.reset();
    // Only the entry whose row shows it selected: removeItem would take the last entry for a row past the end.
    const std::int64_t selected = list->selectedIndex();
    if (list->CursorPos < 0 || list->CursorPos >= entryRowsOf(m_page) || selected < 0 ||
        selected >= static_cast<std::int64_t>(list->count())) {
        return;
    }
    list->removeItem(list->CursorPos);
    // Erases the same absolute index so that origin stays aligned with the entries.
    catalogue->origin.erase(catalogue->origin.begin() + selected);
    *contentOf(m_page) = contentAt(m_page, list->CursorPos);
}

void CKeyMapSettings::scrollEntries(std::int64_t position)
{
    Catalogue* catalogue = catalogueOf(m_page);
    if (catalogue == nullptr) {
        return;
    }
    // Stores the shown content before the selection moves, as clickEntryRow does.
    store(m_page);
    catalogue->list.selectIndex(position);
    *contentOf(m_page) = contentAt(m_page, catalogue->list.CursorPos);
}

void CKeyMapSettings::scrollContent(std::int64_t position)
{
    // Page 1's combination content has no bar, and pages 4 to 7 have no content.
    if (m_page == MacroPage || m_page == EmulationPage) {
        contentOf(m_page)->selectIndex(position);
    }
}

std::optional<int> CKeyMapSettings::shownPlayMode() const
{
    const int mode = m_macroContent.PlayMode;
    // Only modes 0 to 2 are shown; others, as read from a profile, show no mode.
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
    // Written into the selected entry at once, so a later change of selection keeps it.
    store(MacroPage);
}

bool CKeyMapSettings::cyclesEditable() const
{
    // Modes 1 and 2 lock Cycles; mode 0 and any unknown mode leave it editable.
    return m_macroContent.PlayMode != 1 && m_macroContent.PlayMode != 2;
}

std::u16string CKeyMapSettings::valueText() const
{
    switch (m_page) {
    case MacroPage:
        return decimalText(m_macroContent.Cycles);
    case EmulationPage:
        return decimalText(m_emuContent.Delay);
    default:
        return {};
    }
}

std::optional<std::u16string> CKeyMapSettings::editValue(const std::u16string& text)
{
    if (m_page != MacroPage && m_page != EmulationPage) {
        return std::nullopt;
    }
    // Cycles runs from 1 to 255 on page 2, Delay from 0 to 6000 on page 3.
    const int low = m_page == MacroPage ? MinCycles : 0;
    const int high = m_page == MacroPage ? MaxCycles : MaxEmulationDelay;
    // Because parsing saturates, clamping works for any text. On page 2, "300" gives 255 and
    // returns "255", and "abc" gives 0, clamped to 1, returning "1". "0042" gives 42, equal to the
    // typed value, so the edit keeps its text.
    const std::int64_t typed = valueOfEditText(text);
    const auto value = static_cast<int>(std::clamp<std::int64_t>(typed, low, high));
    if (m_page == MacroPage) {
        m_macroContent.Cycles = value;
    } else {
        // The clamp keeps the value at 0 or more, so the unsigned cast does not change it.
        m_emuContent.Delay = static_cast<std::uint32_t>(value);
    }
    store(m_page);
    if (value != typed) {
        return decimalText(value);
    }
    return std::nullopt;
}
