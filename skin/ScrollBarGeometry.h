#pragma once

// Qt-free geometry of the skinned scroll bar (SkinScrollBar.h): its scroll state, where each part lies and which
// part a point hits. A vertical bar's numbers run along y; a horizontal bar uses the same numbers along x and
// transposes each rectangle. The formulas take min as 0, which is how every bar of the program is used.

#include "SkinLayout.h"

#include <cstdint>
#include <optional>

namespace skin {

// Parts of a bar and the codes its owner is notified with; a part's number is its code.
namespace scroll {
constexpr int None = -1;
constexpr int LineUp = 0;   // the first arrow (up or left)
constexpr int LineDown = 1; // the second arrow (down or right)
constexpr int PageUp = 2;   // the channel before the thumb
constexpr int PageDown = 3; // the channel after the thumb
constexpr int EndTrack = 4; // notification only: a drag ended at the track position
constexpr int Thumb = 5;    // the thumb; as a notification: it is being dragged to the track position
} // namespace scroll

// Which fields of ScrollInfo a set or get takes.
namespace scrollmask {
constexpr unsigned Range = 0x1; // min and max
constexpr unsigned Page = 0x2;
constexpr unsigned Pos = 0x4;
constexpr unsigned TrackPos = 0x10; // read only: a set ignores it
constexpr unsigned All = Range | Page | Pos | TrackPos;
} // namespace scrollmask

struct ScrollInfo
{
    int min = 0;
    int max = 0;
    int page = 0;
    int pos = 0;
    int trackPos = -1; // the dragged thumb's position; -1 while no drag runs
    constexpr bool operator==(const ScrollInfo&) const = default;
};

// The thumb is never shorter than this when the channel has room for it.
constexpr int kMinThumb = 6;

struct ScrollBarShape
{
    bool vertical = true;
    int cellSize = 0;  // thickness, and the length of each arrow
    int barLength = 0; // height of a vertical bar, width of a horizontal one
};

// The part's rectangle in the bar's coordinates; an empty rectangle at 0 for scroll::None or a code that is no
// part. With a page covering the whole range the thumb's rectangle is empty, in the middle of the channel.
SkinRect scrollPartRect(const ScrollBarShape& shape, const ScrollInfo& info, int part);

// The part at coordinate c along the bar (y of a vertical bar, x of a horizontal one): scroll::None for a
// negative c, the second arrow for any c past the channel. Unlike the drawn thumb, the thumb hit here is never
// removed by a page covering the whole range, so a press there still starts a drag.
int scrollHitTest(const ScrollBarShape& shape, const ScrollInfo& info, int c);

// The track position of a thumb dragged by delta pixels from where it lay at startPos: min at least, then at
// most max - min - page + 1.
int scrollDragPosition(const ScrollBarShape& shape, const ScrollInfo& info, int startPos, int delta);

// Takes the fields that the mask names (scrollmask::TrackPos is ignored) from source into state.
void applyScrollInfo(ScrollInfo& state, const ScrollInfo& source, unsigned mask);
// Copies the fields that the mask names from state into target; the others of target stay as they were.
void copyScrollInfo(const ScrollInfo& state, ScrollInfo& target, unsigned mask);

// An owner's list grew or shrank by delta rows: max moves by delta (to page - 1 when it would fall below 0), then
// pos is limited to max - min - page + 1 and raised to min at least.
void adjustScrollRange(ScrollInfo& info, int delta);

// A list's bar over rows where a position selects the row of its number and the one past the last selects the
// last: the position after a refresh to a range of max and page with row selected. pos moves only when it
// stands for another row than the selected one.
int listScrollPosition(int pos, int max, int page, std::int64_t selected);

// The position a notification code (scroll::LineUp .. scroll::Thumb) moves a bar to, limited to min at least and
// max - page + 1 at most; nullopt for a code that moves nothing.
std::optional<int> scrolledPosition(const ScrollInfo& info, int code, int trackPos);

} // namespace skin
