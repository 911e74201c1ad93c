#include "SkinnedDialog.h"

#include "CaptionFit.h"
#include "ElementAccess.h"
#include "PicturePixels.h"
#include "SkinAccessible.h"
#include "SkinResources.h"
#include "SkinText.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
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

// The focus ring: its width, and how far inside the element's edge it lies. Around a list row, lower than
// kThinRingBelow, it is thin and on the edge, clear of the row's text.
constexpr int kFocusRingWidth = 2;
constexpr int kFocusRingInset = 1;
constexpr int kThinRingBelow = 20;

// Rows of a picture taken band by band from the top, in picture pixels.
constexpr int kBandRows = 32;

// The pixels of a picture not of the key colour, as rectangles in the banded order QRegion::setRects takes:
// each row's runs, rows with the same runs as the row above joined into one band. A skin is mostly one band.
// With a step above 1 it looks at every step-th pixel of every step-th row, and gives the rectangles in steps.
// The picture's rows come in bands from the top (add).
class ShapeOf
{
public:
    ShapeOf(QRgb key, int step, int pictureHeight) : m_key(key & 0xffffff), m_step(step), m_height(pictureHeight / step)
    {}

    void add(const QImage& band, int top)
    {
        const bool packed = band.format() == QImage::Format_RGB888;
        const QImage image = packed || band.format() == QImage::Format_RGB32 || band.format() == QImage::Format_ARGB32
                                 ? band
                                 : band.convertToFormat(QImage::Format_RGB32);
        const uchar keyBytes[3] = {uchar(qRed(m_key)), uchar(qGreen(m_key)), uchar(qBlue(m_key))};
        const int width = image.width() / m_step;
        const QRgb key = m_key;
        const int step = m_step;
        for (int y = (top + step - 1) / step; y < m_height && y * step < top + image.height(); ++y) {
            const uchar* line = image.constScanLine(y * step - top);
            if (packed) {
                runsOfRow(
                    width,
                    [line, &keyBytes, step](int x) { return std::memcmp(line + 3 * x * step, keyBytes, 3) == 0; },
                    m_runs);
            } else {
                const auto* row = reinterpret_cast<const QRgb*>(line);
                runsOfRow(
                    width, [row, key, step](int x) { return (row[x * step] & 0xffffff) == key; }, m_runs);
            }
            if (y > 0 && m_runs == m_bandRuns) {
                for (std::size_t i = m_bandStart; i < m_rects.size(); ++i) {
                    m_rects[i].setBottom(y);
                }
                continue;
            }
            m_bandStart = m_rects.size();
            for (const auto& [x, runWidth] : m_runs) {
                m_rects.emplace_back(x, y, runWidth, 1);
            }
            m_bandRuns.swap(m_runs);
        }
    }

    QRegion region() const
    {
        QRegion shape;
        shape.setRects(m_rects.data(), static_cast<int>(m_rects.size()));
        return shape;
    }

private:
    QRgb m_key;
    int m_step;
    int m_height;
    std::vector<QRect> m_rects;
    std::vector<std::pair<int, int>> m_runs;
    std::vector<std::pair<int, int>> m_bandRuns;
    std::size_t m_bandStart = 0;
};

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
    skinaccess::install();
    // A child control that takes the focus (a click into an edit) takes it from the elements.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now != nullptr && now != this && isAncestorOf(now)) {
            setFocusedItem(-1);
        }
    });
}

CSkinnedDialog::~CSkinnedDialog() = default;

QString CSkinnedDialog::accessibleNameOf(const CSkinItem&) const
{
    return {};
}

QString CSkinnedDialog::layoutNameOf(const CSkinItem& item) const
{
    const skin::ElementAccess access = skin::elementAccessOf(m_layout, item.id);
    // A list row is named by its caption.
    const skin::Text& name = access.name.en.empty() ? item.caption : access.name;
    return toQString(
        skin::qualifiedName(::textIn(name, m_languageTag), access.qualifier, m_languageTag));
}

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
    resize(m_backgroundPixels.isEmpty() ? QSize(m_layout.width, m_layout.height)
                                        : (QSizeF(m_backgroundPixels) / m_pixelRatio).toSize());
    centreOnScreen();
}

