/*
 * Implements CItemList, which keeps two parallel vectors: item texts and one nested child list per
 * item. It also keeps a window onto them: ViewStartAt is the first shown index, SizeOfView the row
 * count, and CursorPos the selected row inside the window. Row arguments are relative to
 * ViewStartAt. Each mutator keeps items and children the same length. append and selectClamped are
 * the two places that move the window and cursor. Copies are taken before assignment wherever the
 * source may sit inside this list's own tree.
 */
#include "ItemList.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// Clamps 64-bit index arithmetic into the int32 range, so an extreme value stores the nearest
// limit instead of wrapping.
std::int32_t saturated(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

} // namespace

std::u16string CItemList::itemAt(std::int64_t row) const
{
    const std::int64_t index = ViewStartAt + row;
    if (index < 0 || index >= static_cast<std::int64_t>(items.size()))
        return {};
    return items[static_cast<std::size_t>(index)];
}

// An out-of-range row yields an empty list with this list's view size.
CItemList CItemList::childAt(std::int64_t row) const
{
    const std::int64_t index = ViewStartAt + row;
    if (index < 0 || index >= static_cast<std::int64_t>(children.size()))
        return CItemList(SizeOfView);
    return children[static_cast<std::size_t>(index)];
}

// Outside the window [ViewStartAt, ViewStartAt+SizeOfView) the view scrolls so i becomes row 0;
// inside, only the cursor moves. With start 10 and size 5, i=12 gives cursor 2, while i=20 gives
// start 20 and cursor 0.
void CItemList::selectClamped(std::int64_t i)
{
    if (i < ViewStartAt || i >= std::int64_t{ViewStartAt} + SizeOfView) {
        ViewStartAt = saturated(i);
        CursorPos = 0;
    } else {
        CursorPos = saturated(i - ViewStartAt);
    }
}

void CItemList::selectIndex(std::int64_t i)
{
    const auto n = static_cast<std::int64_t>(items.size());
    // An empty list would otherwise be scrolled to index -1 and show its first item in the second row.
    selectClamped(std::clamp<std::int64_t>(i, 0, std::max<std::int64_t>(n - 1, 0)));
}

void CItemList::append(const std::u16string& text)
{
    items.push_back(text);
    children.emplace_back(SizeOfView);
    // Scroll so that the new last item is in the last filled row, and select it.
    const std::int64_t shown = static_cast<std::int64_t>(items.size()) - ViewStartAt;
    const std::int64_t over = shown - SizeOfView;
    if (over > 0) {
        ViewStartAt = saturated(ViewStartAt + over);
        CursorPos = saturated(std::int64_t{SizeOfView} - 1);
    } else {
        CursorPos = saturated(shown - 1);
    }
}

// A row past the end appends instead, which also scrolls to and selects the new item.
void CItemList::setItem(std::int64_t row, const std::u16string& text)
{
    const std::int64_t index = ViewStartAt + row;
    if (index >= 0 && index < static_cast<std::int64_t>(items.size()))
        items[static_cast<std::size_t>(index)] = text;
    else
        append(text);
}

// Unlike setItem, an out-of-range row is ignored.
void CItemList::setChild(std::int64_t row, const CItemList& list)
{
    const std::int64_t index = ViewStartAt + row;
    if (index >= 0 && index < static_cast<std::int64_t>(children.size())) {
        CItemList copy = list; // list may lie inside the child it replaces
        children[static_cast<std::size_t>(index)] = std::move(copy);
    }
}

// Later items shift down by one, and the new item gets an empty child list.
void CItemList::insertItem(std::int64_t row, const std::u16string& text)
{
    const std::int64_t index = ViewStartAt + row;
    if (index >= 0 && index < static_cast<std::int64_t>(items.size())) {
        items.insert(items.begin() + index, text);
        children.insert(children.begin() + index, CItemList(SizeOfView));
    } else {
        append(text);
    }
}

void CItemList::removeItem(std::int64_t row)
{
    if (items.empty())
        return;
    const auto n = static_cast<std::int64_t>(items.size());
    // An out-of-range row removes the last item.
    std::int64_t index = ViewStartAt + row;
    if (index < 0 || index >= n)
        index = n - 1;
    items.erase(items.begin() + index);
    children.erase(children.begin() + index);

    if (items.empty()) {
        ViewStartAt = 0;
        CursorPos = 0;
        return;
    }
    // Keeps the window start on a remaining item and the cursor within the filled rows. With 5
    // items, start 4 and cursor 0, the count becomes 4, the start 3 and the cursor stays 0.
    const std::int64_t count = n - 1;
    if (ViewStartAt >= count)
        ViewStartAt = saturated(count - 1);
    if (CursorPos >= count - ViewStartAt)
        CursorPos = saturated(count - ViewStartAt - 1);
}

// Also resets the playback fields: one cycle, delay 30, play mode 0, no automatic interval.
void CItemList::clear()
{
    items.clear();
    children.clear();
    ViewStartAt = 0;
    CursorPos = 0;
    Cycles = 1;
    IsAutoInterval = false;
    Delay = 30;
    PlayMode = 0;
}

void CItemList::assign(const CItemList& other)
{
    CItemList copy = other; // other may lie inside this list's tree
    *this = std::move(copy);
}

// Children and view position are not compared, only the texts and the playback fields.
bool CItemList::equals(const CItemList& other) const
{
    return items == other.items && Cycles == other.Cycles && IsAutoInterval == other.IsAutoInterval &&
           Delay == other.Delay && PlayMode == other.PlayMode;
}

// Returns the first match's absolute index, or -1.
int CItemList::indexOf(const std::u16string& text) const
{
    const auto found = std::find(items.begin(), items.end(), text);
    if (found == items.end())
        return -1;
    return saturated(found - items.begin());
}

// Selects the first child equal to content. Otherwise it appends a "default" item whose child
// becomes content, and append selects that item.
void CItemList::findOrAdd(const CItemList& content)
{
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (children[i].equals(content)) {
            selectClamped(static_cast<std::int64_t>(i));
            return;
        }
    }
    CItemList copy = content; // appending may move the tree that content lies in
    append(u"default");
    children.back() = std::move(copy);
}

// Pads with empty texts and empty child lists, and never shrinks.
void CItemList::growTo(std::size_t count)
{
    if (count <= items.size())
        return;
    items.resize(count);
    children.resize(count, CItemList(SizeOfView));
}

// An index past the end returns false and changes nothing. This overload copies, while the rvalue
// overload moves.
bool CItemList::replaceAt(std::size_t index, const std::u16string& text, const CItemList& child)
{
    if (index >= items.size())
        return false;
    return replaceAt(index, text, CItemList(child)); // copied first: child may lie in this list's tree
}

bool CItemList::replaceAt(std::size_t index, const std::u16string& text, CItemList&& child)
{
    if (index >= items.size())
        return false;
    items[index] = text;
    children[index] = std::move(child);
    return true;
}
