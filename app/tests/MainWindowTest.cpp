// The main window and the progress dialog against the simulated keyboard, driven by clicks at the items'
// rectangles. Messages, questions and file choosers are answered by a script in place of the dialogs.

#include "DeviceWorker.h"
#include "LumoDialogBkLightSettings.h"
#include "LumoDialogFirmwareUpdate.h"
#include "LumoDialogKeyMapSettings.h"
#include "LumoDialogProgress.h"
#include "LumoDlg.h"
#include "StartOptions.h"
#include "StartUpProblem.h"

#include <AppData.h>
#include <FakeExchangeRunner.h>
#include <KeyCatalogue.h>
#include <KeyInfo.h>
#include <KeyboardBackup.h>
#include <KeyboardLayout.h>
#include <OrvoConfig.h>
#include <OrvoSim.h>
#include <PromptScript.h>
#include <SkinResources.h>
#include <UserPrompts.h>
#include <WindowClicks.h>
#include <layout/BacklightLayout.h>
#include <layout/FirmwareLayout.h>
#include <layout/KeyDialogLayout.h>
#include <layout/MainLayout.h>
#include <layout/ProgressLayout.h>

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <linux/input-event-codes.h>
#include <sys/stat.h>

#include <functional>
#include <future>
#include <memory>
#include <thread>

namespace {

// Looks up the skin place whose id matches the key's item id and returns the centre of its
// rectangle. A key with no place stops the whole run through qFatal, so callers never receive a
// made-up point.
QPoint keyCentre(int key)
{
    for (const skin::ButtonSpec& place : skin::mainwindow::kKeyPlaces) {
        if (place.id == skin::mainwindow::keyItem(key))
            return centreOf(place.rect);
    }
    qFatal("key %d has no place in the main window", key);
}

// The model's key assignments, for comparing before and after.
struct ModelCopy
{
    // One entry per slot, indexed like theAppData's arrays, for every slot from 0 to KEY_SLOTS -
    // 1.
    std::vector<int> mode;
    std::vector<int> hwCode;
    std::vector<std::vector<std::u16string>> contents;

    // Copies Mode, HWCode and the texts of each slot's ComboKey list, so that a later take() can
    // be compared with this one.
    static ModelCopy take()
    {
        ModelCopy copy;
        for (int slot = 0; slot < KEY_SLOTS; ++slot) {
            copy.mode.push_back(theAppData.Mode[slot]);
            copy.hwCode.push_back(theAppData.HWCode[slot]);
            copy.contents.push_back(theAppData.ComboKey[slot].itemTexts());
        }
        return copy;
    }
    // The defaulted comparison compares the three vectors in turn, so two copies are equal only if
    // every slot agrees in mode, code and every item text.
    bool operator==(const ModelCopy&) const = default;
    // The first slot that differs, for failure messages.
    QByteArray firstDifference(const ModelCopy& other) const
    {
        for (int slot = 0; slot < KEY_SLOTS; ++slot) {
            if (mode[slot] != other.mode[slot] || hwCode[slot] != other.hwCode[slot] ||
                contents[slot] != other.contents[slot])
                return QStringLiteral("key %1 layer %2: mode %3/%4 code %5/%6 items %7/%8")
                    .arg(slot / 2)
                    .arg(slot % 2)
                    .arg(mode[slot])
                    .arg(other.mode[slot])
                    .arg(hwCode[slot])
                    .arg(other.hwCode[slot])
                    .arg(contents[slot].size())
                    .arg(other.contents[slot].size())
                    .toUtf8();
        }
        // Returns an empty array when the copies match. Callers pass this text only as the
        // QVERIFY2 message, which is shown only on failure.
        return {};
    }
};

// Everything the keyboard holds of the keys: the configuration array of every key on both layers.
using KeyTable = std::vector<std::vector<int>>;

// Reads back what the simulated keyboard holds, layer by layer and key 1 to KEY_COUNT within each
// layer. Entry layer * KEY_COUNT + key - 1 is that key's array, so two tables taken at different
// times compare position by position.
KeyTable keyboardKeys()
{
    KeyTable table;
    for (int layer = 0; layer < LAYER_COUNT; ++layer) {
        for (int key = 1; key <= KEY_COUNT; ++key)
            table.push_back(orvoSimKeyConfiguration(layer, key));
    }
    return table;
}

// Both redo sequences are listed so the undo data rows can alternate between them and check that
// either one redoes.
const QKeySequence kUndo(Qt::CTRL | Qt::Key_Z);
const QKeySequence kRedoY(Qt::CTRL | Qt::Key_Y);
const QKeySequence kRedoShiftZ(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);

// Every kind of user action that changes the model.
enum class Undoable
{
    KeyDialog,
    Default,
    ReadKeys,
    Import,
    BacklightConfirm,
    BacklightWrite,
    BacklightRead,
};

} // namespace

class MainWindowTest : public QObject
{
    Q_OBJECT

private:
    // Holds every file the tests make: the simulated keyboard's state files, the per-test backup
    // state folders and the profiles. It lasts for the whole run.
    QTemporaryDir folder;
    // Loaded once in initTestCase and shared by every window and dialog the tests build.
    std::unique_ptr<CSkinResources> resources;
    // The window under test. cleanup resets it after each test, and open() replaces it.
    std::unique_ptr<CLumoDlg> window;

    // A main window opened on the simulated keyboard.
    CLumoDlg& open()
    {
        // The new window is built while any earlier one still exists; the earlier one is destroyed
        // only when the assignment replaces it. reopenWith therefore resets the pointer first. The
        // window shares the global theAppData and deviceWorker with every other test.
        window = std::make_unique<CLumoDlg>(*resources, theAppData, deviceWorker());
        // A refused opening stops the run, because every test that calls open() needs a working
        // window.
        if (!window->openWindow())
            qFatal("the main window did not open");
        window->show();
        return *window;
    }

    // Clicks the centre of the main window item with this id. A missing item fails the test with
    // the id as the message. Since QVERIFY2 returns only from this helper, the calling test goes
    // on after the failure is recorded.
    void click(int id) { QVERIFY2(clickItem(*window, id), QByteArray::number(id)); }

    void writeFile(const QString& name, const QByteArray& content)
    {
        // Writes the content into the temporary folder under the given name, replacing any earlier
        // file of that name. Tests use it for profiles and for a file placed where a folder should
        // be.
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // Clicks a key in the main window and, in the key dialog that it runs, the items in order; the dialog must
    // close by then.
    void editKey(int key, std::initializer_list<int> clicks)
    {
        // Stays false unless the timer callback found the dialog hidden after its clicks. The
        // callback runs inside the modal loop that the click below starts, so the reference is
        // still valid when it writes.
        bool closed = false;
        // Queued before the click. The click makes the key dialog run its own modal loop, and the
        // zero timer fires inside that loop, while activeModalWidget() is the dialog.
        QTimer::singleShot(0, window.get(), [&closed, clicks] {
            auto* dialog = qobject_cast<CLumoDialogKeyMapSettings*>(QApplication::activeModalWidget());
            if (dialog == nullptr)
                qFatal("the key has no key dialog");
            for (int id : clicks) {
                const CSkinItem* item = dialog->findItem(id);
                if (item == nullptr)
                    qFatal("the key dialog shows no item %d", id);
                // Clicks go to the centres of the dialog's own item rectangles, in the order
                // given.
                QTest::mouseClick(dialog, Qt::LeftButton, Qt::NoModifier, centreOf(item->rect));
            }
            // If the last click did not close the dialog, reject() ends its modal loop so that the
            // mouseClick below returns. The test then fails instead of hanging.
            closed = !dialog->isVisible();
            if (!closed)
                dialog->reject();
        });
        // Returns only once the key dialog's modal loop has ended.
        QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier, keyCentre(key));
        QVERIFY2(closed, "the key dialog stayed open");
    }

    // Runs work in the backlight dialog that the main window's button opens; work must close it.
    void inBacklight(const std::function<void(CSkinnedDialog&)>& work)
    {
        // Same pattern as editKey: a zero timer queued before the click runs the work inside the
        // backlight dialog's modal loop, then rejects the dialog if it is still open.
        bool closed = false;
        QTimer::singleShot(0, window.get(), [&closed, &work] {
            auto* dialog = qobject_cast<CLumoDialogBkLightSettings*>(QApplication::activeModalWidget());
            if (dialog == nullptr)
                qFatal("the Backlight button opened no backlight dialog");
            work(*dialog);
            closed = !dialog->isVisible();
            if (!closed)
                dialog->reject();
        });
        // Uses click(), so the Backlight item is found through the skin's item list rather than a
        // fixed point.
        click(skin::mainwindow::Backlight);
        QVERIFY2(closed, "the backlight dialog stayed open");
    }

    // What "Update" sends of the keys, or the backlight dialog's "Write" of the light, as the keyboard received it.
    std::vector<std::vector<int>> send(bool light)
    {
        // Default script: every message is recorded in seen and answered with its default. Apart
        // from the two write paths, the comparison below relies on nothing else.
        CPromptScript script;
        if (light) {
            inBacklight([](CSkinnedDialog& dialog) {
                // Write sends the dialog's light values to the keyboard. Cancel then closes the
                // dialog, as inBacklight requires.
                clickItem(dialog, skin::backlight::Write);
                clickItem(dialog, skin::backlight::Cancel);
            });
        } else {
            click(skin::mainwindow::WriteKeys);
        }
        // A write that said anything other than a single "OK!" only logs a warning. The caller
        // still compares tables, which is where such a write shows up.
        if (script.seen != QStringList{QStringLiteral("OK!")})
            qWarning("the write said %s", qPrintable(script.seen.join(QLatin1Char('|'))));
        if (!light)
            return keyboardKeys();
        // The light bytes are widened to int and wrapped in a one-row table. Keys and light then
        // share one return type, and before/after comparisons work the same way for both.
        const std::vector<std::uint8_t> bytes = orvoSimLight();
        return {std::vector<int>(bytes.begin(), bytes.end())};
    }

    void press(const QKeySequence& keys)
    {
        // Shortcuts such as Ctrl+Z only reach the window once it is active, so the key sequence
        // waits for that.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QTest::keySequence(window.get(), keys);
    }

    // Opens the main window again after the keyboard was given other contents, as another program might.
    void reopenWith(const std::function<void(CLumoHWI&)>& plant)
    {
        // The old window goes first, and the worker's connection is closed next. The keyboard is
        // then free for the separate CLumoHWI below; refusesToOpen shows that a second holder is
        // refused.
        window.reset();
        deviceWorker().runAndWait([](CLumoHWI& device) { device.__closeDev(); });
        {
            // Scoped so that this connection closes before open() connects the new window.
            CLumoHWI device;
            QVERIFY(device.__createDev());
            plant(device);
        }
        open();
    }

