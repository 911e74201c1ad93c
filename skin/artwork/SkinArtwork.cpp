// Draws the skin bitmaps of the program's windows from the same descriptors the windows use. Each window, or each
// page of a window of pages, has three pictures of the same size: the normal face, the face with every item lit as
// under the pointer, and the face with every item in its active state; the window copies an item's rectangle from
// the second or third.

#include "SkinArtwork.h"

using artwork::ItemState;

QImage drawSkinBitmap(int id)
{
    for (const WindowArtwork& window : kArtwork) {
        const std::span<const skin::WindowBitmaps> pages = skin::picturesOf(*window.layout);
        for (std::size_t i = 0; i < pages.size(); ++i) {
            const skin::WindowBitmaps& bitmaps = pages[i];
            const ItemState states[] = {ItemState::Normal, ItemState::Hover, ItemState::Active};
            const int ids[] = {bitmaps.background, bitmaps.hover, bitmaps.active};
            for (std::size_t s = 0; s < std::size(ids); ++s) {
                if (id == ids[s]) {
                    return window.drawPage != nullptr ? window.drawPage(states[s], static_cast<int>(i) + 1)
                                                      : window.draw(states[s]);
                }
            }
        }
    }
    for (std::size_t i = 0; i < std::size(skin::kControlBitmapIds); ++i) {
        if (id == skin::kControlBitmapIds[i]) {
            return kControlArtwork[i]();
        }
    }
    return QImage();
}
