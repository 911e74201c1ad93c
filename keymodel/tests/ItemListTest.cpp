#include "ItemList.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A list of count items "0", "1", ... with the given view; children carry their item's text as their one item.
CItemList makeList(int count, int sizeOfView, int viewStartAt = 0, int cursorPos = 0)
{
    CItemList list(sizeOfView);
    for (int i = 0; i < count; ++i) {
        const std::string digits = std::to_string(i);
        const std::u16string text(digits.begin(), digits.end());
        list.append(text);
        CItemList child(sizeOfView);
        child.append(text);
        list.setChild(i - list.ViewStartAt, child);
    }
    list.ViewStartAt = viewStartAt;
    list.CursorPos = cursorPos;
    return list;
}

struct View
{
    int viewStartAt;
    int cursorPos;
    std::size_t count;
};

void expectView(const CItemList& list, const View& view, int row)
{
    EXPECT_EQ(list.ViewStartAt, view.viewStartAt) << "row " << row;
    EXPECT_EQ(list.CursorPos, view.cursorPos) << "row " << row;
    EXPECT_EQ(list.count(), view.count) << "row " << row;
    EXPECT_EQ(list.childLists().size(), list.itemTexts().size()) << "row " << row;
}

TEST(ItemList, AppendScrollsToAndSelectsTheNewItem)
{
    struct Case
    {
        int count, sizeOfView, viewStartAt, cursorPos;
        std::int64_t row; // setItem / insertItem row past the end
        View after;
    };
    const Case cases[] = {
        {5, 5, 0, 2, 20000, {1, 4, 6}},  // full view scrolls by one
        {3, 7, 0, 0, 200000, {0, 3, 4}}, // room left: last filled row
        {0, 7, 0, 0, 20000, {0, 0, 1}},
        {12, 7, 2, 1, 10, {6, 6, 13}}, // row 10 from view start 2 is index 12, past the end
        {3, 5, 0, 0, -1, {0, 3, 4}},   // a negative index appends too
    };
    for (int mode = 0; mode < 2; ++mode) {
        int n = 0;
        for (const Case& c : cases) {
            CItemList list = makeList(c.count, c.sizeOfView, c.viewStartAt, c.cursorPos);
            if (mode == 0)
                list.setItem(c.row, u"new");
            else
                list.insertItem(c.row, u"new");
            expectView(list, c.after, n++);
            EXPECT_EQ(list.itemTexts().back(), u"new");
            EXPECT_EQ(list.childLists().back().SizeOfView, c.sizeOfView);
            EXPECT_EQ(list.childLists().back().count(), 0u);
            EXPECT_EQ(list.selectedIndex(), static_cast<std::int64_t>(list.count()) - 1);
        }
    }
}

TEST(ItemList, ReplaceAndInsertInsideKeepTheView)
{
    CItemList list = makeList(10, 4, 3, 2);
    list.setItem(1, u"x"); // index 4
    EXPECT_EQ(list.itemTexts()[4], u"x");
    EXPECT_EQ(list.childLists()[4].itemAt(0), u"4"); // the child stays
    expectView(list, {3, 2, 10}, 0);

    list.insertItem(0, u"y"); // before index 3
    EXPECT_EQ(list.itemTexts()[3], u"y");
    EXPECT_EQ(list.childLists()[3].count(), 0u);
    EXPECT_EQ(list.childLists()[4].itemAt(0), u"3"); // children moved with their items
    expectView(list, {3, 2, 11}, 1);
}

TEST(ItemList, Remove)
{
    struct Case
    {
        int count, sizeOfView, viewStartAt, cursorPos;
        std::int64_t row;
        std::u16string removed;
        View after;
    };
    const Case cases[] = {
        {1, 5, 0, 0, 0, u"0", {0, 0, 0}},     {0, 5, 0, 0, 0, u"", {0, 0, 0}}, // empty: nothing happens
        {4, 5, 0, 1, 20000, u"3", {0, 1, 3}},                                  // past the end removes the last
        {4, 5, 0, 3, 3, u"3", {0, 2, 3}}, // cursor pulled back onto the new last item
        {6, 3, 5, 0, 0, u"5", {4, 0, 5}}, // view start pulled back into the list
        {8, 3, 2, 1, 1, u"3", {2, 1, 7}},     {4, 5, 0, 0, -2, u"3", {0, 0, 3}}, // negative index: the last
    };
    int n = 0;
    for (const Case& c : cases) {
        CItemList list = makeList(c.count, c.sizeOfView, c.viewStartAt, c.cursorPos);
        list.removeItem(c.row);
        expectView(list, c.after, n++);
        if (!c.removed.empty()) {
            EXPECT_EQ(list.indexOf(c.removed), -1);
            // Every remaining child still belongs to its item.
            for (std::size_t i = 0; i < list.count(); ++i)
                EXPECT_EQ(list.childLists()[i].itemAt(0), list.itemTexts()[i]);
        }
    }
}

TEST(ItemList, SelectIndex)
{
    struct Case
    {
        int count, sizeOfView, viewStartAt;
        std::int64_t index;
        View after;
    };
    const Case cases[] = {
        {12, 7, 0, 9, {9, 0, 12}},                            // out of view: moves to the first row
        {12, 7, 0, 4, {0, 4, 12}},                            // in view: the view stays
        {12, 7, 3, -3, {0, 0, 12}},                           // clamped to 0
        {12, 7, 0, 50, {11, 0, 12}},                          // clamped to the last
        {12, 7, 5, 11, {5, 6, 12}},  {0, 7, 4, 3, {0, 0, 0}}, // empty list: back to the top, never index -1
    };
    int n = 0;
    for (const Case& c : cases) {
        CItemList list = makeList(c.count, c.sizeOfView, c.viewStartAt, 1);
        list.selectIndex(c.index);
        expectView(list, c.after, n++);
    }
}

