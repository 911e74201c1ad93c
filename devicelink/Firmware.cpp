#include "Firmware.h"

#include "HexDigit.h"
#include "KeyDefine.h"

#include <cstring>

namespace {

// The keyboard's loader reads a character that is no hex digit as 0.
int nibbleOrZero(char c)
{
    return hexDigitValue(c) < 0 ? 0 : hexDigitValue(c);
}

struct Line
{
    std::string_view text; // without its line end
    std::size_t next;      // where the following line starts
};

// The line at position at. CR, CR LF and a lone LF end a line (files written on Linux use LF alone).
Line lineAt(std::string_view text, std::size_t at)
{
    std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos)
        return {text.substr(at), text.size()};
    std::size_t next = end + 1;
    if (text[end] == '\r' && next < text.size() && text[next] == '\n')
        ++next;
    return {text.substr(at, end - at), next};
}

} // namespace

bool encodeFirmwareLine(std::string_view line, std::uint8_t* payload)
{
    if (line.empty() || line[0] != ':' || line.size() > kFirmwareMaxLine || (line.size() - 1) % 2 != 0)
        return false;
    std::memset(payload, 0, kPayloadSize);
    payload[1] = CMD_FIRMWARE_LINE;
    std::size_t pairs = (line.size() - 1) / 2;
    for (std::size_t i = 0; i < pairs && i < kPayloadSize - 2; ++i)
        payload[2 + i] = static_cast<std::uint8_t>(nibbleOrZero(line[1 + 2 * i]) * 16 + nibbleOrZero(line[2 + 2 * i]));
    return true;
}

bool writeFirmware(CKeyboardUtil& transport, const char* text, int length, HWND window)
{
    if (!text || length <= 0 || text[0] != ':')
        return false;
    std::string_view whole(text, strnlen(text, static_cast<std::size_t>(length)));
    // Progress counts line ends; an unterminated last line counts as one more, so the last line sent gives 150.
    int lines = 0;
    for (std::size_t at = 0; at < whole.size();) {
        Line line = lineAt(whole, at);
        if (line.next > at + line.text.size() || !line.text.empty())
            ++lines;
        at = line.next;
    }
    if (!transport.beginExchange())
        return false;
    int sum = 0;
    int last = 0;
    std::uint8_t payload[kPayloadSize];
    for (std::size_t at = 0; at < whole.size();) {
        Line line = lineAt(whole, at);
        if (line.text.empty())
            return true; // an empty line ends the download
        if (!encodeFirmwareLine(line.text, payload) || !sendPayload(transport, payload))
            return false;
        sum += 150;
        int progress = sum / lines;
        if (progress > last) {
            last = progress;
            postMessage(window, WM_DEVICE_PROGRESS, static_cast<WPARAM>(progress), 0);
        }
        at = line.next;
    }
    return true;
}
