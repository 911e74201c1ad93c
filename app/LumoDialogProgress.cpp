#include "LumoDialogProgress.h"

#include <AppData.h>
#include <SkinLayout.h>

#include <QPainter>

CLumoDialogProgress::CLumoDialogProgress(const CSkinResources& resources, Operation operation, QWidget* parent)
    : CSkinnedDialog(resources, theAppData.language, ItemCount, parent), chosenOperation(operation),
      outcome(std::make_shared<DeviceOutcome>())
{
    setModal(true);
    setSkin(skin::bitmap::ProgressBackground, skin::bitmap::ProgressHover, skin::bitmap::ProgressActive,
            toQColor(skin::kProgressKeyColour), QSize(skin::kProgressWidth, skin::kProgressHeight));
    std::size_t index = 0;
    for (const skin::ButtonSpec& spec : skin::kProgressButtons)
        items()[index++].setButton(spec);
    for (const skin::LabelSpec& spec : skin::kProgressLabels)
        items()[index++].setLabel(spec);

    // Called on the worker's thread: hand the message over to ours.
    window = registerWindow([this](unsigned message, WPARAM wParam, LPARAM) {
        QMetaObject::invokeMethod(
            this, [this, message, wParam] { received(message, wParam); }, Qt::QueuedConnection);
    });
}

CLumoDialogProgress::~CLumoDialogProgress()
{
    // Whatever the worker posts from now on is swallowed.
    unregisterWindow(window);
}

void CLumoDialogProgress::showEvent(QShowEvent* event)
{
    CSkinnedDialog::showEvent(event);
    if (started)
        return;
    started = true;
    progressValue = 1;
    theAppData.progressWindow = window;
    startDeviceOperation(chosenOperation, window, outcome);
}

bool CLumoDialogProgress::succeeded() const
{
    return outcome->state.load() == DeviceOutcome::Succeeded;
}

QString CLumoDialogProgress::failureText() const
{
    return theAppData.language == LANGUAGE_CHINESE ? QStringLiteral("键盘通信失败！")
                                                   : QStringLiteral("Keyboard communication failed!");
}

int CLumoDialogProgress::barWidth() const
{
    const int complete = completeProgress(chosenOperation);
    const int value = std::clamp(progressValue, 0, complete);
    return value * skin::kProgressBar.width() / complete;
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
    if (id == 89 || id == 93) {
        // The exchange is not stopped: it ends on its own and its result is still applied.
        progressValue = 0;
        reject();
    }
}

void CLumoDialogProgress::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintSkin(painter);
    const QRect bar(skin::kProgressBar.left, skin::kProgressBar.top, barWidth(), skin::kProgressBar.height());
    if (bar.width() <= 0)
        return;
    if (!activeImage().isNull())
        painter.drawImage(bar, activeImage(), bar);
    else
        painter.fillRect(bar, QColor(255, 230, 0));
}
