// Renders every window of the program on the current platform (offscreen in scripts/screenshots) into PNG
// files: the main window in both languages on both layers, with the pointer over a key, the progress dialog, and
// every page of the key dialog with a list scrolled by its bar and a new entry being named, recordings of a macro
// and an emulation with the macro steps' menu, the firmware dialog idle, downloading and refusing a damaged file. Uses
// a simulated keyboard with a state file of its own and records from the window's own key events, so no keyboard and no
// user data are needed and none is grabbed. The firmware dialog's file chooser is shown as the program shows it.

#include "DeviceWorker.h"
#include "LumoDialogBkLightSettings.h"
#include "LumoDialogFirmwareUpdate.h"
#include "LumoDialogKeyMapSettings.h"
#include "LumoDialogProgress.h"
#include "LumoDlg.h"

#include <AppData.h>
#include <KeyCatalogue.h>
#include <KeymapPicture.h>
#include <OrvoConfig.h>
#include <SkinResources.h>
#include <SkinScrollBar.h>
#include <UserPrompts.h>
#include <layout/BacklightLayout.h>
#include <layout/FirmwareLayout.h>
#include <layout/KeyDialogLayout.h>
#include <layout/MainLayout.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QTreeView>

#include <linux/input-event-codes.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <future>

namespace {

bool save(QWidget& window, const QDir& folder, const QString& name)
{
    const QString path = folder.filePath(name);
    if (!window.grab().save(path)) {
        std::fprintf(stderr, "screenshots: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

void pointAt(QWidget& window, QPoint position)
{
    QMouseEvent move(QEvent::MouseMove, position, window.mapToGlobal(position), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&window, &move);
}

void sendButton(QWidget& widget, QEvent::Type type, QPoint position)
{
    QMouseEvent event(type, position, widget.mapToGlobal(position), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

void clickAt(QWidget& widget, QPoint position)
{
    pointAt(widget, position);
    sendButton(widget, QEvent::MouseButtonPress, position);
    sendButton(widget, QEvent::MouseButtonRelease, position);
}

QPoint centreOf(const skin::SkinRect& rect)
{
    return QPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

// An entry of a catalogue with its content.
void addEntry(CItemList& catalogue, const std::u16string& name, const CItemList& content)
{
    catalogue.append(name);
    catalogue.setChild(catalogue.CursorPos, content);
}

// Macros steps of typing the letters: each key pressed, a delay, released.
CItemList typed(const char* letters)
{
    CItemList steps(7);
    for (const char* letter = letters; *letter != 0; ++letter) {
        steps.append(keyNameOfCode(theAppData, *letter, true));
        steps.append(delayStepText(30));
        steps.append(keyNameOfCode(theAppData, *letter + 512, true));
    }
    return steps;
}

// Catalogues as a user keeps them: more macros than the list shows, so that it scrolls.
void fillCatalogues()
{
    CItemList copy(5);
    copy.append(u"Left CONTROL");
    copy.append(u"C");
    CItemList paste(5);
    paste.append(u"Left CONTROL");
    paste.append(u"Left SHIFT");
    paste.append(u"V");
    theAppData.PredefinedCombo = CItemList(5);
    addEntry(theAppData.PredefinedCombo, u"Copy", copy);
    addEntry(theAppData.PredefinedCombo, u"Paste plain text", paste);
    theAppData.PredefinedCombo.selectIndex(0);

    theAppData.PredefinedMacro = CItemList(7);
    for (const char* name : {"HELLO", "THANKS", "SEE YOU", "BUILD", "RUN", "DEPLOY", "LOGIN", "LOGOUT", "ZOOM"})
        addEntry(theAppData.PredefinedMacro, std::u16string(name, name + std::strlen(name)), typed(name));
    theAppData.PredefinedMacro.selectIndex(0);

    CItemList arrows(7);
    for (const char16_t* key : {u"Up", u"Up", u"Down", u"Down", u"Left", u"Right", u"Left", u"Right", u"B", u"A"})
        arrows.append(key);
    arrows.Delay = 120;
    theAppData.PredefinedEmu = CItemList(7);
    addEntry(theAppData.PredefinedEmu, u"Arrows", arrows);
    theAppData.PredefinedEmu.selectIndex(0);
}

// Every page of the key dialog, opened on a key that holds a combination of the catalogue, with an entry chosen on
// pages 4 to 7; then the macro list scrolled by its bar, and a new macro being named.
bool saveKeyDialog(const CSkinResources& resources, QWidget& parent, const QDir& folder, const QString& tag)
{
    using namespace skin::keydialog;
    constexpr int ComboKey = 2;
    theAppData.currentKey = ComboKey;
    const int slot = keySlot(ComboKey, theAppData.currentLayer); // the main window's layer, which it shows
    // The main window's pictures after this one show the key as it was.
    const int modeBefore = theAppData.Mode[slot];
    const CItemList contentBefore = theAppData.ComboKey[slot];
    theAppData.Mode[slot] = KeyMode::Combo;
    theAppData.ComboKey[slot] = theAppData.PredefinedCombo.childAt(0);
    CLumoDialogKeyMapSettings dialog(resources, theAppData, &parent);
    dialog.show();
    const QPoint aside(8, 8); // over no item
    static const char* const pageNames[] = {"single", "macro", "emulation", "multimedia", "mouse", "other", "power"};
    static const int chosenEntries[] = {0, 0, 0, 402, 506, 607, 702};
    bool ok = true;
    for (const TabSpec& tab : kTabs) {
        clickAt(dialog, centreOf(dialog.findItem(tab.button)->rect));
        if (const int entry = chosenEntries[tab.page - 1])
            clickAt(dialog, centreOf(dialog.findItem(entry)->rect));
        pointAt(dialog, aside);
        const QString name =
            QStringLiteral("keydialog-%1-%2-%3.png").arg(tag).arg(tab.page).arg(pageNames[tab.page - 1]);
        ok = save(dialog, folder, name) && ok;
    }

    clickAt(dialog, centreOf(skin::buttonOf(kLayout, MacroTab).rect));
    auto* bar = dialog.findChild<CSkinScrollBar*>(QStringLiteral("entryScrollBar"));
    const QPoint downArrow(bar->width() / 2, bar->height() - 3);
    for (int step = 0; step < 4; ++step)
        clickAt(*bar, downArrow);
    // Grabbed while the arrow is held down.
    sendButton(*bar, QEvent::MouseButtonPress, downArrow);
    ok = save(dialog, folder, QStringLiteral("keydialog-%1-macro-scrolled.png").arg(tag)) && ok;
    sendButton(*bar, QEvent::MouseButtonRelease, downArrow);

    clickAt(dialog, centreOf(skin::buttonOf(kLayout, NewMacro).rect));
    pointAt(dialog, aside);
    ok = save(dialog, folder, QStringLiteral("keydialog-%1-macro-new.png").arg(tag)) && ok;
    dialog.reject();
    theAppData.Mode[slot] = modeBefore;
    theAppData.ComboKey[slot] = contentBefore;
    return ok;
}

// Presses and releases keys in a window that records them, by the scan codes the desktop gives.
void typeKeys(QWidget& window, std::initializer_list<unsigned short> linuxCodes)
{
    constexpr quint32 xkbKeyCodeOffset = 8;
    for (unsigned short code : linuxCodes) {
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, 0, Qt::NoModifier, code + xkbKeyCodeOffset, 0, 0);
            QApplication::sendEvent(&window, &event);
            // The window hands the key to the library, which posts it back as the grab would.
            QCoreApplication::processEvents();
        }
    }
}

// Recording a macro and an emulation, during and after (the emulation stopped by the grab's safety stop), and the
// menu of a macro step with its first submenu.
bool saveRecording(const CSkinResources& resources, QWidget& parent, const QDir& folder, const QString& tag)
{
    using namespace skin::keydialog;
    // Every key comes 120 ms after the one before.
    std::chrono::nanoseconds now{0};
    CLumoDialogKeyMapSettings dialog(resources, theAppData, &parent, factoryHWCode, [&now] {
        now += std::chrono::milliseconds(120);
        return now;
    });
    dialog.show();
    const QPoint aside(8, 8);
    auto click = [&dialog](int id) { clickAt(dialog, centreOf(dialog.findItem(id)->rect)); };
    bool ok = true;

    click(MacroTab);
    click(RecordMacro);
    typeKeys(dialog, {KEY_H, KEY_I});
    pointAt(dialog, aside);
    ok = save(dialog, folder, QStringLiteral("keydialog-%1-macro-recording.png").arg(tag)) && ok;
    click(RecordMacro);
    pointAt(dialog, aside);
    ok = save(dialog, folder, QStringLiteral("keydialog-%1-macro-recorded.png").arg(tag)) && ok;

    QTimer::singleShot(0, &dialog, [&ok, &folder, &tag] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) {
            std::fprintf(stderr, "screenshots: the step menu did not open\n");
            ok = false;
            return;
        }
        ok = save(*menu, folder, QStringLiteral("keydialog-%1-step-menu.png").arg(tag)) && ok;
        QMenu* submenu = menu->actions().at(0)->menu();
        submenu->popup(menu->geometry().topRight());
        ok = save(*submenu, folder, QStringLiteral("keydialog-%1-step-menu-click.png").arg(tag)) && ok;
        submenu->close();
        menu->close();
    });
    const QPoint stepRow = centreOf(dialog.findItem(FirstStepRow + 1)->rect);
    QMouseEvent rightClick(QEvent::MouseButtonRelease, stepRow, dialog.mapToGlobal(stepRow), Qt::RightButton,
                           Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &rightClick);

    click(EmulationTab);
    click(RecordEmulation);
    typeKeys(dialog, {KEY_LEFTCTRL, KEY_Z});
    pointAt(dialog, aside);
    ok = save(dialog, folder, QStringLiteral("keydialog-%1-emulation-recording.png").arg(tag)) && ok;
    postMessage(dialog.windowId(), WM_HOOK_TIMEOUT, 0, 0);
    QCoreApplication::processEvents();
    ok = save(dialog, folder, QStringLiteral("keydialog-%1-emulation-recorded.png").arg(tag)) && ok;
    dialog.reject();
    return ok;
}

// The backlight dialog with a few keys coloured, a few selected and the pointer on Confirm.
bool saveBacklightDialog(const CSkinResources& resources, QWidget& parent, const QDir& folder, const QString& tag)
{
    using namespace skin::backlight;
    struct Lit
    {
        int area;
        int red, green, blue;
    };
    static constexpr Lit kLit[] = {{1, 255, 0, 0},    {2, 255, 128, 0},  {3, 255, 230, 0},  {4, 0, 220, 80},
                                   {5, 0, 160, 255},  {30, 0, 255, 255}, {31, 0, 255, 255}, {32, 0, 255, 255},
                                   {33, 0, 255, 255}, {75, 180, 0, 255}};
    for (const Lit& lit : kLit) {
        theAppData.lightValues[lit.area][0] = lit.red;
        theAppData.lightValues[lit.area][1] = lit.green;
        theAppData.lightValues[lit.area][2] = lit.blue;
    }
    CLumoDialogBkLightSettings dialog(
        resources, theAppData,
        [](CLumoDialogBkLightSettings::Exchange, QWidget*) {
            return CLumoDialogBkLightSettings::ExchangeResult{CLumoDialogBkLightSettings::ExchangeEnd::Cancelled};
        },
        &parent);
    dialog.show();
    for (int area : {45, 46, 47, 75})
        clickAt(dialog, centreOf(kAreas[area - 1].rect));
    pointAt(dialog, centreOf(skin::buttonOf(kLayout, Confirm).rect));
    const bool ok = save(dialog, folder, QStringLiteral("backlight-%1.png").arg(tag));
    dialog.reject();
    return ok;
}

} // namespace

// Answers the firmware dialog's prompts for its pictures: the file chooser gives a file, and each message is
// shown as the program shows it and kept as a picture.
class CPicturePrompts : public IUserPrompts
{
public:
    explicit CPicturePrompts(QString file) : chosenFile(std::move(file)) { installUserPrompts(this); }
    ~CPicturePrompts() override { installUserPrompts(nullptr); }

    QImage lastMessage;

    void showMessage(QWidget* parent, const QString& text) override
    {
        const std::unique_ptr<QMessageBox> box = programMessageBox(parent, text);
        box->show();
        QCoreApplication::processEvents();
        lastMessage = box->grab().toImage();
    }
    bool askYesNo(QWidget*, const QString&) override { return false; }
    QString chooseFileToOpen(QWidget*, const FileChoice&) override { return chosenFile; }
    QString chooseFileToSave(QWidget*, const FileChoice&) override { return {}; }
    QColor chooseColour(QWidget*, QColor) override { return {}; }
    // Shown as the program shows it and kept as a picture; then cancelled.
    int chooseItem(QWidget* parent, const QString& heading, const QStringList& items) override
    {
        const std::unique_ptr<QDialog> dialog = programChoiceDialog(parent, heading, items);
        dialog->show();
        QCoreApplication::processEvents();
        lastChoice = dialog->grab().toImage();
        return -1;
    }

    QImage lastChoice;

private:
    QString chosenFile;
};

// The firmware dialog idle, downloading (held at 60 percent) and the message refusing a damaged file. The files lie
// in the current folder, so that the file box shows the same name on every run.
bool saveFirmwareDialog(const CSkinResources& resources, QWidget& parent, const QDir& folder, const QString& tag)
{
    using namespace skin::firmware;
    bool ok = true;
    {
        CLumoDialogFirmwareUpdate dialog(resources, deviceWorker(), theAppData.language, &parent);
        ok = save(dialog, folder, QStringLiteral("firmware-%1-idle.png").arg(tag)) && ok;
    }
    const QString sound = QStringLiteral("orvo-firmware-1.2.hex");
    QFile file(sound);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(":020000040800F2\r\n:10010000214601360121470136007EFE09D2190140\r\n:00000001FF\r\n") < 0)
        return false;
    file.close();
    {
        CLumoDialogFirmwareUpdate dialog(resources, deviceWorker(), theAppData.language, &parent);
        dialog.show();
        CPicturePrompts prompts(sound);
        clickAt(dialog, centreOf(skin::buttonOf(kLayout, GetVersion).rect));
        deviceWorker().waitUntilIdle(std::chrono::seconds(10));
        QCoreApplication::processEvents();
        clickAt(dialog, centreOf(skin::buttonOf(kLayout, Open).rect));
        // The worker is held while the picture is taken, so that the download waits with it.
        std::promise<void> gate;
        deviceWorker().run([held = gate.get_future().share()](CLumoHWI&) { held.wait(); });
        clickAt(dialog, centreOf(skin::buttonOf(kLayout, Update).rect));
        postMessage(dialog.windowId(), WM_DEVICE_PROGRESS, 90, 0);
        QCoreApplication::processEvents();
        pointAt(dialog, QPoint(0, 0));
        ok = save(dialog, folder, QStringLiteral("firmware-%1-downloading.png").arg(tag)) && ok;
        gate.set_value();
        deviceWorker().waitUntilIdle(std::chrono::seconds(10));
        QCoreApplication::processEvents();
        dialog.hide();
    }
    {
        // The program's own file chooser, in the folder of the last firmware file: this one.
        QSettings(QStringLiteral("Orvo"), QStringLiteral("Orvo"))
            .setValue(QStringLiteral("firmwareFolder"), QDir::currentPath());
        CLumoDialogFirmwareUpdate dialog(resources, deviceWorker(), theAppData.language, &parent);
        dialog.show();
        QTimer::singleShot(0, &dialog, [&ok, &folder, &tag] {
            auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (chooser == nullptr) {
                std::fprintf(stderr, "screenshots: the firmware chooser did not open\n");
                ok = false;
                return;
            }
            chooser->resize(760, 420);
            // The folder is listed on a thread of its own.
            auto* view = chooser->findChild<QTreeView*>();
            QElapsedTimer listing;
            listing.start();
            while (view != nullptr && view->model()->rowCount(view->rootIndex()) < 1 && listing.elapsed() < 5000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QCoreApplication::processEvents();
            ok = save(*chooser, folder, QStringLiteral("firmware-%1-chooser.png").arg(tag)) && ok;
            chooser->reject();
        });
        clickAt(dialog, centreOf(skin::buttonOf(kLayout, Open).rect));
        dialog.hide();
    }
    const QString damaged = QStringLiteral("orvo-firmware-damaged.hex");
    QFile bad(damaged);
    if (!bad.open(QIODevice::WriteOnly) ||
        bad.write(":020000040800F2\r\n:10010000214601360121470136007EFE09D2190141\r\n:00000001FF\r\n") < 0)
        return false;
    bad.close();
    {
        CLumoDialogFirmwareUpdate dialog(resources, deviceWorker(), theAppData.language, &parent);
        dialog.show();
        CPicturePrompts prompts(damaged);
        clickAt(dialog, centreOf(skin::buttonOf(kLayout, Open).rect));
        const QString path = folder.filePath(QStringLiteral("firmware-%1-refused.png").arg(tag));
        if (!prompts.lastMessage.save(path)) {
            std::fprintf(stderr, "screenshots: cannot write %s\n", qPrintable(path));
            ok = false;
        } else {
            std::printf("%s\n", qPrintable(path));
        }
        dialog.hide();
    }
    return ok;
}

namespace {

// The main window with many keys reassigned on both layers, written to the keyboard and then two of them changed
// again (their markers show what "Update" will send), in both languages; its right-click menu; and the keymap picture.
bool saveReassignedKeys(const CSkinResources& resources, CLumoDlg& mainWindow, const QDir& folder)
{
    const std::u16string longName = u"Copy the whole line and paste it below";
    const CItemList copyLine = typed("CL");
    CItemList signOff(7);
    for (const char letter : {'B', 'R'})
        signOff.append(keyNameOfCode(theAppData, letter, false));
    auto assign = [](int key, int layer, int mode, int hwCode, const CItemList& content = CItemList()) {
        const int slot = keySlot(key, layer);
        theAppData.Mode[slot] = mode;
        theAppData.HWCode[slot] = hwCode;
        theAppData.ComboKey[slot] = content;
    };
    if (theAppData.currentLayer != 0)
        mainWindow.runCommand(skin::mainwindow::LayerSwitch);
    resetToDefaults(theAppData);
    fillCatalogues();
    addEntry(theAppData.PredefinedMacro, longName, copyLine);
    addEntry(theAppData.PredefinedEmu, u"Sign-off", signOff);
    assign(2, 0, KeyMode::Multimedia, 111);                                  // F1: Play/Pause
    assign(3, 0, KeyMode::Multimedia, 112);                                  // F2: Mute
    assign(4, 0, KeyMode::Multimedia, 113);                                  // F3: VolumeUp
    assign(6, 0, KeyMode::Macro, 0, theAppData.PredefinedMacro.childAt(0));  // F5: a macro of the catalogue
    assign(7, 0, KeyMode::Macro, 0, copyLine);                               // F6: a long name
    assign(8, 0, KeyMode::Emulation, 0, signOff);                            // F7: an emulation
    assign(44, 0, KeyMode::Combo, 0, theAppData.PredefinedCombo.childAt(0)); // Caps Lock: Ctrl+C
    assign(72, 0, KeyMode::Single, 104);                                     // Ctrl
    assign(73, 0, KeyMode::NotSet, 0);                                       // Win: nothing
    assign(79, 0, KeyMode::Mouse, 126);                                      // Left: mouse button
    assign(30, 1, KeyMode::Mouse, 127);                                      // Fn Q
    assign(31, 1, KeyMode::Function, 137);                                   // Fn W
    assign(45, 1, KeyMode::Power, 75);                                       // Fn A: wake up
    // Written, then two keys changed again.
    bool ok = true;
    {
        CPicturePrompts quiet({});
        mainWindow.runCommand(skin::mainwindow::WriteKeys);
    }
    assign(9, 0, KeyMode::Macro, 0, theAppData.PredefinedMacro.childAt(1)); // F8: another macro
    assign(2, 0, KeyMode::Multimedia, 115);                                 // F1: Media Select
    constexpr QPoint aside(8, 300);                                         // over no key
    for (const char* language : {LANGUAGE_CHINESE, LANGUAGE_ENGLISH}) {
        theAppData.language = language;
        const QString tag = QString::fromLatin1(language);
        for (int layer = 0; layer < 2; ++layer) {
            if (theAppData.currentLayer != layer)
                mainWindow.runCommand(skin::mainwindow::LayerSwitch);
            pointAt(mainWindow, aside);
            const QString name = QStringLiteral("main-%1-reassigned%2.png").arg(tag, layer == 0 ? "" : "-fn");
            ok = save(mainWindow, folder, name) && ok;
        }
        const std::unique_ptr<QMenu> menu = mainWindow.buildContextMenu();
        menu->popup(mainWindow.mapToGlobal(aside));
        QCoreApplication::processEvents();
        ok = save(*menu, folder, QStringLiteral("main-%1-menu.png").arg(tag)) && ok;
        menu->close();
        // Its restore entry's list of backups: the Update above kept what the keyboard held before.
        {
            CPicturePrompts chooser({});
            mainWindow.restoreBackup();
            const QString name = folder.filePath(QStringLiteral("restore-%1.png").arg(tag));
            ok = !chooser.lastChoice.isNull() && chooser.lastChoice.save(name) && ok;
            std::printf("%s\n", qPrintable(name));
        }
        const QString picture = folder.filePath(QStringLiteral("keymap-%1.png").arg(tag));
        if (const QString problem = keymap::saveKeymapPicture(resources, theAppData, keymap::Layers::Both,
                                                              QFile::encodeName(picture).toStdString());
            !problem.isEmpty()) {
            std::fprintf(stderr, "screenshots: %s\n", qPrintable(problem));
            ok = false;
        } else {
            std::printf("%s\n", qPrintable(picture));
        }
    }
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // The folders the choosers remember go to a settings file of their own, not the user's.
    QStandardPaths::setTestModeEnabled(true);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: orvo_screenshots OUTPUT_FOLDER\n");
        return 2;
    }
    // Absolute: the firmware pictures are taken from within the simulated keyboard's folder.
    QDir folder(QDir(arguments.at(1)).absolutePath());
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "screenshots: cannot create %s\n", qPrintable(folder.path()));
        return 1;
    }
    QTemporaryDir state;
    // The backups of the simulated keyboard stay with it, away from the user's.
    qputenv("XDG_STATE_HOME", state.path().toUtf8());
    // No keyboard of the machine is grabbed for the recordings: the grab looks in a folder without any.
    OrvoConfig config = orvoConfiguration().simulating(state.filePath(QStringLiteral("keyboard.sim")).toStdString());
    config.inputDir = state.path().toStdString();
    if (!state.isValid() || !orvoConfigure(config)) {
        std::fprintf(stderr, "screenshots: cannot start the simulated keyboard\n");
        return 1;
    }