    // The right-click menu at a point of the window: its entries as shown, after running chosen (or closing it).
    QStringList contextMenuAt(QPoint at, const std::function<void(QMenu&)>& chosen = {},
                              QContextMenuEvent::Reason reason = QContextMenuEvent::Mouse)
    {
        // Empty when no menu opened. Disabled entries are prefixed "(off) " and separators are
        // skipped.
        QStringList entries;
        // Goes with the function when no menu opened to run it.
        QTimer inspect;
        inspect.setSingleShot(true);
        // Runs inside the menu's own event loop, which the context-menu event below starts.
        // activePopupWidget() is the menu there.
        connect(&inspect, &QTimer::timeout, window.get(), [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr)
                return;
            for (const QAction* action : menu->actions())
                if (!action->isSeparator())
                    entries << (action->isEnabled() ? QString() : QStringLiteral("(off) ")) + action->text();
            // chosen may trigger an entry. close() afterwards ends the menu loop either way, so
            // sendEvent returns.
            if (chosen)
                chosen(*menu);
            menu->close();
        });
        inspect.start(0);
        // reason lets a test send the event as the keyboard's menu key would instead of as a right
        // click, which decides whether a menu opens over a key.
        QContextMenuEvent event(reason, at, window->mapToGlobal(at));
        QApplication::sendEvent(window.get(), &event);
        return entries;
    }

    // Whether Exit asks the save question; the question is answered with Cancel, so the window stays.
    bool exitAsks()
    {
        // The single answer declines and cancels the save question. The window therefore stays
        // open, and later steps in the same test can still use it.
        CPromptScript script({{false, {}, true}});
        click(skin::mainwindow::Exit);
        // True if any prompt was shown, that is, if the save question came up.
        return !script.seen.isEmpty();
    }

    void pointAt(QPoint position)
    {
        // A plain move with no buttons pressed, sent straight to the window without a real
        // pointer.
        QMouseEvent move(QEvent::MouseMove, position, window->mapToGlobal(position), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(window.get(), &move);
        // The window must record the position. Its information box then follows the key under the
        // pointer, as the information tests check.
        QCOMPARE(window->lastPointerPos(), position);
    }

private slots:
    void initTestCase()
    {
        // The remembered profile folder goes to a settings file of the tests, not the user's.
        QStandardPaths::setTestModeEnabled(true);
        // Fails before any test runs if the temporary folder could not be made.
        QVERIFY(folder.isValid());
        resources = std::make_unique<CSkinResources>();
        // The skin needs its resource file and at least one bitmap. Every window and dialog below
        // draws from these.
        QVERIFY(resources->loadResourceFileBesideProgram());
        QVERIFY(resources->loadBitmaps() > 0);
        // Built once into the shared model, so every test starts with the same key catalogue.
        buildKeyCatalogue(theAppData);
    }

    void init()
    {
        // The state file is named after the test function, so each test starts its own simulated
        // keyboard. Rows of one data-driven function share a name, and therefore a file.
        QVERIFY(
            orvoSimEnable(folder.filePath(QStringLiteral("%1.sim").arg(QTest::currentTestFunction())).toStdString()));
        // Each test keeps its backups of the keyboard apart, and away from the user's.
        qputenv("XDG_STATE_HOME",
                folder.filePath(QStringLiteral("%1-state").arg(QTest::currentTestFunction())).toUtf8());
        // The read timeout is set anew for each test, before any window talks to the keyboard.
        orvoSetReadTimeout(300);
        // Chinese is the default language of every test. Tests that expect English texts switch
        // the model or press the Language button themselves.
        theAppData.language = LANGUAGE_CHINESE;
    }

    void cleanup()
    {
        // The window goes first. The worker may still run jobs it queued, so the wait allows up to
        // 20 seconds for them to finish.
        window.reset();
        QVERIFY(deviceWorker().waitUntilIdle(std::chrono::seconds(20)));
        // Delivers results the worker posted back, so none arrive during the next test.
        QCoreApplication::processEvents();
        // Closes the worker's connection, so the next test's init can switch to a new simulated
        // keyboard.
        deviceWorker().runAndWait([](CLumoHWI& device) { device.__closeDev(); });
    }

    void informationLinesForKeyOneInBothLanguages()
    {
        // Starts in Chinese, as init sets it. The first line names the key's first-layer meaning
        // and the second its Fn-layer meaning.
        open();
        pointAt(keyCentre(1));
        QCOMPARE(window->informationText(), QStringLiteral("首层：ESC\nFn层：背光100%全亮"));
        // One click switches to English. The box is only refreshed when the pointer is moved over
        // the key again.
        click(skin::mainwindow::Language);
        pointAt(keyCentre(1));
        QCOMPARE(window->informationText(), QStringLiteral("First Layer: ESC\nFn Layer: Backlight 100%"));
        // Off every key the box tells of the key the keyboard is on, the first one at start; with the keyboard on a
        // button it is empty.
        pointAt(QPoint(500, 20));
        QCOMPARE(window->informationText(), QStringLiteral("First Layer: ESC\nFn Layer: Backlight 100%"));
        // Tab moves the keyboard focus from the key to the next stop, a button, and the box then
        // shows nothing.
        QTest::keyClick(window.get(), Qt::Key_Tab);
        QCOMPARE(window->informationText(), QString());
    }

    // A combination of a million characters: the box lays out the start of its line, the model keeps it whole.
    void informationBoxShowsTheStartOfALongLine()
    {
        open(); // the factory assignment
        // A combination whose only item is a single string of one million characters.
        CItemList keys(5);
        keys.append(std::u16string(1000000, u'W'));
        theAppData.Mode[keySlot(1, 0)] = KeyMode::Combo;
        theAppData.ComboKey[keySlot(1, 0)] = keys;
        pointAt(keyCentre(1));
        const QString shown = window->informationText();
        // The box keeps the start of the line and still shows the Fn line after it. Its whole text
        // stays under 600 characters, while the model's item keeps all 1000000.
        QVERIFY(shown.startsWith(QStringLiteral("首层：W")));
        QVERIFY(shown.size() < 600);
        QVERIFY(shown.endsWith(QStringLiteral("\nFn层：背光100%全亮")));
        QCOMPARE(theAppData.ComboKey[keySlot(1, 0)].itemAt(0).size(), std::size_t(1000000));
    }

    // The language chosen is kept for the next start (startLanguage).
    void languageButtonTwiceRestoresChinese()
    {
        // The Language button changes the model's language, the remembered setting and the
        // captions of the skin items, all in one step.
        open();
        click(skin::mainwindow::Language);
        QCOMPARE(theAppData.language, std::string(LANGUAGE_ENGLISH));
        QCOMPARE(rememberedLanguage(), std::string(LANGUAGE_ENGLISH));
        QCOMPARE(window->text(window->findItem(skin::mainwindow::WriteKeysLabel)->caption), QStringLiteral("Update"));
        // Qt's own texts of the message boxes and file dialogs follow.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Yes"));
        click(skin::mainwindow::Language);
        QCOMPARE(theAppData.language, std::string(LANGUAGE_CHINESE));
        QCOMPARE(rememberedLanguage(), std::string(LANGUAGE_CHINESE));
        QCOMPARE(window->text(window->findItem(skin::mainwindow::WriteKeysLabel)->caption), QStringLiteral("更新键盘"));
        // Back in Chinese, Qt's texts for the message box and file dialog are translated too.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("是(&Y)"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("查找范围："));
        // The Fn line of F1 reads "not set" in Chinese. This matches the English "NotSet" shown in
        // the undo test.
        pointAt(keyCentre(2));
        QCOMPARE(window->informationText(), QStringLiteral("首层：F1\nFn层：未设置"));
        // A value the program does not speak is no choice.
        QSettings(QStringLiteral("Orvo"), QStringLiteral("Orvo")).setValue(QStringLiteral("language"), "fr-FR");
        QCOMPARE(rememberedLanguage(), std::string());
    }

    void layerSwitchChangesActiveKeysAndGoldLabel()
    {
        open();
        // Counts pixels that are strongly red and green with little blue inside the label's
        // rectangle. More than 20 of them means the label is drawn gold; zero means it is not.
        auto goldPixels = [this](int labelId) {
            const QImage image = window->grab().toImage();
            const skin::SkinRect r = window->findItem(labelId)->rect;
            int count = 0;
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x) {
                    const QColor c = image.pixelColor(x, y);
                    count += c.red() > 200 && c.green() > 170 && c.blue() < 80;
                }
            return count;
        };
        auto activeKeys = [this] {
            // grab() paints the window, and painting sets each item's active flag from the model,
            // so the count is fresh.
            window->grab(); // active flags follow the model at every paint
            int count = 0;
            for (const CSkinItem& item : window->items())
                count += skin::mainwindow::keyOfItem(item.id) != 0 && item.active;
            return count;
        };
        // On the first layer all 80 key items are active, and only the first-layer label is gold.
        QCOMPARE(activeKeys(), 80);
        QVERIFY(goldPixels(skin::mainwindow::FirstLayerLabel) > 20);
        QCOMPARE(goldPixels(skin::mainwindow::FnLayerLabel), 0);

        // The switch sets the model's current layer to 1. From then on, a key is active only if it
        // has an assignment on that layer.
        click(skin::mainwindow::LayerSwitch);
        QCOMPARE(theAppData.currentLayer, 1);
        QCOMPARE(activeKeys(), 35); // the keys with a factory assignment on the Fn layer
        QVERIFY(window->findItem(skin::mainwindow::keyItem(1))->active);  // ESC: Backlight 100%
        QVERIFY(!window->findItem(skin::mainwindow::keyItem(2))->active); // F1: nothing
        QVERIFY(goldPixels(skin::mainwindow::FnLayerLabel) > 20);
        QCOMPARE(goldPixels(skin::mainwindow::FirstLayerLabel), 0);
    }

    void hideWithoutNotificationAreaMinimises()
    {
        open();
        // The test relies on the offscreen platform having no notification area. Otherwise the
        // hide button would take the tray path instead.
        QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable()); // the offscreen platform has none
        click(skin::mainwindow::HideToTray);
        // QTRY waits for the window state to change to minimised, because the platform reports it
        // later. The window counts as visible all the same.
        QTRY_VERIFY(window->isMinimized());
        QVERIFY(window->isVisible());
    }

    void helpOpensThePageOfTheLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("page");
        // The path of the page is appended to this message when no program opens the URL.
        QTest::addColumn<QString>("noProgram"); // the message when nothing opens the page, before its path
        QTest::newRow("Chinese") << QString::fromLatin1(LANGUAGE_CHINESE) << QStringLiteral("/help/zh-CN/index.html")
                                 << QStringLiteral("没有可以打开帮助页面的程序。请在浏览器中打开：\n");
        QTest::newRow("English") << QString::fromLatin1(LANGUAGE_ENGLISH) << QStringLiteral("/help/en-US/index.html")
                                 << QStringLiteral("No program could open the help page. Open it in a web browser:\n");
    }

    void helpOpensThePageOfTheLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, page);
        QFETCH(QString, noProgram);
        open();
        theAppData.language = language.toStdString();
        QList<QUrl> opened;
        bool handled = true;
        // Replaces opening the page with a record of the URL. The returned flag tells the window
        // whether any program took the URL.
        window->setUrlOpener([&](const QUrl& url) {
            opened << url;
            return handled;
        });
        {
            CPromptScript script;
            click(skin::mainwindow::Help);
            // When the opener reports success, no message is shown and exactly one URL is handed
            // over.
            QCOMPARE(script.seen, QStringList());
        }
        QCOMPARE(opened.size(), 1);
        const QString path = opened.first().toLocalFile();
        // The URL must be a local file that exists and ends with the language's page path, so the
        // help pages must sit where the program looks.
        QVERIFY2(path.endsWith(page) && QFile::exists(path), qPrintable(opened.first().toString()));

        // Without a program for it the user learns where the page is.
        handled = false;
        CPromptScript script;
        click(skin::mainwindow::Help);
        QCOMPARE(script.seen, QStringList{noProgram + path});
    }

    // Read then Update gives the keyboard back what it held, codes without a name of their own included.
    void readThenUpdateSendsWhatTheKeyboardHeld()
    {
        // Play mode 1 with recorded delays: the keyboard's own program sends 0 as its repeat count and interval.
        std::vector<int> planted = {2, 1, 0, 1, 0, 5, 0x4c, 20, 0x9b, 0, 0xaa, 65535, 0x2b, 1, 0x2b};
        {
            // Written through its own connection before the window opens, so the window finds the
            // data already on the keyboard.
            CLumoHWI device;
            QVERIFY(device.__createDev());
            // Key 31 on the first layer gets the raw array, with codes that have no key name of
            // their own.
            device.setKeyConfiguration(0, 31, planted.data(), static_cast<int>(planted.size()));
            QVERIFY(device.writeKeyConfigurationToDev(0));
        }
        open();
        {
            CPromptScript script;
            click(skin::mainwindow::ReadKeys);
        }
        // Unnamed codes read back as a name plus "#" and the decimal code, and delays appear in
        // brackets. The 65535 delay survives as "[65535 ms]".
        QCOMPARE(theAppData.ComboKey[keySlot(31, 0)].itemTexts(),
                 (std::vector<std::u16string>{u"Sleep #76", u"[20 ms]", u"... #155", u"[0 ms]", u"Code #170",
                                              u"[65535 ms]", u"A", u"[1 ms]", u"A"}));
        CPromptScript script;
        click(skin::mainwindow::WriteKeys);
        QCOMPARE(script.seen, QStringList{QStringLiteral("OK!")});
        // Update must write back exactly the array that was planted: same length, same order, same
        // values.
        QCOMPARE(orvoSimKeyConfiguration(0, 31), planted);
    }

    void writeThenReadRestoresChangedModel()
    {
        open();
        // Key 2 becomes a combination, key 3 on the Fn layer a mouse double click.
        theAppData.Mode[keySlot(2, 0)] = KeyMode::Combo;
        theAppData.ComboKey[keySlot(2, 0)].append(u"Left CONTROL");
        theAppData.ComboKey[keySlot(2, 0)].append(u"C");
        theAppData.Mode[keySlot(3, 1)] = KeyMode::Mouse;
        theAppData.HWCode[keySlot(3, 1)] = 199;
        {
            CPromptScript script;
            click(skin::mainwindow::WriteKeys);
            QCOMPARE(script.seen, QStringList{QStringLiteral("OK!")});
        }
        // The combination Left CONTROL + C reaches the keyboard as this four-value array.
        // writeThenReadRestoresChangedModel and keyDialogAssignmentsReachTheKeyboard expect the
        // same array.
        QCOMPARE(orvoSimKeyConfiguration(0, 2), (std::vector<int>{0, 2, 67, 58}));

        // Default resets the model's assignments, so the read below has something to restore.
        click(skin::mainwindow::Default);
        QCOMPARE(theAppData.Mode[keySlot(2, 0)], int(KeyMode::Single));
        CPromptScript script;
        click(skin::mainwindow::ReadKeys);
        // The Chinese message says that the key reading is complete.
        QCOMPARE(script.seen, QStringList{QStringLiteral("读取键值完成!")});
        QCOMPARE(theAppData.Mode[keySlot(2, 0)], int(KeyMode::Combo));
        QCOMPARE(theAppData.ComboKey[keySlot(2, 0)].itemTexts(), (std::vector<std::u16string>{u"Left CONTROL", u"C"}));
        QCOMPARE(theAppData.Mode[keySlot(3, 1)], int(KeyMode::Mouse));
        QCOMPARE(theAppData.HWCode[keySlot(3, 1)], 199);
        // Keys that were not changed read back with their factory code too. Key 1 on the first
        // layer holds code 1.
        QCOMPARE(theAppData.HWCode[keySlot(1, 0)], 1);
        // A read changes the model, so exit asks about saving again.
        QVERIFY(theAppData.askSaveOnExit);
    }

    // The message boxes inherit nothing from the window they stand over: light text on the dark panel, over every
    // window that shows one, in both languages.
    void everyMessageBoxIsReadable()
    {
        open();
        // The backlight dialog's exchange function reports Completed without touching the
        // keyboard. This is enough to build the dialog as a parent.
        const auto lightExchange = [](CLumoDialogBkLightSettings::Exchange, QWidget*) {
            return CLumoDialogBkLightSettings::ExchangeResult{CLumoDialogBkLightSettings::ExchangeEnd::Completed};
        };
        CLumoDialogKeyMapSettings keyDialog(*resources, theAppData, window.get());
        CLumoDialogFirmwareUpdate firmwareDialog(*resources, deviceWorker(), theAppData.language, window.get());
        CLumoDialogBkLightSettings lightDialog(*resources, theAppData, lightExchange, window.get());
        const QList<QWidget*> parents = {window.get(), &keyDialog, &firmwareDialog, &lightDialog};
        // The panel grey that must fill more than half of the label's area.
        const QColor panel(52, 52, 52);
        for (QWidget* parent : parents) {
            parent->show();
            for (const QString& text : {QStringLiteral("固件文件无效，未写入任何内容！"),
                                        QStringLiteral("The firmware file is damaged; nothing was written!")}) {
                // Built by the program's own factory, not by a CPromptScript, so the real styling
                // is what gets measured.
                const std::unique_ptr<QMessageBox> box = programMessageBox(parent, text);
                box->show();
                QCoreApplication::processEvents();
                const QImage picture = box->grab().toImage();
                const QLabel* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
                QVERIFY(label != nullptr);
                const QRect area(label->mapTo(box.get(), QPoint(0, 0)), label->size());
                int light = 0;
                int dark = 0;
                for (int y = area.top(); y <= area.bottom(); ++y) {
                    for (int x = area.left(); x <= area.right(); ++x) {
                        // Box coordinates are scaled to the grab's size, which keeps the sampling
                        // right when the picture has a device pixel ratio above 1.
                        const QColor pixel = picture.pixelColor(x * picture.width() / box->width(),
                                                                y * picture.height() / box->height());
                        light += pixel.lightness() > 170 ? 1 : 0;
                        dark += pixel == panel ? 1 : 0;
                    }
                }
                const QByteArray where = (parent->metaObject()->className() + QStringLiteral(": ") + text).toUtf8();
                // For a 200 x 20 label, more than 2000 of its 4000 pixels must be exactly the
                // panel grey, and more than 50 must be light.
                QVERIFY2(dark > area.width() * area.height() / 2, where); // the panel's grey behind the text
                QVERIFY2(light > 50, where);                              // and light strokes on it
                box->close();
            }
            parent->hide();
        }
    }

    void writeNamesTheKeysTheKeyboardCannotTake()
    {
        open();
        // English is set on the model, so the write's message below is compared in English.
        theAppData.language = LANGUAGE_ENGLISH;
        // A combination of 100 keys, as a hand-edited profile can hold; the keyboard takes far fewer.
        theAppData.Mode[keySlot(4, 1)] = KeyMode::Combo;
        // 100 "A" items on key 4's Fn layer. The write refuses this key and names it without a
        // step.
        for (int i = 0; i < 100; ++i)
            theAppData.ComboKey[keySlot(4, 1)].append(u"A");
        theAppData.HWCode[keySlot(5, 0)] = 30;
        // A step that names no key (an older read's "-- --") is not sent as code 0.
        theAppData.Mode[keySlot(6, 0)] = KeyMode::Combo;
        theAppData.ComboKey[keySlot(6, 0)].append(u"A");
        theAppData.ComboKey[keySlot(6, 0)].append(u"-- --");
        CPromptScript script;
        click(skin::mainwindow::WriteKeys);
        QCOMPARE(script.seen, QStringList{QStringLiteral(
                                  "These keys' settings exceed what the keyboard takes and were not written:\n"
                                  "F5 (First Layer): step 2 names no key\n"
                                  "F3 (Fn Layer)")});
        // Refused keys do not stop the write. Key 5's single code 30 still arrives as {0, 1, 30}.
        QCOMPARE(orvoSimKeyConfiguration(0, 5), (std::vector<int>{0, 1, 30})); // the rest was written
    }

    // The message after a write that the keyboard took only in part stays on the screen however many keys it names:
    // its first line above a list that scrolls, its button below, in both languages.
    void longMessagesScrollInsideTheScreen_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("lead");
        QTest::newRow("zh-CN") << QStringLiteral("zh-CN") << QStringLiteral("以下按键的设置超出键盘的限制，未能写入：");
        QTest::newRow("en-US") << QStringLiteral("en-US")
                               << QStringLiteral(
                                      "These keys' settings exceed what the keyboard takes and were not written:");
    }

    void longMessagesScrollInsideTheScreen()
    {
        QFETCH(QString, language);
        QFETCH(QString, lead);
        open();
        theAppData.language = language.toStdString();
        // Every key on both layers a combination of more keys than the keyboard takes.
        CItemList tooMany(5);
        for (int i = 0; i < 100; ++i)
            tooMany.append(u"A");
        for (int slot = keySlot(1, 0); slot < KEY_SLOTS; ++slot) {
            theAppData.Mode[slot] = KeyMode::Combo;
            theAppData.ComboKey[slot] = tooMany;
        }
        CPromptScript script;
        click(skin::mainwindow::WriteKeys);
        // One message lists all refused keys, with more than 150 line breaks after the lead line.
        QCOMPARE(script.seen.size(), 1);
        const QString message = script.seen.first();
        QVERIFY2(message.startsWith(lead + QLatin1Char('\n')), qPrintable(message.left(300)));
        QVERIFY(message.count(QLatin1Char('\n')) > 150);

        // The same text is shown again through the program's message box, which splits it into the
        // lead line and a scrolling list.
        const std::unique_ptr<QMessageBox> box = programMessageBox(window.get(), message);
        box->show();
        QCoreApplication::processEvents();
        const QRect screen = window->screen()->availableGeometry();
        // The box's outer frame must fit the screen's available height. The failure message gives
        // both sizes.
        QVERIFY2(box->frameGeometry().height() <= screen.height(), qPrintable(QStringLiteral("%1 x %2 on %3 x %4")
                                                                                  .arg(box->width())
                                                                                  .arg(box->height())
                                                                                  .arg(screen.width())
                                                                                  .arg(screen.height())));
        QVERIFY(box->width() <= screen.width());
        const QPushButton* ok = box->findChild<QPushButton*>();
        QVERIFY(ok != nullptr && ok->isVisible());
        // The OK button lies fully inside the box, so it can be reached without scrolling.
        QVERIFY(QRect(QPoint(0, 0), box->size()).contains(ok->geometry()));
        QCOMPARE(box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->text(), lead);
        const auto* area = box->findChild<QScrollArea*>(QStringLiteral("messageListArea"));
        QVERIFY(area != nullptr && area->isVisible());
        QVERIFY(area->widget()->height() > area->viewport()->height()); // the rest of the list scrolls
        // The list holds everything after the lead line. lead.size() + 1 skips the line break
        // between the two parts.
        QCOMPARE(qobject_cast<QLabel*>(area->widget())->text(), message.mid(lead.size() + 1));
        box->close();

        // A short message stays as it was: one text, nothing to scroll.
        const std::unique_ptr<QMessageBox> shortBox = programMessageBox(window.get(), QStringLiteral("OK!"));
        // Without line breaks there is no scroll area at all.
        QVERIFY(shortBox->findChild<QScrollArea*>() == nullptr);
    }

    void keyDialogAssignmentsReachTheKeyboard()
    {
        using namespace skin::keydialog;
        open();
        theAppData.language = LANGUAGE_ENGLISH;
        // Catalogues as a profile brings them; recording new contents is not the dialog's yet.
        CItemList copy(5);
        copy.append(u"Left CONTROL");
        copy.append(u"C");
        theAppData.PredefinedCombo.append(u"Paste");
        theAppData.PredefinedCombo.append(u"Copy");
        theAppData.PredefinedCombo.setChild(1, copy);
        // Selects the first entry, "Paste", so that FirstComboRow + 1 below picks "Copy".
        theAppData.PredefinedCombo.selectIndex(0);
        CItemList steps(7);
        steps.append(u"Q");
        steps.append(u"W");
        // A recorded macro with an automatic interval and a delay of 20, which the keyboard array
        // below carries.
        steps.IsAutoInterval = true;
        steps.Delay = 20;
        theAppData.PredefinedMacro.append(u"QW");
        theAppData.PredefinedMacro.setChild(0, steps);

        // MultimediaTab, then item 402, then Confirm. The information box immediately shows
        // Play/Pause on the first layer.
        editKey(1, {MultimediaTab, 402, Confirm}); // Play/Pause
        QVERIFY(theAppData.askSaveOnExit);
        QCOMPARE(window->informationText(), QStringLiteral("First Layer: Play/Pause\nFn Layer: Backlight 100%"));
        editKey(2, {ComboMode, FirstComboRow + 1, Confirm});
        // Plays the selected predefined macro while the key is held. The keyboard array has no
        // repeat count for this.
        editKey(3, {MacroTab, PressPlay, Confirm});
        // A cancelled dialog changes nothing.
        const ModelCopy before = ModelCopy::take();
        editKey(4, {MouseTab, 506, Cancel});
        QVERIFY2(ModelCopy::take() == before, ModelCopy::take().firstDifference(before));

        CPromptScript script;
        click(skin::mainwindow::WriteKeys);
        QCOMPARE(script.seen, QStringList{QStringLiteral("OK!")});
        // Play/Pause is written as code 111, the value keyboardAloneAssignsAKeyAndWritesIt expects
        // from the same item.
        QCOMPARE(orvoSimKeyConfiguration(0, 1), (std::vector<int>{0, 1, 111}));
        QCOMPARE(orvoSimKeyConfiguration(0, 2), (std::vector<int>{0, 2, 67, 58}));
        // Played while held: no repeat count.
        QCOMPARE(orvoSimKeyConfiguration(0, 3), (std::vector<int>{2, 1, 0, 0, 20, 2, 29, 30}));
        // Key 4 still holds its factory code, so nothing of the cancelled mouse choice reached the
        // keyboard.
        QCOMPARE(orvoSimKeyConfiguration(0, 4), (std::vector<int>{0, 1, 4}));
    }

    // The whole way through the keyboard alone: keys go where the focus is, as the desktop delivers them.
    void keyboardAloneAssignsAKeyAndWritesIt_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("zh-CN") << QString::fromLatin1(LANGUAGE_CHINESE);
        QTest::newRow("en-US") << QString::fromLatin1(LANGUAGE_ENGLISH);
    }

    void keyboardAloneAssignsAKeyAndWritesIt()
    {
        using namespace skin::keydialog;
        QFETCH(QString, language);
        open();
        theAppData.language = language.toStdString();
        // To the focused control, else to the window on top, as the desktop would deliver them.
        auto press = [this](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            QWidget* target = QApplication::focusWidget();
            if (target == nullptr)
                target =
                    QApplication::activeModalWidget() != nullptr ? QApplication::activeModalWidget() : window.get();
            QTest::keyClick(target, Qt::Key(key), modifiers);
        };
        auto focusedId = [](CSkinnedDialog& on) {
            // Turns the dialog's focus index into the item id, or 0 when nothing has focus.
            return on.focusedItemIndex() >= 0 ? on.items()[static_cast<std::size_t>(on.focusedItemIndex())].id : 0;
        };
        // The keyboard starts on ESC; the next key to the right is F1.
        QCOMPARE(focusedId(*window), skin::mainwindow::keyItem(1));
        press(Qt::Key_Right);
        QCOMPARE(focusedId(*window), skin::mainwindow::keyItem(2));
        // The information box tells of the focused key as of the key under the pointer.
        QCOMPARE(window->informationText(), QString::fromStdU16String(keyInfoText(theAppData, 2))
                                                .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

        QStringList steps;
        QTimer::singleShot(0, window.get(), [&] {
            auto* dialog = qobject_cast<CLumoDialogKeyMapSettings*>(QApplication::activeModalWidget());
            if (dialog == nullptr)
                qFatal("Enter opened no key dialog");
            // Three Ctrl+Tab presses move through the pages to the multimedia page. Its tab is
            // then the focused item.
            for (int page = 0; page < 3; ++page)
                press(Qt::Key_Tab, Qt::ControlModifier);
            steps << QString::number(dialog->settings().page()) << QString::number(focusedId(*dialog));
            press(Qt::Key_Tab); // the first entry
            press(Qt::Key_Right);
            steps << QString::number(focusedId(*dialog));
            // Space on the second entry chooses it. Three Tabs then move past Default and Empty to
            // Confirm, and Space there must close the dialog.
            press(Qt::Key_Space);
            for (int button = 0; button < 3; ++button) // Default, Empty, Confirm
                press(Qt::Key_Tab);
            steps << QString::number(focusedId(*dialog));
            press(Qt::Key_Space);
            // A dialog still open after the last Space is recorded as "still open" and rejected.
            // The comparison below then fails instead of the run hanging.
            if (dialog->isVisible()) {
                steps << QStringLiteral("still open");
                dialog->reject();
            }
        });
        // Enter on the focused key F1 opens its dialog. The timer above runs inside that dialog's
        // loop.
        press(Qt::Key_Return);
        QCOMPARE(steps, (QStringList{QString::number(CKeyMapSettings::MultimediaPage), QString::number(MultimediaTab),
                                     QString::number(FirstMediaEntry + 1), QString::number(Confirm)}));
        // The entry reached by Right after the first one assigns Play/Pause, code 111, to F1.
        QCOMPARE(theAppData.HWCode[keySlot(2, 0)], 111); // Play/Pause

        // From the keys the next stops are the buttons under the picture, "Update" the fourth.
        for (int button = 0; button < 4; ++button)
            press(Qt::Key_Tab);
        QCOMPARE(focusedId(*window), skin::mainwindow::WriteKeys);
        CPromptScript script;
        // Space on the focused Update button runs the write as a click would.
        press(Qt::Key_Space);
        QCOMPARE(script.seen, QStringList{QStringLiteral("OK!")});
        QCOMPARE(orvoSimKeyConfiguration(0, 2), (std::vector<int>{0, 1, 111}));
    }

    // When a dialog closes, the keyboard is on the element that opened it again, by click or by key, whatever the
    // window system made of the focus meanwhile.
    void focusReturnsToWhatOpenedADialog_data()
    {
        QTest::addColumn<int>("opener");
        QTest::addColumn<bool>("byKey");
        // The rows cover a clicked key, a key opened by Enter, and the two buttons that open
        // dialogs.
        QTest::newRow("a key, clicked") << skin::mainwindow::keyItem(30) << false;
        QTest::newRow("a key, by Enter") << skin::mainwindow::keyItem(1) << true;
        QTest::newRow("the backlight button") << int(skin::mainwindow::Backlight) << false;
        QTest::newRow("the firmware button") << int(skin::mainwindow::Firmware) << false;
    }

    void focusReturnsToWhatOpenedADialog()
    {
        QFETCH(int, opener);
        QFETCH(bool, byKey);
        open();
        window->activateWindow();
        // Inside the dialog's loop the dialog takes the focus and is rejected at once. The window
        // must then give the focus back to the opener itself.
        QTimer::singleShot(0, window.get(), [] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (dialog == nullptr)
                qFatal("no dialog opened");
            dialog->setFocus(); // as the window system gives a new window the keyboard
            static_cast<QDialog*>(dialog)->reject();
        });
        if (byKey)
            QTest::keyClick(window.get(), Qt::Key_Return);
        else
            click(opener);
        // QTRY waits for the window to put its focus back on the opener's item after the dialog's
        // loop ends.
        QTRY_VERIFY(window->focusedItemIndex() >= 0 &&
                    window->items()[static_cast<std::size_t>(window->focusedItemIndex())].id == opener);
        QTRY_VERIFY(window->hasFocus());
    }

    void layerSwitchTooltipNamesItsShortcut()
    {
        open();
        const QPoint at = centreOf(window->findItem(skin::mainwindow::LayerSwitch)->rect);
        // The tooltip text follows the model's language, so each language gets its own tooltip
        // event at the switch's centre.
        for (const char* language : {LANGUAGE_CHINESE, LANGUAGE_ENGLISH}) {
            theAppData.language = language;
            QHelpEvent help(QEvent::ToolTip, at, window->mapToGlobal(at));
            QApplication::sendEvent(window.get(), &help);
            QVERIFY(QToolTip::isVisible());
            // The shortcut appears in the platform's native form, as layerSwitchShortcut() gives
            // it.
            QVERIFY2(QToolTip::text().contains(CLumoDlg::layerSwitchShortcut().toString(QKeySequence::NativeText)),
                     qPrintable(QToolTip::text()));
        }
        const int layer = theAppData.currentLayer;
        // Ctrl+L toggles the layer, so 0 becomes 1 and 1 becomes 0.
        QTest::keyClick(window.get(), Qt::Key_L, Qt::ControlModifier);
        QCOMPARE(theAppData.currentLayer, 1 - layer);
    }

    void recordedMacroReachesTheKeyboardWithItsDelays()
    {
        using namespace skin::keydialog;
        // No keyboard of the machine to grab: the dialog records the keys that reach its window.
        OrvoConfig config = orvoConfiguration();
        // Points the library at a folder that does not exist, so it finds no input device to grab.
        config.inputDir = folder.filePath(QStringLiteral("no-input")).toStdString();
        QVERIFY(orvoConfigure(config));
        open();
        theAppData.language = LANGUAGE_ENGLISH;
        theAppData.PredefinedMacro.append(u"AB");
        // An empty macro list, which the recording fills.
        theAppData.PredefinedMacro.setChild(0, CItemList(7));
        bool closed = false;
        QTimer::singleShot(0, window.get(), [&closed] {
            auto* dialog = qobject_cast<CLumoDialogKeyMapSettings*>(QApplication::activeModalWidget());
            QVERIFY(dialog != nullptr);
            auto click = [dialog](int id) {
                QTest::mouseClick(dialog, Qt::LeftButton, Qt::NoModifier, dialog->findItem(id)->qrect().center());
            };
            click(MacroTab);
            click(RecordMacro);
            for (const auto& [code, type] : {std::pair{KEY_A, QEvent::KeyPress},
                                             {KEY_A, QEvent::KeyRelease},
                                             {KEY_B, QEvent::KeyPress},
                                             {KEY_B, QEvent::KeyRelease}}) {
                // Native scan codes are the Linux input codes plus 8, the offset X11 keycodes use.
                // The dialog's window receives them as ordinary key events.
                QKeyEvent event(type, 0, Qt::NoModifier, code + 8, 0, 0);
                QApplication::sendEvent(dialog, &event);
                QCoreApplication::processEvents(); // the library posts the key back, as its grab would
            }
            // The first Confirm only ends the recording. The dialog stays open to edit the delays.
            click(Confirm); // stops the macro recording only
            // The measured delays become known ones: 120 ms, then 80 ms and 65535 ms.
            for (const auto& [row, typed] : {std::pair{1, "120"}, {3, "80"}, {5, "70000"}}) {
                click(FirstStepRow + row);
                click(FirstStepRow + row);
                auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("delayEdit"));
                // Replaces the measured delay with the typed one. 70000 is kept as 65535, the
                // largest delay the texts below allow.
                edit->selectAll();
                QTest::keyClicks(edit, QString::fromLatin1(typed));
                QTest::keyClick(edit, Qt::Key_Return);
            }
            click(Confirm);
            closed = !dialog->isVisible();
            if (!closed)
                dialog->reject();
        });
        QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier, keyCentre(3));
        QVERIFY2(closed, "the key dialog stayed open");
        // The recording becomes press and release steps of A and B with the edited delays between
        // them.
        QCOMPARE(theAppData.PredefinedMacro.childAt(0).itemTexts(),
                 (std::vector<std::u16string>{u"A  ↓↓", u"[120 ms]", u"A  ↑↑", u"[80 ms]", u"B  ↓↓", u"[65535 ms]",
                                              u"B  ↑↑"}));

        CPromptScript script;
        click(skin::mainwindow::WriteKeys);
        QCOMPARE(script.seen, QStringList{QStringLiteral("OK!")});
        // A macro played once with recorded delays: A, 120 ms, A, 80 ms, B, 65535 ms, B; no interval beside them.
        QCOMPARE(orvoSimKeyConfiguration(0, 3), (std::vector<int>{2, 0, 1, 1, 0, 4, 43, 120, 43, 80, 60, 65535, 60}));
    }

    void cancelledKeyDialogLeavesNoUnsavedWork()
    {
        open();
        // Default followed by Cancel. The key dialog's own changes must not count as unsaved work.
        editKey(5, {skin::keydialog::Default, skin::keydialog::Cancel});
        // The answer would decline the save question. The empty seen list shows that no question
        // was asked.
        CPromptScript script({{false, {}}});
        click(skin::mainwindow::Exit);
        QCOMPARE(script.seen, QStringList{});
    }

    void undoAndRedoGiveTheKeyboardTheTableBeforeAndAfter_data()
    {
        QTest::addColumn<Undoable>("action");
        QTest::addColumn<QKeySequence>("redo");
        // Rows alternate between Ctrl+Y and Ctrl+Shift+Z, so both redo shortcuts are used.
        QTest::newRow("key dialog") << Undoable::KeyDialog << kRedoY;
        QTest::newRow("Default") << Undoable::Default << kRedoShiftZ;
        QTest::newRow("Read key settings") << Undoable::ReadKeys << kRedoY;
        QTest::newRow("import") << Undoable::Import << kRedoShiftZ;
        QTest::newRow("backlight confirmed") << Undoable::BacklightConfirm << kRedoY;
        QTest::newRow("backlight written") << Undoable::BacklightWrite << kRedoShiftZ;
        QTest::newRow("backlight read") << Undoable::BacklightRead << kRedoY;
    }

    // Each action, then Ctrl+Z and "Update": the keyboard gets the table it got before the action; then redo and
    // "Update": the one after it.
    void undoAndRedoGiveTheKeyboardTheTableBeforeAndAfter()
    {
        using namespace skin::keydialog;
        QFETCH(Undoable, action);
        QFETCH(QKeySequence, redo);
        const bool light = action == Undoable::BacklightConfirm || action == Undoable::BacklightWrite ||
                           action == Undoable::BacklightRead;
        // A profile that changes key 5's first-layer code, for the Import row.
        writeFile(QStringLiteral("one.prf"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Orvo>\r\n"
                                             "<CurrentSettings>\r\n"
                                             "<KEY ID=\"5\" Level=\"0\" Mode=\"1\" HWCode=\"31\"/>\r\n"
                                             "</CurrentSettings>\r\n</Orvo>\r\n");
        open();
        // One light value is changed in the model before the first send, so the backlight tables
        // compare against this value.
        theAppData.lightValues[30][1] = 40;
        if (action == Undoable::Default)
            editKey(3, {MultimediaTab, 402, Confirm}); // something for Default to take back
        // The keyboard's table before the action, taken through the same Update or Write that the
        // comparison uses afterwards.
        const auto before = send(light);

        // One answer with the profile's path for Import and red for the backlight's colour choice.
        // Rows that ask nothing leave it unused.
        CPromptScript script({{false, folder.filePath(QStringLiteral("one.prf")), false, QColor(255, 0, 0)}});
        switch (action) {
        case Undoable::KeyDialog:
            editKey(2, {MultimediaTab, 402, Confirm});
            break;
        case Undoable::Default:
            click(skin::mainwindow::Default);
            break;
        case Undoable::ReadKeys:
            // The keyboard gets a combination on key 31 behind the window's back, so Read brings
            // in something new.
            reopenWith([](CLumoHWI& device) {
                int combination[] = {0, 2, 67, 58};
                device.setKeyConfiguration(0, 31, combination, 4);
                device.writeKeyConfigurationToDev(0);
            });
            click(skin::mainwindow::ReadKeys);
            break;
        case Undoable::Import:
            click(skin::mainwindow::Import);
            break;
        case Undoable::BacklightConfirm:
            inBacklight([](CSkinnedDialog& dialog) {
                clickItem(dialog, skin::backlight::SetAll);
                clickItem(dialog, skin::backlight::Confirm);
            });
            break;
        case Undoable::BacklightWrite:
            inBacklight([](CSkinnedDialog& dialog) {
                clickItem(dialog, skin::backlight::SetAll);
                clickItem(dialog, skin::backlight::Write);
                clickItem(dialog, skin::backlight::Cancel);
            });
            break;
        case Undoable::BacklightRead:
            // Every light value on the keyboard becomes 77 behind the window, so Read in the
            // backlight dialog changes the model.
            reopenWith([](CLumoHWI& device) {
                int values[LIGHT_ROWS * 3] = {};
                std::fill(std::begin(values), std::end(values), 77);
                device.setKeyboardLightArea(values);
            });
            inBacklight([](CSkinnedDialog& dialog) {
                clickItem(dialog, skin::backlight::Read);
                clickItem(dialog, skin::backlight::Cancel);
            });
            break;
        }
        const auto after = send(light);
        // Each action must change what the keyboard receives. Otherwise the undo and redo
        // comparisons below would prove nothing.
        QVERIFY(after != before);

        // Undo changes only the model. send() then writes it, so the keyboard gets the table from
        // before the action again.
        press(kUndo);
        QVERIFY(send(light) == before);
        press(redo);
        QVERIFY(send(light) == after);
    }

    // Steps of every kind come back in the reverse order, each named in the menu; a new change drops what was undone.
    void undoGoesBackThroughMixedStepsInOrder()
    {
        using namespace skin::keydialog;
        writeFile(QStringLiteral("mixed.prf"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Orvo>\r\n"
                                               "<CurrentSettings>\r\n"
                                               "<KEY ID=\"7\" Level=\"1\" Mode=\"1\" HWCode=\"30\"/>\r\n"
                                               "</CurrentSettings>\r\n</Orvo>\r\n");
        open();
        theAppData.language = LANGUAGE_ENGLISH;
        // The whole light table of the model, copied flat, to compare backlight steps.
        auto light = [] {
            return std::vector<int>(&theAppData.lightValues[0][0], &theAppData.lightValues[0][0] + LIGHT_ROWS * 3);
        };
        // states[0] is the start. Each keep() appends the state after one action, up to states[4]
        // after the import.
        std::vector<std::pair<ModelCopy, std::vector<int>>> states{{ModelCopy::take(), light()}};
        auto keep = [&] { states.emplace_back(ModelCopy::take(), light()); };
        const QPoint aside(500, 20); // on no key

        editKey(2, {MultimediaTab, 402, Confirm});
        keep();
        // The menu names the last step with its shortcut. Redo is disabled while nothing has been
        // undone.
        QCOMPARE(
            contextMenuAt(aside),
            (QStringList{QStringLiteral("Undo F1: Play/Pause\tCtrl+Z"), QStringLiteral("(off) Redo\tCtrl+Shift+Z"),
                         QStringLiteral("Save keymap picture…"), QStringLiteral("Restore the keyboard as found…")}));
        click(skin::mainwindow::Default);
        keep();
        {
            // Only the colour field is given, so the colour choice answers dark blue.
            CPromptScript script({{.colour = QColor(0, 0, 200)}});
            inBacklight([](CSkinnedDialog& dialog) {
                clickItem(dialog, skin::backlight::SetAll);
                clickItem(dialog, skin::backlight::Confirm);
            });
        }
        keep();
        {
            // The file chooser gets mixed.prf, which sets key 7's Fn code to 30.
            CPromptScript script({{false, folder.filePath(QStringLiteral("mixed.prf"))}});
            click(skin::mainwindow::Import);
        }
        keep();
        QCOMPARE(theAppData.HWCode[keySlot(7, 1)], 30);

        const QStringList undoNames = {QStringLiteral("Undo Import mixed.prf\tCtrl+Z"),
                                       QStringLiteral("Undo Backlight\tCtrl+Z"), QStringLiteral("Undo Default\tCtrl+Z"),
                                       QStringLiteral("Undo F1: Play/Pause\tCtrl+Z")};
        // Goes from the newest step back to the oldest. For back = 3 the menu must first say "Undo
        // Import mixed.prf", and the undo then leaves the model as states[3], after the backlight
        // change.
        for (int back = 3; back >= 0; --back) {
            QCOMPARE(contextMenuAt(aside).value(0), undoNames[3 - back]);
            // The pointer rests on F1, so the box check after the loop concerns F1 without another
            // move.
            pointAt(keyCentre(2));
            press(kUndo);
            // Both the key slots and the light values must match the saved state.
            QVERIFY2(states[back].first == ModelCopy::take(), ModelCopy::take().firstDifference(states[back].first));
            QVERIFY(states[back].second == light());
        }
        // The box shows the restored key at once, without the pointer moving.
        QCOMPARE(window->informationText(), QStringLiteral("First Layer: F1\nFn Layer: NotSet"));
        QCOMPARE(contextMenuAt(aside).value(0), QStringLiteral("(off) Undo\tCtrl+Z"));
        // With nothing to undo, Ctrl+Z leaves the model as it was.
        press(kUndo); // nothing left: nothing happens
        QVERIFY(states[0].first == ModelCopy::take());

        // Redo from the menu, in Chinese; then a new change, after which there is nothing to redo.
        theAppData.language = LANGUAGE_CHINESE;
        // Triggers entry 1, Redo, from inside the menu. Its entries are listed before the trigger,
        // so they still show Undo disabled.
        QCOMPARE(contextMenuAt(aside, [](QMenu& menu) { menu.actions().at(1)->trigger(); }),
                 (QStringList{QStringLiteral("(off) 撤销\tCtrl+Z"), QStringLiteral("重做 F1：播放/暂停\tCtrl+Shift+Z"),
                              QStringLiteral("保存键位图…"), QStringLiteral("恢复键盘原有设置…")}));
        QVERIFY(states[1].first == ModelCopy::take());
        // A new change after a redo clears what was left to redo, so Redo turns disabled and
        // Ctrl+Y changes nothing.
        editKey(4, {MultimediaTab, 402, Confirm});
        QCOMPARE(contextMenuAt(aside).value(1), QStringLiteral("(off) 重做\tCtrl+Shift+Z"));
        const ModelCopy changed = ModelCopy::take();
        press(kRedoY);
        QVERIFY(changed == ModelCopy::take());
        // Two undos remove the new edit and the redone one, which brings the model back to
        // states[0].
        press(kUndo);
        press(kUndo);
        QVERIFY(states[0].first == ModelCopy::take());

        // Keys have no menu: a right click on one opens none. The menu key opens it wherever the pointer is.
        QCOMPARE(contextMenuAt(keyCentre(2)), QStringList());
        QCOMPARE(contextMenuAt(keyCentre(2), {}, QContextMenuEvent::Keyboard).size(), 4);
    }

    // The keyboard's own macros and colours, lost to the first Update, are backed up before it; the backup, chosen
    // from the menu, gives the keyboard back what it held, as one step of the model.
    void firstUpdateKeepsWhatTheKeyboardHeldForARestore()
    {
        {
            CLumoHWI device;
            QVERIFY(device.__createDev());
            // A macro for key 5 on the first layer and a combination for key 80 on the Fn layer,
            // planted before the window opens.
            std::vector<int> macro = {2, 0, 3, 1, 0, 3, 4, 20, 5, 30, 6};
            device.setKeyConfiguration(0, 5, macro.data(), static_cast<int>(macro.size()));
            std::vector<int> combo = {0, 2, 67, 58};
            device.setKeyConfiguration(1, 80, combo.data(), static_cast<int>(combo.size()));
            QVERIFY(device.writeKeyConfigurationToDev(0));
            int light[KEY_COUNT * 3];
            for (int i = 0; i < KEY_COUNT * 3; ++i)
                light[i] = (i * 7) % 256;
            device.setKeyboardLightArea(light);
        }
        // The keyboard's contents as planted. The restore must bring back exactly these.
        const KeyTable heldKeys = keyboardKeys();
        const std::vector<std::uint8_t> heldLight = orvoSimLight();
        open();
        // Taken while XDG_STATE_HOME still points at this test's folder.
        const std::filesystem::path backups = backupFolder();
        theAppData.language = LANGUAGE_ENGLISH;

        theAppData.HWCode[keySlot(4, 0)] = 30;
        {
            CPromptScript script;
            click(skin::mainwindow::WriteKeys);
            // The second Update finds the keyboard holding what this window wrote, so it makes no
            // new backup.
            click(skin::mainwindow::WriteKeys); // the table is this window's now: no second backup
            QCOMPARE(script.seen, (QStringList{QStringLiteral("OK!"), QStringLiteral("OK!")}));
        }
        // Update replaced key 5's macro with its model assignment, which is why the backup
        // matters.
        QCOMPARE(orvoSimKeyConfiguration(0, 5), (std::vector<int>{0, 1, 5})); // the macro is gone
        const std::vector<std::filesystem::path> kept = listBackups(backups);
        QCOMPARE(kept.size(), std::size_t(1));

        const ModelCopy beforeRestore = ModelCopy::take();
        // Picks the first backup offered and confirms the write. The third message is the write's
        // OK.
        CPromptScript script({{.choice = 0}, {.yes = true}});
        window->restoreBackup();
        QCOMPARE(script.seen.size(), 3);
        QVERIFY2(script.seen[0].startsWith(QStringLiteral("Before Orvo first writes")), qPrintable(script.seen[0]));
        // The offered line is the backup's time followed by its count of assigned keys, two here.
        QCOMPARE(script.choices,
                 QList<QStringList>{
                     {QStringLiteral("%1   2 keys assigned").arg(QString::fromStdString(backupTime(kept.front())))}});
        QVERIFY2(script.seen[1].startsWith(QStringLiteral("Write the keys and backlight backed up on ")),
                 qPrintable(script.seen[1]));
        QCOMPARE(script.seen[2], QStringLiteral("OK!"));
        // After the restore the keyboard's keys and light match the planted ones, and the model
        // holds the macro again.
        QVERIFY(keyboardKeys() == heldKeys);
        QCOMPARE(orvoSimLight(), heldLight);
        QCOMPARE(theAppData.Mode[keySlot(5, 0)], int(KeyMode::Macro));
        // Restoring does not add a backup of its own.
        QCOMPARE(listBackups(backups).size(), std::size_t(1));

        // One step takes the model back to before the restore; the keyboard keeps what it was given.
        QCOMPARE(contextMenuAt(QPoint(500, 20)).value(0), QStringLiteral("Undo Restore the keyboard of %1\tCtrl+Z")
                                                              .arg(QString::fromStdString(backupTime(kept.front()))));
        press(kUndo);
        QVERIFY2(ModelCopy::take() == beforeRestore, ModelCopy::take().firstDifference(beforeRestore));
    }

    // A backup that cannot be read or kept stops the write: the keyboard keeps all it held.
    void aBackupThatFailsStopsTheWrite_data()
    {
        QTest::addColumn<bool>("readFails");
        QTest::addColumn<QString>("message");
        QTest::newRow("read fails") << true
                                    << QStringLiteral(
                                           "键盘通信失败！\n无法读取键盘原有的设置来备份，因此没有写入任何内容。");
        QTest::newRow("folder blocked") << false
                                        << QStringLiteral("无法保存键盘原有设置的备份，因此没有写入任何内容：\n");
    }

    void aBackupThatFailsStopsTheWrite()
    {
        QFETCH(bool, readFails);
        QFETCH(QString, message);
        if (!readFails) {
            // A file where the state folder would be.
            writeFile(QStringLiteral("blocked"), "in the way");
            // The state folder path now points at a regular file, so the backup folder cannot be
            // made.
            qputenv("XDG_STATE_HOME", folder.filePath(QStringLiteral("blocked")).toUtf8());
        }
        open();
        const KeyTable held = keyboardKeys();
        theAppData.HWCode[keySlot(4, 0)] = 30;
        // Failing the third report breaks the read that the backup needs before anything is
        // written.
        if (readFails)
            orvoSimFailReport(3);
        CPromptScript script;
        click(skin::mainwindow::WriteKeys);
        QCOMPARE(script.seen.size(), 1);
        QVERIFY2(script.seen[0].startsWith(message), qPrintable(script.seen[0]));
        // Nothing reached the keyboard and no backup file exists, in both rows.
        QVERIFY(keyboardKeys() == held);
        QVERIFY(listBackups(backupFolder()).empty());
    }

    void restoreWithoutBackupsSaysSo()
    {
        open();
        theAppData.language = LANGUAGE_ENGLISH;
        CPromptScript script;
        window->restoreBackup();
        // Without any backup, the restore only shows this message and asks nothing.
        QCOMPARE(script.seen, QStringList{QStringLiteral("There is no backup yet. Before Orvo first writes to the "
                                                         "keyboard, it backs up what the keyboard holds.")});
    }

    void undoReachesBackAHundredSteps()
    {
        writeFile(QStringLiteral("a.prf"),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Orvo>\r\n<CurrentSettings>\r\n"
                  "<KEY ID=\"5\" Level=\"0\" Mode=\"1\" HWCode=\"31\"/>\r\n"
                  "</CurrentSettings>\r\n</Orvo>\r\n");
        writeFile(QStringLiteral("b.prf"),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Orvo>\r\n<CurrentSettings>\r\n"
                  "<KEY ID=\"5\" Level=\"0\" Mode=\"1\" HWCode=\"32\"/>\r\n"
                  "</CurrentSettings>\r\n</Orvo>\r\n");
        open();
        // 105 imports alternate between a.prf (code 31) and b.prf (code 32). Step 104 is even, so
        // the model ends on 31.
        for (int step = 0; step < 105; ++step) {
            CPromptScript script(
                {{false, folder.filePath(step % 2 == 0 ? QStringLiteral("a.prf") : QStringLiteral("b.prf"))}});
            click(skin::mainwindow::Import);
        }
        QCOMPARE(theAppData.HWCode[keySlot(5, 0)], 31);
        // 99 undos leave the model as after the import at step 5, b.prf, so the code is 32.
        for (int step = 0; step < 99; ++step)
            press(kUndo);
        QCOMPARE(theAppData.HWCode[keySlot(5, 0)], 32);
        QCOMPARE(contextMenuAt(QPoint(500, 20)).value(0), QStringLiteral("撤销 导入配置 b.prf\tCtrl+Z"));
        // The hundredth undo reaches the import at step 4, a.prf, and code 31. Undo is then
        // disabled, because the history keeps only the last 100 steps.
        press(kUndo); // the hundredth
        QCOMPARE(theAppData.HWCode[keySlot(5, 0)], 31);
        QCOMPARE(contextMenuAt(QPoint(500, 20)).value(0), QStringLiteral("(off) 撤销\tCtrl+Z"));
    }

    void exitAsksWhileTheModelDiffersFromWhatWasKept_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("asks");
        // Exit asks only while the model differs from what was last exported to a profile or
        // written to the keyboard. Undo and redo move the model towards or away from that.
        QTest::newRow("edit") << QStringList{"edit"} << true;
        QTest::newRow("edit, undo") << QStringList{"edit", "undo"} << false;
        QTest::newRow("edit, undo, redo") << QStringList{"edit", "undo", "redo"} << true;
        QTest::newRow("edit, export") << QStringList{"edit", "export"} << false;
        QTest::newRow("edit, export, undo") << QStringList{"edit", "export", "undo"} << true;
        QTest::newRow("edit, export, edit, undo") << QStringList{"edit", "export", "edit", "undo"} << false;
        QTest::newRow("edit, update") << QStringList{"edit", "update"} << false;
        QTest::newRow("edit, update, undo") << QStringList{"edit", "update", "undo"} << true;
    }

    void exitAsksWhileTheModelDiffersFromWhatWasKept()
    {
        using namespace skin::keydialog;
        QFETCH(QStringList, steps);
        QFETCH(bool, asks);
        open();
        int edits = 0;
        for (const QString& step : steps) {
            // A fresh script for each step. Export uses the kept.prf path, and the other steps ask
            // nothing or use the defaults.
            CPromptScript script({{false, folder.filePath(QStringLiteral("kept.prf"))}});
            // Each edit assigns Play/Pause to a new key, 2 then 3, so a second edit is a change of
            // its own.
            if (step == QLatin1String("edit"))
                editKey(2 + edits++, {MultimediaTab, 402, Confirm});
            else if (step == QLatin1String("undo"))
                press(kUndo);
            else if (step == QLatin1String("redo"))
                press(kRedoY);
            else if (step == QLatin1String("export"))
                click(skin::mainwindow::Export);
            else
                click(skin::mainwindow::WriteKeys);
        }
        QCOMPARE(exitAsks(), asks);
        // With no question the Exit click closes the window. With a question the script cancels it
        // and the window stays.
        QCOMPARE(window->isVisible(), asks); // the question was cancelled; without one the window went
    }

    void failedExchangeShowsFailure_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("language");
        // A positive value fails that report of the exchange. 0 makes the simulated keyboard stop
        // answering instead.
        QTest::addColumn<int>("failingReport"); // 0: the keyboard stops answering instead
        QTest::addColumn<QString>("message");
        const QString chinese = QString::fromLatin1(LANGUAGE_CHINESE);
        const QString english = QString::fromLatin1(LANGUAGE_ENGLISH);
        QTest::newRow("read, silent keyboard")
            << skin::mainwindow::ReadKeys << chinese << 0
            << QStringLiteral("键盘通信失败！\n键盘没有应答。请重新插入键盘后再试。");
        QTest::newRow("read, failed reply") << skin::mainwindow::ReadKeys << english << 2
                                            << QStringLiteral("Keyboard communication failed!");
        QTest::newRow("write, failed report") << skin::mainwindow::WriteKeys << english << 5
                                              << QStringLiteral("Keyboard communication failed!");
    }

    void failedExchangeShowsFailure()
    {
        QFETCH(int, command);
        QFETCH(QString, language);
        QFETCH(int, failingReport);
        QFETCH(QString, message);
        open();
        if (command == skin::mainwindow::WriteKeys) {
            // Keys read first are known: the write needs no backup, and the failing report is the write's.
            CPromptScript quiet;
            // Reads first, so the keyboard's contents are known. The write then makes no backup,
            // and the failing report belongs to the write.
            click(skin::mainwindow::ReadKeys);
        }
        theAppData.language = language.toStdString();
        // A change that must survive the failed exchange unchanged.
        theAppData.Mode[keySlot(5, 0)] = KeyMode::NotSet;
        const ModelCopy before = ModelCopy::take();
        const bool askedBefore = theAppData.askSaveOnExit;
        if (failingReport > 0)
            orvoSimFailReport(failingReport);
        else
            orvoSimSetAnswering(false);
        CPromptScript script;
        click(command);
        // Exactly one message, in the row's language.
        QCOMPARE(script.seen, QStringList{message});
        QVERIFY2(ModelCopy::take() == before, ModelCopy::take().firstDifference(before));
        // A failed exchange leaves the model and the save question as they were.
        QCOMPARE(theAppData.askSaveOnExit, askedBefore);
    }

    void refusesToOpen_data()
    {
        QTest::addColumn<bool>("plugged");
        QTest::addColumn<QString>("message");
        QTest::newRow("no keyboard") << false
                                     << QStringLiteral(
                                            "Keyboard is disconnected!\n"
                                            "未找到键盘（USB 0483:4060，接口 1）。请连接键盘后重新启动 Orvo。\n"
                                            "不连接键盘也可以试用：Orvo --simulate");
        QTest::newRow("second copy")
            << true
            << QStringLiteral("Software has be opened!\n"
                              "另一个程序（另一个 Orvo 或 orvoctl）正在使用键盘。请先关闭它，再启动 Orvo。");
    }

    void refusesToOpen()
    {
        QFETCH(bool, plugged);
        QFETCH(QString, message);
        orvoSimSetPlugged(plugged);
        // The other copy of the program, holding the keyboard.
        CLumoHWI otherCopy;
        if (plugged)
            QVERIFY(otherCopy.__createDev());
        CPromptScript script;
        CLumoDlg refused(*resources, theAppData, deviceWorker());
        // A refused window shows its message and is never shown.
        QVERIFY(!refused.openWindow());
        QCOMPARE(script.seen, QStringList{message});
        QVERIFY(!refused.isVisible());
    }

    // The simulated keyboard's state file that cannot be used is named with what is wrong, in the window's language.
    void simulatedKeyboardSaysWhatIsWrongWithItsState_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("damaged");
        QTest::addColumn<QString>("blocked");
        QTest::newRow("Chinese") << QString::fromLatin1(LANGUAGE_CHINESE)
                                 << QStringLiteral("模拟键盘的状态文件 %1 已损坏")
                                 << QStringLiteral("键盘通信失败！\n无法写入模拟键盘的状态文件 %1：");
        QTest::newRow("English") << QString::fromLatin1(LANGUAGE_ENGLISH)
                                 << QStringLiteral("The simulated keyboard's state file %1 is damaged")
                                 << QStringLiteral("Keyboard communication failed!\nCannot write the simulated "
                                                   "keyboard's state file %1: ");
    }

    void simulatedKeyboardSaysWhatIsWrongWithItsState()
    {
        QFETCH(QString, language);
        QFETCH(QString, damaged);
        QFETCH(QString, blocked);
        theAppData.language = language.toStdString();
        // The state file path comes from the library's current configuration, which init pointed
        // at this test's file.
        const QString state = QString::fromStdString(orvoConfiguration().simStateFile);
        {
            // Opened after another program left something that is no state.
            QFile file(state);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Contents that are not a valid state. The next window's open fails on them.
            file.write("no state\n");
        }
        CPromptScript refusedScript;
        {
            CLumoDlg refused(*resources, theAppData, deviceWorker());
            QVERIFY(!refused.openWindow());
        }
        // Closes the worker's connection that the refused window left, so open() below starts
        // afresh.
        deviceWorker().runAndWait([](CLumoHWI& device) { device.__closeDev(); });
        QCOMPARE(refusedScript.seen.size(), 1);
        QVERIFY2(refusedScript.seen[0].startsWith(damaged.arg(state)), qPrintable(refusedScript.seen[0]));

        // A state that cannot be replaced fails the write, and says why.
        QVERIFY(QFile::remove(state));
        open();
        theAppData.language = language.toStdString();
        // A directory named like the temporary file that replacing the state goes through. The
        // write therefore fails and names the state file.
        QVERIFY(QDir().mkdir(state + QStringLiteral(".tmp")));
        theAppData.HWCode[keySlot(4, 0)] = 30;
        CPromptScript script;
        click(skin::mainwindow::WriteKeys);
        // Removed before the checks, so a failed check leaves no directory behind.
        QDir(state + QStringLiteral(".tmp")).removeRecursively();
        QCOMPARE(script.seen.size(), 1);
        QVERIFY2(script.seen[0].startsWith(blocked.arg(state)), qPrintable(script.seen[0]));
    }

    // --help and --version answer and end without a display or keyboard; what the program does not know ends it
    // with 2. Qt's own options pass to Qt.
    void commandLineAnswersAsDesktopProgramsDo()
    {
        // Each row gives the arguments, the expected exit status, the start of standard output and
        // all of standard error.
        struct Row
        {
            QStringList arguments;
            int status;
            QString out; // the start of standard output
            QString err; // standard error
        };
        const Row rows[] = {
            {{"--help"}, 0, "Usage: Orvo [--simulate] [--lang zh-CN|en-US] [Qt options]\n", ""},
            {{"--simulate", "-h"}, 0, "Usage: Orvo", ""},
            {{"--version"}, 0, "Orvo " ORVO_VERSION_TEXT "\n", ""},
            {{"--frobnicate"}, 2, "", "Orvo: unknown option '--frobnicate'\nTry 'Orvo --help' for more information.\n"},
            {{"-style"}, 2, "", "Orvo: option '-style' needs a value\nTry 'Orvo --help' for more information.\n"},
            {{"--lang", "fr-FR"},
             2,
             "",
             "Orvo: unknown language 'fr-FR': use zh-CN or en-US\nTry 'Orvo --help' for more information.\n"},
            {{"--lang"},
             2,
             "",
             "Orvo: option '--lang' needs a value: zh-CN or en-US\nTry 'Orvo --help' for more information.\n"},
            {{"profile.prf"},
             2,
             "",
             "Orvo: unexpected argument 'profile.prf'\nTry 'Orvo --help' for more information.\n"},
        };
        for (const Row& row : rows) {
            QProcess orvo;
            // Runs the built program as a separate process. --help and --version end without a
            // display or keyboard.
            orvo.start(QStringLiteral(ORVO_PATH), row.arguments);
            QVERIFY(orvo.waitForFinished(10000));
            const QByteArray what = row.arguments.join(QLatin1Char(' ')).toUtf8();
            QCOMPARE(orvo.exitStatus(), QProcess::NormalExit);
            QVERIFY2(orvo.exitCode() == row.status, what);
            const QString out = QString::fromUtf8(orvo.readAllStandardOutput());
            // An empty expected output means nothing may be printed. Otherwise only the start is
            // compared.
            QVERIFY2(row.out.isEmpty() ? out.isEmpty() : out.startsWith(row.out), what);
            QCOMPARE(QString::fromUtf8(orvo.readAllStandardError()), row.err);
        }
        // Qt's options with their values are not the program's to refuse.
        for (const auto& arguments : {std::vector<std::string>{"-platform", "offscreen", "--simulate"},
                                      std::vector<std::string>{"-style=fusion", "--reverse", "-display", ":1"}})
            QVERIFY(parseStartOptions(arguments).action == StartOptions::Action::Run);
        QVERIFY(parseStartOptions({"--simulate"}).simulate);
        // --lang speaks for one run; without it the language chosen last, Chinese until one is.
        struct Start
        {
            std::vector<std::string> arguments;
            std::string remembered;
            std::string language;
        };
        // --lang wins over the remembered language. Without it the remembered one counts, and with
        // neither the program starts in Chinese.
        const Start starts[] = {
            {{}, "", LANGUAGE_CHINESE},
            {{}, LANGUAGE_ENGLISH, LANGUAGE_ENGLISH},
            {{"--lang", "zh-CN"}, LANGUAGE_ENGLISH, LANGUAGE_CHINESE},
            {{"--lang=en-US", "--simulate"}, "", LANGUAGE_ENGLISH},
        };
        for (const Start& start : starts)
            QCOMPARE(startLanguage(parseStartOptions(start.arguments), start.remembered), start.language);
    }

    // What the library found decides what the user is told, in the program's language.
    void startUpSaysWhatTheLibraryFound()
    {
        struct Row
        {
            bool connected;
            KeyboardOpening opening;
            QStringList english; // parts the English message holds, the first one at its start
            QString chinese;     // a part of the Chinese one
            // Matters only for an Opened keyboard. The default, NotAnswering, gives "does not
            // answer".
            ExchangeFault fault = ExchangeFault::NotAnswering;
        };
        const Row rows[] = {
            {false,
             {OpenStatus::Absent, {}, {}},
             {"Keyboard is disconnected!\nNo keyboard was found", "--simulate"},
             "未找到键盘"},
            {false,
             {OpenStatus::Failed, {}, "cannot read the replay trace /x: No such file or directory"},
             {"Keyboard is disconnected!\ncannot read the replay trace /x", "--simulate"},
             "cannot read the replay"},
            {true,
             {OpenStatus::PermissionDenied, "/dev/hidraw3", {}},
             {"The keyboard is attached (/dev/hidraw3), but this user may not open it.",
              "/etc/udev/rules.d/70-orvo.rules", "ATTRS{idVendor}==\"0483\"", "TAG+=\"uaccess\"", "udevadm trigger",
              "--simulate"},
             "无权打开"},
            {true, {OpenStatus::Busy, "/dev/hidraw3", {}}, {"Software has be opened!\nAnother program"}, "另一个程序"},
            {true, {OpenStatus::Opened, "/dev/hidraw3", {}}, {"The keyboard does not answer."}, "键盘没有应答"},
            {true,
             {OpenStatus::Opened, "/dev/hidraw3", {}},
             {"Keyboard is disconnected!\nThe keyboard was unplugged.", "--simulate"},
             "键盘已拔出",
             ExchangeFault::Unplugged},
            {true,
             {OpenStatus::Opened, "/dev/hidraw3", {}},
             {"The keyboard answered something other than what was asked. Plug it in again"},
             "键盘的应答与请求不符",
             ExchangeFault::UnexpectedReply},
        };
        for (const Row& row : rows) {
            const QString english = startUpProblem(row.connected, row.opening, row.fault, LANGUAGE_ENGLISH);
            QVERIFY2(english.startsWith(row.english.first()), qPrintable(english));
            for (const QString& part : row.english)
                QVERIFY2(english.contains(part), qPrintable(english));
            // The rule text in the message has no comment lines.
            QVERIFY2(!english.contains(QStringLiteral("# ")), qPrintable(english)); // the rule without comments
            const QString chinese = startUpProblem(row.connected, row.opening, row.fault, LANGUAGE_CHINESE);
            QVERIFY2(chinese.contains(row.chinese), qPrintable(chinese));
        }
    }

    // Before the window shows, its message stands in the middle of the screen, not at the window's corner.
    void startUpMessageStandsInTheMiddleOfTheScreen()
    {
        orvoSimSetPlugged(false);
        // Starts far off-centre, so a run in which no dialog appears fails the check below.
        QPoint offCentre(-1000, -1000);
        // Has no context object, so it fires in whichever loop runs next: the message box's modal
        // loop inside openWindow.
        QTimer::singleShot(0, [&offCentre] {
            QWidget* box = QApplication::activeModalWidget();
            if (box == nullptr)
                return;
            // The box's frame centre minus the available screen area's centre.
            offCentre = box->frameGeometry().center() - box->screen()->availableGeometry().center();
            QTest::keyClick(box, Qt::Key_Escape);
        });
        CLumoDlg refused(*resources, theAppData, deviceWorker());
        QVERIFY(!refused.openWindow());
        // The two centres may differ by at most 4 pixels in x and y together.
        QVERIFY2(offCentre.manhattanLength() <= 4,
                 qPrintable(QStringLiteral("%1,%2").arg(offCentre.x()).arg(offCentre.y())));
    }

    void exitAsksSaveQuestionOnlyAfterTransfer_data()
    {
        QTest::addColumn<bool>("read");
        QTest::addColumn<bool>("viaTray");
        QTest::addColumn<QStringList>("expected");
        // The Chinese save question: "Save the configuration file?"
        const QString question = QStringLiteral("是否保存配置文件?");
        QTest::newRow("exit, no transfer") << false << false << QStringList{};
        QTest::newRow("exit after read") << true << false << QStringList{question};
        // Exit from the tray menu asks nothing even after a read.
        QTest::newRow("tray exit after read") << true << true << QStringList{};
    }

    void exitAsksSaveQuestionOnlyAfterTransfer()
    {
        QFETCH(bool, read);
        QFETCH(bool, viaTray);
        QFETCH(QStringList, expected);
        open();
        if (read) {
            CPromptScript script;
            click(skin::mainwindow::ReadKeys);
        }
        QSignalSpy finished(window.get(), &QDialog::finished);
        // A decline for the save question if it comes. The window closes either way, once.
        CPromptScript script({{false, {}}});
        if (viaTray)
            window->trayExitAction()->trigger();
        else
            click(skin::mainwindow::Exit);
        QCOMPARE(script.seen, expected);
        QCOMPARE(finished.count(), 1);
        QVERIFY(!window->isVisible());
    }

    void exitCanReturnToTheWindow_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("file"); // in the test folder; empty cancels the file dialog
        QTest::addColumn<QStringList>("expected");
        const QString chinese = QString::fromLatin1(LANGUAGE_CHINESE);
        const QString english = QString::fromLatin1(LANGUAGE_ENGLISH);
        const QString question = QStringLiteral("是否保存配置文件?");
        const QString dialog = QStringLiteral("file dialog");
        QTest::newRow("cancel on the question") << chinese << false << QString() << QStringList{question};
        QTest::newRow("file dialog cancelled after yes")
            << chinese << true << QString() << QStringList{question, dialog};
        QTest::newRow("saving failed after yes")
            << english << true << QStringLiteral("missing/p.prf")
            << QStringList{QStringLiteral("Save configuration file?"), dialog,
                           QStringLiteral("Cannot save the profile: No such file or directory")};
    }

    void exitCanReturnToTheWindow()
    {
        QFETCH(QString, language);
        QFETCH(bool, yes);
        QFETCH(QString, file);
        QFETCH(QStringList, expected);
        open();
        {
            CPromptScript script;
            click(skin::mainwindow::ReadKeys);
        }
        theAppData.language = language.toStdString();
        const ModelCopy before = ModelCopy::take();
        QSignalSpy finished(window.get(), &QDialog::finished);
        {
            // The first answer is Yes or Cancel on the save question. The second is the file
            // chooser, with an empty path cancelling it.
            CPromptScript script({{yes, {}, !yes}, {false, file.isEmpty() ? QString() : folder.filePath(file)}});
            click(skin::mainwindow::Exit);
            QCOMPARE(script.seen, expected);
        }
        // In every row the exit is abandoned: the dialog did not finish, the model is unchanged
        // and the question stays due.
        QCOMPARE(finished.count(), 0);
        QVERIFY(window->isVisible());
        QVERIFY2(ModelCopy::take() == before, ModelCopy::take().firstDifference(before));
        QVERIFY(theAppData.askSaveOnExit);

        // The question comes again, and No still leaves.
        CPromptScript script({{false, {}}});
        click(skin::mainwindow::Exit);
        QCOMPARE(script.seen.size(), 1);
        QCOMPARE(finished.count(), 1);
    }

    void qtDialogsBelongToTheProgram_data()
    {
        QTest::addColumn<int>("command"); // 0: a window that finds no keyboard
        QTest::addColumn<QString>("looks");
        // Caption, window colour, text colour, highlight colour and font pixel size, followed by
        // the sorted button texts.
        const QString dark = QStringLiteral("Orvo #343434 #e6e6e6 #38c4f0 15px:");
        QTest::newRow("message") << 0 << dark + QStringLiteral(" 确定");
        QTest::newRow("exit question") << int(skin::mainwindow::Exit) << dark + QStringLiteral(" 取消 否(&N) 是(&Y)");
        QTest::newRow("file dialog") << int(skin::mainwindow::Import) << dark + QStringLiteral(" 取消 打开(&O)");
    }

    // The Qt dialogs themselves, no script: their caption, colours, font and buttons. Each is closed as Escape
    // would, which leaves the program running.
    void qtDialogsBelongToTheProgram()
    {
        QFETCH(int, command);
        QFETCH(QString, looks);
        // Chinese for the prompts themselves. These rows use the real Qt dialogs, with no script.
        QVERIFY(usePromptLanguage(LANGUAGE_CHINESE));
        QString seen;
        auto inspectNextDialog = [&seen] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (dialog == nullptr)
                return;
            const QPalette& palette = dialog->palette();
            seen = QStringLiteral("%1 %2 %3 %4 %5px:")
                       .arg(dialog->windowTitle(), palette.color(QPalette::Window).name(),
                            palette.color(QPalette::WindowText).name(), palette.color(QPalette::Highlight).name())
                       .arg(dialog->font().pixelSize());
            QStringList buttons;
            for (const QPushButton* button : dialog->findChildren<QPushButton*>())
                buttons << button->text();
            // Sorting makes the expected text independent of the buttons' order in the dialog.
            buttons.sort();
            seen += QLatin1Char(' ') + buttons.join(QLatin1Char(' '));
            // Escape closes each dialog as a user would. Exit and Import then leave the window
            // open, which the finished count confirms.
            QTest::keyClick(dialog, Qt::Key_Escape);
        };
        if (command == 0) {
            orvoSimSetPlugged(false);
            CLumoDlg refused(*resources, theAppData, deviceWorker());
            QTimer::singleShot(0, inspectNextDialog);
            // A window with no keyboard shows its message while openWindow runs, where the timer
            // inspects it.
            QVERIFY(!refused.openWindow());
        } else {
            open();
            {
                CPromptScript script;
                // Makes the exit question due, so the Exit row shows it.
                click(skin::mainwindow::ReadKeys);
            }
            QSignalSpy finished(window.get(), &QDialog::finished);
            QTimer::singleShot(0, inspectNextDialog);
            click(command);
            QCOMPARE(finished.count(), 0);
        }
        QCOMPARE(seen, looks);
    }

    // Reassigned keys show their meaning; a key carries the gold corner marker while it differs from the table last
    // written to or read from the keyboard, and only then.
    void keycapsShowMeaningsAndMarkWhatUpdateWillChange()
    {
        open();
        const auto marked = [this](int key) {
            const QImage picture = window->grab().toImage();
            const QRect place = qrectOf(window->findItem(skin::mainwindow::keyItem(key))->rect);
            // A point 4 pixels in from the key's top right corner, scaled by the grab's device
            // pixel ratio.
            const QPoint corner = QPoint(place.right() - 4, place.top() + 4) * qRound(picture.devicePixelRatio());
            return QColor(picture.pixel(corner)) == toQColor(skin::kHighlightColour);
        };
        // Counts pixels whose summed red, green and blue distance from the accent colour is under
        // 40.
        const auto accentPixels = [this](int key) {
            const QImage picture = window->grab().toImage();
            const QRect place = qrectOf(window->findItem(skin::mainwindow::keyItem(key))->rect);
            const QColor accent = toQColor(skin::kAccentColour);
            int count = 0;
            for (int y = place.top(); y <= place.bottom(); ++y) {
                for (int x = place.left(); x <= place.right(); ++x) {
                    const QColor colour(picture.pixel(x, y));
                    count += std::abs(colour.red() - accent.red()) + std::abs(colour.green() - accent.green()) +
                                 std::abs(colour.blue() - accent.blue()) <
                             40;
                }
            }
            return count;
        };
        // The count for F1 with its printed label, before any change.
        const int printedF1 = accentPixels(2);
        // F1 plays and pauses: its meaning shows at once, but nothing was exchanged yet to compare with.
        theAppData.Mode[keySlot(2, 0)] = KeyMode::Multimedia;
        theAppData.HWCode[keySlot(2, 0)] = 111;
        // A multimedia meaning adds more than 20 accent pixels to the key at once. No marker
        // appears before any exchange has happened.
        QVERIFY(accentPixels(2) > printedF1 + 20);
        QVERIFY(!marked(2));
        {
            CPromptScript script;
            click(skin::mainwindow::WriteKeys);
            QCOMPARE(script.seen, QStringList{QStringLiteral("OK!")});
        }
        QVERIFY(!marked(2));
        // F2 mutes: marked until it is its written self again.
        theAppData.Mode[keySlot(3, 0)] = KeyMode::Multimedia;
        theAppData.HWCode[keySlot(3, 0)] = 112;
        QVERIFY(marked(3));
        QVERIFY(!marked(2));
        theAppData.Mode[keySlot(3, 0)] = KeyMode::Single;
        // Putting F2 back to its written assignment removes the marker.
        theAppData.HWCode[keySlot(3, 0)] = 3;
        QVERIFY(!marked(3));
        // A changed key on the Fn layer is marked there only.
        theAppData.Mode[keySlot(4, 1)] = KeyMode::Power;
        theAppData.HWCode[keySlot(4, 1)] = 75;
        QVERIFY(!marked(4));
        click(skin::mainwindow::LayerSwitch);
        QVERIFY(marked(4));
        // After a read the window shows what the keyboard holds: nothing differs.
        CPromptScript script;
        // A read makes the model equal to the keyboard, so no key is marked on either layer.
        click(skin::mainwindow::ReadKeys);
        QVERIFY(!marked(4));
        click(skin::mainwindow::LayerSwitch);
        QVERIFY(!marked(2));
    }

    // A name that starts with U+FEFF or U+FFFE is read out as it is: no conversion takes it for a byte-order mark
    // and drops it or swaps the bytes of the rest ("䄀䈀䌀").
    void namesStartingLikeByteOrderMarksStayAsTheyAre_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("U+FEFF") << QString(QChar(0xFEFF)) + QStringLiteral("ABC");
        QTest::newRow("U+FFFE") << QString(QChar(0xFFFE)) + QStringLiteral("ABC");
    }

    void namesStartingLikeByteOrderMarksStayAsTheyAre()
    {
        QFETCH(QString, name);
        open();
        // Switches to English, so the accessible name starts "F1: ".
        click(skin::mainwindow::Language);
        CItemList content(7);
        content.append(u"A");
        theAppData.PredefinedMacro.append(name.toStdU16String());
        theAppData.PredefinedMacro.setChild(0, content);
        theAppData.Mode[keySlot(2, 0)] = KeyMode::Macro;
        theAppData.ComboKey[keySlot(2, 0)] = content;
        // The accessible name of the F1 item carries the macro name unchanged, including its first
        // character.
        QCOMPARE(window->accessibleNameOf(*window->findItem(skin::mainwindow::keyItem(2))),
                 QStringLiteral("F1: ") + name);
    }

    // The right-click menu's last entry saves the keymap picture where the user chooses, starting in the profile
    // folder.
    void keymapPictureIsSavedFromTheMenu()
    {
        // Clears the remembered folder, so the first chooser opens in the home folder.
        QSettings(QStringLiteral("Orvo"), QStringLiteral("Orvo")).clear();
        open();
        const QPoint aside(500, 20);
        QCOMPARE(contextMenuAt(aside).value(2), QStringLiteral("保存键位图…"));
        click(skin::mainwindow::Language);
        QCOMPARE(contextMenuAt(aside).value(2), QStringLiteral("Save keymap picture…"));

        const QString picture = folder.filePath(QStringLiteral("keymap.svg"));
        const QString wrong = folder.filePath(QStringLiteral("keymap.bmp"));
        // Saved as profiles are: never over what is not a regular file.
        const QString pipe = folder.filePath(QStringLiteral("pipe.png"));
        // A named pipe with a .png name, for the non-regular-file refusal.
        QVERIFY(mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
        // Four file choices in order: a valid SVG, a .bmp name, the pipe, and a cancel.
        CPromptScript script({{false, picture}, {false, wrong}, {false, pipe}, {false, {}}});
        contextMenuAt(aside,
                      [](QMenu& menu) { menu.findChild<QAction*>(QStringLiteral("saveKeymapPicture"))->trigger(); });
        QFile saved(picture);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray svg = saved.readAll();
        QVERIFY(svg.contains("<svg"));
        QVERIFY(svg.contains(">First Layer</text>"));
        window->saveKeymapPicture();
        window->saveKeymapPicture();
        window->saveKeymapPicture(); // cancelled
        // The .bmp choice created no file, and the pipe is still not a regular file.
        QVERIFY(!QFile::exists(wrong));
        QCOMPARE(script.messages,
                 (QStringList{QStringLiteral("A keymap picture's file name must end in .png, .svg or .pdf: ") + wrong,
                              QStringLiteral("Cannot save the keymap picture %1: Not a regular file (a device, pipe "
                                             "or socket); it was left as it was")
                                  .arg(pipe)}));
        QVERIFY(!QFileInfo(pipe).isFile());
        // The first chooser offered the home folder and the default name keymap.png.
        QCOMPARE(script.offered.first(), QDir::homePath() + QStringLiteral(" keymap.png"));
        QCOMPARE(
            script.fileChoices.first().nameFilters,
            (QStringList{QStringLiteral("PNG (*.png)"), QStringLiteral("SVG (*.svg)"), QStringLiteral("PDF (*.pdf)")}));
    }

    // In the program's own file chooser, a name typed without a suffix takes the one of the file type chosen.
    void chosenFileTypeGivesItsSuffix()
    {
        // A save chooser offering keymap.png in the temporary folder, with PNG, SVG and PDF
        // filters.
        const IUserPrompts::FileChoice choice{
            QStringLiteral("keymap.png"),
            QStringLiteral("png"),
            {QStringLiteral("PNG (*.png)"), QStringLiteral("SVG (*.svg)"), QStringLiteral("PDF (*.pdf)")},
            folder.path()};
        QTimer::singleShot(0, [] {
            auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(chooser != nullptr);
            auto* types = chooser->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            QVERIFY(types != nullptr);
            // Down on the type combo moves from PNG to SVG, the second filter.
            QTest::keyClick(types, Qt::Key_Down); // as the user picks "SVG (*.svg)"
            QCOMPARE(chooser->selectedNameFilter(), QStringLiteral("SVG (*.svg)"));
            chooser->selectFile(QStringLiteral("mine"));
            static_cast<QDialog*>(chooser)->accept(); // as Save does
        });
        // "mine", typed without a suffix, is returned with the chosen type's suffix.
        QCOMPARE(userPrompts().chooseFileToSave(nullptr, choice), folder.filePath(QStringLiteral("mine.svg")));
    }

    void fileDialogsStartInTheLastProfileFolder()
    {
        QSettings(QStringLiteral("Orvo"), QStringLiteral("Orvo")).clear();
        open();
        const QString profiles = folder.filePath(QStringLiteral("profiles"));
        QVERIFY(QDir().mkpath(profiles));
        // Import is cancelled, Export saves into the profiles folder, and a second Export is
        // cancelled.
        CPromptScript script({{false, {}}, {false, profiles + QStringLiteral("/mine.prf")}, {false, {}}});
        click(skin::mainwindow::Import); // cancelled
        click(skin::mainwindow::Export);
        click(skin::mainwindow::Export); // cancelled
        // Each offered entry is the folder and a space, then the proposed name if any. The export
        // then moves the start to the profiles folder.
        QCOMPARE(script.offered,
                 (QStringList{QDir::homePath() + QLatin1Char(' '), QDir::homePath() + QStringLiteral(" profile1.prf"),
                              profiles + QStringLiteral(" profile1.prf")}));

        // The next run starts there too, until the folder is gone.
        window.reset();
        open();
        CPromptScript nextRun;
        click(skin::mainwindow::Import);
        QVERIFY(QDir(profiles).removeRecursively());
        click(skin::mainwindow::Import);
        QCOMPARE(nextRun.offered, (QStringList{profiles + QLatin1Char(' '), QDir::homePath() + QLatin1Char(' ')}));
    }

    void profileFailureIsShownAndChangesNothing_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("file"); // in the test folder
        QTest::addColumn<QString>("message");
        QTest::newRow("import of a non-profile")
            << skin::mainwindow::Import << QString::fromLatin1(LANGUAGE_CHINESE) << QStringLiteral("notes.prf")
            << QStringLiteral("该文件不是配置文件，未导入任何内容。");
        QTest::newRow("import of a cut-off profile")
            << skin::mainwindow::Import << QString::fromLatin1(LANGUAGE_ENGLISH) << QStringLiteral("cut.prf")
            << QStringLiteral("The profile is cut off; nothing was imported.");
        QTest::newRow("export into a missing folder")
            << skin::mainwindow::Export << QString::fromLatin1(LANGUAGE_ENGLISH) << QStringLiteral("missing/p.prf")
            << QStringLiteral("Cannot save the profile: ");
    }

    void profileFailureIsShownAndChangesNothing()
    {
        QFETCH(int, command);
        QFETCH(QString, language);
        QFETCH(QString, file);
        QFETCH(QString, message);
        // A text file that is no profile, and one cut off after an opening tag.
        writeFile(QStringLiteral("notes.prf"), "shopping list: milk, bread\n");
        writeFile(QStringLiteral("cut.prf"),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Orvo>\r\n<PredefinedCombo>\r\n");
        open();
        theAppData.language = language.toStdString();
        // A change that must survive the failed import or export.
        theAppData.Mode[keySlot(9, 1)] = KeyMode::Macro;
        theAppData.ComboKey[keySlot(9, 1)].append(u"A");
        const ModelCopy before = ModelCopy::take();

        CPromptScript script({{false, folder.filePath(file)}});
        click(command);
        QCOMPARE(script.seen.size(), 2);
        QCOMPARE(script.seen.value(0), QStringLiteral("file dialog"));
        QVERIFY2(script.seen.value(1).startsWith(message), qPrintable(script.seen.value(1)));
        QVERIFY2(ModelCopy::take() == before, ModelCopy::take().firstDifference(before));
        // After a failure the model is unchanged and no exit question is due.
        QVERIFY(!theAppData.askSaveOnExit);
    }

    // A name holding a character no XML file can hold is saved with U+FFFD in its place, and the export says which.
    void exportNamesWhatItHadToReplace_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("lead");
        QTest::newRow("zh-CN") << QStringLiteral("zh-CN")
                               << QStringLiteral("配置文件已保存；XML 文件无法保存的字符已存为 U+FFFD（1 处）：");
        QTest::newRow("en-US") << QStringLiteral("en-US")
                               << QStringLiteral("The profile was saved; characters that no XML file can hold were "
                                                 "saved as U+FFFD (1):");
    }

    void exportNamesWhatItHadToReplace()
    {
        QFETCH(QString, language);
        QFETCH(QString, lead);
        open();
        theAppData.language = language.toStdString();
        // The name contains U+0001, which XML cannot hold, so the export replaces it.
        theAppData.PredefinedCombo.append(u"Copy\x01");
        const QString path = folder.filePath(QStringLiteral("replaced.prf"));
        CPromptScript script({{false, path}});
        click(skin::mainwindow::Export);
        QCOMPARE(script.seen.size(), 2);
        // The message names the combination with the replacement character and the count of
        // characters replaced.
        QCOMPARE(script.seen.value(1), lead + QStringLiteral("\ncombination \"Copy\uFFFD\": 1 character that XML "
                                                             "cannot hold saved as U+FFFD"));
        QVERIFY(QFile::exists(path));
        // Only the saved file is changed. The model keeps the original name.
        QCOMPARE(theAppData.PredefinedCombo.itemAt(0), std::u16string(u"Copy\x01"));
    }

    void importWarningsAreShownAfterTheRestWasRead()
    {
        // The first row's Level is out of range. The second row is valid and must still be read.
        writeFile(QStringLiteral("odd.prf"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Orvo>\r\n"
                                             "<CurrentSettings>\r\n"
                                             "<KEY ID=\"4\" Level=\"1e9\" Mode=\"1\" HWCode=\"30\"/>\r\n"
                                             "<KEY ID=\"5\" Level=\"0\" Mode=\"1\" HWCode=\"31\"/>\r\n"
                                             "</CurrentSettings>\r\n</Orvo>\r\n");
        open();
        theAppData.language = LANGUAGE_ENGLISH;
        CPromptScript script({{false, folder.filePath(QStringLiteral("odd.prf"))}});
        click(skin::mainwindow::Import);
        QCOMPARE(script.seen.size(), 2);
        const QString message = script.seen.value(1);
        QVERIFY2(
            message.startsWith(QStringLiteral("1 entries of the profile were left out or hold doubtful values:\n")),
            qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("Level=\"1e9\"")), qPrintable(message));
        QCOMPARE(theAppData.HWCode[keySlot(5, 0)], 31); // the good row was read
        // The bad row's code does not reach the Fn slot of key 4.
        QCOMPARE(theAppData.HWCode[keySlot(4, 1)], 0);  // the bad one landed on no layer
    }

    void unplugWithUnsavedWorkAsksThenEnds()
    {
        open();
        {
            CPromptScript script;
            // A read makes unsaved work, so the unplug offers to save.
            click(skin::mainwindow::ReadKeys);
        }
        const QString saved = folder.filePath(QStringLiteral("rescued.prf"));
        QSignalSpy finished(window.get(), &QDialog::finished);
        // Yes to the save question, then the rescue file's path.
        CPromptScript script({{true, {}}, {false, saved}});
        orvoSimSetPlugged(false);
        // The window notices the unplug by itself and finishes within 5 seconds, after saving.
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 5000);
        QCOMPARE(script.seen, (QStringList{QStringLiteral("是否保存配置文件?"), QStringLiteral("file dialog"),
                                           QStringLiteral("Keyboard is disconnected")}));
        QVERIFY(QFile::exists(saved));
    }

    // The keyboard unplugged while an exchange runs: once the exchange has ended, the model (as the exchange left
    // it) is offered for saving, as at an unplug between exchanges, and no communication failure is reported.
    void unplugDuringAnExchangeKeepsTheModelAndOffersToSave_data()
    {
        QTest::addColumn<int>("command");
        QTest::newRow("write keys") << skin::mainwindow::WriteKeys;
        QTest::newRow("read keys") << skin::mainwindow::ReadKeys;
    }

    void unplugDuringAnExchangeKeepsTheModelAndOffersToSave()
    {
        QFETCH(int, command);
        open();
        {
            CPromptScript script;
            click(skin::mainwindow::ReadKeys); // work not saved yet
        }
        theAppData.HWCode[keySlot(4, 0)] = 30;
        const ModelCopy before = ModelCopy::take();
        // The exchange waits behind a job until the keyboard is gone and the window has seen it go.
        std::promise<void> gate;
        // Blocks the worker until the gate opens. The read or write clicked below then runs only
        // after the keyboard is gone.
        deviceWorker().run([held = gate.get_future().share()](CLumoHWI&) { held.wait(); });
        orvoSimSetPlugged(false);
        // Releases the job after 600 ms, once the window has seen the unplug.
        QTimer::singleShot(600, [&gate] { gate.set_value(); });
        const QString saved = folder.filePath(QStringLiteral("rescued.prf"));
        QSignalSpy finished(window.get(), &QDialog::finished);
        CPromptScript script({{true, {}}, {false, saved}});
        click(command);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 5000);
        QCOMPARE(script.seen, (QStringList{QStringLiteral("是否保存配置文件?"), QStringLiteral("file dialog"),
                                           QStringLiteral("Keyboard is disconnected")}));
        // The model is the one from before the click, and that model was saved.
        QVERIFY2(ModelCopy::take() == before, ModelCopy::take().firstDifference(before));
        QVERIFY(QFile::exists(saved));
    }

    void cancelledReadStillApplies()
    {
        open();
        // After this write the keyboard holds 30 for F3, and Default then puts 4 back into the
        // model.
        theAppData.HWCode[keySlot(4, 0)] = 30; // F3 sends W
        {
            CPromptScript script;
            click(skin::mainwindow::WriteKeys);
        }
        click(skin::mainwindow::Default);
        QCOMPARE(theAppData.HWCode[keySlot(4, 0)], 4);

        // A job ahead of the read holds the connection until the dialog is cancelled, so the read cannot win
        // the race against the click on a fast machine.
        std::promise<void> gate;
        deviceWorker().run([held = gate.get_future().share()](CLumoHWI&) { held.wait(); });
        // Built directly with the ReadKeys operation and its own session. exec() runs it modally.
        CLumoDialogProgress progress(*resources, deviceWorker(), theAppData, CLumoDialogProgress::ReadKeys,
                                     std::make_shared<KeyboardSession>(), window.get());
        const QPoint cancel = centreOf(skin::buttonOf(skin::progress::kLayout, skin::progress::Cancel).rect);
        QTimer::singleShot(0, &progress, [&] { QTest::mouseClick(&progress, Qt::LeftButton, {}, cancel); });
        // Cancel ends the dialog while the read is still held up behind the gate.
        QCOMPARE(progress.exec(), int(QDialog::Rejected));
        QCOMPARE(theAppData.HWCode[keySlot(4, 0)], 4); // the read has not ended
        gate.set_value();
        QVERIFY(deviceWorker().waitUntilIdle(std::chrono::seconds(10)));
        // Once the worker is free, the read runs and its result still reaches the model.
        QTRY_COMPARE(theAppData.HWCode[keySlot(4, 0)], 30);
    }

    void cancelledFailedReadLeavesModelForNextWrite()
    {
        open();
        // The first report fails, so the cancelled read leaves the model as it was.
        orvoSimFailReport(1); // the read below fails; its worker still holds on until its second is over
        CLumoDialogProgress read(*resources, deviceWorker(), theAppData, CLumoDialogProgress::ReadKeys,
                                 std::make_shared<KeyboardSession>(), window.get());
        const QPoint cancel = centreOf(skin::buttonOf(skin::progress::kLayout, skin::progress::Cancel).rect);
        QTimer::singleShot(0, &read, [&] { QTest::mouseClick(&read, Qt::LeftButton, {}, cancel); });
        QCOMPARE(read.exec(), int(QDialog::Rejected));

        theAppData.HWCode[keySlot(4, 0)] = 30;
        const ModelCopy written = ModelCopy::take();
        CPromptScript script;
        // The next write goes through normally, and the model is not changed by the earlier failed
        // read.
        click(skin::mainwindow::WriteKeys);
        QCOMPARE(script.seen, QStringList{QStringLiteral("OK!")});
        QCOMPARE(orvoSimKeyConfiguration(0, 4), (std::vector<int>{0, 1, 30}));
        QVERIFY2(ModelCopy::take() == written, ModelCopy::take().firstDifference(written));
    }

    void progressBarShowsRealFraction_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("width");
        // Each row posts one progress value for an operation and expects a bar width. The last key
        // slot and the light read reach the full 400.
        QTest::newRow("keys, half") << int(DeviceOperation::WriteKeys) << 80 << 198;
        QTest::newRow("keys, 88 is not full") << int(DeviceOperation::ReadKeys) << 88 << 218;
        QTest::newRow("keys, last slot") << int(DeviceOperation::ReadKeys) << 161 << 400;
        QTest::newRow("light") << int(DeviceOperation::ReadLight) << 150 << 400;
    }

    void progressBarShowsRealFraction()
    {
        QFETCH(int, operation);
        QFETCH(int, value);
        QFETCH(int, width);
        // Not shown, so nothing is exchanged; the progress arrives as the library posts it.
        CFakeExchangeRunner runner;
        CLumoDialogProgress progress(*resources, runner, theAppData, DeviceOperation(operation),
                                     std::make_shared<KeyboardSession>());
        // The posted message reaches the dialog through its window id, and QTRY waits for the
        // event loop to deliver it.
        QVERIFY(postMessage(progress.windowId(), WM_DEVICE_PROGRESS, WPARAM(value), 0));
        QTRY_COMPARE(progress.progress(), value);
        QCOMPARE(progress.barWidth(), width);
    }

    // The version read through the program's own worker, against the simulated keyboard.
    void firmwareVersionReadShowsTheKeyboardsVersion()
    {
        open();
        CLumoDialogFirmwareUpdate dialog(*resources, deviceWorker(), theAppData.language, window.get());
        dialog.show();
        QVERIFY(clickItem(dialog, skin::firmware::GetVersion));
        QTRY_COMPARE(dialog.versionText(), QStringLiteral("ORVO-SIM 1.00"));
    }

    void mainWindowOpensItModallyForItsFirmwareButton()
    {
        CLumoDlg window(*resources, theAppData, deviceWorker());
        QVERIFY(window.openWindow());
        window.show();
        bool opened = false;
        QTimer::singleShot(0, &window, [&opened] {
            auto* modal = qobject_cast<CLumoDialogFirmwareUpdate*>(QApplication::activeModalWidget());
            opened = modal != nullptr;
            if (modal != nullptr)
                QTest::mouseClick(modal, Qt::LeftButton, Qt::NoModifier,
                                  centreOf(skin::buttonOf(skin::firmware::kLayout, skin::firmware::Close).rect));
        });
        window.runCommand(skin::mainwindow::Firmware);
        QVERIFY(opened);
    }

    void windowIdDeliversOnTheWindowsThreadUntilTheWindowGoes()
    {
        HWND id = 0;
        {
            CFakeExchangeRunner runner;
            CLumoDialogProgress progress(*resources, runner, theAppData, DeviceOperation::ReadKeys,
                                         std::make_shared<KeyboardSession>());
            id = progress.windowId();
            // Posted from another thread, received on ours.
            std::thread poster([id] { postMessage(id, WM_DEVICE_PROGRESS, 42, 0); });
            poster.join();
            // The dialog starts at 1, so 42 shows that the message arrived.
            QCOMPARE(progress.progress(), 1); // not before our event loop runs
            QTRY_COMPARE(progress.progress(), 42);
        }
        // After the dialog is destroyed, posting to its id fails.
        QVERIFY(!postMessage(id, WM_DEVICE_PROGRESS, 43, 0));
    }

    void watcherSeesHidrawNodesOnly()
    {
        QTemporaryDir dev;
        // Watches the temporary folder as it would watch the device folder.
        CDeviceWatcher watcher(dev.path());
        QSignalSpy changed(&watcher, &CDeviceWatcher::devicesChanged);
        auto touch = [&](const QString& name) {
            QFile file(dev.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        };
        touch(QStringLiteral("tty7"));
        // A tty node causes no signal within 300 ms.
        QVERIFY(!changed.wait(300));
        touch(QStringLiteral("hidraw3"));
        QVERIFY(changed.wait(2000));
        QVERIFY(QFile::remove(dev.filePath(QStringLiteral("hidraw3"))));
        QVERIFY(changed.wait(2000));
        // Creating the hidraw node and removing it each signal once, so exactly two in all.
        QCOMPARE(changed.count(), 2);
    }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
