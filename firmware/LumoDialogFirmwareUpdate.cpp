#include "LumoDialogFirmwareUpdate.h"

#include "FirmwareUpdate.h"

#include <ElementAccess.h>
#include <PicturePixels.h>
#include <SkinResources.h>
#include <SkinText.h>
#include <UserPrompts.h>
#include <layout/FirmwareLayout.h>

#include <QLineEdit>
#include <QPainter>
#include <QPointer>

#include <memory>

using namespace skin::firmware;

namespace {

// What the file chooser offers, and where it remembers the folder of the last firmware file (apart from the
// profiles').
constexpr skin::Text kHexFilesFilter{u"Intel HEX (*.hex *.ihx)", u"Intel HEX (*.hex *.ihx)"};
constexpr skin::Text kAllFilesFilter{u"所有文件 (*)", u"All files (*)"};
const QString kFirmwareFolderKey = QStringLiteral("firmwareFolder");

// Disabled buttons show their caption dimmed on their active face.
const QColor kDisabledCaption(110, 110, 110);

} // namespace

CLumoDialogFirmwareUpdate::CLumoDialogFirmwareUpdate(const CSkinResources& resources, IExchangeRunner& runner,
                                                     const std::string& languageTag, QWidget* parent)
    : CSkinnedDialog(resources, languageTag, kLayout, parent), runner(runner),
      window(this, [this](unsigned message, WPARAM wParam, LPARAM) { received(message, wParam); })
{
    setModal(true);
    applySkin();
    for (int label : {GetVersionLabel, UpdateLabel})
        findItem(label)->activeTextColour = kDisabledCaption;

    const QColor text = toQColor(kBoxText);
    const QColor fill = toQColor(kBoxFill);
    // On the two boxes only: a style sheet of the dialog would reach the message boxes it opens, and draw their
    // text black on the dark panel.
    const QString boxStyle =
        QStringLiteral("QLineEdit { color: %1; background: %2; border: none; }").arg(text.name(), fill.name());
    auto box = [this, &boxStyle, &languageTag](const QString& name, const skin::SkinRect& rect) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        edit->setStyleSheet(boxStyle);
        edit->setReadOnly(true);
        // Tab goes among the buttons: a read-only box would hold the focus without showing it.
        edit->setFocusPolicy(Qt::ClickFocus);
        edit->setFont(this->resources().font(kTextFont));
        edit->setGeometry(qrectOf(rect));
        edit->setAccessibleName(toQString(skin::controlNameOf(kLayout, 0, rect, languageTag)));
        return edit;
    };
    versionBox = box(QStringLiteral("versionBox"), kVersionBox);
    fileBox = box(QStringLiteral("fileBox"), kFileBox);
}

// A running exchange ends on the worker; what it posts to this window afterwards is swallowed with the window id.
CLumoDialogFirmwareUpdate::~CLumoDialogFirmwareUpdate() = default;

QString CLumoDialogFirmwareUpdate::versionText() const
{
    return versionBox->text();
}

QString CLumoDialogFirmwareUpdate::fileText() const
{
    return fileBox->text();
}

int CLumoDialogFirmwareUpdate::barWidth() const
{
    return progressValue * kBar.width() / 100;
}

void CLumoDialogFirmwareUpdate::tell(const QString& message)
{
    userPrompts().showMessage(this, message);
}

void CLumoDialogFirmwareUpdate::showBusy()
{
    const bool busy = downloadRunning || versionRunning;
    for (int id : {GetVersion, GetVersionLabel, Update, UpdateLabel})
        findItem(id)->active = busy;
    update();
}

void CLumoDialogFirmwareUpdate::reject()
{
    // A download's result must reach the user, and the keyboard must stay plugged in until it has.
    if (downloadRunning) {
        tell(text(kDownloadRunning));
        return;
    }
    progressValue = 0;
    CSkinnedDialog::reject();
}

void CLumoDialogFirmwareUpdate::onCommand(int id)
{
    switch (id) {
    case GetVersion:
        readVersion();
        break;
    case Open:
        chooseFile();
        break;
    case Update:
        startDownload();
        break;
    case Close:
    case Cancel:
        reject();
        break;
    default:
        break;
    }
}

void CLumoDialogFirmwareUpdate::readVersion()
{
    // The connection takes one exchange at a time.
    if (downloadRunning || versionRunning)
        return;
    versionRunning = true;
    showBusy();
    QPointer<CLumoDialogFirmwareUpdate> self(this);
    startVersionRead(runner, [self](bool read, const std::u16string& version) {
        if (self.isNull())
            return;
        self->versionRunning = false;
        self->showBusy();
        if (read)
            self->versionBox->setText(toQString(version));
        else
            self->tell(self->text(kVersionReadFailed));
    });
}

void CLumoDialogFirmwareUpdate::chooseFile()
{
    const IUserPrompts::FileChoice choice{
        {}, {}, {text(kHexFilesFilter), text(kAllFilesFilter)}, rememberedFolder(kFirmwareFolderKey)};
    const QString chosen = userPrompts().chooseFileToOpen(this, choice);
    if (!chosen.isEmpty()) {
        filePath = chosen.toStdString();
        rememberFolderOf(kFirmwareFolderKey, chosen);
    }
    fileBox->setText(QString::fromStdString(filePath));
    if (chosen.isEmpty())
        return;
    // Seen at once when a file cannot be sent; Update checks it again, as it may change meanwhile.
    const FirmwareFile file = loadFirmwareFile(filePath);
    if (file.status == FirmwareFile::Damaged)
        tell(toQString(refusedFileMessage(file.check, languageTag())));
}

void CLumoDialogFirmwareUpdate::startDownload()
{
    if (downloadRunning || versionRunning)
        return;
    auto file = std::make_shared<FirmwareFile>(loadFirmwareFile(filePath));
    switch (file->status) {
    case FirmwareFile::Ready:
        break;
    case FirmwareFile::NotOpened:
        tell(text(resultMessage(FirmwareNotOpened)));
        return;
    case FirmwareFile::Changed:
        tell(text(kFileChangedWhileRead));
        return;
    case FirmwareFile::NoMemory:
        tell(text(resultMessage(FirmwareNoMemory)));
        return;
    case FirmwareFile::Damaged:
        tell(toQString(refusedFileMessage(file->check, languageTag())));
        return;
    }
    downloadRunning = true;
    progressValue = 1;
    showBusy();
    startFirmwareDownload(runner, file, window.id());
}

void CLumoDialogFirmwareUpdate::received(unsigned message, WPARAM wParam)
{
    if (message == WM_DEVICE_PROGRESS) {
        progressValue = progressOfPosted(static_cast<int>(wParam));
        update(qrectOf(kBar));
    } else if (message == WM_DEVICE_DONE && downloadRunning) {
        // Closing stays refused until the result was shown; the progress stays as last posted.
        tell(text(resultMessage(static_cast<int>(wParam))));
        downloadRunning = false;
        showBusy();
    }
}

void CLumoDialogFirmwareUpdate::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintSkin(painter);
    paintProgressBar(painter, QRect(kBar.left, kBar.top, barWidth(), kBar.height()));
}
