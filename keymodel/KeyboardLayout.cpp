/*
 * Turns the factory table of KeyboardLayout.h into model contents. A compile-time check keeps the
 * table's rows in key order. modeOfDefaultHWCode sorts a factory code into a mode by its key
 * group, and resetToDefaults writes code, mode and an empty content into each slot.
 */
#include "KeyboardLayout.h"

#include "AppData.h"
#include "KeyGroups.h"

namespace {

constexpr bool layoutIsInKeyOrder()
{
    for (int i = 0; i < 81; ++i) {
        const KeyLayout& place = KEYBOARD_LAYOUT[i];
        if (place.keyNumber != i + 1)
            return false;
    }
    return true;
}
// keyLayoutOf reads row keyNumber - 1, so a row out of place would hand a key another key's
// caption and defaults; the build stops instead.
static_assert(layoutIsInKeyOrder());

} // namespace

int modeOfDefaultHWCode(int hwCode)
{
    switch (keyGroupOfHWCode(hwCode)) {
    case KeyGroup::None:
        return KeyMode::NotSet;
    case KeyGroup::Power:
        return KeyMode::Power;
    case KeyGroup::Multimedia:
        return KeyMode::Multimedia;
    case KeyGroup::Mouse:
        return KeyMode::Mouse;
    case KeyGroup::Function:
        return KeyMode::Function;
    case KeyGroup::Key:
    // Ordinary keys and codes that keyGroupOfHWCode cannot place both fall through to Single.
    case KeyGroup::Unknown:
        break;
    }
    return KeyMode::Single;
}

void resetToDefaults(CAppData& data)
{
    data.PredefinedMacro.clear();
    data.PredefinedMacro.SizeOfView = 7;
    data.PredefinedCombo.clear();
    data.PredefinedCombo.SizeOfView = 5;
    data.PredefinedEmu.clear();
    data.PredefinedEmu.SizeOfView = 7;

    for (int key = 0; key < KEY_ROWS; ++key) {
        for (int layer = 0; layer < LAYER_COUNT; ++layer) {
            const int slot = keySlot(key, layer);
            const int hwCode = factoryHWCode(key, layer);
            data.HWCode[slot] = hwCode;
            data.Mode[slot] = modeOfDefaultHWCode(hwCode);
            // A factory assignment carries no content; clearing it lets keycapText's
            // sameAssignment, which compares with an empty list, see the key as printed.
            data.ComboKey[slot].clear();
        }
    }
}
