/*
 * Tests the conversions between key assignments or light values and the keyboard's arrays. The
 * first three tests feed buildKeyConfiguration and applyKeyConfiguration directly with arrays they
 * build, and check them value by value. The tests on SimulatedKeyboard run real exchanges against
 * the simulated keyboard, kept in a temporary state file, and inspect what it stores through the
 * simulator's accessors. All tests share the global theAppData: its key catalogue is built once
 * for the suite, and each simulated-keyboard test resets it to factory values.
 */
#include "DeviceConversion.h"
#include "KeyboardLayout.h"
#include "RandomKeyRecords.h"

#include <OrvoSim.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

const std::u16string PRESS = KEY_PRESS_SUFFIX;
const std::u16string RELEASE = KEY_RELEASE_SUFFIX;

// Builds an item list from plain texts. The 4 passed to the constructor plays no part in what the
// tests check.
CItemList listOf(const std::vector<std::u16string>& items)
{
    CItemList list(4);
    for (const std::u16string& item : items)
        list.append(item);
    return list;
}

CItemList macroOf(const std::vector<std::u16string>& items, int playMode, int cycles, bool autoInterval = false,
                  unsigned delay = 30)
{
    CItemList list = listOf(items);
    list.PlayMode = playMode;
    list.Cycles = cycles;
    list.IsAutoInterval = autoInterval;
    list.Delay = delay;
    return list;
}

CItemList repeated(const std::u16string& item, std::size_t count)
{
    return listOf(std::vector<std::u16string>(count, item));
}

class Conversion : public ::testing::Test
{
protected:
    // The catalogue is built once for the whole suite into theAppData. Every conversion call reads
    // it as its catalogue argument.
    static void SetUpTestSuite() { buildKeyCatalogue(theAppData); }
};

TEST_F(Conversion, ConfigurationArrays)
{
    struct Case
    {
        const char* what;
        int mode;
        int hwCode;
        CItemList content;
        std::vector<int> expected;
    };
    CItemList emulation = listOf({u"A", u"S"});
    emulation.Delay = 50;
    // The arrays start with the kind: 0 for codes, 1 for an emulation followed by its delay, and 2
    // for a macro. A macro is followed by play mode, cycles, a flag that is 1 with delay steps and
    // 0 with automatic interval, the interval, a count of key steps, and then those steps. An
    // unknown mode such as 12 is sent like a single key, and a negative mode is sent like NotSet,
    // as an empty array.
    const Case cases[] = {
        {"not set", KeyMode::NotSet, 43, listOf({u"A"}), {}},
        {"negative mode", -1, 43, {}, {}},
        {"single", KeyMode::Single, 43, {}, {0, 1, 43}},
        {"double click", KeyMode::Mouse, 199, {}, {0, 2, 130, 130}},
        {"unknown mode", 12, 5, {}, {0, 1, 5}},
        {"combination", KeyMode::Combo, 0, listOf({u"Left CONTROL", u"Left Alt", u"DEL"}), {0, 3, 67, 69, 84}},
        {"emulation", KeyMode::Emulation, 0, emulation, {1, 50, 2, 43, 44}},
        {"macro with delays",
         KeyMode::Macro,
         0,
         macroOf({u"A" + PRESS, u"[20 ms]", u"A" + RELEASE}, 0, 3),
         {2, 0, 3, 1, 0, 2, 43, 20, 43}},
        {"macro with interval",
         KeyMode::Macro,
         0,
         macroOf({u"A", u"S", u"D"}, 0, 2, true, 40),
         {2, 0, 2, 0, 40, 3, 43, 44, 45}},
        // Cycles go only in play mode 0 and the interval only without delay steps; 0 in their place otherwise,
        // whatever the macro holds there.
        {"held macro", KeyMode::Macro, 0, macroOf({u"B"}, 1, 5), {2, 1, 0, 1, 0, 1, 60}},
        {"toggled macro with interval", KeyMode::Macro, 0, macroOf({u"B"}, 2, 300, true, 45), {2, 2, 0, 0, 45, 1, 60}},
        {"long interval with delay steps",
         KeyMode::Macro,
         0,
         macroOf({u"B"}, 0, 1, false, 65536),
         {2, 0, 1, 1, 0, 1, 60}},
        {"trailing delay", KeyMode::Macro, 0, macroOf({u"A", u"[5 ms]"}, 2, 1, false, 0), {2, 2, 0, 1, 0, 1, 43}},
        {"codes without a name",
         KeyMode::Combo,
         0,
         listOf({u"Code #0", u"Sleep #76", u"Power", u"... #155"}),
         {0, 4, 0, 76, 77, 155}},
        {"empty macro", KeyMode::Macro, 0, macroOf({}, 0, 1), {}},
        {"58 keys", KeyMode::Combo, 0, repeated(u"A", 58),
         [] {
             // 58 is the largest combination accepted. The array is the header {0, 58} followed by
             // 58 codes of 43, 60 ints in all.
             std::vector<int> array = {0, 58};
             array.resize(60, 43);
             return array;
         }()},
    };
    for (const Case& c : cases) {
        const KeyConfiguration configuration = buildKeyConfiguration(theAppData, c.mode, c.hwCode, c.content);
        EXPECT_FALSE(configuration.unsent.has_value()) << c.what;
        EXPECT_EQ(configuration.array, c.expected) << c.what;
    }
}

