/*
 * Moves 65-byte reports between the library and one hidraw interface of the keyboard, and finds
 * that interface among those the current backend lists. CKeyboardUtil wraps the opened device:
 * writeReport and readReport record why a report failed in a failure value that beginExchange
 * clears, and they append each payload to an optional trace file. The payload helpers send behind
 * report id 0, and receiveReply keeps reading until a reply fits or the time-out ends. Discovery
 * filters interface paths by vendor, product and interface text and narrows them to the configured
 * node. openKeyboard publishes how its last opening went under a lock.
 */
#include "KeyboardUtil.h"

#include "KeyDefine.h"
#include "OrvoConfig.h"
#include "OrvoSim.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

// Exchanges pass this, but readReport clamps every wait to readTimeoutMs, so with the default
// setting each read waits at most 2000 ms.
constexpr int kCallersTimeout = 100000; // what every exchange passes; the read time-out bounds it
// The kernel keeps at most 63 input reports for a reader; a keyboard that keeps sending must not hold the drain.
constexpr int kStaleReportsAtMost = 256;

// Lower-case hex digits of id, as interface paths spell the ids: "0483", and "01" after "mi_".
template <std::size_t digits>
constexpr std::array<char16_t, digits> hexText(unsigned id)
{
    // Each digit takes four bits from the top down: for 4 digits and id 0x1A2B, i=0 shifts by 12
    // to give '1', then 'a', '2', 'b'.
    std::array<char16_t, digits> text{};
    for (std::size_t i = 0; i < digits; ++i)
        text[i] = u"0123456789abcdef"[(id >> (4 * (digits - 1 - i))) & 0xF];
    return text;
}

constexpr auto kVendorText = hexText<4>(kKeyboardVendorId);
constexpr auto kProductText = hexText<4>(kKeyboardProductId);
constexpr auto kInterfaceDigits = hexText<2>(kKeyboardInterface);
// The marker is "mi_" followed by the interface's two digits, spelt lower-case as the paths are.
constexpr std::array<char16_t, 5> kInterfaceText{u'm', u'i', u'_', kInterfaceDigits[0], kInterfaceDigits[1]};
constexpr std::u16string_view kVendorId(kVendorText.data(), kVendorText.size());
constexpr std::u16string_view kProductId(kProductText.data(), kProductText.size());
constexpr std::u16string_view kInterfaceMarker(kInterfaceText.data(), kInterfaceText.size());

std::mutex openingLock;
// openKeyboard writes this and lastKeyboardOpening reads it, both under openingLock, so a reader
// never sees a half-copied value.
KeyboardOpening lastOpening; // guarded by openingLock

// The four characters after the first occurrence of key equal expected.
bool idAfter(std::u16string_view path, std::u16string_view key, std::u16string_view expected)
{
    std::size_t at = path.find(key);
    // The size test comes first so that substr never runs past the path; a path ending right after
    // the key gives false rather than a short match.
    if (at == std::u16string_view::npos || path.size() < at + key.size() + expected.size())
        return false;
    return path.substr(at + key.size(), expected.size()) == expected;
}

bool vendorInterface(std::u16string_view path)
{
    std::size_t marker = path.find(kInterfaceMarker);
    // marker > 0 refuses a path that begins with the interface marker. Only the vendor is tested
    // here, so keyboardType can tell a vendor interface of another product apart.
    return marker != std::u16string_view::npos && marker > 0 && idAfter(path, u"vid_", kVendorId);
}

// The node chosen by OrvoConfig::deviceNode: the whole path, or the name under /dev alone.
bool chosenNode(const hid::Interface& present, const std::string& wanted)
{
    // An empty wanted node accepts every interface; otherwise a full node path must match exactly.
    if (wanted.empty() || present.node == wanted)
        return true;
    const std::size_t slash = present.node.rfind('/');
    // A bare name is compared with the text after the node's last slash: wanted "hidraw3" matches
    // "/dev/hidraw3", while wanted "/dev/hidraw3" only matches the whole path.
    return wanted.find('/') == std::string::npos && slash != std::string::npos && present.node.substr(slash + 1) == wanted;
}

