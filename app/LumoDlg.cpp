#include "LumoDlg.h"

#include "DeviceWorker.h"
#include "LumoDialogBkLightSettings.h"
#include "LumoDialogFirmwareUpdate.h"
#include "LumoDialogKeyMapSettings.h"
#include "LumoDialogProgress.h"
#include "StartUpProblem.h"

#include <AppData.h>
#include <CaptionFit.h>
#include <KeyInfo.h>
#include <KeyboardBackup.h>
#include <KeyboardLayout.h>
#include <KeycapPainter.h>
#include <KeycapText.h>
#include <KeymapPicture.h>
#include <OrvoConfig.h>
#include <Profile.h>
#include <SimStateProblem.h>
#include <SkinAccessible.h>
#include <SkinResources.h>
#include <SkinText.h>
#include <UserPrompts.h>
#include <layout/MainLayout.h>

#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QSystemTrayIcon>
#include <QToolTip>
#include <QUrl>

#include <algorithm>

namespace {

const QString kProgramName = QStringLiteral("Orvo");

// The keys of the picture are one group of the keyboard focus.
constexpr int kKeyFocusGroup = 1;

// The program's icon: a key cap on the window's dark face.
QIcon programIcon()
{
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(toQColor(skin::kPanelColour));
    painter.setPen(QPen(toQColor(skin::kHighlightColour), 3));
    painter.drawRoundedRect(QRectF(4, 4, 56, 56), 12, 12);
    painter.setBrush(QColor(90, 90, 90));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(16, 14, 32, 30), 6, 6);
    // An "O" drawn as a ring: text would load the font database before the window needs it.
    painter.setPen(QPen(toQColor(skin::kHighlightColour), 4));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(24, 19, 16, 20));
    return QIcon(pixmap);
}

std::filesystem::path localPath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

enum class ProfileUse
{
    Open,
    Save
};

// Why a profile could not be saved or loaded, in the language; empty when there is nothing to say.
// Warnings of an import or a save listed in its message; the rest is summed up by the count.
constexpr std::size_t kWarningsShown = 5;

QString profileProblem(const ProfileResult& result, ProfileUse use, const std::string& language)
{
    const QString reason = toQString(result.reason);
    switch (result.status) {
    case ProfileStatus::CannotRead:
        return skin::textIn({u"无法读取配置文件：%1", u"Cannot read the profile: %1"}, language).arg(reason);
    case ProfileStatus::NotAProfile:
        return skin::textIn(
            {u"该文件不是配置文件，未导入任何内容。", u"This file is not a profile; nothing was imported."}, language);
    case ProfileStatus::Damaged:
        return skin::textIn({u"配置文件不完整，未导入任何内容。", u"The profile is cut off; nothing was imported."},
                            language);
    case ProfileStatus::CannotWrite:
        return skin::textIn({u"无法保存配置文件：%1", u"Cannot save the profile: %1"}, language).arg(reason);
    case ProfileStatus::Ok:
        break;
    }
    QString problem;
    if (result.repaired)
        problem = skin::textIn(
            {u"配置文件已损坏，已尽可能读取其内容。", u"The profile was damaged and was read as far as it goes."},
            language);
    if (result.warningCount > 0) {
        // The import or save went through; the user should still learn what it left out, kept in doubt or changed.
        if (!problem.isEmpty())
            problem += QLatin1Char('\n');
        problem += (use == ProfileUse::Open
                        ? skin::textIn({u"配置文件中有 %1 处内容被略过或数值有误：",
                                        u"%1 entries of the profile were left out or hold doubtful values:"},
                                       language)
                        : skin::textIn({u"配置文件已保存；XML 文件无法保存的字符已存为 U+FFFD（%1 处）：",
                                        u"The profile was saved; characters that no XML file can hold were saved as "
                                        u"U+FFFD (%1):"},
                                       language))
                       .arg(result.warningCount);
        for (std::size_t i = 0; i < std::min(result.warnings.size(), kWarningsShown); ++i)
            problem += QLatin1Char('\n') + toQString(result.warnings[i]);
        if (static_cast<std::size_t>(result.warningCount) > kWarningsShown)
            problem += QStringLiteral("\n…");
    }
    return problem;
}

// The keys that undo and redo; the first of each is shown in the menu.
const QList<QKeySequence> kUndoKeys = {QKeySequence(Qt::CTRL | Qt::Key_Z)};
const QList<QKeySequence> kRedoKeys = {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                       QKeySequence(Qt::CTRL | Qt::Key_Y)};

// The widest a menu entry's text is drawn; longer step names end in "…".
constexpr int kMenuTextWidth = 420;
// A step name holds no more of a key's assignment: a combination read from a profile can be any length.
constexpr std::size_t kAssignmentChars = 60;

