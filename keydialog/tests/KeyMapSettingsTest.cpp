/*
 * Exercises CKeyMapSettings, the dialog model that edits one key's assignment, against the global
 * theAppData. SetUp resets theAppData before each test, points it at key 30 on layer 0, and
 * installs small catalogues: combinations A, B and C with a 5-row view, macro M, and emulations E
 * and F. Each test opens a dialog, drives its page, entry and edit methods, and then checks one of
 * two things: the dialog's own lists, or, after confirm, the Mode, HWCode and ComboKey slots and
 * the Predefined catalogues written back into theAppData. Table-driven tests call SetUp again for
 * every row because all rows share that one global model.
 */
#include "KeyMapSettings.h"

#include <AppData.h>
#include <KeyCatalogue.h>
#include <KeyboardLayout.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// Serves both as theAppData.currentKey in SetUp and as the key index that setKey and the checks
// pass to keySlot, so every slot a test writes or reads belongs to this key.
constexpr int KeyQ = 30; // factory: Q (29) on the first layer, nothing on the Fn layer

// Builds a key content with one item per text, in order, and a view of sizeOfView rows; unlike
// catalogue it never calls selectIndex.
CItemList content(std::initializer_list<const char16_t*> items, int sizeOfView = 7)
{
    CItemList list(sizeOfView);
    for (const char16_t* item : items) {
        list.append(item);
    }
    return list;
}

// A catalogue of entries named after their single item.
CItemList catalogue(std::initializer_list<const char16_t*> names, int sizeOfView)
{
    CItemList list(sizeOfView);
    for (const char16_t* name : names) {
        list.append(name);
        // setChild uses CursorPos as the row of the name just appended; giving each entry a
        // one-item content equal to its name lets a test tell which entry is shown by comparing
        // contents.
        list.setChild(list.CursorPos, content({name}, sizeOfView));
    }
    // Selects the first entry, so a dialog opened on a key whose content matches no entry starts
    // on entry 0 of that catalogue.
    list.selectIndex(0);
    return list;
}

class KeyMapSettingsTest : public ::testing::Test
{
protected:
    // Runs once for the whole suite; SetUp never calls buildKeyCatalogue again.
    static void SetUpTestSuite() { buildKeyCatalogue(theAppData); }

    // Rows of table tests call this again so that no row sees another row's writes to the global
    // model.
    void SetUp() override
    {
        resetToDefaults(theAppData);
        theAppData.language = LANGUAGE_ENGLISH;
        theAppData.currentKey = KeyQ;
        theAppData.currentLayer = 0;
        theAppData.PredefinedCombo = catalogue({u"A", u"B", u"C"}, 5);
        theAppData.PredefinedMacro = catalogue({u"M"}, 7);
        theAppData.PredefinedEmu = catalogue({u"E", u"F"}, 7);
    }

    // Writes the three per-slot arrays of KeyQ on the given layer, whatever theAppData.currentKey
    // says; the default content is an empty list with a 7-row view.
    void setKey(int mode, int hwCode, const CItemList& keyContent = CItemList(7), int layer = 0)
    {
        const int slot = keySlot(KeyQ, layer);
        theAppData.Mode[slot] = mode;
        theAppData.HWCode[slot] = hwCode;
        theAppData.ComboKey[slot] = keyContent;
    }

    // The dialog reads the current key and layer when open() runs, so a test must change
    // currentKey or currentLayer before calling this.
    CKeyMapSettings opened()
    {
        CKeyMapSettings settings(theAppData);
        settings.open();
        return settings;
    }
};

// One key mode per row: the slot written before open and what the dialog shows afterwards. keyBox
// is the single-key box text, "-- --" when no single key is shown; chosenCode is -1 where the page
// chooses nothing.
struct OpenRow
{
    const char* name;
    int mode;
    int hwCode;
    std::initializer_list<const char16_t*> keyContent;
    int page;
    bool singleMode;
    const char16_t* keyBox;
    int chosenCode;           // of the page, pages 4 to 7
    const char16_t* selected; // the selected entry's name, pages 1 (combination) to 3
    std::size_t entries;      // and the entry count then
};

