#include "LumoDlg.h"

#include "LumoDialogProgress.h"

#include <AppData.h>
#include <KeyInfo.h>
#include <KeyboardLayout.h>
#include <OrvoSim.h>
#include <Profile.h>
#include <SkinLayout.h>
#include <SkinResources.h>

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QSystemTrayIcon>
#include <QUrl>

namespace {

constexpr int kTrayIconId = 128;
const QString kProgramName = QStringLiteral("Orvo");

QString fromU16(const std::u16string& text)
{
    return QString::fromStdU16String(text);
}

// The program's icon: a key cap on the window's dark face.
QIcon programIcon()
{
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(52, 52, 52));
    painter.setPen(QPen(QColor(255, 230, 0), 3));
    painter.drawRoundedRect(QRectF(4, 4, 56, 56), 12, 12);
    painter.setBrush(QColor(90, 90, 90));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(16, 14, 32, 30), 6, 6);
    // An "O" drawn as a ring: text would load the font database before the window needs it.
    painter.setPen(QPen(QColor(255, 230, 0), 4));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(24, 19, 16, 20));
    return QIcon(pixmap);
}

std::filesystem::path localPath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// Why a profile could not be saved or loaded, in the current language; empty when there is nothing to say.
QString profileProblem(const ProfileResult& result, bool chinese)
{
    const QString reason = QString::fromStdU16String(result.reason);
    switch (result.status) {
    case ProfileStatus::CannotRead:
        return chinese ? QStringLiteral("无法读取配置文件：%1").arg(reason)
                       : QStringLiteral("Cannot read the profile: %1").arg(reason);
    case ProfileStatus::NotAProfile:
        return chinese ? QStringLiteral("该文件不是配置文件，未导入任何内容。")
                       : QStringLiteral("This file is not a profile; nothing was imported.");
    case ProfileStatus::Damaged:
        return chinese ? QStringLiteral("配置文件不完整，未导入任何内容。")
                       : QStringLiteral("The profile is cut off; nothing was imported.");
    case ProfileStatus::CannotWrite:
        return chinese ? QStringLiteral("无法保存配置文件：%1").arg(reason)
                       : QStringLiteral("Cannot save the profile: %1").arg(reason);
    case ProfileStatus::Ok:
        break;
    }
    if (result.repaired)
        return chinese ? QStringLiteral("配置文件已损坏，已尽可能读取其内容。")
                       : QStringLiteral("The profile was damaged and was read as far as it goes.");
    return QString();
}

// The button a label lies on: labels 69..76 sit on the buttons 20 higher, the firmware label on its button.
int buttonUnderLabel(int labelId)
{
    if (labelId >= 69 && labelId <= 76)
        return labelId + 20;
    if (labelId == skin::mainid::FirmwareLabel)
        return skin::mainid::Firmware;
    return -1;
}

} // namespace

CLumoDlg::CLumoDlg(const CSkinResources& resources, QWidget* parent)
    : CSkinnedDialog(resources, theAppData.language, ItemCount, parent)
{
    setWindowTitle(kProgramName);
    setWindowIcon(programIcon());
    // Shown in the task bar like any top-level window, although it is a dialog.
    setWindowFlag(Qt::Window);
}

CLumoDlg::~CLumoDlg()
{
    removeTrayIcon();
}

