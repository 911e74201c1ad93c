// Recording in the key assignment dialog's window: the keys through the library's keyboard grab (pipes stand in for
// the keyboards, as in the grab's own tests) and through the window's own key events, and the grab released on
// every way out of a recording. What a recording makes of the keys is the recorder's (KeyRecorderTest).

#include "LumoDialogKeyMapSettings.h"

#include <AppData.h>
#include <KeyCatalogue.h>
#include <KeyGrab.h>
#include <OrvoConfig.h>
#include <OrvoSim.h>
#include <PromptScript.h>
#include <SkinResources.h>
#include <UserPrompts.h>
#include <WindowClicks.h>
#include <layout/KeyDialogLayout.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <linux/input.h>
#include <poll.h>
#include <unistd.h>

#include <memory>
#include <vector>

using namespace skin::keydialog;
using namespace std::chrono_literals;

namespace {

constexpr int KeyQ = 30;

// A keyboard for the grab: events written to a pipe. The grab closes the read end when it lets the keyboard go.
class FakeKeyboard
{
public:
    FakeKeyboard() { QVERIFY(pipe2(fds, O_CLOEXEC) == 0); }
    ~FakeKeyboard()
    {
        for (int fd : fds) {
            if (fd >= 0) {
                close(fd);
            }
        }
    }
    int giveReader() { return std::exchange(fds[0], -1); }
    void key(unsigned short code, int value)
    {
        input_event event{};
        event.type = EV_KEY;
        event.code = code;
        event.value = value;
        QCOMPARE(write(fds[1], &event, sizeof event), ssize_t(sizeof event));
    }
    void unplug() { close(std::exchange(fds[1], -1)); }
    bool released() const
    {
        pollfd writer{fds[1], POLLOUT, 0};
        return poll(&writer, 1, 2000) == 1 && (writer.revents & POLLERR) != 0;
    }

private:
    int fds[2] = {-1, -1};
};

bool noKeyDown(int)
{
    return false;
}
bool grabTaken(int, bool)
{
    return true;
}
const keygrab::SourceOps fakeOps{noKeyDown, grabTaken};

// One key event of the sequence both paths record: a Linux key code and 0 release, 1 press, 2 auto-repeat.
struct KeyStroke
{
    unsigned short linuxCode;
    int value;
};
// A with auto-repeat, right shift held over the keypad's Enter, then the main Enter.
const std::vector<KeyStroke> kStrokes = {
    {KEY_A, 1},       {KEY_A, 2},       {KEY_A, 2},          {KEY_A, 0},     {KEY_RIGHTSHIFT, 1},
    {KEY_KPENTER, 1}, {KEY_KPENTER, 0}, {KEY_RIGHTSHIFT, 0}, {KEY_ENTER, 1}, {KEY_ENTER, 0},
};

std::vector<std::u16string> stepsOf(const CItemList& list)
{
    return list.itemTexts();
}

// Chooses a command of the step menu once it is open: an entry, then an item of its submenu (-1: the entry itself).
void chooseFromStepMenu(int entry, int item)
{
    QTimer::singleShot(0, [entry, item] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu != nullptr);
        QAction* chosen = menu->actions().at(entry);
        if (item >= 0) {
            chosen = chosen->menu()->actions().at(item);
        }
        chosen->trigger();
        menu->close();
    });
}

QStringList textsOf(const QList<QAction*>& actions)
{
    QStringList texts;
    for (const QAction* action : actions) {
        texts << action->text();
    }
    return texts;
}

} // namespace

class KeyDialogRecordingTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<CSkinResources> resources;
    std::unique_ptr<CLumoDialogKeyMapSettings> dialog;
    QTemporaryDir noKeyboards;
    std::chrono::milliseconds clockNow{0};

    void open()
    {
        // Every reading of the clock is 10 ms after the one before: both paths measure the same delays.
        dialog = std::make_unique<CLumoDialogKeyMapSettings>(*resources, theAppData, nullptr, factoryHWCode, [this] {
            clockNow += 10ms;
            return std::chrono::nanoseconds(clockNow);
        });
        dialog->show();
    }

    void click(int id) { QVERIFY2(clickItem(*dialog, id), QByteArray::number(id)); }

    // The macro page with a macro to record into, recording.
    void recordMacro()
    {
        open();
        click(MacroTab);
        click(RecordMacro);
        QCOMPARE(dialog->recorder().recording(), CKeyRecorder::Recording::Macro);
    }

    // The grab holds a fake keyboard before the dialog installs it, which then only takes its messages.
    void grabFake(FakeKeyboard& keyboard, std::chrono::milliseconds idleTimeout = 60s)
    {
        QVERIFY(keygrab::installHookOn(0, {{keyboard.giveReader(), true}}, idleTimeout, fakeOps));
    }

    void sendWindowKey(const KeyStroke& stroke)
    {
        // X11 reports a held key as release and press pairs marked as repeats.
        if (stroke.value == 2) {
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, stroke.linuxCode + 8, 0, 0, QString(), true);
            QApplication::sendEvent(dialog.get(), &release);
        }
        QKeyEvent event(stroke.value == 0 ? QEvent::KeyRelease : QEvent::KeyPress, 0, Qt::NoModifier,
                        stroke.linuxCode + 8, 0, 0, QString(), stroke.value == 2);
        QApplication::sendEvent(dialog.get(), &event);
        // The window hands the key to the library, which posts it back as the grab would.
        QCoreApplication::processEvents();
    }

