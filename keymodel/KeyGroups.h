#pragma once

// The groups of the keyboard firmware's hardware codes, and the codes that the key dialog offers on its pages of
// multimedia, mouse, special-function and power entries. Header-only constexpr data, so that the skin's layout and
// its artwork generator read the same table as the model.
//
// Each user chooses a mode from the group by its own rule: the factory assignment (modeOfDefaultHWCode), a single
// code read from the keyboard (the device conversion), and the key dialog's "Default".

#include <cstddef>
#include <iterator>

enum class KeyGroup
{
    None,       // 0: nothing assigned
    Key,        // 1..107 and 160 (the keyboard's own extra key "<>|" amid the functions)
    Power,      // 75..77
    Multimedia, // 108..125
    Mouse,      // 126..134
    Function,   // 135..199 but 160
    Unknown,    // beyond the firmware's codes: negative, or 200 and above
};

namespace keygroups {

constexpr int FirstPowerCode = 75;
constexpr int LastPowerCode = 77;
constexpr int FirstMultimediaCode = 108;
constexpr int FirstMouseCode = 126;
constexpr int FirstFunctionCode = 135;
constexpr int LastFunctionCode = 199;
constexpr int ExtraKeyCode = 160;        // "<>|"
constexpr int LeftDoubleClickCode = 199; // offered on the mouse page, though the firmware counts it a function

} // namespace keygroups

constexpr KeyGroup keyGroupOfHWCode(int hwCode)
{
    using namespace keygroups;
    if (hwCode == 0)
        return KeyGroup::None;
    if (hwCode < 0 || hwCode > LastFunctionCode)
        return KeyGroup::Unknown;
    if (hwCode == ExtraKeyCode)
        return KeyGroup::Key;
    if (hwCode >= FirstPowerCode && hwCode <= LastPowerCode)
        return KeyGroup::Power;
    if (hwCode < FirstMultimediaCode)
        return KeyGroup::Key;
    if (hwCode < FirstMouseCode)
        return KeyGroup::Multimedia;
    if (hwCode < FirstFunctionCode)
        return KeyGroup::Mouse;
    return KeyGroup::Function;
}

// The entries of the key dialog's pages 4 to 7, in the order of their buttons.
inline constexpr int kMultimediaEntryCodes[] = {115, 111, 110, 108, 109, 114, 113, 112, 121,
                                                122, 123, 124, 125, 119, 116, 120, 118, 117};
inline constexpr int kMouseEntryCodes[] = {126, 127, 128, 129, 130, 131, 132, 133, 134, keygroups::LeftDoubleClickCode};
inline constexpr int kFunctionEntryCodes[] = {148, 149, 150, 151, 153, 154, 156, 157, 158, 159, 161,
                                              162, 163, 164, 165, 166, 167, 168, 172, 135, 136, 137,
                                              138, 139, 142, 143, 144, 145, 146, 147, 141};
inline constexpr int kPowerEntryCodes[] = {75, 76, 77};

namespace keygroups {

constexpr bool entriesBelongTo(const int* codes, std::size_t count, KeyGroup group)
{
    for (std::size_t i = 0; i < count; ++i) {
        const bool own = keyGroupOfHWCode(codes[i]) == group ||
                         (group == KeyGroup::Mouse && codes[i] == LeftDoubleClickCode);
        if (!own)
            return false;
        for (std::size_t j = i + 1; j < count; ++j) {
            if (codes[j] == codes[i])
                return false;
        }
    }
    return true;
}
static_assert(entriesBelongTo(kMultimediaEntryCodes, std::size(kMultimediaEntryCodes), KeyGroup::Multimedia));
static_assert(entriesBelongTo(kMouseEntryCodes, std::size(kMouseEntryCodes), KeyGroup::Mouse));
static_assert(entriesBelongTo(kFunctionEntryCodes, std::size(kFunctionEntryCodes), KeyGroup::Function));
static_assert(entriesBelongTo(kPowerEntryCodes, std::size(kPowerEntryCodes), KeyGroup::Power));

} // namespace keygroups