void CSkinnedDialog::usePictures(const skin::WindowBitmaps& pictures)
{
    CBitmapRows background = m_resources.rows(pictures.background);
    m_backgroundId = pictures.background;
    m_backgroundPixels = background.pixelSize();
    m_pixelRatio = background.isValid() ? background.pixelRatio() : 1;
    m_hover = LazyBitmap{pictures.hover, false, QImage()};
    m_active = LazyBitmap{pictures.active, false, QImage()};
    if (!background.isValid()) {
        m_shape = QRegion();
        clearMask();
    } else {
        // The shape is every pixel of the picture not of the key colour; painting only its rectangles leaves the
        // rest of the translucent window clear, without a converted copy of the picture.
        const QRgb key = toQColor(m_layout.keyColour).rgb();
        ShapeOf shape(key, 1, m_backgroundPixels.height());
        // Also a window mask, in window coordinates, for desktops that do not blend windows; it makes the cut-out
        // corners click-through too. The offscreen platform (tests, screenshots) has no masks and would only warn.
        const bool masked = QGuiApplication::platformName() != QLatin1String("offscreen");
        ShapeOf mask(key, m_pixelRatio, m_backgroundPixels.height());
        for (QImage band = background.next(kBandRows); !band.isNull(); band = background.next(kBandRows)) {
            shape.add(band, background.top());
            if (masked && m_pixelRatio != 1) {
                mask.add(band, background.top());
            }
        }
        m_shape = shape.region();
        if (masked) {
            setMask(m_pixelRatio == 1 ? m_shape : mask.region());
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

bool CSkinnedDialog::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::WindowBlocked:
        rememberFocusReturn();
        break;
    case QEvent::WindowUnblocked:
        // After the dialog has gone, and only if no other one opens over the window in the meantime.
        QTimer::singleShot(0, this, &CSkinnedDialog::returnFocus);
        break;
    default:
        break;
    }
    if (event->type() != QEvent::Paint) {
        return QDialog::event(event);
    }
    // The pictures are unpacked from the top only down to the area being painted.
    m_paintArea = static_cast<QPaintEvent*>(event)->rect();
    const bool handled = QDialog::event(event);
    m_paintArea = QRect();
    // What the user now sees changed is what a screen reader hears of.
    skinaccess::noticeChanges(*this);
    return handled;
}

void CSkinnedDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintSkin(painter);
}

void CSkinnedDialog::paintSkin(QPainter& painter)
{
    paintPictures(painter, true);
    for (CSkinItem& item : m_items) {
        paintItemCaption(painter, item);
    }
    paintFocusRing(painter);
}

void CSkinnedDialog::paintFocusRing(QPainter& painter)
{
    if (m_focusedItem < 0 || static_cast<std::size_t>(m_focusedItem) >= m_items.size()) {
        return;
    }
    const QRect area = m_items[static_cast<std::size_t>(m_focusedItem)].qrect();
    const bool thin = area.height() < kThinRingBelow;
    const int width = thin ? 1 : kFocusRingWidth;
    const int inset = thin ? 0 : kFocusRingInset;
    // Four bands, whole pixels at every scale, all within the element.
    const QRect outer = area.adjusted(inset, inset, -inset, -inset);
    const QColor gold = toQColor(skin::kHighlightColour);
    painter.fillRect(QRect(outer.left(), outer.top(), outer.width(), width), gold);
    painter.fillRect(QRect(outer.left(), outer.bottom() + 1 - width, outer.width(), width), gold);
    painter.fillRect(QRect(outer.left(), outer.top(), width, outer.height()), gold);
    painter.fillRect(QRect(outer.right() + 1 - width, outer.top(), width, outer.height()), gold);
}

void CSkinnedDialog::runItemCommand(int index)
{
    m_commandItem = index;
    onCommand(m_items[static_cast<std::size_t>(index)].id);
    m_commandItem = -1;
}

