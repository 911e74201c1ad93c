#pragma once

// CItemList: an ordered list of texts in which every text owns a nested list, with the state of a scrolling
// view onto it and the play settings of a macro or emulation. One type serves as a catalogue (entry names
// with their contents) and as a content (key names or macro steps).
//
// A row is relative to the view: row r stands for item ViewStartAt + r. No operation fails; out-of-range rows
// are absorbed as each comment says. All index arithmetic is done in 64 bits and saturated, since the view
// fields may come from a profile file with any value.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CItemList
{
public:
    CItemList() = default;
    explicit CItemList(std::int32_t sizeOfView) : SizeOfView(sizeOfView) {}

    // Copy of the item at the row; "" when the index is negative or not below the item count.
    std::u16string itemAt(std::int64_t row) const;
    // Copy of the child at the row; an empty list with this list's SizeOfView when out of range.
    CItemList childAt(std::int64_t row) const;
    // Selects item i (clamped to the items), scrolling it to the first row when it is not in view.
    // On an empty list the view goes back to the first item.
    void selectIndex(std::int64_t i);
    // Replaces the item at the row; appends (scrolling to and selecting it) when the row is not on an item.
    void setItem(std::int64_t row, const std::u16string& text);
    // Replaces the child at the row with a copy of list; nothing when the row is not on an item.
    void setChild(std::int64_t row, const CItemList& list);
    // Inserts before the item at the row (view and selection stay); appends when the row is not on an item.
    void insertItem(std::int64_t row, const std::u16string& text);
    // Removes the item at the row and its child, or the last item when the row is not on an item; nothing on
    // an empty list. Keeps the view and selection on existing items.
    void removeItem(std::int64_t row);
    // Empties the list and resets every field but SizeOfView.
    void clear();
    // Makes this list a deep copy of other, all fields.
    void assign(const CItemList& other);
    // Same items and play settings; the view fields and the children are not compared.
    bool equals(const CItemList& other) const;
    // Index of the first item equal to text; -1 when none.
    int indexOf(const std::u16string& text) const;
    // Catalogue use: selects the first entry whose content equals content, or appends an entry "default" with a
    // copy of content and selects it.
    void findOrAdd(const CItemList& content);

    // Absolute access for readers and writers of whole lists (profiles, conversions).
    std::size_t count() const { return items.size(); }
    const std::vector<std::u16string>& itemTexts() const { return items; }
    const std::vector<CItemList>& childLists() const { return children; }
    // Item index ViewStartAt + CursorPos, the selected one (may lie outside the items).
    std::int64_t selectedIndex() const { return std::int64_t{ViewStartAt} + CursorPos; }
    // Grows to count items with empty texts and empty children; never shrinks.
    void growTo(std::size_t count);
    // Replaces the text and child at absolute index; false, changing nothing, when index is not on an item.
    bool replaceAt(std::size_t index, const std::u16string& text, const CItemList& child);
    // The same, taking child over instead of copying it: readers build large children once.
    bool replaceAt(std::size_t index, const std::u16string& text, CItemList&& child);
    // Appends at the end like setItem past the end.
    void append(const std::u16string& text);

    // Fields in the profile's attribute order; any values are tolerated.
    std::int32_t SizeOfView = 0;  // rows shown at once
    std::int32_t ViewStartAt = 0; // item shown in the first row
    std::int32_t CursorPos = 0;   // selected row, from the first shown row
    std::int32_t Cycles = 1;      // macro: times play mode 0 plays it
    bool IsAutoInterval = false;  // macro: steps follow at the fixed interval Delay, no delay steps in the list
    std::uint32_t Delay = 30;     // ms: interval of an auto-interval macro or of an emulation
    std::int32_t PlayMode = 0;    // macro: 0 Cycles times, 1 while held, 2 toggled by each press

private:
    void selectClamped(std::int64_t i);

    std::vector<std::u16string> items;
    std::vector<CItemList> children; // children[i] belongs to items[i]; always as many as items
};
