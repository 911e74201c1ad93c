#include "FocusOrder.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <numeric>

namespace skin {

namespace {

// Twice the middle, to stay in whole numbers.
int middle2(int low, int high)
{
    return low + high;
}

struct Span
{
    int low;
    int high; // outside
};

// The extent along the direction's axis and across it.
Span along(const SkinRect& rect, FocusDirection direction)
{
    const bool horizontal = direction == FocusDirection::Left || direction == FocusDirection::Right;
    return horizontal ? Span{rect.left, rect.right} : Span{rect.top, rect.bottom};
}

Span across(const SkinRect& rect, FocusDirection direction)
{
    const bool horizontal = direction == FocusDirection::Left || direction == FocusDirection::Right;
    return horizontal ? Span{rect.top, rect.bottom} : Span{rect.left, rect.right};
}

bool forward(FocusDirection direction)
{
    return direction == FocusDirection::Right || direction == FocusDirection::Down;
}

} // namespace

std::vector<int> readingOrder(std::span<const SkinRect> rects)
{
    std::vector<int> byTop(rects.size());
    std::iota(byTop.begin(), byTop.end(), 0);
    std::stable_sort(byTop.begin(), byTop.end(), [&rects](int a, int b) { return rects[a].top < rects[b].top; });
    std::size_t rowStart = 0;
    for (std::size_t i = 0; i < byTop.size(); ++i) {
        const SkinRect& first = rects[byTop[rowStart]];
        const int middle = middle2(rects[byTop[i]].top, rects[byTop[i]].bottom);
        if (i > rowStart && middle >= 2 * first.bottom) {
            std::stable_sort(byTop.begin() + rowStart, byTop.begin() + i,
                             [&rects](int a, int b) { return rects[a].left < rects[b].left; });
            rowStart = i;
        }
    }
    std::stable_sort(byTop.begin() + rowStart, byTop.end(),
                     [&rects](int a, int b) { return rects[a].left < rects[b].left; });
    return byTop;
}

int nearestInDirection(std::span<const SkinRect> rects, int from, FocusDirection direction)
{
    if (from < 0 || static_cast<std::size_t>(from) >= rects.size()) {
        return -1;
    }
    const SkinRect& start = rects[from];
    const Span startAlong = along(start, direction);
    const Span startAcross = across(start, direction);
    // A candidate's middle must lie past from's edge that way: a key of the next row that starts half a pixel
    // to the left is not to the left.
    const int startEdge = 2 * (forward(direction) ? startAlong.high : startAlong.low);
    const int startAcrossMiddle = middle2(startAcross.low, startAcross.high);
    const int sign = forward(direction) ? 1 : -1;

    std::vector<int> beyond;
    bool anyShared = false;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const Span a = along(rects[i], direction);
        if (static_cast<int>(i) == from || sign * (middle2(a.low, a.high) - startEdge) <= 0) {
            continue;
        }
        beyond.push_back(static_cast<int>(i));
        const Span c = across(rects[i], direction);
        anyShared = anyShared || (c.low < startAcross.high && c.high > startAcross.low);
    }
    // The gap between from and a candidate along the direction; overlapping ones have none.
    auto gap = [&](int i) {
        const Span a = along(rects[i], direction);
        return std::max(0, forward(direction) ? a.low - startAlong.high : startAlong.low - a.high);
    };
    // How far the candidate lies from from's middle across the direction (twice the pixels).
    auto offset = [&](int i) {
        const Span c = across(rects[i], direction);
        if (2 * c.low > startAcrossMiddle) {
            return 2 * c.low - startAcrossMiddle;
        }
        if (2 * (c.high - 1) < startAcrossMiddle) {
            return startAcrossMiddle - 2 * (c.high - 1);
        }
        return 0;
    };
    std::erase_if(beyond, [&](int i) {
        const Span c = across(rects[i], direction);
        return anyShared && !(c.low < startAcross.high && c.high > startAcross.low);
    });
    if (beyond.empty()) {
        return -1;
    }
    int nearestGap = std::numeric_limits<int>::max();
    for (int i : beyond) {
        nearestGap = std::min(nearestGap, gap(i));
    }
    // The nearest row (or column): within half of from's own extent of the nearest gap.
    const int tolerance = (startAlong.high - startAlong.low) / 2;
    int best = -1;
    for (int i : beyond) {
        if (gap(i) > nearestGap + tolerance) {
            continue;
        }
        if (best < 0 || offset(i) < offset(best) || (offset(i) == offset(best) && gap(i) < gap(best))) {
            best = i;
        }
    }
    return best;
}

int WheelNotches::add(int delta)
{
    if ((m_rest > 0 && delta < 0) || (m_rest < 0 && delta > 0)) {
        m_rest = 0;
    }
    m_rest += delta;
    const int notches = m_rest / kNotch;
    m_rest -= notches * kNotch;
    return notches;
}

} // namespace skin
