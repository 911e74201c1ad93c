/*
 * Builds and queries the key catalogue held in CAppData. buildKeyCatalogue copies the static name
 * table into keyNames, fills keyCodeToHWCode from the keyboard's hardware-code map plus fixed
 * overrides, derives hwCodeToKeyCode as its inverse, and caches one step text per wire code. Every
 * other function only reads those tables, so buildKeyCatalogue must run first; its last step
 * already calls the lookups on the tables it has just filled. Step texts round-trip:
 * stepTextOfHWCode hands out the cached text, and stepTextValue parses a delay, a key name with or
 * without a suffix, or a "name #code" text back to a number.
 */
#include "KeyCatalogue.h"

#include "AppData.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <limits>
#include <string_view>

namespace {

// A key code paired with the name that keyNames stores for it.
struct KeyNameEntry
{
    int keyCode;
    std::u16string_view name;
};

// The names are part of the profile format (macro steps are stored as these texts): never edit one.
// 269 is the numeric keypad's Enter; codes above 256 stand for keys without a virtual-key code (256 + hardware
// code).
constexpr KeyNameEntry KEY_NAMES[] = {
    {1, u"Left mouse button"},
    {2, u"Right mouse button"},
    {3, u"Control-break processing"},
    {4, u"Middle mouse button"},
    {5, u"X1 mouse button"},
    {6, u"X2 mouse button"},
    {8, u"BACKSPACE"},
    {9, u"TAB"},
    {10, u"Reserved"},
    {11, u"Reserved"},
    {12, u"CLEAR"},
    {13, u"ENTER"},
    {16, u"SHIFT"},
    {17, u"Left CTRL"},
    {18, u"Left ALT"},
    {19, u"PAUSE"},
    {20, u"CAPS LOCK"},
    {21, u"IME Hangul mode"},
    {23, u"IME Junja mode"},
    {24, u"IME final mode"},
    {25, u"IME Kanji mode"},
    {27, u"ESC"},
    {28, u"IME convert"},
    {29, u"IME nonconvert"},
    {30, u"IME accept"},
    {31, u"IME mode change request"},
    {32, u"SPACEBAR"},
    {33, u"PAGE UP"},
    {34, u"PAGE DOWN"},
    {35, u"END"},
    {36, u"HOME"},
    {37, u"LEFT ARROW"},
    {38, u"UP ARROW"},
    {39, u"RIGHT ARROW"},
    {40, u"DOWN ARROW"},
    {41, u"SELECT"},
    {42, u"PRINT"},
    {43, u"EXECUTE"},
    {44, u"PRINT SCREEN"},
    {45, u"INS"},
    {46, u"DEL"},
    {47, u"HELP"},
    {48, u"0"},
    {49, u"1"},
    {50, u"2"},
    {51, u"3"},
    {52, u"4"},
    {53, u"5"},
    {54, u"6"},
    {55, u"7"},
    {56, u"8"},
    {57, u"9"},
    {65, u"A"},
    {66, u"B"},
    {67, u"C"},
    {68, u"D"},
    {69, u"E"},
    {70, u"F"},
    {71, u"G"},
    {72, u"H"},
    {73, u"I"},
    {74, u"J"},
    {75, u"K"},
    {76, u"L"},
    {77, u"M"},
    {78, u"N"},
    {79, u"O"},
    {80, u"P"},
    {81, u"Q"},
    {82, u"R"},
    {83, u"S"},
    {84, u"T"},
    {85, u"U"},
    {86, u"V"},
    {87, u"W"},
    {88, u"X"},
    {89, u"Y"},
    {90, u"Z"},
    {91, u"Left Windows"},
    {92, u"Right Windows"},
    {93, u"Menu"},
    {94, u"Reserved"},
    {95, u"Sleep"},
    {96, u"(0)"},
    {97, u"(1)"},
    {98, u"(2)"},
    {99, u"(3)"},
    {100, u"(4)"},
    {101, u"(5)"},
    {102, u"(6)"},
    {103, u"(7)"},
    {104, u"(8)"},
    {105, u"(9)"},
    {106, u"(*)"},
    {107, u"(+)"},
    {108, u"Separator"},
    {109, u"(-)"},
    {110, u"(.)"},
    {111, u"(/)"},
    {112, u"F1"},
    {113, u"F2"},
    {114, u"F3"},
    {115, u"F4"},
    {116, u"F5"},
    {117, u"F6"},
    {118, u"F7"},
    {119, u"F8"},
    {120, u"F9"},
    {121, u"F10"},
    {122, u"F11"},
    {123, u"F12"},
    {124, u"F13"},
    {125, u"F14"},
    {126, u"F15"},
    {127, u"F16"},
    {128, u"F17"},
    {129, u"F18"},
    {130, u"F19"},
    {131, u"F20"},
    {132, u"F21"},
    {133, u"F22"},
    {134, u"F23"},
    {135, u"F24"},
    {144, u"NUM LOCK"},
    {145, u"SCROLL LOCK"},
    {160, u"Left SHIFT"},
    {161, u"Right SHIFT"},
    {162, u"Left CONTROL"},
    {163, u"Right CONTROL"},
    {164, u"Left Alt"},
    {165, u"Right Alt"},
    {166, u"Browser Back"},
    {167, u"Browser Forward"},
    {168, u"Browser Refresh"},
    {169, u"Browser Stop"},
    {170, u"Browser Search"},
    {171, u"Browser Favorites"},
    {172, u"Browser Start and Home"},
    {173, u"Volume Mute"},
    {174, u"Volume Down"},
    {175, u"Volume Up"},
    {176, u"Next Track"},
    {177, u"Previous Track"},
    {178, u"Stop Media"},
    {179, u"Play/Pause Media"},
    {180, u"Start Mail"},
    {181, u"Select Media"},
    {182, u"Start Application 1"},
    {183, u"Start Application 2"},
    {186, u";"},
    {187, u"+"},
    {188, u","},
    {189, u"-"},
    {190, u"."},
    {191, u"/"},
    {192, u"`"},
    {219, u"["},
    {220, u"\\"},
    {221, u"]"},
    {222, u"'"},
    {223, u"Used for miscellaneous characters; it can vary by keyboard."},
    {224, u"Reserved"},
    {225, u"OEM specific"},
    {226, u"<>|"},
    {229, u"IME PROCESS"},
    {230, u"OEM specific"},
    {231, u"Used to pass Unicode characters as if they were keystrokes. The VK_PACKET key is the low word of a 32-bit "
          u"Virtual Key value used for non-keyboard input methods. For more information, see Remark in KEYBDINPUT, "
          u"SendInput, WM_KEYDOWN, and WM_KEYUP"},
    {232, u"Unassigned"},
    {246, u"Attn"},
    {247, u"CrSel"},
    {248, u"ExSel"},
    {249, u"Erase EOF"},
    {250, u"Play"},
    {251, u"Zoom"},
    {252, u"Reserved"},
    {253, u"PA1"},
    {254, u"Clear"},
    {269, u"(Enter)"},
    {331, u"Wake Up"},
    {332, u"Sleep"},
    {333, u"Power"},
    {364, u"Next track"},
    {365, u"Previous track"},
    {366, u"Stop"},
    {367, u"Play/Pause"},
    {368, u"Mute"},
    {369, u"VolumeUp"},
    {370, u"VolumeDn"},
    {371, u"Media Select"},
    {372, u"E-mail"},
    {373, u"Calculator"},
    {374, u"My computer"},
    {375, u"WWW Search"},
    {376, u"WWW Home"},
    {377, u"WWW Back"},
    {378, u"WWW Forward"},
    {379, u"WWW Stop"},
    {380, u"WWW Refresh"},
    {381, u"WWW Favorities"},
    {382, u"Mouse Left"},
    {383, u"Mouse Right"},
    {384, u"Mouse Up"},
    {385, u"Mouse Down"},
    {386, u"Mouse Key Left"},
    {387, u"Mouse Key Right"},
    {388, u"Mouse Key Middle"},
    {389, u"Mouse Wheel Up"},
    {390, u"Mouse Wheel Dn"},
    {391, u"Backlight 100%"},
    {392, u"Color change"},
    {393, u"Lamp Effect"},
    {394, u"Demostrator"},
    {395, u"Backlight Record"},
    {396, u"Logo Switch"},
    {397, u"Round of shower Color"},
    {398, u"Breathe Frequence-"},
    {399, u"Breathe Frequence+"},
    {400, u"Backlight Lightness-"},
    {401, u"Backlight Lightness+"},
    {402, u"Backlight Pause"},
    {403, u"Effect color"},
    {404, u"BT1"},
    {405, u"BT2"},
    {406, u"BT3"},
    {407, u"Keyboard Lock"},
    {408, u"..."},
    {409, u"WinLock"},
    {410, u"Win/Mas OS Swap"},
    {411, u"..."},
    {412, u"FN"},
    {413, u"DPI+"},
    {414, u"DPI-"},
    {415, u"BT&USB Mode Swap"},
    {416, u"<>|"},
    {417, u"LCD Screen Wakeup"},
    {418, u"Time For BT Sleep"},
    {419, u"CAPS Color Swap"},
    {420, u"PowerSave"},
    {421, u"Mac FnLock"},
    {422, u"LCD Screen Style Swap"},
    {423, u"LCD Lightness+"},
    {424, u"LCD Lightness-"},
    {428, u"2.4G"},
    {455, u"Left Double Click"},
};
// Fails the build when an entry is added or dropped, since these names are stored in profiles.
static_assert(std::size(KEY_NAMES) == 244);

// Key code of hardware codes 1..107 (index = hardware code).
constexpr int KEY_CODE_OF_KEYBOARD_HW_CODE[108] = {
    0,
    27,                                                                             // 1
    112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123,                     // 2..13: F1..F12
    192,                                                                            // 14
    49,  50,  51,  52,  53,  54,  55,  56,  57,                                     // 15..23: 1..9
    48,                                                                             // 24
    189, 187, 8,   9,                                                               // 25..28
    81,  87,  69,  82,  84,  89,  85,  73,  79,  80,                                // 29..38: Q..P
    219, 221, 220, 20,                                                              // 39..42
    65,  83,  68,  70,  71,  72,  74,  75,  76,                                     // 43..51: A..L
    186, 222, 13,  160,                                                             // 52..55
    90,  88,  67,  86,  66,  78,  77,                                               // 56..62: Z..M
    188, 190, 191, 161, 162, 91,  164, 32,  165, 92,  93,  163,                     // 63..74
    331, 332, 333,                                                                  // 75..77: power keys
    44,  145, 19,  45,  36,  33,  46,  35,  34,  38,  37,  40,  39,  144,           // 78..91
    111, 106, 103, 104, 105, 100, 101, 102, 97,  98,  99,  96,  110, 109, 107, 269, // 92..107: keypad
};

// Indexed by KeyMode value, so the order must follow the enum; buildKeyCatalogue pairs each entry
// with the English one at the same index.
const char16_t* const MODE_NAMES_ZH[KEY_MODE_COUNT] = {u"未设置",   u"单键",   u"组合键", u"宏定义", u"模拟击键",
                                                       u"多媒体键", u"鼠标键", u"操控键", u"电源键"};
const char16_t* const MODE_NAMES_EN[KEY_MODE_COUNT] = {u"NotSet",     u"Single", u"Combo",    u"Macro", u"Emulation",
                                                       u"Multimedia", u"Mouse",  u"Function", u"Power"};

// The bounds of both code tables, checked before every table read except in hwCodeOfCodeText,
// which checks against WIRE_CODE_COUNT instead.
bool inCodeRange(int code)
{
    return code >= 0 && code < KEY_CODE_TABLE_SIZE;
}

// Never adds a suffix; callers mask off the release bit before calling.
std::u16string nameOfKey(const CAppData& data, int key)
{
    const auto found = data.keyNames.find(key);
    return found == data.keyNames.end() ? std::u16string(NO_KEY_NAME) : found->second;
}

// Leading integer as the C library reads it: blanks, an optional sign, digits up to the first other
// character; 0 when there are none. Saturates instead of overflowing.
int leadingInteger(std::u16string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    long long value = 0;
    // The value saturates at INT_MAX + 1 so that "-2147483648" still yields INT_MIN, while a
    // positive value of that size becomes INT_MAX; "  -12ab" gives -12, and "x" or "" gives 0.
    constexpr long long limit = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i] - u'0');
        if (value > limit)
            value = limit;
    }
    if (negative)
        return static_cast<int>(-value);
    return static_cast<int>(value >= limit ? limit - 1 : value);
}