ActionName actionName(const BilingualText& text)
{
    return {std::u16string(text.zh), std::u16string(text.en)};
}

// The key's name in the picture, or its number for the one key without a cap.
std::u16string keyCaption(int key)
{
    const KeyLayout* place = keyLayoutOf(key);
    if (place != nullptr && place->inPicture())
        return std::u16string(place->caption);
    const std::string number = std::to_string(key);
    return std::u16string(number.begin(), number.end());
}

// "F1: Play/Pause", the key's new assignment, and the layer when it is the Fn layer: "F1 (Fn Layer): Mute".
ActionName keyActionName(const CAppData& model, int key, int layer)
{
    static constexpr BilingualText kOpen = {u"（", u" ("};
    static constexpr BilingualText kClose = {u"）", u")"};
    static constexpr BilingualText kColon = {u"：", u": "};
    auto nameIn = [&](std::string_view language) {
        std::u16string name = keyCaption(key);
        if (layer == 1)
            name += std::u16string(textIn(kOpen, language)) + std::u16string(textIn(LAYER_NAMES[layer], language)) +
                    std::u16string(textIn(kClose, language));
        std::u16string assignment = keyMeaning(model, key, layer, language);
        if (assignment.size() > kAssignmentChars)
            assignment = assignment.substr(0, kAssignmentChars) + u"…";
        return name + std::u16string(textIn(kColon, language)) + assignment;
    };
    return {nameIn(LANGUAGE_CHINESE), nameIn(LANGUAGE_ENGLISH)};
}

constexpr BilingualText kDefaultAction = {u"默认配置", u"Default"};
constexpr BilingualText kReadKeysAction = {u"读取按键", u"Read key settings"};
constexpr BilingualText kBacklightAction = {u"背光设置", u"Backlight"};
constexpr BilingualText kReadLightAction = {u"读取背光", u"Read backlight"};

// Where the user keeps profiles; the firmware dialog remembers its folder apart.
const QString kProfileFolderKey = QStringLiteral("profileFolder");

// Chooses a profile in the folder of the last one chosen, kept between runs: the home folder until then, or once
// that folder is gone. Empty when the user cancels.
QString chooseProfile(QWidget* parent, ProfileUse use)
{
    // Opening offers no name: the file would not exist.
    const IUserPrompts::FileChoice choice{use == ProfileUse::Save ? QStringLiteral("profile1.prf") : QString(),
                                          QStringLiteral("prf"),
                                          {QStringLiteral("prf(*.prf)"), QStringLiteral("All Files(*.*)")},
                                          rememberedFolder(kProfileFolderKey)};
    const QString path = use == ProfileUse::Save ? userPrompts().chooseFileToSave(parent, choice)
                                                 : userPrompts().chooseFileToOpen(parent, choice);
    if (!path.isEmpty())
        rememberFolderOf(kProfileFolderKey, path);
    return path;
}

} // namespace

CLumoDlg::CLumoDlg(const CSkinResources& resources, CAppData& model, CDeviceWorker& worker, QWidget* parent)
    : CSkinnedDialog(resources, model.language, skin::mainwindow::kLayout, parent), model(model), worker(worker),
      history(model)
{
    setWindowTitle(kProgramName);
    setWindowIcon(programIcon());
    // Shown in the task bar like any top-level window, although it is a dialog.
    setWindowFlag(Qt::Window);

    auto* undoKeys = new QAction(this);
    undoKeys->setShortcuts(kUndoKeys);
    connect(undoKeys, &QAction::triggered, this, &CLumoDlg::undoStep);
    addAction(undoKeys);
    auto* redoKeys = new QAction(this);
    redoKeys->setShortcuts(kRedoKeys);
    connect(redoKeys, &QAction::triggered, this, &CLumoDlg::redoStep);
    addAction(redoKeys);
    connect(this, &CSkinnedDialog::itemFocusChanged, this, &CLumoDlg::updateInformation);
}

QKeySequence CLumoDlg::layerSwitchShortcut()
{
    return QKeySequence(Qt::CTRL | Qt::Key_L);
}

int CLumoDlg::focusGroup(const CSkinItem& item) const
{
    return skin::mainwindow::keyOfItem(item.id) != 0 ? kKeyFocusGroup : 0;
}

bool CLumoDlg::leadsTabOrder(int group) const
{
    // The keys come first, then the buttons under them, then those above them.
    return group == kKeyFocusGroup;
}

void CLumoDlg::keyPressEvent(QKeyEvent* event)
{
    if (QKeySequence(event->keyCombination()) == layerSwitchShortcut()) {
        switchLayer();
        return;
    }
    CSkinnedDialog::keyPressEvent(event);
}

