#include "SkinnedDialog.h"

#include "CaptionFit.h"
#include "PicturePixels.h"
#include "SkinResources.h"
#include "SkinText.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Width of the band along the right and bottom edges that sizes the window.
constexpr int kSizingBand = 6;

// The runs of pixels of a row that are not of the key colour, as (start, width).
template <typename IsKey>
void runsOfRow(int width, IsKey isKey, std::vector<std::pair<int, int>>& runs)
{
    runs.clear();
    for (int x = 0; x < width;) {
        while (x < width && isKey(x)) {
            ++x;
        }
        const int start = x;
        while (x < width && !isKey(x)) {
            ++x;
        }
        if (x > start) {
            runs.emplace_back(start, x - start);
        }
    }
}

// The pixels of the image not of the key colour, as rectangles in the banded order QRegion::setRects takes:
// each row's runs, rows with the same runs as the row above joined into one band. A skin is mostly one band.
// With a step above 1 it looks at every step-th pixel of every step-th row, and gives the rectangles in steps.
QRegion shapeOf(const QImage& picture, QRgb key, int step)
{
    const bool packed = picture.format() == QImage::Format_RGB888;
    const QImage image = packed || picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32
                             ? picture
                             : picture.convertToFormat(QImage::Format_RGB32);
    key &= 0xffffff;
    const uchar keyBytes[3] = {uchar(qRed(key)), uchar(qGreen(key)), uchar(qBlue(key))};
    std::vector<QRect> rects;
    std::vector<std::pair<int, int>> runs;
    std::vector<std::pair<int, int>> bandRuns;
    std::size_t bandStart = 0;
    const int width = image.width() / step;
    const int height = image.height() / step;
    for (int y = 0; y < height; ++y) {
        const uchar* line = image.constScanLine(y * step);
        if (packed) {
            runsOfRow(
                width, [line, &keyBytes, step](int x) { return std::memcmp(line + 3 * x * step, keyBytes, 3) == 0; },
                runs);
        } else {
            const auto* row = reinterpret_cast<const QRgb*>(line);
            runsOfRow(
                width, [row, key, step](int x) { return (row[x * step] & 0xffffff) == key; }, runs);
        }
        if (y > 0 && runs == bandRuns) {
            for (std::size_t i = bandStart; i < rects.size(); ++i) {
                rects[i].setBottom(y);
            }
            continue;
        }
        bandStart = rects.size();
        for (const auto& [x, runWidth] : runs) {
            rects.emplace_back(x, y, runWidth, 1);
        }
        bandRuns.swap(runs);
    }
    QRegion shape;
    shape.setRects(rects.data(), static_cast<int>(rects.size()));
    return shape;
}

} // namespace

CSkinnedDialog::CSkinnedDialog(const CSkinResources& resources, const std::string& languageTag,
                               const skin::WindowLayout& layout, QWidget* parent)
    : QDialog(parent), m_resources(resources), m_languageTag(languageTag), m_layout(layout)
{
    m_items.reserve(layout.itemCount());
    for (const skin::ButtonSpec& button : layout.buttons) {
        m_items.push_back(CSkinItem::button(button));
    }
    for (const skin::ButtonSpec& place : layout.places) {
        m_items.push_back(CSkinItem::button(place));
    }
    for (const skin::LabelSpec& label : layout.labels) {
        m_items.push_back(CSkinItem::label(layout, label));
    }
    setWindowFlag(Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
}

CSkinnedDialog::~CSkinnedDialog() = default;

CSkinItem* CSkinnedDialog::findItem(int id)
{
    for (CSkinItem& item : m_items) {
        if (item.id == id) {
            return &item;
        }
    }
    return nullptr;
}

QString CSkinnedDialog::text(const skin::Text& text) const
{
    return skin::textIn(text, m_languageTag);
}

void CSkinnedDialog::applySkin()
{
    usePictures(m_layout.bitmaps);
    resize(m_background.isNull() ? QSize(m_layout.width, m_layout.height)
                                 : m_background.deviceIndependentSize().toSize());
    centreOnScreen();
}

void CSkinnedDialog::usePictures(const skin::WindowBitmaps& pictures)
{
    m_background = m_resources.bitmap(pictures.background);
    m_hover = LazyBitmap{pictures.hover, false, QImage()};
    m_active = LazyBitmap{pictures.active, false, QImage()};
    if (m_background.isNull()) {
        m_shape = QRegion();
        clearMask();
    } else {
        // The shape is every pixel of the picture not of the key colour; painting only its rectangles leaves the
        // rest of the translucent window clear, without a converted copy of the picture.
        const QRgb key = toQColor(m_layout.keyColour).rgb();
        m_shape = shapeOf(m_background, key, 1);
        // Also a window mask, in window coordinates, for desktops that do not blend windows; it makes the cut-out
        // corners click-through too. The offscreen platform (tests, screenshots) has no masks and would only warn.
        if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
            const int ratio = qRound(m_background.devicePixelRatio());
            setMask(ratio == 1 ? m_shape : shapeOf(m_background, key, ratio));
        }
    }
    update();
}

