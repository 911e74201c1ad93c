#include "KeycapPainter.h"

#include "SkinItem.h"
#include "SkinResources.h"
#include "SkinText.h"

#include <ShownText.h>

#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>

#include <optional>

namespace skin {

namespace {

// Room between the face's edge and its text.
constexpr int kTextMargin = 2;
// No character of the shared fonts is narrower at the smallest caption font, so a line of the text area holds
// no more characters than its width in these.
constexpr int kNarrowestCharacter = 2;
// The row at the top of the face that holds the mark of a macro or an emulation.
constexpr int kMarkRow = 8;
// The corner marker of a changed key: the length of its sides.
constexpr qreal kChangedMarker = 11;
constexpr int kFaceRadius = 5;
constexpr int kSkirtRadius = 7;

const QColor kPrintedText(200, 200, 200);
const QColor kUnusedText(96, 100, 108);
// Laid over the skin's face of a key that does nothing: the legend shows through, dimmed.
const QColor kUnusedVeil(20, 21, 24, 160);

QLinearGradient faceGradient(const QRectF& face, SkinRgb top, SkinRgb bottom)
{
    QLinearGradient gradient(face.topLeft(), face.bottomLeft());
    gradient.setColorAt(0, toQColor(top));
    gradient.setColorAt(1, toQColor(bottom));
    return gradient;
}

// A text's two halves around the word end nearest its middle; none for a single word.
std::optional<QString> splitInTwo(const QString& text)
{
    int best = -1;
    for (int i = 1; i < text.size() - 1; ++i) {
        const QChar c = text.at(i);
        const bool wordEnd = c == QLatin1Char(' ') || c == QLatin1Char('/') || c == QLatin1Char('+') ||
                             c == QLatin1Char('-') || c == QLatin1Char('_');
        if (wordEnd && (best < 0 || std::abs(i - text.size() / 2) < std::abs(best - text.size() / 2)))
            best = i;
    }
    if (best < 0)
        return std::nullopt;
    // A space ends the first line; any other sign stays at its end.
    const bool space = text.at(best) == QLatin1Char(' ');
    return text.left(space ? best : best + 1) + QLatin1Char('\n') + text.mid(best + 1);
}

void paintWholeCap(QPainter& painter, const QRect& place, KeycapLook look)
{
    const QRectF skirt = QRectF(place).adjusted(2, 2, -2, -2);
    painter.setPen(QPen(QColor(10, 10, 12), 1));
    painter.setBrush(faceGradient(skirt, {24, 25, 28}, {14, 15, 17}));
    painter.drawRoundedRect(skirt, kSkirtRadius, kSkirtRadius);
    const QRectF face = keycapFace(place);
    painter.setPen(QPen(QColor(255, 255, 255, 30), 1));
    painter.setBrush(look == KeycapLook::Unused ? faceGradient(face, {50, 53, 59}, {38, 40, 45})
                                                : faceGradient(face, kLitFaceTop, kLitFaceBottom));
    painter.drawRoundedRect(face, kFaceRadius, kFaceRadius);
}

void paintMark(QPainter& painter, const QRect& face, KeycapMark mark)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(toQColor(kAccentColour));
    const QPointF corner(face.left() + 5, face.top() + 5);
    if (mark == KeycapMark::Macro) {
        // A recording dot: the keyboard plays back what was recorded.
        painter.drawEllipse(corner, 2.5, 2.5);
    } else if (mark == KeycapMark::Emulation) {
        // Three keys in a row: typed one after another.
        for (int i = 0; i < 3; ++i)
            painter.drawRect(QRectF(corner.x() - 2.5 + i * 4, corner.y() - 1.5, 3, 3));
    }
}

void paintChangedMarker(QPainter& painter, const QRect& place)
{
    const QRectF skirt = QRectF(place).adjusted(2, 2, -2, -2);
    const QPolygonF corner{{skirt.right() - kChangedMarker, skirt.top()},
                           {skirt.right(), skirt.top()},
                           {skirt.right(), skirt.top() + kChangedMarker}};
    painter.setPen(Qt::NoPen);
    painter.setBrush(toQColor(kHighlightColour));
    painter.drawPolygon(corner);
}

void paintText(QPainter& painter, const CSkinResources& resources, const QRect& area, const QString& text,
               const QColor& colour)
{
    const FittedCaption fitted = fitKeycapText(resources, text, area.size());
    painter.setFont(resources.font(fitted.fontIndex));
    painter.setPen(colour);
    painter.drawText(area, Qt::AlignCenter, fitted.text);
}

} // namespace

