#pragma once

#include <QImage>
#include <QRect>
#include <QRectF>

namespace skin {

// The pixels of a skin picture under a rectangle of window coordinates. A picture drawn for a denser screen has
// devicePixelRatio() pixels for each; painted from them into the same rectangle, it shows them one for one.
inline QRectF pixelsOf(const QImage& picture, const QRect& area)
{
    const qreal ratio = picture.devicePixelRatio();
    return QRectF(area.x() * ratio, area.y() * ratio, area.width() * ratio, area.height() * ratio);
}

} // namespace skin