bool CLumoDlg::openWindow()
{
    if (!theAppData.device.__createDev()) {
        showMessage(QStringLiteral("Keyboard is disconnected!"));
        return false;
    }
    // The first exchange fails when another copy of the program holds the keyboard.
    char16_t version[64] = {};
    if (!theAppData.device.ReadKeyboardVersion(version)) {
        showMessage(QStringLiteral("Software has be opened!"));
        return false;
    }

    setSkin(skin::bitmap::MainBackground, skin::bitmap::MainHover, skin::bitmap::MainActive,
            toQColor(skin::kMainKeyColour), QSize(skin::kMainWidth, skin::kMainHeight));
    fillItems();

    // The window always starts with the factory assignment, not with the keyboard's.
    theAppData.currentLayer = 0;
    resetToDefaults(theAppData);
    findItem(skin::mainid::FnLayerLabel)->active = true;
    findItem(skin::mainid::FirstLayerLabel)->active = false;
    theAppData.askSaveOnExit = false;

    // Read-only text without border, caret or selection.
    informationBox = new QLabel(this);
    informationBox->setObjectName(QStringLiteral("informationBox"));
    informationBox->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    informationBox->setTextFormat(Qt::PlainText);
    informationBox->setAutoFillBackground(true);
    informationBox->setAttribute(Qt::WA_TransparentForMouseEvents);
    informationBox->setGeometry(skin::kMainInfoBox.left, skin::kMainInfoBox.top, skin::kMainInfoBox.width(),
                                skin::kMainInfoBox.height());
    informationBox->setFont(resources().font(17));
    QPalette palette = informationBox->palette();
    palette.setColor(QPalette::Window, QColor(52, 52, 52));
    palette.setColor(QPalette::WindowText, QColor(255, 230, 0));
    informationBox->setPalette(palette);

    connect(&watcher, &CDeviceWatcher::devicesChanged, this, &CLumoDlg::checkPresence);
    if (orvoSimActive())
        watcher.watchSimulatedKeyboard([] { return theAppData.device.DetectDevice(); });
    return true;
}

void CLumoDlg::fillItems()
{
    std::vector<CSkinItem>& all = items();
    std::size_t index = 0;
    for (const skin::ButtonSpec& spec : skin::kMainButtons)
        all[index++].setButton(spec);
    for (const KeyLayout& key : KEYBOARD_LAYOUT) {
        CSkinItem& item = all[index++];
        if (!key.inPicture())
            continue; // key 78: an empty record keeps the key places in key number order
        item.id = key.itemId;
        item.keyNumber = key.keyNumber;
        const QString caption = QString::fromUtf16(key.caption.data(), static_cast<qsizetype>(key.caption.size()));
        item.setCaptions(caption, caption);
        item.rect = {key.rect.left, key.rect.top, key.rect.right, key.rect.bottom};
    }
    for (const skin::LabelSpec& spec : skin::kMainLabels)
        all[index++].setLabel(spec);
}

bool CLumoDlg::isChinese() const
{
    return theAppData.language == LANGUAGE_CHINESE;
}

QString CLumoDlg::informationText() const
{
    return informationBox != nullptr ? informationBox->text() : QString();
}

void CLumoDlg::updateActiveKeys()
{
    for (CSkinItem& item : items()) {
        if (item.id >= KEY_ITEM_FIRST_ID && item.keyNumber >= 1 && item.keyNumber <= KEY_COUNT)
            item.active = theAppData.Mode[keySlot(item.keyNumber, theAppData.currentLayer)] > 0;
    }
}

void CLumoDlg::updateInformation()
{
    if (informationBox == nullptr)
        return;
    QString text;
    const QPoint pointer = lastPointerPos();
    for (const CSkinItem& item : items()) {
        if (item.id >= KEY_ITEM_FIRST_ID && !item.isLabel && item.contains(pointer))
            text += fromU16(keyInfoText(theAppData, item.keyNumber));
    }
    // The box shows the lines as the model writes them, ended by CR LF.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text != informationBox->text())
        informationBox->setText(text);
}

QColor CLumoDlg::captionColour(const CSkinItem& item) const
{
    const int button = buttonUnderLabel(item.id);
    if (button > 0) {
        for (const CSkinItem& other : items()) {
            if (other.id == button && other.contains(lastPointerPos()))
                return QColor(50, 50, 50); // dark text on the lit button face
        }
    }
    return CSkinnedDialog::captionColour(item);
}

void CLumoDlg::paintEvent(QPaintEvent*)
{
    updateActiveKeys();
    QPainter painter(this);
    paintSkin(painter);
    updateInformation();
    if (firstPaint) {
        auto callback = std::move(firstPaint);
        firstPaint = nullptr;
        callback();
    }
}

void CLumoDlg::mouseMoveEvent(QMouseEvent* event)
{
    CSkinnedDialog::mouseMoveEvent(event);
    updateInformation();
}