TEST_F(Conversion, ContentsTheKeyboardCannotTakeAreRefused)
{
    struct Case
    {
        const char* what;
        int mode;
        int hwCode;
        CItemList content;
        UnsentReason reason;
    };
    CItemList slowEmulation = listOf({u"A"});
    slowEmulation.Delay = 70000;
    std::vector<std::u16string> longMacro;
    // 400 key and delay pairs give 800 items, one more than the 799 allowed with delay steps.
    for (int i = 0; i < 400; ++i) {
        longMacro.push_back(u"A");
        longMacro.push_back(u"[1 ms]");
    } // 800 items
    const Case cases[] = {
        {"combination of 100", KeyMode::Combo, 0, repeated(u"A", 100), UnsentReason::TooManyKeys},
        {"emulation of 57", KeyMode::Emulation, 0, repeated(u"A", 57), UnsentReason::TooManyKeys},
        {"slow emulation", KeyMode::Emulation, 0, slowEmulation, UnsentReason::ValueOutOfRange},
        {"play mode 7", KeyMode::Macro, 0, macroOf({u"A"}, 7, 1), UnsentReason::PlayModeOutOfRange},
        {"play mode -1", KeyMode::Macro, 0, macroOf({u"A"}, -1, 1), UnsentReason::PlayModeOutOfRange},
        {"800 items", KeyMode::Macro, 0, macroOf(longMacro, 0, 1), UnsentReason::MacroTooLong},
        {"1601 items", KeyMode::Macro, 0, macroOf(std::vector<std::u16string>(1601, u"A"), 0, 1, true),
         UnsentReason::MacroTooLong},
        {"long delay step", KeyMode::Macro, 0, macroOf({u"A", u"[70000 ms]", u"A"}, 0, 1),
         UnsentReason::ValueOutOfRange},
        {"key where a delay belongs", KeyMode::Macro, 0, macroOf({u"A", u"[300 ms]", u"[300 ms]"}, 0, 1),
         UnsentReason::ValueOutOfRange},
        {"256 cycles", KeyMode::Macro, 0, macroOf({u"A"}, 0, 256), UnsentReason::ValueOutOfRange},
        {"long interval", KeyMode::Macro, 0, macroOf({u"A"}, 0, 1, true, 65536), UnsentReason::ValueOutOfRange},
        {"delay in a combination", KeyMode::Combo, 0, listOf({u"A", u"[300 ms]"}), UnsentReason::ValueOutOfRange},
        {"hardware code 300", KeyMode::Single, 300, {}, UnsentReason::ValueOutOfRange},
        {"hardware code -1", KeyMode::Function, -1, {}, UnsentReason::ValueOutOfRange},
    };
    for (const Case& c : cases) {
        const KeyConfiguration configuration = buildKeyConfiguration(theAppData, c.mode, c.hwCode, c.content);
        EXPECT_EQ(configuration.unsent, c.reason) << c.what;
        EXPECT_TRUE(configuration.array.empty()) << c.what;
    }
    // A text that names nothing is no code 0: the key is not sent, and the item is named.
    struct Unknown
    {
        int mode;
        CItemList content;
        int item;
    };
    CItemList emulationWithUnknown = listOf({u"A", u"S", u"Nope"});
    for (const Unknown& u :
         {Unknown{KeyMode::Combo, listOf({u"A", u"-- --"}), 1}, Unknown{KeyMode::Emulation, emulationWithUnknown, 2},
          Unknown{KeyMode::Macro, macroOf({u"A", u"[5 ms]", u"-- --" + PRESS}, 0, 1), 2},
          Unknown{KeyMode::Macro, macroOf({u"Code #256", u"A"}, 0, 1, true), 0}}) {
        const KeyConfiguration configuration = buildKeyConfiguration(theAppData, u.mode, 0, u.content);
        EXPECT_EQ(configuration.unsent, UnsentReason::UnknownStepText);
        EXPECT_EQ(configuration.unsentItem, u.item);
    }
    // The limits themselves are sent.
    longMacro.pop_back();
    EXPECT_FALSE(buildKeyConfiguration(theAppData, KeyMode::Macro, 0, macroOf(longMacro, 0, 1)).unsent);
    EXPECT_FALSE(buildKeyConfiguration(theAppData, KeyMode::Macro, 0,
                                       macroOf(std::vector<std::u16string>(1600, u"A"), 0, 1, true))
                     .unsent);
}

