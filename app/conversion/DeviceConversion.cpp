#include "DeviceConversion.h"

#include <KeyGroups.h>

#include <algorithm>

namespace {

// What one report of the keyboard holds (a normal and a continuous definition each fit one report).
constexpr std::size_t MAX_COMBO_KEYS = 58;
constexpr std::size_t MAX_EMULATION_KEYS = 56;
// What recording and the step menu allow; the keyboard's macro memory is sized for it.
constexpr std::size_t MAX_MACRO_ITEMS_WITH_DELAYS = 799;
constexpr std::size_t MAX_MACRO_ITEMS_AUTO_INTERVAL = 1600;
constexpr int MAX_BYTE = 255;
constexpr long long MAX_DELAY = 65535;

// Hardware code 199 ("Left Double Click") goes to the keyboard as a definition holding 130 twice.
constexpr int DOUBLE_CLICK = 199;
constexpr int MOUSE_KEY_LEFT = 130;

// Room for the longest definition a read can bring: a macro of 65535 steps without delays after its 6 fields.
constexpr std::size_t READ_CAPACITY = 6 + 65535 + 1;

bool isByte(long long value)
{
    return value >= 0 && value <= MAX_BYTE;
}

bool isDelay(long long value)
{
    return value >= 0 && value <= MAX_DELAY;
}

KeyConfiguration refused(UnsentReason reason)
{
    return {{}, reason};
}

KeyConfiguration unknownItem(std::size_t item)
{
    return {{}, UnsentReason::UnknownStepText, static_cast<int>(item)};
}

// Appends the hardware codes of the key names; the reason when one names nothing or does not fit a byte.
std::optional<KeyConfiguration> appendKeyCodes(const CAppData& catalogue, std::vector<int>& array,
                                               const std::vector<std::u16string>& names)
{
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::optional<int> code = stepTextValue(catalogue, names[i]);
        if (!code)
            return unknownItem(i);
        if (!isByte(*code))
            return refused(UnsentReason::ValueOutOfRange);
        array.push_back(*code);
    }
    return std::nullopt;
}

KeyConfiguration macroConfiguration(const CAppData& catalogue, const CItemList& macro)
{
    const std::vector<std::u16string>& items = macro.itemTexts();
    const std::size_t n = items.size();
    if (macro.PlayMode < 0 || macro.PlayMode > 2)
        return refused(UnsentReason::PlayModeOutOfRange);
    if (n > (macro.IsAutoInterval ? MAX_MACRO_ITEMS_AUTO_INTERVAL : MAX_MACRO_ITEMS_WITH_DELAYS))
        return refused(UnsentReason::MacroTooLong);
    // A macro without steps would send nothing for its slot and leave the keyboard's old definition there.
    if (n == 0)
        return {};
    // The keyboard's own program sends the repeat count only in play mode 0 and the interval only without delay
    // steps, and 0 in their place otherwise; the firmware has never been sent anything else there.
    const int cycles = macro.PlayMode == 0 ? macro.Cycles : 0;
    const long long interval = macro.IsAutoInterval ? macro.Delay : 0;
    if (!isByte(cycles) || !isDelay(interval))
        return refused(UnsentReason::ValueOutOfRange);

    std::vector<int> array;
    if (macro.IsAutoInterval) {
        array = {2, macro.PlayMode, cycles, 0, static_cast<int>(interval), static_cast<int>(n)};
        if (std::optional<KeyConfiguration> problem = appendKeyCodes(catalogue, array, items))
            return *problem;
        return {array, {}};
    }
    // Key, delay, key, ..., key: (n + 1) / 2 steps; a trailing delay step is not sent.
    const std::size_t steps = (n + 1) / 2;
    array = {2, macro.PlayMode, cycles, 1, 0, static_cast<int>(steps)};
    for (std::size_t i = 0; i < 2 * steps - 1; ++i) {
        const std::optional<int> value = stepTextValue(catalogue, items[i]);
        if (!value)
            return unknownItem(i);
        if (i % 2 == 0 ? !isByte(*value) : !isDelay(*value))
            return refused(UnsentReason::ValueOutOfRange);
        array.push_back(*value);
    }
    return {array, {}};
}

// Names of the codes at first, first + 1, ..., as many as array[countIndex] says and the array holds.
std::vector<std::u16string> namesOf(const CAppData& catalogue, const int* array, std::size_t filled,
                                    std::size_t countIndex, std::size_t first)
{
    std::vector<std::u16string> names;
    if (countIndex >= filled || array[countIndex] <= 0 || first >= filled)
        return names;
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(array[countIndex]), filled - first);
    names.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        names.push_back(stepTextOfHWCode(catalogue, array[first + i]));
    return names;
}

