/*
 * Shows one keyboard exchange as a modal skinned dialog. The first showEvent starts it with the
 * dialog's window id. The worker's WM_DEVICE_PROGRESS and WM_DEVICE_DONE messages then arrive
 * through received, which moves the bar or accepts the dialog. The outcome object is shared with
 * the worker's job, so succeeded, fault and failureText read what the job recorded there, and a
 * cancelled dialog's owner can still read the later result.
 */
#include "LumoDialogProgress.h"

#include "StartUpProblem.h"

#include <AppData.h>
#include <OrvoConfig.h>
#include <PicturePixels.h>
#include <SimStateProblem.h>
#include <SkinText.h>
#include <layout/ProgressLayout.h>

#include <QPainter>

CLumoDialogProgress::CLumoDialogProgress(const CSkinResources& resources, IExchangeRunner& runner, CAppData& data,
                                         Operation operation, std::shared_ptr<KeyboardSession> session, QWidget* parent)
    : CSkinnedDialog(resources, data.language, skin::progress::kLayout, parent), runner(runner), data(data),
      chosenOperation(operation), outcome(std::make_shared<DeviceOutcome>()), session(std::move(session)),
      window(this, [this](unsigned message, WPARAM wParam, LPARAM) { received(message, wParam); })
{
    setModal(true);
    applySkin();
}

CLumoDialogProgress::~CLumoDialogProgress() = default;

void CLumoDialogProgress::showEvent(QShowEvent* event)
{
    CSkinnedDialog::showEvent(event);
    // A dialog shown again after being hidden would otherwise queue a second exchange.
    if (started)
        return;
    started = true;
    progressValue = 1;
    startDeviceOperation(runner, data, chosenOperation, window.id(), outcome, session);
}

bool CLumoDialogProgress::succeeded() const
{
    return outcome->state.load() == DeviceOutcome::Succeeded;
}

QString CLumoDialogProgress::failureText() const
{
    const QString communicationFailure = toQString(exchangeFailureMessage(fault(), data.language));
    const std::optional<KeyboardBackup>& backup = outcome->backup;
    // These backup statuses mean nothing was written; NoFolder drops the communication message,
    // since no exchange reached the keyboard.
    if (backup && backup->status == KeyboardBackup::Status::NotRead)
        return communicationFailure + QLatin1Char('\n') +
               text({u"无法读取键盘原有的设置来备份，因此没有写入任何内容。",
                     u"What the keyboard holds could not be read to back it up, so nothing was written."});
    if (backup && backup->status == KeyboardBackup::Status::NoFolder)
        return text({u"没有保存键盘原有设置备份的文件夹（XDG_STATE_HOME 和 HOME 都未设置），因此没有写入任何内容。",
                     u"There is no folder to back up what the keyboard holds in (neither XDG_STATE_HOME nor HOME is "
                     u"set), so nothing was written."});
    if (backup && backup->status == KeyboardBackup::Status::NotKept)
        return text({u"无法保存键盘原有设置的备份，因此没有写入任何内容：\n%1：%2",
                     u"The backup of what the keyboard holds could not be saved, so nothing was written:\n%1: %2"})
            .arg(QString::fromStdString(backup->path.string()), toQString(backup->reason));
    // The simulated keyboard that could not keep what it got says why.
    const SimStateProblem simulated = orvoConfiguration().simulated() ? orvoSimStateProblem() : SimStateProblem{};
    // Checked only after the backup cases, so a backup problem is reported first.
    if (simulated.kind != SimStateProblem::Kind::None)
        return communicationFailure + QLatin1Char('\n') + simStateProblemMessage(simulated, data.language);
    return communicationFailure;
}

int CLumoDialogProgress::barWidth() const
{
    const int complete = completeProgress(chosenOperation);
    // Clamped so the bar never overruns the strip: for a light exchange complete is 150, and a
    // reported 75 gives half of kBar's width, rounded down by integer division.
    const int value = std::clamp(progressValue, 0, complete);
    return value * skin::progress::kBar.width() / complete;
}

void CLumoDialogProgress::received(unsigned message, WPARAM wParam)
{
    if (message == WM_DEVICE_PROGRESS) {
        // wParam carries the value the worker posted; the light exchanges post 150 once, which
        // fills the bar.
        progressValue = static_cast<int>(wParam);
        update();
    } else if (message == WM_DEVICE_DONE) {
        accept();
    }
}

void CLumoDialogProgress::onCommand(int id)
{
    if (id == skin::progress::Close || id == skin::progress::Cancel) {
        // The exchange is not stopped: it ends on its own and its result is still applied.
        progressValue = 0;
        // The shared outcome still receives the result, so the owner can read it later through
        // sharedOutcome.
        reject();
    }
}

void CLumoDialogProgress::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintSkin(painter);
    const skin::SkinRect& strip = skin::progress::kBar;
    // The strip keeps its left, top and height; only its width follows the progress.
    paintProgressBar(painter, QRect(strip.left, strip.top, barWidth(), strip.height()));
}