TEST_F(KeyMapSettingsTest, OpensOnThePageAndEntryOfTheKeysMode)
{
    // Mode 42 is no known mode and opens like NotSet: page 1, single mode, empty key box. A
    // content that matches no catalogue entry adds a selected "default" entry, so the 3
    // combinations become 4 and the 1 macro becomes 2. A combination opens on page 1 with
    // singleMode false.
    const OpenRow rows[] = {
        {"single", KeyMode::Single, 29, {}, 1, true, u"Q", -1, nullptr, 0},
        {"not set", KeyMode::NotSet, 29, {}, 1, true, u"-- --", -1, nullptr, 0},
        {"unknown mode", 42, 29, {}, 1, true, u"-- --", -1, nullptr, 0},
        {"multimedia", KeyMode::Multimedia, 111, {}, 4, true, u"-- --", 111, nullptr, 0},
        {"mouse", KeyMode::Mouse, 199, {}, 5, true, u"-- --", 199, nullptr, 0},
        {"function", KeyMode::Function, 156, {}, 6, true, u"-- --", 156, nullptr, 0},
        {"power", KeyMode::Power, 76, {}, 7, true, u"-- --", 76, nullptr, 0},
        {"combination in the catalogue", KeyMode::Combo, 0, {u"B"}, 1, false, u"-- --", -1, u"B", 3},
        {"combination not in it", KeyMode::Combo, 0, {u"A", u"B"}, 1, false, u"-- --", -1, u"default", 4},
        {"macro in the catalogue", KeyMode::Macro, 0, {u"M"}, 2, true, u"-- --", -1, u"M", 1},
        {"macro not in it", KeyMode::Macro, 0, {u"X"}, 2, true, u"-- --", -1, u"default", 2},
        {"emulation in the catalogue", KeyMode::Emulation, 0, {u"F"}, 3, true, u"-- --", -1, u"F", 2},
    };
    for (const OpenRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Resets the model so that the previous row's slot and catalogue changes are gone.
        SetUp();
        setKey(row.mode, row.hwCode, content(row.keyContent));
        const CKeyMapSettings settings = opened();
        EXPECT_EQ(settings.page(), row.page);
        EXPECT_EQ(settings.singleMode(), row.singleMode);
        EXPECT_EQ(settings.singleKeyName(), row.keyBox);
        EXPECT_EQ(settings.chosenCode(row.page), row.chosenCode);
        if (row.selected == nullptr) {
            continue;
        }
        // Pages 1 to 3 each have their own entry list and shown content; the row's page picks
        // which pair is checked.
        const CItemList& list = row.page == 1   ? settings.comboList()
                                : row.page == 2 ? settings.macroList()
                                                : settings.emuList();
        const CItemList& shown = row.page == 1   ? settings.comboContent()
                                 : row.page == 2 ? settings.macroContent()
                                                 : settings.emuContent();
        EXPECT_EQ(list.itemAt(list.CursorPos), row.selected);
        EXPECT_EQ(list.count(), row.entries);
        // The shown content equals the key's own content even when a catalogue entry matches it.
        EXPECT_TRUE(shown.equals(content(row.keyContent)));
    }
}

// layer is set as currentLayer before the dialog opens; act runs on the opened dialog before
// confirm.
struct ConfirmRow
{
    const char* name;
    int layer;
    std::function<void(CKeyMapSettings&)> act;
    int mode[2]; // Mode and HWCode of the key on both layers afterwards
    int hwCode[2];
};

TEST_F(KeyMapSettingsTest, ConfirmAssignsWhatThePageShows)
{
    // Empty clears Mode to 0 but keeps HWCode 29. The Fn key code 156 on page 6 is written to both
    // layers whichever layer is open, while function 148 writes only the open layer. Choosing 111
    // twice leaves nothing chosen, so the key confirms as 0 and keeps 29. Power on layer 1 leaves
    // layer 0 at its factory Single 29. A combination confirms with HWCode 0, and a new empty
    // entry confirms like Empty.
    const ConfirmRow rows[] = {
        {"Empty keeps the hardware code", 0, [](CKeyMapSettings& s) { s.empty(); }, {0, 0}, {29, 0}},
        {"Fn Key on the first layer sets both",
         0,
         [](CKeyMapSettings& s) {
             s.showPage(6);
             s.chooseEntry(156);
         },
         {KeyMode::Function, KeyMode::Function},
         {156, 156}},
        {"Fn Key on the Fn layer sets both",
         1,
         [](CKeyMapSettings& s) {
             s.showPage(6);
             s.chooseEntry(156);
         },
         {KeyMode::Function, KeyMode::Function},
         {156, 156}},
        {"another function sets one layer",
         0,
         [](CKeyMapSettings& s) {
             s.showPage(6);
             s.chooseEntry(148);
         },
         {KeyMode::Function, 0},
         {148, 0}},
        {"a second click unchooses",
         0,
         [](CKeyMapSettings& s) {
             s.showPage(4);
             s.chooseEntry(111);
             s.chooseEntry(111);
         },
         {0, 0},
         {29, 0}},
        {"power",
         1,
         [](CKeyMapSettings& s) {
             s.showPage(7);
             s.chooseEntry(77);
         },
         {KeyMode::Single, KeyMode::Power},
         {29, 77}},
        {"combination", 0, [](CKeyMapSettings& s) { s.toggleSingleMode(); }, {KeyMode::Combo, 0}, {0, 0}},
        {"new empty combination",
         0,
         [](CKeyMapSettings& s) {
             s.toggleSingleMode();
             s.newEntry();
         },
         {0, 0},
         {29, 0}},
        {"macro", 0, [](CKeyMapSettings& s) { s.showPage(2); }, {KeyMode::Macro, 0}, {0, 0}},
        {"new empty emulation",
         0,
         [](CKeyMapSettings& s) {
             s.showPage(3);
             s.newEntry();
         },
         {0, 0},
         {29, 0}},
    };
    for (const ConfirmRow& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        theAppData.currentLayer = row.layer;
        CKeyMapSettings settings = opened();
        row.act(settings);
        // Each row's key is in range, so confirm must succeed before the slots are compared.
        EXPECT_TRUE(settings.confirm());
        for (int layer = 0; layer < 2; ++layer) {
            // Both layers are checked because some choices write the other layer too and others
            // must leave it alone.
            EXPECT_EQ(theAppData.Mode[keySlot(KeyQ, layer)], row.mode[layer]) << "layer " << layer;
            EXPECT_EQ(theAppData.HWCode[keySlot(KeyQ, layer)], row.hwCode[layer]) << "layer " << layer;
        }
    }
}

