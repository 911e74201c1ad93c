// The skinned scroll bar: its geometry and hit test as plain functions, its behaviour through the controller with
// timers fired by hand, and the widget's painting and events on the offscreen platform.

#include "ScrollBarController.h"
#include "ScrollBarGeometry.h"
#include "SkinScrollBar.h"
#include "layout/ScrollBarLayout.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QtTest>

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

using skin::ScrollBarShape;
using skin::ScrollInfo;
using skin::SkinRect;
namespace scroll = skin::scroll;
namespace scrollmask = skin::scrollmask;

// Checks the skinned scroll bar at three levels. First, plain geometry functions are checked with
// number tables on a bar 15 thick and 101 long. Second, CScrollBarController is driven through
// Fixture. Its FakeHost records each notification, answers it by moving pos through
// scrolledPosition, and keeps the running timers in a map that the tests fire by hand, so repeats
// and stops happen in a fixed order. Third, CSkinScrollBar is painted from namedCellSkin, whose
// colours show which cell each pixel came from, and is fed synthetic mouse events. The metatype
// declarations let QFETCH carry ScrollBarShape, ScrollInfo and SkinRect in data columns.
Q_DECLARE_METATYPE(ScrollBarShape)
Q_DECLARE_METATYPE(ScrollInfo)
Q_DECLARE_METATYPE(SkinRect)

namespace {

// The macro lists' bar: 15 pixels thick, 101 long, so the channel between the arrows is 71.
constexpr ScrollBarShape kVertical{true, 15, 101};
// Same numbers laid along x, so the horizontal rows expect the vertical rects transposed.
constexpr ScrollBarShape kHorizontal{false, 15, 101};
// 20 rows in a view of 7, as the key dialog sets its bars: max = rows + page - 1. The thumb is 18 long.
constexpr ScrollInfo kTwentyRows{0, 26, 7, 0, -1};
// Positions run 0 to 20, leaving 53 free channel pixels. The thumb starts at 15 + 53 × 10 / 20 =
// 15 + 26 (truncated) = 41 and ends at 59.
constexpr ScrollInfo kTwentyRowsAt10{0, 26, 7, 10, -1};
// No rows: the page covers the whole range.
constexpr ScrollInfo kNoRows{0, 6, 7, 0, -1};

using Notes = std::vector<std::pair<int, int>>;

// Records what the bar asks for; a timer fires only while it runs. The owner answers as the key dialog does,
// through scrolledPosition: one row per arrow, one page per channel click, the thumb's place while dragging.
class FakeHost : public CScrollBarController::Host
{
public:
    // Must point at the controller before any press or timer, since notifyOwner reads and writes
    // through it.
    CScrollBarController* bar = nullptr;
    // Each pair is a notification code and its track position, in the order the bar sent them.
    Notes notes;
    std::map<int, int> running; // timer id to interval