std::vector<hid::Interface> keyboardInterfaces()
{
    // The configured node is copied once, so every interface of this scan is tested against the
    // same value.
    const std::string wanted = orvoConfiguration().deviceNode;
    std::vector<hid::Interface> keyboards;
    for (hid::Interface& present : hid::currentBackend().interfaces()) {
        // The backend's order is kept, so openKeyboard's first match is the backend's first
        // interface that passes both tests.
        if (matchKeyboardPath(present.path) && chosenNode(present, wanted))
            keyboards.push_back(std::move(present));
    }
    return keyboards;
}

ExchangeFault faultOfError(int error)
{
    // Unknown errno values become Failed; noteError still keeps the raw number beside the fault.
    switch (error) {
    case ENODEV: // hidraw's write once the device is gone
    case EIO:    // and its read
    case ENOENT:
    case ENXIO:
    case ESHUTDOWN:
        return ExchangeFault::Unplugged;
    case EBUSY:
        return ExchangeFault::Busy;
    case EACCES:
    case EPERM:
        return ExchangeFault::NoPermission;
    case ETIMEDOUT:
        return ExchangeFault::NotAnswering;
    default:
        return ExchangeFault::Failed;
    }
}

ExchangeFault faultOfOpening(OpenStatus opening)
{
    switch (opening) {
    case OpenStatus::Absent:
        return ExchangeFault::Unplugged;
    case OpenStatus::Busy:
        return ExchangeFault::Busy;
    case OpenStatus::PermissionDenied:
        return ExchangeFault::NoPermission;
    case OpenStatus::Opened:
    // Opened and Failed give the generic fault, so a transport with a null device reports Failed
    // for them.
    case OpenStatus::Failed:
        break;
    }
    return ExchangeFault::Failed;
}

// The version's reply: its command, then text of printable ASCII up to the first zero.
bool versionFits(const std::uint8_t* payload)
{
    // Byte 1 holds the reply's command; byte 0 is not examined.
    if (payload[1] != CMD_VERSION)
        return false;
    const std::uint8_t* text = payload + 2;
    // The text ends at the first zero or at the payload's end; an empty text (a zero at byte 2)
    // passes, since all_of over nothing is true.
    const std::uint8_t* end = std::find(text, payload + kPayloadSize, 0);
    return std::all_of(text, end, [](std::uint8_t c) { return c >= 0x20 && c <= 0x7E; });
}

} // namespace

// ---- transport -----------------------------------------------------------------------------------------------

CKeyboardUtil::CKeyboardUtil(std::unique_ptr<hid::Device> device, OpenStatus opening)
    : device(std::move(device)), opening(opening)
{
    // An empty trace path leaves traceFile null, which turns trace into a no-op. A failed opening
    // is noted through orvoNoteTraceProblem, and the transport then works without a trace.
    if (const std::string path = orvoConfiguration().traceFile; !path.empty()) {
        std::string reason;
        traceFile = orvoOpenTrace(path, &reason);
        if (!traceFile)
            orvoNoteTraceProblem(reason);
    }
}

CKeyboardUtil::~CKeyboardUtil()
{
    // fclose also flushes, so its failure is noted as a trace problem rather than lost.
    if (traceFile && std::fclose(traceFile) != 0)
        orvoNoteTraceProblem(std::strerror(errno));
}

bool CKeyboardUtil::writeReport(const std::uint8_t* buffer, int length)
{
    // Invalid arguments fail without touching failure, so lastFailure keeps its earlier value.
    if (!buffer || length <= 0)
        return false;
    // A transport built without a device fails every report with the fault its opening gave, for
    // example Busy when another opener held the interface.
    if (!device) {
        failure = {faultOfOpening(opening), 0};
        return false;
    }
    if (!device->write(buffer, static_cast<std::size_t>(length))) {
        noteError(device->lastError());
        return false;
    }
    // trace reads kPayloadSize bytes after the report id, so only a full-length report is traced.
    if (length >= kReportSize)
        trace('W', buffer + 1);
    return true;
}

