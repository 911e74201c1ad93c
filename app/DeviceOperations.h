#pragma once

#include <DeviceConversion.h>
#include <ExchangeRunner.h>
#include <WindowMessages.h>

#include <atomic>
#include <memory>
#include <vector>

// The four exchanges that the progress dialog runs. Each takes what it sends from the model on the
// user-interface thread, talks to the keyboard on the device worker, and puts what it read into the model on
// the user-interface thread again, also when the dialog that started it was cancelled meanwhile.
enum class DeviceOperation
{
    WriteKeys,
    ReadKeys,
    WriteLight,
    ReadLight,
};

// How an exchange ended, shared between the worker and the window that waits for it.
struct DeviceOutcome
{
    enum State : int
    {
        Running,
        Succeeded,
        Failed,
    };
    std::atomic<int> state{Running};
    // A key write: the keys that could not be sent and went to the keyboard as empty slots. Written before
    // state leaves Running; read after it did.
    std::vector<UnsentKey> unsent;
    // A key exchange that succeeded: the table the keyboard holds now. Written before state leaves Running.
    std::shared_ptr<const KeyAssignments> keysOnKeyboard;
    // An exchange that failed: what happened at the keyboard. Written before state leaves Running.
    ExchangeFailure failure;
};

// The progress value at which an operation is complete: the last key slot (161) or the light area (150).
int completeProgress(DeviceOperation operation);

// Starts the operation on runner, after any exchange still running, taking from and putting into data. Must be
// called on the user-interface thread; runner and data must outlive the exchange. The worker posts WM_DEVICE_PROGRESS while it works (the light exchanges one message
// with 150), then, after a second for the user to see the full bar, WM_DEVICE_DONE (0, 0) to window. The
// outcome is set before WM_DEVICE_DONE is posted.
void startDeviceOperation(IExchangeRunner& runner, CAppData& data, DeviceOperation operation, HWND window,
                          std::shared_ptr<DeviceOutcome> outcome);
