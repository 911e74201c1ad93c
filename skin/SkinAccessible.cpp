/*
 * Makes skinned windows and their skinned scroll bars readable through Qt's accessibility layer. A
 * factory, installed once, gives each CSkinnedDialog a window interface and each CSkinScrollBar a
 * value interface with line actions. The window interface creates one element interface per item
 * id and one list interface per list index on first request, registers them with QAccessible and
 * deletes them in its destructor. Elements and lists hold a weak pointer to the window and look
 * their item up by id on every query, so they answer empty or invisible once the item or the
 * window is gone. The window code calls noticeChanges after changing its items; the window
 * interface compares each item with the snapshot it kept and sends show, name, description, value,
 * selection, check and created events, while announce and announceFocus send a notification or a
 * focus event.
 */
#include "SkinAccessible.h"

#include "ElementAccess.h"
#include "SkinScrollBar.h"
#include "SkinText.h"
#include "SkinnedDialog.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace skinaccess {

namespace {

// Maps a skin role to Qt's; None, and any value without a case, yields NoRole.
QAccessible::Role qtRole(skin::ElementRole role)
{
    switch (role) {
    case skin::ElementRole::Button:
        return QAccessible::Button;
    case skin::ElementRole::RadioButton:
        return QAccessible::RadioButton;
    case skin::ElementRole::PageTab:
        return QAccessible::PageTab;
    case skin::ElementRole::ListItem:
        return QAccessible::ListItem;
    case skin::ElementRole::StaticText:
        return QAccessible::StaticText;
    case skin::ElementRole::TextField:
        return QAccessible::EditableText;
    case skin::ElementRole::None:
        break;
    }
    return QAccessible::NoRole;
}

// The layout's answer, kept: a screen reader walks the windows' elements often, and the answer never changes.
const skin::ElementAccess& accessOf(const skin::WindowLayout& layout, int id)
{
    // A std::map keeps its nodes in place when others are inserted, so the reference returned
    // stays valid while later lookups add entries; entries are never removed.
    static std::map<std::pair<const skin::WindowLayout*, int>, skin::ElementAccess> known;
    const auto key = std::make_pair(&layout, id);
    auto found = known.find(key);
    if (found == known.end()) {
        found = known.emplace(key, skin::elementAccessOf(layout, id)).first;
    }
    return found->second;
}

// A linear search for the first item with this id, or nullptr; nearly every query below runs it,
// so each query costs a scan of the window's items.
const CSkinItem* itemOf(const CSkinnedDialog& window, int id)
{
    const auto& items = window.items();
    const auto found = std::find_if(items.begin(), items.end(), [id](const CSkinItem& item) { return item.id == id; });
    return found != items.end() ? &*found : nullptr;
}

// The item's position in items(), or -1 when absent; this is the index that itemIndexAt and
// focusedItemIndex speak in.
int indexOfItem(const CSkinnedDialog& window, int id)
{
    const auto& items = window.items();
    const auto found = std::find_if(items.begin(), items.end(), [id](const CSkinItem& item) { return item.id == id; });
    return found != items.end() ? static_cast<int>(found - items.begin()) : -1;
}

// The name in order of precedence: a name the window gives the item itself, returned as is; else
// the layout's name text, replaced by the item's caption for rows and labels, then by a visible
// label lit by the item where the layout names it so. All but the window's own name then pass
// through qualifiedName with the layout's qualifier and the window's language tag.
QString nameOf(const CSkinnedDialog& window, const CSkinItem& item)
{
    const QString own = window.accessibleNameOf(item);
    if (!own.isEmpty()) {
        return own;
    }
    const skin::ElementAccess& access = accessOf(window.layout(), item.id);
    QString name = window.text(access.name);
    // Rows and some labels show texts that the window sets while it runs.
    if (access.role == skin::ElementRole::ListItem || access.role == skin::ElementRole::StaticText) {
        name = window.text(item.caption);
    }
    // A button reads as the label shown on it, which changes (Record, Stop Rec).
    for (const CSkinItem& label : window.items()) {
        // The loop does not stop at a match, so when several visible labels are lit by the same
        // item, the last of them in item order gives the name.
        if (access.namedByShownLabel && label.isLabel && label.litBy == item.id && label.visible) {
            name = window.text(label.caption);
        }
    }
    return toQString(
        skin::qualifiedName(name.toStdU16String(), access.qualifier, window.languageTag()));
}

// A field's value: the caption of the label that shows it.
QString valueOf(const CSkinnedDialog& window, const skin::ElementAccess& access)
{
    // A valueLabel of zero or less means the element has no value; a label id that no longer names
    // an item also gives an empty value.
    const CSkinItem* label = access.valueLabel > 0 ? itemOf(window, access.valueLabel) : nullptr;
    return label != nullptr ? window.text(label->caption) : QString();
}

// A window under another one's modal run takes no clicks; a screen reader's press must not reach it either.
bool blockedByModal(const QWidget& window)
{
    // Not blocked when no modal runs, when this window is the modal one, or when it lies inside
    // the modal widget.
    const QWidget* modal = QApplication::activeModalWidget();
    return modal != nullptr && modal != &window && !modal->isAncestorOf(&window);
}

// A point of the item that a click selects it at: its middle, unless an earlier item overlaps it there.
std::optional<QPoint> clickPointOf(const CSkinnedDialog& window, const CSkinItem& item)
{
    // The centre is tried first; only when the hit test there names another index is the area
    // scanned row by row from the top left for the first pixel that hits this item. A 20 by 10
    // item covered at its centre costs up to 200 hit tests; an item covered everywhere gives
    // nullopt.
    const int index = indexOfItem(window, item.id);
    const QRect area = item.qrect();
    if (window.itemIndexAt(area.center()) == index) {
        return area.center();
    }
    // QRect's bottom() and right() are inclusive, so these loops visit every pixel of the area.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (window.itemIndexAt(QPoint(x, y)) == index) {
                return QPoint(x, y);
            }
        }
    }
    return std::nullopt;
}