// The code text of stepTextOfHWCode: a prefix, the mark and the decimal code of a byte.
constexpr char16_t CODE_TEXT_PREFIX[] = u"Code";
constexpr std::u16string_view CODE_TEXT_MARK = u" #";

// The code of a code text; nullopt when the text is none, or its prefix is not the one its code gets.
std::optional<int> hwCodeOfCodeText(const CAppData& data, std::u16string_view text)
{
    // rfind takes the last mark, so a name that itself contains " #" still splits at the code.
    const std::size_t mark = text.rfind(CODE_TEXT_MARK);
    if (mark == std::u16string_view::npos)
        return std::nullopt;
    const std::u16string_view digits = text.substr(mark + CODE_TEXT_MARK.size());
    // One to three decimal digits, so code stays below 1000 before the WIRE_CODE_COUNT check;
    // "Code #1234" and "Code #" are rejected.
    if (digits.empty() || digits.size() > 3 ||
        !std::all_of(digits.begin(), digits.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    int code = 0;
    for (const char16_t digit : digits)
        code = code * 10 + (digit - u'0');
    if (code >= WIRE_CODE_COUNT)
        return std::nullopt;
    // The prefix must be what codeTextOf would write for this code: the mapped key's name, or
    // "Code" when that key has none; "Code #200" parses only while hardware code 200 maps to no
    // named key.
    const std::u16string name = nameOfKey(data, data.hwCodeToKeyCode[code] & 0x1FF);
    const std::u16string_view prefix = text.substr(0, mark);
    if (prefix != (name == NO_KEY_NAME ? std::u16string_view(CODE_TEXT_PREFIX) : std::u16string_view(name)))
        return std::nullopt;
    return code;
}

// Builds the text cached for one wire code; called only from buildKeyCatalogue after keyNames and
// both tables are filled.
std::u16string codeTextOf(const CAppData& data, int hwCode)
{
    const std::u16string name = keyNameOfHWCode(data, hwCode);
    // The plain name is used only when parsing it gives back this code; a name shared by several
    // key codes ("Sleep" at 95 and 332, "<>|" at 226 and 416) resolves to whichever key
    // stepTextValue meets first, which may map elsewhere.
    if (name != NO_KEY_NAME && hwCodeOfStepText(data, name) == hwCode)
        return name;
    // Another key's name may lead to the code (Power: 999 has no name, but 333 is the key).
    if (hwCode > 0) {
        // For hardware code 77 the mapped key is 999, which has no name, so this loop finds key
        // 333, whose name "Power" parses back to 77.
        for (const auto& [key, other] : data.keyNames) {
            if (hwCodeOfKeyCode(data, key) == hwCode && hwCodeOfStepText(data, other) == hwCode)
                return other;
        }
    }
    // Fallback such as "Code #200". std::to_string yields ASCII digits, which append widens one by
    // one into char16_t.
    std::u16string text = name == NO_KEY_NAME ? std::u16string(CODE_TEXT_PREFIX) : name;
    const std::string number = std::to_string(hwCode);
    text += CODE_TEXT_MARK;
    text.append(number.begin(), number.end());
    return text;
}

} // namespace

bool buildKeyCatalogue(CAppData& data)
{
    data.keyNames.clear();
    for (const KeyNameEntry& entry : KEY_NAMES)
        data.keyNames[entry.keyCode] = std::u16string(entry.name);

    // Zeroed first so that codes no step assigns read as 0 in both directions.
    std::fill(std::begin(data.keyCodeToHWCode), std::end(data.keyCodeToHWCode), 0);
    std::fill(std::begin(data.hwCodeToKeyCode), std::end(data.hwCodeToKeyCode), 0);
    // Index 0 of the map is skipped; for example hardware code 2 stores keyCodeToHWCode[112] = 2
    // (F1).
    for (int hw = 1; hw < 108; ++hw)
        data.keyCodeToHWCode[KEY_CODE_OF_KEYBOARD_HW_CODE[hw]] = hw;
    data.keyCodeToHWCode[999] = 77;
    // Hardware codes 108..168 become key codes 364..424, the named keys above 256; for example 108
    // becomes key 364, "Next track".
    for (int hw = 108; hw <= 168; ++hw)
        data.keyCodeToHWCode[hw + 256] = hw;
    // The order of these overrides decides collisions: "<>|" is the keyboard's own key 226, not 416.
    data.keyCodeToHWCode[416] = 0;
    data.keyCodeToHWCode[331] = 75;
    data.keyCodeToHWCode[332] = 76;
    data.keyCodeToHWCode[333] = 77;
    // Keys 428 and 455 lie outside the 108..168 range of the loop, so their hardware codes 172 and
    // 199 are set here.
    data.keyCodeToHWCode[428] = 172;
    data.keyCodeToHWCode[455] = 199;
    data.keyCodeToHWCode[226] = 160;
    // Where key codes share a hardware code the highest wins (1023 for 0, 999 for 77).
    for (int key = 0; key < KEY_CODE_TABLE_SIZE; ++key)
        data.hwCodeToKeyCode[data.keyCodeToHWCode[key]] = key;

    for (int mode = 0; mode < KEY_MODE_COUNT; ++mode) {
        // Each entry is a (Chinese, English) pair taken from the two arrays at the same index.
        data.modeNames[mode] = {MODE_NAMES_ZH[mode], MODE_NAMES_EN[mode]};
    }
    // Must come last: codeTextOf parses names through keyNames and both tables.
    for (int hw = 0; hw < WIRE_CODE_COUNT; ++hw)
        data.stepTexts[static_cast<std::size_t>(hw)] = codeTextOf(data, hw);
    return true;
}

std::u16string keyNameOfCode(const CAppData& data, int code, bool withSuffix)
{
    if (!inCodeRange(code))
        return NO_KEY_NAME;
    // Masking to bits 0..8 drops the release bit, so 577 (512 + 65) finds "A" and gets the release
    // suffix.
    const auto found = data.keyNames.find(code & 0x1FF);
    if (found == data.keyNames.end())
        return NO_KEY_NAME;
    if (!withSuffix)
        return found->second;
    return found->second + ((code & KEY_RELEASE_FLAG) ? KEY_RELEASE_SUFFIX : KEY_PRESS_SUFFIX);
}

std::u16string keyNameOfHWCode(const CAppData& data, int hwCode)
{
    if (!inCodeRange(hwCode))
        return NO_KEY_NAME;
    // Masking bit 9 turns key 999 (hardware code 77) into 487, which has no name, so this returns
    // "-- --" for 77.
    return nameOfKey(data, data.hwCodeToKeyCode[hwCode] & 0x1FF);
}

int keyCodeOfHWCode(const CAppData& data, int hwCode)
{
    return inCodeRange(hwCode) ? data.hwCodeToKeyCode[hwCode] : -1;
}

int hwCodeOfKeyCode(const CAppData& data, int keyCode)
{
    // Also 0 for named keys outside the keyboard map, such as key 1, "Left mouse button".
    return inCodeRange(keyCode) ? data.keyCodeToHWCode[keyCode] : 0;
}

int hwCodeOfStepText(const CAppData& data, const std::u16string& text)
{
    // 0 for an unmatched text cannot be told apart from hardware code 0; stepTextValue keeps the
    // difference.
    return stepTextValue(data, text).value_or(0);
}

std::optional<int> stepTextValue(const CAppData& data, const std::u16string& text)
{
    // Any text that contains "ms]" is taken as a delay, whatever else it holds.
    if (text.find(u"ms]") != std::u16string::npos) {
        // "[%d ms]": the number starts after the bracket; the last four characters are " ms]".
        const std::size_t length = text.size() >= 5 ? text.size() - 5 : 0;
        return leadingInteger(std::u16string_view(text).substr(1, length));
    }
    const std::u16string_view release(KEY_RELEASE_SUFFIX);
    const std::u16string_view press(KEY_PRESS_SUFFIX);
    std::u16string_view view(text);
    // A name matches when it is the whole text or when one suffix follows it; both suffixes are
    // the same length, so release.size() serves for either. A named key without a hardware code
    // yields 0 here, not nullopt.
    for (const auto& [key, name] : data.keyNames) {
        const bool plain = view == name;
        const bool suffixed = view.size() == name.size() + release.size() && view.starts_with(name) &&
                              (view.ends_with(release) || view.ends_with(press));
        if (plain || suffixed)
            return hwCodeOfKeyCode(data, key);
    }
    // Only then is the text read as a code text, after one suffix is stripped: "Code #200  ↓↓"
    // becomes "Code #200".
    if (view.ends_with(release) || view.ends_with(press))
        view.remove_suffix(release.size());
    return hwCodeOfCodeText(data, view);
}

std::u16string stepTextOfHWCode(const CAppData& data, int hwCode)
{
    // Codes outside the cache take their plain name, which for 256..1023 comes through
    // hwCodeToKeyCode and otherwise is "-- --".
    if (hwCode < 0 || hwCode >= WIRE_CODE_COUNT)
        return keyNameOfHWCode(data, hwCode);
    return data.stepTexts[static_cast<std::size_t>(hwCode)];
}

// Inverse of the delay branch of stepTextValue: delayStepText(30) gives "[30 ms]", which parses
// back to 30, and a negative value such as -5 also survives.
std::u16string delayStepText(int milliseconds)
{
    const std::string number = std::to_string(milliseconds);
    std::u16string text = u"[";
    text.append(number.begin(), number.end());
    text += u" ms]";
    return text;
}
