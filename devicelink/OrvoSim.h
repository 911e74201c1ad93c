#pragma once

// Test controls of the simulated keyboard. They live in the static library the tests link and are not exported
// by libOrvoHWI.so; programs turn the simulation on with orvoConfigure (OrvoConfig.h). The simulated keyboard answers
// the key, light, version and firmware exchanges like the real one, keeps its memory in a state file (so it survives a
// restart; a downloaded firmware image sits beside it in STATE.firmware-DIGEST), replaces that file at once on every
// save, and holds a lock on STATE.lock while a connection is open (so a second opener's reports fail, as with the real
// keyboard).
//
// Layers are layer indexes as in CLumoHWI: 0 the first layer, 1 the Fn layer; keys 1..81.

#include <cstdint>
#include <string>
#include <vector>

// Turns the simulated keyboard on with the given state file (empty: the default place of OrvoConfig.h), as
// orvoConfigure does, and loads what the file holds (no file yet: the factory key table). Resets the knobs below
// (plugged, other product last, answering, no failure, no dropped key) and the report count. False when the state file
// exists but cannot be read (not a regular file, over 64 MiB, not a state); the simulation is then off and
// orvoSimProblem says why. While another process holds the keyboard, nothing is read (its state may be changing): true,
// and the keyboard reads as busy until it is let go.
bool orvoSimEnable(const std::string& stateFile);
// Why the last orvoSimEnable failed or the last opening of the simulated keyboard gave no connection, naming the
// file: "cannot read the replay trace FILE: No such file or directory". Empty when it succeeded, and when the
// keyboard was busy (another connection holds it; the opener's reports fail, as with the real keyboard).
std::string orvoSimProblem();
// Turns the simulation off, also the one the environment asked for.
void orvoSimDisable();
// Forgets every orvoConfigure: the library takes the environment's settings again at its next use, as a process
// that starts with that environment does.
void orvoResetConfiguration();
// True while the library talks to the simulated keyboard (orvoConfiguration().simulated()).
bool orvoSimActive();

// Empties the keyboard's memory (keys, light, firmware) and saves it to the state file, for tests that start
// from an empty keyboard: a keyboard without a state file holds the factory key table, as a new one does.
// False when the state file cannot be written.
bool orvoSimErase();

// Plugs the keyboard in or out. Unplugged: DetectDevice is false, __createDev fails, and the reports of an
// open connection fail.
void orvoSimSetPlugged(bool plugged);
// true: another product of the same vendor on interface 1 comes before the keyboard, so DetectDeviceType gives
// 0 while DetectDevice and __createDev still find the keyboard. (By default it sits on interface 0.)
void orvoSimSetOtherProductFirst(bool first);
// false: the keyboard takes reports but never replies, so every read runs into the time-out.
void orvoSimSetAnswering(bool answering);
// The k-th report from now (1-based; writes and reads counted together) fails; 0 clears.
void orvoSimFailReport(int k);
// When answering a key-table read, the keyboard leaves out this slot's definition; layer -1 clears.
void orvoSimDropKeyOnRead(int layer, int key);
// Reports exchanged with the simulated keyboard since orvoSimEnable (writes and reads, failed ones too).
long long orvoSimReportCount();

// Longest wait of a report read, in milliseconds, for every transport of the process (the readTimeoutMs of
// OrvoConfig). Values below 1 restore the environment's.
void orvoSetReadTimeout(int milliseconds);

// The payload bytes (64 per payload) the keyboard stores for a slot since the last complete key write;
// empty when it holds no definition for it or the slot is out of range.
std::vector<std::uint8_t> orvoSimKeyPayload(int layer, int key);
// The stored definition of a slot as a configuration array (the layout of setKeyConfiguration); empty when
// the keyboard holds none for it or the stored bytes do not decode.
std::vector<int> orvoSimKeyConfiguration(int layer, int key);
// The 243 light bytes the keyboard holds (all zero until a light write ended).
std::vector<std::uint8_t> orvoSimLight();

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
OrvoSimFirmware orvoSimFirmware();
