#include "DeviceCommands.h"

#include "DeviceAccess.h"
#include "KeyText.h"
#include "ProfileFiles.h"
#include "Utf8.h"

#include <FirmwareFile.h>
#include <IntelHex.h>
#include <KeyboardBackup.h>

#include <AppData.h>
#include <KeyDefine.h>
#include <KeyboardAccess.h>
#include <KeyboardLayout.h>
#include <OrvoConfig.h>
#include <SimStateProblem.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace {

// Key exchanges report the slot index just handled, 0 to 161.
constexpr int LAST_SLOT = KEY_COUNT * LAYER_COUNT - 1;

// The library's definition of one slot, trimmed to the ints it uses.
std::vector<int> slotDefinition(CLumoHWI& device, int layer, int key)
{
    std::vector<int> array(65536, 0);
    if (!device.getKeyConfiguration(layer, key, array.data(), static_cast<int>(array.size())))
        return {};
    array.resize(static_cast<std::size_t>(configurationLength(array.data(), static_cast<int>(array.size()))));
    return array;
}

// What happened at the keyboard, for a message that says what failed first: "the keyboard (/dev/hidraw3) ...".
std::string faultText(const ExchangeFailure& failure, const std::string& node)
{
    const std::string keyboard = node.empty() ? "the keyboard" : "the keyboard (" + node + ")";
    switch (failure.fault) {
    case ExchangeFault::Unplugged:
        return keyboard + " was unplugged";
    case ExchangeFault::Busy:
        return "another program holds " + keyboard + "; close Orvo or the other orvoctl that uses it";
    case ExchangeFault::NoPermission:
        return "this user may not open " + keyboard;
    case ExchangeFault::NotAnswering:
        return keyboard + " does not answer (no reply within " + std::to_string(orvoConfiguration().readTimeoutMs) +
               " ms); plug it in again";
    case ExchangeFault::UnexpectedReply:
        return keyboard + " answered something other than what was asked; plug it in again, and if it goes on, "
                          "record what it answers with --trace FILE";
    case ExchangeFault::None:
    case ExchangeFault::Failed:
        break;
    }
    if (failure.systemError != 0)
        return keyboard + ": " + std::strerror(failure.systemError);
    return keyboard + " took a report only in part";
}

// One keyboard of detect's list, and of the list shown when a command must be told which one.
std::string keyboardLine(const KeyboardDevice& keyboard)
{
    std::string line = keyboard.node;
    if (!keyboard.usbPath.empty())
        line += "  USB " + keyboard.usbPath;
    if (!keyboard.serial.empty())
        line += "  serial " + keyboard.serial;
    return printable(line);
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
    case UnsentReason::UnknownStepText:
        return "a step names no key or code";
    }
    return "";
}

} // namespace

CDeviceCommands::CDeviceCommands(const Invocation& invocation, const ToolOutput& io)
    : invocation(invocation), io(io), showProgress(io.err == stderr && standardErrorIsTerminal())
{
    // The library posts progress to a window id; here the id leads to the bar that is drawn at the moment.
    progressWindow = registerWindow([this](unsigned message, WPARAM wParam, LPARAM) {
        std::lock_guard guard(progressLock);
        if (message == WM_DEVICE_PROGRESS && progress)
            progress->update(static_cast<int>(wParam));
    });
}

CDeviceCommands::~CDeviceCommands()
{
    unregisterWindow(progressWindow);
}

// A simulated keyboard whose state or replay file cannot be read is no busy keyboard: says which file, and
// returns whether it did.
bool CDeviceCommands::explainSimulationProblem()
{
    const std::string problem = lastKeyboardOpening().problem;
    if (problem.empty())
        return false;
    io.fail(EXIT_USAGE, "%s", problem.c_str());
    return true;
}

// Why the simulated keyboard failed an exchange (it could not keep what it got), after "; "; empty otherwise.
std::string CDeviceCommands::simulationProblem()
{
    const SimStateProblem problem = orvoConfiguration().simulated() ? orvoSimStateProblem() : SimStateProblem{};
    return problem.kind == SimStateProblem::Kind::None ? std::string() : "; " + simStateProblemText(problem);
}

