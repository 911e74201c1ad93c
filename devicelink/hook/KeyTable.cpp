#include "OrvoHWI.h"

#include <linux/input-event-codes.h>

#include <array>

namespace {

struct Mapping
{
    unsigned short linuxCode;
    unsigned char virtualKey;
    bool extended; // the desktop's scan code carries the E0 prefix
};

// Virtual-key codes of a US layout, as the key code catalogue numbers them. Keypad keys always give their
// digit codes, whatever Num Lock says, so a recorded step names the physical key.
constexpr Mapping mappings[] = {
    {KEY_ESC, 0x1B, false},        {KEY_1, '1', false},
    {KEY_2, '2', false},           {KEY_3, '3', false},
    {KEY_4, '4', false},           {KEY_5, '5', false},
    {KEY_6, '6', false},           {KEY_7, '7', false},
    {KEY_8, '8', false},           {KEY_9, '9', false},
    {KEY_0, '0', false},           {KEY_MINUS, 0xBD, false},
    {KEY_EQUAL, 0xBB, false},      {KEY_BACKSPACE, 0x08, false},
    {KEY_TAB, 0x09, false},        {KEY_Q, 'Q', false},
    {KEY_W, 'W', false},           {KEY_E, 'E', false},
    {KEY_R, 'R', false},           {KEY_T, 'T', false},
    {KEY_Y, 'Y', false},           {KEY_U, 'U', false},
    {KEY_I, 'I', false},           {KEY_O, 'O', false},
    {KEY_P, 'P', false},           {KEY_LEFTBRACE, 0xDB, false},
    {KEY_RIGHTBRACE, 0xDD, false}, {KEY_ENTER, 0x0D, false},
    {KEY_LEFTCTRL, 0xA2, false},   {KEY_A, 'A', false},
    {KEY_S, 'S', false},           {KEY_D, 'D', false},
    {KEY_F, 'F', false},           {KEY_G, 'G', false},
    {KEY_H, 'H', false},           {KEY_J, 'J', false},
    {KEY_K, 'K', false},           {KEY_L, 'L', false},
    {KEY_SEMICOLON, 0xBA, false},  {KEY_APOSTROPHE, 0xDE, false},
    {KEY_GRAVE, 0xC0, false},      {KEY_LEFTSHIFT, 0xA0, false},
    {KEY_BACKSLASH, 0xDC, false},  {KEY_Z, 'Z', false},
    {KEY_X, 'X', false},           {KEY_C, 'C', false},
    {KEY_V, 'V', false},           {KEY_B, 'B', false},
    {KEY_N, 'N', false},           {KEY_M, 'M', false},
    {KEY_COMMA, 0xBC, false},      {KEY_DOT, 0xBE, false},
    {KEY_SLASH, 0xBF, false},      {KEY_RIGHTSHIFT, 0xA1, false},
    {KEY_KPASTERISK, 0x6A, false}, {KEY_LEFTALT, 0xA4, false},
    {KEY_SPACE, 0x20, false},      {KEY_CAPSLOCK, 0x14, false},
    {KEY_F1, 0x70, false},         {KEY_F2, 0x71, false},
    {KEY_F3, 0x72, false},         {KEY_F4, 0x73, false},
    {KEY_F5, 0x74, false},         {KEY_F6, 0x75, false},
    {KEY_F7, 0x76, false},         {KEY_F8, 0x77, false},
    {KEY_F9, 0x78, false},         {KEY_F10, 0x79, false},
    {KEY_NUMLOCK, 0x90, true}, // the desktop reports Num Lock as extended although it has no E0 prefix
    {KEY_SCROLLLOCK, 0x91, false}, {KEY_KP7, 0x67, false},
    {KEY_KP8, 0x68, false},        {KEY_KP9, 0x69, false},
    {KEY_KPMINUS, 0x6D, false},    {KEY_KP4, 0x64, false},
    {KEY_KP5, 0x65, false},        {KEY_KP6, 0x66, false},
    {KEY_KPPLUS, 0x6B, false},     {KEY_KP1, 0x61, false},
    {KEY_KP2, 0x62, false},        {KEY_KP3, 0x63, false},
    {KEY_KP0, 0x60, false},        {KEY_KPDOT, 0x6E, false},
    {KEY_102ND, 0xE2, false},      {KEY_F11, 0x7A, false},
    {KEY_F12, 0x7B, false},        {KEY_HENKAN, 0x1C, false},
    {KEY_MUHENKAN, 0x1D, false},   {KEY_KPENTER, 0x0D, true},
    {KEY_RIGHTCTRL, 0xA3, true},   {KEY_KPSLASH, 0x6F, true},
    {KEY_SYSRQ, 0x2C, true},       {KEY_RIGHTALT, 0xA5, true},
    {KEY_HOME, 0x24, true},        {KEY_UP, 0x26, true},
    {KEY_PAGEUP, 0x21, true},      {KEY_LEFT, 0x25, true},
    {KEY_RIGHT, 0x27, true},       {KEY_END, 0x23, true},
    {KEY_DOWN, 0x28, true},        {KEY_PAGEDOWN, 0x22, true},
    {KEY_INSERT, 0x2D, true},      {KEY_DELETE, 0x2E, true},
    {KEY_MUTE, 0xAD, true},        {KEY_VOLUMEDOWN, 0xAE, true},
    {KEY_VOLUMEUP, 0xAF, true},    {KEY_PAUSE, 0x13, false},
    {KEY_KPCOMMA, 0x6C, false},    {KEY_HANGEUL, 0x15, false},
    {KEY_HANJA, 0x19, false},      {KEY_LEFTMETA, 0x5B, true},
    {KEY_RIGHTMETA, 0x5C, true},   {KEY_COMPOSE, 0x5D, true}, // the PC keyboard's Menu key
    {KEY_STOP, 0xA9, true},        {KEY_HELP, 0x2F, false},
    {KEY_MENU, 0x5D, true},        {KEY_CALC, 0xB7, true},
    {KEY_SLEEP, 0x5F, true},       {KEY_FILE, 0xB6, true},
    {KEY_MAIL, 0xB4, true},        {KEY_BOOKMARKS, 0xAB, true},
    {KEY_COMPUTER, 0xB6, true},    {KEY_BACK, 0xA6, true},
    {KEY_FORWARD, 0xA7, true},     {KEY_NEXTSONG, 0xB0, true},
    {KEY_PLAYPAUSE, 0xB3, true},   {KEY_PREVIOUSSONG, 0xB1, true},
    {KEY_STOPCD, 0xB2, true},      {KEY_HOMEPAGE, 0xAC, true},
    {KEY_REFRESH, 0xA8, true},     {KEY_F13, 0x7C, false},
    {KEY_F14, 0x7D, false},        {KEY_F15, 0x7E, false},
    {KEY_F16, 0x7F, false},        {KEY_F17, 0x80, false},
    {KEY_F18, 0x81, false},        {KEY_F19, 0x82, false},
    {KEY_F20, 0x83, false},        {KEY_F21, 0x84, false},
    {KEY_F22, 0x85, false},        {KEY_F23, 0x86, false},
    {KEY_F24, 0x87, false},        {KEY_EMAIL, 0xB4, true},
    {KEY_SEARCH, 0xAA, true},      {KEY_MEDIA, 0xB5, true},
    {KEY_FAVORITES, 0xAB, true},
};

constexpr unsigned tableSize = KEY_FAVORITES + 1;

constexpr std::array<VirtualKey, tableSize> buildTable()
{
    std::array<VirtualKey, tableSize> table{};
    for (const Mapping& m : mappings)
        table[m.linuxCode] = {m.virtualKey, m.extended};
    return table;
}

constexpr std::array<VirtualKey, tableSize> table = buildTable();

} // namespace

VirtualKey virtualKeyOfLinuxKey(unsigned linuxCode)
{
    if (linuxCode >= table.size())
        return {0, false};
    return table[linuxCode];
}
