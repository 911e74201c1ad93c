/*
 * Turns pointer events and two timers into scroll notifications for the owner. A press on the
 * thumb starts a drag: each move reports Thumb with a new track position, and release reports
 * EndTrack. A press on an arrow or the channel notifies the owner at once and starts the delay
 * timer. After the delay, the repeat timer takes over, and repeat() notifies again until the end
 * is reached or the thumb is under the pointer. rowOf reads the drag, pressed and hot state to
 * pick each part's skin row.
 */
#include "ScrollBarController.h"

#include "layout/ScrollBarLayout.h"

using namespace skin;

namespace {

bool isArrow(int part)
{
    return part == scroll::LineUp || part == scroll::LineDown;
}

} // namespace

CScrollBarController::CScrollBarController(Host& host, bool vertical) : m_host(host)
{
    m_shape.vertical = vertical;
}

void CScrollBarController::setIntervals(int delayMs, int repeatMs)
{
    m_delayMs = delayMs;
    m_repeatMs = repeatMs;
}

int CScrollBarController::hitTest(ScrollPoint point) const
{
    return scrollHitTest(m_shape, m_info, m_shape.vertical ? point.y : point.x);
}

void CScrollBarController::press(ScrollPoint point)
{
    // A second press while a drag or a repetition runs is ignored, so the first one's state stays
    // intact.
    if (m_dragging || m_pressedPart != scroll::None) {
        return;
    }
    m_pointer = point;
    const int part = hitTest(point);
    if (part == scroll::Thumb) {
        m_dragging = true;
        m_dragStart = point;
        m_dragStartPos = m_info.pos;
        // The thumb is drawn from trackPos, so it starts at pos until the first move changes it.
        m_info.trackPos = m_info.pos;
        return;
    }
    if (part == scroll::None) {
        return;
    }
    m_pressedPart = part;
    m_pointerLeftPressedPart = false;
    // The first step happens on the press itself; repetition waits for the delay.
    m_host.notifyOwner(part, 0);
    m_host.startTimer(DelayTimer, m_delayMs);
}

void CScrollBarController::move(ScrollPoint point)
{
    m_pointer = point;
    if (m_dragging) {
        const int delta = m_shape.vertical ? point.y - m_dragStart.y : point.x - m_dragStart.x;
        const int trackPos = scrollDragPosition(m_shape, m_info, m_dragStartPos, delta);
        if (trackPos != m_info.trackPos) {
            m_info.trackPos = trackPos;
            m_host.notifyOwner(scroll::Thumb, trackPos);
        }
        return;
    }
    if (m_pressedPart == scroll::None) {
        m_hotPart = hitTest(point);
        return;
    }
    // Leaving the pressed part pauses the repetition without stopping its timer; coming back onto
    // the part resumes it.
    m_pointerLeftPressedPart = !partRect(m_pressedPart).contains(point.x, point.y);
}

void CScrollBarController::leave()
{
    // The drag follows the pointer wherever it goes until the button is released.
    if (!m_dragging) {
        move({-1, -1});
    }
}

void CScrollBarController::release(ScrollPoint point)
{
    m_pointer = point;
    if (m_dragging) {
        m_dragging = false;
        m_host.notifyOwner(scroll::EndTrack, m_info.trackPos);
        // Back to -1, so the thumb is drawn from pos again.
        m_info.trackPos = -1;
        m_hotPart = partRect(scroll::Thumb).contains(point.x, point.y) ? scroll::Thumb : scroll::None;
        return;
    }
    if (m_pressedPart == scroll::None) {
        return;
    }
    // Only the running timer is stopped: the repeat timer once the delay has passed, else the
    // delay timer.
    m_host.stopTimer(m_repeating ? RepeatTimer : DelayTimer);
    m_repeating = false;
    m_pressedPart = scroll::None;
    m_pointerLeftPressedPart = false;
    // Shown in the normal row until the pointer moves.
    m_hotPart = scroll::None;
}

void CScrollBarController::timerFired(int id)
{
    if (m_pressedPart == scroll::None) {
        return;
    }
    // Checking m_repeating drops a delay tick that arrives after the repetition has begun.
    if (id == DelayTimer && !m_repeating) {
        m_repeating = true;
        m_host.stopTimer(DelayTimer);
        m_host.startTimer(RepeatTimer, m_repeatMs);
        repeat();
    } else if (id == RepeatTimer && m_repeating) {
        repeat();
    }
}

void CScrollBarController::repeat()
{
    if (m_pointerLeftPressedPart) {
        return;
    }
    bool done = false;
    switch (m_pressedPart) {
    case scroll::LineUp:
        done = m_info.pos == m_info.min;
        break;
    case scroll::LineDown:
        // Not the last page: the owner keeps pos within it, so with a page of more than one row the repetition
        // runs on until release.
        done = m_info.pos == m_info.max;
        break;
    default:
        // A channel press pages until the thumb reaches the last known pointer. For example, a
        // press below the thumb pages down until the thumb covers that point.
        done = partRect(scroll::Thumb).contains(m_pointer.x, m_pointer.y);
        break;
    }
    if (done) {
        m_host.stopTimer(RepeatTimer);
    } else {
        m_host.notifyOwner(m_pressedPart, 0);
    }
}

int CScrollBarController::rowOf(int part) const
{
    using namespace skin::scrollbar;
    if (m_dragging) {
        return part == scroll::Thumb ? PressedRow : NormalRow;
    }
    if (m_pressedPart != scroll::None) {
        // Only an arrow takes the pressed row; a pressed channel stays in the normal row.
        return part == m_pressedPart && isArrow(part) && !m_pointerLeftPressedPart ? PressedRow : NormalRow;
    }
    return part == m_hotPart && (isArrow(part) || part == scroll::Thumb) ? HotRow : NormalRow;
}
