#pragma once

// Qt-free behaviour of the skinned scroll bar: its scroll state, the hot and pressed parts, press-and-hold
// repetition and thumb dragging. CSkinScrollBar feeds it the pointer and its timers and paints from it; tests drive
// it with a host of their own and fire the timers themselves.

#include "ScrollBarGeometry.h"

struct ScrollPoint
{
    int x = 0;
    int y = 0;
};

class CScrollBarController
{
public:
    // What the bar needs from whoever shows it.
    class Host
    {
    public:
        virtual ~Host() = default;
        // Tells the owner that the user scrolled (code: skin::scroll, trackPos for EndTrack and Thumb, else 0).
        // Synchronous: the owner moves pos before this returns.
        virtual void notifyOwner(int code, int trackPos) = 0;
        // Starts the timer with this id, restarting it when it runs; timerFired(id) every interval until stopped.
        virtual void startTimer(int id, int intervalMs) = 0;
        virtual void stopTimer(int id) = 0;
    };

    // A press on an arrow or the channel repeats after a delay, then at every repeat interval.
    static constexpr int DelayTimer = 200;
    static constexpr int RepeatTimer = 100;
    static constexpr int DefaultDelayMs = 500;
    static constexpr int DefaultRepeatMs = 100;

    CScrollBarController(Host& host, bool vertical);

    const skin::ScrollBarShape& shape() const { return m_shape; }
    void setCellSize(int cellSize) { m_shape.cellSize = cellSize; }
    void setBarLength(int barLength) { m_shape.barLength = barLength; }
    void setIntervals(int delayMs, int repeatMs);

    const skin::ScrollInfo& info() const { return m_info; }
    // Takes the fields the mask names (skin::scrollmask); the track position is the bar's own.
    void setScrollInfo(const skin::ScrollInfo& info, unsigned mask) { skin::applyScrollInfo(m_info, info, mask); }
    void getScrollInfo(skin::ScrollInfo& info, unsigned mask) const { skin::copyScrollInfo(m_info, info, mask); }
    void adjustScrollRange(int delta) { skin::adjustScrollRange(m_info, delta); }
    skin::SkinRect partRect(int part) const { return skin::scrollPartRect(m_shape, m_info, part); }

    // Left button pressed, pointer moved, left button released, pointer left the bar; points in the bar's
    // coordinates, outside it too while a button is down.
    void press(ScrollPoint point);
    void move(ScrollPoint point);
    void release(ScrollPoint point);
    void leave();
    void timerFired(int id);

    // The skin row (skin::scrollbar::Row) to draw a part from.
    int rowOf(int part) const;
    int hotPart() const { return m_hotPart; }
    bool dragging() const { return m_dragging; }
    // A part is pressed but the pointer is off it: the repetition waits without stopping its timer.
    bool paused() const { return m_pointerLeftPressedPart; }

private:
    int hitTest(ScrollPoint point) const;
    void repeat();

    Host& m_host;
    skin::ScrollBarShape m_shape;
    skin::ScrollInfo m_info;
    int m_delayMs = DefaultDelayMs;
    int m_repeatMs = DefaultRepeatMs;
    ScrollPoint m_pointer{-1, -1}; // last known, for the channel's repetition to stop under it
    bool m_dragging = false;
    ScrollPoint m_dragStart;
    int m_dragStartPos = 0;
    int m_pressedPart = skin::scroll::None;
    bool m_repeating = false; // the delay has passed, the repeat timer runs
    int m_hotPart = skin::scroll::None;
    bool m_pointerLeftPressedPart = false;
};
