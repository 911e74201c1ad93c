// The firmware dialog against the simulated keyboard, driven by clicks at its items' rectangles on the offscreen
// platform. Messages and file choosers are answered by a script in place of the dialogs.

#include "LumoDialogFirmwareUpdate.h"

#include <AppData.h>
#include <DeviceWorker.h>
#include <LumoDlg.h>
#include <OrvoSim.h>
#include <SkinResources.h>
#include <UserPrompts.h>
#include <layout/FirmwareLayout.h>
#include <layout/MainLayout.h>

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <future>
#include <memory>

using namespace skin::firmware;

namespace {

// Answers the prompts made while it lives, in order, and records them.
class PromptScript : public IUserPrompts
{
public:
    explicit PromptScript(QStringList chosenFiles = {}) : files(std::move(chosenFiles)) { installUserPrompts(this); }
    ~PromptScript() override { installUserPrompts(nullptr); }

    QStringList seen;              // the texts of messages, "file dialog" for a file chooser
    QList<FileChoice> fileChoices; // what each file chooser offered

    void showMessage(QWidget*, const QString& text) override { seen << text; }
    bool askYesNo(QWidget*, const QString& question) override
    {
        seen << question;
        return false;
    }
    QString chooseFileToOpen(QWidget*, const FileChoice& choice) override
    {
        seen << QStringLiteral("file dialog");
        fileChoices << choice;
        return files.isEmpty() ? QString() : files.takeFirst();
    }
    QString chooseFileToSave(QWidget* parent, const FileChoice& choice) override
    {
        return chooseFileToOpen(parent, choice);
    }
    QColor chooseColour(QWidget*, QColor) override { return QColor(); }

private:
    QStringList files; // empty: the chooser is cancelled
};

QPoint centreOf(const skin::SkinRect& rect)
{
    return QPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

const QByteArray kSoundFile = ":020000040800F2\r\n"
                              ":10010000214601360121470136007EFE09D2190140\r\n"
                              ":00000001FF\r\n";
const QByteArray kBadChecksumFile = ":020000040800F2\r\n"
                                    ":10010000214601360121470136007EFE09D2190141\r\n"
                                    ":00000001FF\r\n";

const QString kSuccessChinese = QStringLiteral("固件下载完成。\r\n请勿插拔USB直至三个状态指示灯同时闪烁则固件更新完成，"
                                               "请拔下USB重新上电。");
const QString kSuccessEnglish = QStringLiteral(
    "The Firmware is downloaded successfully.\r\nPlease keep the USB plug in until three indicator "
    "lights flash simultaneously.\r\nThen firmware updated completely,pleased unplug the USB and plug in.");

} // namespace

class FirmwareDialogTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir folder;
    std::unique_ptr<CSkinResources> resources;
    std::unique_ptr<CLumoDialogFirmwareUpdate> dialog;

    CLumoDialogFirmwareUpdate& open()
    {
        dialog = std::make_unique<CLumoDialogFirmwareUpdate>(*resources);
        dialog->show();
        return *dialog;
    }

    void click(int id)
    {
        const CSkinItem* item = dialog->findItem(id);
        QVERIFY(item != nullptr);
        QTest::mouseClick(dialog.get(), Qt::LeftButton, Qt::NoModifier, centreOf(item->rect));
    }

    QString writeFile(const QString& name, const QByteArray& content)
    {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            qFatal("cannot write %s", qPrintable(name));
        return file.fileName();
    }

    // Chooses the file and clicks Update; returns when the download's result was shown.
    void download()
    {
        click(Open);
        click(Update);
        QVERIFY(deviceWorker().waitUntilIdle(std::chrono::seconds(20)));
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
        QVERIFY(
            orvoSimEnable(folder.filePath(QStringLiteral("%1.sim").arg(QTest::currentTestFunction())).toStdString()));
        orvoSetReadTimeout(300);
        theAppData.language = LANGUAGE_ENGLISH;
        bool connected = false;
        deviceWorker().runAndWait([&connected](CLumoHWI& device) { connected = device.__createDev(); });
        QVERIFY(connected);
    }

    void cleanup()
    {
        dialog.reset();
        QVERIFY(deviceWorker().waitUntilIdle(std::chrono::seconds(20)));
        QCoreApplication::processEvents();
        deviceWorker().runAndWait([](CLumoHWI& device) { device.__closeDev(); });
    }

    void updateWithoutFileSaysSoAtOnce()
    {
        open();
        PromptScript script;
        const long long reports = orvoSimReportCount();
        click(Update);
        QCOMPARE(script.seen, QStringList{QStringLiteral("Can't open firmware file")});
        QVERIFY(!dialog->downloading());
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
        theAppData.language = language.toStdString();
        open();
        const QString path = writeFile(QStringLiteral("sound.hex"), kSoundFile);
        PromptScript script({path});
        download();
        QCOMPARE(script.seen, (QStringList{QStringLiteral("file dialog"), message}));
        QCOMPARE(script.seen.last().split(QStringLiteral("\r\n")).size(), lines);
        const OrvoSimFirmware firmware = orvoSimFirmware();
        QCOMPARE(firmware.goodLines, 3);
        QCOMPARE(firmware.badLines, 0);
        QVERIFY(firmware.complete);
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
        theAppData.language = language.toStdString();
        open();
        const QString path = writeFile(QStringLiteral("damaged.hex"), content);
        PromptScript script({path});
        const long long reports = orvoSimReportCount();
        download();
        // Told when chosen and again at Update.
        QCOMPARE(script.seen, (QStringList{QStringLiteral("file dialog"), message, message}));
        QCOMPARE(orvoSimReportCount(), reports);
        QCOMPARE(orvoSimFirmware().goodLines, 0);
        QCOMPARE(dialog->progress(), 0);
    }

