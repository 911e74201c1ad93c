// The firmware dialog's pictures: the title with a chip, the version and file boxes sunk into the body, four
// buttons, the close cross and the bar's groove; in the active picture the buttons are flat (busy) and the whole
// bar is filled.

#include "ArtworkPrimitives.h"
#include "SkinArtwork.h"

#include <layout/FirmwareLayout.h>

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
    drawBody(p, canvas.deviceIndependentSize(), 14);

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

    // The bar: the window copies as much of the active picture's filled strip as the download has progressed.
    drawProgressBar(p, toRectF(kBar), state == ItemState::Active);
    p.end();
    return finish(canvas, kLayout);
}
