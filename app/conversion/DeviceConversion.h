#pragma once

// The conversions between the model and the keyboard: key assignments to and from the library's key table,
// light values to and from its light area. Each exchange runs on a worker thread on a copy of what it needs,
// taken on the user-interface thread; its result is applied to the model on the user-interface thread. The
// catalogue tables the conversions read (the model's, passed as catalogue) are constant after start-up.
//
//   UI thread:      KeyAssignments keys = takeKeyAssignments(model);
//   worker thread:  KeyWriteResult result = writeKeysToDevice(device, model, keys, window);
//   UI thread:      report result.transferred and result.unsent.

#include "AppData.h"

#include <OrvoHWI.h>

#include <cstddef>
#include <optional>
#include <vector>

// A copy of the key assignments, indexed like CAppData's: element key * 2 + layer.
struct KeyAssignments
{
    int Mode[KEY_SLOTS] = {};
    int HWCode[KEY_SLOTS] = {};
    CItemList ComboKey[KEY_SLOTS];
};

// Copy of the light values, rows 0..81 as in CAppData.
struct LightValues
{
    int values[LIGHT_ROWS][3] = {};
};

// Why a key's assignment could not be sent; the key then goes to the keyboard as an empty slot.
enum class UnsentReason
{
    TooManyKeys,        // a combination over 58 keys, an emulation over 56
    MacroTooLong,       // over 799 items with delay steps, over 1600 with automatic interval
    PlayModeOutOfRange, // a macro's PlayMode other than 0, 1, 2
    ValueOutOfRange,    // a code outside 0..255, a delay or interval outside 0..65535, Cycles outside 0..255
    RefusedByLibrary,   // the library did not take the configuration array
    UnknownStepText,    // an item names no key and no code (a hand-edited profile, "-- --" of an older read)
};

struct UnsentKey
{
    int key;   // 1..81
    int layer; // 0 first, 1 Fn
    UnsentReason reason;
    int item = -1; // UnknownStepText: the index of that item in the key's list
};

struct KeyWriteResult
{
    bool transferred = false;      // the library emptied its table and the whole table reached the keyboard
    std::vector<UnsentKey> unsent; // in key order, first layer first; sent as empty slots
};

struct KeyReadResult
{
    bool transferred = false; // the keyboard's table arrived completely and every slot could be taken
    KeyAssignments keys;      // the assignments to apply: the snapshot with the keyboard's definitions applied
};

struct LightReadResult
{
    bool transferred = false;
    LightValues light; // areas 1..81 as the keyboard holds them; row 0 zero
};

// The configuration array of one assignment, or why it cannot be sent. An array that is empty with no reason
// means an empty slot (NotSet, and a macro without steps).
struct KeyConfiguration
{
    std::vector<int> array;
    std::optional<UnsentReason> unsent;
    int unsentItem = -1; // UnknownStepText: the index of the item
};
KeyConfiguration buildKeyConfiguration(const CAppData& catalogue, int mode, int hwCode, const CItemList& content);

// Whether an assignment holds values where the keyboard's own program always sends 0: a macro's repeat count in
// play modes 1 and 2, its interval with delay steps. A read keeps such values; a write sends 0 in their place.
bool holdsValuesWrittenAsZero(int mode, const CItemList& content);

// Applies a configuration array of filled ints (as getKeyConfiguration gives it) to one assignment. What the
// array leaves out (NotSet keeps the hardware code and content) stays. Reads nothing beyond filled.
void applyKeyConfiguration(const CAppData& catalogue, const int* array, std::size_t filled, int& mode, int& hwCode,
                           CItemList& content);

// The assignments of keys 0..81 on both layers.
KeyAssignments takeKeyAssignments(const CAppData& data);
LightValues takeLightValues(const CAppData& data);

// Empties the library's table, puts every assigned key of keys into it and sends the table; progress to window.
// transferred is false when the library could not empty its table (nothing sent) or a report failed.
KeyWriteResult writeKeysToDevice(CLumoHWI& device, const CAppData& catalogue, const KeyAssignments& keys, HWND window);

// Reads the keyboard's table and converts every slot onto a copy of current. transferred is false when the
// read failed or a slot could not be taken; keys then holds what was converted, and should not be applied.
KeyReadResult readKeysFromDevice(CLumoHWI& device, const CAppData& catalogue, const KeyAssignments& current,
                                 HWND window);

// Puts the read assignments into data. False, changing nothing, when the read did not complete.
bool applyKeyRead(CAppData& data, const KeyReadResult& result);

// Sends the light values of areas 1..81 (the low byte of each). False when the keyboard did not take them.
bool writeLightToDevice(CLumoHWI& device, const LightValues& light);

// Reads the keyboard's light values. transferred is false when they could not be read.
LightReadResult readLightFromDevice(CLumoHWI& device);

// Puts the read light values of areas 1..81 into data. False, changing nothing, when the read did not complete.
bool applyLightRead(CAppData& data, const LightReadResult& result);
