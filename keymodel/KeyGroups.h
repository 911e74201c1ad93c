#pragma once

// The groups of the keyboard firmware's hardware codes, and the codes that the key dialog offers on its pages of
// multimedia, mouse, special-function and power entries. Header-only constexpr data, so that the skin's layout and
// its artwork generator read the same table as the model.
//
// Each user chooses a mode from the group by its own rule: the factory assignment (modeOfDefaultHWCode), a single
// code read from the keyboard (the device conversion), and the key dialog's "Default".

#include "BilingualText.h"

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

// The names of those entries, in the same order: what the key dialog shows for each (the multimedia and power
// entries in their tooltips) and what a key set to one of them is called.
inline constexpr BilingualText kMultimediaEntryNames[] = {
    {u"播放器", u"Media Select"},
    {u"播放/暂停", u"Play/Pause"},
    {u"停止", u"Stop"},
    {u"下一首", u"Next Track"},
    {u"上一首", u"Previous Track"},
    {u"音量减小", u"Volume Down"},
    {u"音量加大", u"Volume Up"},
    {u"静音", u"Mute"},
    {u"后退", u"WWW Back"},
    {u"前进", u"WWW Forward"},
    {u"停止", u"WWW Stop"},
    {u"刷新", u"WWW Refresh"},
    {u"收藏夹", u"WWW Favorites"},
    {u"搜索", u"WWW Search"},
    {u"邮件", u"E-mail"},
    {u"主页", u"WWW Home"},
    {u"资源管理器", u"My Computer"},
    {u"计算器", u"Calculator"},
};

inline constexpr BilingualText kMouseEntryNames[] = {
    {u"左移", u"Move Left"},
    {u"右移", u"Move Right"},
    {u"上移", u"Move Up"},
    {u"下移", u"Move Down"},
    {u"左键", u"Left Click"},
    {u"右键", u"Right Click"},
    {u"中键", u"Middle Click"},
    {u"滚轮前翻", u"Wheel Up"},
    {u"滚轮后翻", u"Wheel Down"},
    {u"左键双击", u"Left Double Click"},
};

inline constexpr BilingualText kFunctionEntryNames[] = {
    {u"蓝牙设备1", u"BT Device 1"},
    {u"蓝牙设备2", u"BT Device 2"},
    {u"蓝牙设备3", u"BT Device 3"},
    {u"键盘锁", u"Keyboard Lock"},
    {u"锁Win", u"Win Lock"},
    {u"MAC模式切换", u"MAC mode exchange"},
    {u"Fn键", u"Fn Key"},
    {u"鼠标DPI+", u"Mouse DPI+"},
    {u"鼠标DPI-", u"Mouse DPI-"},
    {u"蓝牙与USB模式切换", u"BT/USB Mode Swap"},
    {u"LCD屏幕唤醒", u"LCD Screen Wakeup"},
    {u"蓝牙休眠时间", u"Time For BT Sleep"},
    {u"CAPS颜色切换", u"CAPS Color Swap"},
    {u"省电模式设置", u"Set PowerSave"},
    {u"Mac系统锁Fn", u"Mac FnLock"},
    {u"LCD屏幕风格切换", u"LCD Screen Style Swap"},
    {u"LCD屏幕亮度-", u"LCD Screen Lightness-"},
    {u"LCD屏幕亮度+", u"LCD Screen Lightness+"},
    {u"2.4G", u"2.4G"},
    {u"背光100%全亮", u"100% all bright"},
    {u"背光颜色切换", u"Color Change"},
    {u"背光灯效切换", u"Lamp Effect Change"},
    {u"背光演示", u"Demostrator"},
    {u"背光录制", u"Backlight Record"},
    {u"背光频率-", u"Freqency-"},
    {u"背光频率+", u"Freqency+"},
    {u"背光亮度-", u"Brightness-"},
    {u"背光亮度+", u"Brightness+"},
    {u"背光暂停", u"Backlight Pause"},
    {u"灯效颜色切换", u"Effect Color Exchange"},
    {u"九宫格环颜色切换", u"Round of shower Color Exchange"},
};

inline constexpr BilingualText kPowerEntryNames[] = {
    {u"唤醒", u"WakeUp"},
    {u"睡眠", u"Sleep"},
    {u"电源", u"Power"},
};
static_assert(std::size(kMultimediaEntryNames) == std::size(kMultimediaEntryCodes));
static_assert(std::size(kMouseEntryNames) == std::size(kMouseEntryCodes));
static_assert(std::size(kFunctionEntryNames) == std::size(kFunctionEntryCodes));
static_assert(std::size(kPowerEntryNames) == std::size(kPowerEntryCodes));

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
