#pragma once

// Control of the simulated keyboard for tests and for the program's --simulate, without environment
// variables. The simulated keyboard answers the key, light, version and firmware exchanges like the real
// one, keeps its memory in a state file (so it survives a restart; a downloaded firmware image sits beside
// it in STATE.firmware-DIGEST), replaces that file at once on every save, and holds a lock on STATE.lock
// while a connection is open (so a second opener's reports fail, as with the real keyboard).
//
// Layers are layer indexes as in CLumoHWI: 0 the first layer, 1 the Fn layer; keys 1..81.

#include "OrvoExport.h"

#include <cstdint>
#include <string>
#include <vector>

// Turns the simulated keyboard on with the given state file (empty: ORVO_SIM_STATE, else
// $XDG_STATE_HOME/orvo/simulated-keyboard.state or ~/.local/state/orvo/simulated-keyboard.state), as ORVO_SIMULATE=1
// does, and loads what the file holds. Resets the knobs below (plugged, other product last, answering, no failure, no
// dropped key) and the report count. False when the state file exists but cannot be read (not a regular file, over
// 64 MiB, not a state); the simulation is then off and orvoSimProblem says why. While another process holds the
// keyboard, nothing is read (its state may be changing): true, and the keyboard reads as busy until it is let go.
ORVOHWI_EXPORT bool orvoSimEnable(const std::string& stateFile);
// Why the last orvoSimEnable failed or the last opening of the simulated keyboard gave no connection, naming the
// file: "cannot read the replay trace FILE: No such file or directory". Empty when it succeeded, and when the
// keyboard was busy (another connection holds it; the opener's reports fail, as with the real keyboard).
ORVOHWI_EXPORT std::string orvoSimProblem();
// Turns the simulation off again; the environment decides once more (ORVO_SIMULATE, ORVO_HID_REPLAY).
ORVOHWI_EXPORT void orvoSimDisable();
// True while the library talks to the simulated keyboard (by orvoSimEnable or the environment).
ORVOHWI_EXPORT bool orvoSimActive();

// Plugs the keyboard in or out. Unplugged: DetectDevice is false, __createDev fails, and the reports of an
// open connection fail.
ORVOHWI_EXPORT void orvoSimSetPlugged(bool plugged);
// true: another product of the same vendor on interface 1 comes before the keyboard, so DetectDeviceType gives
// 0 while DetectDevice and __createDev still find the keyboard. (By default it sits on interface 0.)
ORVOHWI_EXPORT void orvoSimSetOtherProductFirst(bool first);
// false: the keyboard takes reports but never replies, so every read runs into the time-out.
ORVOHWI_EXPORT void orvoSimSetAnswering(bool answering);
// The k-th report from now (1-based; writes and reads counted together) fails; 0 clears.
ORVOHWI_EXPORT void orvoSimFailReport(int k);
// When answering a key-table read, the keyboard leaves out this slot's definition; layer -1 clears.
ORVOHWI_EXPORT void orvoSimDropKeyOnRead(int layer, int key);
// Reports exchanged with the simulated keyboard since orvoSimEnable (writes and reads, failed ones too).
ORVOHWI_EXPORT long long orvoSimReportCount();

// Longest wait of a report read, in milliseconds, for every transport of the process (default 2000, or
// ORVO_HID_TIMEOUT_MS). Values below 1 restore the default.
ORVOHWI_EXPORT void orvoSetReadTimeout(int milliseconds);

// The payload bytes (64 per payload) the keyboard stores for a slot since the last complete key write;
// empty when it holds no definition for it or the slot is out of range.
ORVOHWI_EXPORT std::vector<std::uint8_t> orvoSimKeyPayload(int layer, int key);
// The stored definition of a slot as a configuration array (the layout of setKeyConfiguration); empty when
// the keyboard holds none for it or the stored bytes do not decode.
ORVOHWI_EXPORT std::vector<int> orvoSimKeyConfiguration(int layer, int key);
// The 243 light bytes the keyboard holds (all zero until a light write ended).
ORVOHWI_EXPORT std::vector<std::uint8_t> orvoSimLight();

struct OrvoSimFirmware
{
    std::uint32_t baseAddress = 0;   // address of image[0]
    std::vector<std::uint8_t> image; // data records in address order, gaps filled with 0xFF
    int goodLines = 0;               // lines that were valid Intel HEX records
    int badLines = 0;                // lines with a wrong count, checksum or record type
    bool complete = false;           // the end-of-file record arrived
};
// What the keyboard's loader received of the current (or last) firmware download. A download that starts
// after a complete one starts a new image and new counts.
ORVOHWI_EXPORT OrvoSimFirmware orvoSimFirmware();