bool CLumoDlg::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return CSkinnedDialog::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    if (const CSkinItem* version = findItem(skin::mainwindow::VersionLabel);
        version != nullptr && version->contains(help->pos())) {
        QToolTip::showText(help->globalPos(), keyboardDescription(), this, version->qrect());
        return true;
    }
    const CSkinItem* layerButton = findItem(skin::mainwindow::LayerSwitch);
    if (layerButton != nullptr && layerButton->contains(help->pos())) {
        const QString shortcut = layerSwitchShortcut().toString(QKeySequence::NativeText);
        QToolTip::showText(
            help->globalPos(),
            text({u"切换首层与Fn层（%1）", u"Switch between the first layer and the Fn layer (%1)"}).arg(shortcut),
            this, layerButton->qrect());
        return true;
    }
    QToolTip::hideText();
    event->ignore();
    return true;
}

CLumoDlg::~CLumoDlg()
{
    removeTrayIcon();
}

bool CLumoDlg::openWindow()
{
    bool connected = false;
    bool answered = false;
    KeyboardOpening opening;
    ExchangeFault fault = ExchangeFault::None;
    char16_t version[64] = {};
    worker.runAndWait([&](CLumoHWI& device) {
        connected = device.__createDev();
        // The first exchange fails when another program holds the keyboard or its node refuses this user.
        answered = connected && device.ReadKeyboardVersion(version);
        opening = lastKeyboardOpening();
        fault = device.lastExchangeFailure().fault;
    });
    if (!connected || !answered) {
        // The simulated keyboard's state file says what is wrong with it, not that a keyboard is missing.
        const SimStateProblem simulated = orvoConfiguration().simulated() ? orvoSimStateProblem() : SimStateProblem{};
        // No parent: over the window that never showed, the message would stand in the screen's corner.
        userPrompts().showMessage(nullptr, simulated.kind != SimStateProblem::Kind::None
                                               ? simStateProblemMessage(simulated, model.language)
                                               : startUpProblem(connected, opening, fault, model.language));
        return false;
    }
    // The first keyboard found is the one in use; with several attached, the version line's tooltip names it.
    keyboard.node = opening.node;
    for (const KeyboardDevice& attached : listKeyboards()) {
        if (!opening.node.empty() && attached.node == opening.node)
            keyboard = attached;
    }
    firmwareVersion = toQString(version);

    applySkin();
    session->backupFolder = backupFolder();

    // The window always starts with the factory assignment, not with the keyboard's.
    model.currentLayer = 0;
    resetToDefaults(model);
    findItem(skin::mainwindow::FnLayerLabel)->active = true;
    findItem(skin::mainwindow::FirstLayerLabel)->active = false;
    history.reset(model);
    model.askSaveOnExit = false;
    // The keyboard starts on the first key.
    setFocusedItem(static_cast<int>(findItem(skin::mainwindow::keyItem(1)) - items().data()));

    // Read-only text without border, caret or selection.
    informationBox = new QLabel(this);
    informationBox->setObjectName(QStringLiteral("informationBox"));
    informationBox->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    informationBox->setTextFormat(Qt::PlainText);
    informationBox->setAutoFillBackground(true);
    informationBox->setAttribute(Qt::WA_TransparentForMouseEvents);
    const skin::SkinRect& box = skin::mainwindow::kInfoBox;
    informationBox->setGeometry(box.left, box.top, box.width(), box.height());
    informationBox->setFont(resources().font(skin::mainwindow::kInfoFont));
    QPalette palette = informationBox->palette();
    palette.setColor(QPalette::Window, toQColor(skin::kPanelColour));
    palette.setColor(QPalette::WindowText, toQColor(skin::kHighlightColour));
    informationBox->setPalette(palette);

    connect(&watcher, &CDeviceWatcher::devicesChanged, this, &CLumoDlg::checkPresence);
    if (orvoConfiguration().simulated())
        watcher.watchSimulatedKeyboard([] { return keyboardAttached(); });
    return true;
}

QString CLumoDlg::informationText() const
{
    return informationBox != nullptr ? informationBox->text() : QString();
}

QString CLumoDlg::accessibleNameOf(const CSkinItem& item) const
{
    const int key = skin::mainwindow::keyOfItem(item.id);
    const KeyLayout* place = key != 0 ? keyLayoutOf(key) : nullptr;
    if (place == nullptr || !place->inPicture())
        return {};
    return layoutNameOf(item) + text({u"：", u": "}) +
           toQString(keyMeaning(model, key, model.currentLayer, model.language));
}