// When the library's last opening found the keyboard's node refusing this user, says so with the udev rule that
// fixes it. Returns whether it did.
bool CDeviceCommands::explainPermissionProblem(bool asError)
{
    KeyboardOpening opening = lastKeyboardOpening();
    if (opening.status != OpenStatus::PermissionDenied)
        return false;
    if (asError)
        io.fail(EXIT_DEVICE, "permission denied: cannot open the keyboard at %s", opening.node.c_str());
    std::fputs(permissionAdvice(printable(opening.node)).c_str(), io.err);
    return true;
}

// Opens the keyboard and makes sure it answers. On failure the message is printed and EXIT_DEVICE returned
// (EXIT_USAGE for a simulation file that cannot be read, and for several keyboards of which none was chosen).
int CDeviceCommands::openKeyboard()
{
    if (invocation.device.empty()) {
        const std::vector<KeyboardDevice> keyboards = listKeyboards();
        if (keyboards.size() > 1) {
            io.fail(EXIT_USAGE, "%zu keyboards are attached; choose one with --device NODE:", keyboards.size());
            for (const KeyboardDevice& keyboard : keyboards)
                std::fprintf(io.err, "  %s\n", keyboardLine(keyboard).c_str());
            return EXIT_USAGE;
        }
    }
    // As at the program's start: the version query is the first exchange, and it fails when the keyboard could
    // not be opened or another program holds it.
    const bool opened = device.__createDev();
    char16_t text[64] = {};
    if (opened && device.ReadKeyboardVersion(text)) {
        versionText = toUtf8(std::u16string_view(text, std::char_traits<char16_t>::length(text)));
        return EXIT_OK;
    }
    if (explainSimulationProblem())
        return EXIT_USAGE;
    if (explainPermissionProblem(true))
        return EXIT_DEVICE;
    if (!opened && !invocation.device.empty())
        return io.fail(EXIT_DEVICE, "no keyboard at %s; 'orvoctl detect' lists the keyboards attached",
                       invocation.device.c_str());
    if (!opened)
        return io.fail(EXIT_DEVICE,
                       "no keyboard found (USB %04x:%04x, interface %u); "
                       "orvoctl --simulate tries the commands on a simulated keyboard",
                       kKeyboardVendorId, kKeyboardProductId, kKeyboardInterface);
    return io.fail(EXIT_DEVICE, "%s",
                   faultText(device.lastExchangeFailure(), lastKeyboardOpening().node).c_str());
}

int CDeviceCommands::exchangeFailed(const char* what)
{
    // The simulated keyboard that could not keep what it got says why; the exchange itself went through.
    if (const std::string simulated = simulationProblem(); !simulated.empty())
        return io.fail(EXIT_DEVICE, "%s failed%s", what, simulated.c_str());
    return io.fail(EXIT_DEVICE, "%s failed: %s", what,
                   faultText(device.lastExchangeFailure(), lastKeyboardOpening().node).c_str());
}

// Runs one exchange behind a progress bar labelled label, whose progress messages run up to maximum.
template <typename Exchange>
bool CDeviceCommands::withProgress(const char* label, int maximum, Exchange exchange)
{
    {
        std::lock_guard guard(progressLock);
        progress = std::make_unique<ProgressBar>(io.err, showProgress, label, maximum);
    }
    bool done = exchange();
    std::lock_guard guard(progressLock);
    if (done)
        progress->update(maximum);
    progress.reset();
    return done;
}

int CDeviceCommands::detect()
{
    const std::vector<KeyboardDevice> keyboards = listKeyboards();
    if (keyboards.empty()) {
        if (invocation.device.empty())
            std::fputs("no keyboard found\n", io.out);
        else
            io.result("no keyboard found at %s", invocation.device.c_str());
        return EXIT_DEVICE;
    }
    std::fprintf(io.out, "keyboard present, device type %d\n", device.DetectDeviceType());
    for (const KeyboardDevice& keyboard : keyboards)
        std::fprintf(io.out, "%s\n", keyboardLine(keyboard).c_str());
    // Only an opening tells whether this user may use the keyboard. The simulated one always may, and opening
    // it would load its state.
    if (!orvoConfiguration().simulated() && device.__createDev())
        explainPermissionProblem(false);
    device.__closeDev();
    return EXIT_OK;
}

int CDeviceCommands::version()
{
    if (int status = openKeyboard(); status != EXIT_OK)
        return status;
    io.result("%s", versionText.c_str());
    return EXIT_OK;
}

