#pragma once

#include "SkinLayout.h"

#include <QColor>
#include <QPoint>
#include <QRect>

// One clickable area or text label of a skinned window. A window holds its items by value, filled from its
// layout descriptor; afterwards only active and visible change.
inline QRect qrectOf(const skin::SkinRect& rect)
{
    return QRect(rect.left, rect.top, rect.width(), rect.height());
}

struct CSkinItem
{
    int id = -1;                // takes part in hit testing, clicking and painting only when greater than 0
    skin::Text caption;         // drawn by labels and list rows
    skin::SkinRect rect;        // client coordinates; right and bottom outside
    skin::SkinRect captionArea; // where the caption may be drawn (skin::captionAreaOf); rect for buttons
    QColor textColour{200, 200, 200};
    QColor activeTextColour{200, 200, 200};
    int litBy = 0;          // a label's button: while the pointer is over it, the caption is dark on its lit face
    int beside = 0;         // a label's neighbour (skin::LabelSpec::beside): labels beside one item share a font
    bool active = false;    // drawn from the active image and with activeTextColour
    bool isLabel = false;   // draws its caption; never hovered or clicked
    bool isListRow = false; // hovered and clicked like a button, draws its caption like a label
    bool visible = true;    // a label's text is drawn only while set
    bool hovered = false;   // the pointer was inside rect at the last hit test
    int textFormat = skin::TextCentred;
    int fontIndex = 13; // index into the shared fonts: character height in pixels

    bool contains(QPoint point) const { return rect.contains(point.x(), point.y()); }
    bool isClickable() const { return id > 0 && !isLabel; }
    QRect qrect() const { return qrectOf(rect); }
    QRect captionRect() const
    {
        return QRect(captionArea.left, captionArea.top, captionArea.width(), captionArea.height());
    }

    static CSkinItem button(const skin::ButtonSpec& buttonSpec);
    // A label of the window the layout describes.
    static CSkinItem label(const skin::WindowLayout& layout, const skin::LabelSpec& labelSpec);
};

inline QColor toQColor(skin::SkinRgb rgb)
{
    return QColor(rgb.r, rgb.g, rgb.b);
}