    CSkinResources resources;
    if (!resources.loadResourceFileBesideProgram())
        std::fprintf(stderr, "screenshots: OrvoRES.rcc not found beside the program; windows without skin\n");
    resources.loadBitmaps();
    buildKeyCatalogue(theAppData);

    CLumoDlg mainWindow(resources, theAppData, deviceWorker());
    if (!mainWindow.openWindow())
        return 1;
    mainWindow.show();
    constexpr skin::SkinRect esc = skin::mainwindow::kKeyPlaces[0].rect;
    pointAt(mainWindow, QPoint((esc.left + esc.right) / 2, (esc.top + esc.bottom) / 2));

    bool ok = true;
    for (const char* language : {LANGUAGE_CHINESE, LANGUAGE_ENGLISH}) {
        theAppData.language = language;
        usePromptLanguage(language);
        const QString tag = QString::fromLatin1(language);
        for (int layer = 0; layer < 2; ++layer) {
            if (theAppData.currentLayer != layer)
                mainWindow.runCommand(skin::mainwindow::LayerSwitch);
            pointAt(mainWindow, QPoint((esc.left + esc.right) / 2, (esc.top + esc.bottom) / 2));
            const QString name = QStringLiteral("main-%1-%2.png").arg(tag, layer == 0 ? "first" : "fn");
            ok = save(mainWindow, folder, name) && ok;
        }
        // The progress dialog as it looks in the middle of a key write; it is not shown, so nothing runs.
        CLumoDialogProgress progress(resources, deviceWorker(), theAppData, CLumoDialogProgress::WriteKeys,
                                     std::make_shared<KeyboardSession>(), &mainWindow);
        postMessage(progress.windowId(), WM_DEVICE_PROGRESS, 100, 0);
        QCoreApplication::processEvents();
        ok = save(progress, folder, QStringLiteral("progress-%1.png").arg(tag)) && ok;
        fillCatalogues();
        ok = saveKeyDialog(resources, mainWindow, folder, tag) && ok;
        ok = saveRecording(resources, mainWindow, folder, tag) && ok;
        ok = saveBacklightDialog(resources, mainWindow, folder, tag) && ok;
        // The firmware files are written into the simulated keyboard's folder.
        const QString current = QDir::currentPath();
        QDir::setCurrent(state.path());
        ok = saveFirmwareDialog(resources, mainWindow, folder, tag) && ok;
        QDir::setCurrent(current);
    }
    ok = saveReassignedKeys(resources, mainWindow, folder) && ok;
    return ok ? 0 : 1;
}
