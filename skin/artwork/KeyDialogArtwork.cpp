// The key dialog's pictures, three per page: the tab strip over the page's panel, the buttons of every page, and
// the page's own buttons, list wells, edit places and entries. The window draws every caption; the pictures hold
// faces and glyphs only.

#include "ArtworkPrimitives.h"
#include "SkinArtwork.h"

#include <layout/KeyDialogLayout.h>
#include <layout/ScrollBarLayout.h>

#include <QPainterPath>
#include <QPolygonF>

#include <cmath>

using namespace artwork;
using namespace skin::keydialog;
using skin::SkinRect;

namespace {

const QColor kWell(16, 17, 19);      // list wells: darker than the panel
const QColor kWellEdge(8, 8, 10);    // their rim
const QColor kPanelFill(22, 23, 26); // the panel, and the selected tab that opens into it
const QColor kEditFill(40, 40, 40);  // the edits' own background, which their places continue
// The glyph colours of the page 4 entries: drawMediaEntry picks the first for the normal face, the
// lit one under the pointer and the last for the active state.
const QColor kGlyph(176, 182, 190);
const QColor kGlyphLit(235, 245, 250);
const QColor kGlyphActive(150, 232, 255);

// How each button looks.
enum class Face
{
    Push,      // a push button under its label: bright when lit, for the window's dark hover text
    Primary,   // "Confirm": a push button tinted with the accent
    Record,    // a push button with a record dot at its left end
    Tab,       // a tab of the strip
    Close,     // the round button at the top right
    Radio,     // one choice of several; its label lies beside it
    KeyPrompt, // the heading of the key box: a keyboard glyph
    Media,     // page 4: an icon
    Entry,     // pages 5 and 6: a row of a grid under its label
};

// Scans kTabs for a tab whose button is id; any id that no tab names gives false. Being constexpr,
// it lets faceOf stay constexpr too.
constexpr bool isTab(int id)
{
    for (const TabSpec& tab : kTabs) {
        if (tab.button == id) {
            return true;
        }
    }
    return false;
}

// The checks run in a fixed order: the explicit ids of the switch first, then the tabs, then the
// media range, then the mouse and function ranges, and Push for everything left. An id named in
// the switch keeps that face even if it also lies in a range; for example, Confirm is always
// Primary.
constexpr Face faceOf(int id)
{
    switch (id) {
    case Close:
        return Face::Close;
    case Confirm:
        return Face::Primary;
    case SingleMode:
    case ComboMode:
    case TimesPlay:
    case PressPlay:
    case TogglePlay:
    case AutoDelay:
    case RecordDelay:
        return Face::Radio;
    case KeyHeading:
        return Face::KeyPrompt;
    case RecordSingle:
    case RecordCombo:
    case RecordMacro:
    case RecordEmulation:
        return Face::Record;
    default:
        break;
    }
    if (isTab(id)) {
        return Face::Tab;
    }
    // Both range ends are inclusive, so FirstMediaEntry and LastMediaEntry themselves are media
    // entries.
    if (id >= FirstMediaEntry && id <= LastMediaEntry) {
        return Face::Media;
    }
    if ((id >= FirstMouseEntry && id <= LastMouseEntry) || (id >= FirstFunctionEntry && id <= LastFunctionEntry)) {
        return Face::Entry;
    }
    return Face::Push;
}

// The glyphs of the multimedia entries.
enum class Glyph
{
    MediaSelect,
    PlayPause,
    Stop,
    NextTrack,
    PreviousTrack,
    VolumeDown,
    VolumeUp,
    Mute,
    Back,
    Forward,
    WebStop,
    Refresh,
    Favourites,
    Search,
    Mail,
    Home,
    Computer,
    Calculator,
};

// Pairs an entry id with its glyph. drawMediaEntry does not search this table: it indexes it by id
// - FirstMediaEntry, so the rows must run in id order with no gaps.
struct MediaGlyph
{
    int id;
    Glyph glyph;
};

// Row i must hold id FirstMediaEntry + i; the static_assert below refuses to compile otherwise.
constexpr MediaGlyph kMediaGlyphs[] = {
    {401, Glyph::MediaSelect},   {402, Glyph::PlayPause},  {403, Glyph::Stop},     {404, Glyph::NextTrack},
    {405, Glyph::PreviousTrack}, {406, Glyph::VolumeDown}, {407, Glyph::VolumeUp}, {408, Glyph::Mute},
    {409, Glyph::Back},          {410, Glyph::Forward},    {411, Glyph::WebStop},  {412, Glyph::Refresh},
    {413, Glyph::Favourites},    {414, Glyph::Search},     {415, Glyph::Mail},     {416, Glyph::Home},
    {417, Glyph::Computer},      {418, Glyph::Calculator},
};

// Checks two things: that the table has exactly one row per id of the media range, and that each
// row sits at the index its id maps to. Adding an id to the range without a row fails the size
// test. Swapping two rows fails the loop.
constexpr bool everyMediaEntryHasAGlyph()
{
    if (std::size(kMediaGlyphs) != LastMediaEntry - FirstMediaEntry + 1) {
        return false;
    }
    for (int id = FirstMediaEntry; id <= LastMediaEntry; ++id) {
        if (kMediaGlyphs[id - FirstMediaEntry].id != id) {
            return false;
        }
    }
    return true;
}
// Together with faceOf sending only in-range ids to Face::Media, this keeps the index lookup in
// drawMediaEntry inside kMediaGlyphs.
static_assert(everyMediaEntryHasAGlyph());

// Shrinks each side by half a pixel by default. A 1-pixel pen stroked along the result then lies
// on pixel centres and stays within the item's own rect instead of straddling its edge.
QRectF inset(const SkinRect& r, qreal by = 0.5)
{
    return toRectF(r).adjusted(by, by, -by, -by);
}

// The tab of a page; page 1's for a page without one.
const SkinRect& tabOf(int page)
{
    // Starts at SingleTab, so a page that no entry of kTabs names gets page 1's tab. If several
    // entries name the page, the last one wins.
    int tab = SingleTab;
    for (const TabSpec& entry : kTabs) {
        tab = entry.page == page ? entry.button : tab;
    }
    // The reference returned points into kButtons. drawKeyDialog compares it with each layout
    // button's rect to recognise the open tab.
    const skin::ButtonSpec* button = std::find_if(std::begin(kButtons), std::end(kButtons),
                                                  [tab](const skin::ButtonSpec& b) { return b.id == tab; });
    return button->rect; // every tab is a button of the layout
}

// ---- the frame of every page ----

void drawMark(QPainter& p)
{
    // The program's gold-rimmed key cap, as on the main window.
    const QRectF cap(24, 17, 24, 24);
    // The cap is 24 by 24 at (24, 17). Its inner face, inset by 6, 5, 6 and 7, is the 12-by-12
    // square at (30, 22), and the letter is centred in that same square.
    p.setPen(QPen(kGold, 1.4));
    p.setBrush(kPanel);
    p.drawRoundedRect(cap, 5, 5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 90, 90));
    p.drawRoundedRect(cap.adjusted(6, 5, -6, -7), 2.5, 2.5);
    p.setPen(kGold);
    p.setFont(fontOf(10, QFont::Bold));
    p.drawText(cap.adjusted(6, 5, -6, -7), Qt::AlignCenter, QStringLiteral("O"));
}