    void failedReportShowsDownloadFailure()
    {
        open();
        const QString path = writeFile(QStringLiteral("sound.hex"), kSoundFile);
        PromptScript script({path});
        orvoSimFailReport(2);
        download();
        QCOMPARE(script.seen,
                 (QStringList{QStringLiteral("file dialog"), QStringLiteral("Firmware download failed.")}));
        QCOMPARE(orvoSimFirmware().goodLines, 1);
    }

    void postedProgressDrawsItsBar()
    {
        open();
        postMessage(dialog->windowId(), WM_DEVICE_PROGRESS, 75, 0);
        QTRY_COMPARE(dialog->progress(), 50);
        QCOMPARE(dialog->barWidth(), 145);
        // The bar is the active picture's strip up to x = 40 + 145, the background's beyond.
        const QImage shown = dialog->grab().toImage();
        const QImage background = resources->bitmap(kLayout.bitmaps.background);
        const QImage active = resources->bitmap(kLayout.bitmaps.active);
        const int y = kBar.top + kBar.height() / 2;
        QCOMPARE(shown.pixel(40 + 144, y), active.pixel(40 + 144, y));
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
        theAppData.language = language.toStdString();
        std::u16string expected;
        deviceWorker().runAndWait([&expected](CLumoHWI& device) { expected = device.getHardwareVersion(); });
        QVERIFY(!expected.empty());
        open();
        orvoSimSetAnswering(answering);
        PromptScript script;
        click(GetVersion);
        QVERIFY(dialog->readingVersion());
        QTRY_VERIFY(!dialog->readingVersion());
        QCOMPARE(script.seen, messages);
        QCOMPARE(dialog->versionText(), answering ? QString::fromStdU16String(expected) : QString());
    }

    void runningDownloadKeepsTheDialogAndItsConnection()
    {
        open();
        const QString path = writeFile(QStringLiteral("sound.hex"), kSoundFile);
        PromptScript script({path});
        click(Open);
        // The worker is held, so the download waits behind it.
        std::promise<void> gate;
        deviceWorker().run([held = gate.get_future().share()](CLumoHWI&) { held.wait(); });
        const long long reports = orvoSimReportCount();
        click(Update);
        QVERIFY(dialog->downloading());
        QVERIFY(dialog->findItem(Update)->active);
        QVERIFY(dialog->findItem(GetVersion)->active);
        click(Update);
        click(GetVersion);
        QVERIFY(!dialog->readingVersion());
        click(Close);
        click(Cancel);
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
        dialog->close();
        QVERIFY(dialog->isVisible());
        const QString running = QStringLiteral("Firmware download in progress; do not close or unplug the keyboard");
        QCOMPARE(script.seen, (QStringList{QStringLiteral("file dialog"), running, running, running, running}));

        gate.set_value();
        QVERIFY(deviceWorker().waitUntilIdle(std::chrono::seconds(20)));
        QTRY_VERIFY(!dialog->downloading());
        QCOMPARE(script.seen.last(), kSuccessEnglish);
        // One download, every line once, and no version query.
        QCOMPARE(orvoSimFirmware().goodLines, 3);
        QCOMPARE(orvoSimReportCount() - reports, 3);
        QVERIFY(!dialog->findItem(Update)->active);
        click(Cancel);
        QVERIFY(!dialog->isVisible());
    }

    void cancelledFileChooserKeepsThePath()
    {
        open();
        const QString path = writeFile(QStringLiteral("sound.hex"), kSoundFile);
        PromptScript script({path});
        click(Open);
        QCOMPARE(dialog->fileText(), path);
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
        theAppData.language = language.toStdString();
        QSettings settings(QStringLiteral("Orvo"), QStringLiteral("Orvo"));
        settings.remove(QStringLiteral("firmwareFolder"));
        settings.setValue(QStringLiteral("profileFolder"), folder.path());
        settings.sync();
        QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("images")));
        const QString path = writeFile(QStringLiteral("images/sound.hex"), kSoundFile);
        open();
        PromptScript script({path});
        click(Open);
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
        QCOMPARE(settings.value(QStringLiteral("profileFolder")).toString(), folder.path());
    }

    void mainWindowOpensItModallyForItsFirmwareButton()
    {
        CLumoDlg window(*resources);
        QVERIFY(window.openWindow());
        window.show();
        bool opened = false;
        QTimer::singleShot(0, &window, [&opened] {
            auto* modal = qobject_cast<CLumoDialogFirmwareUpdate*>(QApplication::activeModalWidget());
            opened = modal != nullptr;
            if (modal != nullptr)
                QTest::mouseClick(modal, Qt::LeftButton, Qt::NoModifier, centreOf(skin::buttonOf(kLayout, Close).rect));
        });
        window.runCommand(skin::mainwindow::Firmware);
        QVERIFY(opened);
    }
};

QTEST_MAIN(FirmwareDialogTest)
#include "FirmwareDialogTest.moc"
