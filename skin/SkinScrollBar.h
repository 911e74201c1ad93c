#pragma once

#include "FocusOrder.h"
#include "ScrollBarController.h"

#include <QBasicTimer>
#include <QImage>
#include <QWidget>

// A scroll bar that draws itself from one skin bitmap (layout/ScrollBarLayout.h) and keeps its own scroll state.
// Its owner gives it the bitmap once, sets and reads the scroll information with the flags of skin::scrollmask,
// and moves pos in answer to scrolled():
//
//     CSkinScrollBar bar(Qt::Vertical, dialog);
//     bar.setGeometry(183, 152, 15, 101);
//     bar.setSkinBitmap(resources.bitmap(skin::scrollbar::kBitmap)); // thickness becomes the cell's side
//     bar.setScrollInfo({0, count + 7 - 1, 7, 0}, skin::scrollmask::Range | skin::scrollmask::Page |
//                                                  skin::scrollmask::Pos);
//     connect(&bar, &CSkinScrollBar::scrolled, dialog, [&](int code, int trackPos) { ... });
//
// A press on an arrow or the channel notifies its code at once, again after 500 ms and then every 100 ms while
// held; dragging the thumb notifies skin::scroll::Thumb with each new track position and EndTrack on release.
// Each notch of the mouse wheel notifies LineUp or LineDown once, like a click on an arrow.
class CSkinScrollBar : public QWidget
{
    Q_OBJECT
public:
    explicit CSkinScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);
    ~CSkinScrollBar() override;

    Qt::Orientation orientation() const { return m_controller.shape().vertical ? Qt::Vertical : Qt::Horizontal; }

    // Takes the skin and makes the bar as thick as one of its cells, keeping its place and length. Returns
    // false, and changes nothing, for an image too small to hold the 9 × 3 cells.
    bool setSkinBitmap(const QImage& skin);
    int cellSize() const { return m_controller.shape().cellSize; }

    // Takes the fields that the mask names; repaints the channel and thumb when redraw is set.
    void setScrollInfo(const skin::ScrollInfo& info, unsigned mask, bool redraw = true);
    // Fills the fields of info that the mask names; the others stay as they were.
    void getScrollInfo(skin::ScrollInfo& info, unsigned mask) const { m_controller.getScrollInfo(info, mask); }
    const skin::ScrollInfo& scrollInfo() const { return m_controller.info(); }
    // The owner's list grew or shrank by delta rows; repaints.
    void adjustScrollRange(int delta);

    // The wait before a held press repeats and the interval of its repetition, in milliseconds.
    void setRepeatIntervals(int delayMs, int repeatMs) { m_controller.setIntervals(delayMs, repeatMs); }

    // The wheel turned over the bar or over what it scrolls: a line arrow's notification for every whole notch.
    void turnWheel(QPoint angleDelta);

signals:
    // The user scrolled: code is one of skin::scroll's LineUp to Thumb; trackPos is the dragged thumb's position
    // for EndTrack and Thumb, else 0. Emitted synchronously; the owner sets the new pos before it returns.
    void scrolled(int code, int trackPos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    class TimerHost : public CScrollBarController::Host
    {
    public:
        explicit TimerHost(CSkinScrollBar& bar) : m_bar(bar) {}
        void notifyOwner(int code, int trackPos) override { emit m_bar.scrolled(code, trackPos); }
        void startTimer(int id, int intervalMs) override;
        void stopTimer(int id) override;
        QBasicTimer& timer(int id) { return id == CScrollBarController::DelayTimer ? m_delay : m_repeat; }
        int idOf(int qtTimerId) const;

    private:
        CSkinScrollBar& m_bar;
        QBasicTimer m_delay;
        QBasicTimer m_repeat;
    };

    // The controller, told the bar's current length first: a hidden widget hears of no resize.
    CScrollBarController& measured();
    QRect partRect(int part) const;
    QRect cell(int column, int row) const;
    // Paints the skin's cells in window coordinates, whatever density the skin was drawn for.
    void drawPart(QPainter& painter, QPoint at, const QRect& source) const;
    void tile(QPainter& painter, const QRect& target, const QRect& source) const;
    void drawThumb(QPainter& painter, const QRect& target, const QRect& source) const;

    TimerHost m_host;
    CScrollBarController m_controller;
    QImage m_skin;
    skin::WheelNotches m_wheel;
};
