#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstring>
#include <memory>

// The form of a skin bitmap in OrvoRES.rcc: the magic "OSK2", width and height as 32-bit numbers in the byte
// order of the machine that built the program, then the rows of 24-bit R, G, B pixels (QImage::Format_RGB888),
// each row padded to a multiple of 4 bytes. Qt paints from it as it is, so that taking a bitmap costs only an
// unpacking into the buffer the image then keeps, and no image decoding; 24 bits lose nothing of an opaque
// picture and keep a quarter less in memory than 32. The resource file holds each packed as one zstd frame whose
// window is kBitmapWindowLog bits (rcc stores it as it is): a window unpacks its pictures band by band as it
// paints, and such a stream needs no more memory than its window, where one with the whole picture as its window
// would need a picture's worth.
namespace skin {

inline constexpr char kBitmapMagic[4] = {'O', 'S', 'K', '2'};
inline constexpr int kBitmapHeaderSize = 12;
inline constexpr quint32 kBitmapMaxSide = 8192;
inline constexpr int kBitmapWindowLog = 16;

// Bytes of one row of a bitmap this wide.
constexpr qsizetype bitmapRowBytes(quint32 width)
{
    return (qsizetype(width) * 3 + 3) / 4 * 4;
}

inline QByteArray encodeBitmap(const QImage& image)
{
    const QImage pixels = image.convertToFormat(QImage::Format_RGB888);
    const quint32 side[2] = {static_cast<quint32>(pixels.width()), static_cast<quint32>(pixels.height())};
    const qsizetype rowBytes = bitmapRowBytes(side[0]);
    QByteArray data(kBitmapMagic, sizeof kBitmapMagic);
    data.append(reinterpret_cast<const char*>(side), sizeof side);
    for (int y = 0; y < pixels.height(); ++y) {
        data.append(reinterpret_cast<const char*>(pixels.constScanLine(y)), qsizetype(pixels.width()) * 3);
        data.append(rowBytes - qsizetype(pixels.width()) * 3, '\0');
    }
    return data;
}

// The device pixel ratio of the twin set drawn for screens scaled up.
inline constexpr int kDensePixelRatio = 2;

// The resource name of a bitmap: "<id>.rgb", and "<id>@2x.rgb" for its twin drawn at kDensePixelRatio, for
// screens of a device pixel ratio above 1.
inline QString bitmapName(int id, int pixelRatio)
{
    return pixelRatio == 1 ? QStringLiteral("%1.rgb").arg(id) : QStringLiteral("%1@%2x.rgb").arg(id).arg(pixelRatio);
}

// The image of such data, using the buffer in place, for a device pixel ratio; keepAlive is held as long as the
// image (and any copy of it) lives, for a buffer that is a view of memory owned elsewhere, such as a mapped
// resource file. A null image when the magic, a side (1..kBitmapMaxSide) or the length is wrong.
inline QImage decodeBitmap(QByteArray data, std::shared_ptr<const void> keepAlive = {}, int pixelRatio = 1)
{
    if (data.size() < kBitmapHeaderSize || std::memcmp(data.constData(), kBitmapMagic, sizeof kBitmapMagic) != 0) {
        return QImage();
    }
    quint32 side[2];
    std::memcpy(side, data.constData() + sizeof kBitmapMagic, sizeof side);
    const quint32 width = side[0];
    const quint32 height = side[1];
    if (width == 0 || height == 0 || width > kBitmapMaxSide || height > kBitmapMaxSide ||
        data.size() != kBitmapHeaderSize + bitmapRowBytes(width) * height) {
        return QImage();
    }
    const auto rowBytes = static_cast<qsizetype>(bitmapRowBytes(width));
    if (reinterpret_cast<quintptr>(data.constData() + kBitmapHeaderSize) % alignof(quint32) != 0) {
        QImage image = QImage(reinterpret_cast<const uchar*>(data.constData()) + kBitmapHeaderSize, int(width),
                              int(height), rowBytes, QImage::Format_RGB888)
                           .copy();
        image.setDevicePixelRatio(pixelRatio);
        return image;
    }
    struct Owner
    {
        QByteArray data;
        std::shared_ptr<const void> keepAlive;
    };
    auto* owner = new Owner{std::move(data), std::move(keepAlive)};
    const auto release = [](void* buffer) { delete static_cast<Owner*>(buffer); };
    if (pixelRatio == 1) {
        // A read-only view: data that is itself a view of a mapped file stays one.
        const auto* pixels = reinterpret_cast<const uchar*>(owner->data.constData()) + kBitmapHeaderSize;
        return QImage(pixels, int(width), int(height), rowBytes, QImage::Format_RGB888, release, owner);
    }
    // Setting the ratio would copy a read-only image; a writable view, which the owner alone holds, is set as it is.
    auto* pixels = reinterpret_cast<uchar*>(owner->data.data()) + kBitmapHeaderSize;
    QImage image(pixels, int(width), int(height), rowBytes, QImage::Format_RGB888, release, owner);
    image.setDevicePixelRatio(pixelRatio);
    return image;
}

} // namespace skin
