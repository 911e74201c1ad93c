#pragma once

#include "ArtworkPrimitives.h"

#include <layout/Windows.h>

#include <array>

// Each window's pictures, drawn by its own artwork file. Need a QGuiApplication (fonts).
QImage drawMainWindow(artwork::ItemState state);
QImage drawProgressDialog(artwork::ItemState state);
// The scroll bars' skin (layout/ScrollBarLayout.h).
QImage drawScrollBarSkin();

// The windows this generator draws, with their descriptors.
struct WindowArtwork
{
    const skin::WindowLayout* layout;
    QImage (*draw)(artwork::ItemState state);
};
inline constexpr WindowArtwork kArtwork[] = {
    {&skin::mainwindow::kLayout, drawMainWindow},
    {&skin::progress::kLayout, drawProgressDialog},
};

// The controls this generator draws, one bitmap each, in the order of skin::kControlBitmapIds.
inline constexpr QImage (*kControlArtwork[])() = {drawScrollBarSkin};
static_assert(std::size(kControlArtwork) == std::size(skin::kControlBitmapIds));

// The bitmap ids this generator draws: three per window, one per control.
inline constexpr auto kDrawnBitmapIds = [] {
    std::array<int, std::size(kArtwork) * 3 + std::size(kControlArtwork)> ids{};
    std::size_t n = 0;
    for (const WindowArtwork& window : kArtwork) {
        ids[n++] = window.layout->bitmaps.background;
        ids[n++] = window.layout->bitmaps.hover;
        ids[n++] = window.layout->bitmaps.active;
    }
    for (int id : skin::kControlBitmapIds) {
        ids[n++] = id;
    }
    return ids;
}();

// Draws a skin bitmap. A null image for an id this generator does not draw.
QImage drawSkinBitmap(int id);