    // Runs inside the controller's own press, move or timer handling, so pos has already moved
    // when the controller next checks whether to keep repeating.
    void notifyOwner(int code, int trackPos) override
    {
        notes.emplace_back(code, trackPos);
        const std::optional<int> pos = skin::scrolledPosition(bar->info(), code, trackPos);
        // No answer for codes such as None: the bar's state stays as it was.
        if (!pos)
            return;
        // Only pos is taken from next, because of the Pos mask, so the fields left at their
        // defaults do not matter.
        ScrollInfo next;
        next.pos = *pos;
        bar->setScrollInfo(next, scrollmask::Pos);
    }
    void startTimer(int id, int intervalMs) override { running[id] = intervalMs; }
    // Erasing the id makes an empty map mean nothing is scheduled, which the tests check after a
    // release.
    void stopTimer(int id) override { running.erase(id); }
    void fire(int id)
    {
        // A stopped timer never fires, so a test can fire after a release to prove that no more
        // notifications come.
        if (running.count(id) != 0) {
            bar->timerFired(id);
        }
    }
};

// Builds a controller on the given shape and scroll state, wired to a FakeHost.
struct Fixture
{
    // Declared before bar so it is built first: the controller's constructor is handed a reference
    // to it.
    FakeHost host;
    CScrollBarController bar;
    Fixture(const ScrollBarShape& shape, const ScrollInfo& info) : bar(host, shape.vertical)
    {
        host.bar = &bar;
        // The same cell size and length as the geometry rows, so their rects predict where a press
        // lands.
        bar.setCellSize(shape.cellSize);
        bar.setBarLength(shape.barLength);
        bar.setScrollInfo(info, scrollmask::All);
    }
};

// Timer ids as the controller hands them to the host. The press test shows the first delay runs
// 500 ms and the repeats 100 ms.
constexpr int kDelay = CScrollBarController::DelayTimer;
constexpr int kRepeat = CScrollBarController::RepeatTimer;

// A skin whose cells are flat colours that name them: red = 20 × column + 10, green = 80 × row + 10. Along the
// bar, a thumb cell's first 3 lines have blue 100 and its last 3 blue 200; a channel cell's first line blue 50.
QImage namedCellSkin()
{
    // 9 columns by 3 rows of 15-pixel cells. Columns 0 to 3 serve the vertical bar and 4 to 7 the
    // horizontal one, and rows 0, 1 and 2 are the normal, lit and pressed faces.
    QImage skin(9 * 15, 3 * 15, QImage::Format_RGB32);
    for (int y = 0; y < skin.height(); ++y) {
        for (int x = 0; x < skin.width(); ++x) {
            const int column = x / 15;
            // The position along the bar inside a cell: vertical columns run down y, horizontal
            // ones across x.
            const int along = column < 4 ? y % 15 : x % 15;
            int blue = 0;
            // Columns 2 and 6 are thumbs and columns 3 and 7 are channels. The blue marks show
            // which end or which tile a pixel came from.
            if (column % 4 == 2) {
                blue = along < 3 ? 100 : (along >= 12 ? 200 : 0);
            } else if (column % 4 == 3) {
                blue = along == 0 ? 50 : 0;
            }
            skin.setPixel(x, y, qRgb(20 * column + 10, 80 * (y / 15) + 10, blue));
        }
    }
    return skin;
}

// Gives the colour namedCellSkin gives a cell, so a grabbed pixel can be compared with the cell it
// should come from.
QRgb cellColour(int column, int row, int blue = 0)
{
    return qRgb(20 * column + 10, 80 * row + 10, blue);
}

void sendMouse(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    // The changed button is always left. The buttons argument is the state after the event, so a
    // release passes NoButton.
    QMouseEvent event(type, QPointF(at), widget.mapToGlobal(QPointF(at)), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

} // namespace

class ScrollBarTest : public QObject
{
    Q_OBJECT
private slots:
    void partRects_data()
    {
        QTest::addColumn<ScrollBarShape>("shape");
        QTest::addColumn<ScrollInfo>("info");
        QTest::addColumn<int>("part");
        QTest::addColumn<SkinRect>("rect");
        // All rows but the inner ones use the 101-long bar: arrows take 0 to 15 and 86 to 101,
        // leaving the channel 15 to 86.
        QTest::newRow("first arrow") << kVertical << kTwentyRows << scroll::LineUp << SkinRect{0, 0, 15, 15};
        QTest::newRow("second arrow") << kVertical << kTwentyRows << scroll::LineDown << SkinRect{0, 86, 15, 101};
        // At pos 0 the channel before the thumb is the empty rect 15 to 15.
        QTest::newRow("at 0: no channel before")
            << kVertical << kTwentyRows << scroll::PageUp << SkinRect{0, 15, 15, 15};
        QTest::newRow("at 0: thumb") << kVertical << kTwentyRows << scroll::Thumb << SkinRect{0, 15, 15, 33};
        QTest::newRow("at 0: channel after") << kVertical << kTwentyRows << scroll::PageDown << SkinRect{0, 33, 15, 86};
        QTest::newRow("at 10: channel before")
            << kVertical << kTwentyRowsAt10 << scroll::PageUp << SkinRect{0, 15, 15, 41};
        QTest::newRow("at 10: thumb") << kVertical << kTwentyRowsAt10 << scroll::Thumb << SkinRect{0, 41, 15, 59};
        QTest::newRow("at 10: channel after")
            << kVertical << kTwentyRowsAt10 << scroll::PageDown << SkinRect{0, 59, 15, 86};
        QTest::newRow("at the end: thumb")
            << kVertical << ScrollInfo{0, 26, 7, 20, -1} << scroll::Thumb << SkinRect{0, 68, 15, 86};
        // A track position other than −1 places the thumb in place of pos: trackPos 10 puts it
        // where pos 10 would.
        QTest::newRow("track position before pos")
            << kVertical << ScrollInfo{0, 26, 7, 0, 10} << scroll::Thumb << SkinRect{0, 41, 15, 59};
        QTest::newRow("horizontal arrow")
            << kHorizontal << kTwentyRowsAt10 << scroll::LineDown << SkinRect{86, 0, 101, 15};
        QTest::newRow("horizontal thumb") << kHorizontal << kTwentyRowsAt10 << scroll::Thumb << SkinRect{41, 0, 59, 15};
        QTest::newRow("horizontal channel")
            << kHorizontal << kTwentyRowsAt10 << scroll::PageUp << SkinRect{15, 0, 41, 15};
        // No room to scroll: the thumb is empty at the channel's middle, 15 + 71 / 2 = 50.
        QTest::newRow("range 0: no thumb, in the middle")
            << kVertical << kNoRows << scroll::Thumb << SkinRect{0, 50, 15, 50};
        QTest::newRow("range 0: channel before") << kVertical << kNoRows << scroll::PageUp << SkinRect{0, 15, 15, 50};
        // 71 × 7 / 207 is under 6, so the thumb is held at 6. With 65 free pixels and pos 100 of
        // 200, it starts at 15 + 32 = 47.
        QTest::newRow("thumb at least 6")
            << kVertical << ScrollInfo{0, 206, 7, 100, -1} << scroll::Thumb << SkinRect{0, 47, 15, 53};
        QTest::newRow("thumb at least 6, at the end")
            << kVertical << ScrollInfo{0, 206, 7, 200, -1} << scroll::Thumb << SkinRect{0, 80, 15, 86};
        QTest::newRow("horizontal thumb at least 6")
            << kHorizontal << ScrollInfo{0, 206, 7, 100, -1} << scroll::Thumb << SkinRect{47, 0, 53, 15};
        // Shorter than two arrows: each takes half the bar, 24 / 2 = 12.
        QTest::newRow("inner 0: arrows share the bar")
            << ScrollBarShape{true, 15, 24} << kTwentyRows << scroll::LineUp << SkinRect{0, 0, 15, 12};
        QTest::newRow("inner 0: second arrow")
            << ScrollBarShape{true, 15, 24} << kTwentyRows << scroll::LineDown << SkinRect{0, 12, 15, 24};
        // Arrows 0 to 12 and 13 to 25. The pixel between them counts as channel after the thumb.
        QTest::newRow("inner 0, odd length: a pixel of channel")
            << ScrollBarShape{true, 15, 25} << kTwentyRows << scroll::PageDown << SkinRect{0, 12, 15, 13};
        QTest::newRow("inner 0, horizontal")
            << ScrollBarShape{false, 15, 24} << kTwentyRows << scroll::LineDown << SkinRect{12, 0, 24, 15};
        // A 3-pixel channel has no room for a 6-pixel thumb, so the thumb is empty at the
        // channel's middle, 15 + 1 = 16.
        QTest::newRow("inner 3: no thumb")
            << ScrollBarShape{true, 15, 33} << kTwentyRowsAt10 << scroll::Thumb << SkinRect{0, 16, 15, 16};
        // Max −1 with page 0 is what adjustScrollRange leaves when a page-0 bar shrinks below 0.
        // It is placed like a bar with no rows.
        QTest::newRow("empty range after shrinking a page-0 bar")
            << kVertical << ScrollInfo{0, -1, 0, 0, -1} << scroll::Thumb << SkinRect{0, 50, 15, 50};
        // Pos 90 is placed as the last position, 20, giving the same rect as the end row.
        QTest::newRow("pos past the range stops at the end")
            << kVertical << ScrollInfo{0, 26, 7, 90, -1} << scroll::Thumb << SkinRect{0, 68, 15, 86};
        // Asking for no part gives an all-zero rect.
        QTest::newRow("no part") << kVertical << kTwentyRows << scroll::None << SkinRect{0, 0, 0, 0};
    }

    void partRects()
    {
        QFETCH(ScrollBarShape, shape);
        QFETCH(ScrollInfo, info);
        QFETCH(int, part);
        QFETCH(SkinRect, rect);
        QCOMPARE(skin::scrollPartRect(shape, info, part), rect);
    }

    void hitTest_data()
    {
        QTest::addColumn<ScrollBarShape>("shape");
        QTest::addColumn<ScrollInfo>("info");
        // The coordinate along the bar; the one across it is not passed.
        QTest::addColumn<int>("c");
        QTest::addColumn<int>("part");
        // Coordinates before the bar hit nothing, but those past it still hit the second arrow.
        QTest::newRow("negative") << kVertical << kTwentyRowsAt10 << -1 << scroll::None;
        QTest::newRow("first arrow, start") << kVertical << kTwentyRowsAt10 << 0 << scroll::LineUp;
        QTest::newRow("first arrow, end") << kVertical << kTwentyRowsAt10 << 14 << scroll::LineUp;
        QTest::newRow("channel before, start") << kVertical << kTwentyRowsAt10 << 15 << scroll::PageUp;
        QTest::newRow("channel before, end") << kVertical << kTwentyRowsAt10 << 40 << scroll::PageUp;
        QTest::newRow("thumb, start") << kVertical << kTwentyRowsAt10 << 41 << scroll::Thumb;
        QTest::newRow("thumb, end") << kVertical << kTwentyRowsAt10 << 58 << scroll::Thumb;
        QTest::newRow("channel after") << kVertical << kTwentyRowsAt10 << 59 << scroll::PageDown;
        QTest::newRow("channel after, end") << kVertical << kTwentyRowsAt10 << 85 << scroll::PageDown;
        QTest::newRow("second arrow") << kVertical << kTwentyRowsAt10 << 86 << scroll::LineDown;
        QTest::newRow("past the bar") << kVertical << kTwentyRowsAt10 << 150 << scroll::LineDown;
        QTest::newRow("horizontal thumb") << kHorizontal << kTwentyRowsAt10 << 41 << scroll::Thumb;
        QTest::newRow("track position before pos") << kVertical << ScrollInfo{0, 26, 7, 0, 10} << 41 << scroll::Thumb;
        // With no room to scroll, the whole channel counts as thumb for the hit test, although its
        // painted rect is empty.
        QTest::newRow("range 0: thumb at the start") << kVertical << kNoRows << 15 << scroll::Thumb;
        QTest::newRow("range 0: thumb in the middle") << kVertical << kNoRows << 50 << scroll::Thumb;
        QTest::newRow("range 0: thumb at the end") << kVertical << kNoRows << 85 << scroll::Thumb;
        // Ends are half-open: 53 belongs to the channel after, as the rect 47 to 53 implies.
        QTest::newRow("at least 6: before") << kVertical << ScrollInfo{0, 206, 7, 100, -1} << 46 << scroll::PageUp;
        QTest::newRow("at least 6: first") << kVertical << ScrollInfo{0, 206, 7, 100, -1} << 47 << scroll::Thumb;
        QTest::newRow("at least 6: last") << kVertical << ScrollInfo{0, 206, 7, 100, -1} << 52 << scroll::Thumb;
        QTest::newRow("at least 6: after") << kVertical << ScrollInfo{0, 206, 7, 100, -1} << 53 << scroll::PageDown;
        QTest::newRow("inner 0: first arrow") << ScrollBarShape{true, 15, 25} << kTwentyRows << 11 << scroll::LineUp;
        // The lone channel pixel between the arrows hits PageDown, matching its rect in partRects.
        QTest::newRow("inner 0: middle pixel") << ScrollBarShape{true, 15, 25} << kTwentyRows << 12 << scroll::PageDown;
        QTest::newRow("inner 0: second arrow") << ScrollBarShape{true, 15, 25} << kTwentyRows << 13 << scroll::LineDown;
        // With no thumb, the channel's middle pixel 16 falls on the channel after.
        QTest::newRow("inner 3: no thumb to hit")
            << ScrollBarShape{true, 15, 33} << kTwentyRowsAt10 << 16 << scroll::PageDown;
        // Here the hit test finds a 6-pixel thumb around the middle, 47 to 53, though the painted
        // rect is empty.
        QTest::newRow("empty range: thumb of 6") << kVertical << ScrollInfo{0, -1, 0, 0, -1} << 47 << scroll::Thumb;
    }

    void hitTest()
    {
        QFETCH(ScrollBarShape, shape);
        QFETCH(ScrollInfo, info);
        QFETCH(int, c);
        QFETCH(int, part);
        QCOMPARE(skin::scrollHitTest(shape, info, c), part);
    }

    void dragPosition_data()
    {
        QTest::addColumn<ScrollInfo>("info");
        QTest::addColumn<int>("startPos");
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("trackPos");
        QTest::newRow("still") << kTwentyRows << 0 << 0 << 0;
        // The delta is scaled by positions over free pixels and truncated toward zero: 26 × 20 /
        // 53 = 9.8, giving 9.
        QTest::newRow("half the channel") << kTwentyRows << 0 << 26 << 9;
        QTest::newRow("the whole channel") << kTwentyRows << 0 << 53 << 20;
        // Truncation toward zero works both ways: −26 gives −9, so 10 − 9 = 1.
        QTest::newRow("back from 10") << kTwentyRowsAt10 << 10 << -26 << 1;
        // Clamped to the last position, 20.
        QTest::newRow("past the end") << kTwentyRows << 0 << 1000 << 20;
        QTest::newRow("past the start") << kTwentyRowsAt10 << 10 << -1000 << 0;
        // With no positions to move through, any delta gives 0.
        QTest::newRow("range 0 does not move") << kNoRows << 0 << 40 << 0;
        // With a min above 0 the end is still max - min - page + 1.
        QTest::newRow("min 5, past the end") << ScrollInfo{5, 30, 6, 5, -1} << 5 << 1000 << 20;
        QTest::newRow("min 5, past the start") << ScrollInfo{5, 30, 6, 5, -1} << 5 << -1000 << 5;
    }

    void dragPosition()
    {
        QFETCH(ScrollInfo, info);
        QFETCH(int, startPos);
        QFETCH(int, delta);
        QFETCH(int, trackPos);
        QCOMPARE(skin::scrollDragPosition(kVertical, info, startPos, delta), trackPos);
    }

    void adjustScrollRange_data()
    {
        QTest::addColumn<ScrollInfo>("info");
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("pos");
        QTest::newRow("grow") << ScrollInfo{0, 11, 7, 3, -1} << 1 << 12 << 3;
        // Max drops by the delta. Pos is held at the new last position, max − page + 1 = 10.
        QTest::newRow("shrink keeps pos in range") << ScrollInfo{0, 26, 7, 20, -1} << -10 << 16 << 10;
        QTest::newRow("shrink by one at the end") << ScrollInfo{0, 13, 7, 7, -1} << -1 << 12 << 6;
        QTest::newRow("below the page: pos stays at min") << ScrollInfo{0, 6, 7, 0, -1} << -1 << 5 << 0;
        // Max may not drop below page − 1: 8 − 20 = −12 becomes 6, and pos goes back to min.
        QTest::newRow("below 0: max becomes page - 1") << ScrollInfo{0, 8, 7, 2, -1} << -20 << 6 << 0;
        // With page 0 that floor is −1, the empty range the geometry rows use.
        QTest::newRow("page 0 below 0") << ScrollInfo{0, 0, 0, 0, -1} << -1 << -1 << 0;
    }

    void adjustScrollRange()
    {
        QFETCH(ScrollInfo, info);
        QFETCH(int, delta);
        QFETCH(int, max);
        QFETCH(int, pos);
        ScrollInfo adjusted = info;
        skin::adjustScrollRange(adjusted, delta);
        QCOMPARE(adjusted, (ScrollInfo{info.min, max, info.page, pos, info.trackPos}));
    }

    void listPositionFollowsTheSelection()
    {
        // 20 rows, 7 to a page: positions 0 .. 20, the last one standing for row 19 as well.
        struct Case
        {
            int pos;
            std::int64_t selected;
            int expected;
        };
        // Pos stays while the selection is in view. A row below the view moves pos to that row,
        // limited to 20. A selection of −1 gives 0.
        const Case cases[] = {{3, 3, 3}, {20, 19, 20}, {3, 10, 10}, {3, 50, 20}, {3, -1, 0}};
        for (const Case& c : cases)
            QCOMPARE(skin::listScrollPosition(c.pos, 26, 7, c.selected), c.expected);
        // With max 0 and page 7 the last position is below 0, so pos is held at 0.
        QCOMPARE(skin::listScrollPosition(4, 0, 7, 2), 0); // fewer rows than a page
    }

    void notificationsMoveWithinTheRange()
    {
        const ScrollInfo info{0, 26, 7, 10, -1};
        QCOMPARE(skin::scrolledPosition(info, scroll::LineUp, -1), std::optional<int>(9));
        QCOMPARE(skin::scrolledPosition(info, scroll::LineDown, -1), std::optional<int>(11));
        // A page moves pos by the page size, 10 − 7 = 3.
        QCOMPARE(skin::scrolledPosition(info, scroll::PageUp, -1), std::optional<int>(3));
        QCOMPARE(skin::scrolledPosition(info, scroll::PageDown, -1), std::optional<int>(17));
        QCOMPARE(skin::scrolledPosition(info, scroll::Thumb, 15), std::optional<int>(15));
        // Track positions are limited to the last position too: 30 becomes 20.
        QCOMPARE(skin::scrolledPosition(info, scroll::EndTrack, 30), std::optional<int>(20));
        QCOMPARE(skin::scrolledPosition(ScrollInfo{0, 26, 7, 2, -1}, scroll::PageUp, -1), std::optional<int>(0));
        // The last position would be 3 − 7 + 1 = −3, so min 0 wins.
        QCOMPARE(skin::scrolledPosition(ScrollInfo{0, 3, 7, 0, -1}, scroll::PageDown, -1), std::optional<int>(0));
        // No position for None, which FakeHost takes as nothing to do.
        QCOMPARE(skin::scrolledPosition(info, scroll::None, -1), std::nullopt);
    }

    void scrollInfoFlags_data()
    {
        QTest::addColumn<unsigned>("mask");
        QTest::addColumn<ScrollInfo>("set"); // {1, 2, 3, 4, -1} after setting {10, 20, 30, 40, 50}
        QTest::addColumn<ScrollInfo>("got"); // {9, 9, 9, 9, 9} after reading {1, 2, 3, 4, -1}
        QTest::newRow("range") << scrollmask::Range << ScrollInfo{10, 20, 3, 4, -1} << ScrollInfo{1, 2, 9, 9, 9};
        QTest::newRow("page") << scrollmask::Page << ScrollInfo{1, 2, 30, 4, -1} << ScrollInfo{9, 9, 3, 9, 9};
        QTest::newRow("pos") << scrollmask::Pos << ScrollInfo{1, 2, 3, 40, -1} << ScrollInfo{9, 9, 9, 4, 9};
        // Setting never writes trackPos, even with All and a source trackPos of 50. Reading does
        // copy it.
        QTest::newRow("track position: read only")
            << scrollmask::TrackPos << ScrollInfo{1, 2, 3, 4, -1} << ScrollInfo{9, 9, 9, 9, -1};
        // All selects min, max, page and pos on set, plus trackPos on read. In set, trackPos stays
        // −1.
        QTest::newRow("all") << scrollmask::All << ScrollInfo{10, 20, 30, 40, -1} << ScrollInfo{1, 2, 3, 4, -1};
    }

    void scrollInfoFlags()
    {
        QFETCH(unsigned, mask);
        QFETCH(ScrollInfo, set);
        QFETCH(ScrollInfo, got);
        ScrollInfo state{1, 2, 3, 4, -1};
        skin::applyScrollInfo(state, ScrollInfo{10, 20, 30, 40, 50}, mask);
        QCOMPARE(state, set);
        ScrollInfo target{9, 9, 9, 9, 9};
        skin::copyScrollInfo(ScrollInfo{1, 2, 3, 4, -1}, target, mask);
        QCOMPARE(target, got);
    }

    void pressOnAnArrowRepeatsAfterTheDelay()
    {
        Fixture f(kVertical, kTwentyRowsAt10);
        // 95 is on the second arrow, 86 to 101. The first notification comes at once, with track
        // position 0.
        f.bar.press({7, 95});
        QCOMPARE(f.host.notes, (Notes{{scroll::LineDown, 0}}));
        QCOMPARE(f.host.running, (std::map<int, int>{{kDelay, 500}}));
        // The delay firing sends a second step and hands over to the repeat timer.
        f.host.fire(kDelay);
        QCOMPARE(f.host.running, (std::map<int, int>{{kRepeat, 100}}));
        f.host.fire(kRepeat);
        QCOMPARE(f.host.notes.size(), 3u);
        // One step each for the press, the delay and one repeat: 10 + 3 = 13.
        QCOMPARE(f.bar.info().pos, 13);
        QCOMPARE(f.bar.rowOf(scroll::LineDown), int(skin::scrollbar::PressedRow));
        // Releasing stops every timer and turns the arrow back to its normal face.
        f.bar.release({7, 95});
        QVERIFY(f.host.running.empty());
        QCOMPARE(f.bar.rowOf(scroll::LineDown), int(skin::scrollbar::NormalRow));
        // Firing after the release sends nothing, since the timer is no longer running.
        f.host.fire(kRepeat);
        QCOMPARE(f.host.notes.size(), 3u);
    }

    void releaseBeforeTheDelayStopsIt()
    {
        Fixture f(kVertical, kTwentyRowsAt10);
        // A click sends exactly one step, even if released before the delay ends.
        f.bar.press({7, 5});
        f.bar.release({7, 5});
        QVERIFY(f.host.running.empty());
        QCOMPARE(f.host.notes, (Notes{{scroll::LineUp, 0}}));
        QCOMPARE(f.bar.info().pos, 9);
    }

    // The second arrow stops repeating when pos reaches max, not at the last page: with a page of one row the
    // two are the same, with a page of 7 the owner holds pos at the last page and the repetition runs on.
    void holdingTheSecondArrow_data()
    {
        QTest::addColumn<ScrollInfo>("info");
        QTest::addColumn<int>("notes");
        QTest::addColumn<bool>("stillRepeating");
        // Press, delay and one repeat reach 3 = max. Then the timer stops and the other four fires
        // do nothing.
        QTest::newRow("page 1: stops at max") << ScrollInfo{0, 3, 1, 0, -1} << 3 << false;
        // Pos is held at the last page, 9 − 7 + 1 = 3, but never reaches max 9. So all seven fires
        // send a step.
        QTest::newRow("page 7: runs on at the last page") << ScrollInfo{0, 9, 7, 0, -1} << 7 << true;
    }

    void holdingTheSecondArrow()
    {
        QFETCH(ScrollInfo, info);
        QFETCH(int, notes);
        QFETCH(bool, stillRepeating);
        Fixture f(kVertical, info);
        f.bar.press({7, 95});
        f.host.fire(kDelay);
        for (int i = 0; i < 5; ++i) {
            f.host.fire(kRepeat);
        }
        QCOMPARE(f.bar.info().pos, 3);
        QCOMPARE(int(f.host.notes.size()), notes);
        QCOMPARE(f.host.running.count(kRepeat) == 1, stillRepeating);
    }

    void holdingTheFirstArrowStopsAtMin()
    {
        Fixture f(kVertical, ScrollInfo{0, 26, 7, 2, -1});
        f.bar.press({7, 5});
        // Press takes 2 to 1 and the delay takes it to 0 = min. The repeat fire then sends nothing
        // and no timer runs.
        f.host.fire(kDelay);
        f.host.fire(kRepeat);
        QCOMPARE(f.bar.info().pos, 0);
        QCOMPARE(f.host.notes.size(), 2u);
        QVERIFY(f.host.running.empty());
    }

    void holdingTheChannelStopsWhenTheThumbReachesThePointer()
    {
        Fixture f(kVertical, kTwentyRows);
        f.bar.press({7, 60}); // thumb at 15 to 33
        QCOMPARE(f.host.notes, (Notes{{scroll::PageDown, 0}}));
        f.host.fire(kDelay);  // thumb at 33 to 51: page down again
        f.host.fire(kRepeat); // thumb at 52 to 70, under the pointer
        QCOMPARE(f.host.notes, (Notes{{scroll::PageDown, 0}, {scroll::PageDown, 0}}));
        QCOMPARE(f.bar.info().pos, 14);
        QVERIFY(f.host.running.empty());
        // The channel's face goes back to normal once its repetition stops.
        QCOMPARE(f.bar.rowOf(scroll::PageDown), int(skin::scrollbar::NormalRow));
    }

    void pointerOffAPressedArrowPausesTheRepetition()
    {
        Fixture f(kVertical, kTwentyRows);
        f.bar.press({7, 95});
        // Moving off the pressed arrow pauses it and shows the normal face, but the timers go on.
        f.bar.move({7, 50});
        QVERIFY(f.bar.paused());
        QCOMPARE(f.bar.rowOf(scroll::LineDown), int(skin::scrollbar::NormalRow));
        // While paused the delay still hands over to the repeat timer, but neither fire sends a
        // step.
        f.host.fire(kDelay);
        f.host.fire(kRepeat);
        QCOMPARE(f.host.notes.size(), 1u);
        QCOMPARE(f.host.running, (std::map<int, int>{{kRepeat, 100}}));
        f.bar.move({20, 95}); // beside the bar is off the arrow too
        QVERIFY(f.bar.paused());
        // Back on the arrow the pressed face returns, and the next repeat sends a step again.
        f.bar.move({7, 95});
        QVERIFY(!f.bar.paused());
        QCOMPARE(f.bar.rowOf(scroll::LineDown), int(skin::scrollbar::PressedRow));
        f.host.fire(kRepeat);
        QCOMPARE(f.host.notes.size(), 2u);
    }

    void draggingTheThumb()
    {
        Fixture f(kVertical, kTwentyRows);
        // A press inside the thumb, 15 to 33, starts a drag with trackPos at pos. No notification
        // is sent and no timer starts.
        f.bar.press({7, 20});
        QVERIFY(f.bar.dragging());
        QCOMPARE(f.bar.info().trackPos, 0);
        QVERIFY(f.host.notes.empty());
        QVERIFY(f.host.running.empty());
        QCOMPARE(f.bar.rowOf(scroll::Thumb), int(skin::scrollbar::PressedRow));
        // 26 pixels down gives track position 9, as in the dragPosition rows.
        f.bar.move({7, 46});
        f.bar.move({9, 46}); // across the bar: no new position
        f.bar.leave();       // the drag keeps the pointer until release
        // Far past either end gives the clamped 20 and 0.
        f.bar.move({7, 500});
        f.bar.move({7, -500});
        // The move across the bar and the leave added nothing: only a changed track position is
        // sent.
        QCOMPARE(f.host.notes, (Notes{{scroll::Thumb, 9}, {scroll::Thumb, 20}, {scroll::Thumb, 0}}));
        f.bar.move({7, 46});
        f.bar.release({7, 46});
        // The drop is sent as EndTrack with the last track position. FakeHost's answer sets pos to
        // 9.
        QCOMPARE(f.host.notes.back(), std::make_pair(scroll::EndTrack, 9));
        // After the drop trackPos is back to −1.
        QCOMPARE(f.bar.info(), (ScrollInfo{0, 26, 7, 9, -1}));
        QVERIFY(!f.bar.dragging());
        // Released over the thumb, which now lies at 39 to 57: lit.
        QCOMPARE(f.bar.rowOf(scroll::Thumb), int(skin::scrollbar::HotRow));
    }

    void rangeZeroStillDragsFromTheMiddle()
    {
        Fixture f(kVertical, kNoRows);
        // The middle of a no-rows channel counts as thumb, so the press starts a drag there.
        f.bar.press({7, 50});
        QVERIFY(f.bar.dragging());
        f.bar.move({7, 80});
        f.bar.release({7, 80});
        // The move changed nothing, since there is only one position, so only the drop is sent.
        QCOMPARE(f.host.notes, (Notes{{scroll::EndTrack, 0}}));
    }

    void pressFollowsTheOrientation_data()
    {
        QTest::addColumn<ScrollBarShape>("shape");
        QTest::addColumn<int>("code");
        QTest::newRow("vertical: y 3 is the first arrow") << kVertical << scroll::LineUp;
        QTest::newRow("horizontal: x 20 is the channel") << kHorizontal << scroll::PageUp;
    }

    void pressFollowsTheOrientation()
    {
        QFETCH(ScrollBarShape, shape);
        QFETCH(int, code);
        Fixture f(shape, kTwentyRowsAt10);
        // The press uses only the coordinate along the bar, so x 20, beside a vertical bar, still
        // hits. Vertically y 3 is the first arrow, horizontally x 20 lies before the thumb at 41.
        f.bar.press({20, 3});
        QCOMPARE(f.host.notes, (Notes{{code, 0}}));
    }

    void hotPartsLightWhileIdle()
    {
        using namespace skin::scrollbar;
        Fixture f(kVertical, kTwentyRows);
        // Lit parts show only while no button is held.
        f.bar.move({7, 5});
        QCOMPARE(f.bar.rowOf(scroll::LineUp), int(HotRow));
        f.bar.move({7, 60});
        // The channel can be the hot part, but it has no lit face.
        QCOMPARE(f.bar.hotPart(), scroll::PageDown);
        QCOMPARE(f.bar.rowOf(scroll::PageDown), int(NormalRow)); // the channel has no lit face
        QCOMPARE(f.bar.rowOf(scroll::LineUp), int(NormalRow));
        f.bar.move({7, 20});
        QCOMPARE(f.bar.rowOf(scroll::Thumb), int(HotRow));
        f.bar.leave();
        QCOMPARE(f.bar.hotPart(), scroll::None);
        // While a part is pressed nothing else lights up.
        f.bar.press({7, 95});
        f.bar.move({7, 20});
        QCOMPARE(f.bar.rowOf(scroll::Thumb), int(NormalRow));
        QCOMPARE(f.bar.hotPart(), scroll::None);
    }

    void setSkinBitmapSetsTheThickness_data()
    {
        QTest::addColumn<Qt::Orientation>("orientation");
        QTest::addColumn<QRect>("before");
        QTest::addColumn<QRect>("after");
        QTest::newRow("vertical") << Qt::Vertical << QRect(183, 152, 50, 101) << QRect(183, 152, 15, 101);
        QTest::newRow("horizontal") << Qt::Horizontal << QRect(10, 20, 101, 50) << QRect(10, 20, 101, 15);
    }

    void setSkinBitmapSetsTheThickness()
    {
        QFETCH(Qt::Orientation, orientation);
        QFETCH(QRect, before);
        QFETCH(QRect, after);
        QWidget parent;
        CSkinScrollBar bar(orientation, &parent);
        bar.setGeometry(before);
        // Each refused image misses 135 × 45 in one dimension. A refusal leaves the geometry
        // alone.
        QVERIFY(!bar.setSkinBitmap(QImage(8, 45, QImage::Format_RGB32)));
        QVERIFY(!bar.setSkinBitmap(QImage(135, 44, QImage::Format_RGB32)));
        QCOMPARE(bar.geometry(), before);
        QVERIFY(bar.setSkinBitmap(namedCellSkin()));
        QCOMPARE(bar.cellSize(), 15);
        // The thickness becomes the cell size, while position and length stay.
        QCOMPARE(bar.geometry(), after);
    }

    // Each part is painted from its cell: the right column for the orientation, the row for its state, the thumb's
    // ends kept whole and the channel tiled from the part's start.
    void paintsFromTheSkin_data()
    {
        QTest::addColumn<Qt::Orientation>("orientation");
        QTest::addColumn<int>("firstColumn");
        QTest::newRow("vertical") << Qt::Vertical << 0;
        // The horizontal bar reads columns 4 and up in namedCellSkin.
        QTest::newRow("horizontal") << Qt::Horizontal << 4;
    }

    void paintsFromTheSkin()
    {
        QFETCH(Qt::Orientation, orientation);
        QFETCH(int, firstColumn);
        const bool vertical = orientation == Qt::Vertical;
        // 7 is the middle of the 15-pixel thickness. Every check samples along the bar there.
        auto at = [vertical](int along) { return vertical ? QPoint(7, along) : QPoint(along, 7); };
        CSkinScrollBar bar(orientation);
        bar.resize(vertical ? QSize(15, 101) : QSize(101, 15));
        QVERIFY(bar.setSkinBitmap(namedCellSkin()));
        bar.setScrollInfo(kTwentyRowsAt10, scrollmask::All);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));

        QImage shot = bar.grab().toImage();
        // Arrows come from the first two columns, the first arrow 0 to 15 and the second 86 to
        // 101.
        QCOMPARE(shot.pixel(at(7)), cellColour(firstColumn, 0));
        QCOMPARE(shot.pixel(at(93)), cellColour(firstColumn + 1, 0));
        // Thumb at 41 to 59: 3 pixels of each end, the middle tiled between.
        QCOMPARE(shot.pixel(at(41)), cellColour(firstColumn + 2, 0, 100));
        QCOMPARE(shot.pixel(at(43)), cellColour(firstColumn + 2, 0, 100));
        QCOMPARE(shot.pixel(at(44)), cellColour(firstColumn + 2, 0));
        QCOMPARE(shot.pixel(at(55)), cellColour(firstColumn + 2, 0));
        QCOMPARE(shot.pixel(at(56)), cellColour(firstColumn + 2, 0, 200));
        QCOMPARE(shot.pixel(at(58)), cellColour(firstColumn + 2, 0, 200));
        // Channel before the thumb, 15 to 41: the cell's first line at 15 and 30.
        QCOMPARE(shot.pixel(at(15)), cellColour(firstColumn + 3, 0, 50));
        QCOMPARE(shot.pixel(at(16)), cellColour(firstColumn + 3, 0));
        // The channel tile repeats every 15 pixels from the part's start: 15 and 30.
        QCOMPARE(shot.pixel(at(30)), cellColour(firstColumn + 3, 0, 50));
        QCOMPARE(shot.pixel(at(40)), cellColour(firstColumn + 3, 0));
        // Channel after, 59 to 86, tiled from its own start.
        QCOMPARE(shot.pixel(at(59)), cellColour(firstColumn + 3, 0, 50));
        QCOMPARE(shot.pixel(at(74)), cellColour(firstColumn + 3, 0, 50));

        // Hovering lights only the second arrow (row 1). The first keeps row 0.
        sendMouse(bar, QEvent::MouseMove, at(93), Qt::NoButton);
        shot = bar.grab().toImage();
        QCOMPARE(shot.pixel(at(93)), cellColour(firstColumn + 1, 1));
        QCOMPARE(shot.pixel(at(7)), cellColour(firstColumn, 0));

        // Pressing shows row 2. Each press is released so the next step starts idle.
        sendMouse(bar, QEvent::MouseButtonPress, at(93), Qt::LeftButton);
        shot = bar.grab().toImage();
        QCOMPARE(shot.pixel(at(93)), cellColour(firstColumn + 1, 2));
        sendMouse(bar, QEvent::MouseButtonRelease, at(93), Qt::NoButton);

        // 50 lies in the thumb, 41 to 59: lit on hover, pressed on press.
        sendMouse(bar, QEvent::MouseMove, at(50), Qt::NoButton);
        QCOMPARE(bar.grab().toImage().pixel(at(50)), cellColour(firstColumn + 2, 1));
        sendMouse(bar, QEvent::MouseButtonPress, at(50), Qt::LeftButton);
        QCOMPARE(bar.grab().toImage().pixel(at(50)), cellColour(firstColumn + 2, 2));
        sendMouse(bar, QEvent::MouseButtonRelease, at(50), Qt::NoButton);
    }

