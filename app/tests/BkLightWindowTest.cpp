// The backlight dialog as the main window opens it, against the simulated keyboard through the progress dialog
// and the worker, driven by clicks at the items' rectangles. The colour chooser and the messages are answered by a
// script in place of the dialogs.

#include "DeviceWorker.h"
#include "LumoDialogBkLightSettings.h"
#include "LumoDlg.h"

#include <AppData.h>
#include <KeyCatalogue.h>
#include <OrvoSim.h>
#include <Profile.h>
#include <PromptScript.h>
#include <SkinResources.h>
#include <UserPrompts.h>

#include <QSignalSpy>
#include <WindowClicks.h>
#include <layout/BacklightLayout.h>
#include <layout/MainLayout.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace {

using Colour = CBkLightSettings::Colour;
using namespace skin::backlight;

// Returns one row of theAppData.lightValues, the model that the dialog starts from and that
// Confirm writes into. The tests use the area number as the row, so rowOf(3) is area 3, which is
// F2 in keysSelectAreasAndChooseTheirColour.
Colour rowOf(int row)
{
    return {theAppData.lightValues[row][0], theAppData.lightValues[row][1], theAppData.lightValues[row][2]};
}

// Sets every row, row 0 included, to one colour. Tests use it to make the model differ from what
// the simulated keyboard holds, so a Read or Write shows up as a change.
void fillModel(const Colour& colour)
{
    for (auto& row : theAppData.lightValues)
        std::copy(colour.begin(), colour.end(), row);
}

// sendEvent delivers the event synchronously, so the dialog has handled it before this returns.
// `buttons` is the state held after the event, which is why a release passes Qt::NoButton.
void sendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // A move reports no button of its own; presses, releases and double clicks all report the left
    // button.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, buttons, modifiers);
    QApplication::sendEvent(widget, &event);
}

