/*
 * Draws the backlight picture with a frame around each area in its working colour, and turns
 * commands, drags, double clicks and Enter into CBkLightSettings calls. A command on an area
 * toggles its selection. A left drag over the picture draws a band that selects the areas it
 * touches. A double click, or Enter on a focused area, opens a colour chooser. Read and Write go
 * through the injected exchange runner. After a completed read, the working colours are taken
 * again from the model. Write, Confirm and an unplugged keyboard copy the working colours into the
 * model and set askSaveOnExit when they changed. m_settings works on the same CAppData as m_data.
 */
#include "LumoDialogBkLightSettings.h"

#include <ExchangeRunner.h>
#include <PicturePixels.h>
#include <SkinText.h>
#include <UserPrompts.h>
#include <layout/BacklightLayout.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

using namespace skin::backlight;

namespace {

// The areas are one group of the keyboard focus.
constexpr int kAreaFocusGroup = 1;

QColor toQColor(const CBkLightSettings::Colour& colour)
{
    return QColor(colour[0], colour[1], colour[2]);
}

} // namespace

CLumoDialogBkLightSettings::CLumoDialogBkLightSettings(const CSkinResources& resources, CAppData& data,
                                                       ExchangeRunner runExchange, QWidget* parent)
    : CSkinnedDialog(resources, data.language, kLayout, parent), m_data(data), m_settings(data),
      m_runExchange(std::move(runExchange))
{
    setModal(true);
    applySkin();
}

CLumoDialogBkLightSettings::~CLumoDialogBkLightSettings() = default;

// Only areas get a description: for any other item areaOfItem gives 0 and the text is empty. The
// RGB values come from the working colours, so they follow edits not yet given to the model.
QString CLumoDialogBkLightSettings::accessibleDescriptionOf(const CSkinItem& item) const
{
    const int area = areaOfItem(item.id);
    if (area == 0) {
        return {};
    }
    const CBkLightSettings::Colour& colour = m_settings.working(area);
    return layoutNameOf(item) + text({u"：红 %1，绿 %2，蓝 %3", u": red %1, green %2, blue %3"})
                                    .arg(colour[0])
                                    .arg(colour[1])
                                    .arg(colour[2]);
}

void CLumoDialogBkLightSettings::onCommand(int id)
{
    // Area ids are checked before the switch. areaOfItem is nonzero only for areas, so buttons
    // fall through to the cases below.
    if (const int area = areaOfItem(id)) {
        m_settings.toggle(area);
        update();
        return;
    }
    switch (id) {
    case Close:
    case Cancel:
        reject();
        break;
    case Read:
        runExchange(Exchange::Read);
        break;
    case Write:
        // The user's colours are in the model from now on, whatever the keyboard makes of them.
        if (m_settings.giveToModel()) {
            m_data.askSaveOnExit = true;
        }
        runExchange(Exchange::Write);
        break;
    case Confirm:
        // Confirm copies the colours into the model just as Write does, but closes the dialog
        // instead of talking to the keyboard.
        if (m_settings.giveToModel()) {
            m_data.askSaveOnExit = true;
        }
        accept();
        break;
    case SetAll:
        // The chooser starts at black rather than at any area's colour. A cancel leaves every
        // colour as it was, though the picture is still repainted.
        if (const auto colour = askColour({0, 0, 0})) {
            m_settings.setAll(*colour);
        }
        update();
        break;
    case ColorSet:
        // The selection is cleared only when a colour is chosen, because setSelected is what
        // clears it. After a cancel the areas stay selected.
        if (const auto colour = askColour({0, 0, 0})) {
            m_settings.setSelected(*colour);
        }
        update();
        break;
    case Default:
        m_settings.resetAll();
        update();
        break;
    default:
        break;
    }
}

std::optional<CBkLightSettings::Colour> CLumoDialogBkLightSettings::askColour(const CBkLightSettings::Colour& initial)
{
    const QColor chosen = userPrompts().chooseColour(this, toQColor(initial));
    // An invalid QColor means the chooser was dismissed. Otherwise its components, each 0 to 255,
    // become the Colour.
    if (!chosen.isValid()) {
        return std::nullopt;
    }
    return CBkLightSettings::Colour{chosen.red(), chosen.green(), chosen.blue()};
}

