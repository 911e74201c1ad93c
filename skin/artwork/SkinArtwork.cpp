// Draws the skin bitmaps of the program's windows from the same layout tables the windows use, and writes them
// as raw pixel files with a resource collection file for rcc:
//
//     orvo_skin_artwork <output folder>
//
// gives <output folder>/skin/<id>.rgb and <output folder>/OrvoRES.qrc. Each window has three pictures of the
// same size: the normal face, the face with every item lit as under the pointer, and the face with every item
// in its active state; the window copies an item's rectangle from the second or third picture.

#include "SkinArtwork.h"

#include <KeyboardLayout.h>
#include <SkinLayout.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>

#include <cmath>

namespace {

using skin::SkinRect;

// ---- palette ----
const QColor kBodyTop(40, 42, 46);
const QColor kBodyBottom(27, 28, 31);
const QColor kBodyEdge(70, 74, 80);
const QColor kPanel(52, 52, 52); // the shared brush; the information box sits on it
const QColor kAccent(56, 196, 240);
const QColor kAccentDeep(24, 136, 186);
const QColor kGold(255, 230, 0);
const QColor kMuted(140, 146, 154);
const QColor kDanger(226, 72, 72);

QColor toQColor(skin::SkinRgb rgb)
{
    return QColor(rgb.r, rgb.g, rgb.b);
}

QRectF toRectF(const SkinRect& r)
{
    return QRectF(r.left, r.top, r.width(), r.height());
}

QRectF toRectF(const KeyRect& r)
{
    return QRectF(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

QFont fontOf(int pixelSize, int weight = QFont::Normal)
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(pixelSize);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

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

// The window body: a rounded slab with a fine rim. Painted on a transparent canvas; flattenOutline() later turns
// what lies outside into the key colour.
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

// Pixels outside the outline become the key colour; edge pixels are made opaque over the rim colour, so that
// no blend of the key colour survives as a coloured fringe.
QImage flattenOutline(const QImage& canvas, QColor keyColour)
{
    QImage out(canvas.size(), QImage::Format_RGB32);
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

// ---- keys ----

struct Legend
{
    QString top;    // shifted symbol, or the only legend
    QString bottom; // unshifted symbol of a two-legend cap; empty otherwise
};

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
        {u"Space", u"", u""},
    };
    for (const Row& row : kRows) {
        if (c == QString::fromUtf16(row.caption)) {
            return {QString::fromUtf16(row.top), QString::fromUtf16(row.bottom)};
        }
    }
    return {c, {}};
}

void drawLegend(QPainter& p, const QRectF& face, const Legend& legend, QColor colour)
{
    p.setPen(colour);
    if (!legend.bottom.isEmpty()) {
        p.setFont(fontOf(15, QFont::Medium));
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

// A key cap: a dark skirt with the cap's top face raised on it.
void drawKey(QPainter& p, const QRectF& place, const Legend& legend, ItemState state)
{
    const QRectF skirt = place.adjusted(2, 2, -2, -2);
    const QRectF face = skirt.adjusted(5, 3, -5, -8);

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
        faceTop = QColor(46, 58, 66);
        faceBottom = QColor(34, 44, 52);
        edge = kAccent;
        legendColour = QColor(150, 232, 255);
    }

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

// ---- buttons and icons ----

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
    case Icon::Light: {
        p.drawEllipse(c, h * 0.42, h * 0.42);
        for (int i = 0; i < 8; ++i) {
            const qreal a = i * M_PI / 4;
            p.drawLine(c + QPointF(std::cos(a), std::sin(a)) * h * 0.68, c + QPointF(std::cos(a), std::sin(a)) * h);
        }
        break;
    }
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

// A push button face. Lit faces are bright, so that the window's dark hover text (RGB 50, 50, 50) reads on them.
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

QColor iconColour(ItemState state, bool brightWhenLit)
{
    if (state == ItemState::Hover) {
        return brightWhenLit ? QColor(40, 40, 40) : QColor(235, 245, 250);
    }
    return QColor(176, 182, 190);
}

// A round title-bar button (help, hide, exit).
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

const skin::ButtonSpec& mainButton(int id)
{
    for (const auto& b : skin::kMainButtons) {
        if (b.id == id) {
            return b;
        }
    }
    return skin::kMainButtons[0];
}

const skin::LabelSpec& mainLabel(int id)
{
    for (const auto& l : skin::kMainLabels) {
        if (l.id == id) {
            return l;
        }
    }
    return skin::kMainLabels[0];
}

// ---- main window ----

void drawTitle(QPainter& p)
{
    // Word mark: the program icon's gold-rimmed key cap and the product name.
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
    p.setPen(kMuted);
    p.setFont(fontOf(12));
    p.drawText(QRectF(170, 36, 260, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("KEYBOARD STUDIO"));
}

void drawWebLink(QPainter& p, ItemState state)
{
    const QRectF area = toRectF(mainButton(skin::mainid::WebLink).rect);
    const QColor colour = state == ItemState::Hover ? QColor(150, 232, 255) : QColor(96, 170, 200);
    if (state == ItemState::Hover) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(56, 196, 240, 28));
        p.drawRoundedRect(area, 6, 6);
    }
    drawIcon(p, Icon::Globe, QPointF(area.left() + 13, area.center().y()), 14, colour);
    QFont font = fontOf(13, QFont::Medium);
    font.setUnderline(state == ItemState::Hover);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(area.adjusted(26, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("orvo-keyboard.com"));
}

void drawLayerPlaces(QPainter& p, ItemState state)
{
    // The current layer's label is drawn gold by the window and underlined here. The other label is active and
    // is copied from the active picture, where its place is plain.
    if (state == ItemState::Active) {
        return;
    }
    for (int id : {skin::mainid::FirstLayerLabel, skin::mainid::FnLayerLabel}) {
        const QRectF place = toRectF(mainLabel(id).rect);
        QLinearGradient line(place.left(), 0, place.right(), 0);
        line.setColorAt(0, QColor(255, 230, 0, 0));
        line.setColorAt(0.35, QColor(255, 230, 0, 200));
        line.setColorAt(1, QColor(255, 230, 0, 255));
        p.setPen(Qt::NoPen);
        p.setBrush(line);
        p.drawRoundedRect(QRectF(place.left() + 4, place.bottom() - 2.5, place.width() - 6, 2), 1, 1);
    }
}

void drawInfoBox(QPainter& p)
{
    const QRectF box = toRectF(skin::kMainInfoBox).adjusted(-6, -2, 6, 2);
    p.setPen(QPen(QColor(70, 72, 76), 1));
    p.setBrush(kPanel);
    p.drawRoundedRect(box, 6, 6);
}

void drawKeyboard(QPainter& p, ItemState state)
{
    // Case and plate.
    const QRectF caseRect(38, 138, 1000, 422);
    p.setPen(QPen(QColor(66, 70, 76), 1));
    p.setBrush(vertical(caseRect, QColor(50, 53, 58), QColor(34, 36, 40)));
    p.drawRoundedRect(caseRect, 16, 16);
    const QRectF plate = caseRect.adjusted(9, 9, -9, -9);
    p.setPen(QPen(QColor(8, 8, 10), 1));
    p.setBrush(vertical(plate, QColor(16, 17, 19), QColor(22, 23, 26)));
    p.drawRoundedRect(plate, 10, 10);

    for (const KeyLayout& key : KEYBOARD_LAYOUT) {
        if (key.inPicture()) {
            drawKey(p, toRectF(key.rect), legendOf(key.caption), state);
        }
    }
}

void drawMainButtons(QPainter& p, ItemState state)
{
    using namespace skin::mainid;
    // Buttons are never active; their active picture is the normal one.
    const ItemState face = state == ItemState::Active ? ItemState::Normal : state;
    const std::pair<int, Icon> bottomRow[] = {{Export, Icon::Export},   {Import, Icon::Import},
                                              {Default, Icon::Reset},   {WriteKeys, Icon::Write},
                                              {Backlight, Icon::Light}, {Language, Icon::Globe}};
    for (const auto& [id, icon] : bottomRow) {
        const QRectF area = toRectF(mainButton(id).rect).adjusted(1, 1, -1, -1);
        drawButtonFace(p, area, face, 9, true);
        drawIcon(p, icon, QPointF(area.center().x(), 606), 15, iconColour(face, true));
    }
    // The layer switch's face keeps clear of the layer labels that overlap its left end.
    const QRectF layer = toRectF(mainButton(LayerSwitch).rect).adjusted(12, 1, -1, -1);
    drawButtonFace(p, layer, face, 9, true);
    drawButtonFace(p, toRectF(mainButton(ReadKeys).rect).adjusted(1, 1, -1, -1), face, 9, true);

    const QRectF firmware = toRectF(mainButton(Firmware).rect).adjusted(0.5, 0.5, -0.5, -0.5);
    drawButtonFace(p, firmware, face, firmware.height() / 2, true);
    drawIcon(p, Icon::Chip, QPointF(firmware.left() + 16, firmware.center().y()), 13, iconColour(face, true));

    drawRoundButton(p, mainButton(HideToTray).rect, Icon::Minimise, face);
    drawRoundButton(p, mainButton(Help).rect, Icon::Help, face);
    drawRoundButton(p, mainButton(Exit).rect, Icon::Close, face);
    drawWebLink(p, face);
}

QImage drawMain(ItemState state)
{
    QImage canvas(skin::kMainWidth, skin::kMainHeight, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    drawBody(p, canvas.size(), 18);

    // Separators between the title row, the keyboard and the command row.
    p.setPen(QPen(QColor(255, 255, 255, 14), 1));
    p.drawLine(QPointF(24, 580.5), QPointF(skin::kMainWidth - 24, 580.5));

    drawTitle(p);
    drawInfoBox(p);
    drawLayerPlaces(p, state);
    drawKeyboard(p, state);
    drawMainButtons(p, state);
    p.end();
    return flattenOutline(canvas, toQColor(skin::kMainKeyColour));
}

// ---- progress dialog ----

const skin::ButtonSpec& progressButton(int id)
{
    for (const auto& b : skin::kProgressButtons) {
        if (b.id == id) {
            return b;
        }
    }
    return skin::kProgressButtons[0];
}

QImage drawProgress(ItemState state)
{
    QImage canvas(skin::kProgressWidth, skin::kProgressHeight, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    drawBody(p, canvas.size(), 14);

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
    const QRectF closeArea = toRectF(progressButton(89).rect);
    QColor closeColour = kMuted;
    if (face == ItemState::Hover) {
        const QRectF circle(closeArea.center().x() - 11, 22 - 11, 22, 22);
        p.setPen(Qt::NoPen);
        p.setBrush(kDanger);
        p.drawEllipse(circle);
        closeColour = Qt::white;
    }
    drawIcon(p, Icon::Close, QPointF(closeArea.center().x(), 22), 13, closeColour);

    drawButtonFace(p, toRectF(progressButton(93).rect).adjusted(0.5, -1.5, -0.5, 1.5), face, 5, false);

    // The bar: an empty groove; in the active picture the whole strip is filled, and the window copies as much
    // of it as the work has progressed.
    const QRectF groove = toRectF(skin::kProgressBar);
    p.setPen(QPen(QColor(8, 8, 10), 1));
    p.setBrush(vertical(groove, QColor(14, 15, 17), QColor(24, 25, 28)));
    p.drawRoundedRect(groove.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    if (state == ItemState::Active) {
        const QRectF fill = groove.adjusted(2, 2, -2, -2);
        p.setPen(Qt::NoPen);
        p.setBrush(vertical(fill, QColor(120, 222, 252), kAccentDeep));
        p.drawRoundedRect(fill, 5, 5);
        // Diagonal sheen stripes.
        p.save();
        QPainterPath clip;
        clip.addRoundedRect(fill, 5, 5);
        p.setClipPath(clip);
        p.setPen(QPen(QColor(255, 255, 255, 36), 6));
        for (qreal x = fill.left() - 20; x < fill.right() + 20; x += 18) {
            p.drawLine(QPointF(x, fill.bottom()), QPointF(x + 14, fill.top()));
        }
        p.setPen(QPen(QColor(255, 255, 255, 90), 1));
        p.drawLine(QPointF(fill.left() + 4, fill.top() + 1.5), QPointF(fill.right() - 4, fill.top() + 1.5));
        p.restore();
    }
    p.end();
    return flattenOutline(canvas, toQColor(skin::kProgressKeyColour));
}

} // namespace

QImage drawSkinBitmap(int id)
{
    switch (id) {
    case skin::bitmap::MainBackground:
        return drawMain(ItemState::Normal);
    case skin::bitmap::MainHover:
        return drawMain(ItemState::Hover);
    case skin::bitmap::MainActive:
        return drawMain(ItemState::Active);
    case skin::bitmap::ProgressBackground:
        return drawProgress(ItemState::Normal);
    case skin::bitmap::ProgressHover:
        return drawProgress(ItemState::Hover);
    case skin::bitmap::ProgressActive:
        return drawProgress(ItemState::Active);
    default:
        return QImage();
    }
}
