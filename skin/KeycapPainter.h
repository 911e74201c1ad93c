#pragma once

// Painting a key cap's text and marks: the main window paints them over its skin, the keymap picture paints whole
// caps with them. One function for both, so that a key reads the same on the screen and on paper.

#include "CaptionFit.h"

#include <KeycapText.h>

#include <QColor>
#include <QRect>

class CSkinResources;
class QPainter;

namespace skin {

// The font a key cap's text prefers; a longer text takes a smaller one (CaptionFit.h).
inline constexpr int kKeycapFont = 14;

// What is painted besides the cap's text.
struct KeycapPaint
{
    bool wholeCap = false; // paint the cap itself too (a picture without skin bitmaps); else only what the skin lacks
    bool changed = false;  // the marker of an assignment that differs from the table last exchanged with the keyboard
    QColor frame;          // the key's backlight as a thin frame; none when invalid
};

// The face of the cap in a key's place, as the artwork draws it.
QRect keycapFace(const QRect& place);

// Where the cap's text may lie: the face less a margin, and less the row of the mark when there is one.
QRect keycapTextArea(const QRect& place, KeycapMark mark);

// The text as a key cap shows it in an area: the largest of the shared fonts it fits in from kKeycapFont down, on
// one line or, when that takes a larger font, on two split where a word ends; cut with an ellipsis when it fits
// in none. A text longer than kLongestShownText units (ShownText.h) is cut there before it is measured.
FittedCaption fitKeycapText(const CSkinResources& resources, const QString& text, QSize area);

// Paints the cap of a key in its place, never outside it: a reassigned key's meaning in the accent colour over
// the printed legend, with the mark of a macro or an emulation; an unused key faded; the printed legend itself
// only for a whole cap.
void paintKeycap(QPainter& painter, const CSkinResources& resources, const QRect& place, const KeycapText& cap,
                 const KeycapPaint& how);

} // namespace skin