void CLumoDialogBkLightSettings::chooseAreaColour(int area)
{
    // The area's selection ends, and a repaint is requested, before the chooser opens. The chooser
    // starts from the area's current working colour.
    m_settings.select(area, false);
    update();
    if (const auto colour = askColour(m_settings.working(area))) {
        m_settings.setAreaColour(area, *colour);
    }
    update();
}

void CLumoDialogBkLightSettings::runExchange(Exchange exchange)
{
    const ExchangeResult result = m_runExchange(exchange, this);
    if (result.end == ExchangeEnd::Completed && exchange == Exchange::Read) {
        // The exchange has put what it read into the model by now, whatever the model held before.
        m_settings.takeFromModel();
    }
    // The picture shows the colours before the message does: under its modal box it would keep the old ones.
    repaint();
    switch (result.end) {
    case ExchangeEnd::Completed:
        userPrompts().showMessage(this, QStringLiteral("OK!"));
        break;
    // A pull of the keyboard ends the dialog the same way Confirm does, so the edits reach the
    // model. For any other failure, the runner's own message is shown if it gave one; otherwise
    // the standard message for the fault, in the dialog's language.
    case ExchangeEnd::Failed:
        if (result.fault == ExchangeFault::Unplugged) {
            if (m_settings.giveToModel()) {
                m_data.askSaveOnExit = true;
            }
            accept();
            return;
        }
        // A failed read left the model as it was, so the working colours stay too.
        userPrompts().showMessage(this, !result.failure.isEmpty()
                                            ? result.failure
                                            : toQString(exchangeFailureMessage(result.fault, m_data.language)));
        break;
    case ExchangeEnd::Cancelled:
        break;
    }
}

// With adding false (no Ctrl), every area is set to whether the band touches it, which replaces
// the selection. With adding true, touched areas are added and the others keep their state.
void CLumoDialogBkLightSettings::selectAreasIn(const QRect& band, bool adding)
{
    for (const CSkinItem& item : items()) {
        if (const int area = areaOfItem(item.id)) {
            const bool touched = item.qrect().intersects(band);
            if (touched || !adding) {
                m_settings.select(area, touched);
            }
        }
    }
    update();
}

void CLumoDialogBkLightSettings::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    const int index = itemIndexAt(point);
    // onButton is true only for a hit on an item that is not an area. A press on an area inside
    // the picture still starts a possible band and is kept from the base class.
    const bool onButton = index >= 0 && areaOfItem(items()[static_cast<std::size_t>(index)].id) == 0;
    if (event->button() == Qt::LeftButton && !onButton && kPicture.contains(point.x(), point.y())) {
        hitTest(point);
        m_bandStart = point;
        m_band = QRect();
        return;
    }
    CSkinnedDialog::mousePressEvent(event);
}

void CLumoDialogBkLightSettings::mouseMoveEvent(QMouseEvent* event)
{
    if (m_bandStart && (event->buttons() & Qt::LeftButton)) {
        const QPoint point = event->position().toPoint();
        hitTest(point);
        // Until the pointer has moved startDragDistance (Manhattan length) from the press, no band
        // exists, so a slight wobble still ends as a click. Once a band exists, it follows the
        // pointer with no threshold.
        if (m_band.isNull() && (point - *m_bandStart).manhattanLength() < QApplication::startDragDistance()) {
            return;
        }
        m_band = QRect(*m_bandStart, point).normalized();
        update();
        return;
    }
    CSkinnedDialog::mouseMoveEvent(event);
}

void CLumoDialogBkLightSettings::mouseReleaseEvent(QMouseEvent* event)
{
    // After a double click on an area, the next left release only ends any pending band and never
    // reaches the base class.
    if (event->button() == Qt::LeftButton && m_swallowRelease) {
        m_swallowRelease = false;
        m_bandStart.reset();
        return;
    }
    if (event->button() == Qt::LeftButton && m_bandStart) {
        m_bandStart.reset();
        // The band is cleared before selectAreasIn requests its repaint, so the dashed rectangle
        // disappears with the new selection shown.
        if (!m_band.isNull()) {
            const QRect band = m_band;
            m_band = QRect();
            selectAreasIn(band, event->modifiers().testFlag(Qt::ControlModifier));
            return;
        }
    }
    // Without movement the press was a click.
    CSkinnedDialog::mouseReleaseEvent(event);
}

