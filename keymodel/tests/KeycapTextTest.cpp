/*
 * Checks how a key's assignment turns into its cap and its read-out name in Chinese and English,
 * and which assignments count as the same. Each case in the main table builds a fresh model in a
 * fixed order: build the key catalogue, reset to factory defaults, set the language, then apply
 * the case's change. The helpers write mode, hardware code and content straight into a key's slot,
 * or add named entries to a catalogue. keycapText gives the cap's look, text and mark. keyMeaning
 * and functionName give whole names, with no shortening.
 */
#include "KeycapText.h"
#include "AppData.h"
#include "KeyboardLayout.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Appends the texts in the order given, so {u"Ctrl", u"V"} gives a list whose items read Ctrl,
// then V.
CItemList contentOf(std::initializer_list<std::u16string> items)
{
    CItemList content;
    for (const std::u16string& item : items)
        content.append(item);
    return content;
}

// The key and layer map to one slot through keySlot, and all three per-slot arrays are written at
// that slot. content defaults to an empty list for modes that use none.
void assign(CAppData& data, int key, int layer, int mode, int hwCode, const CItemList& content = {})
{
    const int slot = keySlot(key, layer);
    data.Mode[slot] = mode;
    data.HWCode[slot] = hwCode;
    data.ComboKey[slot].assign(content);
}

// A catalogue entry named name with content, as the key dialog keeps it.
void addEntry(CItemList& catalogue, const std::u16string& name, const CItemList& content)
{
    // The new entry's index is the current count, so each call grows the catalogue by one and
    // fills the last place. Calling it twice, as the first macro case does, puts the second entry
    // at index 1.
    const std::size_t index = catalogue.count();
    catalogue.growTo(index + 1);
    catalogue.replaceAt(index, name, content);
}

const std::u16string kLongMacroName = u"Copy the whole line and paste it twice below";
// A name no key cap can show whole: the cap holds its start.
const std::u16string kMillionName(1000000, u'M');
// The cap for kMillionName shows its first 256 characters and an ellipsis. A macro with that name
// and a combination of two such keys both expect this same 257-character text.
const std::u16string kMillionNameShown = std::u16string(256, u'M') + u"…";