// A left click on an item, as the window system delivers it: the window runs the command exactly as for the user's
// click, a recording stopping first where one runs.
void clickItem(CSkinnedDialog& window, int id)
{
    // Nothing is sent when the item is gone, a modal blocks the window, or no pixel of the item
    // can be hit.
    const CSkinItem* item = itemOf(window, id);
    const bool reachable = item != nullptr && !blockedByModal(window);
    const std::optional<QPoint> point = reachable ? clickPointOf(window, *item) : std::nullopt;
    if (!point) {
        return;
    }
    const QPoint at = *point;
    const QPoint global = window.mapToGlobal(at);
    // Press and release are sent synchronously at the same point; the release carries NoButton
    // because no button is held once it is up.
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &release);
}

// Declared ahead so that elements and lists can keep a reference to their owner and call its
// element and list methods, which are defined after it.
class CSkinWindowAccessible;

// One skinned element, named by its item id so that it outlives the pages of a window of pages. A field offers its
// value as read-only text.
class CSkinElementAccessible : public QAccessibleInterface,
                               public QAccessibleActionInterface,
                               public QAccessibleTextInterface
{
public:
    // The window must be non-null here, since its layout is read; the access record is copied into
    // the element and stays fixed for its lifetime.
    CSkinElementAccessible(CSkinWindowAccessible& owner, CSkinnedDialog* window, int id)
        : m_owner(owner), m_window(window), m_id(id), m_access(accessOf(window->layout(), id))
    {}

    int id() const { return m_id; }

    // The QPointer turns null when the dialog is destroyed; an item that leaves the window, as on
    // a page switch, makes the element invalid without deleting it.
    bool isValid() const override { return m_window != nullptr && itemOf(*m_window, m_id) != nullptr; }
    // An element has no QObject of its own; it reaches its window only through window().
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_window != nullptr ? m_window->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    // Name, Description and Value are answered; every other text, and every text of an invalid
    // element, is empty.
    QString text(QAccessible::Text t) const override
    {
        const CSkinItem* item = isValid() ? itemOf(*m_window, m_id) : nullptr;
        if (item == nullptr) {
            return {};
        }
        switch (t) {
        case QAccessible::Name:
            return nameOf(*m_window, *item);
        case QAccessible::Description:
            return m_window->accessibleDescriptionOf(*item);
        case QAccessible::Value:
            return valueOf(*m_window, m_access);
        default:
            return {};
        }
    }
    // Texts cannot be set from the assistive side; the call is ignored.
    void setText(QAccessible::Text, const QString&) override {}
    // The item's rectangle is in window coordinates; only its top left is mapped to the screen,
    // its size is kept.
    QRect rect() const override
    {
        const CSkinItem* item = isValid() ? itemOf(*m_window, m_id) : nullptr;
        if (item == nullptr) {
            return {};
        }
        return QRect(m_window->mapToGlobal(item->qrect().topLeft()), item->qrect().size());
    }

    QAccessible::Role role() const override { return qtRole(m_access.role); }

    // A gone or hidden item, or a hidden window, reports invisible and no other flag.
    QAccessible::State state() const override
    {
        QAccessible::State state;
        const CSkinItem* item = isValid() ? itemOf(*m_window, m_id) : nullptr;
        if (item == nullptr || !m_window->isVisible() || !item->visible) {
            state.invisible = true;
            return state;
        }
        // Disabled also while another window's modal run blocks this one, matching clickItem,
        // which then sends nothing.
        state.disabled = !m_window->isEnabled() || blockedByModal(*m_window);
        // Roles that are not interactive are read-only and selectable only when the window reports
        // a selection for the item, such as the label of the layer shown.
        if (!skin::isInteractive(m_access.role)) {
            state.readOnly = true;
            // A label may name what the window shows, such as the layer shown.
            if (const std::optional<bool> selected = m_window->accessibleSelectionOf(*item)) {
                state.selectable = true;
                state.selected = *selected;
            }
            return state;
        }
        state.focusable = true;
        // Focused when the window's focused index equals the item's current position in items().
        state.focused = m_window->focusedItemIndex() == indexOfItem(*m_window, m_id);
        // Radio buttons report their active flag as checked, tabs and rows as selected; other
        // interactive roles carry no such state.
        switch (m_access.role) {
        case skin::ElementRole::RadioButton:
            state.checkable = true;
            state.checked = item->active;
            break;
        case skin::ElementRole::PageTab:
        case skin::ElementRole::ListItem:
            state.selectable = true;
            state.selected = item->active;
            break;
        default:
            break;
        }
        return state;
    }

    // The action interface is offered only to interactive roles and the text interface only to
    // text fields; no other interface is offered.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ActionInterface && skin::isInteractive(m_access.role)) {
            return static_cast<QAccessibleActionInterface*>(this);
        }
        if (type == QAccessible::TextInterface && m_access.role == skin::ElementRole::TextField) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return nullptr;
    }

    // Press is the only action, with no key binding.
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& actionName) override
    {
        // Any other action name, or an invalid element, is ignored.
        if (actionName != pressAction() || !isValid()) {
            return;
        }
        // Later, from the event loop: the command may run a modal window, and the assistive technology waits for
        // the action's answer.
        QTimer::singleShot(0, m_window, [window = m_window, id = m_id] {
            if (window != nullptr) {
                clickItem(*window, id);
            }
        });
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    // The field's value as text that cannot be edited or selected.
    QString text(int startOffset, int endOffset) const override
    {
        return fieldText().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(fieldText().size()); }
    // The value has no selection and its cursor stays at 0; the setters below are ignored.
    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    // No attributes: an empty range at the offset asked about.
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = offset;
        return {};
    }

