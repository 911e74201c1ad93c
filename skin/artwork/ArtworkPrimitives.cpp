/*
 * Paints the windows' artwork with QPainter: shared colours, fonts and gradients, and ready-made
 * pieces such as the window body, key caps in normal, hover and active states, line icons, button
 * faces, round buttons, progress bars and the word mark. A caller sets the file-wide pixel ratio,
 * takes a transparent premultiplied canvas from windowCanvas() in the layout's logical size,
 * paints on it after beginPainting(), and hands it to finish(). finish() turns the canvas into an
 * opaque picture whose uncovered pixels carry the layout's key colour. legendOf() turns a layout
 * key caption into the one or two lines drawn on a key.
 */
#include "ArtworkPrimitives.h"

#include <QGuiApplication>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace artwork {

using skin::SkinRect;

const QColor kBodyTop(40, 42, 46);
const QColor kBodyBottom(27, 28, 31);
const QColor kBodyEdge(70, 74, 80);
// The panel, accent and highlight colours are converted from the skin's SkinRgb constants; the
// rest are fixed here.
const QColor kPanel(skin::kPanelColour.r, skin::kPanelColour.g, skin::kPanelColour.b); // the information box sits on it
const QColor kAccent(skin::kAccentColour.r, skin::kAccentColour.g, skin::kAccentColour.b);
const QColor kAccentDeep(24, 136, 186);
const QColor kGold(skin::kHighlightColour.r, skin::kHighlightColour.g, skin::kHighlightColour.b);
const QColor kMuted(140, 146, 154);
const QColor kDanger(226, 72, 72);

QRectF toRectF(const SkinRect& r)
{
    return QRectF(r.left, r.top, r.width(), r.height());
}

namespace {

// Read by canvasOf(); a canvas keeps the ratio it was made with, so set it before creating
// canvases.
int pixelRatio = 1;

// Expects a premultiplied 32-bit canvas, as windowCanvas() makes, because scanlines are read as
// QRgb. Pixels under half covered (alpha below 128) become the key colour. The rest are composited
// over the rim colour: premultiplied channels already hold colour times alpha, so adding rim times
// (255 - alpha) / 255 completes the blend. For example, alpha 128 adds 70 * 127 / 255 = 34 to the
// red channel.
QImage flattenOutline(const QImage& canvas, QColor keyColour)
{
    QImage out(canvas.size(), QImage::Format_RGB32);
    out.setDevicePixelRatio(canvas.devicePixelRatio());
    const QRgb key = keyColour.rgb();
    const QRgb rim = kBodyEdge.rgb();
    for (int y = 0; y < canvas.height(); ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < canvas.width(); ++x) {
            const QRgb c = src[x]; // premultiplied
            const int a = qAlpha(c);
            if (a < 128) {
                dst[x] = key;
            } else {
                const int inv = 255 - a;
                dst[x] = qRgb(qRed(c) + qRed(rim) * inv / 255, qGreen(c) + qGreen(rim) * inv / 255,
                              qBlue(c) + qBlue(rim) * inv / 255);
            }
        }
    }
    return out;
}

// With a bottom line the two lines are centred in the upper and lower halves of the face at 15 px.
// A single line is sized by its text: more than two characters ("Esc") gets 14 px medium; one
// character at or above U+2190, such as the arrows, gets 22 px; anything else gets 20 px demibold.
void drawLegend(QPainter& p, const QRectF& face, const Legend& legend, QColor colour)
{
    p.setPen(colour);
    if (!legend.bottom.isEmpty()) {
        p.setFont(fontOf(15, QFont::Medium));
        // The 2 px trims keep the two lines off the face's top and bottom edges.
        const QRectF upper(face.left(), face.top() + 2, face.width(), face.height() / 2 - 2);
        const QRectF lower(face.left(), face.center().y(), face.width(), face.height() / 2 - 2);
        p.drawText(upper, Qt::AlignCenter, legend.top);
        p.drawText(lower, Qt::AlignCenter, legend.bottom);
        return;
    }
    const bool word = legend.top.size() > 2;
    const bool arrow = legend.top.size() == 1 && legend.top.at(0).unicode() >= 0x2190;
    p.setFont(fontOf(word ? 14 : (arrow ? 22 : 20), word ? QFont::Medium : QFont::DemiBold));
    p.drawText(face, Qt::AlignCenter, legend.top);
}

} // namespace

