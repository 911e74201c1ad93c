#pragma once

// The keyboard's keys: for keys 1..81 the caption and the factory assignment of both layers. Key 78 is in the
// keyboard's table but has no key cap. Where the keys lie on the screen is the main window's (skin/layout).

#include <cstdint>
#include <string_view>

class CAppData;

struct KeyLayout
{
    int keyNumber;                  // 1..81
    std::u16string_view caption;    // the key's name inside the program, the same in both languages; empty for key 78
    std::uint8_t firstLayerDefault; // factory hardware code on the first layer, 0 = nothing
    std::uint8_t fnLayerDefault;    // factory hardware code on the Fn layer

    constexpr bool inPicture() const { return !caption.empty(); }
};

// Index = key number - 1.
inline constexpr KeyLayout KEYBOARD_LAYOUT[81] = {
    {1, u"ESC", 1, 135},
    {2, u"F1", 2, 0},
    {3, u"F2", 3, 0},
    {4, u"F3", 4, 0},
    {5, u"F4", 5, 0},
    {6, u"F5", 6, 0},
    {7, u"F6", 7, 0},
    {8, u"F7", 8, 0},
    {9, u"F8", 9, 0},
    {10, u"F9", 10, 0},
    {11, u"F10", 11, 112},
    {12, u"F11", 12, 0},
    {13, u"F12", 13, 0},
    {14, u"~", 14, 139},
    {15, u"1", 15, 148},
    {16, u"2", 16, 149},
    {17, u"3", 17, 150},
    {18, u"4", 18, 172},
    {19, u"5", 19, 159},
    {20, u"6", 20, 0},
    {21, u"7", 21, 0},
    {22, u"8", 22, 0},
    {23, u"9", 23, 0},
    {24, u"0", 24, 0},
    {25, u"-", 25, 114},
    {26, u"+", 26, 113},
    {27, u"BackSpace", 27, 164},
    {28, u"Del", 84, 166},
    {29, u"Tab", 28, 162},
    {30, u"Q", 29, 0},
    {31, u"W", 30, 0},
    {32, u"E", 31, 0},
    {33, u"R", 32, 0},
    {34, u"T", 33, 0},
    {35, u"Y", 34, 0},
    {36, u"U", 35, 0},
    {37, u"I", 36, 81},
    {38, u"O", 37, 0},
    {39, u"P", 38, 78},
    {40, u"[", 39, 0},
    {41, u"]", 40, 0},
    {42, u"\\", 41, 137},
    {43, u"Pgup", 83, 167},
    {44, u"Caps Lock", 42, 163},
    {45, u"A", 43, 0},
    {46, u"S", 44, 0},
    {47, u"D", 45, 0},
    {48, u"F", 46, 165},
    {49, u"G", 47, 0},
    {50, u"H", 48, 0},
    {51, u"J", 49, 0},
    {52, u"K", 50, 0},
    {53, u"L", 51, 120},
    {54, u";", 52, 0},
    {55, u"'", 53, 0},
    {56, u"Enter", 54, 136},
    {57, u"PgDown", 86, 168},
    {58, u"Shift", 55, 0},
    {59, u"Z", 56, 0},
    {60, u"X", 57, 0},
    {61, u"C", 58, 118},
    {62, u"V", 59, 0},
    {63, u"B", 60, 0},
    {64, u"N", 61, 0},
    {65, u"M", 62, 154},
    {66, u"<", 63, 0},
    {67, u">", 64, 0},
    {68, u"?", 65, 117},
    {69, u"Shift", 66, 118},
    {70, u"Up", 87, 145},
    {71, u"Home", 82, 85},
    {72, u"Ctrl", 67, 0},
    {73, u"Win", 68, 153},
    {74, u"Alt", 69, 0},
    {75, u"Space", 70, 146},
    {76, u"Fn", 156, 156},
    {77, u"Ralt", 74, 161},
    {78, u"", 0, 0}, // in the keyboard's table, not in the picture
    {79, u"Left", 88, 143},
    {80, u"Down", 89, 144},
    {81, u"Right", 90, 142},
};