// Confirm keeps what was made on every page, whichever page assigns the key; without it nothing is kept.
TEST_F(KeyMapSettingsTest, ConfirmKeepsTheEditsOfEveryCatalogue)
{
    struct Row
    {
        int confirmedPage;
        int mode; // the key's assignment comes from the page shown
    };
    // The page shown at confirm decides the key's mode: page 1 in single mode gives Single, and
    // page 4 with nothing chosen gives NotSet. The catalogue edits made on the other pages are
    // expected in every case.
    for (const Row& row :
         {Row{1, KeyMode::Single}, Row{2, KeyMode::Macro}, Row{3, KeyMode::Emulation}, Row{4, KeyMode::NotSet}}) {
        SCOPED_TRACE(row.confirmedPage);
        SetUp();
        CKeyMapSettings settings = opened(); // on key Q: page 1, single key Q
        settings.showPage(2);
        // Each new entry is named through commitName, and its edited content is stored with
        // storeContent before the page changes.
        settings.newEntry();
        settings.commitName(u"kept");
        settings.editableContent(2)->append(u"K");
        settings.storeContent(2);
        settings.showPage(3);
        settings.newEntry();
        settings.commitName(u"Typing");
        settings.editableContent(3)->append(u"T");
        settings.storeContent(3);
        settings.showPage(1);
        settings.toggleSingleMode();
        // In combination mode removeEntry takes the selected entry, A; toggling back keeps page 1
        // as a single-key assignment.
        settings.removeEntry(); // A
        settings.toggleSingleMode();
        const CItemList macrosBefore = theAppData.PredefinedMacro;
        const CItemList emulationsBefore = theAppData.PredefinedEmu;
        const CItemList combosBefore = theAppData.PredefinedCombo;

        // Until Confirm the model holds none of it: Cancel drops it all.
        EXPECT_EQ(theAppData.PredefinedMacro.itemTexts(), macrosBefore.itemTexts());
        EXPECT_EQ(theAppData.PredefinedEmu.itemTexts(), emulationsBefore.itemTexts());
        EXPECT_EQ(theAppData.PredefinedCombo.itemTexts(), combosBefore.itemTexts());

        settings.showPage(row.confirmedPage);
        // ASSERT stops the row, since the catalogue checks below mean nothing if confirm wrote
        // nothing.
        ASSERT_TRUE(settings.confirm());
        EXPECT_EQ(theAppData.Mode[keySlot(KeyQ, 0)], row.mode);
        // Expected after confirm: macros M and kept, emulations E, F and Typing with F's content
        // untouched, and combinations B and C with B still holding its own content.
        EXPECT_EQ(theAppData.PredefinedMacro.itemTexts(), (std::vector<std::u16string>{u"M", u"kept"}));
        EXPECT_TRUE(theAppData.PredefinedMacro.childLists()[1].equals(content({u"K"})));
        EXPECT_EQ(theAppData.PredefinedEmu.itemTexts(), (std::vector<std::u16string>{u"E", u"F", u"Typing"}));
        EXPECT_TRUE(theAppData.PredefinedEmu.childLists()[2].equals(content({u"T"})));
        EXPECT_TRUE(theAppData.PredefinedEmu.childLists()[1].equals(content({u"F"})));
        EXPECT_EQ(theAppData.PredefinedCombo.itemTexts(), (std::vector<std::u16string>{u"B", u"C"}));
        EXPECT_TRUE(theAppData.PredefinedCombo.childLists()[0].equals(content({u"B"})));
    }
}

// The dialog keeps the contents of untouched entries in the model until confirm; removing and adding entries
// before it must leave every name with its own content, at the first confirm and at a second one.
TEST_F(KeyMapSettingsTest, ConfirmKeepsEachEntrysContentWithItsName)
{
    CKeyMapSettings settings = opened();
    settings.toggleSingleMode();
    settings.clickEntryRow(1);
    // With B at row 1 removed, C moves up into the selected row and its content is shown.
    settings.removeEntry(); // B; C is shown
    EXPECT_TRUE(settings.comboContent().equals(content({u"C"})));
    settings.newEntry();
    settings.commitName(u"N");
    // The loop confirms twice, so the first confirm must leave the dialog's lists and contents in
    // a state that writes the same catalogue again.
    for (int confirmation = 1; confirmation <= 2; ++confirmation) {
        SCOPED_TRACE(confirmation);
        ASSERT_TRUE(settings.confirm());
        const CItemList& written = theAppData.PredefinedCombo;
        EXPECT_EQ(written.itemTexts(), (std::vector<std::u16string>{u"A", u"C", u"N"}));
        ASSERT_EQ(written.childLists().size(), 3u);
        EXPECT_TRUE(written.childLists()[0].equals(content({u"A"})));
        EXPECT_TRUE(written.childLists()[1].equals(content({u"C"})));
        // N was only named and never given steps, so its content is empty.
        EXPECT_EQ(written.childLists()[2].count(), 0u);
    }
}

