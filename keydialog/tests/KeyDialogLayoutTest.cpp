/*
 * Checks the dialog's compile-time layout against the geometry and counts its code relies on.
 * Every button, place and label must lie inside the window. The seven page tabs must split the
 * strip evenly, each with a label lit by its button. Each page must name its three pictures, and
 * each list must have exactly the row elements its logic counts. Sample entries must carry their
 * codes and tooltips. The tests find elements by scanning the descriptor's arrays by id.
 */
#include "KeyMapSettings.h"

#include <layout/KeyDialogLayout.h>

#include <gtest/gtest.h>

namespace {

using namespace skin;
using namespace skin::keydialog;

// The ids are unique by a static_assert of the descriptor.
TEST(KeyDialogLayout, EveryElementLiesInsideTheWindow)
{
    // 221 elements of the dialog, and the tabs of pages 3 and 7 with their labels.
    EXPECT_EQ(kLayout.itemCount(), 225u);
    // A rect must have a positive width and height, so an empty or inverted rect fails even when
    // it touches only the window's edges.
    auto inside = [](const SkinRect& rect) {
        return rect.left >= 0 && rect.top >= 0 && rect.width() > 0 && rect.height() > 0 &&
               rect.right <= kLayout.width && rect.bottom <= kLayout.height;
    };
    // Buttons and places share the ButtonSpec type, so one loop checks both arrays.
    for (const auto& items : {kLayout.buttons, kLayout.places}) {
        for (const ButtonSpec& item : items) {
            EXPECT_TRUE(inside(item.rect)) << item.id;
        }
    }
    for (const LabelSpec& label : kLayout.labels) {
        EXPECT_TRUE(inside(label.rect)) << label.id;
    }
}

TEST(KeyDialogLayout, SevenTabsOfEqualWidthAcrossTheStrip)
{
    struct Tab
    {
        int button;
        int label;
        SkinRect rect;
        const char16_t* en;
    };
    // Each tab is 77 wide and starts one past the previous tab's right edge: 32..109, 110..187,
    // and so on up to 500..577.
    const Tab expected[] = {
        {90, 30, {32, 55, 109, 92}, u"Single/Comb"}, {91, 31, {110, 55, 187, 92}, u"Macro"},
        {92, 32, {188, 55, 265, 92}, u"Emulation"},  {93, 33, {266, 55, 343, 92}, u"MultiMedia"},
        {94, 34, {344, 55, 421, 92}, u"Mouse"},      {95, 35, {422, 55, 499, 92}, u"Other"},
        {96, 40, {500, 55, 577, 92}, u"Power"},
    };
    ASSERT_EQ(std::size(kTabs), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const Tab& tab = expected[i];
        EXPECT_EQ(kTabs[i].button, tab.button);
        EXPECT_EQ(kTabs[i].label, tab.label);
        EXPECT_EQ(kTabs[i].page, int(i) + 1);
        const ButtonSpec* button = nullptr;
        for (const ButtonSpec& candidate : kLayout.buttons) {
            // The search keeps the last match it finds; because ids are unique, that is the only
            // match.
            button = candidate.id == tab.button ? &candidate : button;
        }
        ASSERT_NE(button, nullptr) << tab.button;
        EXPECT_EQ(button->rect, tab.rect) << tab.button;
        const LabelSpec* label = nullptr;
        for (const LabelSpec& candidate : kLayout.labels) {
            label = candidate.id == tab.label ? &candidate : label;
        }
        ASSERT_NE(label, nullptr) << tab.label;
        // A label spans its tab's width but starts at 65, lower than the tab's top at 55.
        EXPECT_EQ(label->rect, (SkinRect{tab.rect.left, 65, tab.rect.right, 92})) << tab.label;
        EXPECT_EQ(label->caption.en, tab.en);
        EXPECT_EQ(label->litBy, tab.button);
    }
}

TEST(KeyDialogLayout, EachPageHasItsThreePictures)
{
    ASSERT_EQ(kLayout.pages.size(), 7u);
    for (std::size_t page = 0; page < 7; ++page) {
        // The pictures come in consecutive triples starting at 107. For example, page index 2 gets
        // 113 (normal), 114 (hover) and 115 (active).
        const int normal = 107 + 3 * int(page);
        EXPECT_EQ(kLayout.pages[page].background, normal);
        EXPECT_EQ(kLayout.pages[page].hover, normal + 1);
        EXPECT_EQ(kLayout.pages[page].active, normal + 2);
    }
    EXPECT_EQ(kLayout.bitmaps.background, 107);
    EXPECT_EQ(kLayout.keyColour, (SkinRgb{166, 250, 57}));
}

// The rows of each list are the rows the dialog's logic counts with.
TEST(KeyDialogLayout, ListRowsMatchTheRowsTheLogicShows)
{
    struct Rows
    {
        int first;
        int count;
    };
    const Rows lists[] = {
        {FirstComboRow, CKeyMapSettings::ComboRows},   {FirstComboKeyRow, 5},
        {FirstMacroRow, CKeyMapSettings::MacroRows},   {FirstStepRow, 7},
        {FirstEmulationRow, CKeyMapSettings::EmuRows}, {FirstEmulationKeyRow, 9},
    };
    std::size_t total = 0;
    for (const Rows& list : lists) {
        // The loop runs one id past each list. A row element beyond the counted rows therefore
        // fails just as a missing one does. For example, FirstStepRow with 7 rows expects ids
        // +0..+6 and no +7.
        for (int id = list.first; id <= list.first + list.count; ++id) {
            bool found = false;
            for (const ButtonSpec& row : kListRows) {
                found = found || row.id == id;
            }
            EXPECT_EQ(found, id < list.first + list.count) << id;
        }
        total += static_cast<std::size_t>(list.count);
    }
    // The total equals the size of kListRows, so kListRows holds no row outside these six lists.
    EXPECT_EQ(std::size(kListRows), total);
}

TEST(KeyDialogLayout, EntriesCarryTheirCodesAndTooltips)
{
    struct Entry
    {
        int id;
        int code;
        const char16_t* tooltip;
    };
    const Entry expected[] = {
        {402, 111, u"Play/Pause"}, {418, 117, u"Calculator"}, {511, 199, u""},
        {607, 156, u""},           {631, 141, u""},           {701, 75, u"WakeUp"},
    };
    // An id missing from kEntries stops this test before its code and tooltip are read.
    for (const Entry& entry : expected) {
        const EntrySpec* found = nullptr;
        for (const EntrySpec& candidate : kEntries) {
            found = candidate.id == entry.id ? &candidate : found;
        }
        ASSERT_NE(found, nullptr) << entry.id;
        EXPECT_EQ(found->code, entry.code) << entry.id;
        EXPECT_EQ(found->tooltip.en, entry.tooltip) << entry.id;
    }
}

} // namespace