std::optional<bool> CLumoDlg::accessibleSelectionOf(const CSkinItem& item) const
{
    // The label of the layer shown.
    if (item.id == skin::mainwindow::FirstLayerLabel)
        return model.currentLayer == 0;
    if (item.id == skin::mainwindow::FnLayerLabel)
        return model.currentLayer == 1;
    return std::nullopt;
}

QString CLumoDlg::accessibleDescription() const
{
    return text({u"当前层：", u"Layer shown: "}) + text(LAYER_NAMES[model.currentLayer == 1 ? 1 : 0]);
}

void CLumoDlg::updateActiveKeys()
{
    for (CSkinItem& item : items()) {
        if (const int key = skin::mainwindow::keyOfItem(item.id))
            item.active = model.Mode[keySlot(key, model.currentLayer)] > 0;
    }
}

void CLumoDlg::updateInformation()
{
    if (informationBox == nullptr)
        return;
    QString text;
    const QPoint pointer = lastPointerPos();
    for (const CSkinItem& item : items()) {
        const int key = skin::mainwindow::keyOfItem(item.id);
        if (key != 0 && !item.isLabel && item.contains(pointer))
            text += toQString(keyInfoText(model, key));
    }
    // Without a key under the pointer, the key the keyboard's focus is on.
    if (text.isEmpty() && focusedItemIndex() >= 0) {
        if (const int key = skin::mainwindow::keyOfItem(items()[static_cast<std::size_t>(focusedItemIndex())].id))
            text = toQString(keyInfoText(model, key));
    }
    // The box shows the lines as the model writes them, ended by CR LF.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // A screen reader reads the box by its text; an empty one by what it is for.
    const QString name = text.isEmpty() ? CSkinnedDialog::text({u"按键信息", u"Key information"}) : QString();
    if (name != informationBox->accessibleName())
        informationBox->setAccessibleName(name);
    if (text != informationBox->text()) {
        // Both lines whole, descenders included.
        const skin::FittedCaption shown =
            skin::fitCaption(resources(), text, informationBox->size(), skin::mainwindow::kInfoFont);
        informationBox->setFont(resources().font(shown.fontIndex));
        informationBox->setText(shown.text);
    }
}

void CLumoDlg::takeKeyExchangeEnd()
{
    if (lastKeyExchange == nullptr)
        return;
    switch (lastKeyExchange->state.load()) {
    case DeviceOutcome::Running:
        return;
    case DeviceOutcome::Succeeded:
        keysOnKeyboard = lastKeyExchange->keysOnKeyboard;
        break;
    case DeviceOutcome::Failed:
        // A failed read left the keyboard as it was; a failed write may have changed any part of it.
        if (lastKeyOperation == DeviceOperation::WriteKeys)
            keysOnKeyboard.reset();
        break;
    }
    lastKeyExchange.reset();
}

void CLumoDlg::paintKeycaps(QPainter& painter)
{
    takeKeyExchangeEnd();
    const int layer = model.currentLayer;
    for (const CSkinItem& item : items()) {
        const int key = skin::mainwindow::keyOfItem(item.id);
        if (key == 0)
            continue;
        const int slot = keySlot(key, layer);
        const bool changed =
            keysOnKeyboard != nullptr &&
            !sameAssignment(model.Mode[slot], model.HWCode[slot], model.ComboKey[slot], keysOnKeyboard->Mode[slot],
                            keysOnKeyboard->HWCode[slot], keysOnKeyboard->ComboKey[slot]);
        const KeycapText cap = keycapText(model, key, layer);
        // The skin already shows a printed legend.
        if (cap.look != KeycapLook::Printed || changed)
            skin::paintKeycap(painter, resources(), item.qrect(), cap, {false, changed, {}});
    }
}

void CLumoDlg::paintEvent(QPaintEvent*)
{
    updateActiveKeys();
    QPainter painter(this);
    paintSkin(painter);
    paintKeycaps(painter);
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

void CLumoDlg::saveKeymapPicture()
{
    const IUserPrompts::FileChoice choice{
        QStringLiteral("keymap.png"),
        QStringLiteral("png"),
        {QStringLiteral("PNG (*.png)"), QStringLiteral("SVG (*.svg)"), QStringLiteral("PDF (*.pdf)")},
        rememberedFolder(kProfileFolderKey)};
    const QString path = userPrompts().chooseFileToSave(this, choice);
    if (path.isEmpty())
        return;
    const QString problem = keymap::saveKeymapPicture(resources(), model, keymap::Layers::Both, localPath(path));
    if (!problem.isEmpty())
        showMessage(problem);
}

void CLumoDlg::closeEvent(QCloseEvent* event)
{
    // The window system's close request ends the program like Cancel, without the save question.
    removeTrayIcon();
    CSkinnedDialog::closeEvent(event);
}

void CLumoDlg::onCommand(int id)
{
    using namespace skin::mainwindow;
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
        beginAction();
        resetToDefaults(model);
        recordAction(actionName(kDefaultAction));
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
    case Firmware: {
        CLumoDialogFirmwareUpdate dialog(resources(), worker, model.language, this);
        dialog.exec();
        break;
    }
    case Backlight:
        editBacklight();
        break;
    default:
        if (const int key = keyOfItem(id))
            editKey(key);
        break;
    }
}