private:
    // Empty for an invalid element, so characterCount is then 0.
    QString fieldText() const { return isValid() ? valueOf(*m_window, m_access) : QString(); }

    // The owner must outlive the element; it deletes every element it registered in its
    // destructor.
    CSkinWindowAccessible& m_owner;
    QPointer<CSkinnedDialog> m_window;
    int m_id;
    skin::ElementAccess m_access;
};

// A list of a window of lists: its rows that show an entry.
class CSkinListAccessible : public QAccessibleInterface
{
public:
    // The list's spec is copied; the window must be non-null only when the list is queried.
    CSkinListAccessible(CSkinWindowAccessible& owner, CSkinnedDialog* window, const skin::ListSpec& list)
        : m_owner(owner), m_window(window), m_list(list)
    {}

    // Valid while the window lives and its first row is among its items, so a list on a page not
    // shown is invalid.
    bool isValid() const override { return m_window != nullptr && itemOf(*m_window, m_list.firstRow) != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_window != nullptr ? m_window->windowHandle() : nullptr; }
    // x and y are screen coordinates, as rect() is; the first shown row containing the point is
    // returned.
    QAccessibleInterface* childAt(int x, int y) const override
    {
        for (int i = 0; i < childCount(); ++i) {
            QAccessibleInterface* row = child(i);
            if (row->rect().contains(x, y)) {
                return row;
            }
        }
        return nullptr;
    }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    // Counts only rows showing an entry, so the count changes as entries are added or removed.
    int childCount() const override { return static_cast<int>(shownRows().size()); }
    int indexOfChild(const QAccessibleInterface* child) const override;

