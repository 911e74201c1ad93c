#pragma once

// What a screen reader is told about the elements of a skinned window, from the window's layout descriptor alone:
// the kind of each element and the name it has in both languages. The windows paint their elements themselves, so
// nothing else tells assistive technology what they are. Windows add only what changes while they run (a key's
// meaning, a list row's text); SkinAccessible.h turns this into the desktop's accessibility interfaces.
//
// No two elements that a window shows at once share a name: a label that names another element (a button, a list,
// an edit, the window) is no element of its own, and elements whose captions are alike carry the part of the window
// they belong to.

#include "SkinLayout.h"

#include <span>
#include <string>
#include <string_view>

namespace skin {

enum class ElementRole
{
    None, // not shown to a screen reader: a label that names another element, a row without text or action
    Button,
    RadioButton, // one of a group of which exactly one is chosen
    PageTab,
    ListItem, // a row of a list (ListSpec), selected or not
    StaticText,
    TextField, // a read-only field: named by its heading, its value is the caption of another label (valueLabel)
};

// A list of a window: the rows with ids from firstRow on, named by the label that heads it or, without one, by name.
struct ListSpec
{
    int firstRow;
    int rows;
    int label;
    Text name = {};
    bool multiSelectable = false; // any number of its rows may be selected at once
};

struct ElementAccess
{
    ElementRole role = ElementRole::None;
    // The element's name; empty for list rows and for labels whose text the window sets while it runs.
    Text name;
    // Follows the name in brackets: the part of the window that tells the element apart from another that shows
    // the same caption (the two Record buttons, the two Stop entries, the two Shift keys).
    Text qualifier;
    // Index into listsOf() of the list a row belongs to; -1 for other elements.
    int list = -1;
    // A field's value: the id of the label that shows it.
    int valueLabel = 0;
    // The name is that of the label shown on the element, which changes while the window runs (Record, Stop Rec).
    bool namedByShownLabel = false;
};

// The role and name of the window's item under id; role None for an id the window does not hold.
ElementAccess elementAccessOf(const WindowLayout& layout, int id);

// The lists of a window, in item order.
std::span<const ListSpec> listsOf(const WindowLayout& layout);

// The name of a list: the caption of its label.
Text listNameOf(const WindowLayout& layout, const ListSpec& list);

// The name of a window whose title does not say more: its title label, or what the window that opens it calls it.
Text windowNameOf(const WindowLayout& layout);

enum class WindowRole
{
    Frame,  // the program's main window
    Dialog, // a window that the main window opens
};
WindowRole windowRoleOf(const WindowLayout& layout);

// name followed by the qualifier in brackets, in the language's way ("停止（浏览器功能）", "Stop (Media Function)");
// name alone without a qualifier.
std::u16string qualifiedName(std::u16string_view name, const Text& qualifier, std::string_view language);

// The name of the window's child control (an edit) at place on a page (0 for every page): the label that heads it,
// followed by the label of its unit in brackets. Empty for a place that no label names.
std::u16string controlNameOf(const WindowLayout& layout, int page, const SkinRect& place, std::string_view language);

// The name of the scroll bar that moves a list: the list's name and the word for its position.
std::u16string scrollBarNameOf(const WindowLayout& layout, const ListSpec& list, std::string_view language);

// True for an element that a user can press.
constexpr bool isInteractive(ElementRole role)
{
    return role != ElementRole::None && role != ElementRole::StaticText && role != ElementRole::TextField;
}

} // namespace skin
