#include "SkinItem.h"

CSkinItem CSkinItem::button(const skin::ButtonSpec& spec)
{
    CSkinItem item;
    item.id = spec.id;
    item.rect = spec.rect;
    item.caption = spec.caption;
    return item;
}

CSkinItem CSkinItem::label(const skin::LabelSpec& spec)
{
    CSkinItem item;
    item.id = spec.id;
    item.rect = spec.rect;
    item.caption = spec.caption;
    item.isLabel = true;
    item.fontIndex = spec.fontIndex;
    item.textFormat = spec.textFormat;
    item.textColour = toQColor(spec.textColour);
    item.litBy = spec.litBy;
    return item;
}
