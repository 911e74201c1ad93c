#pragma once

// Firmware download: the text of a firmware file (Intel HEX lines ended by CR, CR LF or LF), one report per
// line, without acknowledgement from the keyboard.

#include "KeyboardUtil.h"
#include "WindowMessages.h"

#include <cstdint>
#include <string_view>

constexpr int kFirmwareMaxLine = 999; // characters of a line, colon included

// Decodes one line (without its line end) into a line payload: 0x00, 0x3A, then the first 62 bytes of its
// digit pairs (high nibble first; a character that is no hex digit counts as 0), zero-filled. False, payload
// unspecified, when the line does not start with ':', is longer than 999 characters or has an odd number of
// characters after the colon.
bool encodeFirmwareLine(std::string_view line, std::uint8_t* payload);

// Sends every line of text (length bytes, or up to a zero byte) in order and posts WM_DEVICE_PROGRESS with
// rising values up to 150 to window. An empty line ends the download; a last line without line end is sent.
// True when every line was sent; false when text is null or empty, a line is refused (encodeFirmwareLine)
// or a report could not be written; the lines before have been sent.
bool writeFirmware(CKeyboardUtil& transport, const char* text, int length, HWND window);