    // Only the Name is answered, from the layout's list name text; a gone window gives an empty
    // name.
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || m_window == nullptr) {
            return {};
        }
        return m_window->text(skin::listNameOf(m_window->layout(), m_list));
    }
    void setText(QAccessible::Text, const QString&) override {}
    // The union of the shown rows' rectangles, mapped to the screen; with no shown row the empty
    // rectangle is returned unmapped.
    QRect rect() const override
    {
        QRect area;
        for (int id : shownRows()) {
            area |= itemOf(*m_window, id)->qrect();
        }
        return area.isEmpty() ? area : QRect(m_window->mapToGlobal(area.topLeft()), area.size());
    }
    QAccessible::Role role() const override { return QAccessible::List; }
    // Invisible when invalid or the window is hidden; multi-selection is taken from the list's
    // spec.
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invisible = !isValid() || !m_window->isVisible();
        state.readOnly = true;
        state.multiSelectable = m_list.multiSelectable;
        return state;
    }

private:
    // The ids of the rows that show an entry; a row past the end of its list shows nothing.
    std::vector<int> shownRows() const
    {
        std::vector<int> rows;
        if (!isValid()) {
            return rows;
        }
        // Ids run from firstRow to firstRow + rows - 1, one id per row.
        for (int id = m_list.firstRow; id < m_list.firstRow + m_list.rows; ++id) {
            const CSkinItem* row = itemOf(*m_window, id);
            if (row != nullptr && !m_window->text(row->caption).isEmpty()) {
                rows.push_back(id);
            }
        }
        return rows;
    }

    // Rows are made through the owner, so a row and the same item reached from the window share
    // one registered element.
    CSkinWindowAccessible& m_owner;
    QPointer<CSkinnedDialog> m_window;
    skin::ListSpec m_list;
};

// What the window has to say beyond its elements (the layer it now shows, a step undone): a notification, which the
// desktop's bridge tells screen readers of as it shows. It is no element of the window: the window lists it nowhere.
class CSkinAnnouncementAccessible : public QAccessibleInterface
{
public:
    // Created once per window by the window interface's announce.
    explicit CSkinAnnouncementAccessible(CSkinnedDialog* window) : m_window(window) {}

    // Only stores the text read as the Name; announce sends the events that make it heard.
    void setText(const QString& text) { m_text = text; }

    bool isValid() const override { return m_window != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_window != nullptr ? m_window->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    // The window is its parent, although the window's child list never contains it.
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_window); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? m_text : QString(); }
    void setText(QAccessible::Text, const QString&) override {}
    // A notification has no place on the screen.
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        // Invisible while it has no text or its window is gone or hidden.
        state.invisible = m_text.isEmpty() || m_window == nullptr || !m_window->isVisible();
        state.readOnly = true;
        return state;
    }

private:
    QPointer<CSkinnedDialog> m_window;
    QString m_text;
};

// The skinned window: its elements in item order (a list in place of its rows), then its child widgets (edits,
// scroll bars, text boxes), which Qt describes itself.
class CSkinWindowAccessible : public QAccessibleWidget
{
public:
    // A layout whose window role is Frame reads as a window, every other as a dialog.
    explicit CSkinWindowAccessible(CSkinnedDialog* window)
        : QAccessibleWidget(window, skin::windowRoleOf(window->layout()) == skin::WindowRole::Frame
                                        ? QAccessible::Window
                                        : QAccessible::Dialog)
    {
        // The lambda asks QAccessible for the window's interface on each signal instead of keeping
        // this, and does nothing when that interface is not of this class.
        QObject::connect(window, &CSkinnedDialog::itemFocusChanged, window, [window](int index) {
            if (auto* self = dynamic_cast<CSkinWindowAccessible*>(QAccessible::queryAccessibleInterface(window))) {
                self->announceFocus(index);
            }
        });
        // A screen reader that starts while the window is open hears of the next change already, not only of the
        // one after its next paint. A window being built is seen at its first paint.
        if (window->isVisible()) {
            noticeChanges();
        }
    }

