#pragma once

#include <QByteArray>
#include <QImage>

#include <cstring>
#include <memory>

// The form of a skin bitmap in OrvoRES.rcc: the magic "OSK1", width and height as 32-bit numbers, then the rows
// of 32-bit 0xffRRGGBB pixels (QImage::Format_RGB32), all in the byte order of the machine that built the
// program. It is the painting format itself, so that taking a bitmap costs only rcc's unpacking into the buffer
// the image then keeps, and no image decoding. (An uncompressed entry would be a view of the mapped resource
// file, which the kernel may bring into memory whole; rcc's compression keeps memory to the pictures in use.)
namespace skin {

inline constexpr char kBitmapMagic[4] = {'O', 'S', 'K', '1'};
inline constexpr int kBitmapHeaderSize = 12;
inline constexpr quint32 kBitmapMaxSide = 8192;

inline QByteArray encodeBitmap(const QImage& image)
{
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    const quint32 side[2] = {static_cast<quint32>(pixels.width()), static_cast<quint32>(pixels.height())};
    QByteArray data(kBitmapMagic, sizeof kBitmapMagic);
    data.append(reinterpret_cast<const char*>(side), sizeof side);
    for (int y = 0; y < pixels.height(); ++y) {
        data.append(reinterpret_cast<const char*>(pixels.constScanLine(y)), qsizetype(pixels.width()) * 4);
    }
    return data;
}

// The image of such data, using the buffer in place; keepAlive is held as long as the image (and any copy of
// it) lives, for a buffer that is a view of memory owned elsewhere, such as a mapped resource file. A null image
// when the magic, a side (1..kBitmapMaxSide) or the length is wrong.
inline QImage decodeBitmap(QByteArray data, std::shared_ptr<const void> keepAlive = {})
{
    if (data.size() < kBitmapHeaderSize || std::memcmp(data.constData(), kBitmapMagic, sizeof kBitmapMagic) != 0) {
        return QImage();
    }
    quint32 side[2];
    std::memcpy(side, data.constData() + sizeof kBitmapMagic, sizeof side);
    const quint32 width = side[0];
    const quint32 height = side[1];
    if (width == 0 || height == 0 || width > kBitmapMaxSide || height > kBitmapMaxSide ||
        data.size() != kBitmapHeaderSize + qsizetype(width) * height * 4) {
        return QImage();
    }
    const auto* pixels = reinterpret_cast<const uchar*>(data.constData()) + kBitmapHeaderSize;
    if (reinterpret_cast<quintptr>(pixels) % alignof(quint32) != 0) {
        return QImage(pixels, int(width), int(height), int(width) * 4, QImage::Format_RGB32).copy();
    }
    struct Owner
    {
        QByteArray data;
        std::shared_ptr<const void> keepAlive;
    };
    auto* owner = new Owner{std::move(data), std::move(keepAlive)};
    return QImage(
        pixels, int(width), int(height), int(width) * 4, QImage::Format_RGB32,
        [](void* buffer) { delete static_cast<Owner*>(buffer); }, owner);
}

} // namespace skin