    void notifiesTheOwnerSynchronously()
    {
        CSkinScrollBar bar(Qt::Vertical);
        bar.resize(15, 101);
        QVERIFY(bar.setSkinBitmap(namedCellSkin()));
        bar.setScrollInfo(kTwentyRows, scrollmask::All);
        Notes notes;
        // The owner answers inside the signal, reading pos and writing pos + 1, as the key
        // dialog's owner would.
        connect(&bar, &CSkinScrollBar::scrolled, &bar, [&bar, &notes](int code, int trackPos) {
            notes.emplace_back(code, trackPos);
            ScrollInfo info;
            bar.getScrollInfo(info, scrollmask::Pos);
            info.pos += 1;
            bar.setScrollInfo(info, scrollmask::Pos);
        });
        sendMouse(bar, QEvent::MouseButtonPress, QPoint(7, 95), Qt::LeftButton);
        // Both the notification and the owner's answer are in place before sendEvent returns.
        QCOMPARE(notes, (Notes{{scroll::LineDown, 0}}));
        QCOMPARE(bar.scrollInfo().pos, 1);
        sendMouse(bar, QEvent::MouseButtonRelease, QPoint(7, 95), Qt::NoButton);
        // The second click of a double click is no press.
        sendMouse(bar, QEvent::MouseButtonDblClick, QPoint(7, 95), Qt::LeftButton);
        sendMouse(bar, QEvent::MouseButtonRelease, QPoint(7, 95), Qt::NoButton);
        // Still one: neither the double click nor its release sent a step.
        QCOMPARE(notes.size(), 1u);
        // The right button does nothing.
        QMouseEvent right(QEvent::MouseButtonPress, QPointF(7, 95), bar.mapToGlobal(QPointF(7, 95)), Qt::RightButton,
                          Qt::RightButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&bar, &right);
        QCOMPARE(notes.size(), 1u);
    }

