#include "DeviceOperations.h"

#include <chrono>

namespace {

// What the light exchanges report as their progress: they have no steps of their own.
constexpr int kLightProgress = 150;
constexpr int kLastKeySlot = 161;
// How long the full bar stays before the dialog closes.
constexpr std::chrono::milliseconds kShowFullBar(1000);

using Apply = std::function<void()>;

// Ends an exchange. The model's update, the outcome and the end message travel in one call to the user-interface
// thread, in that order; a failure is recorded with what happened at the keyboard.
void finish(IExchangeRunner& runner, HWND window, std::shared_ptr<DeviceOutcome> outcome, const CLumoHWI& device,
            bool transferred, Apply apply = {})
{
    if (!transferred)
        outcome->failure = device.lastExchangeFailure();
    runner.pauseForDisplay(kShowFullBar);
    runner.applyOnUiThread([window, outcome = std::move(outcome), transferred, apply = std::move(apply)] {
        if (transferred && apply)
            apply();
        outcome->state.store(transferred ? DeviceOutcome::Succeeded : DeviceOutcome::Failed);
        postMessage(window, WM_DEVICE_DONE, 0, 0);
    });
}

// Before the connection first writes a table it has not read: what the keyboard holds is kept as a backup. False
// when it could not be; nothing may be written then.
bool keepWhatTheKeyboardHolds(CLumoHWI& device, const CAppData& catalogue, KeyboardSession& session, bool keys,
                              bool light, HWND window, DeviceOutcome& outcome)
{
    if ((!keys || session.keysKnown) && (!light || session.lightKnown))
        return true;
    outcome.backup = backUpKeyboard(device, catalogue, session.backupFolder, window, std::chrono::system_clock::now());
    const bool kept = outcome.backup->status == KeyboardBackup::Status::Kept ||
                      outcome.backup->status == KeyboardBackup::Status::AlreadyKept;
    if (kept)
        session.keysKnown = session.lightKnown = true;
    return kept;
}

// Sends the keys; records in outcome what the keyboard holds now and what could not be sent.
bool writeKeys(CLumoHWI& device, const CAppData& catalogue, const KeyAssignments& keys, HWND window,
               DeviceOutcome& outcome)
{
    KeyWriteResult result = writeKeysToDevice(device, catalogue, keys, window);
    if (result.transferred) {
        // The keys that could not be sent went as empty slots.
        auto sent = std::make_shared<KeyAssignments>(keys);
        for (const UnsentKey& unsent : result.unsent)
            sent->Mode[keySlot(unsent.key, unsent.layer)] = KeyMode::NotSet;
        outcome.keysOnKeyboard = std::move(sent);
    }
    outcome.unsent = std::move(result.unsent);
    return result.transferred;
}

} // namespace

int completeProgress(DeviceOperation operation)
{
    return operation == DeviceOperation::WriteLight || operation == DeviceOperation::ReadLight ? kLightProgress
                                                                                               : kLastKeySlot;
}

void startDeviceOperation(IExchangeRunner& runner, CAppData& data, DeviceOperation operation, HWND window,
                          std::shared_ptr<DeviceOutcome> outcome, std::shared_ptr<KeyboardSession> session)
{
    const bool writesKeys = operation == DeviceOperation::WriteKeys || operation == DeviceOperation::WriteKeysAndLight;
    const bool writesLight =
        operation == DeviceOperation::WriteLight || operation == DeviceOperation::WriteKeysAndLight;
    if (writesKeys || writesLight) {
        auto keys = std::make_shared<const KeyAssignments>(takeKeyAssignments(data));
        auto light = std::make_shared<const LightValues>(takeLightValues(data));
        runner.run([&runner, &data, keys, light, writesKeys, writesLight, window, outcome, session](CLumoHWI& device) {
            bool transferred =
                keepWhatTheKeyboardHolds(device, data, *session, writesKeys, writesLight, window, *outcome);
            if (transferred && writesKeys) {
                transferred = writeKeys(device, data, *keys, window, *outcome);
                session->keysKnown = session->keysKnown || transferred;
            }
            if (transferred && writesLight) {
                transferred = writeLightToDevice(device, *light);
                session->lightKnown = session->lightKnown || transferred;
                postMessage(window, WM_DEVICE_PROGRESS, kLightProgress, 0);
            }
            finish(runner, window, outcome, device, transferred);
        });
        return;
    }
    if (operation == DeviceOperation::ReadKeys) {
        auto current = std::make_shared<const KeyAssignments>(takeKeyAssignments(data));
        runner.run([&runner, &data, current, window, outcome, session](CLumoHWI& device) {
            auto result = std::make_shared<KeyReadResult>(readKeysFromDevice(device, data, *current, window));
            // A failed read leaves the model as it is.
            if (result->transferred) {
                session->keysKnown = true;
                outcome->keysOnKeyboard = std::shared_ptr<const KeyAssignments>(result, &result->keys);
            }
            finish(runner, window, outcome, device, result->transferred, [&data, result] { applyKeyRead(data, *result); });
        });
        return;
    }
    runner.run([&runner, &data, window, outcome, session](CLumoHWI& device) {
        auto result = std::make_shared<LightReadResult>(readLightFromDevice(device));
        session->lightKnown = session->lightKnown || result->transferred;
        postMessage(window, WM_DEVICE_PROGRESS, kLightProgress, 0);
        finish(runner, window, outcome, device, result->transferred, [&data, result] { applyLightRead(data, *result); });
    });
}
