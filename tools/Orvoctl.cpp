#include "Orvoctl.h"

#include "DeviceAccess.h"
#include "IntelHex.h"
#include "ProgressBar.h"
#include "Utf8.h"

#include <OrvoHWI.h>
#include <OrvoSim.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>

namespace {

// Reads a whole file; false with errno's text in *error when it cannot be read.
bool readWholeFile(const std::string& path, std::string* text, std::string* error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = std::strerror(errno);
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) {
        *error = std::strerror(errno);
        return false;
    }
    *text = buffer.str();
    return true;
}

std::string envOr(const char* name, const char* fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

class Orvoctl
{
public:
    Orvoctl(const Invocation& invocation, std::FILE* out, std::FILE* err)
        : invocation(invocation), out(out), err(err), showProgress(err == stderr && standardErrorIsTerminal())
    {
        // The library posts progress to a window id; here the id leads to the bar that is drawn at the moment.
        progressWindow = registerWindow([this](unsigned message, WPARAM wParam, LPARAM) {
            std::lock_guard guard(progressLock);
            if (message == WM_DEVICE_PROGRESS && progress)
                progress->update(static_cast<int>(wParam) + progressOffset);
        });
    }

    ~Orvoctl() { unregisterWindow(progressWindow); }

    int run()
    {
        if (int status = prepareLibrary(); status != EXIT_OK)
            return status;
        switch (invocation.command) {
        case Command::Detect:
            return detect();
        case Command::Version:
            return version();
        case Command::Flash:
            return flash();
        default:
            return fail(EXIT_USAGE, "no command given");
        }
    }

private:
    template <typename... Args>
    int fail(int status, const char* format, Args... args)
    {
        std::fprintf(err, "orvoctl: ");
        if constexpr (sizeof...(Args) == 0)
            std::fputs(format, err);
        else
            std::fprintf(err, format, args...);
        std::fputc('\n', err);
        return status;
    }

    int prepareLibrary()
    {
        if (!invocation.traceFile.empty()) {
            // Every transport the library opens appends its reports here.
            setenv("ORVO_HID_TRACE", invocation.traceFile.c_str(), 1);
            std::FILE* probe = std::fopen(invocation.traceFile.c_str(), "a");
            if (!probe)
                return fail(EXIT_USAGE, "cannot write the trace file %s: %s", invocation.traceFile.c_str(),
                            std::strerror(errno));
            std::fclose(probe);
        }
        if (invocation.simulate && !orvoSimEnable(std::string()))
            return fail(EXIT_USAGE, "cannot read the simulated keyboard's state file %s",
                        envOr("ORVO_SIM_STATE", "(default)").c_str());
        return EXIT_OK;
    }

    // Opens the keyboard and makes sure it answers. On failure the message is printed and EXIT_DEVICE returned.
    int openKeyboard()
    {
        if (!device.__createDev()) {
            if (!orvoSimActive()) {
                for (const KeyboardNode& node :
                     findKeyboardNodes(envOr("ORVO_SYSFS_ROOT", "/sys"), envOr("ORVO_DEV_ROOT", "/dev"))) {
                    if (!node.accessible) {
                        fail(EXIT_DEVICE, "permission denied: cannot open the keyboard at %s", node.devicePath.c_str());
                        std::fputs(permissionAdvice(node.devicePath).c_str(), err);
                        return EXIT_DEVICE;
                    }
                }
            }
            return fail(EXIT_DEVICE, "no keyboard found (USB 0483:4060, interface 1)");
        }
        // As at the program's start: the version query is the first exchange, and it fails when another
        // program holds the keyboard.
        char16_t text[64] = {};
        if (!device.ReadKeyboardVersion(text))
            return fail(EXIT_DEVICE, "the keyboard does not answer; is Orvo or another orvoctl using it?");
        versionText = toUtf8(std::u16string_view(text, std::char_traits<char16_t>::length(text)));
        return EXIT_OK;
    }

    // Runs one exchange behind a progress bar labelled label, whose progress messages run up to maximum.
    template <typename Exchange>
    bool withProgress(const char* label, int maximum, Exchange exchange, int offset = 0)
    {
        {
            std::lock_guard guard(progressLock);
            progress = std::make_unique<ProgressBar>(err, showProgress, label, maximum);
            progressOffset = offset;
        }
        bool done = exchange();
        std::lock_guard guard(progressLock);
        if (done)
            progress->update(maximum);
        progress.reset();
        return done;
    }

    int detect()
    {
        if (!device.DetectDevice()) {
            std::fputs("no keyboard found\n", out);
            return EXIT_DEVICE;
        }
        std::fprintf(out, "keyboard present, device type %d\n", device.DetectDeviceType());
        if (!orvoSimActive()) {
            for (const KeyboardNode& node :
                 findKeyboardNodes(envOr("ORVO_SYSFS_ROOT", "/sys"), envOr("ORVO_DEV_ROOT", "/dev"))) {
                if (!node.accessible) {
                    std::fputs(permissionAdvice(node.devicePath).c_str(), err);
                    break;
                }
            }
        }
        return EXIT_OK;
    }

    int version()
    {
        if (int status = openKeyboard(); status != EXIT_OK)
            return status;
        std::fprintf(out, "%s\n", versionText.c_str());
        return EXIT_OK;
    }

    int flash()
    {
        const std::string& path = invocation.file;
        std::string text, error;
        if (!readWholeFile(path, &text, &error))
            return fail(EXIT_USAGE, "cannot read %s: %s", path.c_str(), error.c_str());
        HexCheck check = checkIntelHex(text);
        if (!check.ok())
            return fail(EXIT_USAGE, "%s: %s; nothing was sent", path.c_str(), toUtf8(hexProblemText(check)).c_str());
        if (int status = openKeyboard(); status != EXIT_OK)
            return status;
        std::string lines = firmwareTextForDownload(text);
        bool sent = withProgress("Downloading firmware", 150, [&] {
            return device.WriteFirmwareToKeyboard(lines.data(), static_cast<int>(lines.size()), progressWindow);
        });
        if (!sent)
            return fail(EXIT_DEVICE, "firmware download failed; the keyboard may hold a part of it, flash again");
        // The program's own words after a download.
        std::fputs("The Firmware is downloaded successfully.\n"
                   "Please keep the USB plug in until three indicator lights flash simultaneously.\n"
                   "Then firmware updated completely,pleased unplug the USB and plug in.\n",
                   out);
        return EXIT_OK;
    }

    const Invocation& invocation;
    std::FILE* out;
    std::FILE* err;
    bool showProgress;
    CLumoHWI device;
    std::string versionText;

    HWND progressWindow = 0;
    std::mutex progressLock;
    std::unique_ptr<ProgressBar> progress;
    int progressOffset = 0;
};

} // namespace

int runOrvoctl(const Invocation& invocation, std::FILE* out, std::FILE* err)
{
    Orvoctl orvoctl(invocation, out, err);
    return orvoctl.run();
}
