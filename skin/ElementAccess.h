#pragma once

// What a screen reader is told about the elements of a skinned window, from the window's layout descriptor alone:
// the kind of each element and the name it has in both languages. The windows paint their elements themselves, so
// nothing else tells assistive technology what they are. Windows add only what changes while they run (a key's
// meaning, a list row's text); SkinAccessible.h turns this into the desktop's accessibility interfaces.

#include "SkinLayout.h"

#include <span>

namespace skin {

enum class ElementRole
{
    None, // not shown to a screen reader: a label that is the caption of a button, a row without text or action
    Button,
    ToggleButton, // a button that stays selected, such as a light area
    RadioButton,  // one of a group of which exactly one is chosen
    PageTab,
    ListItem, // a row of a list (ListSpec)
    StaticText,
};

// A list of a window: the rows with ids from firstRow on, named by the label that heads it.
struct ListSpec
{
    int firstRow;
    int rows;
    int label;
};

struct ElementAccess
{
    ElementRole role = ElementRole::None;
    // The element's name; empty for list rows and for labels whose text the window sets while it runs.
    Text name;
    // Index into listsOf() of the list a row belongs to; -1 for other elements.
    int list = -1;
};

// The role and name of the window's item under id; role None for an id the window does not hold.
ElementAccess elementAccessOf(const WindowLayout& layout, int id);

// The lists of a window, in item order.
std::span<const ListSpec> listsOf(const WindowLayout& layout);

// The name of a list: the caption of its label.
Text listNameOf(const WindowLayout& layout, const ListSpec& list);

// The name of a window whose title does not say more: its title label, or what the window that opens it calls it.
Text windowNameOf(const WindowLayout& layout);

// True for an element that a user can press.
constexpr bool isInteractive(ElementRole role)
{
    return role != ElementRole::None && role != ElementRole::StaticText;
}

} // namespace skin
