#include "DeviceOperations.h"

#include "DeviceWorker.h"

#include <chrono>

namespace {

// What the light exchanges report as their progress: they have no steps of their own.
constexpr int kLightProgress = 150;
constexpr int kLastKeySlot = 161;
// How long the full bar stays before the dialog closes.
constexpr std::chrono::milliseconds kShowFullBar(1000);

void finish(CDeviceWorker& worker, HWND window, DeviceOutcome& outcome, bool transferred)
{
    worker.pauseForDisplay(kShowFullBar);
    outcome.state.store(transferred ? DeviceOutcome::Succeeded : DeviceOutcome::Failed);
    postMessage(window, WM_DEVICE_DONE, 0, 0);
}

} // namespace

int completeProgress(DeviceOperation operation)
{
    return operation == DeviceOperation::WriteKeys || operation == DeviceOperation::ReadKeys ? kLastKeySlot
                                                                                             : kLightProgress;
}

void startDeviceOperation(DeviceOperation operation, HWND window, std::shared_ptr<DeviceOutcome> outcome)
{
    CDeviceWorker& worker = deviceWorker();
    switch (operation) {
    case DeviceOperation::WriteKeys: {
        auto keys = std::make_shared<const KeyAssignments>(takeKeyAssignments(theAppData));
        worker.run([&worker, keys, window, outcome](CLumoHWI& device) {
            KeyWriteResult result = writeKeysToDevice(device, *keys, window);
            outcome->unsent = std::move(result.unsent);
            finish(worker, window, *outcome, result.transferred);
        });
        break;
    }
    case DeviceOperation::ReadKeys: {
        auto current = std::make_shared<const KeyAssignments>(takeKeyAssignments(theAppData));
        worker.run([&worker, current, window, outcome](CLumoHWI& device) {
            auto result = std::make_shared<KeyReadResult>(readKeysFromDevice(device, *current, window));
            // A failed read leaves the model as it is.
            if (result->transferred)
                worker.applyOnUiThread([result] { applyKeyRead(theAppData, *result); });
            finish(worker, window, *outcome, result->transferred);
        });
        break;
    }
    case DeviceOperation::WriteLight: {
        auto light = std::make_shared<const LightValues>(takeLightValues(theAppData));
        worker.run([&worker, light, window, outcome](CLumoHWI& device) {
            const bool transferred = writeLightToDevice(device, *light);
            postMessage(window, WM_DEVICE_PROGRESS, kLightProgress, 0);
            finish(worker, window, *outcome, transferred);
        });
        break;
    }
    case DeviceOperation::ReadLight: {
        worker.run([&worker, window, outcome](CLumoHWI& device) {
            auto result = std::make_shared<LightReadResult>(readLightFromDevice(device));
            if (result->transferred)
                worker.applyOnUiThread([result] { applyLightRead(theAppData, *result); });
            postMessage(window, WM_DEVICE_PROGRESS, kLightProgress, 0);
            finish(worker, window, *outcome, result->transferred);
        });
        break;
    }
    }
}
