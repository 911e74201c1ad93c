#include "KeymapPicture.h"

#include "KeycapPainter.h"
#include "SkinItem.h"
#include "SkinResources.h"
#include "SkinText.h"
#include "layout/MainLayout.h"

#include <AppData.h>
#include <KeyboardLayout.h>
#include <KeycapText.h>

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>

#include <algorithm>

namespace keymap {

namespace {

// The keys' places in the main window, the keyboard's case around them, and the rows of the picture.
constexpr skin::SkinRect keysBounds()
{
    skin::SkinRect bounds = skin::mainwindow::kKeyPlaces[0].rect;
    for (const skin::ButtonSpec& place : skin::mainwindow::kKeyPlaces) {
        bounds.left = std::min(bounds.left, place.rect.left);
        bounds.top = std::min(bounds.top, place.rect.top);
        bounds.right = std::max(bounds.right, place.rect.right);
        bounds.bottom = std::max(bounds.bottom, place.rect.bottom);
    }
    return bounds;
}
constexpr skin::SkinRect kKeys = keysBounds();
constexpr int kCaseMargin = 14; // case around the keys
constexpr int kPageMargin = 24; // page around everything
constexpr int kTitleRow = 40;   // a layer's title above its case
constexpr int kTitleFont = 22;
constexpr int kCaseWidth = kKeys.width() + 2 * kCaseMargin;
constexpr int kCaseHeight = kKeys.height() + 2 * kCaseMargin;
constexpr int kLayerHeight = kTitleRow + kCaseHeight;

constexpr skin::Text kLayerTitles[LAYER_COUNT] = {{u"首层", u"First Layer"}, {u"Fn层", u"Fn Layer"}};

const QColor kPage(255, 255, 255);
const QColor kTitleColour(40, 42, 46);

int layerCount(Layers layers)
{
    return layers == Layers::Both ? 2 : 1;
}

bool shows(Layers layers, int layer)
{
    return layers == Layers::Both || (layer == 0) == (layers == Layers::First);
}

// The top of a layer's title row.
int layerTop(Layers layers, int layer)
{
    const int row = layers == Layers::Both ? layer : 0;
    return kPageMargin + row * (kLayerHeight + kPageMargin);
}

// Offset of the keys' window coordinates inside the picture.
QPoint keysOffset(Layers layers, int layer)
{
    return {kPageMargin + kCaseMargin - kKeys.left, layerTop(layers, layer) + kTitleRow + kCaseMargin - kKeys.top};
}

void paintLayer(QPainter& painter, const CSkinResources& resources, const CAppData& data, Layers layers, int layer)
{
    const int top = layerTop(layers, layer);
    painter.setFont(resources.font(kTitleFont));
    painter.setPen(kTitleColour);
    painter.drawText(QRect(kPageMargin, top, kCaseWidth, kTitleRow), Qt::AlignLeft | Qt::AlignVCenter,
                     skin::textIn(kLayerTitles[layer], data.language));

    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(66, 70, 76), 1));
    painter.setBrush(QColor(30, 32, 36));
    painter.drawRoundedRect(
        QRectF(kPageMargin, top + kTitleRow, kCaseWidth, kCaseHeight).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    for (const skin::ButtonSpec& place : skin::mainwindow::kKeyPlaces) {
        const int key = skin::mainwindow::keyOfItem(place.id);
        const int* light = data.lightValues[key];
        skin::paintKeycap(painter, resources, keyPlaceInPicture(layers, key, layer), keycapText(data, key, layer),
                          {true, false, QColor(light[0] & 0xFF, light[1] & 0xFF, light[2] & 0xFF)});
    }
}

QByteArray pngOf(const CSkinResources& resources, const CAppData& data, Layers layers)
{
    QImage image(pictureSize(layers) * kPngScale, QImage::Format_RGB32);
    image.setDevicePixelRatio(kPngScale);
    QPainter painter(&image);
    paintKeymap(painter, resources, data, layers);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The picture's keys in words, for the SVG's description, which search and screen readers read: each layer's
// title, then "F1: Play/Pause" for every key that shows other than its printed legend.
QString keymapInWords(const CAppData& data, Layers layers)
{
    QStringList lines;
    for (int layer = 0; layer < LAYER_COUNT; ++layer) {
        if (!shows(layers, layer))
            continue;
        lines << skin::textIn(kLayerTitles[layer], data.language);
        for (const skin::ButtonSpec& place : skin::mainwindow::kKeyPlaces) {
            const int key = skin::mainwindow::keyOfItem(place.id);
            if (keycapText(data, key, layer).look == KeycapLook::Printed)
                continue;
            lines << QStringLiteral("%1: %2").arg(toQString(keyLayoutOf(key)->caption),
                                                  toQString(keyMeaning(data, key, layer, data.language)));
        }
    }
    return lines.join(QLatin1Char('\n'));
}

QByteArray svgOf(const CSkinResources& resources, const CAppData& data, Layers layers)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(pictureSize(layers));
    svg.setViewBox(QRect(QPoint(0, 0), pictureSize(layers)));
    svg.setTitle(QStringLiteral("Orvo keymap"));
    svg.setDescription(keymapInWords(data, layers));
    QPainter painter(&svg);
    paintKeymap(painter, resources, data, layers);
    painter.end();
    return bytes;
}

QByteArray pdfOf(const CSkinResources& resources, const CAppData& data, Layers layers)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                                  QPageLayout::Millimeter));
    pdf.setTitle(QStringLiteral("Orvo keymap"));
    pdf.setCreator(QStringLiteral("Orvo"));
    QPainter painter(&pdf);
    // The whole picture on the page, centred, as large as it fits.
    const QSizeF picture = pictureSize(layers);
    const QRect page = painter.viewport();
    const qreal scale = std::min(page.width() / picture.width(), page.height() / picture.height());
    painter.translate((page.width() - picture.width() * scale) / 2, (page.height() - picture.height() * scale) / 2);
    painter.scale(scale, scale);
    paintKeymap(painter, resources, data, layers);
    painter.end();
    return bytes;
}

} // namespace