void CLumoDlg::leaveEvent(QEvent* event)
{
    CSkinnedDialog::leaveEvent(event);
    updateInformation();
}

void CLumoDlg::closeEvent(QCloseEvent* event)
{
    // The window system's close request ends the program like Cancel, without the save question.
    removeTrayIcon();
    CSkinnedDialog::closeEvent(event);
}

void CLumoDlg::onCommand(int id)
{
    using namespace skin::mainid;
    switch (id) {
    case Language:
        switchLanguage();
        break;
    case Help:
        openHelp();
        break;
    case HideToTray:
        hideToTray();
        break;
    case Exit:
        exitProgram();
        break;
    case Export:
        exportProfile();
        break;
    case Import:
        importProfile();
        break;
    case Default:
        resetToDefaults(theAppData);
        update();
        break;
    case WriteKeys:
        writeKeys();
        break;
    case LayerSwitch:
        switchLayer();
        break;
    case ReadKeys:
        readKeys();
        break;
    case WebLink:
        openWebSite();
        break;
    default:
        if (id >= KEY_ITEM_FIRST_ID && id <= KEY_ITEM_LAST_ID) {
            if (const CSkinItem* item = findItem(id))
                theAppData.currentKey = item->keyNumber;
            update();
        }
        // The backlight (94) and firmware (97) dialogs come with their own windows.
        break;
    }
}

void CLumoDlg::switchLanguage()
{
    theAppData.language = isChinese() ? LANGUAGE_ENGLISH : LANGUAGE_CHINESE;
    updateInformation();
    update();
}

void CLumoDlg::openHelp()
{
    const QString file = isChinese() ? QStringLiteral("OrvoCN.chm") : QStringLiteral("OrvoEN.chm");
    QDesktopServices::openUrl(QUrl::fromLocalFile(QDir(QCoreApplication::applicationDirPath()).filePath(file)));
}

QAction* CLumoDlg::trayExitAction()
{
    // Made with the tray icon, on first use, like it.
    if (trayMenu == nullptr) {
        trayMenu = new QMenu(this);
        trayExit = trayMenu->addAction(QString());
        trayExit->setObjectName(QStringLiteral("trayExit"));
        connect(trayMenu, &QMenu::aboutToShow, this,
                [this] { trayExit->setText(isChinese() ? QStringLiteral("关闭") : QStringLiteral("Exit")); });
        // Like the platform's Cancel: the window ends without the save question.
        connect(trayExit, &QAction::triggered, this, [this] {
            removeTrayIcon();
            reject();
        });
    }
    return trayExit;
}

void CLumoDlg::hideToTray()
{
    // Without a notification area the hidden window could never be shown again: minimise it instead.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        showMinimized();
        return;
    }
    // Made on first use: reaching the desktop's notification area can take a while, and start-up should not.
    if (trayIcon == nullptr) {
        trayIcon = new QSystemTrayIcon(windowIcon(), this);
        trayIcon->setToolTip(kProgramName);
        trayExitAction();
        trayIcon->setContextMenu(trayMenu);
        connect(trayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason != QSystemTrayIcon::DoubleClick)
                return;
            showNormal();
            activateWindow();
            removeTrayIcon();
        });
    }
    trayIcon->show();
    hide();
}

void CLumoDlg::exitProgram()
{
    leaving = true;
    askSaveBeforeLeaving();
    removeTrayIcon();
    accept();
}

void CLumoDlg::askSaveBeforeLeaving()
{
    if (!theAppData.askSaveOnExit)
        return;
    const QString question =
        isChinese() ? QStringLiteral("是否保存配置文件?") : QStringLiteral("Save configuration file?");
    QMessageBox box(QMessageBox::Question, kProgramName, question, QMessageBox::Yes | QMessageBox::No, this);
    if (box.exec() != QMessageBox::Yes)
        return;
    const QString path = chooseProfilePath(true);
    if (!path.isEmpty())
        saveProfileTo(path);
    update();
}

