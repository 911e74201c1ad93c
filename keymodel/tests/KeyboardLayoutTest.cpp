/*
 * Checks the factory assignment that resetToDefaults writes into the shared model: which keys are
 * active on each layer, which hardware code each slot gets and the mode that follows from it, what
 * a reset clears and what it keeps, and the information text shown for a key in each language. The
 * fixture builds the key catalogue once per suite, because the name lookups read its tables.
 * Before each test it switches to English and resets, so every test starts from the same defaults
 * whatever the test before it changed.
 */
#include "KeyboardLayout.h"
#include "AppData.h"
#include "KeyInfo.h"

#include <gtest/gtest.h>

#include <set>

namespace {

class FactoryDefaults : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { buildKeyCatalogue(theAppData); }
    void SetUp() override
    {
        // The language is set before the reset, so the English names expected below hold unless a
        // test switches language itself.
        theAppData.language = LANGUAGE_ENGLISH;
        resetToDefaults(theAppData);
    }
    // The model is shared by every test of the binary: leave it in the language it starts in.
    void TearDown() override { theAppData.language = LANGUAGE_CHINESE; }
};

TEST_F(FactoryDefaults, EveryKeyOfTheFirstLayerIsAssigned)
{
    for (int key = 1; key <= KEY_COUNT; ++key) {
        // Active means a mode above NotSet. Key 78 is the only key in 1..KEY_COUNT left
        // unassigned, and also the only one missing from the picture.
        const bool active = theAppData.Mode[keySlot(key, 0)] > 0;
        EXPECT_EQ(active, key != 78) << key;
        EXPECT_EQ(keyLayoutOf(key)->inPicture(), key != 78) << key;
    }
    // Slot 0 and key 78's Fn slot are NotSet as well, so the empty key stays empty on both layers.
    EXPECT_EQ(theAppData.Mode[keySlot(0, 0)], KeyMode::NotSet);
    EXPECT_EQ(theAppData.Mode[keySlot(78, 1)], KeyMode::NotSet);
}

TEST_F(FactoryDefaults, FnLayerActivesAreTheKeysWithAFnDefault)
{
    const std::set<int> expected = {1,  11, 14, 15, 16, 17, 18, 19, 25, 26, 27, 28, 29, 37, 39, 42, 43, 44,
                                    48, 53, 56, 57, 61, 65, 68, 69, 70, 71, 73, 75, 76, 77, 79, 80, 81};
    std::set<int> active;
    // The loop starts at key 0, so slot 0 is checked too; it is absent from the expected set.
    for (int key = 0; key < KEY_ROWS; ++key) {
        if (theAppData.Mode[keySlot(key, 1)] > 0)
            active.insert(key);
    }
    EXPECT_EQ(active, expected);
}