private slots:
    void initTestCase()
    {
        resources = std::make_unique<CSkinResources>();
        QVERIFY(resources->loadResourceFileBesideProgram());
        QVERIFY(resources->loadBitmaps() > 0);
        buildKeyCatalogue(theAppData);
        QVERIFY(noKeyboards.isValid());
    }

    void init()
    {
        resetToDefaults(theAppData);
        theAppData.language = LANGUAGE_ENGLISH;
        theAppData.currentKey = KeyQ;
        theAppData.currentLayer = 0;
        theAppData.PredefinedMacro = CItemList(7);
        theAppData.PredefinedMacro.append(u"M");
        theAppData.PredefinedMacro.setChild(theAppData.PredefinedMacro.CursorPos, CItemList(7));
        clockNow = 0ms;
        // The grab finds no keyboard of the machine: only the fakes, or none.
        OrvoConfig config = orvoConfiguration();
        config.inputDir = noKeyboards.path().toStdString();
        orvoConfigure(config);
    }

    void cleanup()
    {
        dialog.reset();
        UninstallHook();
        orvoResetConfiguration();
    }

    void grabAndWindowRecordTheSameSteps()
    {
        FakeKeyboard keyboard;
        grabFake(keyboard);
        recordMacro();
        QVERIFY(IsHookInstalled());
        for (const KeyStroke& stroke : kStrokes) {
            keyboard.key(stroke.linuxCode, stroke.value);
        }
        // The repeats are dropped; the delay runs from the press.
        const std::vector<std::u16string> expected = {
            u"A  ↓↓",           u"[30 ms]",     u"A  ↑↑",     u"[10 ms]",     u"Right SHIFT  ↓↓",
            u"[10 ms]",         u"(Enter)  ↓↓", u"[10 ms]",   u"(Enter)  ↑↑", u"[10 ms]",
            u"Right SHIFT  ↑↑", u"[10 ms]",     u"ENTER  ↓↓", u"[10 ms]",     u"ENTER  ↑↑",
        };
        QTRY_COMPARE(dialog->settings().macroContent().count(), expected.size());
        const std::vector<std::u16string> grabbed = stepsOf(dialog->settings().macroContent());
        QCOMPARE(grabbed, expected);
        click(Confirm); // stops only
        QVERIFY(!IsHookInstalled());
        QVERIFY(keyboard.released());
        QVERIFY(dialog->isVisible());

        // The same keys typed into the window when no keyboard can be grabbed.
        recordMacro();
        QVERIFY(!IsHookInstalled());
        QVERIFY(QWidget::keyboardGrabber() == dialog.get());
        for (const KeyStroke& stroke : kStrokes) {
            sendWindowKey(stroke);
        }
        QCOMPARE(stepsOf(dialog->settings().macroContent()), expected);
        click(RecordMacro);
        QCOMPARE(dialog->recorder().recording(), CKeyRecorder::Recording::None);
        QVERIFY(QWidget::keyboardGrabber() == nullptr);
        QCOMPARE(stepsOf(dialog->settings().macroContent()), expected);
    }

    void everyWayOutReleasesTheGrab_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("note"); // what the dialog says afterwards, in English
        QTest::newRow("safety stop") << QStringLiteral("idle")
                                     << QStringLiteral("Recording stopped after 60 s without a key");
        QTest::newRow("keyboard unplugged")
            << QStringLiteral("unplug") << QStringLiteral("Recording stopped: the keyboard went away");
        QTest::newRow("dialog closed") << QStringLiteral("close") << QString();
        QTest::newRow("dialog destroyed") << QStringLiteral("destroy") << QString();
        QTest::newRow("program ending") << QStringLiteral("quit") << QString();
    }

    void everyWayOutReleasesTheGrab()
    {
        QFETCH(QString, way);
        QFETCH(QString, note);
        FakeKeyboard keyboard;
        grabFake(keyboard, way == QStringLiteral("idle") ? 200ms : 60s);
        recordMacro();
        keyboard.key(KEY_B, 1); // held when the recording stops
        QTRY_COMPARE(dialog->settings().macroContent().count(), std::size_t(1));
        if (way == QStringLiteral("unplug")) {
            keyboard.unplug();
        } else if (way == QStringLiteral("close")) {
            dialog->close();
        } else if (way == QStringLiteral("destroy")) {
            dialog.reset();
        } else if (way == QStringLiteral("quit")) {
            QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit");
        }
        QTRY_VERIFY(!IsHookInstalled());
        if (way != QStringLiteral("unplug")) {
            QVERIFY(keyboard.released());
        }
        if (dialog) {
            QTRY_COMPARE(dialog->recorder().recording(), CKeyRecorder::Recording::None);
            const BilingualText* said = dialog->recorder().grabEndNote();
            QCOMPARE(said == nullptr ? QString() : QString::fromUtf16(said->en.data(), said->en.size()), note);
            // The recorded press stays in its macro.
            QCOMPARE(dialog->settings().macroList().childAt(0).count(), std::size_t(1));
        }
    }

    void windowRecordingSaysWhereKeysComeFromAndIgnoresShortcuts()
    {
        recordMacro();
        const QImage recording = dialog->grab().toImage();
        // Esc and Tab are keys to record: the dialog neither closes nor moves the focus.
        sendWindowKey({KEY_ESC, 1});
        sendWindowKey({KEY_ESC, 0});
        QVERIFY(dialog->isVisible());
        QCOMPARE(stepsOf(dialog->settings().macroContent()),
                 (std::vector<std::u16string>{u"ESC  ↓↓", u"[10 ms]", u"ESC  ↑↑"}));
        QVERIFY(dialog->findItem(RecordMacro)->active);
        QVERIFY(dialog->findItem(StopMacroLabel)->visible);
        QVERIFY(!dialog->findItem(RecordMacroLabel)->visible);
        // A click anywhere, off the items too, stops.
        QTest::mouseClick(dialog.get(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 312));
        QCOMPARE(dialog->recorder().recording(), CKeyRecorder::Recording::None);
        QVERIFY(!dialog->findItem(RecordMacro)->active);
        QVERIFY(!dialog->findItem(StopMacroLabel)->visible);
        QVERIFY(dialog->findItem(RecordMacroLabel)->visible);
        QVERIFY(dialog->grab().toImage() != recording); // the note went with the recording
    }

    void clickOnAControlStopsTheRecording_data()
    {
        QTest::addColumn<bool>("combination");
        QTest::newRow("keys of the combination") << true;
        QTest::newRow("scroll bar of the steps") << false;
    }

    void clickOnAControlStopsTheRecording()
    {
        QFETCH(bool, combination);
        theAppData.PredefinedCombo = CItemList(5);
        theAppData.PredefinedCombo.append(u"C");
        theAppData.PredefinedCombo.setChild(theAppData.PredefinedCombo.CursorPos, CItemList(5));
        open();
        if (combination) {
            click(ComboMode);
            click(RecordCombo);
        } else {
            click(MacroTab);
            click(RecordMacro);
        }
        sendWindowKey({KEY_A, 1});
        QVERIFY(dialog->recorder().recording() != CKeyRecorder::Recording::None);
        QWidget* control = combination ? dialog->findChild<QPlainTextEdit*>(QStringLiteral("comboKeysEdit"))->viewport()
                                       : dialog->findChild<QWidget*>(QStringLiteral("contentScrollBar"));
        QVERIFY(control->isVisible());
        QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, control->rect().center());
        QCOMPARE(dialog->recorder().recording(), CKeyRecorder::Recording::None);
        QVERIFY(QWidget::keyboardGrabber() == nullptr);
    }

    // Keys past an emulation's six are dropped, and the line under the lists says why, in the window's language.
    void emulationAtItsLimitSaysSo_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("note");
        QTest::newRow("English") << QString::fromLatin1(LANGUAGE_ENGLISH) << QStringLiteral("6 keys at most");
        QTest::newRow("Chinese") << QString::fromLatin1(LANGUAGE_CHINESE) << QStringLiteral("最多 6 个按键");
    }

    void emulationAtItsLimitSaysSo()
    {
        QFETCH(QString, language);
        QFETCH(QString, note);
        theAppData.language = language.toStdString();
        theAppData.PredefinedEmu = CItemList(7);
        theAppData.PredefinedEmu.append(u"E");
        theAppData.PredefinedEmu.setChild(theAppData.PredefinedEmu.CursorPos, CItemList(7));
        open();
        click(EmulationTab);
        click(RecordEmulation);
        const QString whileRecording = dialog->recordingNote();
        for (unsigned short key : {KEY_A, KEY_B, KEY_C, KEY_D, KEY_E}) {
            sendWindowKey({key, 1});
            sendWindowKey({key, 0});
        }
        QCOMPARE(dialog->recordingNote(), whileRecording);
        for (unsigned short key : {KEY_F, KEY_G}) {
            sendWindowKey({key, 1});
            sendWindowKey({key, 0});
        }
        QCOMPARE(dialog->settings().emuContent().count(), std::size_t(6));
        QCOMPARE(dialog->recordingNote(), note);
        click(RecordEmulation); // stops; the note stays on its page only
        QCOMPARE(dialog->recordingNote(), note);
        click(MacroTab);
        QVERIFY(dialog->recordingNote().isEmpty());
        click(EmulationTab);
        QCOMPARE(dialog->recordingNote(), note);
    }

    void singleKeyTheKeyboardCannotSendIsSaidInTheLanguage()
    {
        auto prompts = std::make_unique<CPromptScript>();
        theAppData.language = LANGUAGE_CHINESE;
        open();
        click(RecordSingle);
        sendWindowKey({KEY_SLEEP, 1});
        sendWindowKey({KEY_SLEEP, 0});
        const QStringList messages = prompts->messages;
        prompts.reset();
        QCOMPARE(messages, QStringList{QStringLiteral("键盘不支持此按键：Sleep\na=95, b=0, c=1023")});
        // Confirm goes on after a single key recording.
        click(Confirm);
        QVERIFY(!dialog->isVisible());
    }

    void stepRowsEditDelaysAndOfferTheStepMenu()
    {
        theAppData.PredefinedMacro.setChild(theAppData.PredefinedMacro.CursorPos, [] {
            CItemList steps(7);
            for (const char16_t* step : {u"A  ↓↓", u"[120 ms]", u"A  ↑↑"}) {
                steps.append(step);
            }
            return steps;
        }());
        open();
        click(MacroTab);
        auto* delay = dialog->findChild<QLineEdit*>(QStringLiteral("delayEdit"));
        QVERIFY(delay != nullptr);
        // The second click on a delay step edits it in place; the typed value is clamped.
        click(FirstStepRow + 1);
        QVERIFY(!delay->isVisible());
        click(FirstStepRow + 1);
        QVERIFY(delay->isVisible());
        QCOMPARE(delay->geometry(), dialog->findItem(FirstStepRow + 1)->qrect());
        QCOMPARE(delay->text(), QStringLiteral("120"));
        QTest::keyClicks(delay, QStringLiteral("70000"));
        QTest::keyClick(delay, Qt::Key_Return);
        QVERIFY(!delay->isVisible());
        QVERIFY(dialog->isVisible());
        QCOMPARE(stepsOf(dialog->settings().macroContent()),
                 (std::vector<std::u16string>{u"A  ↓↓", u"[65535 ms]", u"A  ↑↑"}));

        // A right click on the delay step: "Left Click" > "Click" inserts before it. The menu and its submenus
        // take the colours and font of the program's messages.
        QStringList entries;
        QList<QWidget*> menus;
        QTimer::singleShot(0, [&entries, &menus] {
            QWidget* menu = QApplication::activePopupWidget();
            entries = textsOf(menu->actions());
            menus = {menu, menu->actions().at(0)->menu()};
            const std::unique_ptr<QMessageBox> message = programMessageBox(nullptr, QString());
            for (const QWidget* shown : menus) {
                QCOMPARE(shown->palette().color(QPalette::Window), message->palette().color(QPalette::Window));
                QCOMPARE(shown->palette().color(QPalette::WindowText), message->palette().color(QPalette::WindowText));
                QCOMPARE(shown->font(), message->font());
            }
        });
        chooseFromStepMenu(0, 2);
        QTest::mouseClick(dialog.get(), Qt::RightButton, Qt::NoModifier,
                          dialog->findItem(FirstStepRow + 1)->qrect().center());
        QCOMPARE(menus.size(), 2);
        QCOMPARE(entries,
                 (QStringList{QStringLiteral("Left Click"), QStringLiteral("Right Click"),
                              QStringLiteral("Middle Click"), QStringLiteral("Wheel"), QStringLiteral("Delete")}));
        QCOMPARE(stepsOf(dialog->settings().macroContent()),
                 (std::vector<std::u16string>{u"A  ↓↓", u"[0 ms]", u"Mouse Key Left", u"[0 ms]", u"Mouse Key Left",
                                              u"[65535 ms]", u"A  ↑↑"}));
        // "Delete" on the last step takes the delay step before it too.
        chooseFromStepMenu(4, -1);
        QTest::mouseClick(dialog.get(), Qt::RightButton, Qt::NoModifier,
                          dialog->findItem(FirstStepRow + 6)->qrect().center());
        QCOMPARE(dialog->settings().macroContent().count(), std::size_t(5));

        // "Auto delay" keeps the key steps and lets the interval be typed; "Record delay" gives the recorded delays
        // back while the steps are unchanged.
        auto* interval = dialog->findChild<QLineEdit*>(QStringLiteral("intervalEdit"));
        QVERIFY(!interval->isEnabled());
        click(AutoDelay);
        QVERIFY(interval->isEnabled());
        QCOMPARE(dialog->focusWidget(), interval);
        QCOMPARE(stepsOf(dialog->settings().macroContent()),
                 (std::vector<std::u16string>{u"A  ↓↓", u"Mouse Key Left", u"Mouse Key Left"}));
        interval->selectAll();
        QTest::keyClicks(interval, QStringLiteral("99999"));
        QCOMPARE(interval->text(), QStringLiteral("60000"));
        click(RecordDelay);
        QVERIFY(!interval->isEnabled());
        QCOMPARE(stepsOf(dialog->settings().macroContent()),
                 (std::vector<std::u16string>{u"A  ↓↓", u"[0 ms]", u"Mouse Key Left", u"[0 ms]", u"Mouse Key Left"}));
        QCOMPARE(dialog->settings().macroContent().Delay, 60000u);
    }

    void recordDelayOnAMacroTooLongForItSaysWhy()
    {
        theAppData.PredefinedMacro.setChild(theAppData.PredefinedMacro.CursorPos, [] {
            CItemList steps(7);
            steps.IsAutoInterval = true;
            for (int i = 0; i < 401; ++i) {
                steps.append(u"A");
            }
            return steps;
        }());
        for (const char* language : {LANGUAGE_CHINESE, LANGUAGE_ENGLISH}) {
            theAppData.language = language;
            open();
            click(MacroTab);
            CPromptScript prompts;
            click(RecordDelay);
            QCOMPARE(prompts.messages, QStringList{QString::fromStdU16String(
                                           std::u16string(textIn(CKeyRecorder::TooLongForDelaysText, language)))});
            QVERIFY(dialog->settings().macroContent().IsAutoInterval);
            QCOMPARE(dialog->settings().macroContent().count(), std::size_t(401));
        }
    }
};

QTEST_MAIN(KeyDialogRecordingTest)
#include "KeyDialogRecordingTest.moc"
