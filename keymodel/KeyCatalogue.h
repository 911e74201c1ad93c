#pragma once

// The key code catalogue: key names, the key code <-> hardware code tables and the mode names. The tables live
// in the model (CAppData, AppData.h) that each function is given; they are filled once by buildKeyCatalogue
// before any worker thread exists and are read-only afterwards, so every function here may run on any thread
// after that.

#include <optional>
#include <string>

class CAppData;

// Bit 9 of a key code: set for the release step of a macro or emulation, clear for a press.
constexpr int KEY_RELEASE_FLAG = 512;
// Codes a key-definition record can carry: one byte each.
constexpr int WIRE_CODE_COUNT = 256;
// Entries of keyCodeToHWCode and hwCodeToKeyCode; valid indexes are 0 .. KEY_CODE_TABLE_SIZE - 1.
constexpr int KEY_CODE_TABLE_SIZE = 1024;

// What a key's name is when the catalogue has none.
inline constexpr char16_t NO_KEY_NAME[] = u"-- --";
// Step suffixes: two spaces and two arrows (U+2193 press, U+2191 release). Stored in profiles.
inline constexpr char16_t KEY_PRESS_SUFFIX[] = u"  \u2193\u2193";
inline constexpr char16_t KEY_RELEASE_SUFFIX[] = u"  \u2191\u2191";

// The kind of a key's assignment, the value stored in Mode. Unscoped so that Mode (int) compares directly; kept
// in a namespace so that the short names do not leak into the global one.
namespace KeyModes {
enum KeyMode : int
{
    NotSet = 0,
    Single = 1,
    Combo = 2,
    Macro = 3,
    Emulation = 4,
    Multimedia = 5,
    Mouse = 6,
    Function = 7,
    Power = 8,
};
} // namespace KeyModes
using KeyModes::KeyMode;
constexpr int KEY_MODE_COUNT = 9;

// Fills keyNames, keyCodeToHWCode, hwCodeToKeyCode and modeNames of data (emptying them first). Returns true;
// nothing can fail.
bool buildKeyCatalogue(CAppData& data);

// Name of a key code, with "  ↓↓" (press) or "  ↑↑" (release, bit 9 set) when withSuffix. "-- --" without a
// suffix when the key has no name or the code lies outside 0..1023.
std::u16string keyNameOfCode(const CAppData& data, int code, bool withSuffix);

// Name of the key code that a hardware code maps back to, never with a suffix. "-- --" when there is none or
// the hardware code lies outside 0..1023.
std::u16string keyNameOfHWCode(const CAppData& data, int hwCode);

// Key code of a hardware code; -1 outside 0..1023. Hardware codes without a key code give 0, and 0 gives 1023.
int keyCodeOfHWCode(const CAppData& data, int hwCode);

// The entry of keyCodeToHWCode at a key code; 0 outside 0..1023 and for keys without a hardware code.
int hwCodeOfKeyCode(const CAppData& data, int keyCode);

// For a delay step ("[%d ms]") its milliseconds (saturated to the int range), for a key step (a name or a code
// text of stepTextOfHWCode, plain or with either suffix) its hardware code; 0 when the text matches neither.
int hwCodeOfStepText(const CAppData& data, const std::u16string& text);

// As hwCodeOfStepText, but nullopt for a text that names no key and no code ("-- --" among them), which must
// not reach the keyboard as 0 unnoticed.
std::optional<int> stepTextValue(const CAppData& data, const std::u16string& text);

// The step text a hardware code read from the keyboard becomes: the key's name when that name leads back to the
// code; otherwise, so that the code survives and stands apart, the name (or "Code" when there is none) followed
// by " #" and the code: "Power #77", "Code #200". Codes outside 0..255 (no byte of the keyboard's) get their
// plain name.
std::u16string stepTextOfHWCode(const CAppData& data, int hwCode);

// The delay step text for a number of milliseconds: "[%d ms]".
std::u16string delayStepText(int milliseconds);