QString CLumoDlg::chooseProfilePath(bool save)
{
    QFileDialog dialog(this);
    dialog.setObjectName(save ? QStringLiteral("saveProfileDialog") : QStringLiteral("openProfileDialog"));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("prf"));
    dialog.setNameFilters({QStringLiteral("prf(*.prf)"), QStringLiteral("All Files(*.*)")});
    dialog.selectFile(QStringLiteral("profile1.prf"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

void CLumoDlg::exportProfile()
{
    const QString path = chooseProfilePath(true);
    if (!path.isEmpty())
        saveProfileTo(path);
    update();
}

void CLumoDlg::saveProfileTo(const QString& path)
{
    const QString problem = profileProblem(saveProfile(theAppData, localPath(path)), isChinese());
    if (!problem.isEmpty())
        showMessage(problem);
}

void CLumoDlg::importProfile()
{
    const QString path = chooseProfilePath(false);
    if (!path.isEmpty()) {
        const QString problem = profileProblem(loadProfile(theAppData, localPath(path)), isChinese());
        if (!problem.isEmpty())
            showMessage(problem);
    }
    update();
}

void CLumoDlg::writeKeys()
{
    CLumoDialogProgress progress(resources(), CLumoDialogProgress::WriteKeys, this);
    if (progress.exec() != QDialog::Accepted)
        return; // cancelled: the operation still ends on its own, and says nothing
    if (!progress.succeeded()) {
        showMessage(progress.failureText());
        return;
    }
    theAppData.askSaveOnExit = true;
    if (progress.unsentKeys().empty()) {
        showMessage(QStringLiteral("OK!"));
        return;
    }
    // The keyboard got the rest; these went as empty slots, which the user must know.
    QString text = isChinese()
                       ? QStringLiteral("以下按键的设置超出键盘的限制，未能写入：")
                       : QStringLiteral("These keys' settings exceed what the keyboard takes and were not written:");
    for (const UnsentKey& unsent : progress.unsentKeys()) {
        const KeyLayout* place = keyLayoutOf(unsent.key);
        const QString caption = place != nullptr && place->inPicture()
                                    ? QString::fromUtf16(place->caption.data(), place->caption.size())
                                    : QString::number(unsent.key);
        const QString layer = unsent.layer == 0 ? (isChinese() ? QStringLiteral("首层") : QStringLiteral("First Layer"))
                                                : (isChinese() ? QStringLiteral("Fn层") : QStringLiteral("Fn Layer"));
        text += QStringLiteral("\n%1 (%2)").arg(caption, layer);
    }
    showMessage(text);
}

void CLumoDlg::readKeys()
{
    CLumoDialogProgress progress(resources(), CLumoDialogProgress::ReadKeys, this);
    if (progress.exec() == QDialog::Accepted) {
        if (progress.succeeded()) {
            theAppData.askSaveOnExit = true;
            showMessage(isChinese() ? QStringLiteral("读取键值完成!") : QStringLiteral("Read keys completed!"));
        } else {
            showMessage(progress.failureText());
        }
    }
    update();
}

void CLumoDlg::switchLayer()
{
    const bool toFn = theAppData.currentLayer == 0;
    theAppData.currentLayer = toFn ? 1 : 0;
    // The gold (not active) label names the layer now shown.
    findItem(skin::mainid::FnLayerLabel)->active = !toFn;
    findItem(skin::mainid::FirstLayerLabel)->active = toFn;
    updateInformation();
    update();
}

void CLumoDlg::openWebSite()
{
    QDesktopServices::openUrl(QUrl(QStringLiteral(ORVO_MAKER_SITE)));
}

void CLumoDlg::showMessage(const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, kProgramName, text, QMessageBox::Ok, this);
    box.exec();
}

void CLumoDlg::removeTrayIcon()
{
    if (trayIcon != nullptr)
        trayIcon->hide();
}

void CLumoDlg::checkPresence()
{
    if (leaving || theAppData.device.DetectDevice())
        return;
    leaving = true;
    // The user's work would be lost with the program: offer to keep it first.
    askSaveBeforeLeaving();
    showMessage(QStringLiteral("Keyboard is disconnected"));
    removeTrayIcon();
    reject();
}
