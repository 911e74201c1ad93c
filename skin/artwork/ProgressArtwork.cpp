// The progress dialog's pictures: the title, a lit key cap, the bar's groove and, in the active picture, the full
// bar.

#include "ArtworkPrimitives.h"
#include "SkinArtwork.h"

#include <layout/ProgressLayout.h>

using namespace artwork;
using namespace skin::progress;
using skin::buttonOf;

QImage drawProgressDialog(ItemState state)
{
    QImage canvas = windowCanvas(kLayout);
    QPainter p;
    beginPainting(p, canvas);
    drawBody(p, canvas.deviceIndependentSize(), 14);

    // The text column ends at the close button; beside it a recessed panel shows a lit key cap, the thing
    // being updated.
    p.setPen(QPen(QColor(255, 255, 255, 14), 1));
    p.drawLine(QPointF(16, 56.5), QPointF(356, 56.5));
    const QRectF panel(368, 14, 78, 124);
    p.setPen(QPen(QColor(8, 8, 10), 1));
    p.setBrush(vertical(panel, QColor(18, 19, 22), QColor(24, 25, 28)));
    p.drawRoundedRect(panel, 10, 10);
    drawKey(p, QRectF(panel.center().x() - 29, panel.center().y() - 29, 58, 58), Legend{QStringLiteral("O"), {}},
            ItemState::Active);

    const ItemState face = state == ItemState::Active ? ItemState::Normal : state;
    const QRectF closeArea = toRectF(buttonOf(kLayout, Close).rect);
    QColor closeColour = kMuted;
    if (face == ItemState::Hover) {
        const QRectF circle(closeArea.center().x() - 11, 22 - 11, 22, 22);
        p.setPen(Qt::NoPen);
        p.setBrush(kDanger);
        p.drawEllipse(circle);
        closeColour = Qt::white;
    }
    drawIcon(p, Icon::Close, QPointF(closeArea.center().x(), 22), 13, closeColour);

    drawButtonFace(p, toRectF(buttonOf(kLayout, Cancel).rect).adjusted(0.5, -1.5, -0.5, 1.5), face, 5, false);

    // The bar: the window copies as much of the active picture's filled strip as the work has progressed.
    drawProgressBar(p, toRectF(kBar), state == ItemState::Active);
    p.end();
    return finish(canvas, kLayout);
}