void CSkinnedDialog::rememberFocusReturn()
{
    // The element whose command opened the dialog; else the one the keyboard is on, or the one under the pointer (a
    // double click).
    int index = m_commandItem >= 0 ? m_commandItem : m_focusedItem;
    if (index < 0) {
        index = itemIndexAt(m_lastPointerPos);
    }
    m_focusReturn = index >= 0 && static_cast<std::size_t>(index) < m_items.size()
                        ? m_items[static_cast<std::size_t>(index)].id
                        : 0;
}

void CSkinnedDialog::returnFocus()
{
    const QWidget* modal = QApplication::activeModalWidget();
    const CSkinItem* item = findItem(m_focusReturn);
    if ((modal != nullptr && modal != this) || !isVisible() || item == nullptr || !isFocusable(*item)) {
        return;
    }
    m_focusReturn = 0;
    // Without a window manager nothing gives the window its keyboard back.
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
    const int index = static_cast<int>(item - m_items.data());
    if (index != m_focusedItem) {
        setFocusedItem(index);
    }
    // Said after the window system has named the window that took the focus.
    QTimer::singleShot(0, this, [this] { skinaccess::announceFocus(*this); });
}

void CSkinnedDialog::setFocusedItem(int index)
{
    if (index < -1 || index >= static_cast<int>(m_items.size())) {
        index = -1;
    }
    if (index == m_focusedItem) {
        return;
    }
    m_focusedItem = index;
    if (index >= 0) {
        const CSkinItem& item = m_items[static_cast<std::size_t>(index)];
        if (const int group = focusGroup(item)) {
            m_groupFocus[group] = item.id;
        }
        // The keys come to the window itself, not to a control that had them.
        if (focusWidget() != nullptr && focusWidget() != this) {
            setFocus(Qt::OtherFocusReason);
        }
    }
    update();
    emit itemFocusChanged(index);
}

std::vector<int> CSkinnedDialog::focusableItems() const
{
    std::vector<int> found;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].id > 0 && isFocusable(m_items[i])) {
            found.push_back(static_cast<int>(i));
        }
    }
    return found;
}

QList<QWidget*> CSkinnedDialog::tabControls() const
{
    QList<QWidget*> controls;
    for (QWidget* child : findChildren<QWidget*>()) {
        if (child->isVisibleTo(this) && child->isEnabled() && (child->focusPolicy() & Qt::TabFocus) &&
            child->focusProxy() == nullptr && !child->isWindow()) {
            controls.push_back(child);
        }
    }
    return controls;
}

bool CSkinnedDialog::moveFocus(skin::FocusDirection direction)
{
    const std::vector<int> focusable = focusableItems();
    if (focusable.empty()) {
        return false;
    }
    if (m_focusedItem < 0 || !isFocusable(m_items[static_cast<std::size_t>(m_focusedItem)])) {
        // The first element of the first group in reading order, else the first element.
        std::vector<skin::SkinRect> rects;
        for (int index : focusable) {
            rects.push_back(m_items[static_cast<std::size_t>(index)].rect);
        }
        const std::vector<int> order = skin::readingOrder(rects);
        int chosen = focusable[static_cast<std::size_t>(order.front())];
        for (int position : order) {
            const int index = focusable[static_cast<std::size_t>(position)];
            if (focusGroup(m_items[static_cast<std::size_t>(index)]) > 0) {
                chosen = index;
                break;
            }
        }
        setFocusedItem(chosen);
        return true;
    }
    const int group = focusGroup(m_items[static_cast<std::size_t>(m_focusedItem)]);
    if (group == 0) {
        return true;
    }
    std::vector<int> members;
    std::vector<skin::SkinRect> rects;
    int from = -1;
    for (int index : focusable) {
        if (focusGroup(m_items[static_cast<std::size_t>(index)]) == group) {
            if (index == m_focusedItem) {
                from = static_cast<int>(members.size());
            }
            members.push_back(index);
            rects.push_back(m_items[static_cast<std::size_t>(index)].rect);
        }
    }
    const int to = skin::nearestInDirection(rects, from, direction);
    if (to < 0) {
        focusAtEdge(direction);
    } else {
        setFocusedItem(members[static_cast<std::size_t>(to)]);
    }
    return true;
}

void CSkinnedDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        QDialog::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: {
        using skin::FocusDirection;
        const FocusDirection direction = event->key() == Qt::Key_Left    ? FocusDirection::Left
                                         : event->key() == Qt::Key_Right ? FocusDirection::Right
                                         : event->key() == Qt::Key_Up    ? FocusDirection::Up
                                                                         : FocusDirection::Down;
        if (moveFocus(direction)) {
            return;
        }
        break;
    }
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_focusedItem >= 0 && !event->isAutoRepeat()) {
            runItemCommand(m_focusedItem);
            return;
        }
        break;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}

bool CSkinnedDialog::focusNextPrevChild(bool next)
{
    // The stops: each focusable element outside a group, each group at its first element in reading order, and
    // the child controls that take the focus by Tab.
    struct Stop
    {
        int item = -1; // the element Tab gives the focus to
        QWidget* control = nullptr;
        int group = 0;
    };
    std::vector<Stop> stops;
    std::vector<skin::SkinRect> rects;
    const std::vector<int> focusable = focusableItems();
    {
        std::vector<skin::SkinRect> itemRects;
        for (int index : focusable) {
            itemRects.push_back(m_items[static_cast<std::size_t>(index)].rect);
        }
        std::map<int, bool> groupSeen;
        for (int position : skin::readingOrder(itemRects)) {
            const int index = focusable[static_cast<std::size_t>(position)];
            const CSkinItem& item = m_items[static_cast<std::size_t>(index)];
            const int group = focusGroup(item);
            if (group > 0 && groupSeen[group]) {
                continue;
            }
            groupSeen[group] = group > 0;
            int target = index;
            if (group > 0) {
                // The element the window names, else back to the one focused last, while it is there.
                const auto last = m_groupFocus.find(group);
                const int entry = groupEntry(group) > 0        ? groupEntry(group)
                                  : last != m_groupFocus.end() ? last->second
                                                               : -1;
                for (int other : focusable) {
                    const CSkinItem& candidate = m_items[static_cast<std::size_t>(other)];
                    if (candidate.id == entry && focusGroup(candidate) == group) {
                        target = other;
                    }
                }
            }
            stops.push_back({target, nullptr, group});
            rects.push_back(item.rect);
        }
    }
    for (QWidget* control : tabControls()) {
        const QRect place(control->mapTo(this, QPoint(0, 0)), control->size());
        stops.push_back({-1, control, 0});
        rects.push_back({place.left(), place.top(), place.left() + place.width(), place.top() + place.height()});
    }
    if (stops.empty()) {
        return false;
    }
    // In reading order, from the group the window starts at.
    std::vector<int> order = skin::readingOrder(rects);
    std::rotate(order.begin(),
                std::find_if(order.begin(), order.end(),
                             [this, &stops](int stop) {
                                 const int group = stops[static_cast<std::size_t>(stop)].group;
                                 return group > 0 && leadsTabOrder(group);
                             }),
                order.end());
    // Where the focus is now, in that order.
    int current = -1;
    QWidget* focused = focusWidget();
    const int focusedGroup = m_focusedItem >= 0 ? focusGroup(m_items[static_cast<std::size_t>(m_focusedItem)]) : 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const Stop& stop = stops[static_cast<std::size_t>(order[i])];
        const bool here =
            stop.control != nullptr
                ? focused != nullptr && (focused == stop.control || stop.control->isAncestorOf(focused))
                : m_focusedItem >= 0 && (focusedGroup > 0 ? stop.group == focusedGroup : stop.item == m_focusedItem);
        if (here) {
            current = static_cast<int>(i);
            break;
        }
    }
    const int count = static_cast<int>(order.size());
    const int nextPosition = current < 0 ? (next ? 0 : count - 1) : (current + (next ? 1 : count - 1)) % count;
    const Stop& stop = stops[static_cast<std::size_t>(order[static_cast<std::size_t>(nextPosition)])];
    if (stop.control != nullptr) {
        stop.control->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        setFocusedItem(-1);
    } else {
        setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        setFocusedItem(stop.item);
    }
    return true;
}

