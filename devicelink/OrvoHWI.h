#pragma once

// libOrvoHWI: everything that talks to the keyboard (HID vendor 0483, product 4060, interface 1).
// The program reaches the keyboard only through CLumoHWI and the keyboard grab functions below.
// No function throws; failures are reported as results.

#include "KeyboardAccess.h"
#include "OrvoExport.h"
#include "WindowMessages.h"

#include <cstdint>

class CLumoUtil;
class CLumo;

class ORVOHWI_EXPORT CLumoHWI
{
public:
    CLumoHWI();
    ~CLumoHWI(); // closes the connection as __closeDev does

    // Copies the members as they are, so both instances would share one transport and one key table and
    // both would close it. The program keeps exactly one instance, so copying is not offered.
    CLumoHWI(const CLumoHWI&) = delete;
    CLumoHWI& operator=(const CLumoHWI&) = delete;

    // Opens the keyboard. True when already connected or when the keyboard was found (even if another
    // process holds it: then the first exchange fails). False when no keyboard is present; nothing changes.
    bool __createDev();
    // Closes the connection; true, also when not connected.
    bool __closeDev();
    // True when the keyboard's interface is present; needs no connection.
    bool DetectDevice();
    // 1 when the first interface of vendor 0483 on interface 1 is the keyboard, else 0; needs no connection.
    int DetectDeviceType();

    // Version query into the caller's buffer of at least 62 UTF-16 units. False when not connected or a
    // report could not be exchanged; the buffer is then unchanged.
    bool ReadKeyboardVersion(char16_t* text);
    // Version query into the member text; returns that text whatever the query's outcome.
    char16_t* getHardwareVersion();

    // Empties the key table. False when not connected.
    bool prepare();
    // Puts one key's definition (configuration array of count ints) into the table; layer 0 or 1, key 1..81.
    // False, with the slot unchanged, when not connected, the arguments are out of range or the array does
    // not fit its record (more codes than a report holds, a macro body over 65535 bytes, a bad play mode).
    bool setKeyConfiguration(int layer, int key, int* array, int count);
    // Writes one slot's configuration array into array (capacity count ints); an empty slot gives [0, 0].
    // False when not connected, the arguments are out of range or the array is too small.
    bool getKeyConfiguration(int layer, int key, int* array, int count);
    // Sends the whole key table; progress per slot (wParam 0..161) to window. False at the first report
    // that could not be exchanged, or when not connected.
    bool writeKeyConfigurationToDev(HWND window);
    // Reads the keyboard's key table into the library's table; progress per received slot. False when a
    // report could not be exchanged (or timed out), or when not connected.
    bool readKeyDefinationFromDev(HWND window);

    // Stores the low byte of each of the 243 values and sends the light area. False when not connected or
    // a report could not be written (the stored values are replaced in any case).
    bool setKeyboardLightArea(int* values);
    // Copies the 243 stored light bytes into values; no report is exchanged. False when not connected.
    bool getKeyboardLightArea(int* values);
    // Reads the keyboard's light area into the stored one. False when a report could not be exchanged.
    bool readKeyLightFromDev();

    // Sends a firmware text (Intel HEX lines ended by CR, CR LF or LF) one report per line; progress 0..150 to
    // window. False when the text is refused (null, empty, a line without a leading colon, an overlong or
    // odd-length line) or a report could not be written; the lines before have been sent.
    bool WriteFirmwareToKeyboard(char* text, int length, HWND window);

    // Why the last exchange failed: the keyboard unplugged, held by another program, silent, answering something
    // else, or another failure of the system. Fault None after one that went through; Unplugged when not connected.
    ExchangeFailure lastExchangeFailure() const;

private:
    CLumoUtil* transport = nullptr;
    CLumo* keyTable = nullptr;
    char16_t versionText[64] = {};
};

// ---- The keyboard grab used while a macro is recorded ------------------------------------------------------

