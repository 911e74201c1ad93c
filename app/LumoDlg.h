#pragma once

#include "DeviceOperations.h"
#include "DeviceWatcher.h"
#include "DeviceWorker.h"

#include <AppData.h>
#include <UndoHistory.h>

#include <SkinnedDialog.h>

#include <functional>
#include <memory>

class CLumoDialogProgress;
class QAction;
class QKeySequence;
class QMenu;
class QPainter;
class QLabel;
class QSystemTrayIcon;
class QUrl;

// The main window: the skinned picture of the keyboard with its buttons, the information box that describes
// the key under the pointer on both layers, and the tray icon to hide in. It holds the keyboard open for the
// whole run and starts every other window, handing each the model and the worker it was given.
//
// From the keyboard: the focus starts on the first key; the keys of the picture are the first Tab stop, followed by
// the buttons in reading order from under the picture, and the arrow keys move among the keys by where they lie; Enter
// or Space opens the key dialog of the focused key or presses the focused button. Ctrl+L switches the layer, as its
// button's tooltip says.
class CLumoDlg : public CSkinnedDialog
{
    Q_OBJECT
public:
    // model and worker must outlive the window.
    CLumoDlg(const CSkinResources& resources, CAppData& model, CDeviceWorker& worker, QWidget* parent = nullptr);
    ~CLumoDlg() override;

    // Opens the keyboard and fills the window. False, after telling the user why, when the keyboard is not
    // there ("Keyboard is disconnected!") or another copy of the program holds it ("Software has be opened!");
    // the window must then not be shown.
    bool openWindow();

    // The text of the information box.
    QString informationText() const;
    // The tray menu's only entry.
    QAction* trayExitAction();

    // Called once, when the first paint of the window is done (start-up measurement).
    void setFirstPaintCallback(std::function<void()> callback) { firstPaint = std::move(callback); }

    // Opens the help page (a file URL) in place of the desktop's handler; false when it could not.
    void setUrlOpener(std::function<bool(const QUrl&)> opener) { urlOpener = std::move(opener); }

    // A key reads as its legend and its meaning on the layer shown: "F1: Play/Pause". The label of the layer shown
    // is selected, and the window's description names that layer; switching layers says which is shown now, and undo
    // and redo say what they undid or redid.
    QString accessibleNameOf(const CSkinItem& item) const override;
    std::optional<bool> accessibleSelectionOf(const CSkinItem& item) const override;
    QString accessibleDescription() const override;

    // Runs the command of an item id, as a click on it does.
    void runCommand(int id) { onCommand(id); }

    // The keys that switch the layer shown, as the layer button's tooltip names them.
    static QKeySequence layerSwitchShortcut();

    // The menu of a right click outside the keys, in the program's look and the current language: undo, redo,
    // "Save keymap picture…" and "Restore the keyboard as found…". Further entries are added to it here, one line
    // each.
    std::unique_ptr<QMenu> buildContextMenu();
    // Asks where to save the keymap picture of both layers, in the folder of the last profile, and saves it there
    // in the format its extension names; says why when it could not.
    void saveKeymapPicture();
    // Offers the backups of what the keyboard held before this program first wrote to it, newest first, and writes
    // the one chosen to the keyboard after asking; the model takes its keys and colours as one step.
    void restoreBackup();

protected:
    void onCommand(int id) override;
    int focusGroup(const CSkinItem& item) const override;
    bool leadsTabOrder(int group) const override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void updateActiveKeys();
    void updateInformation();
    // Paints each key's meaning over its cap, and the marker of a key that differs from the keyboard's table.
    void paintKeycaps(QPainter& painter);
    // Takes the table the keyboard holds from the last key exchange once it has ended.
    void takeKeyExchangeEnd();

    // Runs the key assignment dialog on a key of the layer shown.
    void editKey(int key);
    void switchLanguage();
    void openHelp();
    void hideToTray();
    void exitProgram();
    void exportProfile();
    void importProfile();
    void writeKeys();
    // Says that the keys of a write that went through were written, or which ones could not be.
    void reportKeysWritten(const std::vector<UnsentKey>& unsent);
    void readKeys();
    void switchLayer();
    void openWebSite();
    void editBacklight();

    // Every change of the model by a user action is one step of the history: beginAction() before the action,
    // recordAction() when it is done.
    void beginAction();
    void recordAction(ActionName name);
    // The model as it is now was saved, loaded or written (in part).
    void markKept(CUndoHistory::Kept what);
    void undoStep();
    void redoStep();
    // A read the user cancelled still lands in the model when it ends: a step of its own once it has.
    void recordLandedRead();
    // After the model's state changed: the exit question, the keyboard picture and the information box follow.
    void showHistoryState();

    // Whether the user may still return to the window instead of leaving.
    enum class Leaving
    {
        MayStay,
        Forced
    };
    // Asks "Save configuration file?" when a transfer or a confirmed key assignment happened since the start,
    // and saves on Yes. False when the user chose to stay: Cancel, or no file saved after Yes (never when
    // Forced, whose question has no Cancel).
    bool askSaveBeforeLeaving(Leaving how);
    // False, after saying why, when the profile could not be saved.
    bool saveProfileTo(const QString& path);
    void showMessage(const QString& text);
    void removeTrayIcon();
    // On a device change: when the keyboard is gone, keyboardGone() now, or once the exchange running has ended.
    void checkPresence();
    // Offers to save the model, says "Keyboard is disconnected" and closes the window, which ends the program.
    void keyboardGone();
    // Runs an exchange's progress dialog. A keyboard unplugged meanwhile (the exchange failed so, or the device
    // watcher saw it) sets goneDuringExchange for the caller to handle once its results are in the model.
    int execExchange(CLumoDialogProgress& progress);
    // The tooltip of the version line: the keyboard in use and its firmware version.
    QString keyboardDescription() const;

    CAppData& model;
    CDeviceWorker& worker;
    CUndoHistory history;
    bool readLanding = false; // a cancelled key read whose result has not been made a step yet
    QLabel* informationBox = nullptr;
    QSystemTrayIcon* trayIcon = nullptr;
    QMenu* trayMenu = nullptr;
    QAction* trayExit = nullptr;
    // The key table last read from or written to the keyboard; none before the first exchange and after a write
    // that failed half-way. The key exchange that may change it, until it has ended.
    std::shared_ptr<const KeyAssignments> keysOnKeyboard;
    std::shared_ptr<const DeviceOutcome> lastKeyExchange;
    DeviceOperation lastKeyOperation = DeviceOperation::ReadKeys;
    // What the connection knows of the keyboard's tables: whether a write must first back them up.
    std::shared_ptr<KeyboardSession> session = std::make_shared<KeyboardSession>();
    CDeviceWatcher watcher;
    std::function<void()> firstPaint;
    std::function<bool(const QUrl&)> urlOpener; // empty: the desktop's handler
    bool leaving = false;                       // the window is closing; further device changes are of no interest
    bool exchanging = false;                    // an exchange's progress dialog is open
    bool goneDuringExchange = false;            // the keyboard went away while it was
    KeyboardDevice keyboard;                    // the keyboard in use; its node is empty for the simulated one
    QString firmwareVersion;                    // what it answered to the version query
};
