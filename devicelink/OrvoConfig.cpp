#include "OrvoConfig.h"

#include "OrvoSim.h"

#include "hid/sim/SimBackend.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kDefaultReadTimeoutMs = 2000;

std::mutex configLock;
std::optional<OrvoConfig> current; // guarded by configLock; empty until first asked for
std::string traceProblem;          // guarded by configLock

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Empty without a state folder: the simulated keyboard then has no memory to open.
std::string defaultStateFile()
{
    const std::string folder = orvoStateFolder();
    return folder.empty() ? folder : (std::filesystem::path(folder) / "simulated-keyboard.state").string();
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

std::string orvoStateFolder()
{
    // A relative XDG_STATE_HOME is to be ignored; a shared folder such as /tmp would let other users read and plant
    // what is kept there.
    std::filesystem::path base;
    if (std::filesystem::path xdg = environment("XDG_STATE_HOME"); xdg.is_absolute())
        base = xdg;
    else if (std::string home = environment("HOME"); !home.empty())
        base = std::filesystem::path(home) / ".local" / "state";
    else
        return {};
    return (base / "orvo").string();
}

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
    traceProblem.clear();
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

std::FILE* orvoOpenTrace(const std::string& path, std::string* reason)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    const int error = errno;
    struct stat info;
    const bool statted = fd >= 0 ? ::fstat(fd, &info) == 0 : ::stat(path.c_str(), &info) == 0;
    if (fd >= 0 && statted && S_ISREG(info.st_mode)) {
        if (std::FILE* file = ::fdopen(fd, "a"))
            return file;
        *reason = std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    if (fd >= 0)
        ::close(fd);
    // A FIFO without a reader refuses a non-blocking open (ENXIO); it is no regular file all the same.
    *reason = statted && !S_ISREG(info.st_mode) ? "not a regular file" : std::strerror(fd >= 0 ? errno : error);
    return nullptr;
}

std::string orvoTraceProblem()
{
    std::lock_guard guard(configLock);
    return traceProblem;
}

void orvoNoteTraceProblem(const std::string& reason)
{
    std::lock_guard guard(configLock);
    if (traceProblem.empty())
        traceProblem = reason;
}
