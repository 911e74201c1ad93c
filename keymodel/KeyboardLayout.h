#pragma once

// The keyboard's key places: for keys 1..81 the caption, the main window's skin item id, the rectangle in the
// main window's client coordinates, and the factory assignment of both layers. One table for the windows, the
// skin artwork and the model, so that they cannot disagree. Key 78 is in the keyboard's table but has no key
// in the picture.

#include <cstdint>
#include <string_view>

class CAppData;

struct KeyRect
{
    int left;
    int top;
    int right;  // exclusive
    int bottom; // exclusive
};

struct KeyLayout
{
    int keyNumber;                  // 1..81
    int itemId;                     // skin item id of the main window, 99 + keyNumber; 0 when not in the picture
    std::u16string_view caption;    // the key's name inside the program, the same in both languages
    KeyRect rect;                   // main window client coordinates; all 0 when not in the picture
    std::uint8_t firstLayerDefault; // factory hardware code on the first layer, 0 = nothing
    std::uint8_t fnLayerDefault;    // factory hardware code on the Fn layer

    constexpr bool inPicture() const { return itemId != 0; }
};

// Index = key number - 1.
inline constexpr KeyLayout KEYBOARD_LAYOUT[81] = {
    {1, 100, u"ESC", {55, 154, 116, 220}, 1, 135},
    {2, 101, u"F1", {166, 154, 226, 220}, 2, 0},
    {3, 102, u"F2", {227, 154, 287, 220}, 3, 0},
    {4, 103, u"F3", {288, 154, 348, 220}, 4, 0},
    {5, 104, u"F4", {349, 154, 409, 220}, 5, 0},
    {6, 105, u"F5", {427, 154, 487, 220}, 6, 0},
    {7, 106, u"F6", {488, 154, 548, 220}, 7, 0},
    {8, 107, u"F7", {549, 154, 608, 220}, 8, 0},
    {9, 108, u"F8", {609, 154, 669, 220}, 9, 0},
    {10, 109, u"F9", {690, 154, 749, 220}, 10, 0},
    {11, 110, u"F10", {751, 154, 810, 220}, 11, 112},
    {12, 111, u"F11", {812, 154, 871, 220}, 12, 0},
    {13, 112, u"F12", {872, 154, 932, 220}, 13, 0},
    {14, 113, u"~", {55, 237, 115, 298}, 14, 139},
    {15, 114, u"1", {116, 236, 176, 298}, 15, 148},
    {16, 115, u"2", {177, 236, 236, 298}, 16, 149},
    {17, 116, u"3", {237, 236, 297, 298}, 17, 150},
    {18, 117, u"4", {298, 236, 358, 298}, 18, 172},
    {19, 118, u"5", {359, 236, 418, 298}, 19, 159},
    {20, 119, u"6", {419, 236, 478, 298}, 20, 0},
    {21, 120, u"7", {479, 236, 538, 298}, 21, 0},
    {22, 121, u"8", {539, 236, 598, 298}, 22, 0},
    {23, 122, u"9", {600, 236, 659, 298}, 23, 0},
    {24, 123, u"0", {660, 236, 718, 298}, 24, 0},
    {25, 124, u"-", {719, 236, 780, 298}, 25, 114},
    {26, 125, u"+", {781, 236, 840, 298}, 26, 113},
    {27, 126, u"BackSpace", {841, 236, 961, 298}, 27, 164},
    {28, 127, u"Del", {963, 236, 1022, 298}, 84, 166},
    {29, 128, u"Tab", {55, 299, 145, 359}, 28, 162},
    {30, 129, u"Q", {146, 299, 206, 359}, 29, 0},
    {31, 130, u"W", {207, 299, 267, 359}, 30, 0},
    {32, 131, u"E", {268, 299, 328, 359}, 31, 0},
    {33, 132, u"R", {329, 299, 389, 359}, 32, 0},
    {34, 133, u"T", {390, 299, 449, 359}, 33, 0},
    {35, 134, u"Y", {450, 299, 510, 359}, 34, 0},
    {36, 135, u"U", {511, 299, 570, 359}, 35, 0},
    {37, 136, u"I", {571, 299, 630, 359}, 36, 81},
    {38, 137, u"O", {631, 299, 690, 359}, 37, 0},
    {39, 138, u"P", {691, 299, 750, 359}, 38, 78},
    {40, 139, u"[", {751, 299, 810, 359}, 39, 0},
    {41, 140, u"]", {811, 299, 870, 359}, 40, 0},
    {42, 141, u"\\", {871, 299, 961, 359}, 41, 137},
    {43, 142, u"Pgup", {962, 299, 1022, 359}, 83, 167},
    {44, 143, u"Caps Lock", {55, 360, 160, 420}, 42, 163},
    {45, 144, u"A", {162, 360, 221, 420}, 43, 0},
    {46, 145, u"S", {222, 360, 282, 420}, 44, 0},
    {47, 146, u"D", {283, 360, 343, 420}, 45, 0},
    {48, 147, u"F", {344, 360, 403, 420}, 46, 165},
    {49, 148, u"G", {404, 360, 464, 420}, 47, 0},
    {50, 149, u"H", {465, 360, 524, 420}, 48, 0},
    {51, 150, u"J", {525, 360, 584, 420}, 49, 0},
    {52, 151, u"K", {585, 360, 644, 420}, 50, 0},
    {53, 152, u"L", {645, 360, 704, 420}, 51, 120},
    {54, 153, u";", {706, 360, 764, 420}, 52, 0},
    {55, 154, u"'", {766, 360, 824, 420}, 53, 0},
    {56, 155, u"Enter", {826, 360, 962, 420}, 54, 136},
    {57, 156, u"PgDown", {963, 360, 1022, 420}, 86, 168},
    {58, 157, u"Shift", {55, 421, 191, 479}, 55, 0},
    {59, 158, u"Z", {192, 421, 252, 479}, 56, 0},
    {60, 159, u"X", {253, 421, 312, 479}, 57, 0},
    {61, 160, u"C", {313, 421, 372, 479}, 58, 118},
    {62, 161, u"V", {373, 421, 432, 479}, 59, 0},
    {63, 162, u"B", {433, 421, 492, 479}, 60, 0},
    {64, 163, u"N", {493, 421, 552, 479}, 61, 0},
    {65, 164, u"M", {553, 421, 613, 479}, 62, 154},
    {66, 165, u"<", {614, 421, 673, 479}, 63, 0},
    {67, 166, u">", {675, 421, 735, 479}, 64, 0},
    {68, 167, u"?", {736, 421, 796, 479}, 65, 117},
    {69, 168, u"Shift", {797, 421, 902, 479}, 66, 118},
    {70, 169, u"Up", {903, 421, 962, 479}, 87, 145},
    {71, 170, u"Home", {963, 421, 1022, 479}, 82, 85},
    {72, 171, u"Ctrl", {55, 481, 130, 542}, 67, 0},
    {73, 172, u"Win", {132, 481, 207, 542}, 68, 153},
    {74, 173, u"Alt", {208, 481, 283, 542}, 69, 0},
    {75, 174, u"Space", {284, 481, 658, 542}, 70, 146},
    {76, 175, u"Fn", {659, 481, 734, 542}, 156, 156},
    {77, 176, u"Ralt", {735, 481, 810, 542}, 74, 161},
    {78, 0, u"", {0, 0, 0, 0}, 0, 0}, // in the keyboard's table, not in the picture
    {79, 178, u"Left", {840, 481, 900, 542}, 88, 143},
    {80, 179, u"Down", {903, 481, 962, 542}, 89, 144},
    {81, 180, u"Right", {964, 481, 1020, 542}, 90, 142},
};

// Id of the first key item (key 1); key k has id KEY_ITEM_FIRST_ID - 1 + k.
constexpr int KEY_ITEM_FIRST_ID = 100;
constexpr int KEY_ITEM_LAST_ID = 180;

// The key place of a key number; nullptr outside 1..81.
constexpr const KeyLayout* keyLayoutOf(int keyNumber)
{
    return keyNumber >= 1 && keyNumber <= 81 ? &KEYBOARD_LAYOUT[keyNumber - 1] : nullptr;
}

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