void CLumoDlg::editKey(int key)
{
    beginAction();
    model.currentKey = key;
    CLumoDialogKeyMapSettings dialog(resources(), model, this);
    if (dialog.exec() == QDialog::Accepted)
        recordAction(keyActionName(model, key, model.currentLayer));
    updateInformation();
    update();
}

void CLumoDlg::switchLanguage()
{
    model.language = model.language == LANGUAGE_CHINESE ? LANGUAGE_ENGLISH : LANGUAGE_CHINESE;
    // The next start speaks it too.
    rememberLanguage(model.language);
    usePromptLanguage(model.language);
    updateInformation();
    update();
}

void CLumoDlg::openHelp()
{
    const QStringList places = CSkinResources::placesBesideProgram(model.language == LANGUAGE_CHINESE
                                                                       ? QStringLiteral("help/zh-CN/index.html")
                                                                       : QStringLiteral("help/en-US/index.html"));
    const auto found =
        std::find_if(places.begin(), places.end(), [](const QString& path) { return QFile::exists(path); });
    if (found == places.end()) {
        // Where an installed program keeps it, for the user to look.
        showMessage(text({u"找不到帮助页面：\n%1", u"The help page is missing:\n%1"}).arg(places.back()));
        return;
    }
    const QUrl page = QUrl::fromLocalFile(*found);
    const bool opened = urlOpener ? urlOpener(page) : QDesktopServices::openUrl(page);
    if (!opened)
        showMessage(text({u"没有可以打开帮助页面的程序。请在浏览器中打开：\n%1",
                          u"No program could open the help page. Open it in a web browser:\n%1"})
                        .arg(*found));
}

