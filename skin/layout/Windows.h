#pragma once

// Every skinned window of the program, and from them the skin bitmaps that the program loads at start.

#include "MainLayout.h"
#include "ProgressLayout.h"
#include "ScrollBarLayout.h"

#include <algorithm>
#include <array>

namespace skin {

inline constexpr const WindowLayout* kWindows[] = {&mainwindow::kLayout, &progress::kLayout};

// The skins of controls that the windows place, one bitmap each.
inline constexpr int kControlBitmapIds[] = {scrollbar::kBitmap};

// The pictures of windows still to come, loaded already; each moves into its window's descriptor with it.
namespace pending {
constexpr int KeyDialogFirst = 107; // the key dialog's pages, 107 to 127
constexpr int KeyDialogLast = 127;
constexpr int FirmwareBackground = 128;
constexpr int FirmwareHover = 129;
constexpr int FirmwareActive = 130;
constexpr int BacklightBackground = 131;
constexpr int BacklightActive = 132;
constexpr int kExtraIds[] = {FirmwareBackground, FirmwareHover, FirmwareActive, BacklightBackground, BacklightActive};
constexpr std::size_t kCount = KeyDialogLast - KeyDialogFirst + 1 + std::size(kExtraIds);
} // namespace pending

// Every bitmap id that a window of the program uses, ascending; CSkinResources loads these at start.
inline constexpr auto kSkinBitmapIds = [] {
    std::array<int, std::size(kWindows) * 3 + std::size(kControlBitmapIds) + pending::kCount> ids{};
    std::size_t n = 0;
    for (const WindowLayout* window : kWindows) {
        ids[n++] = window->bitmaps.background;
        ids[n++] = window->bitmaps.hover;
        ids[n++] = window->bitmaps.active;
    }
    for (int id : kControlBitmapIds) {
        ids[n++] = id;
    }
    for (int id = pending::KeyDialogFirst; id <= pending::KeyDialogLast; ++id) {
        ids[n++] = id;
    }
    for (int id : pending::kExtraIds) {
        ids[n++] = id;
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}();
static_assert(std::adjacent_find(kSkinBitmapIds.begin(), kSkinBitmapIds.end()) == kSkinBitmapIds.end(),
              "two windows share a bitmap id");

} // namespace skin
