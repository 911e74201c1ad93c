#pragma once

// CAppData: everything the user configures, for the whole run, in one object, theAppData. Only start-up names
// theAppData; every window and function is given the model by reference. The user-interface thread owns it; a
// device worker reads or writes it only through a snapshot taken and applied on the user-interface thread
// (conversion/DeviceConversion.h), and reads its catalogue tables, which are constant after start-up.

#include "BilingualText.h"
#include "ItemList.h"
#include "KeyCatalogue.h"

#include <array>
#include <map>
#include <string>

// Keys 1..81 on two layers; per-key arrays have a row 0 that belongs to no key.
constexpr int KEY_COUNT = 81;
constexpr int KEY_ROWS = KEY_COUNT + 1;
constexpr int LAYER_COUNT = 2;
constexpr int KEY_SLOTS = KEY_ROWS * LAYER_COUNT; // Mode, HWCode and ComboKey: element key * 2 + layer
constexpr int LIGHT_ROWS = 82;                    // light areas 1..81, row 0 unused

inline constexpr int keySlot(int key, int layer)
{
    return key * LAYER_COUNT + layer;
}

// The layers as the program names them wherever it speaks of one (the information box, undo steps, screen readers).
inline constexpr BilingualText LAYER_NAMES[LAYER_COUNT] = {{u"首层", u"First Layer"}, {u"Fn层", u"Fn Layer"}};

class CAppData
{
public:
    CAppData() = default;
    CAppData(const CAppData&) = delete;
    CAppData& operator=(const CAppData&) = delete;

    std::string language = LANGUAGE_CHINESE; // "zh-CN" or "en-US"
    bool askSaveOnExit = false;              // the model differs from what was last saved or written

    // Key code catalogue (KeyCatalogue.h), filled once by buildKeyCatalogue.
    std::map<int, std::u16string> keyNames;        // key number 0..511 -> English name
    int keyCodeToHWCode[KEY_CODE_TABLE_SIZE] = {}; // key number -> hardware code, 0 = none
    int hwCodeToKeyCode[KEY_CODE_TABLE_SIZE] = {}; // hardware code -> key number
    BilingualText modeNames[KEY_MODE_COUNT];       // display name of each Mode
    std::array<std::u16string, WIRE_CODE_COUNT> stepTexts; // step text a code read from the keyboard becomes

    int currentKey = 0;   // key 1..81 the key assignment dialog edits
    int currentLayer = 0; // 0 first layer, 1 Fn layer

    CItemList PredefinedMacro; // catalogues of named contents
    CItemList PredefinedCombo;
    CItemList PredefinedEmu;

    int lightValues[LIGHT_ROWS][3] = {}; // red, green, blue of areas 1..81

    int Mode[KEY_SLOTS] = {};      // KeyMode of each key and layer
    int HWCode[KEY_SLOTS] = {};    // hardware code of each key and layer
    CItemList ComboKey[KEY_SLOTS]; // content (combination, macro, emulation) of each key and layer

    bool lightSelection[LIGHT_ROWS] = {}; // areas marked in the backlight dialog
};

extern CAppData theAppData;
