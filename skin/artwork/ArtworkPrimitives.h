#pragma once

// The drawing that every window's artwork shares: the window body, button faces, icons and key caps, in one
// palette.

#include <SkinLayout.h>

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRectF>
#include <QString>

namespace artwork {

// The three pictures every skinned window has: its normal face, every item as under the pointer, every item
// in its active state.
enum class ItemState
{
    Normal,
    Hover,
    Active,
};

// ---- palette ----
extern const QColor kBodyTop;
extern const QColor kBodyBottom;
extern const QColor kBodyEdge;
extern const QColor kPanel; // the shared brush; the information box sits on it
extern const QColor kAccent;
extern const QColor kAccentDeep;
extern const QColor kGold;
extern const QColor kMuted;
extern const QColor kDanger;

QRectF toRectF(const skin::SkinRect& r);
QFont fontOf(int pixelSize, int weight = QFont::Normal);
QLinearGradient vertical(const QRectF& r, QColor top, QColor bottom);
QPen roundPen(QColor colour, qreal width);

// The device pixel ratio the pictures are drawn for: 1, or 2 for the set of screens scaled up. Canvases take it,
// so that drawing stays in window coordinates whichever set is drawn.
void setPixelRatio(int ratio);
// A canvas of a size in window coordinates, at the pixel ratio of the set being drawn.
QImage canvasOf(int width, int height, QImage::Format format);
// A transparent canvas of the window's size; finish() turns what is painted on it into the window's picture.
QImage windowCanvas(const skin::WindowLayout& layout);
// A painter for the canvas, antialiased.
void beginPainting(QPainter& p, QImage& canvas);
// The window body: a rounded slab with a fine rim; finish() turns what lies outside into the key colour.
void drawBody(QPainter& p, QSizeF size, qreal radius);
// Pixels outside the outline become the key colour; edge pixels are made opaque over the rim colour, so that
// no blend of the key colour survives as a coloured fringe.
QImage finish(const QImage& canvas, const skin::WindowLayout& layout);

// The legend of a key cap: one, or two stacked on a cap with a shifted symbol.
struct Legend
{
    QString top;    // shifted symbol, or the only legend
    QString bottom; // unshifted symbol of a two-legend cap; empty otherwise
};

// A key cap: a dark skirt with the cap's top face raised on it.
// The two lines printed on a key cap whose caption is the keyboard layout's (shifted sign above, plain below);
// a caption without its own row is printed as it is.
Legend legendOf(std::u16string_view caption);
void drawKey(QPainter& p, const QRectF& place, const Legend& legend, ItemState state);

enum class Icon
{
    None,
    Globe,
    Export,
    Import,
    Reset,
    Write,
    Light,
    Chip,
    Help,
    Minimise,
    Close,
};

void drawIcon(QPainter& p, Icon icon, QPointF c, qreal s, QColor colour);
// A push button face. Lit faces are bright when brightWhenLit, so that the window's dark hover text
// (RGB 50, 50, 50) reads on them.
void drawButtonFace(QPainter& p, const QRectF& face, ItemState state, qreal radius, bool brightWhenLit);
QColor iconColour(ItemState state, bool brightWhenLit);
// A round title-bar button (help, hide, exit).
void drawRoundButton(QPainter& p, const skin::SkinRect& rect, Icon icon, ItemState state);

// A progress bar's groove at place; filled, its whole strip lit with the accent and diagonal sheen stripes.
void drawProgressBar(QPainter& p, const QRectF& place, bool filled);

// The program's word mark, the gold-rimmed key cap and "ORVO", at the top left of a window, down by dy pixels.
void drawWordMark(QPainter& p, qreal dy);

} // namespace artwork