TEST_F(Conversion, ReadArraysAreNeverReadPastWhatWasFilled)
{
    struct Case
    {
        const char* what;
        std::vector<int> array;
        int mode;
        int hwCode;
        std::vector<std::u16string> items;
    };
    // Each array claims more values than it fills, or none, and the expected result shows that
    // only filled values are taken. NotSet, an empty macro and an unknown kind keep the previous
    // code 9 and the "old" content. A filled code decides the mode through the catalogue, and a
    // lone code 199 becomes a combination rather than a mouse double click, which is written as
    // two codes of 130.
    const Case cases[] = {
        {"empty slot keeps code and content", {0, 0}, KeyMode::NotSet, 9, {u"old"}},
        {"power", {0, 1, 76}, KeyMode::Power, 76, {u"old"}},
        {"function", {0, 1, 135}, KeyMode::Function, 135, {u"old"}},
        {"mouse", {0, 1, 130}, KeyMode::Mouse, 130, {u"old"}},
        {"multimedia", {0, 1, 125}, KeyMode::Multimedia, 125, {u"old"}},
        {"combination cut short", {0, 5, 43}, KeyMode::Combo, 9, {u"A"}},
        {"names of unknown codes", {0, 3, 43, 170, 0}, KeyMode::Combo, 9, {u"A", u"Code #170", u"Code #0"}},
        {"single 199 is no double click", {0, 1, 199}, KeyMode::Combo, 9, {u"Left Double Click"}},
        {"emulation without keys", {1, 30, 0}, KeyMode::Emulation, 9, {}},
        {"emulation cut short", {1, 30, 1000}, KeyMode::Emulation, 9, {}},
        {"macro without steps", {2, 0, 1, 0, 30, 0}, KeyMode::NotSet, 9, {u"old"}},
        {"macro cut short", {2, 0, 1, 1, 0, 500, 43, 20}, KeyMode::Macro, 9, {u"A"}},
        {"unknown kind", {7, 1, 1}, KeyMode::NotSet, 9, {u"old"}},
        {"nothing filled", {}, KeyMode::NotSet, 9, {u"old"}},
    };
    for (const Case& c : cases) {
        // Every case starts from the same assignment, so an unchanged 9 or "old" shows what the
        // array left alone.
        int mode = KeyMode::Single;
        int hwCode = 9;
        CItemList content = listOf({u"old"});
        applyKeyConfiguration(theAppData, c.array.data(), c.array.size(), mode, hwCode, content);
        EXPECT_EQ(mode, c.mode) << c.what;
        EXPECT_EQ(hwCode, c.hwCode) << c.what;
        EXPECT_EQ(content.itemTexts(), c.items) << c.what;
    }
}

// The simulated keyboard with its memory in a fresh temporary file, connected.
class SimulatedKeyboard : public Conversion
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X's in place, so pattern becomes the name of a new, unique folder.
        // The simulator's state file is then created inside it, and TearDown removes the folder.
        char pattern[] = "/tmp/orvo-conversion-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        ASSERT_TRUE(orvoSimEnable((folder / "keyboard.sim").string()));
        ASSERT_TRUE(device.__createDev());
        // The shared model is reset for each test, so changes made by one test do not reach the
        // next.
        resetToDefaults(theAppData);
    }
    void TearDown() override
    {
        device.__closeDev();
        orvoSimDisable();
        std::filesystem::remove_all(folder);
    }

    std::filesystem::path folder;
    CLumoHWI device;
};