// Draws the panel, then a faint highlight one pixel below its bottom edge. Last comes a strip of
// panel fill over the open tab's span, which hides the panel's top rim there. The tab itself is
// drawn later by the button loop, and its path has no bottom edge, so the tab and the panel read
// as one surface.
void drawPanel(QPainter& p, const SkinRect& openTab)
{
    const QRectF panel = inset(kPagePanel);
    p.setPen(QPen(kWellEdge, 1));
    p.setBrush(kPanelFill);
    p.drawRoundedRect(panel, 10, 10);
    p.setPen(QPen(QColor(255, 255, 255, 12), 1));
    p.drawLine(QPointF(panel.left() + 10, panel.bottom() + 1), QPointF(panel.right() - 10, panel.bottom() + 1));
    // The current page's tab opens into the panel.
    p.setPen(Qt::NoPen);
    p.setBrush(kPanelFill);
    // The strip runs from the panel's top edge 1.5 pixels down, which covers the rim stroked at
    // top + 0.5. It stops one pixel short of each tab side. For example, a tab at left 100 and 80
    // wide gets a strip from x 101 to 179, so the tab's side strokes still meet the rim.
    p.drawRect(QRectF(openTab.left + 1, kPagePanel.top, openTab.width() - 2, 1.5));
}

// Builds an open outline: up the left side, round the top-left corner, along the top, round the
// top-right corner and down the right side. Stroking it leaves the bottom unpainted, while filling
// closes it implicitly, so the body still gets its brush.
QPainterPath tabPath(const QRectF& r, qreal radius)
{
    QPainterPath path;
    path.moveTo(r.left(), r.bottom());
    path.lineTo(r.left(), r.top() + radius);
    // Qt's angles count counter-clockwise from three o'clock. The negative sweep therefore turns
    // clockwise, from the left side of the corner circle up to its top.
    path.arcTo(QRectF(r.left(), r.top(), 2 * radius, 2 * radius), 180, -90);
    path.lineTo(r.right() - radius, r.top());
    path.arcTo(QRectF(r.right() - 2 * radius, r.top(), 2 * radius, 2 * radius), 90, -90);
    path.lineTo(r.right(), r.bottom());
    return path;
}

