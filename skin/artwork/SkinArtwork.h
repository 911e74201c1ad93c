#pragma once

#include <QImage>

#include <array>

// The three pictures every skinned window has: its normal face, every item as under the pointer, every item
// in its active state.
enum class ItemState
{
    Normal,
    Hover,
    Active,
};

// The bitmap ids this generator draws.
inline constexpr std::array<int, 6> kDrawnBitmapIds = {101, 102, 103, 139, 140, 141};

// Draws a skin bitmap. A null image for an id this generator does not draw. Needs a QGuiApplication (fonts).
QImage drawSkinBitmap(int id);