// "Power" (77) leads back to a key code without a hardware code, so it cannot be confirmed as a single key.
TEST_F(KeyMapSettingsTest, ASingleKeyWithoutAHardwareCodeConfirmsAsNotSet)
{
    setKey(KeyMode::Single, 77);
    CKeyMapSettings settings = opened();
    EXPECT_EQ(settings.page(), 1);
    ASSERT_TRUE(settings.confirm());
    // The mode falls back to NotSet, yet the hardware code 77 stays in the slot.
    EXPECT_EQ(theAppData.Mode[keySlot(KeyQ, 0)], KeyMode::NotSet);
    EXPECT_EQ(theAppData.HWCode[keySlot(KeyQ, 0)], 77);
}

TEST_F(KeyMapSettingsTest, ConfirmOnAKeyOutOfRangeWritesNothing)
{
    // Keys 0, 82 and -1 and layers 2 and -1 lie outside the key slots. The dialog still opens on
    // page 1, but confirm returns false, and the combination catalogue keeps its 3 entries, so the
    // new entry is not written either.
    const std::pair<int, int> keys[] = {{0, 0}, {82, 0}, {-1, 0}, {KeyQ, 2}, {KeyQ, -1}};
    for (const auto& [key, layer] : keys) {
        SetUp();
        theAppData.currentKey = key;
        theAppData.currentLayer = layer;
        CKeyMapSettings settings = opened();
        EXPECT_EQ(settings.page(), 1) << key << " " << layer;
        settings.toggleSingleMode();
        settings.newEntry();
        EXPECT_FALSE(settings.confirm()) << key << " " << layer;
        EXPECT_EQ(theAppData.PredefinedCombo.count(), 3u) << key << " " << layer;
    }
}

// Read by testFactoryCode, which ignores both of its arguments; each row sets it before
// constructing the dialog with that function as its factory lookup.
int g_factoryCode = 0;
int testFactoryCode(int, int)
{
    return g_factoryCode;
}

TEST_F(KeyMapSettingsTest, DefaultPreparesThePageOfTheFactoryCode)
{
    struct Row
    {
        int code;
        int page;
        const char16_t* keyBox;
        int chosenCode;
    };
    // Factory codes map to pages by range in these rows. 160 shows the extra key "<>|" on page 1,
    // 29 shows Q, 0 shows nothing, and 107 shows "(Enter)". 108 and 125 go to page 4, 126 and 134
    // to page 5, 135 and 198 to page 6. 199 changes nothing, so the Power page with its chosen 76
    // stays.
    const Row rows[] = {
        {160, 1, u"<>|", -1}, // the keyboard's extra key, not a function
        {29, 1, u"Q", -1},       {0, 1, u"-- --", -1},    {107, 1, u"(Enter)", -1}, {108, 4, u"-- --", 108},
        {125, 4, u"-- --", 125}, {126, 5, u"-- --", 126}, {134, 5, u"-- --", 134},  {135, 6, u"-- --", 135},
        {198, 6, u"-- --", 198}, {199, 7, u"-- --", 76}, // nothing changes: the Power page stays
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        SetUp();
        // The key starts on the Power page, so each row also shows whether restoreDefault leaves
        // page 7.
        setKey(KeyMode::Power, 76);
        g_factoryCode = row.code;
        CKeyMapSettings settings(theAppData, testFactoryCode);
        settings.open();
        settings.restoreDefault();
        EXPECT_EQ(settings.page(), row.page);
        EXPECT_EQ(settings.singleKeyName(), row.keyBox);
        EXPECT_EQ(settings.chosenCode(settings.page()), row.chosenCode);
        // Single mode exists only on page 1, so it is checked only there.
        if (row.page == 1) {
            EXPECT_TRUE(settings.singleMode());
        }
    }

    // The factory table itself: Fn on both layers of key 76, My computer on the Fn layer of key 61.
    theAppData.currentKey = 76;
    // Constructed without a factory function, so restoreDefault reads the dialog's own factory
    // table for key 76.
    CKeyMapSettings fn = opened();
    fn.restoreDefault();
    EXPECT_EQ(fn.page(), 6);
    EXPECT_EQ(fn.chosenCode(6), 156);
    theAppData.currentKey = 61;
    theAppData.currentLayer = 1;
    CKeyMapSettings media = opened();
    media.restoreDefault();
    // Key 61 on layer 1 restores My computer, code 118, on the multimedia page.
    EXPECT_EQ(media.chosenCode(4), 118);
}

