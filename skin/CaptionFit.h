#pragma once

#include <QFont>
#include <QRect>
#include <QString>

class CSkinResources;

// Captions that stay inside their places whatever the language: a caption too large for its place takes the
// largest smaller shared font it fits in, and one that fits in none is cut with an ellipsis.
namespace skin {

// Below this the shared fonts no longer read well on the dark faces.
inline constexpr int kSmallestCaptionFont = 9;

// Qt alignment flags of a caption in its place: at the top, across as its text format (skin::SkinTextFormat) says.
int alignmentOf(int textFormat);

// Whether every line of the text, in the font, lies inside a place of this size: the widest line's advance
// across, and the lines from the first one's ascent to the last one's descent down.
bool fitsIn(const QFont& font, const QString& text, QSize place);

// The largest of the shared fonts from preferred down to kSmallestCaptionFont that the text fits in;
// kSmallestCaptionFont when none does. A preferred font smaller than that is kept.
int fittingFontIndex(const CSkinResources& resources, const QString& text, QSize place, int preferred);

// A caption as it is drawn in its place: its font, its text, cut with an ellipsis where even the smallest font
// is too wide, and how far below the top of the place it starts. Each line is first cut after kLongestShownText
// units (ShownText.h). A line in a smaller font than its place's own keeps the middle that line would have had,
// so that it stays level with the captions beside it.
struct FittedCaption
{
    int fontIndex;
    QString text;
    int drop = 0;

    QRect placeIn(const QRect& place) const { return place.adjusted(0, drop, 0, 0); }
};
FittedCaption fitCaption(const CSkinResources& resources, const QString& text, QSize place, int preferred);

} // namespace skin
