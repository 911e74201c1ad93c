#pragma once

#include "FocusOrder.h"
#include "SkinItem.h"

#include <QDialog>
#include <QImage>
#include <QRegion>

#include <map>
#include <optional>
#include <string>
#include <vector>

class CSkinResources;

// Base of every window of the program: a frameless dialog whose face is its background bitmap and whose
// clickable areas and texts are skin items.
//
// A window derives from it with its layout descriptor (layout/), which gives the items, and calls applySkin()
// when it opens; the window then takes the background's size, centres itself on the screen and is shaped by
// the background's pixels of the key colour, which become transparent. Painting draws the background, copies each
// active item's rect from the active image and the rect under the pointer from the hover image, then, over all
// images, draws the captions of labels and list rows. A left-button release over a clickable item calls onCommand(id);
// the earliest such item in array order wins. Dragging anywhere else moves the window; the right and bottom 6 pixels
// outside every item resize it.
//
// Windows that add painting steps override paintEvent() and call paintSkin() from it.
//
// The keyboard: Tab and Shift+Tab move the focus through the window's elements and child controls in reading order;
// the elements of one group (focusGroup(), such as the keys of the keyboard picture) are one stop, among which the
// arrow keys move by position. Space, and Enter, run the focused element's command. A ring in the accent colour
// marks the focused element. When a dialog that an element opened closes, the focus returns to that element, whether
// or not a window manager gives the window its focus back.
class CSkinnedDialog : public QDialog
{
    Q_OBJECT
public:
    // What a point of the window means to the window system.
    enum class HitArea
    {
        Client,    // over a clickable item: clicks reach the window
        Caption,   // dragging moves the window
        RightEdge, // dragging sizes the window
        BottomEdge,
        BottomRightCorner,
    };

    // resources, languageTag and layout must outlive the window; the tag is read at every repaint, so changing
    // it shows the other captions at the next repaint.
    CSkinnedDialog(const CSkinResources& resources, const std::string& languageTag, const skin::WindowLayout& layout,
                   QWidget* parent = nullptr);
    ~CSkinnedDialog() override;

    std::vector<CSkinItem>& items() { return m_items; }
    const std::vector<CSkinItem>& items() const { return m_items; }
    // The first item with the id, or nullptr.
    CSkinItem* findItem(int id);

    // Takes the layout's bitmaps. Without a background bitmap the window gets the layout's size and paints its
    // items on the shared brush. Resizes and centres the window.
    void applySkin();
    // Takes another set of pictures, such as a page of a window of several pages, and repaints; the window keeps
    // its size and place.
    void usePictures(const skin::WindowBitmaps& pictures);

    // The hit test of the window system: stores the position as the last pointer position, updates every
    // clickable item's hovered flag (repainting the rects that change) and answers what the point means.
    HitArea hitTest(QPoint clientPos);
    // Index of the item a left-button release at the point selects, or -1.
    int itemIndexAt(QPoint clientPos) const;
    QPoint lastPointerPos() const { return m_lastPointerPos; }

    // Index into items() of the element holding the keyboard focus, or -1.
    int focusedItemIndex() const { return m_focusedItem; }
    // Gives the keyboard focus to the element at index of items(), or to none with -1.
    void setFocusedItem(int index);

    const std::string& languageTag() const { return m_languageTag; }
    const skin::WindowLayout& layout() const { return m_layout; }
    // The text in the current language.
    QString text(const skin::Text& text) const;
    const CSkinResources& resources() const { return m_resources; }
    // The shared font a label's caption is drawn in: the largest its place takes, down from the label's own. Labels
    // beside the same item stand in a column and take one font, the largest that all their captions fit.
    int captionFontIndex(const CSkinItem& item) const;