TEST(ItemList, OutOfRangeRowsAreAbsorbed)
{
    CItemList list = makeList(3, 5, 1, 0);
    EXPECT_EQ(list.itemAt(1), u"2");
    EXPECT_EQ(list.itemAt(2), u"");
    EXPECT_EQ(list.itemAt(-2), u"");
    EXPECT_EQ(list.childAt(5).count(), 0u);
    EXPECT_EQ(list.childAt(5).SizeOfView, 5);
    EXPECT_EQ(list.childAt(0).itemAt(0), u"1");

    CItemList other(2);
    other.append(u"z");
    list.setChild(7, other); // nothing
    EXPECT_EQ(list.childLists()[2].itemAt(0), u"2");

    // View fields from a damaged file: no overflow, nothing outside the items.
    list.ViewStartAt = 2147483647;
    EXPECT_EQ(list.itemAt(2147483647), u"");
    list.SizeOfView = -2147483647 - 1;
    list.append(u"w");
    EXPECT_EQ(list.count(), 4u);
}

TEST(ItemList, EqualsComparesItemsAndPlaySettingsOnly)
{
    CItemList a = makeList(3, 9);
    CItemList b = makeList(3, 4, 1, 2); // other view, same items
    EXPECT_TRUE(a.equals(b));
    b.setChild(0, CItemList(1)); // children do not count
    EXPECT_TRUE(a.equals(b));

    CItemList c = b;
    c.Cycles = 2;
    EXPECT_FALSE(a.equals(c));
    c = b;
    c.IsAutoInterval = true;
    EXPECT_FALSE(a.equals(c));
    c = b;
    c.Delay = 31;
    EXPECT_FALSE(a.equals(c));
    c = b;
    c.PlayMode = 1;
    EXPECT_FALSE(a.equals(c));
    c = b;
    c.setItem(0, u"0 ");
    EXPECT_FALSE(a.equals(c));
    c = b;
    c.append(u"3");
    EXPECT_FALSE(a.equals(c));
}

TEST(ItemList, FindOrAddSelectsOrAppendsDefault)
{
    CItemList macro(9);
    macro.append(u"A");
    macro.append(u"[20 ms]");
    macro.append(u"A");
    macro.Cycles = 3;

    CItemList catalogue = makeList(8, 7);
    catalogue.findOrAdd(macro);
    expectView(catalogue, {2, 6, 9}, 0);
    EXPECT_EQ(catalogue.itemAt(catalogue.CursorPos), u"default");
    EXPECT_TRUE(catalogue.childAt(catalogue.CursorPos).equals(macro));

    catalogue.selectIndex(0);
    catalogue.findOrAdd(macro); // found again: selected, nothing added
    expectView(catalogue, {8, 0, 9}, 1);

    catalogue.selectIndex(0);
    CItemList second = catalogue.childLists()[3]; // an existing entry inside the view
    catalogue.findOrAdd(second);
    expectView(catalogue, {0, 3, 9}, 2);
}

TEST(ItemList, CopiesShareNothing)
{
    CItemList source = makeList(4, 7);
    CItemList copy;
    copy.assign(source);
    CItemList third = copy.childAt(2);
    third.setItem(0, u"edited");
    third.append(u"more");
    copy.setChild(2, third);
    copy.setItem(0, u"renamed");

    EXPECT_EQ(source.childAt(2).count(), 1u);
    EXPECT_EQ(source.childAt(2).itemAt(0), u"2");
    EXPECT_EQ(source.itemAt(0), u"0");
    EXPECT_EQ(copy.childAt(2).itemAt(0), u"edited");
}

TEST(ItemList, ClearKeepsOnlySizeOfView)
{
    CItemList list = makeList(5, 6, 2, 1);
    list.Cycles = 9;
    list.IsAutoInterval = true;
    list.Delay = 100;
    list.PlayMode = 2;
    list.clear();
    EXPECT_EQ(list.count(), 0u);
    EXPECT_EQ(list.childLists().size(), 0u);
    EXPECT_EQ(list.SizeOfView, 6);
    EXPECT_EQ(list.ViewStartAt, 0);
    EXPECT_EQ(list.CursorPos, 0);
    EXPECT_TRUE(list.equals(CItemList(1)));
}

TEST(ItemList, GrowAndReplaceForWholeListReaders)
{
    CItemList list(3);
    list.growTo(3);
    CItemList child(1);
    child.append(u"c");
    EXPECT_TRUE(list.replaceAt(2, u"two", child));
    EXPECT_FALSE(list.replaceAt(3, u"three", child));
    EXPECT_TRUE(list.replaceAt(1, u"one", std::move(child)));
    list.growTo(1); // never shrinks
    EXPECT_EQ(list.itemTexts(), (std::vector<std::u16string>{u"", u"one", u"two"}));
    EXPECT_EQ(list.childLists()[0].SizeOfView, 3);
    EXPECT_EQ(list.childLists()[2].itemAt(0), u"c");
    EXPECT_EQ(list.childLists()[1].itemAt(0), u"c");
    EXPECT_EQ(list.indexOf(u"two"), 2);
    EXPECT_EQ(list.indexOf(u"Two"), -1);
}

} // namespace