TEST_F(FactoryDefaults, FactoryCodesNameTheKeysTheyShouldAndGetTheirModes)
{
    // The names the keyboard's maker gives each key's defaults; empty: nothing assigned.
    struct Row
    {
        int key;
        std::u16string first, fn;
    };
    // Each row gives the catalogue name of the key's default on the first layer and on Fn. Key 78
    // has no row because it has no default. An empty name requires the slot's hardware code to be
    // 0.
    const Row rows[] = {
        {1, u"ESC", u"Backlight 100%"},
        {2, u"F1", u""},
        {3, u"F2", u""},
        {4, u"F3", u""},
        {5, u"F4", u""},
        {6, u"F5", u""},
        {7, u"F6", u""},
        {8, u"F7", u""},
        {9, u"F8", u""},
        {10, u"F9", u""},
        {11, u"F10", u"Mute"},
        {12, u"F11", u""},
        {13, u"F12", u""},
        {14, u"`", u"Backlight Record"},
        {15, u"1", u"BT1"},
        {16, u"2", u"BT2"},
        {17, u"3", u"BT3"},
        {18, u"4", u"2.4G"},
        {19, u"5", u"BT&USB Mode Swap"},
        {20, u"6", u""},
        {21, u"7", u""},
        {22, u"8", u""},
        {23, u"9", u""},
        {24, u"0", u""},
        {25, u"-", u"VolumeDn"},
        {26, u"+", u"VolumeUp"},
        {27, u"BACKSPACE", u"PowerSave"},
        {28, u"DEL", u"LCD Screen Style Swap"},
        {29, u"TAB", u"Time For BT Sleep"},
        {30, u"Q", u""},
        {31, u"W", u""},
        {32, u"E", u""},
        {33, u"R", u""},
        {34, u"T", u""},
        {35, u"Y", u""},
        {36, u"U", u""},
        {37, u"I", u"INS"},
        {38, u"O", u""},
        {39, u"P", u"PRINT SCREEN"},
        {40, u"[", u""},
        {41, u"]", u""},
        {42, u"\\", u"Lamp Effect"},
        {43, u"PAGE UP", u"LCD Lightness+"},
        {44, u"CAPS LOCK", u"CAPS Color Swap"},
        {45, u"A", u""},
        {46, u"S", u""},
        {47, u"D", u""},
        {48, u"F", u"Mac FnLock"},
        {49, u"G", u""},
        {50, u"H", u""},
        {51, u"J", u""},
        {52, u"K", u""},
        {53, u"L", u"WWW Home"},
        {54, u";", u""},
        {55, u"'", u""},
        {56, u"ENTER", u"Color change"},
        {57, u"PAGE DOWN", u"LCD Lightness-"},
        {58, u"Left SHIFT", u""},
        {59, u"Z", u""},
        {60, u"X", u""},
        {61, u"C", u"My computer"},
        {62, u"V", u""},
        {63, u"B", u""},
        {64, u"N", u""},
        {65, u"M", u"Win/Mas OS Swap"},
        {66, u",", u""},
        {67, u".", u""},
        {68, u"/", u"Calculator"},
        {69, u"Right SHIFT", u"My computer"},
        {70, u"UP ARROW", u"Backlight Lightness+"},
        {71, u"HOME", u"END"},
        {72, u"Left CONTROL", u""},
        {73, u"Left Windows", u"WinLock"},
        {74, u"Left Alt", u""},
        {75, u"SPACEBAR", u"Backlight Pause"},
        {76, u"FN", u"FN"},
        {77, u"Right CONTROL", u"LCD Screen Wakeup"},
        {79, u"LEFT ARROW", u"Breathe Frequence+"},
        {80, u"DOWN ARROW", u"Backlight Lightness-"},
        {81, u"RIGHT ARROW", u"Breathe Frequence-"},
    };
    for (const Row& row : rows) {
        for (int layer = 0; layer < 2; ++layer) {
            const std::u16string& name = layer == 0 ? row.first : row.fn;
            const int hwCode = theAppData.HWCode[keySlot(row.key, layer)];
            if (name.empty())
                EXPECT_EQ(hwCode, 0) << row.key << "/" << layer;
            else
                EXPECT_EQ(keyNameOfHWCode(theAppData, hwCode), name) << row.key << "/" << layer;
        }
    }
    // The indices read as key*2 plus layer. bytes[2]=1 is key 1's ESC, bytes[3]=135 is its Fn
    // default, bytes[156] is key 78's first layer, and bytes[163] is key 81's Fn slot.
    const FactoryTable table = factoryTable();
    EXPECT_EQ(table.bytes[0], 0);
    EXPECT_EQ(table.bytes[2], 1);
    EXPECT_EQ(table.bytes[3], 135);
    EXPECT_EQ(table.bytes[78 * 2], 0);
    EXPECT_EQ(table.bytes[163], 142);

    // Key 76 is Fn on both layers, key 77 is labelled "Ralt" but sends Right CONTROL.
    EXPECT_EQ(theAppData.HWCode[keySlot(76, 0)], 156);
    // Key 76 carries the same hardware code 156 on both layers, and its mode is Function on both.
    EXPECT_EQ(theAppData.HWCode[keySlot(76, 1)], 156);
    EXPECT_EQ(theAppData.Mode[keySlot(76, 0)], KeyMode::Function);
    EXPECT_EQ(theAppData.Mode[keySlot(76, 1)], KeyMode::Function);
    EXPECT_EQ(keyLayoutOf(77)->caption, u"Ralt");
    // Hardware code 74 names Right CONTROL, as the info line checks. A single line ends with CRLF.
    EXPECT_EQ(theAppData.HWCode[keySlot(77, 0)], 74);
    EXPECT_EQ(keyInfoLine(theAppData, 77, 0), u"First Layer: Right CONTROL\r\n");
    // Keys outside 1..81 have no layout, and layer 2 has no factory code.
    EXPECT_EQ(keyLayoutOf(0), nullptr);
    EXPECT_EQ(keyLayoutOf(82), nullptr);
    EXPECT_EQ(factoryHWCode(1, 2), 0);
}

TEST(FactoryModeRule, RangesAndTheExtraKey)
{
    // The pairs sit at range edges: 75 and 77 bound Power, 108 and 125 bound Multimedia, and 126
    // and 134 bound Mouse. 160 is Single although it lies past 135, and 200 and above fall back to
    // Single.
    const std::pair<int, int> cases[] = {
        {0, KeyMode::NotSet},       {1, KeyMode::Single},     {74, KeyMode::Single},  {75, KeyMode::Power},
        {77, KeyMode::Power},       {78, KeyMode::Single},    {107, KeyMode::Single}, {108, KeyMode::Multimedia},
        {125, KeyMode::Multimedia}, {126, KeyMode::Mouse},    {134, KeyMode::Mouse},  {135, KeyMode::Function},
        {160, KeyMode::Single},     {199, KeyMode::Function}, {200, KeyMode::Single}, {255, KeyMode::Single},
    };
    for (const auto& [hwCode, mode] : cases)
        EXPECT_EQ(modeOfDefaultHWCode(hwCode), mode) << hwCode;
}

