// Where Tab and the arrow keys take the focus on the real layouts, and how wheel turns add up to notches.

#include "FocusOrder.h"
#include "layout/KeyDialogLayout.h"
#include "layout/MainLayout.h"

#include <gtest/gtest.h>

#include <vector>

using skin::FocusDirection;

namespace {

std::vector<skin::SkinRect> keyRects()
{
    std::vector<skin::SkinRect> rects;
    for (const skin::ButtonSpec& place : skin::mainwindow::kKeyPlaces) {
        rects.push_back(place.rect);
    }
    return rects;
}

// The key number of a place's index, 0 for none.
int keyAt(int index)
{
    return index < 0 ? 0 : skin::mainwindow::keyOfItem(skin::mainwindow::kKeyPlaces[index].id);
}

int indexOfKey(int key)
{
    for (std::size_t i = 0; i < std::size(skin::mainwindow::kKeyPlaces); ++i) {
        if (keyAt(static_cast<int>(i)) == key) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

TEST(FocusOrder, ArrowsMoveAmongTheKeysByTheirPlace)
{
    struct Case
    {
        const char* name;
        int from;
        FocusDirection direction;
        int to; // 0: the focus stays
    };
    // Key numbers: 1 ESC, 2 F1, 14 ~, 15 1, 16 2, 28 Del, 29 Tab, 43 PgUp, 56 Enter, 57 PgDown, 62 V, 63 B,
    // 69 right Shift, 70 Up, 75 Space, 73 Win, 74 Alt, 59 Z, 80 Down, 81 Right.
    const Case cases[] = {
        {"ESC right: F1 across the gap", 1, FocusDirection::Right, 2},
        {"F1 left: ESC", 2, FocusDirection::Left, 1},
        {"ESC left: stays", 1, FocusDirection::Left, 0},
        {"ESC up: stays", 1, FocusDirection::Up, 0},
        {"F1 down: 2, under its middle", 2, FocusDirection::Down, 16},
        {"2 up: F1", 16, FocusDirection::Up, 2},
        {"Tab up: ~, under its middle", 29, FocusDirection::Up, 14},
        {"Del right: stays", 28, FocusDirection::Right, 0},
        {"Del down: PgUp", 28, FocusDirection::Down, 43},
        {"Enter down: right Shift", 56, FocusDirection::Down, 69},
        {"Enter right: PgDown", 56, FocusDirection::Right, 57},
        {"Space up: B, over its middle", 75, FocusDirection::Up, 63},
        {"B down: Space", 63, FocusDirection::Down, 75},
        {"V down: Space", 62, FocusDirection::Down, 75},
        {"Z down: Alt", 59, FocusDirection::Down, 74},
        {"Up down: Down", 70, FocusDirection::Down, 80},
        {"Right down: stays", 81, FocusDirection::Down, 0},
    };
    const std::vector<skin::SkinRect> rects = keyRects();
    for (const Case& c : cases) {
        EXPECT_EQ(keyAt(skin::nearestInDirection(rects, indexOfKey(c.from), c.direction)), c.to) << c.name;
    }
}

TEST(FocusOrder, TabFollowsReadingOrder)
{
    using namespace skin::mainwindow;
    // The main window's buttons: the title row with the firmware button standing a little lower, the row of
    // the layer button with the web link a little lower, then the row under the picture.
    std::vector<skin::SkinRect> rects;
    for (const skin::ButtonSpec& button : kButtons) {
        rects.push_back(button.rect);
    }
    std::vector<int> ids;
    for (int index : skin::readingOrder(rects)) {
        ids.push_back(kButtons[index].id);
    }
    EXPECT_EQ(ids, (std::vector<int>{Firmware, HideToTray, Help, Exit, WebLink, LayerSwitch, ReadKeys, Export, Import,
                                     Default, WriteKeys, Backlight, Language}));
}

TEST(FocusOrder, ListRowsAreOneColumn)
{
    // The macro list's rows, 13 pixels high with a pixel between them.
    std::vector<skin::SkinRect> rows;
    for (const skin::ButtonSpec& row : skin::keydialog::kListRows) {
        if (row.id >= skin::keydialog::FirstMacroRow && row.id < skin::keydialog::FirstMacroRow + 7) {
            rows.push_back(row.rect);
        }
    }
    ASSERT_EQ(rows.size(), std::size_t{7});
    EXPECT_EQ(skin::nearestInDirection(rows, 0, FocusDirection::Down), 1);
    EXPECT_EQ(skin::nearestInDirection(rows, 6, FocusDirection::Up), 5);
    EXPECT_EQ(skin::nearestInDirection(rows, 6, FocusDirection::Down), -1);
    EXPECT_EQ(skin::nearestInDirection(rows, 3, FocusDirection::Right), -1);
}

TEST(FocusOrder, WheelTurnsAddUpToNotches)
{
    struct Case
    {
        const char* name;
        std::vector<int> deltas;
        std::vector<int> notches;
    };
    const Case cases[] = {
        {"a notch each", {120, -120, -240}, {1, -1, -2}},
        {"quarters of a notch", {-30, -30, -30, -30, -30}, {0, 0, 0, -1, 0}},
        {"turning back drops the part kept", {90, -30, 90, 30}, {0, 0, 0, 1}},
        {"more than a notch keeps the rest", {200, 40}, {1, 1}},
    };
    for (const Case& c : cases) {
        skin::WheelNotches wheel;
        std::vector<int> got;
        for (int delta : c.deltas) {
            got.push_back(wheel.add(delta));
        }
        EXPECT_EQ(got, c.notches) << c.name;
    }
}

} // namespace
