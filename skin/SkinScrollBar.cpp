/*
 * Draws a scroll bar from cells of one skin bitmap and passes Qt input to a CScrollBarController
 * that keeps the scroll state. Each mouse, leave and timer event first tells the controller the
 * bar's current length through measured(), then forwards the pointer position or timer id.
 * TimerHost runs the controller's two timers as QBasicTimers aimed at this widget, and timerEvent
 * maps their Qt ids back to the controller's ids. Painting asks the controller for each part's
 * rectangle and skin row, then draws arrows whole and tiles the thumb's middle and the channel.
 */
#include "SkinScrollBar.h"

#include "PicturePixels.h"
#include "layout/ScrollBarLayout.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

using namespace skin;
using namespace skin::scrollbar;

namespace {

ScrollPoint pointOf(const QMouseEvent* event)
{
    // The event position is fractional; toPoint rounds it to the controller's integer coordinates.
    const QPoint point = event->position().toPoint();
    return {point.x(), point.y()};
}

} // namespace

void CSkinScrollBar::TimerHost::startTimer(int id, int intervalMs)
{
    // Passing the bar as receiver makes the timeout arrive in CSkinScrollBar::timerEvent, which
    // maps it back through idOf.
    timer(id).start(intervalMs, &m_bar);
}

void CSkinScrollBar::TimerHost::stopTimer(int id)
{
    timer(id).stop();
}

int CSkinScrollBar::TimerHost::idOf(int qtTimerId) const
{
    if (qtTimerId == m_delay.timerId()) {
        return CScrollBarController::DelayTimer;
    }
    // Returns 0 for any Qt timer not started here, so timerEvent can hand it on to QWidget.
    return qtTimerId == m_repeat.timerId() ? CScrollBarController::RepeatTimer : 0;
}

CSkinScrollBar::CSkinScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent), m_host(*this), m_controller(m_host, orientation == Qt::Vertical)
{
    setMouseTracking(true);
}

CSkinScrollBar::~CSkinScrollBar() = default;

bool CSkinScrollBar::setSkinBitmap(const QImage& skin)
{
    // Integer division drops a partial column, and an image narrower than kColumns gives a side of
    // 0, which is refused.
    const int side = int(skin.deviceIndependentSize().width()) / kColumns;
    if (side == 0 || skin.height() < side * kRows) {
        return false;
    }
    m_skin = skin;
    m_controller.setCellSize(side);
    if (orientation() == Qt::Vertical) {
        resize(side, height());
    } else {
        resize(width(), side);
    }
    update();
    return true;
}

void CSkinScrollBar::setScrollInfo(const ScrollInfo& info, unsigned mask, bool redraw)
{
    // The old position is kept so accessibility hears of a value change only when pos actually
    // moved.
    const int before = m_controller.info().pos;
    m_controller.setScrollInfo(info, mask);
    if (m_controller.info().pos != before && QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, m_controller.info().pos);
        QAccessible::updateAccessibility(&event);
    }
    if (redraw) {
        update();
    }
}

void CSkinScrollBar::turnWheel(QPoint angleDelta)
{
    // A horizontal bar takes a vertical wheel too, the only one most mice have.
    const int delta = orientation() == Qt::Vertical || angleDelta.x() == 0 ? angleDelta.y() : angleDelta.x();
    // A positive count (wheel turned away from the user) emits LineUp, a negative one LineDown,
    // once per whole notch.
    const int notches = m_wheel.add(delta);
    for (int i = 0; i < std::abs(notches); ++i) {
        emit scrolled(notches > 0 ? scroll::LineUp : scroll::LineDown, 0);
    }
}

void CSkinScrollBar::wheelEvent(QWheelEvent* event)
{
    turnWheel(event->angleDelta());
    event->accept();
}

void CSkinScrollBar::adjustScrollRange(int delta)
{
    m_controller.adjustScrollRange(delta);
    update();
}

CScrollBarController& CSkinScrollBar::measured()
{
    m_controller.setBarLength(orientation() == Qt::Vertical ? height() : width());
    return m_controller;
}

QRect CSkinScrollBar::partRect(int part) const
{
    const SkinRect r = m_controller.partRect(part);
    return QRect(r.left, r.top, r.width(), r.height());
}

QRect CSkinScrollBar::cell(int column, int row) const
{
    if (orientation() == Qt::Horizontal) {
        // Horizontal cells lie HorizontalOffset columns further right in the same bitmap, so the
        // same column constants serve both orientations.
        column += HorizontalOffset;
    }
    const int side = cellSize();
    return QRect(column * side, row * side, side, side);
}