    // The name a screen reader gives the item where the window knows more than its layout (a key with its
    // meaning); empty for the name that the layout gives (skin::elementAccessOf).
    virtual QString accessibleNameOf(const CSkinItem& item) const;
    // The name the layout gives the item, with the part of the window that tells it apart from a namesake.
    QString layoutNameOf(const CSkinItem& item) const;
    // What a screen reader adds to the item's name (a light area's colour); empty for nothing.
    virtual QString accessibleDescriptionOf(const CSkinItem& /*item*/) const { return {}; }
    // Whether a label the window selects is selected (the layer shown); nothing for the others.
    virtual std::optional<bool> accessibleSelectionOf(const CSkinItem& /*item*/) const { return std::nullopt; }
    // What a screen reader adds to the window's name; empty for nothing.
    virtual QString accessibleDescription() const { return {}; }

signals:
    // After the keyboard focus moved to another element (index into items(), or -1).
    void itemFocusChanged(int index);

protected:
    // Runs the command of a clicked item (id greater than 0).
    virtual void onCommand(int id) = 0;
    // Whether an element takes the keyboard focus; by default every clickable one.
    virtual bool isFocusable(const CSkinItem& item) const { return item.isClickable(); }
    // Elements of one group above 0 share a Tab stop and the arrow keys move among them; 0 makes an element a
    // stop of its own.
    virtual int focusGroup(const CSkinItem& /*item*/) const { return 0; }
    // The id of the element that takes the focus when Tab reaches a group, or -1 for the one focused there last.
    virtual int groupEntry(int /*group*/) const { return -1; }
    // An arrow key on the focused element with no element of its group that way.
    virtual void focusAtEdge(skin::FocusDirection /*direction*/) {}
    // Whether the window's Tab order starts at a group, rather than at the top left; it goes on in reading order.
    virtual bool leadsTabOrder(int /*group*/) const { return false; }
    // The ring around the focused element, over everything else; a painting step of its own.
    void paintFocusRing(QPainter& painter);
    // Text colour of a label's or list row's caption. Default: dark while the pointer is over the button the
    // label lies on (litBy) and that button is not active, else activeTextColour when active, else textColour.
    virtual QColor captionColour(const CSkinItem& item) const;
    // Qt alignment flags of an item's caption: at the top, placed across as its text format says.
    static int captionAlignment(const CSkinItem& item);

    // Painting steps, for windows that add their own.
    void paintSkin(QPainter& painter);
    void paintBackground(QPainter& painter);
    // The item's image: from the active picture when active, else from the hover picture under the pointer.
    void paintItemImage(QPainter& painter, const CSkinItem& item);
    // A progress bar over bar: the active picture's strip there, or the highlight colour without one. Nothing
    // when bar is empty.
    void paintProgressBar(QPainter& painter, const QRect& bar);
    // The caption of a visible label or list row, in the item's font and captionColour().
    void paintItemCaption(QPainter& painter, CSkinItem& item);
    // Taken whole from the resources when first asked for: the hover picture at the first hover, since many
    // sessions start without one; the active one only by windows that paint from it themselves. The background,
    // and the active picture of a window that does not, are unpacked band by band as they are painted.
    const QImage& hoverImage() const { return take(m_hover); }
    const QImage& activeImage() const { return take(m_active); }

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // Runs the command of the item at index of items(), as the element that a dialog it opens returns the focus to.
    void runItemCommand(int index);
    // A dialog opened over the window, or closed again.
    void rememberFocusReturn();
    void returnFocus();
    // Moves the focus by an arrow key: within the focused element's group, or to the first group's first element
    // when no element has it. False when nothing takes the focus.
    bool moveFocus(skin::FocusDirection direction);
    // The focusable elements of items() as indices, and the child controls that take the focus by Tab.
    std::vector<int> focusableItems() const;
    QList<QWidget*> tabControls() const;
    void centreOnScreen();
    // The background, and with items the item images, band by band down to the bottom of the area being painted.
    void paintPictures(QPainter& painter, bool withItems);
    void paintItemImageRows(QPainter& painter, const CSkinItem& item, const QImage& activeRows, int top, int rows);
    int columnFontIndex(const CSkinItem& item) const;
    void repaintWithLabelsOver(const QRect& area);
    void updateCursor(HitArea area);

    const CSkinResources& m_resources;
    const std::string& m_languageTag;
    const skin::WindowLayout& m_layout;
    std::vector<CSkinItem> m_items;
    int m_focusedItem = -1;
    QPoint m_lastPointerPos{0, 0};
    int m_backgroundId = 0;
    QSize m_backgroundPixels; // empty without a background picture
    int m_pixelRatio = 1;     // of the pictures
    QRegion m_shape;          // the background's pixels that are not of the key colour, in the picture's pixels
    QRect m_paintArea;        // of the paint event being handled; empty outside one
    struct LazyBitmap
    {
        int id = 0;
        bool taken = false;
        QImage image;
    };
    const QImage& take(LazyBitmap& bitmap) const;
    mutable LazyBitmap m_hover;
    mutable LazyBitmap m_active;

    // Moving or sizing by hand where the window system cannot do it for us.
    HitArea m_dragArea = HitArea::Client;
    bool m_dragging = false;
    QPoint m_dragStartGlobal;
    QRect m_dragStartGeometry;

    // The element of each group that had the focus last, by id: Tab returns to it.
    std::map<int, int> m_groupFocus;
    // The item whose command runs (index into items()), and the id of the element that opened the dialog over the
    // window; -1 and 0 for none.
    int m_commandItem = -1;
    int m_focusReturn = 0;
};