TEST_F(KeyMapSettingsTest, DefaultThenConfirmGivesTheExtraKeyAsASingleKey)
{
    // 160 shows as "<>|" on page 1 and confirms as a Single key whose HWCode is 160.
    g_factoryCode = 160;
    CKeyMapSettings settings(theAppData, testFactoryCode);
    settings.open();
    settings.restoreDefault();
    ASSERT_TRUE(settings.confirm());
    EXPECT_EQ(theAppData.Mode[keySlot(KeyQ, 0)], KeyMode::Single);
    EXPECT_EQ(theAppData.HWCode[keySlot(KeyQ, 0)], 160);
}

// proposed is the name the editor opens with; editorRow is its row counted from the first shown
// entry; viewStartAt is the list's scroll position after newEntry.
struct NewRow
{
    const char* name;
    int page;
    const char* language;
    std::initializer_list<const char16_t*> entries;
    const char16_t* proposed;
    int editorRow;
    int viewStartAt;
};

TEST_F(KeyMapSettingsTest, NewProposesTheFirstFreeNameAndEditsTheNewRow)
{
    // The name is the first free number of the language's stem. With "New Combo 1", "New Combo 3"
    // and "new combo 2" it proposes "New Combo 2", so the lower-case name does not take number 2.
    // Seven macros fill a 7-row view, so the eighth scrolls the view to 1 and lands on row 6. The
    // sixth combination lands on row 4 with view 1, as in a 5-row view, although this catalogue
    // was built with 7.
    const NewRow rows[] = {
        {"empty macro list", 2, LANGUAGE_ENGLISH, {}, u"New Macro 1", 0, 0},
        {"empty macro list, Chinese", 2, LANGUAGE_CHINESE, {}, u"宏定义1", 0, 0},
        {"gap in the combinations",
         1,
         LANGUAGE_ENGLISH,
         {u"New Combo 1", u"New Combo 3", u"new combo 2"},
         u"New Combo 2",
         3,
         0},
        {"full page of macros", 2, LANGUAGE_ENGLISH, {u"1", u"2", u"3", u"4", u"5", u"6", u"7"}, u"New Macro 1", 6, 1},
        {"eighth emulation", 3, LANGUAGE_CHINESE, {u"1", u"2", u"3", u"4", u"5", u"6", u"7"}, u"模拟击键1", 6, 1},
        {"sixth combination", 1, LANGUAGE_ENGLISH, {u"1", u"2", u"3", u"4", u"5"}, u"New Combo 1", 4, 1},
    };
    for (const NewRow& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        theAppData.language = row.language;
        CItemList& target = row.page == 1   ? theAppData.PredefinedCombo
                            : row.page == 2 ? theAppData.PredefinedMacro
                                            : theAppData.PredefinedEmu;
        target = catalogue(row.entries, 7);
        CKeyMapSettings settings = opened();
        settings.showPage(row.page);
        // newEntry on page 1 needs combination mode.
        if (row.page == 1) {
            settings.toggleSingleMode();
        }
        settings.newEntry();
        ASSERT_TRUE(settings.nameEditor().has_value());
        EXPECT_EQ(settings.nameEditor()->text, row.proposed);
        EXPECT_EQ(settings.nameEditor()->row, row.editorRow);
        const CItemList& list = row.page == 1   ? settings.comboList()
                                : row.page == 2 ? settings.macroList()
                                                : settings.emuList();
        EXPECT_EQ(list.ViewStartAt, row.viewStartAt);
        // CursorPos is the row within the view, the same row as the editor.
        EXPECT_EQ(list.CursorPos, row.editorRow);
        EXPECT_EQ(list.itemAt(row.editorRow), u""); // named only when the editor commits
        settings.commitName(u"typed");
        EXPECT_EQ(list.itemAt(row.editorRow), u"typed");
        EXPECT_EQ(list.count(), row.entries.size() + 1);
        EXPECT_FALSE(settings.nameEditor().has_value());
    }
}

// In single-key mode both calls change nothing: there are still 3 combinations and no editor.
TEST_F(KeyMapSettingsTest, NewAndRemoveOnPageOneNeedTheCombinationMode)
{
    CKeyMapSettings settings = opened();
    settings.newEntry();
    settings.removeEntry();
    EXPECT_EQ(settings.comboList().count(), 3u);
    EXPECT_FALSE(settings.nameEditor().has_value());
}

TEST_F(KeyMapSettingsTest, RemoveTakesTheSelectedEntryAndShowsTheNextSelected)
{
    CKeyMapSettings settings = opened();
    settings.showPage(3);
    // Removing the last entry selects the one before it, E, and shows its content.
    settings.clickEntryRow(1); // F, the last
    settings.removeEntry();
    EXPECT_EQ(settings.emuList().count(), 1u);
    EXPECT_EQ(settings.emuList().itemAt(settings.emuList().CursorPos), u"E");
    EXPECT_TRUE(settings.emuContent().equals(content({u"E"})));
    settings.removeEntry();
    // Removing from an empty list must not fail or change anything.
    settings.removeEntry(); // on the empty list
    EXPECT_EQ(settings.emuList().count(), 0u);
    EXPECT_EQ(settings.emuContent().count(), 0u);
    EXPECT_EQ(settings.contentScrollRange(), (CKeyMapSettings::ScrollRange{6, 7}));
}

