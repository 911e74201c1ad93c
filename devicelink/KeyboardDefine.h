#pragma once

// The library's key table with the light area, and the exchanges that carry them to and from the keyboard.

#include "KeyDefine.h"
#include "KeyboardUtil.h"
#include "WindowMessages.h"

#include <array>
#include <memory>

class CLumo
{
public:
    // Bound to the connection's transport, which it does not own; all slots empty, light area zero.
    explicit CLumo(CKeyboardUtil* transport) : transport(transport) {}

    // Empties all 162 slots; true.
    bool prepare();
    // Replaces one slot (layer index 0/1, key 1..81) with the record the configuration array describes.
    // False, slot unchanged, when the slot is out of range or the array is refused (keyDefineFromConfiguration).
    bool setKeyConfiguration(int layer, int key, const int* array, int count);
    // Writes the slot's configuration array into array (capacity count ints); an empty slot gives [0, 0].
    // False, array unchanged, when the slot is out of range or the array is too small.
    bool getKeyConfiguration(int layer, int key, int* array, int count) const;
    // Start report, every slot in order (posting WM_DEVICE_PROGRESS with the slot index to window), end report.
    // False at the first report that could not be written; no end report follows then.
    bool writeKeyConfigurationToDev(HWND window);
    // Asks for the keyboard's table and takes the definitions until the end payload; true then. False when a
    // report could not be exchanged. Replies for slots out of range or of unknown type are skipped.
    bool readKeyDefinationFromDev(HWND window);

    // Stores the low byte of each of the 243 values, then sends the light area. False when a report could not
    // be written (the stored values are replaced in any case).
    bool setKeyboardLightArea(const int* values);
    // Copies the 243 light bytes into values as 0..255; true.
    bool getKeyboardLightArea(int* values) const;
    // Reads the keyboard's light area piece by piece until its end payload; true then. False when a report
    // could not be exchanged (pieces already received stay). Pieces never run past the light area.
    bool readKeyLightFromDev();

    const CKeyDefine* slot(int index) const { return slots[index].get(); }

private:
    CKeyboardUtil* transport;
    std::array<std::unique_ptr<CKeyDefine>, kSlotCount> slots;
    std::array<std::uint8_t, kLightAreaSize> lightArea{};
};