// Takes the application's font, so the artwork follows its family. weight is cast to
// QFont::Weight, so callers pass QFont weight values.
QFont fontOf(int pixelSize, int weight)
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(pixelSize);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// The gradient runs from r's top edge (top colour) to its bottom edge (bottom colour).
QLinearGradient vertical(const QRectF& r, QColor top, QColor bottom)
{
    QLinearGradient gradient(r.topLeft(), r.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    return gradient;
}

QPen roundPen(QColor colour, qreal width)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void setPixelRatio(int ratio)
{
    pixelRatio = ratio;
}

// width and height are logical pixels. At ratio 2, a 300 by 200 canvas has 600 by 400 pixels, and
// painting in logical coordinates fills all of it. The pixels are left as allocated;
// windowCanvas() fills them.
QImage canvasOf(int width, int height, QImage::Format format)
{
    QImage canvas(width * pixelRatio, height * pixelRatio, format);
    canvas.setDevicePixelRatio(pixelRatio);
    return canvas;
}

// Premultiplied ARGB, as flattenOutline() reads it, and transparent, so anything left unpainted
// becomes the key colour in finish().
QImage windowCanvas(const skin::WindowLayout& layout)
{
    QImage canvas = canvasOf(layout.width, layout.height, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    return canvas;
}

// Inset by half a pixel so the 1 px pen falls on whole pixels. A 400 px wide body spans 0.5 to
// 399.5. The highlight ring sits 1 px further in, with a radius 1 smaller, so it follows the outer
// curve.
void drawBody(QPainter& p, QSizeF size, qreal radius)
{
    const QRectF body(0.5, 0.5, size.width() - 1, size.height() - 1);
    p.setPen(QPen(kBodyEdge, 1));
    p.setBrush(vertical(body, kBodyTop, kBodyBottom));
    p.drawRoundedRect(body, radius, radius);
    // A faint top highlight gives the slab some depth.
    p.setPen(QPen(QColor(255, 255, 255, 18), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(body.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
}

// Returns an opaque RGB32 picture with the canvas's pixel ratio; the layout's keyColour marks the
// pixels that are cut away.
QImage finish(const QImage& canvas, const skin::WindowLayout& layout)
{
    const skin::SkinRgb key = layout.keyColour;
    return flattenOutline(canvas, QColor(key.r, key.g, key.b));
}

// Turns on antialiasing for shapes and text; the caller ends the painter.
void beginPainting(QPainter& p, QImage& canvas)
{
    p.begin(&canvas);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
}

// Layers, back to front: a glow when active, over the whole place; a skirt inset 2 px on every
// side; the face, inset by skin::kKeyFaceInsets; then the legend.
void drawKey(QPainter& p, const QRectF& place, const Legend& legend, ItemState state)
{
    const QRectF skirt = place.adjusted(2, 2, -2, -2);
    const QRectF face = place.adjusted(skin::kKeyFaceInsets.left, skin::kKeyFaceInsets.top, -skin::kKeyFaceInsets.right,
                                       -skin::kKeyFaceInsets.bottom);

    if (state == ItemState::Active) {
        // Backlight bleeding around the cap.
        QRadialGradient glow(skirt.center(), std::max(skirt.width(), skirt.height()) * 0.75);
        glow.setColorAt(0, QColor(kAccent.red(), kAccent.green(), kAccent.blue(), 70));
        glow.setColorAt(1, QColor(kAccent.red(), kAccent.green(), kAccent.blue(), 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawRoundedRect(place.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }

    QColor skirtTop(24, 25, 28), skirtBottom(14, 15, 17), edge(10, 10, 12);
    QColor faceTop(50, 53, 59), faceBottom(38, 40, 45);
    QColor legendColour(150, 156, 165);
    // Normal keeps the dark defaults. Hover brightens the cap and turns its legend white. Active
    // uses the lit face colours and an accent edge.
    if (state == ItemState::Hover) {
        skirtTop = QColor(52, 56, 62);
        skirtBottom = QColor(36, 39, 44);
        faceTop = QColor(92, 98, 108);
        faceBottom = QColor(72, 77, 86);
        edge = QColor(200, 205, 212);
        legendColour = QColor(255, 255, 255);
    } else if (state == ItemState::Active) {
        skirtTop = QColor(20, 40, 50);
        skirtBottom = QColor(12, 26, 34);
        faceTop = QColor(skin::kLitFaceTop.r, skin::kLitFaceTop.g, skin::kLitFaceTop.b);
        faceBottom = QColor(skin::kLitFaceBottom.r, skin::kLitFaceBottom.g, skin::kLitFaceBottom.b);
        edge = kAccent;
        legendColour = QColor(150, 232, 255);
    }

    // The edge is 1.4 px wide when hovered or active, so the highlighted outline stands out.
    p.setPen(QPen(edge, state == ItemState::Normal ? 1.0 : 1.4));
    p.setBrush(vertical(skirt, skirtTop, skirtBottom));
    p.drawRoundedRect(skirt, 7, 7);

    p.setPen(QPen(QColor(255, 255, 255, state == ItemState::Normal ? 22 : 40), 1));
    p.setBrush(vertical(face, faceTop, faceBottom));
    p.drawRoundedRect(face, 5, 5);

    if (state == ItemState::Active) {
        // The legend lit from below: a soft halo, then the sharp glyphs.
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                if (dx != 0 || dy != 0) {
                    drawLegend(p, face.translated(dx, dy), legend, QColor(56, 196, 240, 40));
                }
            }
        }
    }
    drawLegend(p, face, legend, legendColour);
}

// c is the icon's centre and s its size, h half of it. The pen is s / 8 wide but at least 1.4; s =
// 16 gives a 2 px pen and h = 8. save() and restore() leave the caller's pen, brush and font as
// they were.
void drawIcon(QPainter& p, Icon icon, QPointF c, qreal s, QColor colour)
{
    p.save();
    p.setPen(roundPen(colour, std::max(1.4, s / 8)));
    p.setBrush(Qt::NoBrush);
    const qreal h = s / 2;
    switch (icon) {
    case Icon::Globe: {
        p.drawEllipse(c, h, h);
        p.drawEllipse(c, h * 0.45, h);
        p.drawLine(QPointF(c.x() - h, c.y()), QPointF(c.x() + h, c.y()));
        p.drawLine(QPointF(c.x(), c.y() - h), QPointF(c.x(), c.y() + h));
        break;
    }
    // Both icons share the open tray and the shaft. Export puts the arrow tip at the top, with its
    // wings going down (dir 1). Import puts the tip at the shaft's lower end, with its wings going
    // up.
    case Icon::Export:
    case Icon::Import: {
        QPainterPath tray;
        tray.moveTo(c.x() - h, c.y() + h * 0.1);
        tray.lineTo(c.x() - h, c.y() + h);
        tray.lineTo(c.x() + h, c.y() + h);
        tray.lineTo(c.x() + h, c.y() + h * 0.1);
        p.drawPath(tray);
        const qreal top = c.y() - h, bottom = c.y() + h * 0.45;
        p.drawLine(QPointF(c.x(), top), QPointF(c.x(), bottom));
        const qreal tip = icon == Icon::Export ? top : bottom;
        const qreal dir = icon == Icon::Export ? 1 : -1;
        p.drawLine(QPointF(c.x(), tip), QPointF(c.x() - h * 0.45, tip + dir * h * 0.45));
        p.drawLine(QPointF(c.x(), tip), QPointF(c.x() + h * 0.45, tip + dir * h * 0.45));
        break;
    }
    // Qt measures arc angles in sixteenths of a degree, counter-clockwise. The arc starts at 100°
    // and spans 290°. end is the arc's starting point at 100°, with y negated because screen y
    // grows downward; the two arrowhead strokes leave from it.
    case Icon::Reset: {
        const QRectF arc(c.x() - h, c.y() - h, s, s);
        p.drawArc(arc, 100 * 16, 290 * 16);
        const QPointF end(c.x() + h * std::cos(100 * M_PI / 180), c.y() - h * std::sin(100 * M_PI / 180));
        p.drawLine(end, end + QPointF(h * 0.5, -h * 0.15));
        p.drawLine(end, end + QPointF(h * 0.2, h * 0.45));
        break;
    }
    case Icon::Write: {
        // A key cap receiving an arrow.
        p.drawRoundedRect(QRectF(c.x() - h, c.y() - h * 0.1, s, h * 1.1), 2, 2);
        p.drawLine(QPointF(c.x(), c.y() - h), QPointF(c.x(), c.y() + h * 0.5));
        p.drawLine(QPointF(c.x(), c.y() + h * 0.5), QPointF(c.x() - h * 0.4, c.y() + h * 0.1));
        p.drawLine(QPointF(c.x(), c.y() + h * 0.5), QPointF(c.x() + h * 0.4, c.y() + h * 0.1));
        break;
    }
    // A small circle with eight rays, one every 45°, each running from 0.68 h to h from the
    // centre.
    case Icon::Light: {
        p.drawEllipse(c, h * 0.42, h * 0.42);
        for (int i = 0; i < 8; ++i) {
            const qreal a = i * M_PI / 4;
            p.drawLine(c + QPointF(std::cos(a), std::sin(a)) * h * 0.68, c + QPointF(std::cos(a), std::sin(a)) * h);
        }
        break;
    }
    // A square with side 1.2 h, with three pins on each side at offsets of -0.35 h, 0 and 0.35 h.
    case Icon::Chip: {
        p.drawRoundedRect(QRectF(c.x() - h * 0.6, c.y() - h * 0.6, h * 1.2, h * 1.2), 1.5, 1.5);
        for (int i = -1; i <= 1; ++i) {
            const qreal o = i * h * 0.35;
            p.drawLine(QPointF(c.x() - h * 0.6, c.y() + o), QPointF(c.x() - h, c.y() + o));
            p.drawLine(QPointF(c.x() + h * 0.6, c.y() + o), QPointF(c.x() + h, c.y() + o));
            p.drawLine(QPointF(c.x() + o, c.y() - h * 0.6), QPointF(c.x() + o, c.y() - h));
            p.drawLine(QPointF(c.x() + o, c.y() + h * 0.6), QPointF(c.x() + o, c.y() + h));
        }
        break;
    }
    // A "?" in a bold font 1.1 times the icon size. The pen is reset to a plain one because text
    // takes the pen's colour.
    case Icon::Help: {
        QFont font = fontOf(static_cast<int>(s * 1.1), QFont::Bold);
        p.setFont(font);
        p.setPen(colour);
        p.drawText(QRectF(c.x() - s, c.y() - s, 2 * s, 2 * s), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    case Icon::Minimise:
        p.drawLine(QPointF(c.x() - h * 0.6, c.y() + h * 0.3), QPointF(c.x() + h * 0.6, c.y() + h * 0.3));
        break;
    case Icon::Close:
        p.drawLine(QPointF(c.x() - h * 0.5, c.y() - h * 0.5), QPointF(c.x() + h * 0.5, c.y() + h * 0.5));
        p.drawLine(QPointF(c.x() - h * 0.5, c.y() + h * 0.5), QPointF(c.x() + h * 0.5, c.y() - h * 0.5));
        break;
    case Icon::None:
        break;
    }
    p.restore();
}

void drawButtonFace(QPainter& p, const QRectF& face, ItemState state, qreal radius, bool brightWhenLit)
{
    if (state == ItemState::Hover && brightWhenLit) {
        p.setPen(QPen(QColor(170, 236, 255), 1));
        p.setBrush(vertical(face, QColor(120, 220, 250), kAccent));
    } else if (state == ItemState::Hover) {
        p.setPen(QPen(kAccent, 1));
        p.setBrush(vertical(face, QColor(40, 92, 114), QColor(30, 70, 90)));
    } else {
        p.setPen(QPen(QColor(72, 76, 83), 1));
        p.setBrush(vertical(face, QColor(56, 59, 65), QColor(42, 44, 49)));
    }
    p.drawRoundedRect(face, radius, radius);
    if (state != ItemState::Hover) {
        p.setPen(QPen(QColor(255, 255, 255, 20), 1));
        p.setBrush(Qt::NoBrush);
        p.drawLine(face.topLeft() + QPointF(radius, 1), face.topRight() + QPointF(-radius, 1));
    }
}

// Pairs with drawButtonFace(): a dark glyph on a bright hovered face, a light one on a dark
// hovered face, and grey in every other state.
QColor iconColour(ItemState state, bool brightWhenLit)
{
    if (state == ItemState::Hover) {
        return brightWhenLit ? QColor(40, 40, 40) : QColor(235, 245, 250);
    }
    return QColor(176, 182, 190);
}

// The circle's diameter is the rect's smaller side minus 4, so a 24 by 20 rect gives d = 16,
// centred. When hovered, Close turns red with a white glyph; other icons take the accent fill with
// a dark glyph. The glyph is 0.45 d in size.
void drawRoundButton(QPainter& p, const SkinRect& rect, Icon icon, ItemState state)
{
    const QRectF area = toRectF(rect);
    const qreal d = std::min(area.width(), area.height()) - 4;
    const QRectF circle(area.center().x() - d / 2, area.center().y() - d / 2, d, d);
    QColor ring(80, 84, 92), fill(38, 40, 44), glyph(170, 176, 184);
    if (state == ItemState::Hover) {
        ring = icon == Icon::Close ? QColor(250, 130, 130) : QColor(170, 236, 255);
        fill = icon == Icon::Close ? kDanger : kAccent;
        glyph = icon == Icon::Close ? QColor(255, 255, 255) : QColor(30, 30, 30);
    }
    p.setPen(QPen(ring, 1.2));
    p.setBrush(fill);
    p.drawEllipse(circle);
    drawIcon(p, icon, circle.center(), d * 0.45, glyph);
}

// The match is exact and case-sensitive, which is why both "Pgup" and "PGUP" have rows. Symbol
// keys get their shifted character on top and the plain one below: "1" gives "!" over "1". Named
// keys get display text with no bottom line, "Space" gets an empty legend, and any caption not in
// the table is returned unchanged as a single line.
Legend legendOf(std::u16string_view caption)
{
    const QString c = QString::fromUtf16(caption.data(), static_cast<qsizetype>(caption.size()));
    struct Row
    {
        const char16_t* caption;
        const char16_t* top;
        const char16_t* bottom;
    };
    static constexpr Row kRows[] = {
        {u"~", u"~", u"`"},        {u"1", u"!", u"1"},      {u"2", u"@", u"2"},
        {u"3", u"#", u"3"},        {u"4", u"$", u"4"},      {u"5", u"%", u"5"},
        {u"6", u"^", u"6"},        {u"7", u"&", u"7"},      {u"8", u"*", u"8"},
        {u"9", u"(", u"9"},        {u"0", u")", u"0"},      {u"-", u"_", u"-"},
        {u"+", u"+", u"="},        {u"[", u"{", u"["},      {u"]", u"}", u"]"},
        {u"\\", u"|", u"\\"},      {u";", u":", u";"},      {u"'", u"\"", u"'"},
        {u"<", u"<", u","},        {u">", u">", u"."},      {u"?", u"?", u"/"},
        {u"Up", u"↑", u""},        {u"Down", u"↓", u""},    {u"Left", u"←", u""},
        {u"Right", u"→", u""},     {u"ESC", u"Esc", u""},   {u"Pgup", u"PgUp", u""},
        {u"PgDown", u"PgDn", u""}, {u"Ralt", u"RAlt", u""}, {u"BackSpace", u"Backspace", u""},
        {u"Space", u"", u""},      {u"PGUP", u"PgUp", u""}, {u"PGDN", u"PgDn", u""},
        {u"DEL", u"Del", u""},     {u"END", u"End", u""},
    };
    for (const Row& row : kRows) {
        if (c == QString::fromUtf16(row.caption)) {
            return {QString::fromUtf16(row.top), QString::fromUtf16(row.bottom)};
        }
    }
    return {c, {}};
}

// The trough is always drawn. With filled, a bar covering the whole trough (inset 2 px) follows,
// with light diagonal stripes and a top sheen; the stripes are clipped to the bar's rounded shape.
void drawProgressBar(QPainter& p, const QRectF& place, bool filled)
{
    p.setPen(QPen(QColor(8, 8, 10), 1));
    p.setBrush(vertical(place, QColor(14, 15, 17), QColor(24, 25, 28)));
    p.drawRoundedRect(place.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    if (!filled) {
        return;
    }
    const QRectF fill = place.adjusted(2, 2, -2, -2);
    p.setPen(Qt::NoPen);
    p.setBrush(vertical(fill, QColor(120, 222, 252), kAccentDeep));
    p.drawRoundedRect(fill, 5, 5);
    p.save();
    QPainterPath clip;
    clip.addRoundedRect(fill, 5, 5);
    p.setClipPath(clip);
    p.setPen(QPen(QColor(255, 255, 255, 36), 6));
    // The stripes are 18 px apart, each rising 14 px to the right. Starting 20 px before the left
    // edge and running 20 px past the right edge leaves no gap at the ends.
    for (qreal x = fill.left() - 20; x < fill.right() + 20; x += 18) {
        p.drawLine(QPointF(x, fill.bottom()), QPointF(x + 14, fill.top()));
    }
    p.setPen(QPen(QColor(255, 255, 255, 90), 1));
    p.drawLine(QPointF(fill.left() + 4, fill.top() + 1.5), QPointF(fill.right() - 4, fill.top() + 1.5));
    p.restore();
}

// dy moves the whole mark down. Everything else sits at fixed logical positions: the cap at (30,
// 30) and the name from x = 70. save() and restore() also undo the translation.
void drawWordMark(QPainter& p, qreal dy)
{
    // The program icon's gold-rimmed key cap and the product name.
    p.save();
    p.translate(0, dy);
    const QRectF cap(30, 30, 30, 30);
    p.setPen(QPen(kGold, 1.6));
    p.setBrush(kPanel);
    p.drawRoundedRect(cap, 6, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 90, 90));
    p.drawRoundedRect(cap.adjusted(7, 6, -7, -8), 3, 3);
    p.setPen(kGold);
    p.setFont(fontOf(12, QFont::Bold));
    p.drawText(cap.adjusted(7, 6, -7, -8), Qt::AlignCenter, QStringLiteral("O"));

    p.setPen(QColor(236, 238, 241));
    QFont name = fontOf(26, QFont::Bold);
    name.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    p.setFont(name);
    p.drawText(QRectF(70, 26, 200, 34), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("ORVO"));
    p.restore();
}

} // namespace artwork
