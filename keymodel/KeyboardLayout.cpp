#include "KeyboardLayout.h"

#include "AppData.h"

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
static_assert(layoutIsInKeyOrder());

} // namespace

int modeOfDefaultHWCode(int hwCode)
{
    if (hwCode == 0)
        return KeyMode::NotSet;
    if (hwCode == 160)
        return KeyMode::Single;
    if (hwCode >= 75 && hwCode <= 77)
        return KeyMode::Power;
    if (hwCode < 108)
        return KeyMode::Single;
    if (hwCode < 126)
        return KeyMode::Multimedia;
    if (hwCode < 135)
        return KeyMode::Mouse;
    if (hwCode < 200)
        return KeyMode::Function;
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
            data.ComboKey[slot].clear();
        }
    }
}
