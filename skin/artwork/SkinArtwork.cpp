// Draws the skin bitmaps of the program's windows from the same descriptors the windows use. Each window has
// three pictures of the same size: the normal face, the face with every item lit as under the pointer, and the
// face with every item in its active state; the window copies an item's rectangle from the second or third.

#include "SkinArtwork.h"

using artwork::ItemState;

QImage drawSkinBitmap(int id)
{
    for (const WindowArtwork& window : kArtwork) {
        const skin::WindowBitmaps& bitmaps = window.layout->bitmaps;
        if (id == bitmaps.background) {
            return window.draw(ItemState::Normal);
        }
        if (id == bitmaps.hover) {
            return window.draw(ItemState::Hover);
        }
        if (id == bitmaps.active) {
            return window.draw(ItemState::Active);
        }
    }
    for (std::size_t i = 0; i < std::size(skin::kControlBitmapIds); ++i) {
        if (id == skin::kControlBitmapIds[i]) {
            return kControlArtwork[i]();
        }
    }
    return QImage();
}
