#pragma once

// Clicking a skinned window's elements where a user would: at the centre of the rectangle the layout gives.

#include <SkinLayout.h>

#include <QPoint>

class CSkinnedDialog;

QPoint centreOf(const skin::SkinRect& rect);

// Clicks element id of window at its centre with the left button; false when the window has no such element.
bool clickItem(CSkinnedDialog& window, int id);
