/*
 * Builds window items from layout descriptors: a button's caption may fill its whole rectangle,
 * while a label takes its font, placement, colour and neighbours from its spec and is marked as a
 * label, so it is never clicked.
 */
#include "SkinItem.h"

CSkinItem CSkinItem::button(const skin::ButtonSpec& buttonSpec)
{
    CSkinItem item;
    item.id = buttonSpec.id;
    item.rect = buttonSpec.rect;
    item.captionArea = buttonSpec.rect;
    item.caption = buttonSpec.caption;
    return item;
}

CSkinItem CSkinItem::label(const skin::WindowLayout& layout, const skin::LabelSpec& labelSpec)
{
    CSkinItem item;
    item.id = labelSpec.id;
    item.rect = labelSpec.rect;
    // The caption area is narrowed to the face the label lies on and away from its neighbour, so
    // either language's caption stays inside it.
    item.captionArea = skin::captionAreaOf(layout, labelSpec);
    item.caption = labelSpec.caption;
    item.isLabel = true;
    item.fontIndex = labelSpec.fontIndex;
    item.textFormat = labelSpec.textFormat;
    item.textColour = toQColor(labelSpec.textColour);
    item.litBy = labelSpec.litBy;
    item.beside = labelSpec.beside;
    return item;
}