int CDeviceCommands::flash()
{
    const std::string& path = invocation.file;
    std::string text, error;
    if (!readWholeFile(path, maxFirmwareFileSize, &text, &error))
        return io.fail(EXIT_USAGE, "cannot read %s: %s", path.c_str(), error.c_str());
    HexCheck check = checkIntelHex(text);
    if (!check.ok())
        return io.fail(EXIT_USAGE, "%s: %s; nothing was sent", path.c_str(),
                       toUtf8(hexProblemText(check, LANGUAGE_ENGLISH)).c_str());
    if (int status = openKeyboard(); status != EXIT_OK)
        return status;
    std::string lines = firmwareTextForDownload(text);
    bool sent = withProgress("Downloading firmware", 150, [&] {
        return device.WriteFirmwareToKeyboard(lines.data(), static_cast<int>(lines.size()), progressWindow);
    });
    if (!sent) {
        exchangeFailed("the firmware download");
        std::fputs("The keyboard may hold a part of the firmware: flash it again.\n", io.err);
        return EXIT_DEVICE;
    }
    // The program's own words after a download.
    std::fputs("The Firmware is downloaded successfully.\n"
               "Please keep the USB plug in until three indicator lights flash simultaneously.\n"
               "Then firmware updated completely,pleased unplug the USB and plug in.\n",
               io.out);
    return EXIT_OK;
}

int CDeviceCommands::read()
{
    if (int status = openKeyboard(); status != EXIT_OK)
        return status;
    // Keys the keyboard does not report keep their factory assignment.
    resetToDefaults(theAppData);
    KeyAssignments current = takeKeyAssignments(theAppData);
    KeyReadResult keys;
    if (!withProgress("Reading keys", LAST_SLOT, [&] {
            keys = readKeysFromDevice(device, theAppData, current, progressWindow);
            return keys.transferred;
        }))
        return exchangeFailed("reading the keys from the keyboard");
    applyKeyRead(theAppData, keys);
    warnOfValuesWrittenAsZero();
    LightReadResult light;
    if (!withProgress("Reading backlight", 1, [&] {
            light = readLightFromDevice(device);
            return light.transferred;
        }))
        return exchangeFailed("reading the backlight from the keyboard");
    applyLightRead(theAppData, light);
    return saveModel(invocation.output, io);
}

// The profile keeps what the keyboard sent; a write sends 0 where the keyboard's own program always does.
void CDeviceCommands::warnOfValuesWrittenAsZero()
{
    std::string keys;
    for (int layer = 0; layer < LAYER_COUNT; ++layer) {
        for (int key = 1; key <= KEY_COUNT; ++key) {
            const int slot = keySlot(key, layer);
            if (holdsValuesWrittenAsZero(theAppData.Mode[slot], theAppData.ComboKey[slot]))
                keys += (keys.empty() ? "" : "; ") + keyLabel(key) + ", " + layerName(layer);
        }
    }
    if (!keys.empty())
        io.say("warning: macros with a repeat count their play mode does not use, or an interval beside recorded "
               "delays, which a write sends as 0: %s",
               keys.c_str());
}

int CDeviceCommands::write()
{
    if (int status = loadModel(invocation.file, io); status != EXIT_OK)
        return status;
    if (int status = openKeyboard(); status != EXIT_OK)
        return status;
    if (!invocation.noBackup) {
        if (int status = backUp(); status != EXIT_OK)
            return status;
    }
    KeyAssignments keys = takeKeyAssignments(theAppData);
    KeyWriteResult written;
    bool keysSent = withProgress("Writing keys", LAST_SLOT, [&] {
        written = writeKeysToDevice(device, theAppData, keys, progressWindow);
        return written.transferred;
    });
    for (const UnsentKey& unsent : written.unsent) {
        const std::string step = unsent.item >= 0 ? " (step " + std::to_string(unsent.item + 1) + ")" : "";
        io.say("%s, %s: not written, %s%s; the keyboard got an empty key instead", keyLabel(unsent.key).c_str(),
               layerName(unsent.layer), unsentReasonText(unsent.reason), step.c_str());
    }
    if (!keysSent)
        return exchangeFailed("writing the keys to the keyboard");
    LightValues light = takeLightValues(theAppData);
    if (!withProgress("Writing backlight", 1, [&] { return writeLightToDevice(device, light); }))
        return exchangeFailed("writing the backlight to the keyboard");
    if (invocation.verify) {
        if (int status = verify(keys, light); status != EXIT_OK)
            return status;
    }
    return reportWritten(written.unsent.size());
}

