#include "Orvoctl.h"

#include "DeviceAccess.h"
#include "IntelHex.h"
#include "ProgressBar.h"
#include "Utf8.h"

#include <AppData.h>
#include <DeviceConversion.h>
#include <KeyInfo.h>
#include <KeyboardLayout.h>
#include <OrvoHWI.h>
#include <OrvoSim.h>
#include <Profile.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Key exchanges report the slot index just handled, 0 to 161.
constexpr int LAST_SLOT = KEY_COUNT * LAYER_COUNT - 1;

// Reads a whole regular file, or its first limit + 1 bytes when it is longer. False with the reason in *error
// when it cannot be read or is no regular file: a FIFO without a writer would block for ever, a device might
// never end. Opening does not block, so a FIFO is refused rather than waited on.
bool readWholeFile(const std::string& path, std::size_t limit, std::string* text, std::string* error)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat info;
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        *error = std::strerror(errno);
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        *error = S_ISDIR(info.st_mode) ? std::strerror(EISDIR) : "Not a regular file (a device, pipe or socket)";
        return false;
    }
    text->clear();
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *error = std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (n == 0 || text->size() > limit)
            break;
        text->append(buffer,
                     static_cast<std::size_t>(std::min<ssize_t>(n, static_cast<ssize_t>(limit + 1 - text->size()))));
    }
    ::close(fd);
    return true;
}

const char* layerName(int layer)
{
    return layer == 0 ? "first layer" : "Fn layer";
}

// "key 5 (F4)"; key 78 has no key in the picture and so no caption.
std::string keyLabel(int key)
{
    const KeyLayout* place = keyLayoutOf(key);
    std::string label = "key " + std::to_string(key);
    if (place && !place->caption.empty())
        label += " (" + toUtf8(place->caption) + ")";
    return label;
}

std::string modeName(int mode)
{
    if (mode < 0 || mode >= KEY_MODE_COUNT)
        return "Mode " + std::to_string(mode);
    return toUtf8(theAppData.modeNames[MODE_NAMES_ENGLISH][mode]);
}

std::string joined(const std::vector<std::u16string>& items)
{
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i)
        text += (i ? " | " : "") + toUtf8(items[i]);
    return text;
}

// One assignment in words, e.g. "Single ESC", "Combo Left CONTROL | C", "Macro A | [20 ms] | A".
std::string describeAssignment(int mode, int hwCode, const CItemList& content)
{
    switch (mode) {
    case KeyMode::NotSet:
        return modeName(mode);
    case KeyMode::Combo:
    case KeyMode::Emulation:
    case KeyMode::Macro:
        return modeName(mode) + " " + joined(content.itemTexts());
    default:
        return modeName(mode) + " " + toUtf8(keyNameOfHWCode(hwCode));
    }
}

// Number of ints that carry a configuration array's definition (the library leaves the rest untouched).
std::size_t definitionLength(const std::vector<int>& a)
{
    std::size_t length = a.size();
    if (a.size() >= 2 && a[0] == 0)
        length = 2 + static_cast<std::size_t>(std::max(a[1], 0));
    else if (a.size() >= 3 && a[0] == 1)
        length = 3 + static_cast<std::size_t>(std::max(a[2], 0));
    else if (a.size() >= 6 && a[0] == 2) {
        std::size_t steps = static_cast<std::size_t>(std::max(a[5], 0));
        length = 6 + (steps == 0 ? 0 : a[3] != 0 ? 2 * steps - 1 : steps);
    }
    return std::min(length, a.size());
}

// The library's definition of one slot, trimmed to its meaningful ints.
std::vector<int> slotDefinition(CLumoHWI& device, int layer, int key)
{
    std::vector<int> array(65536, 0);
    if (!device.getKeyConfiguration(layer, key, array.data(), static_cast<int>(array.size())))
        return {};
    array.resize(definitionLength(array));
    return array;
}

