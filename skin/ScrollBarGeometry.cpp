#include "ScrollBarGeometry.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace skin {

namespace {

// Sums and products of positions and pixels are taken in 64 bits; a result is brought back into int here, so
// that a hostile range cannot wrap a rectangle round.
int saturated(std::int64_t value)
{
    return int(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int innerLength(const ScrollBarShape& shape)
{
    return std::max(0, shape.barLength - 2 * shape.cellSize);
}

// Positions the thumb can take beyond the first: max - min - page + 1.
std::int64_t travel(const ScrollInfo& info)
{
    return std::int64_t(info.max) - info.min - info.page + 1;
}

// page × inner / (max - min + 1), the page being unsigned as the platform's scroll information has it. An empty
// or reversed range has nothing to divide by and gives 0; a page larger than the range gives the whole channel.
int thumbShare(const ScrollInfo& info, int inner)
{
    const std::int64_t span = std::int64_t(info.max) - info.min + 1;
    if (span <= 0) {
        return 0;
    }
    const std::uint64_t share = std::uint64_t(std::uint32_t(info.page)) * std::uint32_t(inner) / std::uint64_t(span);
    return int(std::min<std::uint64_t>(share, std::uint64_t(inner)));
}

// The thumb a press or drag works with: present whenever the channel has room for it.
int grippedThumb(const ScrollInfo& info, int inner)
{
    return inner >= kMinThumb ? std::max(kMinThumb, thumbShare(info, inner)) : 0;
}

int arrowLength(const ScrollBarShape& shape, int inner)
{
    return inner != 0 ? shape.cellSize : shape.barLength / 2;
}

// Distance of the thumb from the first arrow. A position outside the range would put the thumb outside the
// channel; it stops at the channel's ends instead.
int thumbOffset(const ScrollInfo& info, int inner, int thumb)
{
    const std::int64_t range = travel(info);
    const std::int64_t p = info.trackPos != -1 ? info.trackPos : info.pos;
    const std::int64_t room = inner - thumb;
    const std::int64_t offset = range != 0 ? p * room / range : room / 2;
    return int(std::clamp<std::int64_t>(offset, 0, room));
}

} // namespace

SkinRect scrollPartRect(const ScrollBarShape& shape, const ScrollInfo& info, int part)
{
    const int inner = innerLength(shape);
    const int thumb = travel(info) != 0 ? grippedThumb(info, inner) : 0;
    const int arrow = arrowLength(shape, inner);
    const int thumbTop = arrow + thumbOffset(info, inner, thumb);
    int from = 0;
    int to = 0;
    switch (part) {
    case scroll::LineUp:
        to = arrow;
        break;
    case scroll::PageUp:
        from = arrow;
        to = thumbTop;
        break;
    case scroll::Thumb:
        from = thumbTop;
        to = thumbTop + thumb;
        break;
    case scroll::PageDown:
        from = thumbTop + thumb;
        to = shape.barLength - arrow;
        break;
    case scroll::LineDown:
        from = shape.barLength - arrow;
        to = shape.barLength;
        break;
    default:
        return SkinRect{0, 0, 0, 0};
    }
    return shape.vertical ? SkinRect{0, from, shape.cellSize, to} : SkinRect{from, 0, to, shape.cellSize};
}

int scrollHitTest(const ScrollBarShape& shape, const ScrollInfo& info, int c)
{
    if (c < 0) {
        return scroll::None;
    }
    const int inner = innerLength(shape);
    const int thumb = grippedThumb(info, inner);
    const int arrow = arrowLength(shape, inner);
    if (c < arrow) {
        return scroll::LineUp;
    }
    const int thumbTop = arrow + thumbOffset(info, inner, thumb);
    if (c < thumbTop) {
        return scroll::PageUp;
    }
    if (c < thumbTop + thumb) {
        return scroll::Thumb;
    }
    if (c < shape.barLength - arrow) {
        return scroll::PageDown;
    }
    return scroll::LineDown;
}

int scrollDragPosition(const ScrollBarShape& shape, const ScrollInfo& info, int startPos, int delta)
{
    const int inner = innerLength(shape);
    const int thumb = grippedThumb(info, inner);
    const std::int64_t range = travel(info);
    std::int64_t pos = startPos;
    if (inner != thumb) {
        pos += std::int64_t(delta) * range / (inner - thumb);
    }
    return pos < info.min ? info.min : saturated(std::min(pos, range));
}

void applyScrollInfo(ScrollInfo& state, const ScrollInfo& source, unsigned mask)
{
    if (mask & scrollmask::Page) {
        state.page = source.page;
    }
    if (mask & scrollmask::Pos) {
        state.pos = source.pos;
    }
    if (mask & scrollmask::Range) {
        state.min = source.min;
        state.max = source.max;
    }
}

void copyScrollInfo(const ScrollInfo& state, ScrollInfo& target, unsigned mask)
{
    if (mask & scrollmask::Page) {
        target.page = state.page;
    }
    if (mask & scrollmask::Pos) {
        target.pos = state.pos;
    }
    if (mask & scrollmask::TrackPos) {
        target.trackPos = state.trackPos;
    }
    if (mask & scrollmask::Range) {
        target.min = state.min;
        target.max = state.max;
    }
}

void adjustScrollRange(ScrollInfo& info, int delta)
{
    const std::int64_t max = std::int64_t(info.max) + delta;
    info.max = max < 0 ? saturated(std::int64_t(info.page) - 1) : saturated(max);
    info.pos = saturated(std::min<std::int64_t>(info.pos, travel(info)));
    info.pos = std::max(info.pos, info.min);
}

int listScrollPosition(int pos, int max, int page, std::int64_t selected)
{
    const int lastPos = std::max(0, max - page + 1); // the number of rows
    if (std::min(pos, std::max(lastPos - 1, 0)) == selected)
        return pos;
    return static_cast<int>(std::clamp<std::int64_t>(selected, 0, lastPos));
}

std::optional<int> scrolledPosition(const ScrollInfo& info, int code, int trackPos)
{
    int pos = info.pos;
    switch (code) {
    case scroll::LineUp:
        --pos;
        break;
    case scroll::LineDown:
        ++pos;
        break;
    case scroll::PageUp:
        pos -= info.page;
        break;
    case scroll::PageDown:
        pos += info.page;
        break;
    case scroll::EndTrack:
    case scroll::Thumb:
        pos = trackPos;
        break;
    default:
        return std::nullopt;
    }
    return std::clamp(pos, info.min, std::max(info.min, info.max - info.page + 1));
}

} // namespace skin
