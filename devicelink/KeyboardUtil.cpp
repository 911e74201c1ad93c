#include "KeyboardUtil.h"

#include "KeyDefine.h"
#include "OrvoConfig.h"
#include "OrvoSim.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

constexpr int kCallersTimeout = 100000; // what every exchange passes; the read time-out bounds it

// Lower-case hex digits of id, as interface paths spell the ids: "0483", and "01" after "mi_".
template <std::size_t digits>
constexpr std::array<char16_t, digits> hexText(unsigned id)
{
    std::array<char16_t, digits> text{};
    for (std::size_t i = 0; i < digits; ++i)
        text[i] = u"0123456789abcdef"[(id >> (4 * (digits - 1 - i))) & 0xF];
    return text;
}

constexpr auto kVendorText = hexText<4>(kKeyboardVendorId);
constexpr auto kProductText = hexText<4>(kKeyboardProductId);
constexpr auto kInterfaceDigits = hexText<2>(kKeyboardInterface);
constexpr std::array<char16_t, 5> kInterfaceText{u'm', u'i', u'_', kInterfaceDigits[0], kInterfaceDigits[1]};
constexpr std::u16string_view kVendorId(kVendorText.data(), kVendorText.size());
constexpr std::u16string_view kProductId(kProductText.data(), kProductText.size());
constexpr std::u16string_view kInterfaceMarker(kInterfaceText.data(), kInterfaceText.size());

std::mutex openingLock;
KeyboardOpening lastOpening; // guarded by openingLock

// The four characters after the first occurrence of key equal expected.
bool idAfter(std::u16string_view path, std::u16string_view key, std::u16string_view expected)
{
    std::size_t at = path.find(key);
    if (at == std::u16string_view::npos || path.size() < at + key.size() + expected.size())
        return false;
    return path.substr(at + key.size(), expected.size()) == expected;
}

bool vendorInterface(std::u16string_view path)
{
    std::size_t marker = path.find(kInterfaceMarker);
    return marker != std::u16string_view::npos && marker > 0 && idAfter(path, u"vid_", kVendorId);
}

} // namespace

// ---- transport -----------------------------------------------------------------------------------------------

CKeyboardUtil::CKeyboardUtil(std::unique_ptr<hid::Device> device) : device(std::move(device))
{
    if (const std::string path = orvoConfiguration().traceFile; !path.empty()) {
        std::string reason;
        traceFile = orvoOpenTrace(path, &reason);
        if (!traceFile)
            orvoNoteTraceProblem(reason);
    }
}

CKeyboardUtil::~CKeyboardUtil()
{
    if (traceFile && std::fclose(traceFile) != 0)
        orvoNoteTraceProblem(std::strerror(errno));
}

bool CKeyboardUtil::writeReport(const std::uint8_t* buffer, int length)
{
    if (!device || !buffer || length <= 0 || !device->write(buffer, static_cast<std::size_t>(length)))
        return false;
    if (length >= kReportSize)
        trace('W', buffer + 1);
    return true;
}

bool CKeyboardUtil::readReport(std::uint8_t* buffer, int& length, int timeout)
{
    if (!device || !buffer || length < 0)
        return false;
    std::uint8_t report[kReportSize] = {};
    int wait = std::min(std::max(timeout, 0), readTimeoutMs());
    int received = device->read(report, sizeof report, wait);
    if (received <= 0)
        return false;
    std::memcpy(buffer, report + 1, std::min(length, kReportSize - 1));
    length = std::max(length, received - 1);
    trace('R', report + 1);
    return true;
}

void CKeyboardUtil::trace(char direction, const std::uint8_t* payload)
{
    if (!traceFile)
        return;
    static const char digits[] = "0123456789abcdef";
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
    if (!sendPayload(*this, payload) || !receivePayload(*this, payload))
        return false;
    // The keyboard sends ASCII. Latin-1 maps every byte to one character, so the 62 bytes always give exactly
    // 62 characters (the zeros after the text included) and no byte sequence can be invalid.
    for (int i = 0; i < kPayloadSize - 2; ++i)
        text[i] = payload[2 + i];
    return true;
}

bool sendPayload(CKeyboardUtil& transport, const std::uint8_t* payload)
{
    std::uint8_t report[kReportSize];
    report[0] = 0;
    std::memcpy(report + 1, payload, kPayloadSize);
    return transport.writeReport(report, kReportSize);
}

bool receivePayload(CKeyboardUtil& transport, std::uint8_t* payload)
{
    int length = kPayloadSize;
    return transport.readReport(payload, length, kCallersTimeout);
}

// ---- discovery -----------------------------------------------------------------------------------------------

bool matchKeyboardPath(std::u16string_view path)
{
    return vendorInterface(path) && idAfter(path, u"pid_", kProductId);
}

std::unique_ptr<CLumoUtil> openKeyboard()
{
    hid::Backend& backend = hid::currentBackend();
    KeyboardOpening opening;
    std::unique_ptr<hid::Device> device;
    bool found = false;
    for (const std::u16string& path : backend.interfacePaths()) {
        if (matchKeyboardPath(path)) {
            hid::OpenResult result = backend.tryOpen(path);
            opening = {result.status, std::move(result.node), std::move(result.problem)};
            device = std::move(result.device);
            found = true;
            break;
        }
    }
    {
        std::lock_guard guard(openingLock);
        lastOpening = opening;
    }
    return found ? std::make_unique<CLumoUtil>(std::move(device)) : nullptr;
}

KeyboardOpening lastKeyboardOpening()
{
    std::lock_guard guard(openingLock);
    return lastOpening;
}

bool keyboardPresent()
{
    auto paths = hid::currentBackend().interfacePaths();
    return std::any_of(paths.begin(), paths.end(), [](const std::u16string& path) { return matchKeyboardPath(path); });
}

int keyboardType()
{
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
    config.readTimeoutMs = milliseconds > 0 ? milliseconds : orvoEnvironmentConfig().readTimeoutMs;
    orvoConfigure(config);
}
