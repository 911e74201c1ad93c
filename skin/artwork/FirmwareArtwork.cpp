// The firmware dialog's pictures: the title with a chip, the version and file boxes sunk into the body, four
// buttons, the close cross and the bar's groove; in the active picture the buttons are flat (busy) and the whole
// bar is filled.

#include "ArtworkPrimitives.h"
#include "SkinArtwork.h"

#include <layout/FirmwareLayout.h>

#include <QPainterPath>

using namespace artwork;
using namespace skin::firmware;
using skin::buttonOf;

namespace {

// A read-only box: a dark well slightly larger than the box the window places on it.
void drawBox(QPainter& p, const skin::SkinRect& box)
{
    const QRectF well = toRectF(box).adjusted(-3.5, -3.5, 3.5, 3.5);
    p.setPen(QPen(QColor(8, 8, 10), 1));
    p.setBrush(QColor(kBoxFill.r, kBoxFill.g, kBoxFill.b));
    p.drawRoundedRect(well, 4, 4);
    p.setPen(QPen(QColor(255, 255, 255, 14), 1));
    p.drawLine(QPointF(well.left() + 4, well.bottom() + 1), QPointF(well.right() - 4, well.bottom() + 1));
}

// A button that cannot be pressed while an exchange runs: flat and sunk.
void drawBusyFace(QPainter& p, const QRectF& face, qreal radius)
{
    p.setPen(QPen(QColor(46, 48, 52), 1));
    p.setBrush(QColor(31, 32, 35));
    p.drawRoundedRect(face, radius, radius);
}

} // namespace

QImage drawFirmwareDialog(ItemState state)
{
    QImage canvas = windowCanvas(kLayout);
    QPainter p;
    beginPainting(p, canvas);
    drawBody(p, canvas.size(), 14);

    p.setPen(QPen(QColor(255, 255, 255, 14), 1));
    p.drawLine(QPointF(16, 56.5), QPointF(356, 56.5));
    drawIcon(p, Icon::Chip, QPointF(34, 27), 18, kAccent);

    const QRectF closeArea = toRectF(buttonOf(kLayout, Close).rect);
    QColor closeColour = kMuted;
    if (state == ItemState::Hover) {
        const QRectF circle(closeArea.center().x() - 11, 22 - 11, 22, 22);
        p.setPen(Qt::NoPen);
        p.setBrush(kDanger);
        p.drawEllipse(circle);
        closeColour = Qt::white;
    }
    drawIcon(p, Icon::Close, QPointF(closeArea.center().x(), 22), 13, closeColour);

    drawBox(p, kVersionBox);
    drawBox(p, kFileBox);
    for (const skin::ButtonSpec& button : kButtons) {
        if (button.id == Close)
            continue;
        const QRectF face = toRectF(button.rect).adjusted(0.5, 0.5, -0.5, -0.5);
        if (state == ItemState::Active)
            drawBusyFace(p, face, 5);
        else
            drawButtonFace(p, face, state, 5, true);
    }

    // The bar: an empty groove; in the active picture the whole strip is filled, and the window copies as much
    // of it as the download has progressed.
    const QRectF groove = toRectF(kBar);
    p.setPen(QPen(QColor(8, 8, 10), 1));
    p.setBrush(vertical(groove, QColor(14, 15, 17), QColor(24, 25, 28)));
    p.drawRoundedRect(groove.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    if (state == ItemState::Active) {
        const QRectF fill = groove.adjusted(2, 2, -2, -2);
        p.setPen(Qt::NoPen);
        p.setBrush(vertical(fill, QColor(120, 222, 252), kAccentDeep));
        p.drawRoundedRect(fill, 5, 5);
        p.save();
        QPainterPath clip;
        clip.addRoundedRect(fill, 5, 5);
        p.setClipPath(clip);
        p.setPen(QPen(QColor(255, 255, 255, 36), 6));
        for (qreal x = fill.left() - 20; x < fill.right() + 20; x += 18)
            p.drawLine(QPointF(x, fill.bottom()), QPointF(x + 14, fill.top()));
        p.setPen(QPen(QColor(255, 255, 255, 90), 1));
        p.drawLine(QPointF(fill.left() + 4, fill.top() + 1.5), QPointF(fill.right() - 4, fill.top() + 1.5));
        p.restore();
    }
    p.end();
    return finish(canvas, kLayout);
}
