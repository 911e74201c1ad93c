// The firmware dialog against the simulated keyboard, driven by clicks at its items' rectangles on the offscreen
// platform. Messages and file choosers are answered by a script in place of the dialogs.

#include "LumoDialogFirmwareUpdate.h"

#include <AppData.h>
#include <FakeExchangeRunner.h>
#include <OrvoSim.h>
#include <PromptScript.h>
#include <SkinResources.h>
#include <UserPrompts.h>
#include <WindowClicks.h>
#include <layout/FirmwareLayout.h>

#include <QDir>
#include <QStandardPaths>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace skin::firmware;

namespace {

// Three records that the tests expect to reach the simulated keyboard as three good lines, with
// progress ending at 100.
const QByteArray kSoundFile = ":020000040800F2\r\n"
                              ":10010000214601360121470136007EFE09D2190140\r\n"
                              ":00000001FF\r\n";
const QByteArray kBadChecksumFile = ":020000040800F2\r\n"
                                    ":10010000214601360121470136007EFE09D2190141\r\n"
                                    ":00000001FF\r\n";

// The line breaks inside the expected texts are counted by soundFileDownloadsEveryLine: this one
// splits into 2 parts on CR LF, the English one into 3.
const QString kSuccessChinese = QStringLiteral("固件下载完成。\r\n请勿插拔USB直至三个状态指示灯同时闪烁则固件更新完成，"
                                               "请拔下USB重新上电。");
const QString kSuccessEnglish = QStringLiteral(
    "The Firmware is downloaded successfully.\r\nPlease keep the USB plug in until three indicator "
    "lights flash simultaneously.\r\nThen firmware updated completely,pleased unplug the USB and plug in.");

} // namespace

// Each test opens a fresh dialog on a fake runner whose device is the simulator, so reports, good
// and bad lines can be counted after the dialog acted.
class FirmwareDialogTest : public QObject
{
    Q_OBJECT

private:
    // Holds the simulator files and the written firmware files; it is created once for all tests,
    // so files of one test may stay for the next, and each test writes its own before choosing it.
    QTemporaryDir folder;
    std::unique_ptr<CSkinResources> resources;
    // Reset in cleanup before the runner is released, so the dialog never outlives a test while
    // the runner waits on its work.
    std::unique_ptr<CLumoDialogFirmwareUpdate> dialog;
    CFakeExchangeRunner runner;
    // Read by open(), so a test sets it before opening the dialog; init puts it back to English
    // for the next test.
    std::string language = LANGUAGE_ENGLISH;

    CLumoDialogFirmwareUpdate& open()
    {
        // The dialog takes the language in its constructor, so changing language afterwards has no
        // effect on an open dialog.
        dialog = std::make_unique<CLumoDialogFirmwareUpdate>(*resources, runner, language);
        dialog->show();
        return *dialog;
    }

    // Fails the test with the item id when the click found no item to hit.
    void click(int id) { QVERIFY2(clickItem(*dialog, id), QByteArray::number(id)); }

    QString writeFile(const QString& name, const QByteArray& content)
    {
        QFile file(folder.filePath(name));
        // qFatal stops the run, because QVERIFY can only be used in a function returning void, and
        // this one returns the path.
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            qFatal("cannot write %s", qPrintable(name));
        return file.fileName();
    }

    // Chooses the file and clicks Update; returns when the download's result was shown.
    void download()
    {
        click(Open);
        click(Update);
        // Polls the event loop until the result was shown; when the file was refused, downloading
        // never became true, so this passes at once.
        QTRY_VERIFY(!dialog->downloading());
    }

private slots:
    void initTestCase()
    {
        // The remembered folders go to a settings file of the tests, not the user's.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(folder.isValid());
        resources = std::make_unique<CSkinResources>();
        QVERIFY(resources->loadResourceFileBesideProgram());
        QVERIFY(resources->loadBitmaps() > 0);
    }

    void init()
    {
        // One simulator file per test function gives each test a fresh keyboard whose report and
        // line counts start from its own state.
        QVERIFY(
            orvoSimEnable(folder.filePath(QStringLiteral("%1.sim").arg(QTest::currentTestFunction())).toStdString()));
        orvoSetReadTimeout(300);
        language = LANGUAGE_ENGLISH;
        QVERIFY(runner.device.__createDev());
    }

    void cleanup()
    {
        dialog.reset();
        // Lets any exchange a test left held run to its end, so the runner is idle before the
        // device closes.
        runner.release();
        QTRY_VERIFY(runner.idle());
        runner.device.__closeDev();
    }

