#include "ElementAccess.h"

#include <KeyboardLayout.h>
#include <layout/Windows.h>

#include <algorithm>
#include <iterator>

namespace skin {

namespace {

// Buttons whose faces show a symbol instead of a caption.
struct SymbolButton
{
    const WindowLayout* window;
    int id;
    Text name;
};
constexpr Text kCloseName{u"关闭", u"Close"};
const SymbolButton kSymbolButtons[] = {
    {&mainwindow::kLayout, mainwindow::Help, {u"帮助", u"Help"}},
    {&mainwindow::kLayout, mainwindow::HideToTray, {u"隐藏到托盘", u"Hide to tray"}},
    {&mainwindow::kLayout, mainwindow::Exit, {u"退出", u"Exit"}},
    {&keydialog::kLayout, keydialog::Close, kCloseName},
    {&backlight::kLayout, backlight::Close, kCloseName},
    {&firmware::kLayout, firmware::Close, kCloseName},
    {&progress::kLayout, progress::Close, kCloseName},
};

// The key dialog's choices of which exactly one is made: single key or combination, the play mode, the macro's
// delays. The entries of pages 4 to 7 choose a code each, one per page.
constexpr int kKeyDialogRadioButtons[] = {keydialog::SingleMode, keydialog::ComboMode,  keydialog::TimesPlay,
                                          keydialog::PressPlay,  keydialog::TogglePlay, keydialog::AutoDelay,
                                          keydialog::RecordDelay};

// The rows of the list that starts at firstRow: the run of consecutive row ids.
constexpr int rowsFrom(int firstRow)
{
    int rows = 0;
    while (std::any_of(std::begin(keydialog::kListRows), std::end(keydialog::kListRows),
                       [id = firstRow + rows](const ButtonSpec& row) { return row.id == id; })) {
        ++rows;
    }
    return rows;
}

// The combination's keys are shown by an edit; its rows under it carry neither text nor action.
constexpr ListSpec kKeyDialogLists[] = {
    {keydialog::FirstComboRow, rowsFrom(keydialog::FirstComboRow), keydialog::ComboListLabel},
    {keydialog::FirstMacroRow, rowsFrom(keydialog::FirstMacroRow), keydialog::MacroListLabel},
    {keydialog::FirstStepRow, rowsFrom(keydialog::FirstStepRow), keydialog::StepListLabel},
    {keydialog::FirstEmulationRow, rowsFrom(keydialog::FirstEmulationRow), keydialog::EmulationListLabel},
    {keydialog::FirstEmulationKeyRow, rowsFrom(keydialog::FirstEmulationKeyRow), keydialog::EmulationKeysLabel},
};

template <typename Element>
const Element* findIn(std::span<const Element> elements, int id)
{
    const auto found =
        std::find_if(elements.begin(), elements.end(), [id](const Element& element) { return element.id == id; });
    return found != elements.end() ? &*found : nullptr;
}

// The caption a screen reader gives a button: the label on its face, else its own caption, else what its symbol
// or icon stands for.
Text buttonNameOf(const WindowLayout& layout, const ButtonSpec& button)
{
    for (const LabelSpec& label : layout.labels) {
        if (label.litBy == button.id && !label.caption.en.empty()) {
            return label.caption;
        }
    }
    if (!button.caption.en.empty()) {
        return button.caption;
    }
    for (const SymbolButton& symbol : kSymbolButtons) {
        if (symbol.window == &layout && symbol.id == button.id) {
            return symbol.name;
        }
    }
    if (&layout == &keydialog::kLayout) {
        for (const keydialog::EntrySpec& entry : keydialog::kEntries) {
            if (entry.id == button.id) {
                return entry.tooltip;
            }
        }
    }
    if (const int key = &layout == &mainwindow::kLayout ? mainwindow::keyOfItem(button.id) : 0) {
        const std::u16string_view legend = KEYBOARD_LAYOUT[key - 1].caption;
        return {legend, legend};
    }
    return {};
}

ElementRole buttonRoleOf(const WindowLayout& layout, int id)
{
    if (&layout == &keydialog::kLayout) {
        if (std::any_of(std::begin(keydialog::kTabs), std::end(keydialog::kTabs),
                        [id](const keydialog::TabSpec& tab) { return tab.button == id; })) {
            return ElementRole::PageTab;
        }
        const bool entry = std::any_of(std::begin(keydialog::kEntries), std::end(keydialog::kEntries),
                                       [id](const keydialog::EntrySpec& candidate) { return candidate.id == id; });
        if (entry || std::find(std::begin(kKeyDialogRadioButtons), std::end(kKeyDialogRadioButtons), id) !=
                         std::end(kKeyDialogRadioButtons)) {
            return ElementRole::RadioButton;
        }
    }
    // A light area stays selected until clicked again.
    if (&layout == &backlight::kLayout && backlight::areaOfItem(id) != 0) {
        return ElementRole::ToggleButton;
    }
    return ElementRole::Button;
}

} // namespace

std::span<const ListSpec> listsOf(const WindowLayout& layout)
{
    if (&layout == &keydialog::kLayout) {
        return kKeyDialogLists;
    }
    return {};
}

Text listNameOf(const WindowLayout& layout, const ListSpec& list)
{
    const LabelSpec* label = findIn(layout.labels, list.label);
    return label != nullptr ? label->caption : Text{};
}

ElementAccess elementAccessOf(const WindowLayout& layout, int id)
{
    const std::span<const ListSpec> lists = listsOf(layout);
    for (std::size_t i = 0; i < lists.size(); ++i) {
        if (id >= lists[i].firstRow && id < lists[i].firstRow + lists[i].rows) {
            return {ElementRole::ListItem, {}, static_cast<int>(i)};
        }
    }
    if (&layout == &keydialog::kLayout && std::any_of(std::begin(keydialog::kListRows), std::end(keydialog::kListRows),
                                                      [id](const ButtonSpec& row) { return row.id == id; })) {
        return {}; // a row of no list: the combination's keys, shown by an edit
    }
    if (const ButtonSpec* button = findIn(layout.buttons, id)) {
        return {buttonRoleOf(layout, id), buttonNameOf(layout, *button)};
    }
    if (const ButtonSpec* place = findIn(layout.places, id)) {
        return {buttonRoleOf(layout, id), buttonNameOf(layout, *place)};
    }
    if (const LabelSpec* label = findIn(layout.labels, id)) {
        // A label on a button is that button's name.
        return {label->litBy != 0 ? ElementRole::None : ElementRole::StaticText, label->caption};
    }
    return {};
}

Text windowNameOf(const WindowLayout& layout)
{
    if (&layout == &mainwindow::kLayout) {
        return {u"Orvo", u"Orvo"};
    }
    if (&layout == &keydialog::kLayout) {
        return keydialog::kTitleText;
    }
    // Its face shows no title: the main window's button names it.
    if (&layout == &backlight::kLayout) {
        return labelOf(mainwindow::kLayout, mainwindow::BacklightLabel).caption;
    }
    if (&layout == &firmware::kLayout) {
        return labelOf(firmware::kLayout, firmware::TitleLabel).caption;
    }
    if (&layout == &progress::kLayout) {
        return labelOf(progress::kLayout, progress::TitleLabel).caption;
    }
    return {};
}

} // namespace skin