const char* unsentReasonText(UnsentReason reason)
{
    switch (reason) {
    case UnsentReason::TooManyKeys:
        return "more keys than the keyboard takes (58 in a combination, 56 in an emulation)";
    case UnsentReason::MacroTooLong:
        return "the macro is longer than the keyboard takes";
    case UnsentReason::PlayModeOutOfRange:
        return "the macro's play mode is not 0, 1 or 2";
    case UnsentReason::ValueOutOfRange:
        return "a code, delay or cycle count is out of range";
    case UnsentReason::RefusedByLibrary:
        return "the device library refused it";
    }
    return "";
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
        case Command::Read:
            return read();
        case Command::Write:
            return write();
        case Command::Default:
            return writeDefault();
        case Command::Show:
            return show();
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
        buildKeyCatalogue();
        theAppData.language = LANGUAGE_ENGLISH;
        // The library names the state file and what is wrong with it.
        if (invocation.simulate && !orvoSimEnable(std::string()))
            return fail(EXIT_USAGE, "%s", orvoSimProblem().c_str());
        return EXIT_OK;
    }

    // A simulated keyboard whose state or replay file cannot be read is no busy keyboard: says which file, and
    // returns whether it did.
    bool explainSimulationProblem()
    {
        std::string problem = orvoSimProblem();
        if (problem.empty())
            return false;
        fail(EXIT_USAGE, "%s", problem.c_str());
        return true;
    }

    // When the keyboard's node exists but refuses this user, says so with the udev rule that fixes it.
    // Returns whether it did. A failed open and a held keyboard look alike to the library; sysfs tells them apart.
    bool explainPermissionProblem(bool asError)
    {
        if (orvoSimActive())
            return false;
        for (const KeyboardNode& node :
             findKeyboardNodes(envOr("ORVO_SYSFS_ROOT", "/sys"), envOr("ORVO_DEV_ROOT", "/dev"))) {
            if (node.accessible)
                continue;
            if (asError)
                fail(EXIT_DEVICE, "permission denied: cannot open the keyboard at %s", node.devicePath.c_str());
            std::fputs(permissionAdvice(node.devicePath).c_str(), err);
            return true;
        }
        return false;
    }

    // Opens the keyboard and makes sure it answers. On failure the message is printed and EXIT_DEVICE returned.
    int openKeyboard()
    {
        if (!device.__createDev()) {
            if (explainSimulationProblem())
                return EXIT_USAGE;
            if (explainPermissionProblem(true))
                return EXIT_DEVICE;
            return fail(EXIT_DEVICE, "no keyboard found (USB 0483:4060, interface 1)");
        }
        // As at the program's start: the version query is the first exchange, and it fails when the keyboard
        // could not be opened or another program holds it.
        char16_t text[64] = {};
        if (!device.ReadKeyboardVersion(text)) {
            if (explainSimulationProblem())
                return EXIT_USAGE;
            if (explainPermissionProblem(true))
                return EXIT_DEVICE;
            return fail(EXIT_DEVICE, "the keyboard does not answer; is Orvo or another orvoctl using it?");
        }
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
        explainPermissionProblem(false);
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
        if (!readWholeFile(path, maxFirmwareFileSize, &text, &error))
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

    // Writes theAppData as a profile to path, or to standard output when path is empty (runOrvoctl checks
    // that standard output took it).
    int saveModel(const std::string& path)
    {
        if (path.empty()) {
            CXmlDocument document;
            writeProfile(theAppData, document);
            std::string text = toUtf8(document.GetText());
            std::fwrite(text.data(), 1, text.size(), out);
            return EXIT_OK;
        }
        ProfileResult result = saveProfile(theAppData, path);
        if (!result.ok())
            return fail(EXIT_USAGE, "cannot write %s: %s", path.c_str(), toUtf8(result.reason).c_str());
        return EXIT_OK;
    }

    // Loads the profile at path into theAppData, which starts from the factory defaults (as the program's
    // window does) so that whatever the file leaves out has its factory value.
    int loadModel(const std::string& path)
    {
        resetToDefaults(theAppData);
        ProfileResult result = loadProfile(theAppData, path);
        switch (result.status) {
        case ProfileStatus::Ok:
            break;
        case ProfileStatus::CannotRead:
        case ProfileStatus::CannotWrite:
            return fail(EXIT_USAGE, "cannot read %s: %s", path.c_str(), toUtf8(result.reason).c_str());
        case ProfileStatus::NotAProfile:
            return fail(EXIT_USAGE, "%s is not an Orvo profile (no \"Orvo\" root element)", path.c_str());
        case ProfileStatus::Damaged:
            return fail(EXIT_USAGE, "%s is cut off (its \"Orvo\" element never ends); nothing was read", path.c_str());
        }
        if (result.repaired)
            std::fprintf(err, "orvoctl: warning: %s is damaged XML; it was read as far as it goes\n", path.c_str());
        for (const std::u16string& warning : result.warnings)
            std::fprintf(err, "orvoctl: warning: %s: %s\n", path.c_str(), toUtf8(warning).c_str());
        if (const std::size_t more = static_cast<std::size_t>(result.warningCount) - result.warnings.size(); more > 0)
            std::fprintf(err, "orvoctl: warning: %s: %zu more warning%s not shown\n", path.c_str(), more,
                         more == 1 ? "" : "s");
        if (result.ignoredEntries > 0)
            std::fprintf(err, "orvoctl: warning: %s: %d entr%s ignored in all\n", path.c_str(), result.ignoredEntries,
                         result.ignoredEntries == 1 ? "y" : "ies");
        return EXIT_OK;
    }

    int read()
    {
        if (int status = openKeyboard(); status != EXIT_OK)
            return status;
        // Keys the keyboard does not report keep their factory assignment.
        resetToDefaults(theAppData);
        KeyAssignments current = takeKeyAssignments(theAppData);
        KeyReadResult keys;
        if (!withProgress("Reading keys", LAST_SLOT, [&] {
                keys = readKeysFromDevice(device, current, progressWindow);
                return keys.transferred;
            }))
            return fail(EXIT_DEVICE, "reading the keys from the keyboard failed");
        applyKeyRead(theAppData, keys);
        LightReadResult light;
        if (!withProgress("Reading backlight", 1, [&] {
                light = readLightFromDevice(device);
                return light.transferred;
            }))
            return fail(EXIT_DEVICE, "reading the backlight from the keyboard failed");
        applyLightRead(theAppData, light);
        return saveModel(invocation.output);
    }

    int write()
    {
        if (int status = loadModel(invocation.file); status != EXIT_OK)
            return status;
        if (int status = openKeyboard(); status != EXIT_OK)
            return status;
        KeyAssignments keys = takeKeyAssignments(theAppData);
        KeyWriteResult written;
        bool keysSent = withProgress("Writing keys", LAST_SLOT, [&] {
            written = writeKeysToDevice(device, keys, progressWindow);
            return written.transferred;
        });
        for (const UnsentKey& unsent : written.unsent) {
            std::fprintf(err, "orvoctl: %s, %s: not written, %s; the keyboard got an empty key instead\n",
                         keyLabel(unsent.key).c_str(), layerName(unsent.layer), unsentReasonText(unsent.reason));
        }
        if (!keysSent)
            return fail(EXIT_DEVICE, "writing the keys to the keyboard failed");
        LightValues light = takeLightValues(theAppData);
        if (!withProgress("Writing backlight", 1, [&] { return writeLightToDevice(device, light); }))
            return fail(EXIT_DEVICE, "writing the backlight to the keyboard failed");
        if (invocation.verify) {
            if (int status = verify(keys, light); status != EXIT_OK)
                return status;
        }
        return reportWritten(written.unsent.size());
    }

    // The closing line of a write. Standard output hears of success only when every key went to the keyboard.
    int reportWritten(std::size_t unsent)
    {
        const char* done = invocation.verify ? "written and verified" : "written";
        if (unsent == 0) {
            std::fprintf(out, "keys and backlight %s\n", done);
            return EXIT_OK;
        }
        return fail(EXIT_DEVICE, "%zu key%s not written; the other keys and the backlight were %s", unsent,
                    unsent == 1 ? "" : "s", done);
    }

    // Reads keys and light back after a write and lists on standard output every place where the keyboard
    // does not hold what the profile asks for. EXIT_OK when there is none.
    int verify(const KeyAssignments& keys, const LightValues& light)
    {
        // The library's table holds what was just sent. Empty it before reading, or a key the keyboard fails
        // to report would keep the sent definition and look right.
        std::vector<int> sent[LAYER_COUNT][KEY_ROWS];
        for (int layer = 0; layer < LAYER_COUNT; ++layer) {
            for (int key = 1; key <= KEY_COUNT; ++key)
                sent[layer][key] = slotDefinition(device, layer, key);
        }
        if (!device.prepare())
            return fail(EXIT_DEVICE, "the device library lost the connection before the read-back");
        KeyReadResult back;
        if (!withProgress("Reading keys back", LAST_SLOT, [&] {
                back = readKeysFromDevice(device, keys, progressWindow);
                return back.transferred;
            }))
            return fail(EXIT_DEVICE, "reading the keys back from the keyboard failed");
        LightReadResult lightBack;
        if (!withProgress("Reading backlight back", 1, [&] {
                lightBack = readLightFromDevice(device);
                return lightBack.transferred;
            }))
            return fail(EXIT_DEVICE, "reading the backlight back from the keyboard failed");

        int differences = 0;
        for (int layer = 0; layer < LAYER_COUNT; ++layer) {
            for (int key = 1; key <= KEY_COUNT; ++key) {
                if (slotDefinition(device, layer, key) == sent[layer][key])
                    continue;
                const int slot = keySlot(key, layer);
                std::string wrote = describeAssignment(keys.Mode[slot], keys.HWCode[slot], keys.ComboKey[slot]);
                std::string got =
                    describeAssignment(back.keys.Mode[slot], back.keys.HWCode[slot], back.keys.ComboKey[slot]);
                if (got == wrote)
                    got = "a different definition";
                std::fprintf(out, "%s, %s: profile asks %s, keyboard holds %s\n", keyLabel(key).c_str(),
                             layerName(layer), wrote.c_str(), got.c_str());
                ++differences;
            }
        }
        // Only the low byte of a colour reaches the keyboard, so a profile's 300 is held as 44: the keyboard is
        // measured against the profile, not against what the exchange made of it.
        static constexpr const char* channelNames[] = {"red", "green", "blue"};
        for (int key = 1; key <= KEY_COUNT; ++key) {
            for (int channel = 0; channel < 3; ++channel) {
                const int asked = light.values[key][channel];
                const int held = lightBack.light.values[key][channel];
                if (asked == held)
                    continue;
                std::fprintf(out, "light of %s, %s: profile asks %d, keyboard holds %d\n", keyLabel(key).c_str(),
                             channelNames[channel], asked, held);
                ++differences;
            }
        }
        if (differences > 0)
            return fail(EXIT_DEVICE, "the keyboard differs from %s in %d place%s", invocation.file.c_str(), differences,
                        differences == 1 ? "" : "s");
        return EXIT_OK;
    }

    int writeDefault()
    {
        resetToDefaults(theAppData);
        return saveModel(invocation.output);
    }

    int show()
    {
        if (int status = loadModel(invocation.file); status != EXIT_OK)
            return status;
        printKeyTable();
        printCatalogue("Combinations", theAppData.PredefinedCombo);
        printCatalogue("Macros", theAppData.PredefinedMacro);
        printCatalogue("Emulations", theAppData.PredefinedEmu);
        printKeyContents();
        printColours();
        return EXIT_OK;
    }

    // Key number, caption, and per layer the mode and the information box's text for it.
    void printKeyTable()
    {
        std::vector<std::vector<std::string>> rows{{"Key", "Caption", "First layer", "Fn layer"}};
        for (int key = 1; key <= KEY_COUNT; ++key) {
            const KeyLayout* place = keyLayoutOf(key);
            std::vector<std::string> row{std::to_string(key), place->caption.empty() ? "-" : toUtf8(place->caption)};
            for (int layer = 0; layer < LAYER_COUNT; ++layer) {
                std::string mode = modeName(theAppData.Mode[keySlot(key, layer)]);
                std::string info = assignmentText(key, layer);
                row.push_back(info == mode ? mode : mode + ": " + info);
            }
            rows.push_back(std::move(row));
        }
        printTable(rows);
    }

    // The part of the information box's line after "First Layer: " or "Fn Layer: ".
    static std::string assignmentText(int key, int layer)
    {
        std::string line = toUtf8(keyInfoLine(theAppData, key, layer));
        std::size_t colon = line.find(": ");
        if (colon != std::string::npos)
            line.erase(0, colon + 2);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        return line;
    }

    void printTable(const std::vector<std::vector<std::string>>& rows)
    {
        std::vector<std::size_t> widths;
        for (const auto& row : rows) {
            widths.resize(std::max(widths.size(), row.size()), 0);
            for (std::size_t c = 0; c < row.size(); ++c)
                widths[c] = std::max(widths[c], displayWidth(row[c]));
        }
        for (const auto& row : rows) {
            std::string line;
            for (std::size_t c = 0; c < row.size(); ++c) {
                bool number = c == 0;
                std::string pad(widths[c] - displayWidth(row[c]), ' ');
                line += number ? pad + row[c] : row[c];
                if (c + 1 < row.size())
                    line += number ? "  " : pad + "  ";
            }
            std::fprintf(out, "%s\n", line.c_str());
        }
    }

    static std::string playSettings(const CItemList& list, bool macro)
    {
        std::string text;
        if (macro) {
            if (list.PlayMode == 0)
                text = "plays " + std::to_string(list.Cycles) + (list.Cycles == 1 ? " time" : " times");
            else if (list.PlayMode == 1)
                text = "plays while held";
            else if (list.PlayMode == 2)
                text = "each press starts or stops it";
            else
                text = "play mode " + std::to_string(list.PlayMode);
            if (list.IsAutoInterval)
                text += ", a step every " + std::to_string(list.Delay) + " ms";
        } else {
            text = "a key every " + std::to_string(list.Delay) + " ms";
        }
        return text;
    }

    void printCatalogue(const char* title, const CItemList& catalogue)
    {
        bool macro = &catalogue == &theAppData.PredefinedMacro;
        bool combo = &catalogue == &theAppData.PredefinedCombo;
        std::fprintf(out, "\n%s:%s\n", title, catalogue.count() == 0 ? " none" : "");
        for (std::size_t i = 0; i < catalogue.count(); ++i) {
            const CItemList& content = catalogue.childLists()[i];
            std::string line = "  " + toUtf8(catalogue.itemTexts()[i]) + ": " + joined(content.itemTexts());
            if (!combo)
                line += " (" + playSettings(content, macro) + ")";
            std::fprintf(out, "%s\n", line.c_str());
        }
    }

    // The information box names a macro only; its steps and play settings are listed here.
    void printKeyContents()
    {
        bool any = false;
        for (int key = 1; key <= KEY_COUNT; ++key) {
            for (int layer = 0; layer < LAYER_COUNT; ++layer) {
                const int slot = keySlot(key, layer);
                if (theAppData.Mode[slot] != KeyMode::Macro && theAppData.Mode[slot] != KeyMode::Emulation)
                    continue;
                if (!any)
                    std::fputs("\nKey macros and emulations:\n", out);
                any = true;
                const CItemList& content = theAppData.ComboKey[slot];
                bool macro = theAppData.Mode[slot] == KeyMode::Macro;
                std::fprintf(out, "  %s, %s: %s (%s)\n", keyLabel(key).c_str(), layerName(layer),
                             joined(content.itemTexts()).c_str(), playSettings(content, macro).c_str());
            }
        }
    }

    void printColours()
    {
        std::fputs("\nBacklight colours:\n", out);
        std::vector<std::vector<std::string>> rows{{"Key", "Caption", "Red", "Green", "Blue"}};
        for (int key = 1; key <= KEY_COUNT; ++key) {
            const KeyLayout* place = keyLayoutOf(key);
            const int* rgb = theAppData.lightValues[key];
            rows.push_back({std::to_string(key), place->caption.empty() ? "-" : toUtf8(place->caption),
                            std::to_string(rgb[0]), std::to_string(rgb[1]), std::to_string(rgb[2])});
        }
        printTable(rows);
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
    int status = EXIT_OK;
    if (invocation.help) {
        std::fputs(helpText(invocation.command).c_str(), out);
    } else {
        Orvoctl orvoctl(invocation, out, err);
        status = orvoctl.run();
    }
    // Every command's results end here: a full disk or a closed pipe must not pass for success, and what the
    // command printed cannot be trusted to be whole.
    const int flushFailure = std::fflush(out) != 0 ? errno : 0;
    if (flushFailure == 0 && !std::ferror(out))
        return status;
    std::fputs("orvoctl: cannot write to standard output", err);
    if (flushFailure != 0)
        std::fprintf(err, ": %s", std::strerror(flushFailure));
    std::fputc('\n', err);
    return EXIT_USAGE;
}
