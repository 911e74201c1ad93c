#include "DeviceOperations.h"

#include <chrono>

namespace {

// What the light exchanges report as their progress: they have no steps of their own.
constexpr int kLightProgress = 150;
constexpr int kLastKeySlot = 161;
// How long the full bar stays before the dialog closes.
constexpr std::chrono::milliseconds kShowFullBar(1000);

void finish(IExchangeRunner& runner, HWND window, DeviceOutcome& outcome, const CLumoHWI& device, bool transferred)
{
    if (!transferred)
        outcome.failure = device.lastExchangeFailure();
    runner.pauseForDisplay(kShowFullBar);
    outcome.state.store(transferred ? DeviceOutcome::Succeeded : DeviceOutcome::Failed);
    postMessage(window, WM_DEVICE_DONE, 0, 0);
}

} // namespace

int completeProgress(DeviceOperation operation)
{
    return operation == DeviceOperation::WriteKeys || operation == DeviceOperation::ReadKeys ? kLastKeySlot
                                                                                             : kLightProgress;
}

void startDeviceOperation(IExchangeRunner& runner, CAppData& data, DeviceOperation operation, HWND window,
                          std::shared_ptr<DeviceOutcome> outcome)
{
    switch (operation) {
    case DeviceOperation::WriteKeys: {
        auto keys = std::make_shared<const KeyAssignments>(takeKeyAssignments(data));
        runner.run([&runner, &data, keys, window, outcome](CLumoHWI& device) {
            KeyWriteResult result = writeKeysToDevice(device, data, *keys, window);
            if (result.transferred) {
                // The keys that could not be sent went as empty slots.
                auto sent = std::make_shared<KeyAssignments>(*keys);
                for (const UnsentKey& unsent : result.unsent)
                    sent->Mode[keySlot(unsent.key, unsent.layer)] = KeyMode::NotSet;
                outcome->keysOnKeyboard = std::move(sent);
            }
            outcome->unsent = std::move(result.unsent);
            finish(runner, window, *outcome, device, result.transferred);
        });
        break;
    }
    case DeviceOperation::ReadKeys: {
        auto current = std::make_shared<const KeyAssignments>(takeKeyAssignments(data));
        runner.run([&runner, &data, current, window, outcome](CLumoHWI& device) {
            auto result = std::make_shared<KeyReadResult>(readKeysFromDevice(device, data, *current, window));
            // A failed read leaves the model as it is.
            if (result->transferred) {
                runner.applyOnUiThread([&data, result] { applyKeyRead(data, *result); });
                outcome->keysOnKeyboard = std::shared_ptr<const KeyAssignments>(result, &result->keys);
            }
            finish(runner, window, *outcome, device, result->transferred);
        });
        break;
    }
    case DeviceOperation::WriteLight: {
        auto light = std::make_shared<const LightValues>(takeLightValues(data));
        runner.run([&runner, light, window, outcome](CLumoHWI& device) {
            const bool transferred = writeLightToDevice(device, *light);
            postMessage(window, WM_DEVICE_PROGRESS, kLightProgress, 0);
            finish(runner, window, *outcome, device, transferred);
        });
        break;
    }
    case DeviceOperation::ReadLight: {
        runner.run([&runner, &data, window, outcome](CLumoHWI& device) {
            auto result = std::make_shared<LightReadResult>(readLightFromDevice(device));
            if (result->transferred)
                runner.applyOnUiThread([&data, result] { applyLightRead(data, *result); });
            postMessage(window, WM_DEVICE_PROGRESS, kLightProgress, 0);
            finish(runner, window, *outcome, device, result->transferred);
        });
        break;
    }
    }
}