const QImage& CSkinnedDialog::take(LazyBitmap& bitmap) const
{
    if (!bitmap.taken) {
        bitmap.image = m_resources.bitmap(bitmap.id);
        bitmap.taken = true;
    }
    return bitmap.image;
}

void CSkinnedDialog::centreOnScreen()
{
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    QRect frame(QPoint(0, 0), size());
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

CSkinnedDialog::HitArea CSkinnedDialog::hitTest(QPoint clientPos)
{
    m_lastPointerPos = clientPos;
    bool overItem = false;
    for (CSkinItem& item : m_items) {
        if (!item.isClickable()) {
            continue;
        }
        const bool inside = item.contains(clientPos);
        overItem = overItem || inside;
        if (inside != item.hovered) {
            item.hovered = inside;
            repaintWithLabelsOver(item.qrect());
        }
    }
    if (overItem) {
        return HitArea::Client;
    }
    const bool right = clientPos.x() > width() - kSizingBand;
    const bool bottom = clientPos.y() > height() - kSizingBand;
    if (right && bottom) {
        return HitArea::BottomRightCorner;
    }
    if (right) {
        return HitArea::RightEdge;
    }
    if (bottom) {
        return HitArea::BottomEdge;
    }
    return HitArea::Caption;
}

void CSkinnedDialog::repaintWithLabelsOver(const QRect& area)
{
    // A label lying over a button may take its colour from the button's hover state, and may reach past it.
    QRegion region(area);
    for (const CSkinItem& item : m_items) {
        if (item.id > 0 && item.isLabel && item.qrect().intersects(area)) {
            region += item.qrect();
        }
    }
    update(region);
}

int CSkinnedDialog::itemIndexAt(QPoint clientPos) const
{
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].isClickable() && m_items[i].contains(clientPos)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

QColor CSkinnedDialog::captionColour(const CSkinItem& item) const
{
    if (item.litBy > 0) {
        for (const CSkinItem& button : m_items) {
            // An active button keeps its active face under the pointer, and the label its own colour.
            if (button.id == item.litBy && !button.active && button.contains(m_lastPointerPos)) {
                return QColor(50, 50, 50); // dark text on the lit button face
            }
        }
    }
    return item.active ? item.activeTextColour : item.textColour;
}

void CSkinnedDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintSkin(painter);
}

void CSkinnedDialog::paintSkin(QPainter& painter)
{
    paintBackground(painter);
    // All images first, then all captions: a label lies on the image of its button, which may come later.
    for (const CSkinItem& item : m_items) {
        paintItemImage(painter, item);
    }
    for (CSkinItem& item : m_items) {
        paintItemCaption(painter, item);
    }
}

void CSkinnedDialog::paintBackground(QPainter& painter)
{
    if (m_background.isNull()) {
        painter.fillRect(rect(), m_resources.backgroundBrush());
    } else {
        // Rectangle by rectangle rather than through a clip region, which costs far more per pixel. The shape is
        // in the picture's pixels, so that a denser picture keeps its finer outline.
        const qreal ratio = m_background.devicePixelRatio();
        for (const QRect& part : m_shape) {
            const QRectF target(part.x() / ratio, part.y() / ratio, part.width() / ratio, part.height() / ratio);
            painter.drawImage(target, m_background, QRectF(part));
        }
    }
}

void CSkinnedDialog::paintProgressBar(QPainter& painter, const QRect& bar)
{
    if (bar.width() <= 0)
        return;
    if (!activeImage().isNull())
        painter.drawImage(QRectF(bar), activeImage(), skin::pixelsOf(activeImage(), bar));
    else
        painter.fillRect(bar, toQColor(skin::kHighlightColour));
}

void CSkinnedDialog::paintItemImage(QPainter& painter, const CSkinItem& item)
{
    if (item.id <= 0) {
        return;
    }
    const QRect area = item.qrect();
    if (item.active) {
        if (!activeImage().isNull()) {
            painter.drawImage(QRectF(area), activeImage(), skin::pixelsOf(activeImage(), area));
        }
    } else if (!item.isLabel && item.contains(m_lastPointerPos) && !hoverImage().isNull()) {
        painter.drawImage(QRectF(area), hoverImage(), skin::pixelsOf(hoverImage(), area));
    }
}