QRect keycapFace(const QRect& place)
{
    return place.adjusted(kKeyFaceInsets.left, kKeyFaceInsets.top, -kKeyFaceInsets.right, -kKeyFaceInsets.bottom);
}

QRect keycapTextArea(const QRect& place, KeycapMark mark)
{
    const QRect area = keycapFace(place).adjusted(kTextMargin, kTextMargin, -kTextMargin, -kTextMargin);
    return mark == KeycapMark::None ? area : area.adjusted(0, kMarkRow, 0, 0);
}

FittedCaption fitKeycapText(const CSkinResources& resources, const QString& text, QSize area)
{
    // A text longer than two lines of the area could hold is cut before anything is measured (laying out a name of
    // a million characters takes a good part of a second, one of a few hundred still a millisecond), and shown cut,
    // with its ellipsis, in the smallest font: no larger one holds a text that long.
    const std::size_t room =
        std::min(kLongestShownText, std::size_t(2 * std::max(area.width(), 0) / kNarrowestCharacter + 1));
    if (std::size_t(text.size()) > room) {
        const std::u16string_view start(reinterpret_cast<const char16_t*>(text.utf16()), room + 1);
        return fitCaption(resources, toQString(shownPart(start, room)), area, kSmallestCaptionFont);
    }
    // Above the smallest font, the font found is one the text fits in; only there is it measured again.
    const auto wholeIn = [&resources, area](const QString& lines, int index) {
        return index > kSmallestCaptionFont || fitsIn(resources.font(index), lines, area);
    };
    const int oneLine = fittingFontIndex(resources, text, area, kKeycapFont);
    const bool oneLineWhole = wholeIn(text, oneLine);
    if (oneLineWhole && oneLine == kKeycapFont)
        return {oneLine, text};
    if (const std::optional<QString> halves = splitInTwo(text)) {
        const int twoLines = fittingFontIndex(resources, *halves, area, kKeycapFont);
        if ((!oneLineWhole || twoLines > oneLine) && wholeIn(*halves, twoLines))
            return {twoLines, *halves};
    }
    // Cut with an ellipsis where even the smallest font is too wide.
    return oneLineWhole ? FittedCaption{oneLine, text} : fitCaption(resources, text, area, kKeycapFont);
}

void paintKeycap(QPainter& painter, const CSkinResources& resources, const QRect& place, const KeycapText& cap,
                 const KeycapPaint& how)
{
    painter.save();
    painter.setClipRect(place);
    painter.setRenderHint(QPainter::Antialiasing);
    if (how.frame.isValid() && how.frame != Qt::black) {
        painter.setPen(QPen(how.frame, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(place).adjusted(1, 1, -1, -1), kSkirtRadius + 1, kSkirtRadius + 1);
    }
    if (how.wholeCap)
        paintWholeCap(painter, place, cap.look);

    const QString text = toQString(cap.text);
    const QRect face = keycapFace(place);
    switch (cap.look) {
    case KeycapLook::Printed:
        if (how.wholeCap)
            paintText(painter, resources, keycapTextArea(place, KeycapMark::None), text, kPrintedText);
        break;
    case KeycapLook::Unused:
        if (how.wholeCap) {
            paintText(painter, resources, keycapTextArea(place, KeycapMark::None), text, kUnusedText);
        } else {
            painter.setPen(Qt::NoPen);
            painter.setBrush(kUnusedVeil);
            painter.drawRoundedRect(QRectF(face), kFaceRadius, kFaceRadius);
        }
        break;
    case KeycapLook::Reassigned:
        if (!how.wholeCap) {
            // A lit face over the skin's, hiding the printed legend.
            painter.setPen(QPen(QColor(255, 255, 255, 40), 1));
            painter.setBrush(faceGradient(face, kLitFaceTop, kLitFaceBottom));
            painter.drawRoundedRect(QRectF(face), kFaceRadius, kFaceRadius);
        }
        paintMark(painter, face, cap.mark);
        paintText(painter, resources, keycapTextArea(place, cap.mark), text, toQColor(kAccentColour));
        break;
    }
    if (how.changed)
        paintChangedMarker(painter, place);
    painter.restore();
}

} // namespace skin
