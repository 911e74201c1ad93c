#include "SkinItem.h"

void CSkinItem::setCaptions(const QString& chinese, const QString& english)
{
    captions[skin::kLanguageChinese] = chinese;
    captions[skin::kLanguageEnglish] = english;
}

void CSkinItem::setButton(const skin::ButtonSpec& spec)
{
    id = spec.id;
    rect = spec.rect;
    setCaptions(QString::fromUtf16(spec.captionZh), QString::fromUtf16(spec.captionEn));
}

void CSkinItem::setLabel(const skin::LabelSpec& spec)
{
    id = spec.id;
    rect = spec.rect;
    setCaptions(QString::fromUtf16(spec.captionZh), QString::fromUtf16(spec.captionEn));
    isLabel = true;
    fontIndex = spec.fontIndex;
    textFormat = spec.textFormat;
    textColour = toQColor(spec.textColour);
}