CItemList listOf(std::int32_t sizeOfView, const std::vector<std::u16string>& items)
{
    CItemList list(sizeOfView);
    for (const std::u16string& item : items)
        list.append(item);
    // A list read from the keyboard starts at the top, as a new list does.
    list.ViewStartAt = 0;
    list.CursorPos = 0;
    return list;
}

// A single code read from the keyboard: functions past this one come back as single keys.
constexpr int LastReadFunctionCode = 165;

int modeOfReadHWCode(int hwCode)
{
    switch (keyGroupOfHWCode(hwCode)) {
    case KeyGroup::Power:
        return KeyMode::Power;
    case KeyGroup::Multimedia:
        return KeyMode::Multimedia;
    case KeyGroup::Mouse:
        return KeyMode::Mouse;
    case KeyGroup::Function:
        return hwCode <= LastReadFunctionCode ? KeyMode::Function : KeyMode::Single;
    case KeyGroup::None:
    case KeyGroup::Key:
    case KeyGroup::Unknown:
        break;
    }
    return KeyMode::Single;
}

} // namespace

KeyConfiguration buildKeyConfiguration(const CAppData& catalogue, int mode, int hwCode, const CItemList& content)
{
    if (mode <= KeyMode::NotSet)
        return {};
    const std::vector<std::u16string>& items = content.itemTexts();
    switch (mode) {
    case KeyMode::Combo: {
        if (items.size() > MAX_COMBO_KEYS)
            return refused(UnsentReason::TooManyKeys);
        std::vector<int> array = {0, static_cast<int>(items.size())};
        if (std::optional<KeyConfiguration> problem = appendKeyCodes(catalogue, array, items))
            return *problem;
        return {array, {}};
    }
    case KeyMode::Macro:
        return macroConfiguration(catalogue, content);
    case KeyMode::Emulation: {
        if (items.size() > MAX_EMULATION_KEYS)
            return refused(UnsentReason::TooManyKeys);
        if (!isDelay(content.Delay))
            return refused(UnsentReason::ValueOutOfRange);
        std::vector<int> array = {1, static_cast<int>(content.Delay), static_cast<int>(items.size())};
        if (std::optional<KeyConfiguration> problem = appendKeyCodes(catalogue, array, items))
            return *problem;
        return {array, {}};
    }
    default: // Single, Multimedia, Mouse, Function, Power and any other value
        if (hwCode == DOUBLE_CLICK)
            return {{0, 2, MOUSE_KEY_LEFT, MOUSE_KEY_LEFT}, {}};
        if (!isByte(hwCode))
            return refused(UnsentReason::ValueOutOfRange);
        return {{0, 1, hwCode}, {}};
    }
}

bool holdsValuesWrittenAsZero(int mode, const CItemList& content)
{
    return mode == KeyMode::Macro && !content.itemTexts().empty() &&
           ((content.PlayMode != 0 && content.Cycles != 0) || (!content.IsAutoInterval && content.Delay != 0));
}

void applyKeyConfiguration(const CAppData& catalogue, const int* a, std::size_t filled, int& mode, int& hwCode,
                           CItemList& content)
{
    const auto at = [&](std::size_t i) { return i < filled ? a[i] : 0; };
    switch (at(0)) {
    case 0:
        if (at(1) == 0) {
            mode = KeyMode::NotSet;
        } else if (at(1) == 1 && at(2) == DOUBLE_CLICK) {
            // A single 199 is no double click (that goes as 130 twice): a combination of it goes back as it came.
            mode = KeyMode::Combo;
            content = listOf(6, namesOf(catalogue, a, filled, 1, 2));
        } else if (at(1) == 1) {
            hwCode = at(2);
            mode = modeOfReadHWCode(hwCode);
        } else if (at(1) == 2 && at(2) == MOUSE_KEY_LEFT && at(3) == MOUSE_KEY_LEFT) {
            mode = KeyMode::Mouse;
            hwCode = DOUBLE_CLICK;
        } else {
            mode = KeyMode::Combo;
            content = listOf(6, namesOf(catalogue, a, filled, 1, 2));
        }
        return;
    case 1:
        // An emulation without keys stays one: written back as the empty slot of a normal definition, it
        // would change the keyboard's record.
        mode = KeyMode::Emulation;
        content = listOf(9, namesOf(catalogue, a, filled, 2, 3));
        content.Delay = static_cast<std::uint32_t>(at(1));
        return;
    case 2: {
        if (at(5) <= 0) {
            mode = KeyMode::NotSet;
            return;
        }
        mode = KeyMode::Macro;
        const std::size_t n = static_cast<std::size_t>(at(5));
        std::vector<std::u16string> items;
        if (at(3) == 0) {
            items = namesOf(catalogue, a, filled, 5, 6);
        } else {
            for (std::size_t i = 0; i < n && 6 + 2 * i < filled; ++i) {
                if (i > 0)
                    items.push_back(delayStepText(a[5 + 2 * i]));
                items.push_back(stepTextOfHWCode(catalogue, a[6 + 2 * i]));
            }
        }
        content = listOf(9, items);
        content.PlayMode = at(1);
        content.Cycles = at(2);
        content.IsAutoInterval = at(3) == 0;
        content.Delay = static_cast<std::uint32_t>(at(4));
        return;
    }
    default:
        mode = KeyMode::NotSet;
        return;
    }
}

