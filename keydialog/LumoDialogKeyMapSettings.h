#pragma once

#include "KeyMapSettings.h"
#include "KeyRecorder.h"

#include <OrvoHWI.h>
#include <SkinnedDialog.h>
#include <WindowId.h>

#include <map>
#include <string>
#include <vector>

class CSkinScrollBar;
class QLineEdit;
class QPlainTextEdit;

// The key assignment dialog: gives the key currentKey on currentLayer of the model a new meaning. A
// thin view over CKeyMapSettings, which decides everything: the window shows the items of the current page,
// turns clicks, scroll bar moves and edits into its calls and shows its state again after each. Closes with
// Accepted when "Confirm" wrote the key, with Rejected on "Cancel", the close button, Esc or Enter.
//
// From the keyboard: Ctrl+Tab and Ctrl+Shift+Tab change pages; the arrow keys move among the tabs, a page's entries,
// its choices and the rows of its lists. On an entry list, whose bar is its cursor, they move the selection as the
// bar's arrows do; on a content list they move the focus, and past its first or last row scroll it like its bar's
// arrows. Space, or Enter, presses the focused element. Enter with no element focused closes the dialog as before. The
// wheel over a list or its bar moves the bar a line a notch.
//
// Recording (CKeyRecorder) takes the keys from the library's keyboard grab, which posts them to this window. Where
// the grab holds no keyboard (no access to /dev/input), the window grabs the keyboard of its own window instead
// and turns its key events into the grab's messages. Every way out of a recording releases the grab: a click,
// the grab's safety stop, the keyboard going away, the window hiding or going, the program ending.
class CLumoDialogKeyMapSettings : public CSkinnedDialog
{
    Q_OBJECT
public:
    // data must outlive the window; its key tables must be built. Opens on data's current key and layer;
    // factoryCode gives "Default" its codes, clock measures the delays of a recorded macro.
    CLumoDialogKeyMapSettings(const CSkinResources& resources, CAppData& data, QWidget* parent = nullptr,
                              CKeyMapSettings::FactoryCodeSource factoryCode = factoryHWCode,
                              CKeyRecorder::Clock clock = CKeyRecorder::steadyNow);
    ~CLumoDialogKeyMapSettings() override;

    const CKeyMapSettings& settings() const { return m_settings; }
    const CKeyRecorder& recorder() const { return m_recorder; }
    // The line under the lists: where a recording takes its keys from, why it stopped, or the limit it reached;
    // empty for none.
    QString recordingNote() const;
    // The id under which the keyboard grab posts to this window.
    HWND windowId() const { return m_windowId.id(); }

protected:
    void onCommand(int id) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool isFocusable(const CSkinItem& item) const override;
    int focusGroup(const CSkinItem& item) const override;
    void focusAtEdge(skin::FocusDirection direction) override;
    int groupEntry(int group) const override;

private:
    // The title with the key and layer the dialog edits, in its language.
    QString titleOf(int key, int layer) const;
    void createControls();
    // The name a screen reader gives the control at place on a page: the labels of the face that name it.
    QString controlName(int page, const skin::SkinRect& place) const;
    // Shows the state of the settings: the page's items, edits and scroll bars; repaints.
    void refresh();
    void showPageItems();
    void refreshItems();
    void refreshControls();
    void refreshScrollBar(CSkinScrollBar& bar, const CKeyMapSettings::ScrollRange& range, std::int64_t selected);
    // Shows the rows of a list from its first row element on; the selected row is the list's CursorPos.
    void showRows(int firstRow, int rows, const CItemList* list);
    void setDynamicCaption(int id, const std::u16string& text);
    void openNameEditor();
    void commitNameEditor();
    void scrolled(CSkinScrollBar& bar, int code, int trackPos, bool entries);
    void valueEdited(const QString& text);
    void paintCaption(QPainter& painter, const CSkinItem& item);
    // The whole caption of an entry's label where its place shows it cut, for the entry's tooltip; else empty.
    QString cutCaptionOf(int entryId) const;
    void paintRecordingNote(QPainter& painter);

    void startRecording(CKeyRecorder::Recording what);
    // A click while a recording runs stops it; true when the click goes on to its own command.
    bool clickGoesOn(bool confirmOrCancel);
    // Stops a recording without a click: the window hiding or going, the program ending.
    void stopRecording();
    // Releases the keyboard grab, the library's or the window's, after the recorder stopped.
    void releaseGrab();
    void libraryMessage(unsigned message, WPARAM wParam, LPARAM lParam);
    void hookKey(WPARAM wParam, LPARAM lParam);
    // The window's own key events while it records in place of the grab, as the grab would post them.
    void recordWindowKey(const QKeyEvent& event);
    void refreshDelayEditor();
    void commitDelayEditor();
    void intervalEdited(const QString& text);
    void showStepMenu(int row, const QPoint& globalPos);
    // Shows the page step pages after (or before) the one shown, by its tab, and focuses that tab.
    void turnPage(int step);
    // The bar that scrolls the list a row item belongs to, or nullptr; entries tells which of the two.
    CSkinScrollBar* barOfRow(int id, bool& entries) const;
    // The row of the page's entry list that shows the selected entry, or 0 when it is out of view.
    int selectedEntryRow() const;
    // An edit opened in place over a row takes the keys; Enter in it gives them back to the element that had them.
    void rememberFocusBeforeEdit();
    void refocusAfterEdit();

    CKeyMapSettings m_settings;
    CKeyRecorder m_recorder;
    // Declared after the settings and recorder that its messages reach, so that it goes before them.
    CWindowId m_windowId;
    // True while the recording takes the keys of this window (the library's grab holds no keyboard).
    bool m_windowKeys = false;
    // The Alt keys' state of the window's key events: the grab marks the events made while Alt is held.
    CKeyMessageKinds m_windowKeyKinds;
    // Every item of every page; items() holds those of the page shown.
    std::vector<CSkinItem> m_allItems;
    int m_shownPage = 0;
    // Captions that come from the settings (list rows, the key box), by item id; items point into them.
    std::map<int, std::u16string> m_dynamicCaptions;
    QString m_title;

    QLineEdit* m_valueEdit = nullptr;          // Cycles (page 2) or the emulation's Delay (page 3)
    QLineEdit* m_intervalEdit = nullptr;       // the macro's automatic interval
    QLineEdit* m_delayEdit = nullptr;          // a delay step's milliseconds, in place over its row
    QLineEdit* m_nameEdit = nullptr;           // rename in place over a list row
    QPlainTextEdit* m_comboKeysEdit = nullptr; // page 1: the keys of the shown combination
    CSkinScrollBar* m_entryBar = nullptr;
    CSkinScrollBar* m_contentBar = nullptr;
    int m_focusBeforeEdit = 0; // id of the element focused when an in-place edit opened
};