TEST(KeycapText, WhatEachAssignmentShowsInBothLanguages)
{
    // One table row: key and layer to inspect, an optional change applied after the defaults, then
    // the expected look, the text per language and the mark. mark defaults to None where a row
    // leaves it out.
    struct Case
    {
        const char* what;
        int key;
        int layer;
        std::function<void(CAppData&)> change;
        KeycapLook look;
        std::u16string zh;
        std::u16string en;
        KeycapMark mark = KeycapMark::None;
    };
    const CItemList copyLine = contentOf({u"Home", u"Shift", u"End"});
    const CItemList greeting = contentOf({u"H", u"I"});
    // Rows with no change read the factory cap. Key 2 on layer 0 shows F1 as Printed, while key 2
    // on layer 1 is Unused yet still shows F1.
    const Case cases[] = {
        {"factory first layer", 2, 0, {}, KeycapLook::Printed, u"F1", u"F1"},
        {"factory Fn layer function", 1, 1, {}, KeycapLook::Printed, u"ESC", u"ESC"},
        {"factory Fn layer nothing", 2, 1, {}, KeycapLook::Unused, u"F1", u"F1"},
        {"multimedia", 2, 0, [](CAppData& d) { assign(d, 2, 0, KeyMode::Multimedia, 111); }, KeycapLook::Reassigned,
         u"播放/暂停", u"Play/Pause"},
        {"single key", 2, 0, [](CAppData& d) { assign(d, 2, 0, KeyMode::Single, 43); }, KeycapLook::Reassigned, u"A",
         u"A"},
        {"mouse on the Fn layer", 2, 1, [](CAppData& d) { assign(d, 2, 1, KeyMode::Mouse, 126); },
         KeycapLook::Reassigned, u"左移", u"Move Left"},
        {"power", 13, 1, [](CAppData& d) { assign(d, 13, 1, KeyMode::Power, 75); }, KeycapLook::Reassigned, u"唤醒",
         u"WakeUp"},
        // A read calls the factory's function codes Single: the key still does what it did.
        {"factory code, other mode", 1, 1, [](CAppData& d) { assign(d, 1, 1, KeyMode::Single, 135); },
         KeycapLook::Printed, u"ESC", u"ESC"},
        {"combination", 62, 0,
         [](CAppData& d) {
             // A combination's cap joins its keys with a plus sign, the same in both languages.
             assign(d, 62, 0, KeyMode::Combo, 0, contentOf({u"Ctrl", u"V"}));
         },
         KeycapLook::Reassigned, u"Ctrl+V", u"Ctrl+V"},
        {"macro of the catalogue", 3, 0,
         [&](CAppData& d) {
             // An entry with other content comes first, so the cap must take the name of the entry
             // whose content matches (kLongMacroName at index 1), not simply the first entry.
             addEntry(d.PredefinedMacro, u"other", greeting);
             addEntry(d.PredefinedMacro, kLongMacroName, copyLine);
             assign(d, 3, 0, KeyMode::Macro, 0, copyLine);
         },
         KeycapLook::Reassigned, kLongMacroName, kLongMacroName, KeycapMark::Macro},
        // Read from the keyboard, a macro has no name: its kind stands for it.
        {"macro of no entry", 3, 1, [&](CAppData& d) { assign(d, 3, 1, KeyMode::Macro, 0, copyLine); },
         KeycapLook::Reassigned, u"宏定义", u"Macro", KeycapMark::Macro},
        {"emulation of the catalogue", 4, 0,
         [&](CAppData& d) {
             // As with macros, the emulation cap takes the name of the PredefinedEmu entry whose
             // content matches, and marks the cap Emulation.
             addEntry(d.PredefinedEmu, u"Greeting", greeting);
             assign(d, 4, 0, KeyMode::Emulation, 0, greeting);
         },
         KeycapLook::Reassigned, u"Greeting", u"Greeting", KeycapMark::Emulation},
        {"NotSet", 1, 0, [](CAppData& d) { assign(d, 1, 0, KeyMode::NotSet, 1); }, KeycapLook::Unused, u"ESC", u"ESC"},
        {"macro named by a million characters", 3, 0,
         [&](CAppData& d) {
             // Only the cap shortens this name. The keyMeaning test below expects it whole.
             addEntry(d.PredefinedMacro, kMillionName, copyLine);
             assign(d, 3, 0, KeyMode::Macro, 0, copyLine);
         },
         KeycapLook::Reassigned, kMillionNameShown, kMillionNameShown, KeycapMark::Macro},
        {"combination of a key named by a million characters", 62, 0,
         [&](CAppData& d) {
             assign(d, 62, 0, KeyMode::Combo, 0, contentOf({kMillionName, kMillionName}));
         },
         KeycapLook::Reassigned, kMillionNameShown, kMillionNameShown},
    };
    for (const Case& c : cases) {
        // Every case runs once per language, and SCOPED_TRACE labels failures with the case and
        // the language.
        for (const char* language : {LANGUAGE_CHINESE, LANGUAGE_ENGLISH}) {
            SCOPED_TRACE(std::string(c.what) + " " + language);
            // A new model for each case and language keeps one row's change out of the next.
            CAppData data;
            buildKeyCatalogue(data);
            resetToDefaults(data);
            data.language = language;
            // An empty std::function means the case reads the untouched factory state.
            if (c.change)
                c.change(data);
            const KeycapText cap = keycapText(data, c.key, c.layer);
            EXPECT_EQ(cap.look, c.look);
            // One row holds both expected texts, and the active language picks which one to
            // compare.
            EXPECT_EQ(cap.text, std::string_view(language) == LANGUAGE_CHINESE ? c.zh : c.en);
            EXPECT_EQ(cap.mark, c.mark);
            // The other layer keeps its own cap.
            EXPECT_NE(keycapText(data, c.key, 1 - c.layer).look, KeycapLook::Reassigned);
        }
    }
}