// The first click on a row selects it and shows its content and combination text; a click on the
// row already selected opens the name editor on it.
TEST_F(KeyMapSettingsTest, ARowClickSelectsThenEditsTheName)
{
    CKeyMapSettings settings = opened();
    settings.clickEntryRow(2);
    EXPECT_EQ(settings.comboList().CursorPos, 2);
    EXPECT_TRUE(settings.comboContent().equals(content({u"C"})));
    EXPECT_EQ(settings.comboText(), u"C");
    EXPECT_FALSE(settings.nameEditor().has_value());
    settings.clickEntryRow(2);
    ASSERT_TRUE(settings.nameEditor().has_value());
    EXPECT_EQ(settings.nameEditor()->text, u"C");
    // An empty name is accepted and written as it is.
    settings.commitName(u""); // names are taken as typed
    EXPECT_EQ(settings.comboList().itemAt(2), u"");
}

// Faults: rows past the end, an empty list and an editor whose row has gone must neither add, remove nor rename.
TEST_F(KeyMapSettingsTest, TheCombinationBoxShowsAtMostSixtyFourKeys)
{
    struct Row
    {
        std::size_t keys;
        std::size_t shownNames; // "K" names in the box
        std::u16string_view ending;
    };
    // Up to 64 key names are shown; beyond that the text ends with the count of keys left out: 65
    // keys give "(+1)" and 1600 keys give 1600 - 64 = "(+1536)".
    for (const Row& row :
         {Row{2, 2, u"K + K"}, Row{64, 64, u"K + K"}, Row{65, 64, u"K + … (+1)"}, Row{1600, 64, u"K + … (+1536)"}}) {
        CItemList keys(5);
        for (std::size_t i = 0; i < row.keys; ++i)
            keys.append(u"K");
        setKey(KeyMode::Combo, 0, keys);
        const std::u16string text = opened().comboText();
        EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), u'K')), row.shownNames) << row.keys;
        EXPECT_TRUE(text.ends_with(row.ending)) << row.keys;
    }
}

TEST_F(KeyMapSettingsTest, RowsPastTheEndAndGoneRowsChangeNothing)
{
    // The first three acts must leave the list as it was. In the last, row 0 is already selected,
    // so the click opens the editor; removeEntry then takes A, and the commit must rename nothing,
    // which leaves B and C.
    const std::function<void(CKeyMapSettings&)> acts[] = {
        [](CKeyMapSettings& s) { s.clickEntryRow(3); }, // past the 3 entries
        [](CKeyMapSettings& s) { s.clickEntryRow(-1); },
        [](CKeyMapSettings& s) { s.commitName(u"x"); }, // no editor open
        [](CKeyMapSettings& s) {
            s.clickEntryRow(0); // the selected row: opens the editor
            s.removeEntry();    // the row under the editor goes
            s.commitName(u"x");
        },
    };
    int n = 0;
    for (const auto& act : acts) {
        SCOPED_TRACE(n++);
        SetUp();
        CKeyMapSettings settings = opened();
        settings.toggleSingleMode();
        const CItemList before = settings.comboList();
        act(settings);
        const CItemList& after = settings.comboList();
        EXPECT_EQ(after.indexOf(u"x"), -1);
        // Only the removal act changes the count, and that branch checks the entries left.
        if (after.count() == before.count()) {
            EXPECT_EQ(after.itemTexts(), before.itemTexts());
            EXPECT_EQ(after.CursorPos, before.CursorPos);
        } else {
            EXPECT_EQ(after.itemTexts(), (std::vector<std::u16string>{u"B", u"C"}));
        }
    }
}

