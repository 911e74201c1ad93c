#pragma once

#include "ArtworkPrimitives.h"

#include <layout/Windows.h>

#include <array>

// Each window's pictures, drawn by its own artwork file. Need a QGuiApplication (fonts).
QImage drawMainWindow(artwork::ItemState state);
QImage drawProgressDialog(artwork::ItemState state);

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

// The bitmap ids this generator draws: three per window.
inline constexpr auto kDrawnBitmapIds = [] {
    std::array<int, std::size(kArtwork) * 3> ids{};
    std::size_t n = 0;
    for (const WindowArtwork& window : kArtwork) {
        ids[n++] = window.layout->bitmaps.background;
        ids[n++] = window.layout->bitmaps.hover;
        ids[n++] = window.layout->bitmaps.active;
    }
    return ids;
}();

// Draws a skin bitmap. A null image for an id this generator does not draw.
QImage drawSkinBitmap(int id);
