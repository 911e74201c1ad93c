// The main window's pictures: the title, the keyboard with a cap per key place, the command buttons.

#include "ArtworkPrimitives.h"
#include "SkinArtwork.h"

#include <KeyboardLayout.h>
#include <layout/MainLayout.h>

#include <QPainterPath>

using namespace artwork;
using namespace skin::mainwindow;
using skin::labelOf;

namespace {

// The key places are the keys of the keyboard that have a cap, in key number order.
constexpr bool placesAreTheKeysWithCaps()
{
    std::size_t place = 0;
    for (const KeyLayout& key : KEYBOARD_LAYOUT) {
        if (!key.inPicture()) {
            continue;
        }
        if (place == kLayout.places.size() || kLayout.places[place].id != keyItem(key.keyNumber)) {
            return false;
        }
        ++place;
    }
    return place == kLayout.places.size();
}
static_assert(placesAreTheKeysWithCaps());

// How each button looks.
enum class Face
{
    Command,     // the bottom row and the read button: a bright-lit face with its icon under the label
    LayerSwitch, // a command face that keeps clear of the layer labels overlapping its left end
    Pill,        // the firmware button in the title row
    Round,       // the window buttons
    Link,        // the web link: icon and address, no face
};

struct ButtonFace
{
    int id;
    Face face;
    Icon icon;
};

constexpr ButtonFace kFaces[] = {
    {Language, Face::Command, Icon::Globe},    {Help, Face::Round, Icon::Help},
    {HideToTray, Face::Round, Icon::Minimise}, {Exit, Face::Round, Icon::Close},
    {Export, Face::Command, Icon::Export},     {Import, Face::Command, Icon::Import},
    {Default, Face::Command, Icon::Reset},     {WriteKeys, Face::Command, Icon::Write},
    {Backlight, Face::Command, Icon::Light},   {LayerSwitch, Face::LayerSwitch, Icon::None},
    {ReadKeys, Face::Command, Icon::None},     {WebLink, Face::Link, Icon::Globe},
    {Firmware, Face::Pill, Icon::Chip},
};

constexpr const ButtonFace* faceOf(int id)
{
    for (const ButtonFace& face : kFaces) {
        if (face.id == id) {
            return &face;
        }
    }
    return nullptr;
}

constexpr bool everyButtonHasAFace()
{
    for (const skin::ButtonSpec& button : kLayout.buttons) {
        if (faceOf(button.id) == nullptr) {
            return false;
        }
    }
    return std::size(kFaces) == kLayout.buttons.size();
}
static_assert(everyButtonHasAFace());

void drawTitle(QPainter& p)
{
    drawWordMark(p, 0);
    p.setPen(kMuted);
    p.setFont(fontOf(12));
    p.drawText(QRectF(170, 36, 260, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("KEYBOARD STUDIO"));
}

void drawWebLink(QPainter& p, const QRectF& area, ItemState state)
{
    const QColor colour = state == ItemState::Hover ? QColor(150, 232, 255) : QColor(96, 170, 200);
    if (state == ItemState::Hover) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(56, 196, 240, 28));
        p.drawRoundedRect(area, 6, 6);
    }
    drawIcon(p, Icon::Globe, QPointF(area.left() + 13, area.center().y()), 14, colour);
    QFont font = fontOf(13, QFont::Medium);
    font.setUnderline(state == ItemState::Hover);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(area.adjusted(26, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("orvo-keyboard.com"));
}

void drawLayerPlaces(QPainter& p, ItemState state)
{
    // The current layer's label is drawn gold by the window and underlined here. The other label is active and
    // is copied from the active picture, where its place is plain.
    if (state == ItemState::Active) {
        return;
    }
    for (const skin::LabelSpec& label : {labelOf(kLayout, FirstLayerLabel), labelOf(kLayout, FnLayerLabel)}) {
        const QRectF place = toRectF(label.rect);
        QLinearGradient line(place.left(), 0, place.right(), 0);
        line.setColorAt(0, QColor(255, 230, 0, 0));
        line.setColorAt(0.35, QColor(255, 230, 0, 200));
        line.setColorAt(1, QColor(255, 230, 0, 255));
        p.setPen(Qt::NoPen);
        p.setBrush(line);
        p.drawRoundedRect(QRectF(place.left() + 4, place.bottom() - 2.5, place.width() - 6, 2), 1, 1);
    }
}

void drawInfoBox(QPainter& p)
{
    const QRectF box = toRectF(kInfoPanel);
    p.setPen(QPen(QColor(70, 72, 76), 1));
    p.setBrush(kPanel);
    p.drawRoundedRect(box, 6, 6);
}

void drawKeyboard(QPainter& p, ItemState state)
{
    // Case and plate.
    const QRectF caseRect(38, 138, 1000, 422);
    p.setPen(QPen(QColor(66, 70, 76), 1));
    p.setBrush(vertical(caseRect, QColor(50, 53, 58), QColor(34, 36, 40)));
    p.drawRoundedRect(caseRect, 16, 16);
    const QRectF plate = caseRect.adjusted(9, 9, -9, -9);
    p.setPen(QPen(QColor(8, 8, 10), 1));
    p.setBrush(vertical(plate, QColor(16, 17, 19), QColor(22, 23, 26)));
    p.drawRoundedRect(plate, 10, 10);

    for (const skin::ButtonSpec& place : kLayout.places) {
        drawKey(p, toRectF(place.rect), legendOf(keyLayoutOf(keyOfItem(place.id))->caption), state);
    }
}

void drawButton(QPainter& p, const skin::ButtonSpec& button, ItemState face)
{
    const ButtonFace& look = *faceOf(button.id);
    switch (look.face) {
    case Face::Command: {
        const QRectF area = toRectF(button.rect).adjusted(1, 1, -1, -1);
        drawButtonFace(p, area, face, 9, true);
        drawIcon(p, look.icon, QPointF(area.center().x(), 606), 15, iconColour(face, true));
        break;
    }
    case Face::LayerSwitch: {
        constexpr int faceLeft = skin::labelOf(kLayout, FirstLayerLabel).rect.right + 2;
        drawButtonFace(p, toRectF(button.rect).adjusted(faceLeft - button.rect.left, 1, -1, -1), face, 9, true);
        break;
    }
    case Face::Pill: {
        const QRectF area = toRectF(button.rect).adjusted(0.5, 0.5, -0.5, -0.5);
        drawButtonFace(p, area, face, area.height() / 2, true);
        drawIcon(p, look.icon, QPointF(area.left() + 16, area.center().y()), 13, iconColour(face, true));
        break;
    }
    case Face::Round:
        drawRoundButton(p, button.rect, look.icon, face);
        break;
    case Face::Link:
        drawWebLink(p, toRectF(button.rect), face);
        break;
    }
}

} // namespace

QImage drawMainWindow(ItemState state)
{
    QImage canvas = windowCanvas(kLayout);
    QPainter p;
    beginPainting(p, canvas);
    drawBody(p, canvas.deviceIndependentSize(), 18);

    // Separators between the title row, the keyboard and the command row.
    p.setPen(QPen(QColor(255, 255, 255, 14), 1));
    p.drawLine(QPointF(24, 580.5), QPointF(kLayout.width - 24, 580.5));

    drawTitle(p);
    drawInfoBox(p);
    drawLayerPlaces(p, state);
    drawKeyboard(p, state);
    // Buttons are never active; their active picture is the normal one.
    const ItemState face = state == ItemState::Active ? ItemState::Normal : state;
    for (const skin::ButtonSpec& button : kLayout.buttons) {
        drawButton(p, button, face);
    }
    p.end();
    return finish(canvas, kLayout);
}
