#pragma once

#include "SkinLayout.h"

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>

#include <map>
#include <string>

// One clickable area or text label of a skinned window. Every window holds its items by value in a fixed array
// that it fills when it opens; afterwards only active and visible change.
struct CSkinItem
{
    using CaptionMap = std::map<std::string, QString>; // language tag ("zh-CN", "en-US") -> text

    int id = -1; // takes part in hit testing, clicking and painting only when greater than 0
    CaptionMap captions{{"en", QStringLiteral("Unused")}};
    CaptionMap tips{{"en", QStringLiteral("Unused")}}; // second text per language, e.g. a tooltip
    skin::SkinRect rect;                               // client coordinates; right and bottom outside
    QColor textColour{200, 200, 200};
    QColor activeTextColour{200, 200, 200};
    int keyNumber = -1;     // physical key 1..81 the item stands for
    int spareNumber = -1;   // the window's own use
    bool active = false;    // drawn from the active image and with activeTextColour
    bool isLabel = false;   // draws its caption; never hovered or clicked
    bool isListRow = false; // hovered and clicked like a button, draws its caption like a label
    bool visible = true;    // a label's text is drawn only while set
    bool hovered = false;   // the pointer was inside rect at the last hit test
    int textFormat = skin::TextCentred;
    int fontIndex = 13; // index into the shared fonts: character height in pixels

    // The caption under a language tag. A tag without an entry gets an empty one, so this never fails.
    const QString& caption(const std::string& tag) { return captions[tag]; }
    const QString& tip(const std::string& tag) { return tips[tag]; }

    // Sets the Chinese ("zh-CN") and English ("en-US") captions.
    void setCaptions(const QString& chinese, const QString& english);

    bool contains(QPoint point) const { return rect.contains(point.x(), point.y()); }
    bool isClickable() const { return id > 0 && !isLabel; }
    QRect qrect() const { return QRect(rect.left, rect.top, rect.width(), rect.height()); }

    // Fills an item from the layout tables.
    void setButton(const skin::ButtonSpec& spec);
    void setLabel(const skin::LabelSpec& spec);
};

inline QColor toQColor(skin::SkinRgb rgb)
{
    return QColor(rgb.r, rgb.g, rgb.b);
}
