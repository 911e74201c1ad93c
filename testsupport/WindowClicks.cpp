/*
 * Clicks a skinned window's item with the left button at the integer midpoint of its layout
 * rectangle, and reports whether the item exists.
 */
#include "WindowClicks.h"

#include <SkinnedDialog.h>

#include <QtTest>

QPoint centreOf(const skin::SkinRect& rect)
{
    return QPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

bool clickItem(CSkinnedDialog& window, int id)
{
    const CSkinItem* item = window.findItem(id);
    if (item == nullptr)
        return false;
    QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, centreOf(item->rect));
    return true;
}