// The key place of a key number; nullptr outside 1..81.
constexpr const KeyLayout* keyLayoutOf(int keyNumber)
{
    return keyNumber >= 1 && keyNumber <= 81 ? &KEYBOARD_LAYOUT[keyNumber - 1] : nullptr;
}

// The keyboard lights its keys by light area, 1..81 (the rows of CAppData::lightValues). The areas follow the key
// numbers up to 77; the keys Left, Down and Right (79, 80, 81) light areas 78, 79 and 80. Key 78 has no key cap and
// no light, and area 81 lights no key.
constexpr int LIGHT_AREA_COUNT = 81;
constexpr int LAST_KEY_LIT_BY_ITS_NUMBER = 77;
constexpr int FIRST_ARROW_KEY = 79; // Left; Down and Right follow
constexpr int LAST_ARROW_KEY = 81;

// The light area of a key 1..81; 0 for key 78 and anything out of range.
constexpr int lightAreaOfKey(int keyNumber)
{
    if (keyNumber >= 1 && keyNumber <= LAST_KEY_LIT_BY_ITS_NUMBER)
        return keyNumber;
    if (keyNumber >= FIRST_ARROW_KEY && keyNumber <= LAST_ARROW_KEY)
        return keyNumber - 1;
    return 0;
}

// The key an area 1..81 lights; 0 for area 81 and anything out of range.
constexpr int keyOfLightArea(int area)
{
    if (area >= 1 && area <= LAST_KEY_LIT_BY_ITS_NUMBER)
        return area;
    if (area >= FIRST_ARROW_KEY - 1 && area <= LAST_ARROW_KEY - 1)
        return area + 1;
    return 0;
}

// Every key with a cap lights an area of its own, and only those.
constexpr bool lightAreasAndKeysPair()
{
    for (int key = 1; key <= 81; ++key) {
        const int area = lightAreaOfKey(key);
        if ((area != 0) != keyLayoutOf(key)->inPicture() || (area != 0 && keyOfLightArea(area) != key))
            return false;
    }
    return keyOfLightArea(LIGHT_AREA_COUNT) == 0;
}
static_assert(lightAreasAndKeysPair());

// Factory hardware code of a key (0..81) on a layer (0 first, 1 Fn); 0 for key 0 and for anything out of range.
constexpr int factoryHWCode(int keyNumber, int layer)
{
    const KeyLayout* place = keyLayoutOf(keyNumber);
    if (place == nullptr || layer < 0 || layer > 1)
        return 0;
    return layer == 0 ? place->firstLayerDefault : place->fnLayerDefault;
}

// The factory table as the keyboard's maker ships it: 164 bytes, two per key position 0..81 (first layer, Fn
// layer).
struct FactoryTable
{
    std::uint8_t bytes[164];
};
constexpr FactoryTable factoryTable()
{
    FactoryTable table{};
    for (int key = 1; key <= 81; ++key) {
        table.bytes[key * 2] = static_cast<std::uint8_t>(factoryHWCode(key, 0));
        table.bytes[key * 2 + 1] = static_cast<std::uint8_t>(factoryHWCode(key, 1));
    }
    return table;
}

// The mode a factory hardware code gets: 0 NotSet, 75..77 Power, below 108 Single, below 126 Multimedia, below
// 135 Mouse, below 200 Function, but 160 (the keyboard's own "<>|" key) Single; 200 and above Single.
int modeOfDefaultHWCode(int hwCode);

// Puts the factory assignment into data: empties the three catalogues (7, 5 and 7 rows shown), gives every key
// position 0..81 on both layers its factory hardware code, the mode derived from it and an empty content.
// Touches nothing else (light values, language, current key and layer stay).
void resetToDefaults(CAppData& data);
