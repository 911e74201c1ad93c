#pragma once

#include "ArtworkPrimitives.h"

#include <layout/Windows.h>

#include <algorithm>
#include <array>

// Each window's pictures, drawn by its own artwork file. Need a QGuiApplication (fonts).
QImage drawMainWindow(artwork::ItemState state);
QImage drawProgressDialog(artwork::ItemState state);
// Page 1 to 7 of the key dialog (layout/KeyDialogLayout.h).
QImage drawKeyDialog(artwork::ItemState state, int page);
// The scroll bars' skin (layout/ScrollBarLayout.h).
QImage drawScrollBarSkin();
// The firmware dialog (layout/FirmwareLayout.h).
QImage drawFirmwareDialog(artwork::ItemState state);
// The backlight dialog (layout/BacklightLayout.h); its hover and active pictures are one.
QImage drawBacklightDialog(artwork::ItemState state);

// The windows this generator draws, with their descriptors. A window of pages draws each page by drawPage,
// page 1 first; any other by draw.
struct WindowArtwork
{
    const skin::WindowLayout* layout;
    QImage (*draw)(artwork::ItemState state);
    QImage (*drawPage)(artwork::ItemState state, int page) = nullptr;
};
inline constexpr WindowArtwork kArtwork[] = {
    {&skin::mainwindow::kLayout, drawMainWindow},        {&skin::progress::kLayout, drawProgressDialog},
    {&skin::keydialog::kLayout, nullptr, drawKeyDialog}, {&skin::backlight::kLayout, drawBacklightDialog},
    {&skin::firmware::kLayout, drawFirmwareDialog},
};
static_assert(std::all_of(std::begin(kArtwork), std::end(kArtwork), [](const WindowArtwork& window) {
    return window.layout->pages.empty() ? window.draw != nullptr : window.drawPage != nullptr;
}));

// The controls this generator draws, one bitmap each, in the order of skin::kControlBitmapIds.
inline constexpr QImage (*kControlArtwork[])() = {drawScrollBarSkin};
static_assert(std::size(kControlArtwork) == std::size(skin::kControlBitmapIds));

// The generator draws the program's windows, in their order, and so each bitmap id the program loads.
constexpr bool drawsTheProgramsWindows()
{
    if (std::size(kArtwork) != std::size(skin::kWindows)) {
        return false;
    }
    for (std::size_t i = 0; i < std::size(kArtwork); ++i) {
        if (kArtwork[i].layout != skin::kWindows[i]) {
            return false;
        }
    }
    return true;
}
static_assert(drawsTheProgramsWindows());
inline constexpr const auto& kDrawnBitmapIds = skin::kWindowBitmapIds;

// Draws a skin bitmap. A null image for an id this generator does not draw.
QImage drawSkinBitmap(int id);