QAction* CLumoDlg::trayExitAction()
{
    // Made with the tray icon, on first use, like it.
    if (trayMenu == nullptr) {
        trayMenu = new QMenu(this);
        trayExit = trayMenu->addAction(QString());
        trayExit->setObjectName(QStringLiteral("trayExit"));
        connect(trayMenu, &QMenu::aboutToShow, this, [this] { trayExit->setText(text({u"关闭", u"Exit"})); });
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
    if (!askSaveBeforeLeaving(Leaving::MayStay)) {
        leaving = false;
        // The keyboard may have gone while the question was open.
        checkPresence();
        return;
    }
    removeTrayIcon();
    accept();
}

bool CLumoDlg::askSaveBeforeLeaving(Leaving how)
{
    recordLandedRead();
    if (!model.askSaveOnExit)
        return true;
    const QString question = text({u"是否保存配置文件?", u"Save configuration file?"});
    if (how == Leaving::MayStay) {
        const IUserPrompts::Reply answer = userPrompts().askYesNoCancel(this, question);
        if (answer != IUserPrompts::Reply::Yes)
            return answer == IUserPrompts::Reply::No;
    } else if (!userPrompts().askYesNo(this, question)) {
        return true;
    }
    const QString path = chooseProfile(this, ProfileUse::Save);
    const bool saved = !path.isEmpty() && saveProfileTo(path);
    update();
    return saved || how == Leaving::Forced;
}

void CLumoDlg::exportProfile()
{
    const QString path = chooseProfile(this, ProfileUse::Save);
    if (!path.isEmpty())
        saveProfileTo(path);
    update();
}

bool CLumoDlg::saveProfileTo(const QString& path)
{
    const ProfileResult result = saveProfile(model, localPath(path));
    const QString problem = profileProblem(result, ProfileUse::Save, model.language);
    if (!problem.isEmpty())
        showMessage(problem);
    if (result.status != ProfileStatus::Ok)
        return false;
    markKept(CUndoHistory::Kept::Everything);
    return true;
}

void CLumoDlg::importProfile()
{
    const QString path = chooseProfile(this, ProfileUse::Open);
    if (!path.isEmpty()) {
        beginAction();
        const ProfileResult result = loadProfile(model, localPath(path));
        if (result.status == ProfileStatus::Ok) {
            const std::u16string file = QFileInfo(path).fileName().toStdU16String();
            recordAction({u"导入配置 " + file, u"Import " + file});
            // The file holds what the model now holds.
            markKept(CUndoHistory::Kept::Everything);
        }
        const QString problem = profileProblem(result, ProfileUse::Open, model.language);
        if (!problem.isEmpty())
            showMessage(problem);
    }
    update();
}

void CLumoDlg::writeKeys()
{
    beginAction();
    CLumoDialogProgress progress(resources(), worker, model, CLumoDialogProgress::WriteKeys, session, this);
    const int ended = execExchange(progress);
    lastKeyExchange = progress.sharedOutcome();
    lastKeyOperation = DeviceOperation::WriteKeys;
    update();
    if (goneDuringExchange)
        return keyboardGone(); // the model is as it was: a write takes nothing from the keyboard
    if (ended != QDialog::Accepted)
        return; // cancelled: the operation still ends on its own, and says nothing
    if (!progress.succeeded()) {
        showMessage(progress.failureText());
        return;
    }
    if (progress.unsentKeys().empty())
        markKept(CUndoHistory::Kept::Keys);
    reportKeysWritten(progress.unsentKeys());
}

void CLumoDlg::reportKeysWritten(const std::vector<UnsentKey>& unsentKeys)
{
    if (unsentKeys.empty()) {
        showMessage(QStringLiteral("OK!"));
        return;
    }
    // The keyboard got the rest; these went as empty slots, which the user must know.
    QString message = text({u"以下按键的设置超出键盘的限制，未能写入：",
                            u"These keys' settings exceed what the keyboard takes and were not written:"});
    for (const UnsentKey& unsent : unsentKeys) {
        const QString caption = toQString(keyCaption(unsent.key));
        const QString layer = text(LAYER_NAMES[unsent.layer == 0 ? 0 : 1]);
        message += QStringLiteral("\n%1 (%2)").arg(caption, layer);
        if (unsent.reason == UnsentReason::UnknownStepText)
            message += text({u"：第 %1 步不是按键名", u": step %1 names no key"}).arg(unsent.item + 1);
    }
    showMessage(message);
}

void CLumoDlg::readKeys()
{
    beginAction();
    CLumoDialogProgress progress(resources(), worker, model, CLumoDialogProgress::ReadKeys, session, this);
    const int ended = execExchange(progress);
    lastKeyExchange = progress.sharedOutcome();
    lastKeyOperation = DeviceOperation::ReadKeys;
    if (goneDuringExchange) {
        update();
        return keyboardGone(); // a read that failed left the model as it was
    }
    if (ended != QDialog::Accepted) {
        readLanding = true;
        update();
        return;
    }
    // The keys read are in the model by now; the picture shows them before the message box covers it.
    if (progress.succeeded())
        recordAction(actionName(kReadKeysAction));
    repaint();
    showMessage(progress.succeeded() ? text({u"读取键值完成!", u"Read keys completed!"}) : progress.failureText());
}

void CLumoDlg::editBacklight()
{
    using Dialog = CLumoDialogBkLightSettings;
    beginAction();
    // The dialog's Read and Write are steps of their own; what it hands to the model on closing is one more.
    auto runExchange = [this](Dialog::Exchange exchange, QWidget* parent) {
        const bool reading = exchange == Dialog::Exchange::Read;
        if (!reading)
            recordAction(actionName(kBacklightAction)); // the colours it is about to write
        CLumoDialogProgress progress(resources(), worker, model,
                                     reading ? CLumoDialogProgress::ReadLight : CLumoDialogProgress::WriteLight,
                                     session, parent);
        const int ended = execExchange(progress);
        if (goneDuringExchange)
            return Dialog::ExchangeResult{Dialog::ExchangeEnd::Failed, ExchangeFault::Unplugged};
        if (ended != QDialog::Accepted)
            return Dialog::ExchangeResult{Dialog::ExchangeEnd::Cancelled};
        if (!progress.succeeded())
            return Dialog::ExchangeResult{Dialog::ExchangeEnd::Failed, progress.fault(), progress.failureText()};
        if (reading)
            recordAction(actionName(kReadLightAction));
        else
            markKept(CUndoHistory::Kept::Light);
        return Dialog::ExchangeResult{Dialog::ExchangeEnd::Completed};
    };
    Dialog dialog(resources(), model, runExchange, this);
    dialog.exec();
    recordAction(actionName(kBacklightAction));
    update();
    if (goneDuringExchange)
        keyboardGone(); // the dialog's colours are in the model, to be saved
}

void CLumoDlg::beginAction()
{
    recordLandedRead();
    history.begin(model);
}

void CLumoDlg::recordAction(ActionName name)
{
    if (history.record(model, std::move(name)))
        showHistoryState();
}

void CLumoDlg::markKept(CUndoHistory::Kept what)
{
    history.markKept(model, what);
    showHistoryState();
}

void CLumoDlg::recordLandedRead()
{
    if (readLanding && history.record(model, actionName(kReadKeysAction))) {
        readLanding = false;
        showHistoryState();
    }
}

void CLumoDlg::undoStep()
{
    recordLandedRead();
    const ActionName* step = history.undoName();
    const QString done = step != nullptr ? text({u"已撤销 ", u"Undone: "}) + text({step->zh, step->en}) : QString();
    if (history.undo(model)) {
        skinaccess::announce(*this, done);
        showHistoryState();
    }
}

void CLumoDlg::redoStep()
{
    recordLandedRead();
    const ActionName* step = history.redoName();
    const QString done = step != nullptr ? text({u"已重做 ", u"Redone: "}) + text({step->zh, step->en}) : QString();
    if (history.redo(model)) {
        skinaccess::announce(*this, done);
        showHistoryState();
    }
}

void CLumoDlg::showHistoryState()
{
    model.askSaveOnExit = history.unsaved();
    updateInformation();
    update();
}

std::unique_ptr<QMenu> CLumoDlg::buildContextMenu()
{
    auto menu = std::make_unique<QMenu>(this);
    menu->setObjectName(QStringLiteral("mainMenu"));
    useProgramLook(*menu);
    const QFontMetrics metrics(menu->font());
    // "Undo F1: Play/Pause" with its key beside it; the bare word, not to be chosen, when there is nothing to do.
    auto addStep = [&](const BilingualText& verb, const ActionName* step, const QKeySequence& keys,
                       void (CLumoDlg::*run)()) {
        QString caption = text(verb);
        if (step != nullptr)
            caption += QLatin1Char(' ') + text({step->zh, step->en});
        caption = metrics.elidedText(caption, Qt::ElideRight, kMenuTextWidth);
        QAction* entry = menu->addAction(caption + QLatin1Char('\t') + keys.toString(QKeySequence::NativeText));
        entry->setEnabled(step != nullptr);
        connect(entry, &QAction::triggered, this, run);
    };
    addStep({u"撤销", u"Undo"}, history.undoName(), kUndoKeys.first(), &CLumoDlg::undoStep);
    addStep({u"重做", u"Redo"}, history.redoName(), kRedoKeys.first(), &CLumoDlg::redoStep);
    menu->addSeparator();
    QAction* savePicture = menu->addAction(text({u"保存键位图…", u"Save keymap picture…"}));
    savePicture->setObjectName(QStringLiteral("saveKeymapPicture"));
    connect(savePicture, &QAction::triggered, this, &CLumoDlg::saveKeymapPicture);
    menu->addSeparator();
    QAction* restore = menu->addAction(text({u"恢复键盘原有设置…", u"Restore the keyboard as found…"}));
    restore->setObjectName(QStringLiteral("restoreBackup"));
    connect(restore, &QAction::triggered, this, &CLumoDlg::restoreBackup);
    return menu;
}

void CLumoDlg::restoreBackup()
{
    const std::vector<std::filesystem::path> backups = listBackups(session->backupFolder);
    if (backups.empty()) {
        showMessage(text({u"还没有键盘原有设置的备份。Orvo 第一次写入键盘之前，会先把键盘上原有的设置备份下来。",
                          u"There is no backup yet. Before Orvo first writes to the keyboard, it backs up what the "
                          u"keyboard holds."}));
        return;
    }
    // Each by when it was taken and how many keys it assigns, so that the one from before the trouble stands out.
    QStringList choices;
    for (const std::filesystem::path& backup : backups) {
        auto held = std::make_unique<CAppData>();
        const QString taken = QString::fromStdString(backupTime(backup));
        if (loadProfile(*held, backup).ok())
            choices
                << text({u"%1　已设置 %2 个按键", u"%1   %2 keys assigned"}).arg(taken).arg(assignedKeyCount(*held));
        else
            choices << text({u"%1　（无法读取）", u"%1   (cannot be read)"}).arg(taken);
    }
    const int chosen = userPrompts().chooseItem(
        this,
        text({u"Orvo 每次第一次写入键盘之前，都会备份键盘上原有的设置。请选择要写回键盘的备份：",
              u"Before Orvo first writes to the keyboard, it backs up what the keyboard holds. Choose the backup to "
              u"write back to the keyboard:"}),
        choices);
    if (chosen < 0 || static_cast<std::size_t>(chosen) >= backups.size())
        return;
    const std::filesystem::path& backup = backups[static_cast<std::size_t>(chosen)];
    const std::u16string taken = QString::fromStdString(backupTime(backup)).toStdU16String();
    if (!userPrompts().askYesNo(this, text({u"把 %1 备份的设置写入键盘？键盘上现有的全部按键和背光都会被替换。",
                                            u"Write the keys and backlight backed up on %1 to the keyboard? They "
                                            u"replace every key and colour the keyboard holds now."})
                                          .arg(toQString(taken))))
        return;
    auto held = std::make_unique<CAppData>();
    const ProfileResult loaded = loadProfile(*held, backup);
    if (!loaded.ok()) {
        showMessage(profileProblem(loaded, ProfileUse::Open, model.language));
        return;
    }
    beginAction();
    putKeysAndLight(*held, model);
    recordAction({u"恢复 " + taken + u" 的键盘设置", u"Restore the keyboard of " + taken});
    CLumoDialogProgress progress(resources(), worker, model, CLumoDialogProgress::WriteKeysAndLight, session, this);
    const int ended = execExchange(progress);
    lastKeyExchange = progress.sharedOutcome();
    lastKeyOperation = DeviceOperation::WriteKeys;
    update();
    if (goneDuringExchange)
        return keyboardGone(); // the restored keys and colours stay in the model, to be saved
    if (ended != QDialog::Accepted)
        return;
    if (!progress.succeeded()) {
        showMessage(progress.failureText());
        return;
    }
    markKept(CUndoHistory::Kept::Light);
    if (progress.unsentKeys().empty())
        markKept(CUndoHistory::Kept::Keys);
    reportKeysWritten(progress.unsentKeys());
}

void CLumoDlg::contextMenuEvent(QContextMenuEvent* event)
{
    // A key has no menu of its own; a click on it edits it. The menu key opens the menu wherever the pointer is.
    const int index = itemIndexAt(event->pos());
    if (event->reason() == QContextMenuEvent::Mouse && index >= 0 &&
        skin::mainwindow::keyOfItem(items()[static_cast<std::size_t>(index)].id) != 0)
        return;
    recordLandedRead();
    buildContextMenu()->exec(event->globalPos());
}

void CLumoDlg::switchLayer()
{
    const bool toFn = model.currentLayer == 0;
    model.currentLayer = toFn ? 1 : 0;
    // The gold (not active) label names the layer now shown.
    findItem(skin::mainwindow::FnLayerLabel)->active = !toFn;
    findItem(skin::mainwindow::FirstLayerLabel)->active = toFn;
    // Every key changes its name at once; the user hears which layer they now belong to.
    skinaccess::announce(*this, text(LAYER_NAMES[model.currentLayer]));
    updateInformation();
    update();
}

void CLumoDlg::openWebSite()
{
    QDesktopServices::openUrl(QUrl(QStringLiteral(ORVO_MAKER_SITE)));
}

void CLumoDlg::showMessage(const QString& text)
{
    userPrompts().showMessage(this, text);
}

void CLumoDlg::removeTrayIcon()
{
    if (trayIcon != nullptr)
        trayIcon->hide();
}

QString CLumoDlg::keyboardDescription() const
{
    QString where = text({u"模拟键盘", u"The simulated keyboard"});
    if (!keyboard.node.empty()) {
        QStringList details;
        if (!keyboard.usbPath.empty())
            details << QStringLiteral("USB ") + QString::fromStdString(keyboard.usbPath);
        if (!keyboard.serial.empty())
            details << text({u"序列号 ", u"serial "}) + QString::fromStdString(keyboard.serial);
        where = text({u"键盘：", u"Keyboard: "}) + QString::fromStdString(keyboard.node);
        if (!details.isEmpty())
            where += text({u"（", u" ("}) + details.join(text({u"，", u", "})) + text({u"）", u")"});
    }
    return where + QLatin1Char('\n') + text({u"固件版本：", u"Firmware version: "}) + firmwareVersion;
}

int CLumoDlg::execExchange(CLumoDialogProgress& progress)
{
    exchanging = true;
    const int ended = progress.exec();
    exchanging = false;
    if (ended == QDialog::Accepted && !progress.succeeded() && progress.fault() == ExchangeFault::Unplugged)
        goneDuringExchange = true;
    return ended;
}

void CLumoDlg::checkPresence()
{
    if (leaving || keyboardAttached(keyboard.node))
        return;
    // The question and the message wait until the exchange's progress dialog has closed and its results are in.
    if (exchanging) {
        goneDuringExchange = true;
        return;
    }
    keyboardGone();
}

void CLumoDlg::keyboardGone()
{
    if (leaving)
        return;
    leaving = true;
    // The user's work would be lost with the program: offer to keep it first. Without the keyboard the window
    // cannot stay.
    askSaveBeforeLeaving(Leaving::Forced);
    showMessage(QStringLiteral("Keyboard is disconnected"));
    removeTrayIcon();
    reject();
}
