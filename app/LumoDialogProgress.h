#pragma once

#include "DeviceOperations.h"
#include "WindowId.h"

#include <SkinnedDialog.h>

#include <memory>

// The modal dialog that runs one keyboard exchange on the runner it is given and shows its progress. It closes
// with Accepted when the exchange ended (succeeded() tells how) and with Rejected when the user cancels it; a
// cancelled exchange still runs to its end and its result is still applied.
class CLumoDialogProgress : public CSkinnedDialog
{
    Q_OBJECT
public:
    using Operation = DeviceOperation;
    static constexpr Operation WriteKeys = DeviceOperation::WriteKeys;
    static constexpr Operation ReadKeys = DeviceOperation::ReadKeys;
    static constexpr Operation WriteLight = DeviceOperation::WriteLight;
    static constexpr Operation ReadLight = DeviceOperation::ReadLight;
    static constexpr Operation WriteKeysAndLight = DeviceOperation::WriteKeysAndLight;

    // runner and data must outlive the exchange; the dialog shows data's language. session is what the connection
    // of runner knows of the keyboard (whether a write must first back it up).
    CLumoDialogProgress(const CSkinResources& resources, IExchangeRunner& runner, CAppData& data, Operation operation,
                        std::shared_ptr<KeyboardSession> session, QWidget* parent = nullptr);
    ~CLumoDialogProgress() override;

    Operation operation() const { return chosenOperation; }
    // True when the exchange ended and everything was exchanged; meaningful after exec() returned Accepted.
    bool succeeded() const;
    // A key write that succeeded: the keys that could not be sent (as empty slots instead).
    const std::vector<UnsentKey>& unsentKeys() const { return outcome->unsent; }
    // How the exchange ends, also when the dialog was cancelled while it ran.
    std::shared_ptr<const DeviceOutcome> sharedOutcome() const { return outcome; }
    // What happened at the keyboard when the exchange failed; meaningful after exec() returned Accepted.
    ExchangeFault fault() const { return outcome->failure.fault; }
    // Why the exchange failed, in the current language: "Keyboard communication failed!" with what happened at the
    // keyboard, or that what the keyboard held could not be backed up and nothing was written.
    QString failureText() const;
    // The last progress value the exchange reported (1 when it has not reported yet).
    int progress() const { return progressValue; }
    // Width in pixels of the progress bar for the current value.
    int barWidth() const;
    // The id under which the dialog receives the exchange's messages.
    HWND windowId() const { return window.id(); }

protected:
    void onCommand(int id) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void received(unsigned message, WPARAM wParam);

    IExchangeRunner& runner;
    CAppData& data;
    Operation chosenOperation;
    int progressValue = 1;
    bool started = false;
    std::shared_ptr<DeviceOutcome> outcome;
    std::shared_ptr<KeyboardSession> session;
    CWindowId window;
};