// Grabs every keyboard under /dev/input that the process can open, exclusively, and posts one WM_HOOK_KEY per
// key event to window (wParam: virtual-key code, bit 31 release, bit 30 system key; lParam bit 24 extended).
// A keyboard whose keys are held at this moment is grabbed as soon as they are all released, so no other
// application is left with a key that never comes up. The grab ends by itself after a minute without key
// events, and the window then receives WM_HOOK_TIMEOUT. Called while installed, it only replaces the window.
// Nothing is returned: IsHookInstalled tells whether any keyboard is held. The window is stored in any case,
// so KeyBoardProc reaches it even when no keyboard could be grabbed.
ORVOHWI_EXPORT void InstallHook(HWND window);
// Ends the grab and joins its reading thread; nothing when no grab is installed. The window stays stored.
ORVOHWI_EXPORT void UninstallHook();
// True while a grab holds at least one keyboard. When InstallHook could open no keyboard (the common case for
// a user without access to /dev/input), this is false and the program must feed KeyBoardProc from its own
// window's key events instead.
ORVOHWI_EXPORT bool IsHookInstalled();

// WM_HOOK_KEY's bits: the virtual-key code in wParam's low byte, the release and system-key flags above it, the
// extended-key flag in lParam.
constexpr WPARAM HOOK_KEY_CODE_MASK = 0xFF;
constexpr WPARAM HOOK_KEY_RELEASE = WPARAM(1) << 31;
constexpr WPARAM HOOK_KEY_SYSTEM = WPARAM(1) << 30;
constexpr LPARAM HOOK_KEY_EXTENDED = LPARAM(1) << 24;

// Posted to the grab's window when the grab ended by itself, with wParam saying why (lParam 0).
constexpr unsigned WM_HOOK_TIMEOUT = 1129;
constexpr WPARAM HOOK_ENDED_IDLE = 0;           // a minute without key events
constexpr WPARAM HOOK_ENDED_KEYBOARDS_GONE = 1; // every grabbed keyboard went away

// The desktop's key message kinds that KeyBoardProc takes. A system key event is one made while Alt is held.
constexpr unsigned WM_KEYDOWN = 0x100;
constexpr unsigned WM_KEYUP = 0x101;
constexpr unsigned WM_SYSKEYDOWN = 0x104;
constexpr unsigned WM_SYSKEYUP = 0x105;

// One key event as the grab sees it (a Linux input event of type EV_KEY).
struct KeyEventRecord
{
    unsigned short linuxCode; // KEY_* code of <linux/input-event-codes.h>
    int value;                // 0 release, 1 press, 2 auto-repeat
};

// Chooses the message kind of each key event for KeyBoardProc. Alt state is tracked from the events themselves,
// because a grabbed keyboard's state is invisible to the rest of the desktop; a window that feeds KeyBoardProc
// from its own key events keeps one of these for the same reason.
class ORVOHWI_EXPORT CKeyMessageKinds
{
public:
    // value: 0 release, 1 press, 2 auto-repeat (a press, as the desktop reports it).
    unsigned messageOf(unsigned short linuxCode, int value);

private:
    bool leftAltDown = false;
    bool rightAltDown = false;
};

// Turns one key event into one WM_HOOK_KEY posted to the grab's window and returns 1. code is not examined;
// message is one of WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP (any other counts as WM_KEYDOWN); data
// points to a KeyEventRecord. Posts nothing, and still returns 1, when data is 0 or the key has no
// virtual-key code (mouse buttons, vendor keys).
ORVOHWI_EXPORT long KeyBoardProc(int code, unsigned int message, long data);

// The desktop's virtual-key code of a Linux key code, and whether the desktop marks the key as extended.
struct VirtualKey
{
    unsigned virtualKey; // 0 when the key has no virtual-key code
    bool extended;
};
// Returns {0, false} for codes without a virtual-key code, out-of-range codes included.
ORVOHWI_EXPORT VirtualKey virtualKeyOfLinuxKey(unsigned linuxCode);
