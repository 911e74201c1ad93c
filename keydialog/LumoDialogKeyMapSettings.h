#pragma once

#include "KeyMapSettings.h"

#include <SkinnedDialog.h>

#include <map>
#include <string>
#include <vector>

class CSkinScrollBar;
class QLineEdit;
class QPlainTextEdit;

// The key assignment dialog: gives the key theAppData.currentKey on theAppData.currentLayer a new meaning. A
// thin view over CKeyMapSettings, which decides everything: the window shows the items of the current page,
// turns clicks, scroll bar moves and edits into its calls and shows its state again after each. Closes with
// Accepted when "Confirm" wrote the key, with Rejected on "Cancel", the close button, Esc or Enter.
class CLumoDialogKeyMapSettings : public CSkinnedDialog
{
    Q_OBJECT
public:
    // data must outlive the window; its key tables must be built. Opens on data's current key and layer;
    // factoryCode gives "Default" its codes.
    CLumoDialogKeyMapSettings(const CSkinResources& resources, CAppData& data, QWidget* parent = nullptr,
                              CKeyMapSettings::FactoryCodeSource factoryCode = factoryHWCode);
    ~CLumoDialogKeyMapSettings() override;

    const CKeyMapSettings& settings() const { return m_settings; }

protected:
    void onCommand(int id) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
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

    CKeyMapSettings m_settings;
    // Every item of every page; items() holds those of the page shown.
    std::vector<CSkinItem> m_allItems;
    int m_shownPage = 0;
    // Captions that come from the settings (list rows, the key box), by item id; items point into them.
    std::map<int, std::u16string> m_dynamicCaptions;

    QLineEdit* m_valueEdit = nullptr;          // Cycles (page 2) or the emulation's Delay (page 3)
    QLineEdit* m_intervalEdit = nullptr;       // the macro's automatic interval, shown only
    QLineEdit* m_nameEdit = nullptr;           // rename in place over a list row
    QPlainTextEdit* m_comboKeysEdit = nullptr; // page 1: the keys of the shown combination
    CSkinScrollBar* m_entryBar = nullptr;
    CSkinScrollBar* m_contentBar = nullptr;
};
