#include "OrvoConfig.h"

#include "OrvoSim.h"

#include "hid/sim/SimBackend.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>

namespace {

constexpr int kDefaultReadTimeoutMs = 2000;

std::mutex configLock;
std::optional<OrvoConfig> current; // guarded by configLock; empty until first asked for

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string defaultStateFile()
{
    std::filesystem::path base;
    if (std::string xdg = environment("XDG_STATE_HOME"); !xdg.empty())
        base = xdg;
    else if (std::string home = environment("HOME"); !home.empty())
        base = std::filesystem::path(home) / ".local" / "state";
    else
        base = std::filesystem::temp_directory_path();
    return (base / "orvo" / "simulated-keyboard.state").string();
}

// Empty fields and timeouts below 1 take their defaults.
OrvoConfig completed(OrvoConfig config)
{
    if (config.simStateFile.empty())
        config.simStateFile = defaultStateFile();
    if (config.readTimeoutMs < 1)
        config.readTimeoutMs = kDefaultReadTimeoutMs;
    const OrvoConfig defaults;
    if (config.sysfsRoot.empty())
        config.sysfsRoot = defaults.sysfsRoot;
    if (config.devRoot.empty())
        config.devRoot = defaults.devRoot;
    if (config.inputDir.empty())
        config.inputDir = defaults.inputDir;
    return config;
}

} // namespace

OrvoConfig orvoEnvironmentConfig()
{
    OrvoConfig config;
    config.simulate = environment("ORVO_SIMULATE") == "1";
    config.simStateFile = environment("ORVO_SIM_STATE");
    config.replayTrace = environment("ORVO_HID_REPLAY");
    config.traceFile = environment("ORVO_HID_TRACE");
    config.readTimeoutMs = std::atoi(environment("ORVO_HID_TIMEOUT_MS").c_str());
    config.sysfsRoot = environment("ORVO_SYSFS_ROOT");
    config.devRoot = environment("ORVO_DEV_ROOT");
    config.inputDir = environment("ORVO_INPUT_DIR");
    config.traceStartup = environment("ORVO_TRACE_STARTUP") == "1";
    return completed(config);
}

bool orvoConfigure(const OrvoConfig& wanted, std::string* problem)
{
    OrvoConfig config = completed(wanted);
    std::string reason;
    // The simulated keyboard is set up before the settings change, and outside their lock, since it asks for
    // them while it works.
    const bool simulationReady = hid::configureSimulation(config, reason);
    if (!simulationReady) {
        config.simulate = false;
        config.replayTrace.clear();
        if (problem != nullptr)
            *problem = reason;
    }
    std::lock_guard guard(configLock);
    current = std::move(config);
    return simulationReady;
}

OrvoConfig orvoConfiguration()
{
    std::lock_guard guard(configLock);
    if (!current)
        current = orvoEnvironmentConfig();
    return *current;
}

void orvoResetConfiguration()
{
    std::lock_guard guard(configLock);
    current.reset();
}
