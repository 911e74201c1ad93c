// Where Tab and the arrow keys take the focus on the real layouts, and how wheel turns add up to notches.

#include "FocusOrder.h"
#include "layout/KeyDialogLayout.h"
#include "layout/MainLayout.h"

#include <QtTest>

#include <vector>

using skin::FocusDirection;

namespace {

// Copies the key places' rectangles in the order of kKeyPlaces, so an index that
// nearestInDirection takes or returns is also an index into kKeyPlaces.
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
    // A negative index, such as the -1 that nearestInDirection gives where nothing lies that way
    // (listRowsAreOneColumn expects it), reads as key 0, which the data rows use for "the focus
    // stays".
    return index < 0 ? 0 : skin::mainwindow::keyOfItem(skin::mainwindow::kKeyPlaces[index].id);
}

// The index of the first key place whose key number is the one asked for, found by trying each
// place in turn; -1 where none has it.
int indexOfKey(int key)
{
    for (std::size_t i = 0; i < std::size(skin::mainwindow::kKeyPlaces); ++i) {
        if (keyAt(static_cast<int>(i)) == key) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace

// Lets FocusDirection be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(FocusDirection)

class FocusOrderTest : public QObject
{
    Q_OBJECT

private slots:
    void arrowsMoveAmongTheKeysByTheirPlace_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<FocusDirection>("direction");
        QTest::addColumn<int>("to"); // 0: the focus stays
        // Key numbers: 1 ESC, 2 F1, 14 ~, 15 1, 16 2, 28 Del, 29 Tab, 43 PgUp, 56 Enter, 57 PgDown, 62 V, 63 B,
        // 69 right Shift, 70 Up, 75 Space, 73 Win, 74 Alt, 59 Z, 80 Down, 81 Right.
        QTest::newRow("ESC right: F1 across the gap") << 1 << FocusDirection::Right << 2;
        QTest::newRow("F1 left: ESC") << 2 << FocusDirection::Left << 1;
        QTest::newRow("ESC left: stays") << 1 << FocusDirection::Left << 0;
        QTest::newRow("ESC up: stays") << 1 << FocusDirection::Up << 0;
        QTest::newRow("F1 down: 2, under its middle") << 2 << FocusDirection::Down << 16;
        QTest::newRow("2 up: F1") << 16 << FocusDirection::Up << 2;
        QTest::newRow("Tab up: ~, under its middle") << 29 << FocusDirection::Up << 14;
        QTest::newRow("Del right: stays") << 28 << FocusDirection::Right << 0;
        QTest::newRow("Del down: PgUp") << 28 << FocusDirection::Down << 43;
        QTest::newRow("Enter down: right Shift") << 56 << FocusDirection::Down << 69;
        QTest::newRow("Enter right: PgDown") << 56 << FocusDirection::Right << 57;
        QTest::newRow("Space up: B, over its middle") << 75 << FocusDirection::Up << 63;
        QTest::newRow("B down: Space") << 63 << FocusDirection::Down << 75;
        QTest::newRow("V down: Space") << 62 << FocusDirection::Down << 75;
        QTest::newRow("Z down: Alt") << 59 << FocusDirection::Down << 74;
        QTest::newRow("Up down: Down") << 70 << FocusDirection::Down << 80;
        QTest::newRow("Right down: stays") << 81 << FocusDirection::Down << 0;
    }

    void arrowsMoveAmongTheKeysByTheirPlace()
    {
        QFETCH(int, from);
        QFETCH(FocusDirection, direction);
        QFETCH(int, to);
        const std::vector<skin::SkinRect> rects = keyRects();
        // A row is traced key number to index, through nearestInDirection, and back: from 1 (ESC)
        // going Left finds no index, so keyAt gives 0 and the row expects 0.
        QCOMPARE(keyAt(skin::nearestInDirection(rects, indexOfKey(from), direction)), to);
    }

    void tabFollowsReadingOrder()
    {
        using namespace skin::mainwindow;
        // The main window's buttons: the title row with the firmware button standing a little lower, the row of
        // the layer button with the web link a little lower, then the row under the picture.
        std::vector<skin::SkinRect> rects;
        for (const skin::ButtonSpec& button : kButtons) {
            rects.push_back(button.rect);
        }
        std::vector<int> ids;
        // readingOrder answers with indices into rects, which follow kButtons, so each is turned
        // back into a button id and the expected order reads by name.
        for (int index : skin::readingOrder(rects)) {
            ids.push_back(kButtons[index].id);
        }
        QCOMPARE(ids, (std::vector<int>{Firmware, HideToTray, Help, Exit, WebLink, LayerSwitch, ReadKeys, Export,
                                        Import, Default, WriteKeys, Backlight, Language}));
    }

    void listRowsAreOneColumn()
    {
        // The macro list's rows, 13 pixels high with a pixel between them.
        std::vector<skin::SkinRect> rows;
        for (const skin::ButtonSpec& row : skin::keydialog::kListRows) {
            // Only the seven macro rows are kept, in their order in kListRows; the count below
            // checks that all seven are there.
            if (row.id >= skin::keydialog::FirstMacroRow && row.id < skin::keydialog::FirstMacroRow + 7) {
                rows.push_back(row.rect);
            }
        }
        QCOMPARE(rows.size(), std::size_t{7});
        // One column: Down from the first row is the second, Up from the last is the one above it,
        // and nothing lies below the last or to the right of any row.
        QCOMPARE(skin::nearestInDirection(rows, 0, FocusDirection::Down), 1);
        QCOMPARE(skin::nearestInDirection(rows, 6, FocusDirection::Up), 5);
        QCOMPARE(skin::nearestInDirection(rows, 6, FocusDirection::Down), -1);
        QCOMPARE(skin::nearestInDirection(rows, 3, FocusDirection::Right), -1);
    }

    void wheelTurnsAddUpToNotches_data()
    {
        QTest::addColumn<std::vector<int>>("deltas");
        QTest::addColumn<std::vector<int>>("notches");
        // Each delta of 120 is a whole notch, signed by the direction of the turn.
        QTest::newRow("a notch each") << std::vector<int>{120, -120, -240} << std::vector<int>{1, -1, -2};
        QTest::newRow("quarters of a notch")
            << std::vector<int>{-30, -30, -30, -30, -30} << std::vector<int>{0, 0, 0, -1, 0};
        QTest::newRow("turning back drops the part kept")
            << std::vector<int>{90, -30, 90, 30} << std::vector<int>{0, 0, 0, 1};
        // 200 makes one notch and keeps 80; 80 and 40 reach 120, a second notch.
        QTest::newRow("more than a notch keeps the rest") << std::vector<int>{200, 40} << std::vector<int>{1, 1};
    }

    void wheelTurnsAddUpToNotches()
    {
        QFETCH(std::vector<int>, deltas);
        QFETCH(std::vector<int>, notches);
        // One WheelNotches for the whole row, so the part of a notch kept after each add carries
        // on to the next delta.
        skin::WheelNotches wheel;
        std::vector<int> got;
        for (int delta : deltas) {
            got.push_back(wheel.add(delta));
        }
        QCOMPARE(got, notches);
    }
};

// The tests work on rectangles and numbers only, so no windows or screen are needed.
QTEST_GUILESS_MAIN(FocusOrderTest)
#include "FocusOrderTest.moc"