// Keeps what the keyboard holds before it is overwritten, and says where. On failure nothing may be written.
int CDeviceCommands::backUp()
{
    const std::filesystem::path folder = backupFolder();
    KeyboardBackup backup;
    withProgress("Backing up the keyboard", LAST_SLOT, [&] {
        backup = backUpKeyboard(device, theAppData, folder, progressWindow, std::chrono::system_clock::now());
        return backup.status == KeyboardBackup::Status::Kept || backup.status == KeyboardBackup::Status::AlreadyKept;
    });
    switch (backup.status) {
    case KeyboardBackup::Status::Kept:
        io.say("kept what the keyboard held in %s", backup.path.c_str());
        return EXIT_OK;
    case KeyboardBackup::Status::AlreadyKept:
        io.say("the keyboard holds what its backup %s holds; no new backup", backup.path.c_str());
        return EXIT_OK;
    case KeyboardBackup::Status::NotRead:
        return io.fail(EXIT_DEVICE, "reading the keyboard to back it up failed; nothing was written");
    case KeyboardBackup::Status::NoFolder:
        return io.fail(EXIT_USAGE, "no folder for a backup of the keyboard (neither XDG_STATE_HOME nor HOME is set); "
                                   "nothing was written (--no-backup writes without one)");
    case KeyboardBackup::Status::NotKept:
        break;
    }
    return io.fail(EXIT_USAGE,
                   "cannot keep a backup of the keyboard in %s: %s; nothing was written (--no-backup writes "
                   "without one)",
                   backup.path.c_str(), toUtf8(backup.reason).c_str());
}

// The closing line of a write. Standard output hears of success only when every key went to the keyboard.
int CDeviceCommands::reportWritten(std::size_t unsent)
{
    const char* done = invocation.verify ? "written and verified" : "written";
    if (unsent == 0) {
        std::fprintf(io.out, "keys and backlight %s\n", done);
        return EXIT_OK;
    }
    return io.fail(EXIT_DEVICE, "%zu key%s not written; the other keys and the backlight were %s", unsent,
                   unsent == 1 ? "" : "s", done);
}

// Reads keys and light back after a write and lists on standard output every place where the keyboard does not
// hold what the profile asks for. EXIT_OK when there is none.
int CDeviceCommands::verify(const KeyAssignments& keys, const LightValues& light)
{
    // The library's table holds what was just sent. Empty it before reading, or a key the keyboard fails to
    // report would keep the sent definition and look right.
    std::vector<int> sent[LAYER_COUNT][KEY_ROWS];
    for (int layer = 0; layer < LAYER_COUNT; ++layer) {
        for (int key = 1; key <= KEY_COUNT; ++key)
            sent[layer][key] = slotDefinition(device, layer, key);
    }
    if (!device.prepare())
        return io.fail(EXIT_DEVICE, "the device library lost the connection before the read-back");
    KeyReadResult back;
    if (!withProgress("Reading keys back", LAST_SLOT, [&] {
            back = readKeysFromDevice(device, theAppData, keys, progressWindow);
            return back.transferred;
        }))
        return exchangeFailed("reading the keys back from the keyboard");
    LightReadResult lightBack;
    if (!withProgress("Reading backlight back", 1, [&] {
            lightBack = readLightFromDevice(device);
            return lightBack.transferred;
        }))
        return exchangeFailed("reading the backlight back from the keyboard");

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
            io.result("%s, %s: profile asks %s, keyboard holds %s", keyLabel(key).c_str(), layerName(layer),
                      wrote.c_str(), got.c_str());
            ++differences;
        }
    }
    // Only the low byte of a colour reaches the keyboard, so a profile's 300 is held as 44: the keyboard is
    // measured against the profile, not against what the exchange made of it.
    static constexpr const char* channelNames[] = {"red", "green", "blue"};
    for (int area = 1; area <= LIGHT_AREA_COUNT; ++area) {
        for (int channel = 0; channel < 3; ++channel) {
            const int asked = light.values[area][channel];
            const int held = lightBack.light.values[area][channel];
            if (asked == held)
                continue;
            std::fprintf(io.out, "%s, %s: profile asks %d, keyboard holds %d\n", lightAreaLabel(area).c_str(),
                         channelNames[channel], asked, held);
            ++differences;
        }
    }
    if (differences > 0)
        return io.fail(EXIT_DEVICE, "the keyboard differs from %s in %d place%s", invocation.file.c_str(), differences,
                       differences == 1 ? "" : "s");
    return EXIT_OK;
}