bool CKeyboardUtil::readReport(std::uint8_t* buffer, int& length, int timeout)
{
    if (!buffer || length < 0)
        return false;
    if (!device) {
        failure = {faultOfOpening(opening), 0};
        return false;
    }
    std::uint8_t report[kReportSize] = {};
    // The wait is clamped to 0..readTimeoutMs: receivePayload's 100000 becomes 2000 by default,
    // and a negative timeout becomes 0, a poll.
    int wait = std::min(std::max(timeout, 0), readTimeoutMs());
    int received = device->read(report, sizeof report, wait);
    // Zero bytes means the wait ran out, which is recorded as NotAnswering with no errno.
    if (received == 0)
        failure = {ExchangeFault::NotAnswering, 0};
    if (received < 0)
        noteError(device->lastError());
    if (received <= 0)
        return false;
    // The report id at report[0] is stripped, and at most 64 bytes are copied whatever length asks
    // for.
    std::memcpy(buffer, report + 1, std::min(length, kReportSize - 1));
    length = std::max(length, received - 1);
    trace('R', report + 1);
    return true;
}

bool CKeyboardUtil::beginExchange()
{
    // Clearing first makes lastFailure describe only this exchange.
    failure = {};
    // Without a device there is nothing to drain; the exchange's first writeReport or readReport
    // then records the opening's fault.
    if (!device)
        return true; // the exchange's first report says why there is none
    std::uint8_t report[kReportSize];
    for (int dropped = 0; dropped < kStaleReportsAtMost; ++dropped) {
        // A zero timeout only takes what already waits. The loop ends at the first empty read or
        // after 256 reports, so a keyboard that keeps sending cannot hold it.
        const int received = device->read(report, sizeof report, 0);
        if (received == 0)
            break;
        if (received < 0) {
            noteError(device->lastError());
            return false;
        }
        trace('S', report + 1);
    }
    return true;
}

void CKeyboardUtil::noteError(int error)
{
    failure = {faultOfError(error), error};
}

void CKeyboardUtil::trace(char direction, const std::uint8_t* payload)
{
    if (!traceFile)
        return;
    static const char digits[] = "0123456789abcdef";
    // The line holds the direction, a space, two hex digits per payload byte and a newline, so 2 +
    // 128 + 1 characters are written and the last array byte stays unused.
    char line[2 + 2 * kPayloadSize + 2];
    line[0] = direction;
    line[1] = ' ';
    for (int i = 0; i < kPayloadSize; ++i) {
        line[2 + 2 * i] = digits[payload[i] >> 4];
        line[3 + 2 * i] = digits[payload[i] & 0x0F];
    }
    line[2 + 2 * kPayloadSize] = '\n';
    // Flushed at once: a trace is most wanted when the program dies.
    if (std::fwrite(line, 1, sizeof line - 1, traceFile) != sizeof line - 1 || std::fflush(traceFile) != 0)
        orvoNoteTraceProblem(std::strerror(errno));
}

bool CLumoUtil::readVersion(char16_t* text)
{
    if (!text)
        return false;
    std::uint8_t payload[kPayloadSize];
    commandPayload(payload, CMD_VERSION);
    // beginExchange drains stale input first, so a late reply from an earlier exchange cannot be
    // taken as the version.
    if (!beginExchange() || !sendPayload(*this, payload) || !receiveReply(*this, payload, versionFits))
        return false;
    // Printable ASCII, one character per byte; the zeros that end it fill the rest of the 62.
    bool ended = false;
    // Once the first zero is seen, ended stays true and every later unit is zero even if the
    // payload holds more bytes; the 62 units cover payload bytes 2 to 63.
    for (int i = 0; i < kPayloadSize - 2; ++i) {
        ended = ended || payload[2 + i] == 0;
        text[i] = ended ? 0 : payload[2 + i];
    }
    return true;
}

bool sendPayload(CKeyboardUtil& transport, const std::uint8_t* payload)
{
    std::uint8_t report[kReportSize];
    // Report id 0 goes before the 64 payload bytes, making a 65-byte report.
    report[0] = 0;
    std::memcpy(report + 1, payload, kPayloadSize);
    return transport.writeReport(report, kReportSize);
}