    void updateWithoutFileSaysSoAtOnce()
    {
        open();
        CPromptScript script;
        const long long reports = orvoSimReportCount();
        // No file was ever chosen, so the empty path fails to open and the dialog tells the user
        // before any exchange starts.
        click(Update);
        QCOMPARE(script.seen, QStringList{QStringLiteral("Can't open firmware file")});
        QVERIFY(!dialog->downloading());
        // The report count is read before the click and compared after it, so any report sent by
        // the click would show up here.
        QCOMPARE(orvoSimReportCount(), reports);
    }

    void soundFileDownloadsEveryLine_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("lines");
        QTest::newRow("Chinese") << QString::fromLatin1(LANGUAGE_CHINESE) << kSuccessChinese << 2;
        QTest::newRow("English") << QString::fromLatin1(LANGUAGE_ENGLISH) << kSuccessEnglish << 3;
    }

    void soundFileDownloadsEveryLine()
    {
        QFETCH(QString, language);
        QFETCH(QString, message);
        QFETCH(int, lines);
        this->language = language.toStdString();
        open();
        const QString path = writeFile(QStringLiteral("sound.hex"), kSoundFile);
        CPromptScript script({{.path = path}});
        download();
        QCOMPARE(script.seen, (QStringList{QStringLiteral("file dialog"), message}));
        // The text is split on the same CR LF the messages carry, checking that the line breaks
        // survive into what is shown.
        QCOMPARE(script.seen.last().split(QStringLiteral("\r\n")).size(), lines);
        const OrvoSimFirmware firmware = orvoSimFirmware();
        QCOMPARE(firmware.goodLines, 3);
        QCOMPARE(firmware.badLines, 0);
        QVERIFY(firmware.complete);
        // A complete download leaves the bar full, and the file box keeps the path that was
        // chosen.
        QCOMPARE(dialog->progress(), 100);
        QCOMPARE(dialog->fileText(), path);
    }

    void refusedFilesSendNothing_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");
        QTest::newRow("bad checksum") << kBadChecksumFile << QString::fromLatin1(LANGUAGE_ENGLISH)
                                      << QStringLiteral("The firmware file is damaged and was not sent: line 2 has a "
                                                        "bad checksum (should be 40)");
        QTest::newRow("bad checksum, Chinese")
            << kBadChecksumFile << QString::fromLatin1(LANGUAGE_CHINESE)
            << QStringLiteral("固件文件有误，未发送到键盘：第2行校验和错误（应为 40）");
        // The keyboard's transfer takes an end record alone, or after empty data records, as a whole download.
        QTest::newRow("no data byte") << QByteArray(":0000000000\n:00000001FF\n")
                                      << QString::fromLatin1(LANGUAGE_ENGLISH)
                                      << QStringLiteral("The firmware file is damaged and was not sent: line 2 ends "
                                                        "the file, but no record before it carries a data byte, so "
                                                        "no firmware to download");
        QTest::newRow("no data byte, Chinese")
            << QByteArray(":0000000000\n:00000001FF\n") << QString::fromLatin1(LANGUAGE_CHINESE)
            << QStringLiteral("固件文件有误，未发送到键盘：第2行结束了文件，而之前没有任何数据字节，没有可下载的固件");
        QTest::newRow("contradiction, Chinese")
            << QByteArray(":0100000011EE\n:0100000022DD\n:00000001FF\n") << QString::fromLatin1(LANGUAGE_CHINESE)
            << QStringLiteral("固件文件有误，未发送到键盘：第2行给地址 00000000 的值与第1行不同");
    }

    void refusedFilesSendNothing()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, language);
        QFETCH(QString, message);
        this->language = language.toStdString();
        open();
        const QString path = writeFile(QStringLiteral("damaged.hex"), content);
        CPromptScript script({{.path = path}});
        const long long reports = orvoSimReportCount();
        // The refused file never starts a download, so download() returns without waiting and the
        // progress stays at the 0 it had before.
        download();
        // Told when chosen and again at Update.
        QCOMPARE(script.seen, (QStringList{QStringLiteral("file dialog"), message, message}));
        QCOMPARE(orvoSimReportCount(), reports);
        // No line counts as good on the keyboard, so nothing of the damaged file reached it.
        QCOMPARE(orvoSimFirmware().goodLines, 0);
        QCOMPARE(dialog->progress(), 0);
    }

    // A file that changed while it was read is not sent; the user is told to try again. (A file of the kernel's
    // changes that way every time: its size says 0 bytes, and it holds more.)
    void fileChangedWhileReadSendsNothing_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");
        QTest::newRow("Chinese") << QString::fromLatin1(LANGUAGE_CHINESE)
                                 << QStringLiteral("固件文件在读取时被改动，未发送任何内容，请重试。");
        QTest::newRow("English") << QString::fromLatin1(LANGUAGE_ENGLISH)
                                 << QStringLiteral("The firmware file changed while it was read; nothing was sent. "
                                                   "Try again.");
    }

    void fileChangedWhileReadSendsNothing()
    {
        QFETCH(QString, language);
        QFETCH(QString, message);
        this->language = language.toStdString();
        open();
        // The chooser answers with a file whose contents change while it is read, so
        // loadFirmwareFile reports Changed and no report is sent.
        CPromptScript script({{.path = QStringLiteral("/proc/self/status")}});
        const long long reports = orvoSimReportCount();
        download();
        QCOMPARE(script.seen, (QStringList{QStringLiteral("file dialog"), message}));
        QCOMPARE(orvoSimReportCount(), reports);
        QVERIFY(!dialog->downloading());
    }

    void failedReportShowsDownloadFailure()
    {
        open();
        const QString path = writeFile(QStringLiteral("sound.hex"), kSoundFile);
        CPromptScript script({{.path = path}});
        // With the second report failing, the first line still counts as good and the dialog shows
        // the failure result instead of the success text.
        orvoSimFailReport(2);
        download();
        QCOMPARE(script.seen,
                 (QStringList{QStringLiteral("file dialog"), QStringLiteral("Firmware download failed.")}));
        QCOMPARE(orvoSimFirmware().goodLines, 1);
    }

    void postedProgressDrawsItsBar()
    {
        open();
        // The message goes through the event loop to the dialog's window id, so the test waits
        // with QTRY_COMPARE; a posted 75 is expected to give a progress of 50.
        postMessage(dialog->windowId(), WM_DEVICE_PROGRESS, 75, 0);
        QTRY_COMPARE(dialog->progress(), 50);
        // Half the bar width, rounded down by the integer division in barWidth, gives 145 pixels.
        QCOMPARE(dialog->barWidth(), 145);
        // The bar is the active picture's strip up to x = 40 + 145, the background's beyond.
        const QImage shown = dialog->grab().toImage();
        const QImage background = resources->bitmap(kLayout.bitmaps.background);
        const QImage active = resources->bitmap(kLayout.bitmaps.active);
        const int y = kBar.top + kBar.height() / 2;
        QCOMPARE(shown.pixel(40 + 144, y), active.pixel(40 + 144, y));
        // Without this the first comparison could pass even when nothing of the bar was drawn.
        QVERIFY(active.pixel(40 + 144, y) != background.pixel(40 + 144, y));
        QCOMPARE(shown.pixel(40 + 145, y), background.pixel(40 + 145, y));
    }

    void getVersionShowsTheVersionOrItsFailure_data()
    {
        QTest::addColumn<bool>("answering");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("answering") << true << QString::fromLatin1(LANGUAGE_ENGLISH) << QStringList{};
        QTest::newRow("silent") << false << QString::fromLatin1(LANGUAGE_ENGLISH)
                                << QStringList{QStringLiteral("Failed on reading keyboard version infomation")};
        QTest::newRow("silent, Chinese") << false << QString::fromLatin1(LANGUAGE_CHINESE)
                                         << QStringList{QStringLiteral("读取键盘版本失败")};
    }

    void getVersionShowsTheVersionOrItsFailure()
    {
        QFETCH(bool, answering);
        QFETCH(QString, language);
        QFETCH(QStringList, messages);
        this->language = language.toStdString();
        const std::u16string expected = runner.device.getHardwareVersion();
        QVERIFY(!expected.empty());
        open();
        // A silent simulator lets the version read fail, so the dialog shows the failure text and
        // the version box stays empty.
        orvoSimSetAnswering(answering);
        CPromptScript script;
        click(GetVersion);
        // The read runs on the runner, so right after the click the dialog still counts it as
        // running.
        QVERIFY(dialog->readingVersion());
        QTRY_VERIFY(!dialog->readingVersion());
        QCOMPARE(script.seen, messages);
        QCOMPARE(dialog->versionText(), answering ? QString::fromStdU16String(expected) : QString());
    }

    void runningDownloadKeepsTheDialogAndItsConnection()
    {
        open();
        const QString path = writeFile(QStringLiteral("sound.hex"), kSoundFile);
        CPromptScript script({{.path = path}});
        click(Open);
        // The runner is held, so the download waits.
        runner.hold();
        const long long reports = orvoSimReportCount();
        click(Update);
        QVERIFY(dialog->downloading());
        QVERIFY(dialog->findItem(Update)->active);
        QVERIFY(dialog->findItem(GetVersion)->active);
        // Update and Get Version return silently while an exchange runs; only the four ways to
        // close show the message, once each.
        click(Update);
        click(GetVersion);
        QVERIFY(!dialog->readingVersion());
        click(Close);
        click(Cancel);
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
        // Escape and close() both go through reject, which refuses while downloading, so the
        // dialog stays visible.
        dialog->close();
        QVERIFY(dialog->isVisible());
        const QString running = QStringLiteral("Firmware download in progress; do not close or unplug the keyboard");
        QCOMPARE(script.seen, (QStringList{QStringLiteral("file dialog"), running, running, running, running}));

        runner.release();
        QTRY_VERIFY(!dialog->downloading());
        QCOMPARE(script.seen.last(), kSuccessEnglish);
        // One download, every line once, and no version query.
        QCOMPARE(orvoSimFirmware().goodLines, 3);
        // Exactly one report per line means the clicks on Update and Get Version during the
        // download sent nothing.
        QCOMPARE(orvoSimReportCount() - reports, 3);
        QVERIFY(!dialog->findItem(Update)->active);
        // Once the result was shown, closing is allowed again and Cancel hides the dialog.
        click(Cancel);
        QVERIFY(!dialog->isVisible());
    }

    void cancelledFileChooserKeepsThePath()
    {
        open();
        const QString path = writeFile(QStringLiteral("sound.hex"), kSoundFile);
        CPromptScript script({{.path = path}});
        click(Open);
        QCOMPARE(dialog->fileText(), path);
        // The script holds one answer only, so this second chooser is cancelled and the earlier
        // path stays in the box.
        click(Open); // cancelled
        QCOMPARE(script.seen, (QStringList{QStringLiteral("file dialog"), QStringLiteral("file dialog")}));
        QCOMPARE(dialog->fileText(), path);
    }

    void fileChooserOffersFirmwareFilesInTheLastFirmwareFolder_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("allFiles");
        QTest::newRow("English") << QString::fromLatin1(LANGUAGE_ENGLISH) << QStringLiteral("All files (*)");
        QTest::newRow("Chinese") << QString::fromLatin1(LANGUAGE_CHINESE) << QStringLiteral("所有文件 (*)");
    }

    void fileChooserOffersFirmwareFilesInTheLastFirmwareFolder()
    {
        QFETCH(QString, language);
        QFETCH(QString, allFiles);
        this->language = language.toStdString();
        QSettings settings(QStringLiteral("Orvo"), QStringLiteral("Orvo"));
        // Without a remembered firmware folder the chooser must start at home even though a
        // profile folder is set.
        settings.remove(QStringLiteral("firmwareFolder"));
        settings.setValue(QStringLiteral("profileFolder"), folder.path());
        settings.sync();
        QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("images")));
        const QString path = writeFile(QStringLiteral("images/sound.hex"), kSoundFile);
        open();
        CPromptScript script({{.path = path}});
        click(Open);
        // A cancelled choice leaves the remembered folder as the first choice set it, so the third
        // chooser opens there as well.
        click(Open); // cancelled: the folder stays
        click(Open);
        QCOMPARE(script.fileChoices.size(), 3);
        const QStringList filters{QStringLiteral("Intel HEX (*.hex *.ihx)"), allFiles};
        // Home until a firmware file was chosen, whatever folder the profiles came from.
        const QStringList expectedFolders{QDir::homePath(), folder.filePath(QStringLiteral("images")),
                                          folder.filePath(QStringLiteral("images"))};
        for (qsizetype i = 0; i < script.fileChoices.size(); ++i) {
            QCOMPARE(script.fileChoices[i].nameFilters, filters);
            QCOMPARE(script.fileChoices[i].folder, expectedFolders[i]);
        }
        settings.sync();
        // Choosing a firmware file stores only its own folder and leaves the profile folder as it
        // was.
        QCOMPARE(settings.value(QStringLiteral("profileFolder")).toString(), folder.path());
    }
};

QTEST_MAIN(FirmwareDialogTest)
#include "FirmwareDialogTest.moc"
