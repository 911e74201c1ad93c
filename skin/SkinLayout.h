#pragma once

// Qt-free vocabulary of the window descriptors (layout/): rectangles, colours, texts in both languages, and
// the descriptor itself, which the window, the artwork generator and the artwork test all read.

#include <BilingualText.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace skin {

// A window-relative rectangle: left and top inside, right and bottom outside.
struct SkinRect
{
    int left = -1;
    int top = -1;
    int right = -1;
    int bottom = -1;

    constexpr int width() const { return right - left; }
    constexpr int height() const { return bottom - top; }
    constexpr bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    constexpr bool operator==(const SkinRect&) const = default;
};

struct SkinRgb
{
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    constexpr bool operator==(const SkinRgb&) const = default;
};

// A text in both languages of the program; SkinText.h picks one by the current language.
using Text = BilingualText;

// Text placement of an item's caption, the values the items store.
enum SkinTextFormat : int
{
    TextLeftTop = 0,
    TextCentred = 1,
    TextRight = 2,
};

// A clickable item whose face is part of the bitmaps.
struct ButtonSpec
{
    int id;
    SkinRect rect;
    Text caption;
};

// A text label drawn by the window over its bitmap.
struct LabelSpec
{
    int id;
    SkinRect rect;
    Text caption;
    int fontIndex;
    int textFormat;
    SkinRgb textColour;
    int litBy = 0;  // the button whose bright hover face the label lies on: dark text while it is hovered
    int beside = 0; // a button or label next to the rectangle or reaching into it: the caption keeps clear of it
};

// Room a caption keeps from the edge of a button face, of any other element and of the panel it lies on.
inline constexpr int kCaptionMargin = 3;

// An area of a window that is no item: a child control the window places (an edit, a scroll bar), or a panel its
// pictures draw (a face or a well holding items). Captions keep kCaptionMargin clear of controls and of panels
// they lie beside, and inside the panels they lie on. page as for items of a window of pages; 0 for every page.
struct AreaSpec
{
    int page;
    SkinRect rect;
};

// The three pictures of a window, by id in OrvoRES.rcc (":/skin/<id>.rgb"): its face, every item as under the
// pointer, every item in its active state.
struct WindowBitmaps
{
    int background;
    int hover;
    int active;
};

// One window: its size, key colour (the background's pixels of it are cut out), pictures and items. The
// window's items are its buttons, then its places (clickable areas drawn by the window's own pictures, such as
// key caps), then its labels; a click selects the earliest clickable item under the pointer. A window of several
// pages has the pictures of each page in pages, page 1 first; its bitmaps are page 1's. Its controls and panels
// are the areas its captions keep their distance from (AreaSpec).
struct WindowLayout
{
    int width;
    int height;
    SkinRgb keyColour;
    WindowBitmaps bitmaps;
    std::span<const ButtonSpec> buttons;
    std::span<const ButtonSpec> places;
    std::span<const LabelSpec> labels;
    std::span<const WindowBitmaps> pages = {};
    std::span<const AreaSpec> controls = {};
    std::span<const AreaSpec> panels = {};

    constexpr std::size_t itemCount() const { return buttons.size() + places.size() + labels.size(); }
};

constexpr SkinRgb kDefaultTextColour{200, 200, 200};
// The shared brush that windows and panels are filled with, and the gold of highlights and progress bars.
constexpr SkinRgb kPanelColour{52, 52, 52};
constexpr SkinRgb kHighlightColour{255, 230, 0};

// Key caps: where the face lies inside a key's place, the face's colours when lit (a key with an assignment) and
// the skin's accent colour. The artwork draws them; the windows and the keymap picture paint keys' meanings on them.
struct SkinInsets
{
    int left;
    int top;
    int right;
    int bottom;
};
constexpr SkinInsets kKeyFaceInsets{7, 5, 7, 10};
constexpr SkinRgb kLitFaceTop{46, 58, 66};
constexpr SkinRgb kLitFaceBottom{34, 44, 52};
constexpr SkinRgb kAccentColour{56, 196, 240};

// Called only when a descriptor is looked up under an id it does not hold; not constexpr, so that such a
// lookup does not compile.
void unknownSkinId();

// The button of a window under an id, or nullptr.
constexpr const ButtonSpec* findButton(const WindowLayout& layout, int id)
{
    for (const ButtonSpec& button : layout.buttons) {
        if (button.id == id) {
            return &button;
        }
    }
    return nullptr;
}

// The button or label of a window under an id, at compile time: an unknown id does not compile.
consteval const ButtonSpec& buttonOf(const WindowLayout& layout, int id)
{
    if (const ButtonSpec* button = findButton(layout, id)) {
        return *button;
    }
    unknownSkinId();
    return layout.buttons.front();
}

consteval const LabelSpec& labelOf(const WindowLayout& layout, int id)
{
    for (const LabelSpec& label : layout.labels) {
        if (label.id == id) {
            return label;
        }
    }
    unknownSkinId();
    return layout.labels.front();
}

// The rectangle of a window's button or label under an id, or nullptr.
constexpr const SkinRect* findRect(const WindowLayout& layout, int id)
{
    if (const ButtonSpec* button = findButton(layout, id)) {
        return &button->rect;
    }
    for (const LabelSpec& label : layout.labels) {
        if (label.id == id) {
            return &label.rect;
        }
    }
    return nullptr;
}

// Where a label's caption may be drawn: its rectangle, within the face of the button it lies on and clear of the
// item beside it (above, below, or reaching in from the left or right), by kCaptionMargin. Descriptors give some labels
// wider rectangles than the faces they belong to, and the captions of the other language must still stay on them.
constexpr SkinRect captionAreaOf(const WindowLayout& layout, const LabelSpec& label)
{
    SkinRect area = label.rect;
    if (const ButtonSpec* on = findButton(layout, label.litBy)) {
        area.left = std::max(area.left, on->rect.left + kCaptionMargin);
        area.right = std::min(area.right, on->rect.right - kCaptionMargin);
        area.top = std::max(area.top, on->rect.top);
        area.bottom = std::min(area.bottom, on->rect.bottom);
    }
    if (const SkinRect* next = findRect(layout, label.beside)) {
        if (next->bottom <= label.rect.top) {
            area.top = std::max(area.top, next->bottom + kCaptionMargin);
        } else if (next->top >= label.rect.bottom) {
            area.bottom = std::min(area.bottom, next->top - kCaptionMargin);
        } else if (next->left > label.rect.left) {
            area.right = std::min(area.right, next->left - kCaptionMargin);
        } else {
            area.left = std::max(area.left, next->right + kCaptionMargin);
        }
    }
    return area;
}

// True when no two items of the window share an id (places may share none with buttons or labels either).
constexpr bool idsAreUnique(const WindowLayout& layout)
{
    std::size_t seen = 0;
    auto idAt = [&layout](std::size_t i) {
        if (i < layout.buttons.size()) {
            return layout.buttons[i].id;
        }
        i -= layout.buttons.size();
        if (i < layout.places.size()) {
            return layout.places[i].id;
        }
        return layout.labels[i - layout.places.size()].id;
    };
    for (; seen < layout.itemCount(); ++seen) {
        for (std::size_t other = seen + 1; other < layout.itemCount(); ++other) {
            if (idAt(seen) == idAt(other)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace skin