void CSkinnedDialog::paintBackground(QPainter& painter)
{
    paintPictures(painter, false);
}

void CSkinnedDialog::paintPictures(QPainter& painter, bool withItems)
{
    CBitmapRows background = m_resources.rows(m_backgroundId);
    if (!background.isValid()) {
        painter.fillRect(rect(), m_resources.backgroundBrush());
        if (withItems) {
            for (const CSkinItem& item : m_items) {
                paintItemImage(painter, item);
            }
        }
        return;
    }
    // The background first, then all item images in their order, band by band (captions come after): a label
    // lies on the image of its button, which may come later. Each picture is unpacked on its own, one after the
    // other, which leaves every pixel as painting the pictures whole would.
    const QRect area = m_paintArea.isEmpty() ? rect() : m_paintArea;
    const int endRow = std::min(m_backgroundPixels.height(), (area.bottom() + 1) * m_pixelRatio);
    const auto below = [&](int top, int rows) { return (top + rows) / m_pixelRatio <= area.top(); };
    for (QImage band = background.next(kBandRows); !band.isNull() && background.top() < endRow;
         band = background.next(kBandRows)) {
        const int top = background.top();
        if (below(top, band.height())) {
            continue;
        }
        // Rectangle by rectangle rather than through a clip region, which costs far more per pixel. The shape is
        // in the picture's pixels, so that a denser picture keeps its finer outline.
        const QRect rows(0, top, band.width(), band.height());
        for (const QRect& part : m_shape) {
            const QRect piece = part.intersected(rows);
            if (!piece.isEmpty()) {
                const qreal ratio = m_pixelRatio;
                const QRectF target(piece.x() / ratio, piece.y() / ratio, piece.width() / ratio,
                                    piece.height() / ratio);
                painter.drawImage(target, band, QRectF(piece.translated(0, -top)));
            }
        }
    }
    background = CBitmapRows();
    if (!withItems) {
        return;
    }
    const bool anyActive =
        std::any_of(m_items.begin(), m_items.end(), [](const CSkinItem& item) { return item.id > 0 && item.active; });
    CBitmapRows active = anyActive && !m_active.taken ? m_resources.rows(m_active.id) : CBitmapRows();
    for (int top = 0; top < endRow; top += kBandRows) {
        const int rows = std::min(kBandRows, m_backgroundPixels.height() - top);
        const QImage activeRows = active.isValid() ? active.next(rows) : QImage();
        if (below(top, rows)) {
            continue;
        }
        for (const CSkinItem& item : m_items) {
            paintItemImageRows(painter, item, activeRows, top, rows);
        }
    }
}

void CSkinnedDialog::paintItemImageRows(QPainter& painter, const CSkinItem& item, const QImage& activeRows, int top,
                                        int rows)
{
    if (item.id <= 0) {
        return;
    }
    QRect area = item.qrect();
    area.setTop(std::max(area.top(), top / m_pixelRatio));
    area.setBottom(std::min(area.bottom(), (top + rows) / m_pixelRatio - 1));
    if (area.isEmpty()) {
        return;
    }
    const QRect pixels(area.x() * m_pixelRatio, area.y() * m_pixelRatio, area.width() * m_pixelRatio,
                       area.height() * m_pixelRatio);
    if (item.active) {
        if (m_active.taken) {
            if (!activeImage().isNull()) {
                painter.drawImage(QRectF(area), activeImage(), QRectF(pixels));
            }
        } else if (!activeRows.isNull()) {
            painter.drawImage(QRectF(area), activeRows, QRectF(pixels.translated(0, -top)));
        }
    } else if (!item.isLabel && item.contains(m_lastPointerPos) && !hoverImage().isNull()) {
        painter.drawImage(QRectF(area), hoverImage(), QRectF(pixels));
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
        runItemCommand(index);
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