// The library keeps its own copy of the factory key table for a keyboard without a state file; it must hold,
// byte for byte, what writing the factory profile sends.
TEST_F(SimulatedKeyboard, FreshKeyboardHoldsWhatTheFactoryProfileSends)
{
    EXPECT_EQ(orvoSimKeyConfiguration(0, 1), (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(orvoSimKeyConfiguration(1, 1), (std::vector<int>{0, 1, 135}));
    EXPECT_EQ(orvoSimKeyConfiguration(0, 78), (std::vector<int>{0, 0}));
    // The payloads are pushed layer by layer and, within a layer, key by key, which is why the
    // comparison below indexes them as layer * KEY_COUNT + key - 1.
    std::vector<std::vector<std::uint8_t>> shipped;
    for (int layer = 0; layer < LAYER_COUNT; ++layer) {
        for (int key = 1; key <= KEY_COUNT; ++key)
            shipped.push_back(orvoSimKeyPayload(layer, key));
    }

    ASSERT_TRUE(orvoSimErase());
    EXPECT_TRUE(orvoSimKeyPayload(0, 1).empty());
    // The window is 0, so no progress is posted anywhere.
    const KeyWriteResult written = writeKeysToDevice(device, theAppData, takeKeyAssignments(theAppData), 0);
    ASSERT_TRUE(written.transferred);
    EXPECT_TRUE(written.unsent.empty());
    for (int layer = 0; layer < LAYER_COUNT; ++layer) {
        for (int key = 1; key <= KEY_COUNT; ++key)
            EXPECT_EQ(orvoSimKeyPayload(layer, key), shipped[layer * KEY_COUNT + key - 1])
                << "layer " << layer << " key " << key;
    }
}

TEST_F(SimulatedKeyboard, KeysRoundTrip)
{
    // keys is a copy, so theAppData stays at factory values until applyKeyRead, and the read below
    // lands on a model that differs from what was written.
    KeyAssignments keys = takeKeyAssignments(theAppData);
    const auto set = [&](int key, int layer, int mode, int hwCode, const CItemList& content = CItemList()) {
        keys.Mode[keySlot(key, layer)] = mode;
        keys.HWCode[keySlot(key, layer)] = hwCode;
        keys.ComboKey[keySlot(key, layer)] = content;
    };
    CItemList emulation = listOf({u"A", u"S", u"D"});
    emulation.Delay = 100;
    set(2, 0, KeyMode::Combo, 0, listOf({u"Left CONTROL", u"Left Alt", u"DEL"}));
    set(3, 0, KeyMode::Emulation, 0, emulation);
    set(4, 0, KeyMode::Macro, 0, macroOf({u"A" + PRESS, u"[20 ms]", u"A" + RELEASE}, 0, 3));
    set(5, 0, KeyMode::Macro, 0, macroOf({u"Q", u"W"}, 2, 2, true, 40));
    set(6, 0, KeyMode::Macro, 0, macroOf({u"B"}, 1, 5));
    set(7, 0, KeyMode::Mouse, 199);
    set(8, 0, KeyMode::Function, 167);
    set(9, 0, KeyMode::Function, 160);
    set(13, 0, KeyMode::NotSet, 55);
    set(14, 0, KeyMode::Multimedia, 110);
    set(15, 0, KeyMode::Power, 76);
    set(10, 1, KeyMode::Combo, 0, repeated(u"A", 100));
    set(12, 1, KeyMode::Macro, 0, macroOf({u"A"}, 7, 1));

    const KeyWriteResult written = writeKeysToDevice(device, theAppData, keys, 0);
    EXPECT_TRUE(written.transferred);
    // The two refused keys are both on layer 1, and they are reported in key order. Each was sent
    // as an empty slot, as the {0, 0} stored for key 10 shows.
    ASSERT_EQ(written.unsent.size(), 2u);
    EXPECT_EQ(written.unsent[0].key, 10);
    EXPECT_EQ(written.unsent[0].layer, 1);
    EXPECT_EQ(written.unsent[0].reason, UnsentReason::TooManyKeys);
    EXPECT_EQ(written.unsent[1].key, 12);
    EXPECT_EQ(written.unsent[1].reason, UnsentReason::PlayModeOutOfRange);
    // What reached the keyboard.
    EXPECT_EQ(orvoSimKeyConfiguration(0, 4), (std::vector<int>{2, 0, 3, 1, 0, 2, 43, 20, 43}));
    EXPECT_EQ(orvoSimKeyConfiguration(0, 7), (std::vector<int>{0, 2, 130, 130}));
    EXPECT_EQ(orvoSimKeyConfiguration(0, 6), (std::vector<int>{2, 1, 0, 1, 0, 1, 60}));
    EXPECT_EQ(orvoSimKeyConfiguration(1, 10), (std::vector<int>{0, 0}));

    // Read onto a model that holds something else, then apply.
    const KeyReadResult read = readKeysFromDevice(device, theAppData, takeKeyAssignments(theAppData), 0);
    ASSERT_TRUE(read.transferred);
    ASSERT_TRUE(applyKeyRead(theAppData, read));

    const auto mode = [](int key, int layer) { return theAppData.Mode[keySlot(key, layer)]; };
    const auto code = [](int key, int layer) { return theAppData.HWCode[keySlot(key, layer)]; };
    const auto content = [](int key, int layer) -> const CItemList& {
        return theAppData.ComboKey[keySlot(key, layer)];
    };
    using Items = std::vector<std::u16string>;

    EXPECT_EQ(mode(2, 0), KeyMode::Combo);
    EXPECT_EQ(content(2, 0).itemTexts(), (Items{u"Left CONTROL", u"Left Alt", u"DEL"}));
    EXPECT_EQ(content(2, 0).SizeOfView, 6);

    EXPECT_EQ(mode(3, 0), KeyMode::Emulation);
    EXPECT_EQ(content(3, 0).itemTexts(), (Items{u"A", u"S", u"D"}));
    EXPECT_EQ(content(3, 0).Delay, 100u);
    EXPECT_EQ(content(3, 0).SizeOfView, 9);

    // Recorded steps come back as plain names with the delay between them.
    EXPECT_EQ(mode(4, 0), KeyMode::Macro);
    // Press and release steps come back as plain key names. The macro comes back with a delay of
    // 0, because the interval is sent as 0 when the macro has delay steps.
    EXPECT_TRUE(content(4, 0).equals(macroOf({u"A", u"[20 ms]", u"A"}, 0, 3, false, 0)));
    EXPECT_EQ(content(4, 0).SizeOfView, 9);
    EXPECT_EQ(content(4, 0).ViewStartAt, 0);
    EXPECT_EQ(content(4, 0).CursorPos, 0);

    // The cycles come back as 0, because play modes 1 and 2 send 0 for them.
    EXPECT_TRUE(content(5, 0).equals(macroOf({u"Q", u"W"}, 2, 0, true, 40)));
    EXPECT_TRUE(content(6, 0).equals(macroOf({u"B"}, 1, 0, false, 0)));

    EXPECT_EQ(mode(7, 0), KeyMode::Mouse);
    EXPECT_EQ(code(7, 0), 199);
    // Keys written as Function with codes 167 and 160 come back as Single. The array carries only
    // the code, and on reading, the catalogue chooses the mode from that code.
    EXPECT_EQ(mode(8, 0), KeyMode::Single);
    EXPECT_EQ(code(8, 0), 167);
    EXPECT_EQ(mode(9, 0), KeyMode::Single);
    EXPECT_EQ(code(9, 0), 160);
    EXPECT_EQ(mode(14, 0), KeyMode::Multimedia);
    EXPECT_EQ(code(14, 0), 110);
    EXPECT_EQ(mode(15, 0), KeyMode::Power);
    EXPECT_EQ(code(15, 0), 76);

    // Not set keeps the hardware code it had; refused keys came back empty.
    EXPECT_EQ(mode(13, 0), KeyMode::NotSet);
    EXPECT_EQ(code(13, 0), 13); // the factory code of the model it was read onto
    EXPECT_EQ(mode(10, 1), KeyMode::NotSet);
    EXPECT_EQ(mode(12, 1), KeyMode::NotSet);

    // Factory keys written along with the rest.
    EXPECT_EQ(mode(1, 0), KeyMode::Single);
    EXPECT_EQ(code(1, 0), 1);
    EXPECT_EQ(mode(1, 1), KeyMode::Function);
    EXPECT_EQ(code(1, 1), 135);
    EXPECT_EQ(mode(76, 1), KeyMode::Function);
    EXPECT_EQ(mode(78, 0), KeyMode::NotSet);
}

TEST_F(SimulatedKeyboard, FailedExchangesAreReportedAndNotApplied)
{
    // A short read timeout keeps the failed exchanges below from waiting long. It is set back to 0
    // at the end of the test.
    orvoSetReadTimeout(50);
    KeyAssignments keys = takeKeyAssignments(theAppData);
    orvoSimFailReport(40);
    EXPECT_FALSE(writeKeysToDevice(device, theAppData, keys, 0).transferred);

    ASSERT_TRUE(writeKeysToDevice(device, theAppData, keys, 0).transferred);
    // The snapshot is changed before the failing read, and the model is set to Macro, a value
    // neither the factory nor the keyboard holds. The unchanged Macro then proves that nothing
    // from the failed read was applied.
    keys.Mode[keySlot(1, 0)] = KeyMode::NotSet;
    orvoSimFailReport(3);
    const KeyReadResult read = readKeysFromDevice(device, theAppData, keys, 0);
    EXPECT_FALSE(read.transferred);
    theAppData.Mode[keySlot(1, 0)] = KeyMode::Macro;
    EXPECT_FALSE(applyKeyRead(theAppData, read));
    EXPECT_EQ(theAppData.Mode[keySlot(1, 0)], KeyMode::Macro);

    LightValues light;
    light.values[1][0] = 10;
    orvoSimFailReport(1);
    EXPECT_FALSE(writeLightToDevice(device, light));
    orvoSimSetAnswering(false);
    const LightReadResult lightRead = readLightFromDevice(device);
    EXPECT_FALSE(lightRead.transferred);
    theAppData.lightValues[1][0] = 77;
    EXPECT_FALSE(applyLightRead(theAppData, lightRead));
    EXPECT_EQ(theAppData.lightValues[1][0], 77);
    orvoSetReadTimeout(0);

    // No device was ever created for this object, so every exchange fails at once.
    CLumoHWI unconnected;
    EXPECT_FALSE(writeKeysToDevice(unconnected, theAppData, keys, 0).transferred);
    EXPECT_FALSE(readKeysFromDevice(unconnected, theAppData, keys, 0).transferred);
    EXPECT_FALSE(readLightFromDevice(unconnected).transferred);
}

// Read then write gives the keyboard back, byte for byte, what it held: every code in every kind of record,
// both delay forms, every play mode with its cycles and interval.
TEST_F(SimulatedKeyboard, WhatIsReadGoesBackByteForByte)
{
    // 20 tables of 81 keys on 2 layers give 3240 records. The fixed seed makes every run produce
    // the same tables.
    constexpr int Tables = 20; // 3240 records
    RandomKeyRecords records(20261213);
    int serial = 0;
    for (int table = 0; table < Tables; ++table) {
        ASSERT_TRUE(writeRandomTable(device, records, serial));
        std::vector<std::vector<std::uint8_t>> held;
        for (int layer = 0; layer < LAYER_COUNT; ++layer) {
            for (int key = 1; key <= KEY_COUNT; ++key)
                held.push_back(orvoSimKeyPayload(layer, key));
        }

        const KeyReadResult read = readKeysFromDevice(device, theAppData, takeKeyAssignments(theAppData), 0);
        ASSERT_TRUE(applyKeyRead(theAppData, read));
        const KeyWriteResult written = writeKeysToDevice(device, theAppData, takeKeyAssignments(theAppData), 0);
        ASSERT_TRUE(written.transferred);
        // The message after << is evaluated only when the assertion fails, so unsent[0] is read
        // only when the list is not empty.
        ASSERT_TRUE(written.unsent.empty()) << "table " << table << " key " << written.unsent[0].key;
        for (int layer = 0; layer < LAYER_COUNT; ++layer) {
            for (int key = 1; key <= KEY_COUNT; ++key) {
                ASSERT_EQ(orvoSimKeyPayload(layer, key), held[static_cast<std::size_t>(layer * KEY_COUNT + key - 1)])
                    << "table " << table << " layer " << layer << " key " << key;
            }
        }
    }
}

// A keyboard table with values where the keyboard's own program sends 0 is read as it is, and written with 0.
TEST_F(SimulatedKeyboard, IgnoredMacroFieldsAreReadAsHeldAndWrittenAsZero)
{
    struct Case
    {
        int key;
        std::vector<int> held;
        std::vector<int> written;
    };
    // Each case pairs the array placed on the keyboard with the array that a write after reading
    // it is expected to send. Values are replaced by 0 only where the play mode or the delay form
    // makes the keyboard ignore them.
    const Case cases[] = {
        {4, {2, 1, 7, 1, 500, 2, 43, 20, 43}, {2, 1, 0, 1, 0, 2, 43, 20, 43}}, // held: cycles and interval
        {5, {2, 2, 9, 0, 40, 1, 43}, {2, 2, 0, 0, 40, 1, 43}},                 // toggled: cycles
        {6, {2, 0, 3, 1, 25, 2, 43, 20, 44}, {2, 0, 3, 1, 0, 2, 43, 20, 44}},  // delay steps: interval
        {7, {2, 0, 3, 0, 25, 1, 43}, {2, 0, 3, 0, 25, 1, 43}},                 // nothing ignored
    };
    // These arrays are placed with the library's own calls and bypass writeKeysToDevice, which
    // would already send 0 in the ignored fields.
    ASSERT_TRUE(device.prepare());
    for (const Case& c : cases) {
        std::vector<int> array = c.held;
        device.setKeyConfiguration(0, c.key, array.data(), static_cast<int>(array.size()));
    }
    ASSERT_TRUE(device.writeKeyConfigurationToDev(0));

    const KeyReadResult read = readKeysFromDevice(device, theAppData, takeKeyAssignments(theAppData), 0);
    ASSERT_TRUE(applyKeyRead(theAppData, read));
    const CItemList& held = theAppData.ComboKey[keySlot(4, 0)];
    // The read keeps the ignored values as they were held: 7 cycles and a delay of 500 for key 4.
    EXPECT_EQ(held.Cycles, 7);
    EXPECT_EQ(held.Delay, 500u);
    for (const Case& c : cases) {
        const int slot = keySlot(c.key, 0);
        // holdsValuesWrittenAsZero must be true for keys 4, 5 and 6, whose written arrays differ
        // from what was held. It must be false for key 7, where both are the same.
        EXPECT_EQ(holdsValuesWrittenAsZero(theAppData.Mode[slot], theAppData.ComboKey[slot]), c.held != c.written)
            << "key " << c.key;
    }

    ASSERT_TRUE(writeKeysToDevice(device, theAppData, takeKeyAssignments(theAppData), 0).transferred);
    for (const Case& c : cases)
        EXPECT_EQ(orvoSimKeyConfiguration(0, c.key), c.written) << "key " << c.key;
}

TEST_F(SimulatedKeyboard, LightRoundTrip)
{
    for (int row = 0; row < LIGHT_ROWS; ++row) {
        theAppData.lightValues[row][0] = row;
        theAppData.lightValues[row][1] = 255 - row;
        // Row 81's blue is 300, and only its low byte, 44, is sent. Every other blue value is 7.
        theAppData.lightValues[row][2] = row == 81 ? 300 : 7; // only the low byte travels
    }
    ASSERT_TRUE(writeLightToDevice(device, takeLightValues(theAppData)));
    const std::vector<std::uint8_t> stored = orvoSimLight();
    // The keyboard stores 81 areas of 3 bytes, 243 in all. Area 1 red is at index 0, and area 81
    // blue is at index 242.
    ASSERT_EQ(stored.size(), 243u);
    EXPECT_EQ(stored[0], 1);    // area 1 red
    EXPECT_EQ(stored[242], 44); // area 81 blue, 300 & 0xFF

    // Every value is set to -1 before the read, so values that come back prove what the read
    // applied. A -1 that remains shows what it left alone.
    for (auto& row : theAppData.lightValues)
        row[0] = row[1] = row[2] = -1;
    const LightReadResult read = readLightFromDevice(device);
    ASSERT_TRUE(read.transferred);
    ASSERT_TRUE(applyLightRead(theAppData, read));
    EXPECT_EQ(theAppData.lightValues[0][0], -1); // row 0 belongs to no area
    EXPECT_EQ(theAppData.lightValues[1][0], 1);
    // Row 1's green was written as 255 - 1, so it reads back as 254.
    EXPECT_EQ(theAppData.lightValues[1][1], 254);
    EXPECT_EQ(theAppData.lightValues[40][2], 7);
    EXPECT_EQ(theAppData.lightValues[81][2], 44);
}

} // namespace
