#pragma once

// Every skinned window of the program, and from them the skin bitmaps that the program loads at start.

#include "BacklightLayout.h"
#include "FirmwareLayout.h"
#include "KeyDialogLayout.h"
#include "MainLayout.h"
#include "ProgressLayout.h"
#include "ScrollBarLayout.h"

#include <algorithm>
#include <array>
#include <span>

namespace skin {

inline constexpr const WindowLayout* kWindows[] = {&mainwindow::kLayout, &progress::kLayout, &keydialog::kLayout,
                                                   &backlight::kLayout, &firmware::kLayout};

// The picture sets of a window: one per page for a window of pages, page 1 first, else its only one.
constexpr std::span<const WindowBitmaps> picturesOf(const WindowLayout& window)
{
    return window.pages.empty() ? std::span<const WindowBitmaps>(&window.bitmaps, 1) : window.pages;
}

// The bitmaps of a picture set: three, or two where one highlight picture shows both the hovered and the active
// items.
constexpr std::size_t bitmapCountOf(const WindowBitmaps& pictures)
{
    return pictures.hover == pictures.active ? 2 : 3;
}

// A window of pages shows page 1 first, from the pictures its descriptor names.
constexpr bool pagedWindowsStartOnPageOne()
{
    for (const WindowLayout* window : kWindows) {
        const WindowBitmaps& first = picturesOf(*window).front();
        if (first.background != window->bitmaps.background || first.hover != window->bitmaps.hover ||
            first.active != window->bitmaps.active) {
            return false;
        }
    }
    return true;
}
static_assert(pagedWindowsStartOnPageOne());

// The skins of controls that the windows place, one bitmap each.
inline constexpr int kControlBitmapIds[] = {scrollbar::kBitmap};

// How many bitmaps the windows' picture sets have together.
inline constexpr std::size_t kPictureBitmapCount = [] {
    std::size_t count = 0;
    for (const WindowLayout* window : kWindows) {
        for (const WindowBitmaps& pictures : picturesOf(*window)) {
            count += bitmapCountOf(pictures);
        }
    }
    return count;
}();

// Every bitmap id that a window of the program uses: the picture sets of each window in the order of kWindows, then
// the controls'. The artwork generator draws them in this order.
inline constexpr auto kWindowBitmapIds = [] {
    std::array<int, kPictureBitmapCount + std::size(kControlBitmapIds)> ids{};
    std::size_t n = 0;
    for (const WindowLayout* window : kWindows) {
        for (const WindowBitmaps& pictures : picturesOf(*window)) {
            ids[n++] = pictures.background;
            ids[n++] = pictures.hover;
            if (bitmapCountOf(pictures) == 3) {
                ids[n++] = pictures.active;
            }
        }
    }
    for (int id : kControlBitmapIds) {
        ids[n++] = id;
    }
    return ids;
}();

// The same ids, ascending; CSkinResources loads these at start.
inline constexpr auto kSkinBitmapIds = [] {
    auto ids = kWindowBitmapIds;
    std::sort(ids.begin(), ids.end());
    return ids;
}();
static_assert(std::adjacent_find(kSkinBitmapIds.begin(), kSkinBitmapIds.end()) == kSkinBitmapIds.end(),
              "two windows share a bitmap id");

} // namespace skin