    // The widget's own timers drive the repetition; with intervals of a millisecond it reaches max at once.
    void heldArrowRepeatsOnTheWidgetsTimers()
    {
        CSkinScrollBar bar(Qt::Vertical);
        bar.resize(15, 101);
        QVERIFY(bar.setSkinBitmap(namedCellSkin()));
        // Both intervals set to a millisecond, so the event loop runs the repetition quickly.
        bar.setRepeatIntervals(1, 1);
        // Page 1, so repetition stops at max 3, as in holdingTheSecondArrow.
        bar.setScrollInfo(ScrollInfo{0, 3, 1, 0, -1}, scrollmask::All);
        // Made before the answering connection, so it counts each emission.
        QSignalSpy spy(&bar, &CSkinScrollBar::scrolled);
        connect(&bar, &CSkinScrollBar::scrolled, &bar, [&bar](int, int) {
            ScrollInfo info = bar.scrollInfo();
            info.pos = std::min(info.pos + 1, info.max);
            bar.setScrollInfo(info, scrollmask::Pos);
        });
        sendMouse(bar, QEvent::MouseButtonPress, QPoint(7, 95), Qt::LeftButton);
        // Spins the event loop until the timers have carried pos to 3.
        QTRY_COMPARE(bar.scrollInfo().pos, 3);
        // Press, delay and one repeat. Once max is reached no further step is sent.
        QCOMPARE(spy.count(), 3);
        sendMouse(bar, QEvent::MouseButtonRelease, QPoint(7, 95), Qt::NoButton);
    }
};

// Creates the application object before running each slot of ScrollBarTest.
QTEST_MAIN(ScrollBarTest)
#include "ScrollBarTest.moc"
