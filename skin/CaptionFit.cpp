#include "CaptionFit.h"

#include "SkinLayout.h"
#include "SkinResources.h"
#include "SkinText.h"

#include <ShownText.h>

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace skin {

namespace {

qreal lineHeight(const QFont& font)
{
    const QFontMetricsF metrics(font);
    return metrics.ascent() + metrics.descent();
}

// Each line cut after kLongestShownText units: a line of a million characters would take minutes to measure.
QString boundedLines(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (std::size_t(line.size()) > kLongestShownText) {
            line = toQString(shownPart(line.toStdU16String()));
        }
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

int alignmentOf(int textFormat)
{
    switch (textFormat) {
    case TextCentred:
        return Qt::AlignTop | Qt::AlignHCenter;
    case TextRight:
        return Qt::AlignTop | Qt::AlignRight;
    default:
        return Qt::AlignTop | Qt::AlignLeft;
    }
}

namespace {

// The widest line's advance and the height from the first line's ascent to the last one's descent.
QSizeF extentOf(const QFont& font, const QString& text)
{
    // Fractional metrics, as text layout uses them: the rounded ones can be a pixel short.
    const QFontMetricsF metrics(font);
    const QStringList lines = text.split(QLatin1Char('\n'));
    qreal widest = 0;
    for (const QString& line : lines) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    return {widest, qreal(lines.size() - 1) * metrics.lineSpacing() + metrics.ascent() + metrics.descent()};
}

bool extentFits(QSizeF extent, QSize place)
{
    return std::ceil(extent.width()) <= place.width() && std::ceil(extent.height()) <= place.height();
}

} // namespace

bool fitsIn(const QFont& font, const QString& text, QSize place)
{
    return extentFits(extentOf(font, text), place);
}

int fittingFontIndex(const CSkinResources& resources, const QString& text, QSize place, int preferred)
{
    const int smallest = std::min(preferred, kSmallestCaptionFont);
    const QSizeF extent = extentOf(resources.font(preferred), text);
    if (extentFits(extent, place) || preferred <= smallest) {
        return preferred;
    }
    // Text grows about in step with its font: start from the size that scale gives, and measure from there, since
    // each size measured lays the text out again (a window of many captions would wait for all of them).
    const qreal scale =
        std::min(place.width() / std::max(extent.width(), 1.0), place.height() / std::max(extent.height(), 1.0));
    int index = std::clamp(int(preferred * scale), smallest, preferred - 1);
    if (fitsIn(resources.font(index), text, place)) {
        while (index + 1 < preferred && fitsIn(resources.font(index + 1), text, place)) {
            ++index;
        }
        return index;
    }
    while (index > smallest) {
        if (fitsIn(resources.font(--index), text, place)) {
            return index;
        }
    }
    return smallest;
}

FittedCaption fitCaption(const CSkinResources& resources, const QString& whole, QSize place, int preferred)
{
    const QString text = boundedLines(whole);
    const int index = fittingFontIndex(resources, text, place, preferred);
    const QFont& font = resources.font(index);
    if (fitsIn(font, text, place)) {
        if (index == preferred || text.contains(QLatin1Char('\n'))) {
            return {index, text};
        }
        // Laid out, a line can take a pixel more than its metrics say.
        const int room = place.height() - int(std::ceil(lineHeight(font))) - 1;
        const int drop = int(std::floor((lineHeight(resources.font(preferred)) - lineHeight(font)) / 2));
        return {index, text, std::clamp(drop, 0, std::max(room, 0))};
    }
    const QFontMetrics metrics(font);
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        line = metrics.elidedText(line, Qt::ElideRight, place.width());
    }
    return {index, lines.join(QLatin1Char('\n'))};
}

} // namespace skin