    // Elements and lists keep a reference to this interface, so every one registered here is
    // deleted with it.
    ~CSkinWindowAccessible() override
    {
        for (const auto& [id, interfaceId] : m_elements) {
            QAccessible::deleteAccessibleInterface(interfaceId);
        }
        for (const auto& [index, interfaceId] : m_lists) {
            QAccessible::deleteAccessibleInterface(interfaceId);
        }
        if (m_announcement != 0) {
            QAccessible::deleteAccessibleInterface(m_announcement);
        }
    }

    CSkinnedDialog* dialog() const { return static_cast<CSkinnedDialog*>(widget()); }

    // Text set on the widget itself comes first; otherwise the Name is the layout's window name
    // text and the Description comes from the dialog, and other texts stay empty.
    QString text(QAccessible::Text t) const override
    {
        const QString own = QAccessibleWidget::text(t);
        if (!own.isEmpty()) {
            return own;
        }
        switch (t) {
        case QAccessible::Name:
            return dialog()->text(skin::windowNameOf(dialog()->layout()));
        case QAccessible::Description:
            return dialog()->accessibleDescription();
        default:
            return own;
        }
    }

    // One notification per window is created on the first call and reused; each call replaces its
    // text, then sends NameChanged followed by ObjectShow.
    void announce(const QString& text)
    {
        if (m_announcement == 0) {
            m_announcement = QAccessible::registerAccessibleInterface(new CSkinAnnouncementAccessible(dialog()));
        }
        QAccessibleInterface* notification = QAccessible::accessibleInterface(m_announcement);
        static_cast<CSkinAnnouncementAccessible*>(notification)->setText(text);
        QAccessibleEvent named(notification, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&named);
        QAccessibleEvent shown(notification, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&shown);
    }

    // One registered interface per id, created on first request and kept until the destructor even
    // after the item leaves the page, so an id always yields the same pointer, which indexOfChild
    // and event targets rely on.
    CSkinElementAccessible* element(int id)
    {
        auto found = m_elements.find(id);
        if (found == m_elements.end()) {
            auto* element = new CSkinElementAccessible(*this, dialog(), id);
            found = m_elements.emplace(id, QAccessible::registerAccessibleInterface(element)).first;
        }
        return static_cast<CSkinElementAccessible*>(QAccessible::accessibleInterface(found->second));
    }

    // The index is a position in the layout's list of lists; as with elements, one interface per
    // index is kept until the destructor.
    CSkinListAccessible* list(int index)
    {
        auto found = m_lists.find(index);
        if (found == m_lists.end()) {
            const skin::ListSpec& listPlace = skin::listsOf(dialog()->layout())[static_cast<std::size_t>(index)];
            auto* list = new CSkinListAccessible(*this, dialog(), listPlace);
            found = m_lists.emplace(index, QAccessible::registerAccessibleInterface(list)).first;
        }
        return static_cast<CSkinListAccessible*>(QAccessible::accessibleInterface(found->second));
    }

    // Nodes come first, then Qt's children for the child widgets: 4 nodes and 2 child widgets give
    // 6, and child(5) is widget child 1.
    int childCount() const override { return static_cast<int>(nodes().size()) + QAccessibleWidget::childCount(); }

    QAccessibleInterface* child(int index) const override
    {
        const std::vector<QAccessibleInterface*> shown = nodes();
        // Negative indexes give nullptr; indexes past the nodes are shifted onto the widget
        // children.
        if (index < 0) {
            return nullptr;
        }
        if (index < static_cast<int>(shown.size())) {
            return shown[static_cast<std::size_t>(index)];
        }
        return QAccessibleWidget::child(index - static_cast<int>(shown.size()));
    }

