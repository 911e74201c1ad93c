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

// Buttons read out other than their caption is written: the backlight's "ColorSet" caption keeps its traditional 顔,
// which a Chinese voice does not read as the 颜 of its simplified form.
const SymbolButton kSpokenNames[] = {
    {&backlight::kLayout, backlight::ColorSet, {u"颜色设置", u"ColorSet"}},
};

// Elements whose captions another element of their page shows too, with the part of the window they belong to.
struct Qualified
{
    const WindowLayout* window;
    int id;
    Text qualifier;
};
const Qualified kQualified[] = {
    {&keydialog::kLayout, keydialog::RecordSingle, labelOf(keydialog::kLayout, keydialog::SingleModeLabel).caption},
    {&keydialog::kLayout, keydialog::RecordCombo, labelOf(keydialog::kLayout, keydialog::ComboModeLabel).caption},
    // The multimedia and the browser functions both have a Stop.
    {&keydialog::kLayout, keydialog::FirstMediaEntry + 2,
     labelOf(keydialog::kLayout, keydialog::MediaFunctionLabel).caption},
    {&keydialog::kLayout, keydialog::FirstMediaEntry + 10,
     labelOf(keydialog::kLayout, keydialog::BrowserFunctionLabel).caption},
    // The power entry is named like the power page's tab.
    {&keydialog::kLayout, keydialog::LastPowerEntry, {u"电源键", u"power key"}},
};

// The keys whose legend the keyboard prints twice, told apart by their side; the same numbers in the main window's
// keys and the backlight's areas.
struct TwinKey
{
    int key;
    Text side;
};
constexpr TwinKey kTwinKeys[] = {{58, {u"左", u"left"}}, {69, {u"右", u"right"}}};

// The key number an item of the keyboard's picture stands for, in the windows that show the picture; 0 otherwise.
int pictureKeyOf(const WindowLayout& layout, int id)
{
    if (&layout == &mainwindow::kLayout) {
        return mainwindow::keyOfItem(id);
    }
    if (&layout == &backlight::kLayout) {
        return backlight::areaOfItem(id);
    }
    return 0;
}

Text qualifierOf(const WindowLayout& layout, int id)
{
    for (const Qualified& element : kQualified) {
        if (element.window == &layout && element.id == id) {
            return element.qualifier;
        }
    }
    const int key = pictureKeyOf(layout, id);
    for (const TwinKey& twin : kTwinKeys) {
        if (key != 0 && twin.key == key) {
            return twin.side;
        }
    }
    return {};
}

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

// The light areas: selected one by one or many at once, each to be given a colour.
constexpr ListSpec kBacklightLists[] = {
    {backlight::FirstArea, backlight::kAreaCount, 0, {u"灯光区域", u"Light areas"}, true},
};

// Buttons without a command that head something else: the key box, which they name as a field, and the emulation's
// interval edit (kControlNames).
struct Heading
{
    int id;
    int valueLabel; // the field's value; 0 for the heading of a control
};
constexpr Heading kKeyDialogHeadings[] = {{keydialog::KeyHeading, keydialog::KeyBox}, {keydialog::EmulationDelay, 0}};

// The child controls that labels of the face name: the label before the control, and the label of its unit after
// it. The firmware's version box has no label; its name is its own.
struct ControlName
{
    const WindowLayout* window;
    int page;
    SkinRect place;
    int label;
    int unit;
    Text name;
};
const ControlName kControlNames[] = {
    {&keydialog::kLayout, 1, keydialog::kComboKeysEdit, keydialog::ComboKeysLabel, 0, {}},
    {&keydialog::kLayout, 2, keydialog::kValueEdit, keydialog::TimesPlayLabel, keydialog::TimesLabel, {}},
    {&keydialog::kLayout, 2, keydialog::kIntervalEdit, keydialog::AutoDelayLabel, keydialog::MillisecondsLabel, {}},
    {&keydialog::kLayout, 3, keydialog::kValueEdit, keydialog::EmulationDelayLabel, 0, {}},
    {&firmware::kLayout, 0, firmware::kFileBox, firmware::FileLabel, 0, {}},
    {&firmware::kLayout, 0, firmware::kVersionBox, 0, 0, {u"固件版本", u"Firmware version"}},
};

// The labels that are the titles of their windows; the window is named by them.
struct WindowTitle
{
    const WindowLayout* window;
    int label;
};
constexpr WindowTitle kWindowTitles[] = {
    {&keydialog::kLayout, keydialog::TitleLabel},
    {&firmware::kLayout, firmware::TitleLabel},
    {&progress::kLayout, progress::TitleLabel},
};

template <typename Element>
const Element* findIn(std::span<const Element> elements, int id)
{
    const auto found =
        std::find_if(elements.begin(), elements.end(), [id](const Element& element) { return element.id == id; });
    return found != elements.end() ? &*found : nullptr;
}

bool sameText(const Text& a, const Text& b)
{
    return a.zh == b.zh && a.en == b.en;
}

// The caption a screen reader gives a button: the label on its face, else its own caption, else what its symbol
// or icon stands for.
Text buttonNameOf(const WindowLayout& layout, const ButtonSpec& button)
{
    for (const SymbolButton& spoken : kSpokenNames) {
        if (spoken.window == &layout && spoken.id == button.id) {
            return spoken.name;
        }
    }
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
    return ElementRole::Button;
}