// A click as the window system delivers it, or a double click: press, release, press, double click, release.
void click(QWidget* dialog, int id)
{
    // The static_cast assumes the widget is the backlight dialog. The item is found by id, and its
    // rectangle's centre is hit.
    const QPoint at = centreOf(static_cast<CLumoDialogBkLightSettings*>(dialog)->findItem(id)->rect);
    sendMouse(dialog, QEvent::MouseButtonPress, at, Qt::LeftButton);
    sendMouse(dialog, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

// The first click comes in full before the second press. The dialog therefore gets a plain click
// on the area before the double click, as it would from a real mouse.
void doubleClick(QWidget* dialog, int id)
{
    click(dialog, id);
    const QPoint at = centreOf(static_cast<CLumoDialogBkLightSettings*>(dialog)->findItem(id)->rect);
    sendMouse(dialog, QEvent::MouseButtonPress, at, Qt::LeftButton);
    sendMouse(dialog, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
    sendMouse(dialog, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

// The left button is held through both moves, so the dialog sees a drag rather than hovering. The
// modifiers ride on every event, so Ctrl counts from press to release. The midpoint adds a move
// between the two ends.
void drag(QWidget* dialog, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers)
{
    sendMouse(dialog, QEvent::MouseButtonPress, from, Qt::LeftButton, modifiers);
    sendMouse(dialog, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton, modifiers);
    sendMouse(dialog, QEvent::MouseMove, to, Qt::LeftButton, modifiers);
    sendMouse(dialog, QEvent::MouseButtonRelease, to, Qt::NoButton, modifiers);
}

// Area items are those for which areaOfItem gives a nonzero number. The order follows
// dialog.items(), and in these tests that order comes out ascending.
std::vector<int> selectedAreas(CLumoDialogBkLightSettings& dialog)
{
    // Without this paint, the active flags could still show the selection from before the last
    // event.
    dialog.grab(); // the items' active flags follow the selection at every paint
    std::vector<int> areas;
    for (const CSkinItem& item : dialog.items()) {
        if (areaOfItem(item.id) != 0 && item.active)
            areas.push_back(areaOfItem(item.id));
    }
    return areas;
}

} // namespace

class BkLightWindowTest : public QObject
{
    Q_OBJECT

private:
    // Holds each test's simulated keyboard file, its backup state folder and the profiles it
    // saves. The whole folder goes away with the test object.
    QTemporaryDir folder;
    std::unique_ptr<CSkinResources> resources;
    // Created again in every init() and destroyed first in cleanup(), so no test sees another
    // test's window.
    std::unique_ptr<CLumoDlg> window;

    // Opens the backlight dialog with the main window's button and runs work in it; the dialog must be closed by
    // then. Returns how it closed.
    int inDialog(const std::function<void(CLumoDialogBkLightSettings&)>& work)
    {
        // Stays -1 if the dialog never emits finished, or if work left it open.
        int result = -1;
        // The zero-delay timer fires inside the event loop that the modal dialog's click starts.
        // The work therefore runs while the dialog is the active modal widget.
        QTimer::singleShot(0, window.get(), [&] {
            auto* dialog = qobject_cast<CLumoDialogBkLightSettings*>(QApplication::activeModalWidget());
            // qFatal ends the whole test program, not just the current function.
            if (dialog == nullptr)
                qFatal("the Backlight button opened no backlight dialog");
            // The connection uses the dialog as its context and writes the code into `result` by
            // reference. That reference is still valid because inDialog has not returned while the
            // dialog is running.
            connect(dialog, &QDialog::finished, dialog, [&result](int code) { result = code; });
            work(*dialog);
            // Rejecting lets the click below return instead of hanging. It also emits finished
            // with Rejected, which is why -1 is written again after it.
            if (dialog->isVisible()) {
                qWarning("the backlight dialog stayed open");
                dialog->reject();
                result = -1;
            }
        });
        // The lambda above only runs if this click opens the dialog modally. The result is read
        // after the click has returned.
        QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier,
                          centreOf(window->findItem(skin::mainwindow::Backlight)->rect));
        return result;
    }

private slots:
    // Skin resources, bitmaps and the key catalogue are loaded once for all test functions.
    void initTestCase()
    {
        QVERIFY(folder.isValid());
        resources = std::make_unique<CSkinResources>();
        QVERIFY(resources->loadResourceFileBesideProgram());
        QVERIFY(resources->loadBitmaps() > 0);
        buildKeyCatalogue(theAppData);
    }

    // Each test function gets its own simulated keyboard file named after the function. A keyboard
    // written by one test is therefore never read by another.
    void init()
    {
        QVERIFY(
            orvoSimEnable(folder.filePath(QStringLiteral("%1.sim").arg(QTest::currentTestFunction())).toStdString()));
        // A short read timeout keeps the silent-keyboard row from waiting long for replies that
        // never come.
        orvoSetReadTimeout(300);
        // Backups of the keyboard go to this test's folder.
        qputenv("XDG_STATE_HOME",
                folder.filePath(QStringLiteral("%1-state").arg(QTest::currentTestFunction())).toUtf8());
        // The messages and names compared below are English, apart from the data rows that set
        // Chinese themselves.
        theAppData.language = LANGUAGE_ENGLISH;
        window = std::make_unique<CLumoDlg>(*resources, theAppData, deviceWorker());
        QVERIFY(window->openWindow());
        window->show();
        // Every test starts from an all-black model, which is what the expected initial colours
        // and the unchanged rows rely on.
        fillModel({0, 0, 0});
    }

    // The order matters: close the window, let the worker finish queued exchanges for up to 20
    // seconds, deliver their results to the event loop, then close the device on the worker's
    // thread.
    void cleanup()
    {
        window.reset();
        QVERIFY(deviceWorker().waitUntilIdle(std::chrono::seconds(20)));
        QCoreApplication::processEvents();
        deviceWorker().runAndWait([](CLumoHWI& device) { device.__closeDev(); });
    }

    void setAllRedThenConfirmReachesModelAndProfile()
    {
        // The script's one colour answers the chooser that SetAll opens.
        CPromptScript script({{.colour = QColor(255, 0, 0)}});
        const int result = inDialog([](CLumoDialogBkLightSettings& dialog) {
            click(&dialog, SetAll);
            click(&dialog, Confirm);
        });
        QCOMPARE(result, int(QDialog::Accepted));
        // The chooser opened on the model's black, so SetAll starts from the present colour.
        QCOMPARE(script.initialColours, std::vector<QColor>{QColor(0, 0, 0)});
        for (int row = 0; row < LIGHT_ROWS; ++row)
            QCOMPARE(rowOf(row), (Colour{255, 0, 0}));
        QVERIFY(theAppData.askSaveOnExit);

        // A save followed by a load into a blackened model shows that the red reached the model,
        // not just the dialog. The loop checks rows 1 to 81.
        const std::filesystem::path profile = folder.filePath(QStringLiteral("red.prf")).toStdString();
        QCOMPARE(saveProfile(theAppData, profile).status, ProfileStatus::Ok);
        fillModel({0, 0, 0});
        QCOMPARE(loadProfile(theAppData, profile).status, ProfileStatus::Ok);
        for (int row = 1; row <= 81; ++row)
            QCOMPARE(rowOf(row), (Colour{255, 0, 0}));
    }

    void defaultThenWriteSendsZeros()
    {
        // Green is chosen once, for SetAll. Default then clears the working colours before the
        // second Write.
        CPromptScript script({{.colour = QColor(0, 255, 0)}});
        inDialog([](CLumoDialogBkLightSettings& dialog) {
            click(&dialog, SetAll);
            click(&dialog, Write);
            click(&dialog, Default);
            click(&dialog, Write);
            click(&dialog, Cancel);
        });
        // Each Write reports success with one message, so two Writes give two "OK!" entries.
        QCOMPARE(script.messages, (QStringList{QStringLiteral("OK!"), QStringLiteral("OK!")}));
        // 243 bytes are 81 areas times three channels, all zero after Default.
        QCOMPARE(orvoSimLight(), std::vector<std::uint8_t>(243, 0));
        QCOMPARE(rowOf(81), (Colour{0, 0, 0})); // the model changed, although the dialog was cancelled
        QVERIFY(!theAppData.askSaveOnExit);     // and the keyboard holds it: nothing to save
    }

    void colorSetColoursTheSelectedAreasAndEndsTheSelection()
    {
        // One blue answer colours both selected areas at once.
        CPromptScript script({{.colour = QColor(0, 0, 255)}});
        inDialog([](CLumoDialogBkLightSettings& dialog) {
            click(&dialog, areaItem(1));
            click(&dialog, areaItem(2));
            // Clicking two areas leaves both selected; a plain click does not clear the earlier
            // one.
            QCOMPARE(selectedAreas(dialog), (std::vector<int>{1, 2}));
            click(&dialog, ColorSet);
            // ColorSet empties the selection after colouring.
            QCOMPARE(selectedAreas(dialog), std::vector<int>{});
            QCOMPARE(dialog.settings().working(1), (Colour{0, 0, 255}));
            QCOMPARE(dialog.settings().working(2), (Colour{0, 0, 255}));
            QCOMPARE(dialog.settings().working(3), (Colour{0, 0, 0}));
            // Both frames are blue: 2 pixels outside the place, on every side.
            const QImage shown = dialog.grab().toImage();
            for (int area : {1, 2}) {
                const skin::SkinRect r = kAreas[area - 1].rect;
                for (QPoint p : {QPoint(r.left - 1, r.top + 5), QPoint(r.right + 1, r.top + 5),
                                 QPoint(r.left + 5, r.top - 2), QPoint(r.left + 5, r.bottom + 1)})
                    QCOMPARE(shown.pixelColor(p), QColor(0, 0, 255));
            }
            click(&dialog, Cancel);
        });
        // Cancel cleared the stored selection as well as discarding the colours.
        for (bool selected : theAppData.lightSelection)
            QVERIFY(!selected);
        QCOMPARE(rowOf(1), (Colour{0, 0, 0})); // cancelled
    }

    void keysSelectAreasAndChooseTheirColour()
    {
        // The answers are used in turn: blue for the first Return, green for the second.
        CPromptScript script({{.colour = QColor(0, 0, 255)}, {.colour = QColor(0, 255, 0)}});
        const int result = inDialog([](CLumoDialogBkLightSettings& dialog) {
            auto press = [&dialog](std::initializer_list<Qt::Key> keys) {
                for (Qt::Key key : keys)
                    QTest::keyClick(&dialog, key);
            };
            // ESC, then F1 and F2 into the selection; Space again takes F2 out and puts it back.
            press({Qt::Key_Right, Qt::Key_Right, Qt::Key_Space, Qt::Key_Right, Qt::Key_Space, Qt::Key_Space});
            // After this sequence the focus is on area 3, which the last Space turned off again.
            // One more Space gives {2, 3}.
            QCOMPARE(selectedAreas(dialog), std::vector<int>{2});
            press({Qt::Key_Space});
            QCOMPARE(selectedAreas(dialog), (std::vector<int>{2, 3}));
            // Enter colours the selection; with none left, the focused area alone.
            press({Qt::Key_Return});
            QCOMPARE(selectedAreas(dialog), std::vector<int>{});
            // Left moves the focus back to area 2. With the selection empty, Return colours area 2
            // alone, with the second answer, green.
            press({Qt::Key_Left, Qt::Key_Return});
            QCOMPARE(dialog.settings().working(2), (Colour{0, 255, 0}));
            QCOMPARE(dialog.settings().working(3), (Colour{0, 0, 255}));
            QCOMPARE(dialog.settings().working(1), (Colour{0, 0, 0}));
            press({Qt::Key_Escape});
        });
        QCOMPARE(result, int(QDialog::Rejected));
        // Two Returns opened the chooser twice, once for the selection and once for the focused
        // area.
        QCOMPARE(script.seen, (QStringList{QStringLiteral("colour dialog"), QStringLiteral("colour dialog")}));
    }

    void selectionEndsWithTheDialog()
    {
        // The dialog is cancelled with area 5 still selected.
        inDialog([](CLumoDialogBkLightSettings& dialog) {
            click(&dialog, areaItem(5));
            click(&dialog, Cancel);
        });
        QVERIFY(theAppData.lightSelection[5]); // kept while nobody looks, emptied at the next opening
        CPromptScript script({{.colour = QColor(0, 0, 255)}});
        inDialog([](CLumoDialogBkLightSettings& dialog) {
            // The selection kept from the cancelled dialog is emptied when the dialog opens again.
            QCOMPARE(selectedAreas(dialog), std::vector<int>{});
            click(&dialog, ColorSet);
            click(&dialog, Confirm);
        });
        // With nothing selected, the ColorSet and Confirm leave every row black and nothing to
        // save.
        for (int row = 0; row < LIGHT_ROWS; ++row)
            QCOMPARE(rowOf(row), (Colour{0, 0, 0}));
        QVERIFY(!theAppData.askSaveOnExit);
    }

    void doubleClickChoosesOneAreasColour_data()
    {
        // An invalid colour stands for the user cancelling the chooser, and the area then keeps
        // 10, 20, 30.
        QTest::addColumn<QColor>("chosen"); // invalid: the chooser is cancelled
        // Colour is CBkLightSettings::Colour, compared channel by channel.
        QTest::addColumn<Colour>("expected");
        QTest::newRow("its present colour") << QColor(10, 20, 30) << Colour{10, 20, 30};
        QTest::newRow("cancelled") << QColor() << Colour{10, 20, 30};
        QTest::newRow("another") << QColor(200, 100, 0) << Colour{200, 100, 0};
    }

    void doubleClickChoosesOneAreasColour()
    {
        QFETCH(QColor, chosen);
        QFETCH(Colour, expected);
        // Area 3's row is set before the dialog opens, so the chooser's initial colour can be
        // checked.
        theAppData.lightValues[3][0] = 10;
        theAppData.lightValues[3][1] = 20;
        theAppData.lightValues[3][2] = 30;
        CPromptScript script({{.colour = chosen}});
        inDialog([&](CLumoDialogBkLightSettings& dialog) {
            // Area 4 is selected first, to show that a double click on another area does not touch
            // it.
            click(&dialog, areaItem(4));
            doubleClick(&dialog, areaItem(3));
            QCOMPARE(dialog.settings().working(3), expected);
            // The double-clicked area is not selected, the other stays so.
            QCOMPARE(selectedAreas(dialog), std::vector<int>{4});
            click(&dialog, Confirm);
        });
        QCOMPARE(script.initialColours, std::vector<QColor>{QColor(10, 20, 30)});
        QCOMPARE(rowOf(3), expected);
        QCOMPARE(rowOf(4), (Colour{0, 0, 0}));
        // Only a colour that differs from 10, 20, 30 makes the model worth saving. For example,
        // the "its present colour" row leaves the flag false.
        QCOMPARE(theAppData.askSaveOnExit, expected != (Colour{10, 20, 30}));
    }

    void readThenCancelKeepsWhatTheKeyboardSent()
    {
        {
            CPromptScript script({{.colour = QColor(0, 255, 255)}});
            inDialog([](CLumoDialogBkLightSettings& dialog) {
                click(&dialog, SetAll);
                click(&dialog, Write);
                click(&dialog, Cancel);
            });
        }
        // The model now differs from the cyan the keyboard holds, so a Read is visible.
        fillModel({7, 7, 7});
        CPromptScript script;
        inDialog([](CLumoDialogBkLightSettings& dialog) {
            QCOMPARE(dialog.settings().working(30), (Colour{7, 7, 7}));
            click(&dialog, Read);
            QCOMPARE(dialog.settings().working(30), (Colour{0, 255, 255}));
            click(&dialog, Cancel);
        });
        QCOMPARE(script.messages, QStringList{QStringLiteral("OK!")});
        // Although the dialog was cancelled, the Read's colours reached the model.
        QCOMPARE(rowOf(81), (Colour{0, 255, 255}));
        // The third opening starts from the cyan that the cancelled Read left in the model.
        inDialog([](CLumoDialogBkLightSettings& dialog) {
            QCOMPARE(dialog.settings().working(1), (Colour{0, 255, 255}));
            click(&dialog, Cancel);
        });
    }

    // Read and Write through the program's worker, with the model and the dialog holding other colours than the
    // keyboard: what the dialog shows afterwards is what the keyboard holds.
    void readAndWriteShowWhatTheKeyboardHolds()
    {
        // Area n takes bytes 3*(n-1) to 3*(n-1)+2. For area 79 that is bytes 234 to 236, set here
        // to 1, 2, 3.
        int held[KEY_COUNT * 3] = {};
        held[3 * 78] = 1; // area 79, Down
        held[3 * 78 + 1] = 2;
        held[3 * 78 + 2] = 3;
        // The buffer goes to the keyboard on the worker's thread, before the dialog opens.
        deviceWorker().runAndWait([&held](CLumoHWI& device) { QVERIFY(device.setKeyboardLightArea(held)); });
        // The model's 9s differ from both the keyboard's zeros and its 1, 2, 3.
        fillModel({9, 9, 9});
        CPromptScript script({{.colour = QColor(255, 0, 0)}, {.colour = QColor(0, 0, 255)}});
        inDialog([](CLumoDialogBkLightSettings& dialog) {
            doubleClick(&dialog, areaItem(2)); // F1 red
            QCOMPARE(dialog.settings().working(2), (Colour{255, 0, 0}));
            click(&dialog, Read);
            // The Read replaced the red just chosen with what the keyboard holds: zero for F1, and
            // 1, 2, 3 for area 79.
            QCOMPARE(dialog.settings().working(2), (Colour{0, 0, 0}));
            QCOMPARE(dialog.settings().working(79), (Colour{1, 2, 3}));
            const skin::SkinRect f1 = kAreas[1].rect;
            // F1's frame is painted black after the Read, matching its new colour.
            QCOMPARE(dialog.grab().toImage().pixelColor(f1.left - 1, f1.top + 5), QColor(0, 0, 0));

            click(&dialog, areaItem(3));
            click(&dialog, ColorSet); // F2 blue
            click(&dialog, Write);
            QCOMPARE(dialog.settings().working(3), (Colour{0, 0, 255}));
            click(&dialog, Cancel);
        });
        QCOMPARE(script.messages, (QStringList{QStringLiteral("OK!"), QStringLiteral("OK!")}));
        QCOMPARE(rowOf(2), (Colour{0, 0, 0}));
        QCOMPARE(rowOf(79), (Colour{1, 2, 3}));
        QCOMPARE(rowOf(3), (Colour{0, 0, 255}));
        // Using the same layout as `held`, area 3 (F2) is bytes 6 to 8 and area 2 (F1) is bytes 3
        // to 5.
        const std::vector<std::uint8_t> light = orvoSimLight();
        QCOMPARE((std::vector<std::uint8_t>(light.begin() + 6, light.begin() + 9)),
                 (std::vector<std::uint8_t>{0, 0, 255}));
        QCOMPARE((std::vector<std::uint8_t>(light.begin() + 3, light.begin() + 6)),
                 (std::vector<std::uint8_t>{0, 0, 0}));
    }

    void hoverLightsButtonsAndTheirLabelsOnly()
    {
        inDialog([this](CLumoDialogBkLightSettings& dialog) {
            // Counts pixels in the Read label's rectangle that have the colour 0x32, 0x32, 0x32.
            // Before the hover there are none.
            auto darkLabelPixels = [&dialog] {
                const QImage shown = dialog.grab().toImage();
                const skin::SkinRect r = labelOf(kLayout, ReadLabel).rect;
                int count = 0;
                for (int y = r.top; y < r.bottom; ++y)
                    for (int x = r.left; x < r.right; ++x)
                        count += shown.pixelColor(x, y) == QColor(0x32, 0x32, 0x32);
                return count;
            };
            QCOMPARE(darkLabelPixels(), 0);
            const QPoint overRead = centreOf(buttonOf(kLayout, Read).rect);
            sendMouse(&dialog, QEvent::MouseMove, overRead, Qt::NoButton);
            QVERIFY(darkLabelPixels() > 10);

            // kAreas[9] is area 10. After hovering over it, its place is identical to the
            // background bitmap, so areas do not light up on hover.
            const skin::SkinRect r = kAreas[9].rect;
            sendMouse(&dialog, QEvent::MouseMove, centreOf(r), Qt::NoButton);
            const QRect place(r.left, r.top, r.width(), r.height());
            // Both sides are converted to RGB32, so only pixel values are compared and not image
            // formats.
            QCOMPARE(dialog.grab().toImage().copy(place).convertToFormat(QImage::Format_RGB32),
                     resources->bitmap(kLayout.bitmaps.background).copy(place).convertToFormat(QImage::Format_RGB32));
            click(&dialog, Cancel);
        });
    }

    void failedExchangeShowsFailureAndReadChangesNothing_data()
    {
        // Each row gives the command to click, the window's language, the one message expected and
        // how the keyboard fails.
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");
        // 0: the keyboard stops answering. A light write expects no reply, so only a failed report shows there.
        QTest::addColumn<int>("failingReport");
        const QString english = QString::fromLatin1(LANGUAGE_ENGLISH);
        const QString chinese = QString::fromLatin1(LANGUAGE_CHINESE);
        QTest::newRow("read, silent keyboard")
            << Read << english
            << QStringLiteral("Keyboard communication failed!\nThe keyboard does not answer. Plug it in again and try "
                              "again.")
            << 0;
        QTest::newRow("read, failed reply") << Read << chinese << QStringLiteral("键盘通信失败！") << 3;
        // The write's first report is the read of its backup: nothing is written.
        QTest::newRow("write, failed report")
            << Write << chinese
            << QStringLiteral("键盘通信失败！\n无法读取键盘原有的设置来备份，因此没有写入任何内容。") << 2;
    }

    // Unplugged while the colours go to the keyboard: the dialog closes with them in the model, and the main window
    // offers to save it before the program ends.
    void unplugDuringAWriteKeepsTheColoursAndOffersToSave()
    {
        fillModel({1, 2, 3});
        const QString saved = folder.filePath(QStringLiteral("colours.prf"));
        // The answers match the prompts in the order listed in `seen`: the colour, the save
        // question and the file dialog for `saved`.
        CPromptScript script({{.colour = QColor(9, 9, 9)}, {true, {}}, {false, saved}});
        // Watches the main window, which finishes after the disconnection. QTRY waits up to 5
        // seconds for that.
        QSignalSpy finished(window.get(), &QDialog::finished);
        const int result = inDialog([](CLumoDialogBkLightSettings& dialog) {
            click(&dialog, areaItem(6));
            click(&dialog, ColorSet);
            // The keyboard is unplugged after the colour is chosen, so only the Write meets the
            // disconnection.
            orvoSimSetPlugged(false);
            click(&dialog, Write);
        });
        // The dialog still ends as accepted, with the colours kept in the model.
        QCOMPARE(result, int(QDialog::Accepted));
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 5000);
        QCOMPARE(script.seen,
                 (QStringList{QStringLiteral("colour dialog"), QStringLiteral("Save configuration file?"),
                              QStringLiteral("file dialog"), QStringLiteral("Keyboard is disconnected")}));
        QCOMPARE(rowOf(6), (Colour{9, 9, 9}));
        // The main window's save offer wrote the profile to the chosen path.
        QVERIFY(QFile::exists(saved));
    }

    void failedExchangeShowsFailureAndReadChangesNothing()
    {
        QFETCH(int, command);
        QFETCH(QString, language);
        QFETCH(QString, message);
        QFETCH(int, failingReport);
        theAppData.language = language.toStdString();
        fillModel({1, 2, 3});
        // A positive number fails that report. Zero makes the keyboard stop answering.
        if (failingReport > 0)
            orvoSimFailReport(failingReport);
        else
            orvoSimSetAnswering(false);
        CPromptScript script({{.colour = QColor(9, 9, 9)}});
        inDialog([command](CLumoDialogBkLightSettings& dialog) {
            click(&dialog, areaItem(6));
            click(&dialog, ColorSet);
            click(&dialog, command);
            // The working colours stay as the user made them.
            QCOMPARE(dialog.settings().working(6), (Colour{9, 9, 9}));
            QCOMPARE(dialog.settings().working(7), (Colour{1, 2, 3}));
            click(&dialog, Cancel);
        });
        QCOMPARE(script.messages, QStringList{message});
        // A read left the model alone; a write had put the working colours into it first.
        QCOMPARE(rowOf(6), command == Read ? (Colour{1, 2, 3}) : (Colour{9, 9, 9}));
        // Area 7 was never coloured, so it keeps 1, 2, 3 in every row.
        QCOMPARE(rowOf(7), (Colour{1, 2, 3}));
    }

    void dragSelectsTheAreasItTouches()
    {
        inDialog([](CLumoDialogBkLightSettings& dialog) {
            // Area 1 is selected before the plain drag, which must drop it.
            click(&dialog, areaItem(1));
            // From inside Q to inside R, over W and E: the row's four areas.
            drag(&dialog, QPoint(160, 300), QPoint(340, 340), Qt::NoModifier);
            QCOMPARE(selectedAreas(dialog), (std::vector<int>{30, 31, 32, 33}));
            // With Ctrl the touched areas (F1) join the selection; a drag may start between keys.
            drag(&dialog, QPoint(117, 150), QPoint(170, 200), Qt::ControlModifier);
            QCOMPARE(selectedAreas(dialog), (std::vector<int>{2, 30, 31, 32, 33}));
            // A release without movement is a click.
            click(&dialog, areaItem(31));
            QCOMPARE(selectedAreas(dialog), (std::vector<int>{2, 30, 32, 33}));
            click(&dialog, Cancel);
        });
    }
};

QTEST_MAIN(BkLightWindowTest)
#include "BkLightWindowTest.moc"