// Every state draws the same open path. Only the pen and brush change, and the active tab adds a
// glow and an accent bar on top.
void drawTab(QPainter& p, const SkinRect& rect, ItemState state)
{
    // The bottom edge is open: the tab stands on the panel's rim.
    const QRectF r = toRectF(rect).adjusted(0.5, 0.5, -0.5, 0);
    const QPainterPath path = tabPath(r, 7);
    switch (state) {
    case ItemState::Normal:
        p.setPen(QPen(QColor(70, 74, 80), 1));
        p.setBrush(vertical(r, QColor(50, 53, 58), QColor(36, 38, 42)));
        p.drawPath(path);
        break;
    case ItemState::Hover:
        p.setPen(QPen(QColor(170, 236, 255), 1));
        p.setBrush(vertical(r, QColor(120, 220, 250), kAccent));
        p.drawPath(path);
        break;
    case ItemState::Active: {
        p.setPen(QPen(kWellEdge, 1));
        p.setBrush(kPanelFill);
        p.drawPath(path);
        // A lit bar along the top, its light falling into the tab.
        QLinearGradient light(r.topLeft(), QPointF(r.left(), r.top() + 16));
        light.setColorAt(0, QColor(56, 196, 240, 60));
        light.setColorAt(1, QColor(56, 196, 240, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(light);
        // The glow follows a path inset by one pixel with a radius one smaller, so it stays inside
        // the rim just stroked. Its gradient fades to nothing 16 pixels below the top.
        p.drawPath(tabPath(r.adjusted(1, 1, -1, 0), 6));
        p.setBrush(kAccent);
        // The accent bar is 2.5 pixels high, one pixel below the top, and 5 pixels in from each
        // side, so it clears the 7-pixel corners.
        p.drawRoundedRect(QRectF(r.left() + 5, r.top() + 1, r.width() - 10, 2.5), 1.25, 1.25);
        break;
    }
    }
}

// A push button. Pressed, it sinks and takes the accent's rim.
void drawPush(QPainter& p, const SkinRect& rect, ItemState state, bool primary)
{
    const QRectF face = inset(rect);
    // The corner radius is capped at 8 and shrinks on low buttons. A 29-pixel face gives min(8,
    // 12.5) = 8; a 16-pixel face gives min(8, 6) = 6.
    const qreal radius = std::min(8.0, face.height() / 2 - 2);
    // The pressed look returns early, so a pressed Confirm looks like any other pressed button.
    // The accent tint only shows on the normal face.
    if (state == ItemState::Active) {
        p.setPen(QPen(kAccent, 1.2));
        p.setBrush(vertical(face, QColor(14, 34, 44), QColor(22, 54, 70)));
        p.drawRoundedRect(face, radius, radius);
        p.setPen(QPen(QColor(0, 0, 0, 90), 1));
        p.drawLine(face.topLeft() + QPointF(radius, 1.5), face.topRight() + QPointF(-radius, 1.5));
        return;
    }
    // A primary button under the pointer falls through to the shared bright face, like a plain
    // push button.
    if (primary && state == ItemState::Normal) {
        p.setPen(QPen(kAccentDeep, 1));
        p.setBrush(vertical(face, QColor(36, 100, 128), QColor(24, 72, 96)));
        p.drawRoundedRect(face, radius, radius);
        p.setPen(QPen(QColor(255, 255, 255, 30), 1));
        p.drawLine(face.topLeft() + QPointF(radius, 1), face.topRight() + QPointF(-radius, 1));
        return;
    }
    drawButtonFace(p, face, state, radius, true);
}

void drawRecordDot(QPainter& p, const SkinRect& rect, ItemState state)
{
    // The dot's centre is 14 pixels in from the left edge and on the vertical middle. An odd
    // height lands it on a half pixel. drawButton calls this after drawPush, so the dot lies on
    // top of the face.
    const QPointF c(rect.left + 14, (rect.top + rect.bottom) / 2.0);
    if (state == ItemState::Active) {
        QRadialGradient glow(c, 9);
        glow.setColorAt(0, QColor(255, 90, 90, 150));
        glow.setColorAt(1, QColor(255, 90, 90, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(c, 9, 9);
    }
    // Only the hover picture rims the dot. The active picture brightens its fill over a 9-pixel
    // glow.
    p.setPen(state == ItemState::Hover ? QPen(QColor(120, 20, 20), 1) : Qt::NoPen);
    p.setBrush(state == ItemState::Active ? QColor(255, 96, 96) : kDanger);
    p.drawEllipse(c, 4.5, 4.5);
}

// Normal and hover use the shared round title-bar button. Only the pressed state is drawn here, as
// a darker red disc with a pale cross.
void drawClose(QPainter& p, const SkinRect& rect, ItemState state)
{
    if (state != ItemState::Active) {
        drawRoundButton(p, rect, Icon::Close, state);
        return;
    }
    const QRectF area = toRectF(rect);
    // The disc's diameter is the shorter side less 4. A 24-by-24 area gives a 20-pixel disc and a
    // cross of size 9, which is 20 × 0.45.
    const qreal d = std::min(area.width(), area.height()) - 4;
    const QRectF circle(area.center().x() - d / 2, area.center().y() - d / 2, d, d);
    p.setPen(QPen(QColor(120, 30, 30), 1.2));
    p.setBrush(QColor(170, 44, 44));
    p.drawEllipse(circle);
    drawIcon(p, Icon::Close, circle.center(), d * 0.45, QColor(255, 220, 220));
}

// Normal and hover only set the pen and brush, then break to the single ring drawn at the end. The
// active state draws its halo, ring and dot itself and returns.
void drawRadio(QPainter& p, const SkinRect& rect, ItemState state)
{
    const QPointF c = toRectF(rect).center();
    constexpr qreal kRadius = 7;
    switch (state) {
    case ItemState::Normal:
        p.setPen(QPen(QColor(110, 116, 126), 1.5));
        p.setBrush(kWell);
        break;
    case ItemState::Hover:
        p.setPen(QPen(kAccent, 1.5));
        p.setBrush(QColor(30, 66, 82));
        break;
    case ItemState::Active: {
        // The halo's radius is 10. Its colour holds out to 0.6 of that radius (6 pixels) and fades
        // to nothing at 10. The ring of radius 7 drawn next covers the inner part, so only an
        // outer glow shows.
        QRadialGradient glow(c, kRadius + 3);
        glow.setColorAt(0.6, QColor(56, 196, 240, 70));
        glow.setColorAt(1, QColor(56, 196, 240, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(c, kRadius + 3, kRadius + 3);
        p.setPen(QPen(kAccent, 1.5));
        p.setBrush(kWell);
        p.drawEllipse(c, kRadius, kRadius);
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        p.drawEllipse(c, 3.5, 3.5);
        return;
    }
    }
    p.drawEllipse(c, kRadius, kRadius);
}

// A small keyboard: the key box below takes the key pressed.
void drawKeyPrompt(QPainter& p, const SkinRect& rect, ItemState state)
{
    const QPointF c = toRectF(rect).center();
    // A 26-by-14 outline centred on the item. Below it come two rows of five 2-by-2 keys at a
    // 4-pixel pitch, which leave a 4-pixel margin on each side, and a 12-pixel space bar 4 pixels
    // above the bottom edge.
    const QRectF board(c.x() - 13, c.y() - 7, 26, 14);
    const QColor colour = state == ItemState::Normal ? kMuted : kAccent;
    p.setPen(QPen(colour, 1.3));
    // Only the active picture fills the board. The other states use a fully transparent brush, so
    // the panel shows through.
    p.setBrush(state == ItemState::Active ? QColor(24, 90, 120) : QColor(0, 0, 0, 0));
    p.drawRoundedRect(board, 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(state == ItemState::Hover ? kGlyphLit : colour);
    for (int row = 0; row < 2; ++row) {
        for (int key = 0; key < 5; ++key) {
            p.drawRect(QRectF(board.left() + 4 + key * 4, board.top() + 3 + row * 3.2, 2, 2));
        }
    }
    p.drawRect(QRectF(board.left() + 7, board.bottom() - 4, 12, 1.6));
}

// ---- page 4's glyphs ----

void drawSpeaker(QPainter& p, QPointF c, QColor colour)
{
    // A filled box and cone left of the centre, from x − 9 to x − 1, leave the right half free for
    // the arcs or the cross. The brush is reset afterwards so the strokes that follow are not
    // filled.
    QPolygonF speaker;
    speaker << QPointF(c.x() - 9, c.y() - 3) << QPointF(c.x() - 5.5, c.y() - 3) << QPointF(c.x() - 1, c.y() - 7.5)
            << QPointF(c.x() - 1, c.y() + 7.5) << QPointF(c.x() - 5.5, c.y() + 3) << QPointF(c.x() - 9, c.y() + 3);
    p.setBrush(colour);
    p.drawPolygon(speaker);
    p.setBrush(Qt::NoBrush);
}

// Direction +1 points right and −1 points left. The shaft runs 7 pixels either side of c, and two
// 5-pixel barbs run back from the tip at 45 degrees.
void drawArrow(QPainter& p, QPointF c, qreal direction)
{
    const QPointF tip(c.x() + 7 * direction, c.y());
    p.drawLine(QPointF(c.x() - 7 * direction, c.y()), tip);
    p.drawLine(tip, tip + QPointF(-5 * direction, -5));
    p.drawLine(tip, tip + QPointF(-5 * direction, 5));
}

// Points towards right. Passing a right smaller than left mirrors it to point left, as
// PreviousTrack does.
void drawTriangle(QPainter& p, qreal left, qreal right, qreal y, qreal halfHeight)
{
    QPolygonF triangle;
    triangle << QPointF(left, y - halfHeight) << QPointF(right, y) << QPointF(left, y + halfHeight);
    p.drawPolygon(triangle);
}

// Each case changes the pen or brush freely. save and restore keep those changes from reaching the
// caller. The glyphs reach about 9 pixels from c in each direction.
void drawGlyph(QPainter& p, Glyph glyph, QPointF c, QColor colour)
{
    p.save();
    p.setPen(roundPen(colour, 1.7));
    p.setBrush(Qt::NoBrush);
    switch (glyph) {
    case Glyph::MediaSelect:
        // Two beamed notes.
        p.drawLine(QPointF(c.x() - 3, c.y() + 5), QPointF(c.x() - 3, c.y() - 6));
        p.drawLine(QPointF(c.x() + 7, c.y() + 3), QPointF(c.x() + 7, c.y() - 8));
        p.setPen(roundPen(colour, 3));
        p.drawLine(QPointF(c.x() - 3, c.y() - 6), QPointF(c.x() + 7, c.y() - 8));
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QPointF(c.x() - 6, c.y() + 5.5), 3.5, 2.8);
        p.drawEllipse(QPointF(c.x() + 4, c.y() + 3.5), 3.5, 2.8);
        break;
    case Glyph::PlayPause:
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        drawTriangle(p, c.x() - 9, c.x() - 1, c.y(), 6.5);
        p.drawRect(QRectF(c.x() + 2, c.y() - 6, 2.6, 12));
        p.drawRect(QRectF(c.x() + 6.4, c.y() - 6, 2.6, 12));
        break;
    case Glyph::Stop:
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawRoundedRect(QRectF(c.x() - 6, c.y() - 6, 12, 12), 2, 2);
        break;
    case Glyph::NextTrack:
    case Glyph::PreviousTrack: {
        // d mirrors every x offset. NextTrack draws triangles over −8…−1 and −1…6 with its bar at
        // 6.5…9. PreviousTrack draws the same shapes over 8…1 and 1…−6, pointing left, with its
        // bar at −9…−6.5.
        const qreal d = glyph == Glyph::NextTrack ? 1 : -1;
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        drawTriangle(p, c.x() - 8 * d, c.x() - 1 * d, c.y(), 5.5);
        drawTriangle(p, c.x() - 1 * d, c.x() + 6 * d, c.y(), 5.5);
        p.drawRect(QRectF(c.x() + (d > 0 ? 6.5 : -9), c.y() - 5.5, 2.5, 11));
        break;
    }
    case Glyph::VolumeDown:
    case Glyph::VolumeUp:
        drawSpeaker(p, c, colour);
        p.setBrush(Qt::NoBrush);
        // Arc angles are in sixteenths of a degree: the arc starts at −50° and spans 100°, so it
        // faces right. VolumeUp adds a second arc, of radius 9.5 around the first's 5.
        p.drawArc(QRectF(c.x() - 5, c.y() - 5, 10, 10), -50 * 16, 100 * 16);
        if (glyph == Glyph::VolumeUp) {
            p.drawArc(QRectF(c.x() - 9.5, c.y() - 9.5, 19, 19), -50 * 16, 100 * 16);
        }
        break;
    case Glyph::Mute:
        drawSpeaker(p, c, colour);
        p.drawLine(QPointF(c.x() + 3, c.y() - 4), QPointF(c.x() + 9, c.y() + 4));
        p.drawLine(QPointF(c.x() + 3, c.y() + 4), QPointF(c.x() + 9, c.y() - 4));
        break;
    case Glyph::Back:
        drawArrow(p, c, -1);
        break;
    case Glyph::Forward:
        drawArrow(p, c, 1);
        break;
    case Glyph::WebStop:
        p.drawEllipse(c, 8.5, 8.5);
        p.drawLine(c + QPointF(-3.5, -3.5), c + QPointF(3.5, 3.5));
        p.drawLine(c + QPointF(-3.5, 3.5), c + QPointF(3.5, -3.5));
        break;
    case Glyph::Refresh:
        drawIcon(p, Icon::Reset, c, 16, colour);
        break;
    case Glyph::Favourites: {
        QPolygonF star;
        // Ten vertices alternate between radius 9 and radius 3.8 in 36° steps. The first points
        // straight up, at angle −π/2, and the whole star is moved 0.8 pixels down.
        for (int i = 0; i < 10; ++i) {
            const qreal radius = i % 2 == 0 ? 9.0 : 3.8;
            const qreal angle = -M_PI / 2 + i * M_PI / 5;
            star << c + QPointF(std::cos(angle) * radius, std::sin(angle) * radius + 0.8);
        }
        // Round joins keep the five points from being drawn as sharp mitres.
        p.setPen(QPen(colour, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolygon(star);
        break;
    }
    case Glyph::Search:
        p.drawEllipse(c + QPointF(-2, -2), 5.5, 5.5);
        p.setPen(roundPen(colour, 2.6));
        p.drawLine(c + QPointF(2.2, 2.2), c + QPointF(7.5, 7.5));
        break;
    case Glyph::Mail: {
        const QRectF letter(c.x() - 9, c.y() - 6, 18, 12);
        p.drawRoundedRect(letter, 1.5, 1.5);
        // The envelope's flap is two strokes from just inside the top corners down to 1.5 pixels
        // below the centre.
        p.drawLine(letter.topLeft() + QPointF(1, 1), c + QPointF(0, 1.5));
        p.drawLine(letter.topRight() + QPointF(-1, 1), c + QPointF(0, 1.5));
        break;
    }
    case Glyph::Home: {
        QPolygonF house;
        // The roof is a polyline, and the walls are a second polyline left open at the top under
        // it, so no stroke crosses the gable.
        house << QPointF(c.x() - 9, c.y() - 0.5) << QPointF(c.x(), c.y() - 8.5) << QPointF(c.x() + 9, c.y() - 0.5);
        p.drawPolyline(house);
        p.drawPolyline(QPolygonF() << QPointF(c.x() - 6, c.y() - 2.5) << QPointF(c.x() - 6, c.y() + 8)
                                   << QPointF(c.x() + 6, c.y() + 8) << QPointF(c.x() + 6, c.y() - 2.5));
        p.drawRect(QRectF(c.x() - 2, c.y() + 2.5, 4, 5.5));
        break;
    }
    case Glyph::Computer:
        p.drawRoundedRect(QRectF(c.x() - 9, c.y() - 8, 18, 12.5), 1.5, 1.5);
        p.drawLine(QPointF(c.x(), c.y() + 4.5), QPointF(c.x(), c.y() + 7.5));
        p.drawLine(QPointF(c.x() - 5, c.y() + 8), QPointF(c.x() + 5, c.y() + 8));
        break;
    case Glyph::Calculator: {
        const QRectF body(c.x() - 6.5, c.y() - 9, 13, 18);
        p.drawRoundedRect(body, 2, 2);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawRect(QRectF(body.left() + 2.5, body.top() + 2.5, 8, 3.5));
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                p.drawRect(QRectF(body.left() + 2.5 + column * 3, body.top() + 8 + row * 3, 2, 2));
            }
        }
        break;
    }
    }
    p.restore();
}

void drawMediaEntry(QPainter& p, const skin::ButtonSpec& entry, ItemState state)
{
    const QRectF face = inset(entry.rect);
    // Each state sets the pen, brush and glyph colour, and the one rounded rect after the switch
    // uses them. The active state first paints a radial glow over the whole uninset rect, with a
    // radius of three quarters of the face's width.
    QColor glyph = kGlyph;
    switch (state) {
    case ItemState::Normal:
        p.setPen(QPen(QColor(70, 74, 80), 1));
        p.setBrush(vertical(face, QColor(52, 55, 61), QColor(38, 40, 45)));
        break;
    case ItemState::Hover:
        p.setPen(QPen(kAccent, 1));
        p.setBrush(vertical(face, QColor(40, 92, 114), QColor(30, 70, 90)));
        glyph = kGlyphLit;
        break;
    case ItemState::Active: {
        QRadialGradient glow(face.center(), face.width() * 0.75);
        glow.setColorAt(0, QColor(56, 196, 240, 80));
        glow.setColorAt(1, QColor(56, 196, 240, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawRoundedRect(toRectF(entry.rect), 8, 8);
        p.setPen(QPen(kAccent, 1.4));
        p.setBrush(vertical(face, QColor(20, 40, 50), QColor(12, 26, 34)));
        glyph = kGlyphActive;
        break;
    }
    }
    p.drawRoundedRect(face.adjusted(0.2, 0.2, -0.2, -0.2), 7, 7);
    // The glyph is found by position, id − FirstMediaEntry, which relies on the table order the
    // static_assert enforces.
    drawGlyph(p, kMediaGlyphs[entry.id - FirstMediaEntry].glyph, face.center(), glyph);
}

// A row of a list or of the entry grids of pages 5 and 6. Entries carry their label, which the window darkens
// while the entry is lit, so a lit entry is bright; a list row's caption stays light, so its lit face stays dark.
void drawRow(QPainter& p, const SkinRect& rect, ItemState state, bool entry)
{
    // The face is inset by one pixel at the sides and half a pixel at the top and bottom, so
    // neighbouring rows keep a seam between them.
    const QRectF face = toRectF(rect).adjusted(1, 0.5, -1, -0.5);
    switch (state) {
    case ItemState::Normal:
        if (!entry) {
            // An unlit list row draws nothing, so the list's well shows through. An unlit entry
            // gets a flat dark fill.
            return; // the bare well
        }
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(34, 36, 41));
        break;
    case ItemState::Hover:
        if (entry) {
            p.setPen(QPen(QColor(170, 236, 255), 1));
            p.setBrush(vertical(face, QColor(120, 220, 250), kAccent));
        } else {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(48, 52, 59));
        }
        break;
    // The active face is the same for entries and list rows.
    case ItemState::Active:
        p.setPen(QPen(kAccentDeep, 1));
        p.setBrush(vertical(face, QColor(30, 110, 146), QColor(22, 86, 116)));
        break;
    }
    p.drawRoundedRect(face, 3, 3);
}

// Dispatches on faceOf. A record button draws its push face first and the dot second, so the dot
// lies on top.
void drawButton(QPainter& p, const skin::ButtonSpec& button, ItemState state)
{
    switch (faceOf(button.id)) {
    case Face::Push:
        drawPush(p, button.rect, state, false);
        break;
    case Face::Primary:
        drawPush(p, button.rect, state, true);
        break;
    case Face::Record:
        drawPush(p, button.rect, state, false);
        drawRecordDot(p, button.rect, state);
        break;
    case Face::Tab:
        drawTab(p, button.rect, state);
        break;
    case Face::Close:
        drawClose(p, button.rect, state);
        break;
    case Face::Radio:
        drawRadio(p, button.rect, state);
        break;
    case Face::KeyPrompt:
        drawKeyPrompt(p, button.rect, state);
        break;
    case Face::Media:
        drawMediaEntry(p, button, state);
        break;
    case Face::Entry:
        drawRow(p, button.rect, state, true);
        break;
    }
}

// ---- wells, edit places and what lies between the items ----

// A recessed well (wellAround), its rim inside its edge.
void drawWell(QPainter& p, const SkinRect& outer, QColor fill, qreal radius = 5)
{
    // The highlight under the well is shortened by the radius at each end, so it does not run
    // beyond the rounded corners.
    const QRectF well = inset(outer);
    p.setPen(QPen(kWellEdge, 1));
    p.setBrush(fill);
    p.drawRoundedRect(well, radius, radius);
    p.setPen(QPen(QColor(255, 255, 255, 14), 1));
    p.drawLine(QPointF(well.left() + radius, well.bottom() + 1), QPointF(well.right() - radius, well.bottom() + 1));
}

// A heading rule from the end of a label to the panel's far side.
void drawRule(QPainter& p, const SkinRect& label, qreal right)
{
    // The rule runs at the label's vertical middle plus half a pixel, which puts a 1-pixel line on
    // pixel centres. A label at top 100 and 16 high gives y 108.5. The line starts 6 pixels past
    // the label's end and fades out by the far end.
    const qreal y = label.top + label.height() / 2.0 + 0.5;
    QLinearGradient rule(label.right + 6, 0, right, 0);
    rule.setColorAt(0, QColor(56, 196, 240, 110));
    rule.setColorAt(1, QColor(56, 196, 240, 0));
    p.setPen(QPen(QBrush(rule), 1));
    p.drawLine(QPointF(label.right + 6, y), QPointF(right, y));
}

void drawDivider(QPainter& p, qreal x, qreal top, qreal bottom)
{
    // The line fades in from nothing at the top, peaks at the middle and fades out at the bottom.
    // The half-pixel shift centres the stroke on a pixel column.
    QLinearGradient line(0, top, 0, bottom);
    line.setColorAt(0, QColor(255, 255, 255, 0));
    line.setColorAt(0.5, QColor(255, 255, 255, 22));
    line.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(QPen(QBrush(line), 1));
    p.drawLine(QPointF(x + 0.5, top), QPointF(x + 0.5, bottom));
}

void drawSingleAndComboPage(QPainter& p)
{
    // The single key on the left, the combination's list and keys on the right.
    drawDivider(p, 206, 104, 306);
    drawWell(p, kKeyBoxWell, kWell);
    drawWell(p, kComboWell, kWell);
    // The combination's keys well takes the edit colour, not the list colour, because an edit sits
    // on it.
    drawWell(p, kComboKeysWell, kEditFill);
}

void drawMacroPage(QPainter& p)
{
    drawWell(p, kMacroWell, kWell);
    drawWell(p, kStepWell, kWell);
    // The play settings above, the delay settings below, in one group.
    const QRectF group = inset(kPlayGroup);
    // The group is painted after the two list wells and before the edit wells, so the edits'
    // places lie on the group and stay visible. The line at y 190.5 divides the play settings from
    // the delay settings.
    p.setPen(QPen(QColor(44, 47, 53), 1));
    p.setBrush(QColor(28, 30, 34));
    p.drawRoundedRect(group, 7, 7);
    p.setPen(QPen(QColor(255, 255, 255, 16), 1));
    p.drawLine(QPointF(group.left() + 8, 190.5), QPointF(group.right() - 8, 190.5));
    drawWell(p, kValueEditWell, kEditFill, 3);
    drawWell(p, kIntervalEditWell, kEditFill, 3);
}

void drawEmulationPage(QPainter& p)
{
    drawWell(p, kEmulationWell, kWell);
    drawWell(p, kEmulationKeyWell, kWell);
    drawWell(p, kValueEditWell, kEditFill, 3);
}

void drawMultimediaPage(QPainter& p)
{
    // Each of the two headings gets a rule that ends 24 pixels short of the panel's right edge.
    for (const skin::LabelSpec* heading :
         {&skin::labelOf(kLayout, MediaFunctionLabel), &skin::labelOf(kLayout, BrowserFunctionLabel)}) {
        drawRule(p, heading->rect, kPagePanel.right - 24);
    }
}

void drawMousePage(QPainter& p)
{
    drawWell(p, kMouseWell, kWell);
    // A mouse beside the list, its wheel lit.
    const QRectF body(400.5, 118.5, 96, 152);
    QPainterPath shell;
    shell.addRoundedRect(body, 46, 52);
    p.setPen(QPen(QColor(80, 84, 92), 1.2));
    p.setBrush(vertical(body, QColor(54, 57, 63), QColor(30, 32, 36)));
    p.drawPath(shell);
    p.setPen(QPen(QColor(14, 15, 17), 1.2));
    p.drawLine(QPointF(body.left() + 2, body.top() + 62), QPointF(body.right() - 2, body.top() + 62));
    p.drawLine(QPointF(body.center().x(), body.top()), QPointF(body.center().x(), body.top() + 62));
    const QRectF wheel(body.center().x() - 5, body.top() + 18, 10, 24);
    p.setPen(QPen(kAccentDeep, 1));
    p.setBrush(vertical(wheel, QColor(120, 222, 252), kAccentDeep));
    p.drawRoundedRect(wheel, 5, 5);
}

void drawFunctionPage(QPainter& p)
{
    drawWell(p, kFunctionWell, kWell);
}

void drawPowerPage(QPainter& p)
{
    // Above each entry its sign: a rising sun, a moon, the power symbol.
    const qreal y = 128;
    const QColor colour = kMuted;
    p.save();
    p.setPen(roundPen(colour, 2));
    p.setBrush(Qt::NoBrush);
    const qreal wake = toRectF(skin::buttonOf(kLayout, FirstPowerEntry).rect).center().x();
    // The sun is a half circle of radius 9 centred on the horizon line at y + 4.
    p.drawArc(QRectF(wake - 9, y - 5, 18, 18), 0, 180 * 16);
    p.drawLine(QPointF(wake - 14, y + 4), QPointF(wake + 14, y + 4));
    for (int ray = 0; ray < 5; ++ray) {
        // The rays lie at 30°, 60°, 90°, 120° and 150°, which is π(ray + 1)/6. Their y is negated
        // so they point upwards on screen, and each runs from radius 12.5 to 16.
        const qreal angle = M_PI * (ray + 1) / 6;
        const QPointF dir(std::cos(angle), -std::sin(angle));
        p.drawLine(QPointF(wake, y + 4) + dir * 12.5, QPointF(wake, y + 4) + dir * 16);
    }
    const qreal sleep = toRectF(skin::buttonOf(kLayout, FirstPowerEntry + 1).rect).center().x();
    QPainterPath moon;
    moon.addEllipse(QPointF(sleep, y), 11, 11);
    QPainterPath bite;
    bite.addEllipse(QPointF(sleep + 6, y - 5), 10, 10);
    // The moon is a circle of radius 11 with a radius-10 circle, moved right and up, cut out of
    // it. With no brush, only the crescent's outline is stroked.
    p.drawPath(moon.subtracted(bite));
    const qreal power = toRectF(skin::buttonOf(kLayout, LastPowerEntry).rect).center().x();
    // The arc starts at 120° and spans 300°, ending at 60°. That leaves a gap centred on the top,
    // where the vertical stroke from y − 14 to y − 2 passes.
    p.drawArc(QRectF(power - 11, y - 11, 22, 22), 120 * 16, 300 * 16);
    p.drawLine(QPointF(power, y - 14), QPointF(power, y - 2));
    p.restore();
}

} // namespace

// Layers the picture from the back: the body, the mark, the panel with the open tab's gap, the
// page's own wells and signs, then the buttons, and finally the page's list rows. A page outside 1
// to 7 gets the frame and the buttons marked for every page, with page 1's tab open.
QImage drawKeyDialog(ItemState state, int page)
{
    QImage canvas = windowCanvas(kLayout);
    QPainter p;
    beginPainting(p, canvas);
    drawBody(p, canvas.deviceIndependentSize(), 16);
    drawMark(p);

    const SkinRect& openTab = tabOf(page);
    drawPanel(p, openTab);

    switch (page) {
    case 1:
        drawSingleAndComboPage(p);
        break;
    case 2:
        drawMacroPage(p);
        break;
    case 3:
        drawEmulationPage(p);
        break;
    case 4:
        drawMultimediaPage(p);
        break;
    case 5:
        drawMousePage(p);
        break;
    case 6:
        drawFunctionPage(p);
        break;
    case 7:
        drawPowerPage(p);
        break;
    default:
        break;
    }

    for (const skin::ButtonSpec& button : kLayout.buttons) {
        // A button whose pageOf is 0 appears on every page. Buttons of other pages are left out of
        // this picture.
        if (pageOf(button.id) != 0 && pageOf(button.id) != page) {
            continue;
        }
        // The current page's tab is selected on every picture but the lit one.
        const bool current = faceOf(button.id) == Face::Tab && button.rect == openTab;
        drawButton(p, button, current && state == ItemState::Normal ? ItemState::Active : state);
    }
    // Only rows of the current page are drawn. They come after the buttons, so a row's face covers
    // anything beneath it.
    for (const skin::ButtonSpec& row : kLayout.places) {
        if (pageOf(row.id) == page) {
            drawRow(p, row.rect, state, false);
        }
    }
    p.end();
    // The painter must be ended before finish reads the canvas. finish then turns the area outside
    // the window's outline into the key colour.
    return finish(canvas, kLayout);
}