// Whether a label names another element, which then carries its caption: a button it lies on or stands beside with
// the same caption, a list it heads, a control, the window, or it shows a field's value.
bool labelNamesAnother(const WindowLayout& layout, const LabelSpec& label)
{
    if (label.litBy != 0) {
        return true;
    }
    if (!label.caption.en.empty() &&
        std::any_of(layout.buttons.begin(), layout.buttons.end(),
                    [&label](const ButtonSpec& button) { return sameText(button.caption, label.caption); })) {
        return true;
    }
    const std::span<const ListSpec> lists = listsOf(layout);
    if (std::any_of(lists.begin(), lists.end(), [&label](const ListSpec& list) { return list.label == label.id; })) {
        return true;
    }
    for (const ControlName& control : kControlNames) {
        if (control.window == &layout && (control.label == label.id || control.unit == label.id)) {
            return true;
        }
    }
    for (const WindowTitle& title : kWindowTitles) {
        if (title.window == &layout && title.label == label.id) {
            return true;
        }
    }
    return &layout == &keydialog::kLayout &&
           std::any_of(std::begin(kKeyDialogHeadings), std::end(kKeyDialogHeadings),
                       [&label](const Heading& heading) { return heading.valueLabel == label.id; });
}

// The labels lying on a button: more than one take turns (Record and Stop Rec).
int labelsOn(const WindowLayout& layout, int button)
{
    return static_cast<int>(std::count_if(layout.labels.begin(), layout.labels.end(),
                                          [button](const LabelSpec& label) { return label.litBy == button; }));
}

} // namespace

std::span<const ListSpec> listsOf(const WindowLayout& layout)
{
    if (&layout == &keydialog::kLayout) {
        return kKeyDialogLists;
    }
    if (&layout == &backlight::kLayout) {
        return kBacklightLists;
    }
    return {};
}

Text listNameOf(const WindowLayout& layout, const ListSpec& list)
{
    const LabelSpec* label = findIn(layout.labels, list.label);
    return label != nullptr ? label->caption : list.name;
}

ElementAccess elementAccessOf(const WindowLayout& layout, int id)
{
    const std::span<const ListSpec> lists = listsOf(layout);
    for (std::size_t i = 0; i < lists.size(); ++i) {
        if (id >= lists[i].firstRow && id < lists[i].firstRow + lists[i].rows) {
            ElementAccess access;
            access.role = ElementRole::ListItem;
            access.qualifier = qualifierOf(layout, id);
            access.list = static_cast<int>(i);
            return access;
        }
    }
    if (&layout == &keydialog::kLayout) {
        if (std::any_of(std::begin(keydialog::kListRows), std::end(keydialog::kListRows),
                        [id](const ButtonSpec& row) { return row.id == id; })) {
            return {}; // a row of no list: the combination's keys, shown by an edit
        }
        for (const Heading& heading : kKeyDialogHeadings) {
            if (heading.id != id) {
                continue;
            }
            if (heading.valueLabel == 0) {
                return {}; // its control carries its caption
            }
            ElementAccess access;
            access.role = ElementRole::TextField;
            access.name = buttonNameOf(layout, *findIn(layout.buttons, id));
            access.valueLabel = heading.valueLabel;
            return access;
        }
    }
    const ButtonSpec* button = findIn(layout.buttons, id);
    if (button == nullptr) {
        button = findIn(layout.places, id);
    }
    if (button != nullptr) {
        ElementAccess access;
        access.role = buttonRoleOf(layout, id);
        access.name = buttonNameOf(layout, *button);
        access.qualifier = qualifierOf(layout, id);
        access.namedByShownLabel = labelsOn(layout, id) > 1;
        return access;
    }
    if (const LabelSpec* label = findIn(layout.labels, id)) {
        ElementAccess access;
        access.role = labelNamesAnother(layout, *label) ? ElementRole::None : ElementRole::StaticText;
        access.name = label->caption;
        return access;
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
    for (const WindowTitle& title : kWindowTitles) {
        if (title.window == &layout) {
            return findIn(layout.labels, title.label)->caption;
        }
    }
    return {};
}

WindowRole windowRoleOf(const WindowLayout& layout)
{
    return &layout == &mainwindow::kLayout ? WindowRole::Frame : WindowRole::Dialog;
}

std::u16string qualifiedName(std::u16string_view name, const Text& qualifier, std::string_view language)
{
    std::u16string qualified(name);
    if (qualifier.en.empty()) {
        return qualified;
    }
    constexpr Text kOpen{u"（", u" ("};
    constexpr Text kClose{u"）", u")"};
    qualified += textIn(kOpen, language);
    qualified += textIn(qualifier, language);
    qualified += textIn(kClose, language);
    return qualified;
}

std::u16string controlNameOf(const WindowLayout& layout, int page, const SkinRect& place, std::string_view language)
{
    for (const ControlName& control : kControlNames) {
        if (control.window != &layout || control.page != page || !(control.place == place)) {
            continue;
        }
        const LabelSpec* label = findIn(layout.labels, control.label);
        const LabelSpec* unit = findIn(layout.labels, control.unit);
        const std::u16string_view name = textIn(label != nullptr ? label->caption : control.name, language);
        return qualifiedName(name, unit != nullptr ? unit->caption : Text{}, language);
    }
    return {};
}

std::u16string scrollBarNameOf(const WindowLayout& layout, const ListSpec& list, std::string_view language)
{
    constexpr Text kPosition{u"位置", u" position"};
    std::u16string name(textIn(listNameOf(layout, list), language));
    name += textIn(kPosition, language);
    return name;
}

} // namespace skin
