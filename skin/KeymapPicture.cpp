#include "KeymapPicture.h"

#include "KeycapPainter.h"
#include "SkinItem.h"
#include "SkinResources.h"
#include "SkinText.h"
#include "layout/MainLayout.h"

#include <AppData.h>
#include <KeyboardLayout.h>
#include <KeycapText.h>
#include <SafeFile.h>
#include <ShownText.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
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
        const int* light = data.lightValues[lightAreaOfKey(key)];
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
// title, then "F1: Play/Pause" for every key that shows other than its printed legend, each meaning cut as a key
// cap cuts it, so that the description stays small however long the names are.
QString keymapInWords(const CAppData& data, Layers layers)
{
    QStringList lines;
    for (int layer = 0; layer < LAYER_COUNT; ++layer) {
        if (!shows(layers, layer))
            continue;
        lines << skin::textIn(kLayerTitles[layer], data.language);
        for (const skin::ButtonSpec& place : skin::mainwindow::kKeyPlaces) {
            const int key = skin::mainwindow::keyOfItem(place.id);
            const KeycapText cap = keycapText(data, key, layer);
            if (cap.look == KeycapLook::Printed)
                continue;
            // An unused cap shows its legend; its meaning is the mode's name.
            const std::u16string meaning =
                cap.look == KeycapLook::Reassigned ? cap.text : shownPart(keyMeaning(data, key, layer, data.language));
            lines << toQString(keyLayoutOf(key)->caption) + QStringLiteral(": ") + toQString(meaning);
        }
    }
    return lines.join(QLatin1Char('\n'));
}

// Whether the UTF-8 bytes at i start a character XML 1.0 cannot carry, and how many bytes it takes: the C0 controls
// but tab, LF and CR, U+FFFE and U+FFFF. (The encoder writes no surrogates.)
std::size_t nonXmlCharacterAt(const QByteArray& bytes, qsizetype i)
{
    const auto byte = [&bytes](qsizetype at) { return static_cast<unsigned char>(bytes.at(at)); };
    const unsigned char c = byte(i);
    if (c < 0x20)
        return c == '\t' || c == '\n' || c == '\r' ? 0 : 1;
    if (c == 0xEF && i + 2 < bytes.size() && byte(i + 1) == 0xBF && (byte(i + 2) == 0xBE || byte(i + 2) == 0xBF))
        return 3;
    return 0;
}

// The SVG with the description in its place, escaped, and without the characters XML 1.0 cannot carry: Qt writes
// the description as it is, and the text of a key cap with any control character in it, either of which makes
// every reader refuse the whole file.
QByteArray wellFormedSvg(const QByteArray& generated, const QString& description)
{
    QByteArray svg = generated;
    const QByteArray desc = "\n<desc>" + description.toHtmlEscaped().toUtf8() + "</desc>";
    const QByteArray title = "</title>";
    qsizetype at = svg.indexOf(title);
    at = at >= 0 ? at + title.size() : svg.indexOf('>', svg.indexOf("<svg")) + 1;
    svg.insert(at, desc);
    QByteArray kept;
    kept.reserve(svg.size());
    for (qsizetype i = 0; i < svg.size();) {
        if (const std::size_t skip = nonXmlCharacterAt(svg, i)) {
            i += static_cast<qsizetype>(skip);
            continue;
        }
        kept += svg.at(i++);
    }
    return kept;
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
    QPainter painter(&svg);
    paintKeymap(painter, resources, data, layers);
    painter.end();
    return bytes.isEmpty() ? bytes : wellFormedSvg(bytes, keymapInWords(data, layers));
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

bool pictureFormatOf(const std::filesystem::path& path, PictureFormat& format)
{
    const QString suffix = QFile::decodeName(QByteArray::fromStdString(path.extension().native())).toLower();
    if (suffix == QLatin1String(".png"))
        format = PictureFormat::Png;
    else if (suffix == QLatin1String(".svg"))
        format = PictureFormat::Svg;
    else if (suffix == QLatin1String(".pdf"))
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

QString saveKeymapPicture(const CSkinResources& resources, const CAppData& data, Layers layers,
                          const std::filesystem::path& path)
{
    const QString shownPath = QFile::decodeName(QByteArray::fromStdString(path.native()));
    PictureFormat format;
    if (!pictureFormatOf(path, format))
        return skin::textIn({u"键位图的文件名须以 .png、.svg 或 .pdf 结尾：%1",
                             u"A keymap picture's file name must end in .png, .svg or .pdf: %1"},
                            data.language)
            .arg(shownPath);
    const QByteArray bytes = format == PictureFormat::Png   ? pngOf(resources, data, layers)
                             : format == PictureFormat::Svg ? svgOf(resources, data, layers)
                                                            : pdfOf(resources, data, layers);
    const QString reason = bytes.isEmpty()
                               ? skin::textIn({u"图片无法绘制", u"the picture could not be drawn"}, data.language)
                               : toQString(replaceFileSafely(path, std::string_view(bytes.constData(), bytes.size())));
    if (reason.isEmpty())
        return {};
    return skin::textIn({u"无法保存键位图 %1：%2", u"Cannot save the keymap picture %1: %2"}, data.language)
        .arg(shownPath, reason);
}

} // namespace keymap