    // The inverse of child: a node's position, or a widget child's index shifted past the nodes,
    // or -1.
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const std::vector<QAccessibleInterface*> shown = nodes();
        const auto found = std::find(shown.begin(), shown.end(), child);
        if (found != shown.end()) {
            return static_cast<int>(found - shown.begin());
        }
        const int widgetIndex = QAccessibleWidget::indexOfChild(child);
        return widgetIndex < 0 ? -1 : widgetIndex + static_cast<int>(shown.size());
    }

    // The first node in item order whose screen rectangle contains the point wins.
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // Child widgets lie over the face.
        if (QAccessibleInterface* widgetChild = QAccessibleWidget::childAt(x, y)) {
            return widgetChild;
        }
        for (QAccessibleInterface* node : nodes()) {
            if (node->rect().contains(x, y)) {
                return node;
            }
        }
        return nullptr;
    }

    // The element of the focused item when its index lies within items(); otherwise Qt's answer
    // for the child widgets, such as an edit.
    QAccessibleInterface* focusChild() const override
    {
        const int index = dialog()->focusedItemIndex();
        if (index >= 0 && index < static_cast<int>(dialog()->items().size())) {
            return const_cast<CSkinWindowAccessible*>(this)->element(
                dialog()->items()[static_cast<std::size_t>(index)].id);
        }
        return QAccessibleWidget::focusChild();
    }

    // An index outside items() is ignored; the Focus event goes to the element of the item at that
    // index.
    void announceFocus(int index)
    {
        if (index < 0 || index >= static_cast<int>(dialog()->items().size())) {
            return;
        }
        QAccessibleEvent event(element(dialog()->items()[static_cast<std::size_t>(index)].id), QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }

    // Compares the window with the last snapshot: a changed id list announces the new elements, a
    // changed window description sends DescriptionChanged, and each item with a positive id and a
    // role gets its own events. An id seen for the first time is recorded silently; items that
    // leave keep their snapshot and are compared with it when they return.
    void noticeChanges()
    {
        CSkinnedDialog& window = *dialog();
        std::vector<int> shownIds;
        shownIds.reserve(window.items().size());
        for (const CSkinItem& item : window.items()) {
            shownIds.push_back(item.id);
        }
        // Stays true as long as no item has been recorded, as on a window whose items all have an
        // id of zero or less or no role.
        const bool first = m_seen.empty();
        if (!first && shownIds != m_shownIds) {
            // Must run before m_shownIds is replaced: the new elements are found by comparing with
            // the old list.
            announcePage(shownIds);
        }
        m_shownIds = std::move(shownIds);
        const QString description = window.accessibleDescription();
        if (!first && description != m_description) {
            QAccessibleEvent event(this, QAccessible::DescriptionChanged);
            QAccessible::updateAccessibility(&event);
        }
        m_description = description;
        for (const CSkinItem& item : window.items()) {
            const skin::ElementAccess& access = accessOf(window.layout(), item.id);
            if (item.id <= 0 || access.role == skin::ElementRole::None) {
                continue;
            }
            const Seen now{item.active,
                           item.visible,
                           nameOf(window, item),
                           window.accessibleDescriptionOf(item),
                           window.accessibleSelectionOf(item),
                           valueOf(window, access)};
            const auto before = m_seen.find(item.id);
            if (before == m_seen.end()) {
                m_seen.emplace(item.id, now);
                continue;
            }
            if (first) {
                continue;
            }
            announce(item.id, access.role, before->second, now);
            before->second = now;
        }
    }

private:
    // The last state of one item that events are derived from.
    struct Seen
    {
        bool active;
        bool visible;
        QString name;
        QString description;
        std::optional<bool> selected; // of a label that names what the window shows
        QString value;                // of a field
    };

    // Events go to the item's element in this order: show or hide, name, description, value,
    // selection, check.
    void announce(int id, skin::ElementRole role, const Seen& before, const Seen& now)
    {
        if (before.visible != now.visible) {
            QAccessibleEvent event(element(id), now.visible ? QAccessible::ObjectShow : QAccessible::ObjectHide);
            QAccessible::updateAccessibility(&event);
        }
        if (before.name != now.name) {
            QAccessibleEvent event(element(id), QAccessible::NameChanged);
            QAccessible::updateAccessibility(&event);
        }
        if (before.description != now.description) {
            QAccessibleEvent event(element(id), QAccessible::DescriptionChanged);
            QAccessible::updateAccessibility(&event);
        }
        if (before.value != now.value) {
            // The whole old value is reported removed and the whole new value inserted, both at
            // position 0.
            QAccessibleTextUpdateEvent event(element(id), 0, before.value, now.value);
            QAccessible::updateAccessibility(&event);
        }
        // The desktop's bridge tells an element's selected state with this event, in both directions.
        const bool selectionChanged = role == skin::ElementRole::PageTab || role == skin::ElementRole::ListItem
                                          ? before.active != now.active
                                          : before.selected != now.selected;
        if (selectionChanged) {
            QAccessibleEvent event(element(id), QAccessible::Selection);
            QAccessible::updateAccessibility(&event);
        }
        // The checked flag set here marks which state changed, not its new value; role() and
        // state() give the value.
        if (role == skin::ElementRole::RadioButton && before.active != now.active) {
            QAccessible::State changed;
            changed.checked = true;
            QAccessibleStateChangeEvent event(element(id), changed);
            QAccessible::updateAccessibility(&event);
        }
    }

    // Another page: the elements that came are new children of the window. Those that went are gone from its
    // children already and cannot be asked for anything, so nothing is said of them.
    void announcePage(const std::vector<int>& shownIds)
    {
        std::vector<QAccessibleInterface*> created;
        for (int id : shownIds) {
            if (std::find(m_shownIds.begin(), m_shownIds.end(), id) != m_shownIds.end()) {
                continue;
            }
            const skin::ElementAccess& access = accessOf(dialog()->layout(), id);
            QAccessibleInterface* node = nullptr;
            if (access.role == skin::ElementRole::ListItem) {
                node = list(access.list);
            } else if (access.role != skin::ElementRole::None) {
                node = element(id);
            }
            if (node != nullptr && std::find(created.begin(), created.end(), node) == created.end()) {
                created.push_back(node);
            }
        }
        for (QAccessibleInterface* node : created) {
            QAccessibleEvent event(node, QAccessible::ObjectCreated);
            QAccessible::updateAccessibility(&event);
        }
    }

    // The window's elements in item order; a list stands where its first row is.
    std::vector<QAccessibleInterface*> nodes() const
    {
        auto* self = const_cast<CSkinWindowAccessible*>(this);
        std::vector<QAccessibleInterface*> shown;
        std::vector<int> listsShown;
        for (const CSkinItem& item : dialog()->items()) {
            if (item.id <= 0) {
                continue;
            }
            const skin::ElementAccess& access = accessOf(dialog()->layout(), item.id);
            if (access.role == skin::ElementRole::ListItem) {
                if (std::find(listsShown.begin(), listsShown.end(), access.list) == listsShown.end()) {
                    listsShown.push_back(access.list);
                    shown.push_back(self->list(access.list));
                }
                continue;
            }
            const bool silentLabel = access.role == skin::ElementRole::StaticText &&
                                     (!item.visible || dialog()->text(item.caption).isEmpty());
            if (access.role != skin::ElementRole::None && !silentLabel) {
                shown.push_back(self->element(item.id));
            }
        }
        return shown;
    }

    // Item id to the registered interface id of its element.
    std::map<int, QAccessible::Id> m_elements;
    // List index to the registered interface id of its list.
    std::map<int, QAccessible::Id> m_lists;
    // Last snapshot per item id, compared by noticeChanges.
    std::map<int, Seen> m_seen;
    // Item ids in item order as of the last noticeChanges.
    std::vector<int> m_shownIds;
    // The window's description as of the last noticeChanges.
    QString m_description;
    // Zero until the first announce creates the notification.
    QAccessible::Id m_announcement = 0;
};