bool receivePayload(CKeyboardUtil& transport, std::uint8_t* payload)
{
    // length starts at 64 so that readReport copies one whole payload; no reply check is made
    // here.
    int length = kPayloadSize;
    return transport.readReport(payload, length, kCallersTimeout);
}

bool receiveReply(CKeyboardUtil& transport, std::uint8_t* payload, bool (*fits)(const std::uint8_t* payload))
{
    using Clock = std::chrono::steady_clock;
    // The deadline is fixed once, and each read waits only what remains, so skipped replies cannot
    // stretch the exchange past readTimeoutMs. With 2000 ms and a stray reply after 1500 ms, the
    // next read waits 500 ms.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(readTimeoutMs());
    bool skipped = false;
    for (;;) {
        // Rounding up keeps a remainder below a millisecond from turning into a zero-wait poll.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        int length = kPayloadSize;
        if (!transport.readReport(payload, length, static_cast<int>(std::max<decltype(left)>(left, 0)))) {
            // A time-out after skipped replies means the keyboard did answer, only not fittingly,
            // so the fault becomes UnexpectedReply; other read faults stay as recorded.
            if (skipped && transport.lastFailure().fault == ExchangeFault::NotAnswering)
                transport.noteFailure(ExchangeFault::UnexpectedReply);
            return false;
        }
        if (fits(payload))
            return true;
        skipped = true;
        if (Clock::now() >= deadline) { // a keyboard that keeps sending what was not asked for
            transport.noteFailure(ExchangeFault::UnexpectedReply);
            return false;
        }
    }
}

// ---- discovery -----------------------------------------------------------------------------------------------

bool matchKeyboardPath(std::u16string_view path)
{
    return vendorInterface(path) && idAfter(path, u"pid_", kProductId);
}

std::unique_ptr<CLumoUtil> openKeyboard()
{
    KeyboardOpening opening;
    std::unique_ptr<CLumoUtil> transport;
    const std::vector<hid::Interface> keyboards = keyboardInterfaces();
    if (!keyboards.empty()) {
        // Only the first passing interface is tried; further keyboards are left unopened.
        hid::OpenResult result = hid::currentBackend().tryOpen(keyboards.front().path);
        opening = {result.status, std::move(result.node), std::move(result.problem)};
        // A transport is made even when the device is null, so its reports later fail with
        // opening.status.
        transport = std::make_unique<CLumoUtil>(std::move(result.device), opening.status);
    } else {
        // With no interface found, the status keeps KeyboardOpening's default and only the node
        // asked for is recorded.
        opening.node = orvoConfiguration().deviceNode; // the keyboard asked for is not there
    }
    {
        // Every call publishes its result here, whether or not a keyboard was found.
        std::lock_guard guard(openingLock);
        lastOpening = opening;
    }
    return transport;
}

std::vector<KeyboardDevice> listKeyboards()
{
    try {
        std::vector<KeyboardDevice> found;
        for (const hid::Interface& keyboard : keyboardInterfaces())
            found.push_back({keyboard.node, keyboard.usbPath, keyboard.serial});
        return found;
    } catch (...) { // only allocation can throw; failures are values across the library's boundary
        return {};
    }
}

KeyboardOpening lastKeyboardOpening()
{
    std::lock_guard guard(openingLock);
    return lastOpening;
}

bool keyboardPresent()
{
    return !keyboardInterfaces().empty();
}

int keyboardType()
{
    // This scan uses interfacePaths rather than keyboardInterfaces, so the configured deviceNode
    // does not narrow it; the first vendor interface alone decides.
    for (const std::u16string& path : hid::currentBackend().interfacePaths()) {
        if (vendorInterface(path))
            return idAfter(path, u"pid_", kProductId) ? 1 : 0;
    }
    return 0;
}

int readTimeoutMs()
{
    return orvoConfiguration().readTimeoutMs;
}

void orvoSetReadTimeout(int milliseconds)
{
    OrvoConfig config = orvoConfiguration();
    // A value of 0 or below restores the environment's time-out (2000 when unset) instead of being
    // stored; the other settings pass on unchanged.
    config.readTimeoutMs = milliseconds > 0 ? milliseconds : orvoEnvironmentConfig().readTimeoutMs;
    orvoConfigure(config);
}
