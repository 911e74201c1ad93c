#include "LumoDialogProgress.h"

#include <AppData.h>
#include <PicturePixels.h>
#include <layout/ProgressLayout.h>

#include <QPainter>

CLumoDialogProgress::CLumoDialogProgress(const CSkinResources& resources, IExchangeRunner& runner, CAppData& data,
                                         Operation operation, QWidget* parent)
    : CSkinnedDialog(resources, data.language, skin::progress::kLayout, parent), runner(runner), data(data),
      chosenOperation(operation),
      outcome(std::make_shared<DeviceOutcome>()),
      window(this, [this](unsigned message, WPARAM wParam, LPARAM) { received(message, wParam); })
{
    setModal(true);
    applySkin();
}

CLumoDialogProgress::~CLumoDialogProgress() = default;

void CLumoDialogProgress::showEvent(QShowEvent* event)
{
    CSkinnedDialog::showEvent(event);
    if (started)
        return;
    started = true;
    progressValue = 1;
    startDeviceOperation(runner, data, chosenOperation, window.id(), outcome);
}

bool CLumoDialogProgress::succeeded() const
{
    return outcome->state.load() == DeviceOutcome::Succeeded;
}

QString CLumoDialogProgress::failureText() const
{
    return QString::fromStdU16String(exchangeFailureMessage(fault(), data.language));
}

int CLumoDialogProgress::barWidth() const
{
    const int complete = completeProgress(chosenOperation);
    const int value = std::clamp(progressValue, 0, complete);
    return value * skin::progress::kBar.width() / complete;
}

void CLumoDialogProgress::received(unsigned message, WPARAM wParam)
{
    if (message == WM_DEVICE_PROGRESS) {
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
        reject();
    }
}

void CLumoDialogProgress::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintSkin(painter);
    const skin::SkinRect& strip = skin::progress::kBar;
    paintProgressBar(painter, QRect(strip.left, strip.top, barWidth(), strip.height()));
}