// A row, marked by a non-negative list index, belongs to its list; every other element belongs to
// the window.
QAccessibleInterface* CSkinElementAccessible::parent() const
{
    if (m_access.list >= 0) {
        return m_owner.list(m_access.list);
    }
    return QAccessible::queryAccessibleInterface(m_window);
}

QAccessibleInterface* CSkinListAccessible::parent() const
{
    return QAccessible::queryAccessibleInterface(m_window);
}

// The index counts only rows showing an entry; the row's element is the same one the window hands
// out for that id.
QAccessibleInterface* CSkinListAccessible::child(int index) const
{
    const std::vector<int> rows = shownRows();
    if (index < 0 || index >= static_cast<int>(rows.size())) {
        return nullptr;
    }
    return m_owner.element(rows[static_cast<std::size_t>(index)]);
}

// Only elements can be rows; a row that shows no entry gives -1 like any stranger.
int CSkinListAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    const auto* element = dynamic_cast<const CSkinElementAccessible*>(child);
    if (element == nullptr) {
        return -1;
    }
    const std::vector<int> rows = shownRows();
    const auto found = std::find(rows.begin(), rows.end(), element->id());
    return found != rows.end() ? static_cast<int>(found - rows.begin()) : -1;
}

// The skinned scroll bar: its position as a value, its line arrows as actions.
class CSkinScrollBarAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit CSkinScrollBarAccessible(CSkinScrollBar* bar) : QAccessibleWidget(bar, QAccessible::ScrollBar) {}

    CSkinScrollBar* bar() const { return static_cast<CSkinScrollBar*>(widget()); }

    // Named, unless its window names it, after the position in the list it serves: the nearest one to its left
    // beside it.
    QString text(QAccessible::Text t) const override
    {
        const QString own = QAccessibleWidget::text(t);
        auto* window = qobject_cast<CSkinnedDialog*>(bar()->parentWidget());
        if (t != QAccessible::Name || !own.isEmpty() || window == nullptr) {
            return own;
        }
        const QRect barArea = bar()->geometry();
        const skin::ListSpec* served = nullptr;
        int servedRight = 0;
        for (const skin::ListSpec& list : skin::listsOf(window->layout())) {
            QRect rows;
            for (int id = list.firstRow; id < list.firstRow + list.rows; ++id) {
                if (const CSkinItem* row = itemOf(*window, id)) {
                    rows |= row->qrect();
                }
            }
            const bool beside = rows.top() < barArea.bottom() && rows.bottom() > barArea.top();
            if (!rows.isEmpty() && beside && rows.right() <= barArea.left() && rows.right() > servedRight) {
                served = &list;
                servedRight = rows.right();
            }
        }
        return served != nullptr
                   ? toQString(skin::scrollBarNameOf(window->layout(), *served, window->languageTag()))
                   : own;
    }

    // The value interface is added to whatever QAccessibleWidget already offers.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface) {
            return static_cast<QAccessibleValueInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QVariant currentValue() const override { return bar()->scrollInfo().pos; }
    // As if the thumb were dragged there: the owner moves its list like for the user's drag.
    void setCurrentValue(const QVariant& value) override
    {
        if (!blockedByModal(*bar()->window())) {
            emit bar()->scrolled(skin::scroll::EndTrack, value.toInt());
        }
    }
    // The last position that still fills a page, never below the minimum: min 0, max 99, page 10
    // gives 90; a page of 200 gives 0.
    QVariant maximumValue() const override
    {
        const skin::ScrollInfo& info = bar()->scrollInfo();
        return std::max(info.min, info.max - info.page + 1);
    }
    QVariant minimumValue() const override { return bar()->scrollInfo().min; }
    QVariant minimumStepSize() const override { return 1; }

    // Increase scrolls a line down and decrease a line up; other names, and any action while a
    // modal blocks, do nothing.
    QStringList actionNames() const override { return {increaseAction(), decreaseAction()}; }
    void doAction(const QString& actionName) override
    {
        if (blockedByModal(*bar()->window())) {
            return;
        }
        if (actionName == increaseAction()) {
            emit bar()->scrolled(skin::scroll::LineDown, 0);
        } else if (actionName == decreaseAction()) {
            emit bar()->scrolled(skin::scroll::LineUp, 0);
        }
    }
};

