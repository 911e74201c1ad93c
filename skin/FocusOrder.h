#pragma once

// Qt-free rules of the keyboard focus of a skinned window: the reading order of its elements, which Tab follows,
// and the element the arrow keys reach from another, by where both lie on the window.

#include "SkinLayout.h"

#include <span>
#include <vector>

namespace skin {

enum class FocusDirection
{
    Left,
    Right,
    Up,
    Down,
};

// The indices of rects in reading order: row by row from the top, each row from the left. A rectangle joins the
// row of the first one above it when its middle lies within that one's height, so that elements of one row with
// slightly different tops stay together.
std::vector<int> readingOrder(std::span<const SkinRect> rects);

// The index of the rectangle the arrow key in direction reaches from rects[from], or -1 when none lies that way.
// Only rectangles whose middle lies past from's edge that way count; those that share some of from's height (left,
// right) or width (up, down) come first. Of those, the nearest row or column wins, and in it the one nearest to
// from's middle across the direction: from F1 down lands on the key under F1's middle, not on the nearest one.
int nearestInDirection(std::span<const SkinRect> rects, int from, FocusDirection direction);

// Whole notches of a mouse wheel that reports in eighths of a degree, 120 to the notch. A high-resolution wheel
// sends parts of a notch; they add up until they make a whole one. Turning the other way drops the part kept.
class WheelNotches
{
public:
    static constexpr int kNotch = 120;
    // The notches that delta completes; positive away from the user (up).
    int add(int delta);

private:
    int m_rest = 0;
};

} // namespace skin