void CSkinScrollBar::tile(QPainter& painter, const QRect& target, const QRect& source) const
{
    // An empty source would give a step of zero and never end the loops.
    if (source.isEmpty()) {
        return;
    }
    // The source repeats from the target's corner, and the last tile of each row and column is cut
    // to what remains. For example, a target 40 high with a source 15 high draws at 0, 15 and 30,
    // the last tile 10 rows high.
    for (int y = target.top(); y <= target.bottom(); y += source.height()) {
        for (int x = target.left(); x <= target.right(); x += source.width()) {
            const int width = std::min(source.width(), target.right() + 1 - x);
            const int height = std::min(source.height(), target.bottom() + 1 - y);
            drawPart(painter, QPoint(x, y), QRect(source.topLeft(), QSize(width, height)));
        }
    }
}

void CSkinScrollBar::drawPart(QPainter& painter, QPoint at, const QRect& source) const
{
    painter.drawImage(QRectF(QPointF(at), QSizeF(source.size())), m_skin, skin::pixelsOf(m_skin, source));
}

// The thumb keeps the cell's ends whole and tiles the rest of the cell between them, so that it stretches without
// smearing its rounded ends.
void CSkinScrollBar::drawThumb(QPainter& painter, const QRect& target, const QRect& source) const
{
    if (target.isEmpty()) {
        return;
    }
    if (orientation() == Qt::Vertical) {
        const QRect top(source.left(), source.top(), source.width(), kThumbCap);
        const QRect bottom(source.left(), source.bottom() + 1 - kThumbCap, source.width(), kThumbCap);
        drawPart(painter, target.topLeft(), top);
        drawPart(painter, QPoint(target.left(), target.bottom() + 1 - kThumbCap), bottom);
        // Both rectangles lose kThumbCap at each end, so only the middle of the cell repeats
        // between the two caps.
        tile(painter, target.adjusted(0, kThumbCap, 0, -kThumbCap), source.adjusted(0, kThumbCap, 0, -kThumbCap));
    } else {
        const QRect left(source.left(), source.top(), kThumbCap, source.height());
        const QRect right(source.right() + 1 - kThumbCap, source.top(), kThumbCap, source.height());
        drawPart(painter, target.topLeft(), left);
        drawPart(painter, QPoint(target.right() + 1 - kThumbCap, target.top()), right);
        tile(painter, target.adjusted(kThumbCap, 0, -kThumbCap, 0), source.adjusted(kThumbCap, 0, -kThumbCap, 0));
    }
}

void CSkinScrollBar::paintEvent(QPaintEvent*)
{
    if (m_skin.isNull()) {
        return;
    }
    // The controller must know the length before partRect is asked, or the rectangles would follow
    // a stale size.
    measured();
    QPainter painter(this);
    for (int part : {scroll::LineUp, scroll::LineDown}) {
        const QRect target = partRect(part);
        if (!target.isEmpty()) {
            const int column = part == scroll::LineUp ? FirstArrowColumn : SecondArrowColumn;
            // Arrow cells are scaled to their target rather than tiled.
            painter.drawImage(QRectF(target), m_skin, skin::pixelsOf(m_skin, cell(column, m_controller.rowOf(part))));
        }
    }
    drawThumb(painter, partRect(scroll::Thumb), cell(ThumbColumn, m_controller.rowOf(scroll::Thumb)));
    for (int part : {scroll::PageUp, scroll::PageDown}) {
        // The channel uses NormalRow for both page parts, whatever their state.
        tile(painter, partRect(part), cell(ChannelColumn, NormalRow));
    }
}

void CSkinScrollBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        measured().press(pointOf(event));
        update();
    }
}

void CSkinScrollBar::mouseMoveEvent(QMouseEvent* event)
{
    // Mouse tracking delivers moves with no button held, so the controller also sees plain
    // hovering.
    measured().move(pointOf(event));
    update();
}

void CSkinScrollBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        measured().release(pointOf(event));
        update();
    }
}

// Qt would make the second click of a double click a press of its own; the bar takes it as no press at all.
void CSkinScrollBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
}

void CSkinScrollBar::leaveEvent(QEvent*)
{
    measured().leave();
    update();
}

void CSkinScrollBar::timerEvent(QTimerEvent* event)
{
    const int id = m_host.idOf(event->timerId());
    if (id != 0) {
        // The controller decides what a delay or repeat timeout does, such as notifying again.
        measured().timerFired(id);
    } else {
        QWidget::timerEvent(event);
    }
}