bool pictureFormatOf(const QString& path, PictureFormat& format)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png"))
        format = PictureFormat::Png;
    else if (suffix == QLatin1String("svg"))
        format = PictureFormat::Svg;
    else if (suffix == QLatin1String("pdf"))
        format = PictureFormat::Pdf;
    else
        return false;
    return true;
}

QSize pictureSize(Layers layers)
{
    const int count = layerCount(layers);
    return {kCaseWidth + 2 * kPageMargin, count * kLayerHeight + (count + 1) * kPageMargin};
}

QRect keyPlaceInPicture(Layers layers, int key, int layer)
{
    const int id = skin::mainwindow::keyItem(key);
    if (!shows(layers, layer))
        return {};
    for (const skin::ButtonSpec& place : skin::mainwindow::kKeyPlaces) {
        if (place.id == id)
            return qrectOf(place.rect).translated(keysOffset(layers, layer));
    }
    return {};
}

void paintKeymap(QPainter& painter, const CSkinResources& resources, const CAppData& data, Layers layers)
{
    painter.save();
    painter.fillRect(QRect(QPoint(0, 0), pictureSize(layers)), kPage);
    for (int layer = 0; layer < LAYER_COUNT; ++layer) {
        if (shows(layers, layer))
            paintLayer(painter, resources, data, layers, layer);
    }
    painter.restore();
}

QString saveKeymapPicture(const CSkinResources& resources, const CAppData& data, Layers layers, const QString& path)
{
    PictureFormat format;
    if (!pictureFormatOf(path, format))
        return skin::textIn({u"键位图的文件名须以 .png、.svg 或 .pdf 结尾：%1",
                             u"A keymap picture's file name must end in .png, .svg or .pdf: %1"},
                            data.language)
            .arg(path);
    const QByteArray bytes = format == PictureFormat::Png   ? pngOf(resources, data, layers)
                             : format == PictureFormat::Svg ? svgOf(resources, data, layers)
                                                            : pdfOf(resources, data, layers);
    QSaveFile file(path);
    if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        const QString reason = bytes.isEmpty()
                                   ? skin::textIn({u"图片无法绘制", u"the picture could not be drawn"}, data.language)
                                   : file.errorString();
        return skin::textIn({u"无法保存键位图 %1：%2", u"Cannot save the keymap picture %1: %2"}, data.language)
            .arg(path, reason);
    }
    return {};
}

} // namespace keymap
