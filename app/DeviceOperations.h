#pragma once

#include <DeviceConversion.h>
#include <ExchangeRunner.h>
#include <KeyboardBackup.h>
#include <WindowMessages.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

// The exchanges that the progress dialog runs. Each takes what it sends from the model on the user-interface
// thread, talks to the keyboard on the device worker, and puts what it read into the model on the user-interface
// thread again, also when the dialog that started it was cancelled meanwhile.
enum class DeviceOperation
{
    WriteKeys,
    ReadKeys,
    WriteLight,
    ReadLight,
    WriteKeysAndLight, // a restored backup: the keys, then the light values
};

// What the program knows of the keyboard's tables in one connection. A table the connection has neither read nor
// written still holds what the user had before this program came: it is backed up before its first write. Only
// the exchanges' jobs touch it, one at a time.
struct KeyboardSession
{
    bool keysKnown = false;
    bool lightKnown = false;
    std::filesystem::path backupFolder; // empty: no backup can be kept, and no write is made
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
    // Leaves Running on the user-interface thread, together with the model's update, just before WM_DEVICE_DONE.
    std::atomic<int> state{Running};
    // A key write: the keys that could not be sent and went to the keyboard as empty slots.
    std::vector<UnsentKey> unsent;
    // A key exchange that succeeded: the table the keyboard holds now.
    std::shared_ptr<const KeyAssignments> keysOnKeyboard;
    // A write that first backed up what the keyboard held: how that went. Unless Kept or AlreadyKept, nothing was
    // written.
    std::optional<KeyboardBackup> backup;
    // An exchange that failed: what happened at the keyboard. Written before state leaves Running.
    ExchangeFailure failure;
};

// The progress value at which an operation is complete: the last key slot (161) or the light area (150).
int completeProgress(DeviceOperation operation);

// Starts the operation on runner, after any exchange still running, taking from and putting into data. Must be
// called on the user-interface thread; runner and data must outlive the exchange. The worker posts
// WM_DEVICE_PROGRESS while it works (the light exchanges one message with 150; a backup first posts those of its
// read). When it is done, after a second for the user to see the full bar, one call on the user-interface thread
// puts what was read into data, sets the outcome and posts WM_DEVICE_DONE (0, 0) to window: whatever reacts to the
// end finds the model updated.
void startDeviceOperation(IExchangeRunner& runner, CAppData& data, DeviceOperation operation, HWND window,
                          std::shared_ptr<DeviceOutcome> outcome, std::shared_ptr<KeyboardSession> session);