TEST_F(KeyMapSettingsTest, RenameAfterScrollingNamesTheEntryItWasOpenedOn)
{
    theAppData.PredefinedMacro = catalogue({u"0", u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8"}, 7);
    CKeyMapSettings settings = opened();
    settings.showPage(2);
    settings.clickEntryRow(0);
    ASSERT_TRUE(settings.nameEditor().has_value());
    // Scrolling moves the view but not the editor's target, so the commit still renames entry 0
    // while entry 8 keeps its name.
    settings.scrollEntries(8);
    settings.commitName(u"renamed");
    EXPECT_EQ(settings.macroList().count(), 9u);
    EXPECT_EQ(settings.macroList().indexOf(u"renamed"), 0);
    EXPECT_EQ(settings.macroList().indexOf(u"8"), 8);
}

TEST_F(KeyMapSettingsTest, ScrollingTheEntryListShowsTheNewlySelectedContent)
{
    theAppData.PredefinedMacro = catalogue({u"0", u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8"}, 7);
    CKeyMapSettings settings = opened();
    settings.showPage(2);
    EXPECT_EQ(settings.entryScrollRange(), (CKeyMapSettings::ScrollRange{15, 7}));
    // Scrolling the view selects the entry at its top: CursorPos 0 with ViewStartAt 8 is entry 8.
    settings.scrollEntries(8);
    EXPECT_EQ(settings.macroList().ViewStartAt, 8);
    EXPECT_EQ(settings.macroList().CursorPos, 0);
    EXPECT_TRUE(settings.macroContent().equals(content({u"8"})));
    // Position 9 has no entry, so entry 8 stays shown.
    settings.scrollEntries(9); // the bar's last position, one past the last item
    EXPECT_TRUE(settings.macroContent().equals(content({u"8"})));
    settings.scrollEntries(3);
    EXPECT_TRUE(settings.macroContent().equals(content({u"3"})));
}

TEST_F(KeyMapSettingsTest, EachMacroKeepsItsOwnPlaySettings)
{
    theAppData.PredefinedMacro = catalogue({u"0", u"1"}, 7);
    CKeyMapSettings settings = opened();
    settings.showPage(2);
    // Play mode 2 goes to macro 0. Macro 1 then shows mode 0 with editable cycles; mode 1 makes
    // cycles read-only, and each macro keeps its own mode when the selection moves back and forth.
    settings.setPlayMode(2);
    settings.clickEntryRow(1);
    EXPECT_EQ(settings.shownPlayMode(), 0);
    EXPECT_TRUE(settings.cyclesEditable());
    settings.setPlayMode(1);
    EXPECT_FALSE(settings.cyclesEditable());
    settings.clickEntryRow(0);
    EXPECT_EQ(settings.shownPlayMode(), 2);
    EXPECT_EQ(settings.macroList().childAt(1).PlayMode, 1);
}

TEST_F(KeyMapSettingsTest, AnUnknownPlayModeShowsNoneAndStaysUntilOneIsPicked)
{
    CItemList macro = content({u"M"});
    macro.PlayMode = 7;
    // Replaces macro M's content with one whose PlayMode 7 matches no mode the dialog shows.
    theAppData.PredefinedMacro.setChild(0, macro);
    CKeyMapSettings settings = opened();
    settings.showPage(2);
    EXPECT_EQ(settings.shownPlayMode(), std::nullopt);
    // setPlayMode(3) leaves PlayMode 7 in place, while editValue still sets Cycles to 4; both
    // values survive creating another entry, reselecting, and confirm.
    settings.setPlayMode(3);
    settings.editValue(u"4");
    settings.newEntry();
    settings.commitName(u"other");
    settings.clickEntryRow(0);
    EXPECT_EQ(settings.macroContent().PlayMode, 7);
    ASSERT_TRUE(settings.confirm());
    EXPECT_EQ(theAppData.PredefinedMacro.childAt(0).PlayMode, 7);
    EXPECT_EQ(theAppData.PredefinedMacro.childAt(0).Cycles, 4);

    // A fresh dialog on the confirmed model still accepts a pick of mode 1 and shows it.
    CKeyMapSettings again = opened();
    again.showPage(2);
    again.setPlayMode(1);
    EXPECT_EQ(again.shownPlayMode(), 1);
}

TEST_F(KeyMapSettingsTest, TheValueEditIsClampedByPage)
{
    struct Row
    {
        int page;
        const char16_t* typed;
        std::optional<std::u16string> shown; // what the edit must show instead
        int value;                           // Cycles (page 2) or Delay (page 3) afterwards
    };
    // Cycles on page 2 range from 1 to 255: empty text and 0 are shown as 1, while 300 and a
    // number too large for an int show 255, and "12ab" keeps its leading digits as 12 without a
    // correction. Delay on page 3 ranges from 0 to 6000: empty text gives 0 with no correction
    // shown, and -5 shows 0. shown is the text the edit must take instead, nullopt when the typed
    // text stands.
    const Row rows[] = {
        {2, u"", u"1", 1},        {2, u"0", u"1", 1},
        {2, u"300", u"255", 255}, {2, u"255", {}, 255},
        {2, u"1", {}, 1},         {2, u"99999999999999", u"255", 255},
        {2, u"12ab", {}, 12},     {3, u"6001", u"6000", 6000},
        {3, u"6000", {}, 6000},   {3, u"", {}, 0},
        {3, u"-5", u"0", 0},      {3, u"250", {}, 250},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(n++);
        SetUp();
        CKeyMapSettings settings = opened();
        settings.showPage(row.page);
        EXPECT_EQ(settings.editValue(row.typed), row.shown);
        if (row.page == 2) {
            EXPECT_EQ(settings.macroContent().Cycles, row.value);
            // The value reaches both the shown content and the entry in the dialog's list at once,
            // with no storeContent call.
            EXPECT_EQ(settings.macroList().childAt(0).Cycles, row.value);
        } else {
            EXPECT_EQ(settings.emuContent().Delay, std::uint32_t(row.value));
            EXPECT_EQ(settings.emuList().childAt(0).Delay, std::uint32_t(row.value));
        }
        // valueText shows the stored value in decimal.
        const std::string digits = std::to_string(row.value);
        EXPECT_EQ(settings.valueText(), std::u16string(digits.begin(), digits.end()));
    }

    CKeyMapSettings other = opened();
    other.showPage(4);
    // Page 4 has no value edit: nothing is corrected and the text is empty.
    EXPECT_EQ(other.editValue(u"0"), std::nullopt);
    EXPECT_EQ(other.valueText(), u"");
}

// A profile may hold any content and any view fields; opening on it must neither crash nor lose entries.
TEST_F(KeyMapSettingsTest, DamagedContentsAndViewsOpenSafely)
{
    // A content that matches no catalogue entry, has a child of its own, and holds view fields out
    // of every range.
    CItemList damaged = content({u"A", u"nonsense"});
    damaged.setChild(0, content({u"nested"}));
    damaged.ViewStartAt = 2000000000;
    damaged.CursorPos = 2000000000;
    damaged.SizeOfView = -3;
    damaged.Cycles = -1;
    theAppData.PredefinedMacro.ViewStartAt = -7;
    theAppData.PredefinedMacro.CursorPos = 2000000000;
    theAppData.PredefinedEmu.ViewStartAt = 40;
    theAppData.PredefinedEmu.CursorPos = -40; // selects entry 0, from a view past the end

    // No SetUp runs inside the loop, so each mode in turn overwrites the same slot of KeyQ and
    // confirms into the same catalogues.
    for (int mode : {KeyMode::Combo, KeyMode::Macro, KeyMode::Emulation}) {
        SCOPED_TRACE(mode);
        setKey(mode, 0, damaged);
        CKeyMapSettings settings = opened();
        const CItemList& list = mode == KeyMode::Combo   ? settings.comboList()
                                : mode == KeyMode::Macro ? settings.macroList()
                                                         : settings.emuList();
        const CItemList& shown = mode == KeyMode::Combo   ? settings.comboContent()
                                 : mode == KeyMode::Macro ? settings.macroContent()
                                                          : settings.emuContent();
        EXPECT_TRUE(shown.equals(damaged));
        // The damaged content matches no entry, so a "default" entry is selected.
        EXPECT_EQ(list.itemAt(list.CursorPos), u"default");
        EXPECT_GE(list.ViewStartAt, 0);
        EXPECT_GE(list.CursorPos, 0);
        // The list's scroll and cursor fields are kept in range whatever the catalogue held, with
        // the cursor inside the view.
        EXPECT_LT(list.CursorPos, list.SizeOfView);
        ASSERT_TRUE(settings.confirm());
        // The key's content is written back exactly as it was read.
        EXPECT_TRUE(theAppData.ComboKey[keySlot(KeyQ, 0)].equals(damaged));
    }
    // After three confirms the original entries still sit at their positions.
    EXPECT_EQ(theAppData.PredefinedCombo.indexOf(u"C"), 2);
    EXPECT_EQ(theAppData.PredefinedMacro.indexOf(u"M"), 0);
    EXPECT_EQ(theAppData.PredefinedEmu.indexOf(u"F"), 1);

    // The emulation catalogue's selection was entry 0 whatever its view said; it stays so.
    SetUp();
    theAppData.PredefinedEmu.ViewStartAt = 40;
    theAppData.PredefinedEmu.CursorPos = -40;
    const CKeyMapSettings settings = opened();
    // Whatever its view fields say, the emulation catalogue opens scrolled to the top with entry
    // 0, E, selected and shown.
    EXPECT_EQ(settings.emuList().ViewStartAt, 0);
    EXPECT_EQ(settings.emuList().CursorPos, 0);
    EXPECT_TRUE(settings.emuContent().equals(content({u"E"})));
}

TEST_F(KeyMapSettingsTest, ClickingTheSelectedModeButtonSwitchesMode)
{
    CKeyMapSettings settings = opened();
    ASSERT_TRUE(settings.singleMode());
    settings.toggleSingleMode();
    EXPECT_FALSE(settings.singleMode());
    // Empty returns the page to single-key mode with no key code, -1.
    settings.empty();
    EXPECT_TRUE(settings.singleMode());
    EXPECT_EQ(settings.singleCode(), -1);
}

TEST_F(KeyMapSettingsTest, EmulationContentRowsSelectOnlyKeysThatExist)
{
    setKey(KeyMode::Emulation, 0, content({u"A", u"B", u"C"}));
    CKeyMapSettings settings = opened();
    settings.clickContentRow(2);
    EXPECT_EQ(settings.emuContent().CursorPos, 2);
    // Rows 3 and -1 hold no key of the three, so the cursor stays on row 2.
    settings.clickContentRow(3);
    settings.clickContentRow(-1);
    EXPECT_EQ(settings.emuContent().CursorPos, 2);
}

} // namespace