void CLumoDialogBkLightSettings::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        CSkinnedDialog::mouseDoubleClickEvent(event);
        return;
    }
    const int index = itemIndexAt(event->position().toPoint());
    const int area = index >= 0 ? areaOfItem(items()[static_cast<std::size_t>(index)].id) : 0;
    if (area == 0) {
        // The second press of a quick double click on a button: its release is that button's click.
        return;
    }
    // Set before the chooser opens, so the release of this second press is swallowed rather than
    // handled as a click.
    m_swallowRelease = true;
    m_bandStart.reset();
    chooseAreaColour(area);
}

int CLumoDialogBkLightSettings::focusGroup(const CSkinItem& item) const
{
    // All areas share one focus group, and every other item is in group 0.
    return areaOfItem(item.id) != 0 ? kAreaFocusGroup : 0;
}

void CLumoDialogBkLightSettings::keyPressEvent(QKeyEvent* event)
{
    const int index = focusedItemIndex();
    const int area = index >= 0 ? areaOfItem(items()[static_cast<std::size_t>(index)].id) : 0;
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Only a plain Enter, without auto-repeat, on a focused area is handled here. Every other key
    // goes to the base class.
    if (area == 0 || !enter || event->modifiers() != Qt::NoModifier || event->isAutoRepeat()) {
        CSkinnedDialog::keyPressEvent(event);
        return;
    }
    bool anySelected = false;
    // If nothing is selected, Enter colours the focused area alone. Otherwise ColorSet colours
    // every selected area, which need not include the focused one.
    for (int other = FirstArea; other <= LastArea; ++other) {
        anySelected = anySelected || m_settings.selected(areaOfItem(other));
    }
    if (!anySelected) {
        chooseAreaColour(area);
        return;
    }
    onCommand(ColorSet);
}

void CLumoDialogBkLightSettings::paintFrame(QPainter& painter, const CSkinItem& area)
{
    // Four bands outside the place, the colour even when it is off.
    const QColor colour = toQColor(m_settings.working(areaOfItem(area.id)));
    const skin::SkinRect& r = area.rect;
    // With kFrameWidth 3 and an area whose left is 10 and top is 20, the left band starts at x 7
    // and the top and bottom bands start at y 17. The right band starts at r.right and the bottom
    // band at r.bottom.
    const int tall = r.height() + 2 * kFrameWidth;
    painter.fillRect(QRect(r.left - kFrameWidth, r.top - kFrameWidth, kFrameWidth, tall), colour);
    painter.fillRect(QRect(r.right, r.top - kFrameWidth, kFrameWidth, tall), colour);
    painter.fillRect(QRect(r.left, r.top - kFrameWidth, r.width(), kFrameWidth), colour);
    painter.fillRect(QRect(r.left, r.bottom, r.width(), kFrameWidth), colour);
}

void CLumoDialogBkLightSettings::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintBackground(painter);
    for (CSkinItem& item : items()) {
        if (const int area = areaOfItem(item.id)) {
            // active is reset from the selection on every paint. Captions are drawn in a second
            // pass so that no frame or image covers them, and the band and focus ring come last,
            // on top.
            item.active = m_settings.selected(area);
            paintFrame(painter, item);
            // Areas show the highlight only while selected, never under the pointer.
            if (item.active && !activeImage().isNull()) {
                painter.drawImage(QRectF(item.qrect()), activeImage(), skin::pixelsOf(activeImage(), item.qrect()));
            }
        } else {
            paintItemImage(painter, item);
        }
    }
    for (CSkinItem& item : items()) {
        paintItemCaption(painter, item);
    }
    if (!m_band.isNull()) {
        painter.setPen(QPen(QColor(56, 196, 240), 1, Qt::DashLine));
        painter.setBrush(QColor(56, 196, 240, 40));
        // Shrinking by one pixel keeps the 1-pixel pen inside the band's rectangle.
        painter.drawRect(m_band.adjusted(0, 0, -1, -1));
    }
    paintFocusRing(painter);
}
