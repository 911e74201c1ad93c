// The backlight dialog's pictures: the title, the keyboard with a cap per light area, the command buttons. Its one
// highlight picture serves the hovered buttons and the selected areas alike.

#include "ArtworkPrimitives.h"
#include "SkinArtwork.h"

#include <layout/BacklightLayout.h>

using namespace artwork;
using namespace skin::backlight;
using skin::buttonOf;

namespace {

void drawTitle(QPainter& p)
{
    // The main window's word mark, and what this window is for.
    drawWordMark(p, 10);
    drawIcon(p, Icon::Light, QPointF(186, 54), 16, kGold);
    p.setPen(kMuted);
    p.setFont(fontOf(12));
    p.drawText(QRectF(200, 46, 300, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("BACKLIGHT"));
}

void drawKeyboard(QPainter& p, ItemState state)
{
    // Case and plate; the plate stays dark around every cap, where the window frames each area in its colour.
    const QRectF caseRect = toRectF(kPicture);
    p.setPen(QPen(QColor(66, 70, 76), 1));
    p.setBrush(vertical(caseRect, QColor(50, 53, 58), QColor(34, 36, 40)));
    p.drawRoundedRect(caseRect, 16, 16);
    const QRectF plate = caseRect.adjusted(9, 9, -9, -9);
    p.setPen(QPen(QColor(8, 8, 10), 1));
    p.setBrush(vertical(plate, QColor(16, 17, 19), QColor(22, 23, 26)));
    p.drawRoundedRect(plate, 10, 10);
    for (const skin::ButtonSpec& area : kLayout.places) {
        drawKey(p, toRectF(area.rect), legendOf(area.caption.en), state);
    }
}

} // namespace

QImage drawBacklightDialog(ItemState state)
{
    QImage canvas = windowCanvas(kLayout);
    QPainter p;
    beginPainting(p, canvas);
    drawBody(p, canvas.deviceIndependentSize(), 18);
    p.setPen(QPen(QColor(255, 255, 255, 14), 1));
    p.drawLine(QPointF(24, 585.5), QPointF(kLayout.width - 24, 585.5));
    drawTitle(p);

    // One picture for the normal face, one lighting everything: selected areas and buttons under the pointer.
    const bool lit = state != ItemState::Normal;
    drawKeyboard(p, lit ? ItemState::Active : ItemState::Normal);
    const ItemState face = lit ? ItemState::Hover : ItemState::Normal;
    for (const skin::ButtonSpec& button : kLayout.buttons) {
        if (button.id == Close) {
            drawRoundButton(p, button.rect, Icon::Close, face);
        } else {
            drawButtonFace(p, toRectF(button.rect).adjusted(1, 1, -1, -1), face, 9, true);
        }
    }
    p.end();
    return finish(canvas, kLayout);
}