void CSkinnedDialog::paintItemCaption(QPainter& painter, CSkinItem& item)
{
    if (item.id <= 0) {
        return;
    }
    if ((item.isLabel || item.isListRow) && item.visible) {
        const QRect area = item.captionRect();
        const skin::FittedCaption caption =
            skin::fitCaption(m_resources, text(item.caption), area.size(), columnFontIndex(item));
        painter.save();
        painter.setFont(m_resources.font(caption.fontIndex));
        painter.setPen(captionColour(item));
        painter.drawText(caption.placeIn(area), captionAlignment(item), caption.text);
        painter.restore();
    }
}

int CSkinnedDialog::columnFontIndex(const CSkinItem& item) const
{
    if (item.beside == 0) {
        return item.fontIndex;
    }
    int index = item.fontIndex;
    for (const CSkinItem& other : m_items) {
        if (other.isLabel && other.beside == item.beside) {
            index = std::min(index, skin::fittingFontIndex(m_resources, text(other.caption), other.captionRect().size(),
                                                           other.fontIndex));
        }
    }
    return index;
}

int CSkinnedDialog::captionFontIndex(const CSkinItem& item) const
{
    return skin::fitCaption(m_resources, text(item.caption), item.captionRect().size(), columnFontIndex(item))
        .fontIndex;
}

int CSkinnedDialog::captionAlignment(const CSkinItem& item)
{
    return skin::alignmentOf(item.textFormat);
}

void CSkinnedDialog::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QDialog::mousePressEvent(event);
        return;
    }
    const HitArea area = hitTest(event->position().toPoint());
    if (area == HitArea::Client) {
        return;
    }
    // Let the window system move or size the window; where it cannot, follow the pointer ourselves.
    QWindow* window = windowHandle();
    bool systemDone = false;
    if (window != nullptr) {
        switch (area) {
        case HitArea::Caption:
            systemDone = window->startSystemMove();
            break;
        case HitArea::RightEdge:
            systemDone = window->startSystemResize(Qt::RightEdge);
            break;
        case HitArea::BottomEdge:
            systemDone = window->startSystemResize(Qt::BottomEdge);
            break;
        case HitArea::BottomRightCorner:
            systemDone = window->startSystemResize(Qt::RightEdge | Qt::BottomEdge);
            break;
        case HitArea::Client:
            break;
        }
    }
    if (!systemDone) {
        m_dragging = true;
        m_dragArea = area;
        m_dragStartGlobal = event->globalPosition().toPoint();
        m_dragStartGeometry = geometry();
    }
}

void CSkinnedDialog::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging) {
        const QPoint delta = event->globalPosition().toPoint() - m_dragStartGlobal;
        QRect target = m_dragStartGeometry;
        switch (m_dragArea) {
        case HitArea::Caption:
            target.translate(delta);
            break;
        case HitArea::RightEdge:
            target.setWidth(target.width() + delta.x());
            break;
        case HitArea::BottomEdge:
            target.setHeight(target.height() + delta.y());
            break;
        case HitArea::BottomRightCorner:
            target.setSize(target.size() + QSize(delta.x(), delta.y()));
            break;
        case HitArea::Client:
            break;
        }
        if (target.size() != size()) {
            resize(target.size().expandedTo(QSize(kSizingBand * 2, kSizingBand * 2)));
        }
        move(target.topLeft());
        return;
    }
    updateCursor(hitTest(event->position().toPoint()));
}

void CSkinnedDialog::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QDialog::mouseReleaseEvent(event);
        return;
    }
    if (m_dragging) {
        m_dragging = false;
        return;
    }
    const int index = itemIndexAt(event->position().toPoint());
    if (index >= 0) {
        onCommand(m_items[static_cast<std::size_t>(index)].id);
    }
}

void CSkinnedDialog::leaveEvent(QEvent* event)
{
    // Nothing stays lit once the pointer has left the window.
    hitTest(QPoint(-1, -1));
    unsetCursor();
    QDialog::leaveEvent(event);
}

void CSkinnedDialog::updateCursor(HitArea area)
{
    switch (area) {
    case HitArea::RightEdge:
        setCursor(Qt::SizeHorCursor);
        break;
    case HitArea::BottomEdge:
        setCursor(Qt::SizeVerCursor);
        break;
    case HitArea::BottomRightCorner:
        setCursor(Qt::SizeFDiagCursor);
        break;
    case HitArea::Client:
    case HitArea::Caption:
        unsetCursor();
        break;
    }
}
