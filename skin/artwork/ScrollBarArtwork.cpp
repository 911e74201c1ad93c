// The scroll bars' skin: the vertical bar's cells drawn in the window's palette, the horizontal bar's the same cells
// turned on their diagonal. The channel and the thumb's middle are alike along the bar, so that the bar can tile
// them over any length without a seam.

#include "ArtworkPrimitives.h"
#include "SkinArtwork.h"

#include <layout/ScrollBarLayout.h>

using namespace artwork;
using namespace skin::scrollbar;

namespace {

constexpr int kSide = kCellSize;

const QColor kChannel(22, 23, 26);
const QColor kChannelEdge(13, 14, 16);
const QColor kChannelTrack(32, 34, 38);

// The groove the thumb runs in; every cell has it as its ground.
void drawChannel(QPainter& p)
{
    p.fillRect(QRect(0, 0, kSide, kSide), kChannel);
    p.fillRect(QRect(0, 0, 1, kSide), kChannelEdge);
    p.fillRect(QRect(kSide - 1, 0, 1, kSide), kChannelEdge);
    p.fillRect(QRect(kSide / 2, 0, 1, kSide), kChannelTrack);
}

struct Face
{
    QColor rim;
    QColor first; // the gradient's start: top of an arrow, left of the thumb
    QColor second;
    QColor glyph;
};

Face faceOf(Row row)
{
    switch (row) {
    case HotRow:
        return {kAccent, QColor(44, 100, 124), QColor(30, 70, 90), QColor(235, 245, 250)};
    case PressedRow:
        return {QColor(170, 236, 255), QColor(120, 220, 250), kAccentDeep, QColor(24, 26, 30)};
    case NormalRow:
        break;
    }
    return {QColor(72, 76, 83), QColor(58, 61, 67), QColor(42, 44, 49), QColor(176, 182, 190)};
}

// An arrow button: a small face with a chevron, pointing up when up is set and down otherwise.
void drawArrow(QPainter& p, bool up, Row row)
{
    const Face face = faceOf(row);
    const QRectF body(1.5, 1.5, kSide - 3, kSide - 3);
    p.setPen(QPen(face.rim, 1));
    p.setBrush(vertical(body, face.first, face.second));
    p.drawRoundedRect(body, 3, 3);
    const qreal c = kSide / 2.0;
    const qreal tip = up ? c - 2 : c + 2;
    const qreal base = up ? c + 1.5 : c - 1.5;
    p.setPen(roundPen(face.glyph, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(c - 3.5, base), QPointF(c, tip), QPointF(c + 3.5, base)}));
}

// The thumb: a bar with round ends inside the cell's first and last kThumbCap rows, its middle rows alike.
void drawThumb(QPainter& p, Row row)
{
    // A resting thumb a shade lighter than a resting arrow, so that it reads against the groove.
    const Face face =
        row == NormalRow ? Face{QColor(98, 103, 112), QColor(78, 82, 90), QColor(58, 61, 67), {}} : faceOf(row);
    const QRectF body(3.5, 1.5, kSide - 7, kSide - 3);
    QLinearGradient across(body.topLeft(), body.topRight());
    across.setColorAt(0, face.first);
    across.setColorAt(1, face.second);
    p.setPen(QPen(face.rim, 1));
    p.setBrush(across);
    p.drawRoundedRect(body, kThumbCap - 1.5, kThumbCap - 1.5);
}

// The cell turned on its diagonal: the vertical bar's up arrow becomes the horizontal bar's left arrow.
QImage transposed(const QImage& cell)
{
    QImage out(cell.height(), cell.width(), cell.format());
    out.setDevicePixelRatio(cell.devicePixelRatio());
    for (int y = 0; y < cell.height(); ++y) {
        for (int x = 0; x < cell.width(); ++x) {
            out.setPixel(y, x, cell.pixel(x, y));
        }
    }
    return out;
}

QImage drawCell(Column column, Row row)
{
    QImage cell = canvasOf(kSide, kSide, QImage::Format_RGB32);
    QPainter p;
    beginPainting(p, cell);
    drawChannel(p);
    switch (column) {
    case FirstArrowColumn:
    case SecondArrowColumn:
        drawArrow(p, column == FirstArrowColumn, row);
        break;
    case ThumbColumn:
        drawThumb(p, row);
        break;
    case ChannelColumn:
    case HorizontalOffset:
        break;
    }
    p.end();
    return cell;
}

} // namespace

QImage drawScrollBarSkin()
{
    QImage skin = canvasOf(kColumns * kSide, kRows * kSide, QImage::Format_RGB32);
    skin.fill(kBodyBottom);
    QPainter p(&skin);
    for (Row row : {NormalRow, HotRow, PressedRow}) {
        for (Column column : {FirstArrowColumn, SecondArrowColumn, ThumbColumn, ChannelColumn}) {
            const QImage cell = drawCell(column, row);
            p.drawImage(column * kSide, row * kSide, cell);
            p.drawImage((column + HorizontalOffset) * kSide, row * kSide, transposed(cell));
        }
    }
    return skin;
}