TEST_F(FactoryDefaults, ResetForgetsEverythingElse)
{
    // This moves the catalogues, one Fn slot and one light value away from the defaults, then
    // checks what a reset clears.
    CItemList macro(9);
    macro.append(u"A");
    theAppData.PredefinedMacro.append(u"m");
    theAppData.PredefinedMacro.setChild(0, macro);
    // The catalogue's view size is changed so the test can show that the reset restores it to 5.
    theAppData.PredefinedCombo.SizeOfView = 1;
    theAppData.PredefinedEmu.append(u"e");
    const int slot = keySlot(5, 1);
    theAppData.Mode[slot] = KeyMode::Macro;
    theAppData.HWCode[slot] = 44;
    theAppData.ComboKey[slot] = macro;
    theAppData.ComboKey[slot].PlayMode = 2;
    theAppData.lightValues[5][0] = 200;

    resetToDefaults(theAppData);
    EXPECT_EQ(theAppData.PredefinedMacro.count(), 0u);
    EXPECT_EQ(theAppData.PredefinedEmu.count(), 0u);
    EXPECT_EQ(theAppData.PredefinedMacro.SizeOfView, 7);
    EXPECT_EQ(theAppData.PredefinedCombo.SizeOfView, 5);
    EXPECT_EQ(theAppData.PredefinedEmu.SizeOfView, 7);
    EXPECT_EQ(theAppData.Mode[slot], KeyMode::NotSet);
    EXPECT_EQ(theAppData.HWCode[slot], 0);
    // equals ignores view fields, so the content can keep SizeOfView 9 and still compare equal to
    // an empty list once its items and PlayMode are gone.
    EXPECT_TRUE(theAppData.ComboKey[slot].equals(CItemList()));
    EXPECT_EQ(theAppData.ComboKey[slot].SizeOfView, 9); // the content's view size stays
    EXPECT_EQ(theAppData.lightValues[5][0], 200);       // the light is not part of the assignment
    // The light value is restored by hand because the reset leaves it, and later tests share the
    // model.
    theAppData.lightValues[5][0] = 0;
}

TEST_F(FactoryDefaults, InformationText)
{
    // The two lines are joined by CRLF, with nothing after the Fn line.
    EXPECT_EQ(keyInfoText(theAppData, 1), u"First Layer: ESC\r\nFn Layer: Backlight 100%");
    // The Chinese box names what a key does in Chinese, as the key dialog and the key caps do; the English one as
    // the catalogue does.
    EXPECT_EQ(keyInfoText(theAppData, 69), u"First Layer: Right SHIFT\r\nFn Layer: My computer");
    theAppData.language = LANGUAGE_CHINESE;
    EXPECT_EQ(keyInfoText(theAppData, 1), u"首层：ESC\r\nFn层：背光100%全亮");
    EXPECT_EQ(keyInfoText(theAppData, 2), u"首层：F1\r\nFn层：未设置");
    EXPECT_EQ(keyInfoText(theAppData, 69), u"首层：右Shift\r\nFn层：资源管理器");

    // Key 30 gets Macro on the first layer and Combo on Fn. Macro shows only its mode name, while
    // Combo lists its items joined by " | " in both languages.
    const int first = keySlot(30, 0);
    const int fn = keySlot(30, 1);
    theAppData.Mode[first] = KeyMode::Macro;
    theAppData.ComboKey[first].append(u"A");
    theAppData.Mode[fn] = KeyMode::Combo;
    theAppData.ComboKey[fn].append(u"Left CONTROL");
    theAppData.ComboKey[fn].append(u"Left Alt");
    theAppData.ComboKey[fn].append(u"DEL");
    EXPECT_EQ(keyInfoText(theAppData, 30), u"首层：宏定义\r\nFn层：Left CONTROL | Left Alt | DEL");
    theAppData.language = LANGUAGE_ENGLISH;
    EXPECT_EQ(keyInfoText(theAppData, 30), u"First Layer: Macro\r\nFn Layer: Left CONTROL | Left Alt | DEL");

    theAppData.Mode[first] = KeyMode::Emulation;
    theAppData.ComboKey[first].clear();
    theAppData.Mode[fn] = 42; // from a damaged profile: shown like a single key
    theAppData.HWCode[fn] = 5000;
    // Emulation with no items leaves the text after the label empty. Mode 42 with hardware code
    // 5000, outside the tables, falls through to "-- --".
    EXPECT_EQ(keyInfoText(theAppData, 30), u"First Layer: \r\nFn Layer: -- --");
    // Key 78 has no factory assignment, so both of its lines show the NotSet mode name.
    EXPECT_EQ(keyInfoText(theAppData, 78), u"First Layer: NotSet\r\nFn Layer: NotSet");

    // Under any language other than English or Chinese, every text asked for comes back empty,
    // including the lines for key 0 and for layer 2.
    theAppData.language = "de-DE";
    EXPECT_EQ(keyInfoText(theAppData, 1), u"");
    EXPECT_EQ(keyInfoLine(theAppData, 0, 0), u"");
    EXPECT_EQ(keyInfoLine(theAppData, 1, 2), u"");
}

} // namespace