// Interfaces are made only for skinned dialogs and skinned scroll bars; nullptr lets Qt fall back
// to its other factories or its default.
QAccessibleInterface* factory(const QString&, QObject* object)
{
    if (auto* window = qobject_cast<CSkinnedDialog*>(object)) {
        return new CSkinWindowAccessible(window);
    }
    if (auto* bar = qobject_cast<CSkinScrollBar*>(object)) {
        return new CSkinScrollBarAccessible(bar);
    }
    return nullptr;
}

} // namespace

// The static initialiser runs installFactory once, however often install is called; C++ makes that
// initialisation run once even when threads race.
void install()
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

namespace {

// Nothing is looked up or built unless an assistive client is active; the cast gives nullptr when
// the window's interface is not of this class.
CSkinWindowAccessible* listenedTo(CSkinnedDialog& window)
{
    if (!QAccessible::isActive()) {
        return nullptr;
    }
    return dynamic_cast<CSkinWindowAccessible*>(QAccessible::queryAccessibleInterface(&window));
}

} // namespace

// Call after changing the window's items so screen readers hear the differences; does nothing
// while accessibility is inactive.
void noticeChanges(CSkinnedDialog& window)
{
    if (CSkinWindowAccessible* accessible = listenedTo(window)) {
        accessible->noticeChanges();
    }
}

// Speaks the text through the window's notification; does nothing while accessibility is inactive.
void announce(CSkinnedDialog& window, const QString& text)
{
    if (CSkinWindowAccessible* accessible = listenedTo(window)) {
        accessible->announce(text);
    }
}

// Sends a Focus event for the window's focused item; an index outside its items sends nothing.
void announceFocus(CSkinnedDialog& window)
{
    if (CSkinWindowAccessible* accessible = listenedTo(window)) {
        accessible->announceFocus(window.focusedItemIndex());
    }
}

} // namespace skinaccess