// Names for reading out: factory functions by their dialog name, unassigned keys as NotSet, and
// catalogue key names translated into Chinese where a Chinese name exists.
TEST(KeycapText, MeaningOfEveryKeyForTheNamesReadOut)
{
    CAppData data;
    buildKeyCatalogue(data);
    resetToDefaults(data);
    data.language = LANGUAGE_CHINESE;
    EXPECT_EQ(keyMeaning(data, 2, 0, data.language), u"F1");
    EXPECT_EQ(keyMeaning(data, 1, 1, data.language), u"背光100%全亮"); // as the key dialog's function page names it
    EXPECT_EQ(keyMeaning(data, 2, 1, data.language), u"未设置");
    assign(data, 62, 0, KeyMode::Combo, 0);
    EXPECT_EQ(keyMeaning(data, 62, 0, data.language), u"组合键"); // a combination without keys
    // A key whose catalogue name is made of English words goes by its Chinese name in Chinese.
    EXPECT_EQ(keyMeaning(data, 27, 0, data.language), u"退格");
    EXPECT_EQ(keyMeaning(data, 58, 0, data.language), u"左Shift");
    EXPECT_EQ(keyMeaning(data, 30, 0, data.language), u"Q");
    data.language = LANGUAGE_ENGLISH;
    EXPECT_EQ(keyMeaning(data, 2, 1, data.language), u"NotSet");
    EXPECT_EQ(keyMeaning(data, 27, 0, data.language), u"BACKSPACE");
    EXPECT_EQ(functionName(data, 135, LANGUAGE_ENGLISH), u"100% all bright"); // the catalogue: "Backlight 100%"
    EXPECT_EQ(functionName(data, 107, LANGUAGE_CHINESE), u"小键盘回车");
    // The names read out are whole, however long.
    assign(data, 62, 0, KeyMode::Combo, 0, contentOf({kMillionName, u"V"}));
    EXPECT_EQ(keyMeaning(data, 62, 0, data.language), kMillionName + u"+V");
    // Key numbers 0 and 82, and layers 2 and -1, give empty text from both keyMeaning and
    // keycapText, with no name at all.
    for (const auto& [key, layer] : {std::pair{0, 0}, {82, 0}, {1, 2}, {1, -1}}) {
        EXPECT_EQ(keyMeaning(data, key, layer, data.language), u"");
        EXPECT_EQ(keycapText(data, key, layer).text, u"");
    }
}

TEST(KeycapText, SameAssignmentComparesWhatTheModeUses)
{
    const CItemList a = contentOf({u"Ctrl", u"C"});
    const CItemList b = contentOf({u"Ctrl", u"V"});
    // Two NotSet keys match whatever their codes and contents.
    EXPECT_TRUE(sameAssignment(KeyMode::NotSet, 5, a, KeyMode::NotSet, 9, b));
    // Single compares codes only: different contents with code 5 still match, and codes 5 and 6 do
    // not.
    EXPECT_TRUE(sameAssignment(KeyMode::Single, 5, a, KeyMode::Single, 5, b));
    EXPECT_FALSE(sameAssignment(KeyMode::Single, 5, a, KeyMode::Single, 6, a));
    // Single 135 and Function 135 match. This agrees with the factory-code row above, where a key
    // read back as Single still shows its printed cap.
    EXPECT_TRUE(sameAssignment(KeyMode::Single, 135, a, KeyMode::Function, 135, b));
    EXPECT_FALSE(sameAssignment(KeyMode::Multimedia, 111, a, KeyMode::Mouse, 126, a));
    EXPECT_FALSE(sameAssignment(KeyMode::Single, 5, a, KeyMode::Combo, 5, a));
    EXPECT_FALSE(sameAssignment(KeyMode::Single, 5, a, KeyMode::NotSet, 5, a));
    // Combo compares content and ignores the code: codes 1 and 2 with equal content match, and
    // code 1 with different content does not.
    EXPECT_TRUE(sameAssignment(KeyMode::Combo, 1, a, KeyMode::Combo, 2, a));
    EXPECT_FALSE(sameAssignment(KeyMode::Combo, 1, a, KeyMode::Combo, 1, b));
    CItemList slower = a;
    slower.Delay = 90;
    // For Emulation, the list's Delay takes part in the comparison, so equal items with a
    // different Delay do not match.
    EXPECT_FALSE(sameAssignment(KeyMode::Emulation, 0, a, KeyMode::Emulation, 0, slower));
}

} // namespace