KeyAssignments takeKeyAssignments(const CAppData& data)
{
    KeyAssignments keys;
    std::copy(std::begin(data.Mode), std::end(data.Mode), keys.Mode);
    std::copy(std::begin(data.HWCode), std::end(data.HWCode), keys.HWCode);
    std::copy(std::begin(data.ComboKey), std::end(data.ComboKey), keys.ComboKey);
    return keys;
}

LightValues takeLightValues(const CAppData& data)
{
    LightValues light;
    for (int row = 0; row < LIGHT_ROWS; ++row)
        std::copy(std::begin(data.lightValues[row]), std::end(data.lightValues[row]), light.values[row]);
    return light;
}

KeyWriteResult writeKeysToDevice(CLumoHWI& device, const CAppData& catalogue, const KeyAssignments& keys, HWND window)
{
    KeyWriteResult result;
    if (!device.prepare())
        return result;
    for (int layer = 0; layer < LAYER_COUNT; ++layer) {
        for (int key = 1; key <= KEY_COUNT; ++key) {
            const int slot = keySlot(key, layer);
            KeyConfiguration configuration =
                buildKeyConfiguration(catalogue, keys.Mode[slot], keys.HWCode[slot], keys.ComboKey[slot]);
            if (configuration.unsent) {
                result.unsent.push_back({key, layer, *configuration.unsent, configuration.unsentItem});
                continue;
            }
            if (configuration.array.empty())
                continue;
            if (!device.setKeyConfiguration(layer, key, configuration.array.data(),
                                            static_cast<int>(configuration.array.size())))
                result.unsent.push_back({key, layer, UnsentReason::RefusedByLibrary});
        }
    }
    result.transferred = device.writeKeyConfigurationToDev(window);
    return result;
}

KeyReadResult readKeysFromDevice(CLumoHWI& device, const CAppData& catalogue, const KeyAssignments& current,
                                 HWND window)
{
    KeyReadResult result;
    result.keys = current;
    if (!device.readKeyDefinationFromDev(window))
        return result;
    std::vector<int> array(READ_CAPACITY);
    for (int layer = 0; layer < LAYER_COUNT; ++layer) {
        for (int key = 1; key <= KEY_COUNT; ++key) {
            // The library writes only the ints of the definition; zeros keep a shorter one from reading stale ones.
            std::fill(array.begin(), array.end(), 0);
            if (!device.getKeyConfiguration(layer, key, array.data(), static_cast<int>(array.size())))
                return result;
            const int slot = keySlot(key, layer);
            applyKeyConfiguration(catalogue, array.data(), array.size(), result.keys.Mode[slot],
                                  result.keys.HWCode[slot], result.keys.ComboKey[slot]);
        }
    }
    result.transferred = true;
    return result;
}

bool applyKeyRead(CAppData& data, const KeyReadResult& result)
{
    if (!result.transferred)
        return false;
    std::copy(std::begin(result.keys.Mode), std::end(result.keys.Mode), data.Mode);
    std::copy(std::begin(result.keys.HWCode), std::end(result.keys.HWCode), data.HWCode);
    std::copy(std::begin(result.keys.ComboKey), std::end(result.keys.ComboKey), data.ComboKey);
    return true;
}

bool writeLightToDevice(CLumoHWI& device, const LightValues& light)
{
    int area[KEY_COUNT * 3];
    for (int k = 0; k < KEY_COUNT; ++k) {
        for (int j = 0; j < 3; ++j)
            area[3 * k + j] = light.values[k + 1][j];
    }
    return device.setKeyboardLightArea(area);
}

LightReadResult readLightFromDevice(CLumoHWI& device)
{
    LightReadResult result;
    int area[KEY_COUNT * 3] = {};
    if (!device.readKeyLightFromDev() || !device.getKeyboardLightArea(area))
        return result;
    for (int k = 0; k < KEY_COUNT; ++k) {
        for (int j = 0; j < 3; ++j)
            result.light.values[k + 1][j] = area[3 * k + j];
    }
    result.transferred = true;
    return result;
}

bool applyLightRead(CAppData& data, const LightReadResult& result)
{
    if (!result.transferred)
        return false;
    for (int row = 1; row < LIGHT_ROWS; ++row)
        std::copy(std::begin(result.light.values[row]), std::end(result.light.values[row]), data.lightValues[row]);
    return true;
}
