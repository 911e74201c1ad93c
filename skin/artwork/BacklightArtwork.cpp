// The backlight dialog's pictures: the title, the keyboard with a cap per light area, the command buttons. Its one
// highlight picture serves the hovered buttons and the selected areas alike.

#include "ArtworkPrimitives.h"
#include "SkinArtwork.h"

#include <layout/BacklightLayout.h>

using namespace artwork;
using namespace skin::backlight;
using skin::buttonOf;

namespace {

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
        {u"~", u"~", u"`"},    {u"1", u"!", u"1"},      {u"2", u"@", u"2"},
        {u"3", u"#", u"3"},    {u"4", u"$", u"4"},      {u"5", u"%", u"5"},
        {u"6", u"^", u"6"},    {u"7", u"&", u"7"},      {u"8", u"*", u"8"},
        {u"9", u"(", u"9"},    {u"0", u")", u"0"},      {u"-", u"_", u"-"},
        {u"+", u"+", u"="},    {u"[", u"{", u"["},      {u"]", u"}", u"]"},
        {u"\\", u"|", u"\\"},  {u";", u":", u";"},      {u"'", u"\"", u"'"},
        {u"<", u"<", u","},    {u">", u">", u"."},      {u"?", u"?", u"/"},
        {u"Up", u"↑", u""},    {u"Down", u"↓", u""},    {u"Left", u"←", u""},
        {u"Right", u"→", u""}, {u"PGUP", u"PgUp", u""}, {u"PGDN", u"PgDn", u""},
        {u"DEL", u"Del", u""}, {u"END", u"End", u""},   {u"BackSpace", u"Backspace", u""},
        {u"Space", u"", u""},
    };
    for (const Row& row : kRows) {
        if (c == QString::fromUtf16(row.caption)) {
            return {QString::fromUtf16(row.top), QString::fromUtf16(row.bottom)};
        }
    }
    return {c, {}};
}

void drawTitle(QPainter& p)
{
    // The main window's word mark, and what this window is for.
    const QRectF cap(30, 40, 30, 30);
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
    p.drawText(QRectF(70, 36, 200, 34), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("ORVO"));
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
    drawBody(p, canvas.size(), 18);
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
