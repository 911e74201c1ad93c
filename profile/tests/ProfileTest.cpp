/*
 * Drives saveProfile, loadProfile and readProfile on CAppData models and checks the results
 * against a golden file, against each other and against expected warnings. The describe helpers
 * flatten one list or a whole model into a string, so a single string compare covers every field a
 * test cares about, and smallModel and fullModel build the models that are saved and loaded. Each
 * test works inside a TempFolder, writes its input with writeBytes and reads what a save left with
 * readBytes. Damaged, oversized, deep, badly numbered, oddly encoded and non-regular inputs are
 * tried case by case, each checking status, ignoredEntries, repaired, warnings and the model.
 */
#include "Profile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <RewriteDuringRead.h>

#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#ifndef PROFILE_TEST_DATA
#error "PROFILE_TEST_DATA names the folder of the golden files"
#endif

using namespace std::string_literals;

namespace {

// Decimal digits of n as UTF-16, for building item texts.
std::u16string text(int n)
{
    return u16(std::to_string(n));
}

// Everything a list holds, the view included, with its children.
std::string describe(const CItemList& list)
{
    // The seven fields come in a fixed order, so an expected string such as "[7 0 0 1 0 30 0]"
    // reads as SizeOfView 7, ViewStartAt 0, CursorPos 0, Cycles 1, IsAutoInterval 0, Delay 30,
    // PlayMode 0.
    std::string d = "[" + std::to_string(list.SizeOfView) + " " + std::to_string(list.ViewStartAt) + " " +
                    std::to_string(list.CursorPos) + " " + std::to_string(list.Cycles) + " " +
                    std::to_string(list.IsAutoInterval) + " " + std::to_string(list.Delay) + " " +
                    std::to_string(list.PlayMode);
    for (std::size_t i = 0; i < list.count(); ++i)
        d += " '" + u8(list.itemTexts()[i]) + "'" + describe(list.childLists()[i]);
    return d + "]";
}

std::string describe(const CAppData& model)
{
    // The three catalogues, then each light row's three values, then Mode/HWCode and the combo
    // list of every key slot, so any field a load or save changes shows in the string.
    std::string d = describe(model.PredefinedCombo) + describe(model.PredefinedMacro) + describe(model.PredefinedEmu);
    for (int row = 0; row < LIGHT_ROWS; ++row)
        d += " " + std::to_string(model.lightValues[row][0]) + "," + std::to_string(model.lightValues[row][1]) + "," +
             std::to_string(model.lightValues[row][2]);
    for (int slot = 0; slot < KEY_SLOTS; ++slot)
        d += " " + std::to_string(model.Mode[slot]) + "/" + std::to_string(model.HWCode[slot]) +
             describe(model.ComboKey[slot]);
    return d;
}

CItemList macro(std::initializer_list<const char*> steps, int cycles = 1, int playMode = 0)
{
    // Steps are appended in the order given; only Cycles and PlayMode are set beyond what the
    // constructor gives.
    CItemList list(7);
    for (const char* step : steps)
        list.append(u16(step));
    list.Cycles = cycles;
    list.PlayMode = playMode;
    return list;
}

// The small model of the golden file: one combination with awkward characters in its name, one macro on
// the Fn layer of key 1, a few lights.
std::unique_ptr<CAppData> smallModel()
{
    auto model = std::make_unique<CAppData>();
    model->PredefinedCombo.SizeOfView = 5;
    model->PredefinedMacro.SizeOfView = 7;
    model->PredefinedEmu.SizeOfView = 7;
    // The name holds the characters XML markup escapes, so how they are written is part of what
    // the golden file fixes.
    model->PredefinedCombo.append(u16("Copy <&\"'>"));
    model->PredefinedCombo.setChild(0, macro({"Left Ctrl", "C"}));
    model->lightValues[1][0] = 255;
    model->lightValues[1][2] = 16;
    // A negative colour value on row 81, which the round trip must carry unchanged.
    model->lightValues[81][1] = -1;
    const int slot = keySlot(1, 1);
    model->Mode[slot] = 3;
    // Cycles 2 and PlayMode 1, so values other than the defaults reach the file.
    model->ComboKey[slot] = macro({"A  \xE2\x86\x93\xE2\x86\x93", "[30 ms]", "A  \xE2\x86\x91\xE2\x86\x91"}, 2, 1);
    model->Mode[keySlot(2, 0)] = 1;
    model->HWCode[keySlot(2, 0)] = 30;
    return model;
}

// Every kind of value in every place, including gaps in nothing and deep children.
std::unique_ptr<CAppData> fullModel()
{
    auto model = std::make_unique<CAppData>();
    CItemList* catalogues[] = {&model->PredefinedCombo, &model->PredefinedMacro, &model->PredefinedEmu};
    for (int k = 0; k < 3; ++k) {
        CItemList& catalogue = *catalogues[k];
        // The combo catalogue gets SizeOfView 5, the other two 7: 5 + 2 * (k > 0).
        catalogue.SizeOfView = 5 + 2 * (k > 0);
        for (int e = 0; e < 9; ++e) {
            // Names mix markup characters with units beyond ASCII, including a surrogate pair, so
            // escaping and encoding are both exercised.
            catalogue.append(u"New Combo " + text(e) + u" <&>\"' \x4E2D\xD83D\xDE00");
            // Each of the nine contents differs: Cycles e + 1, PlayMode e % 3, IsAutoInterval e %
            // 2, Delay 60000 - e, ViewStartAt e and CursorPos -e, so a field read from the wrong
            // entry or with the wrong sign shows up.
            CItemList content = macro({"Left Shift  \xE2\x86\x93\xE2\x86\x93", "[65535 ms]", "Q"}, e + 1, e % 3);
            content.IsAutoInterval = e % 2;
            content.Delay = 60000 - e;
            content.ViewStartAt = e;
            content.CursorPos = -e;
            catalogue.setChild(e - catalogue.ViewStartAt, content);
        }
    }
    // Row 0 is left out; row 10, for example, gets 10, 245 and 30.
    for (int row = 1; row < LIGHT_ROWS; ++row) {
        model->lightValues[row][0] = row;
        model->lightValues[row][1] = 255 - row;
        model->lightValues[row][2] = row * 3 % 256;
    }
    // Slots 0 and 1 stay default. Example: slot 45 gets Mode 0, HWCode 45, Cycles 46, PlayMode 0
    // and 5 steps.
    for (int slot = 2; slot < KEY_SLOTS; ++slot) {
        model->Mode[slot] = slot % 9;
        model->HWCode[slot] = slot % 200;
        CItemList steps = macro({}, slot % 255 + 1, slot % 3);
        for (int s = 0; s < slot % 40; ++s)
            steps.append(s % 2 ? u"[" + text(s) + u" ms]" : u"Key " + text(s));
        model->ComboKey[slot] = steps;
    }
    return model;
}

TEST(Profile, WritesTheGoldenFile)
{
    TempFolder folder;
    const auto model = smallModel();
    const ProfileResult result = saveProfile(*model, folder.file("small.prf"));
    ASSERT_TRUE(result.ok());
    const std::string golden = readBytes(std::filesystem::path(PROFILE_TEST_DATA) / "small.prf");
    ASSERT_FALSE(golden.empty());
    // The saved bytes must equal the golden file exactly.
    EXPECT_EQ(readBytes(folder.file("small.prf")), golden);
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path), {}), 1);

    auto loaded = std::make_unique<CAppData>();
    // Loading the golden file must give back the model that produced it.
    ASSERT_TRUE(loadProfile(*loaded, std::filesystem::path(PROFILE_TEST_DATA) / "small.prf").ok());
    EXPECT_EQ(describe(*loaded), describe(*model));
}

TEST(Profile, ExportThenImportGivesBackTheWholeModel)
{
    TempFolder folder;
    const auto model = fullModel();
    ASSERT_TRUE(saveProfile(*model, folder.file("full.prf")).ok());
    // Starting from smallModel, any field the import fails to overwrite keeps a different value
    // and breaks the compare.
    auto loaded = smallModel(); // different values everywhere the file names
    const ProfileResult result = loadProfile(*loaded, folder.file("full.prf"));
    ASSERT_TRUE(result.ok());
    // A file written by saveProfile needs no repair and drops nothing.
    EXPECT_FALSE(result.repaired);
    EXPECT_EQ(result.ignoredEntries, 0);
    // Light row 0 and key slots 0 and 1 are in no file; everything else comes from it.
    loaded->lightValues[0][0] = model->lightValues[0][0];
    loaded->lightValues[0][2] = model->lightValues[0][2];
    EXPECT_EQ(describe(*loaded), describe(*model));

    // Exporting over the file replaces it whole and keeps its permissions.
    std::filesystem::permissions(folder.file("full.prf"),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // The small model is saved over the full file; the result must equal the golden bytes and keep
    // the owner-only permissions set just before.
    ASSERT_TRUE(saveProfile(*smallModel(), folder.file("full.prf")).ok());
    EXPECT_EQ(readBytes(folder.file("full.prf")), readBytes(std::filesystem::path(PROFILE_TEST_DATA) / "small.prf"));
    EXPECT_EQ(std::filesystem::status(folder.file("full.prf")).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(Profile, FailedExportKeepsWhatWasThere)
{
    TempFolder folder;
    const auto model = smallModel();
    // A missing parent folder fails the save, with the system's text for the error as reason.
    ProfileResult result = saveProfile(*model, folder.file("missing/p.prf"));
    EXPECT_EQ(result.status, ProfileStatus::CannotWrite);
    EXPECT_EQ(u8(result.reason), "No such file or directory");

    // A folder in the way: the rename fails after the text was written, and the folder stays as it was.
    std::filesystem::create_directory(folder.file("busy.prf"));
    // A file inside the folder lets the test see that the failed save left the folder's content
    // alone.
    writeBytes(folder.file("busy.prf") / "inside", "x");
    result = saveProfile(*model, folder.file("busy.prf"));
    EXPECT_EQ(result.status, ProfileStatus::CannotWrite);
    EXPECT_FALSE(result.reason.empty());
    EXPECT_EQ(readBytes(folder.file("busy.prf") / "inside"), "x");
    // One entry, the busy folder, so the failed save left no other file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path), {}), 1);
}

const char* const kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Orvo>\r\n";
// An empty list element with SizeOfView 7.
const char* const kEmptyList = "<List SizeOfView=\"7\"/>";

struct DamagedCase
{
    const char* name;
    std::string body; // what follows kHead
    ProfileStatus status;
    // The number of ignored entries the load must report.
    int ignored;
    bool repaired;
    // Expected parts of the model after the import of a model holding smallModel().
    const char* combo;
    const char* macro;
    const char* key2; // describe() of key 2, layer 0: Mode/HWCode[list]
    // lightValues[1][0] after the load; smallModel holds 255 there.
    int light1Red;
};

TEST(Profile, ImportsDamagedFilesAsFarAsTheyGo)
{
    // One combination 'c' whose content is the empty 7-view list; smallCombo describes it, with
    // the fields the file leaves out as 0.
    const std::string combo = std::string("<PredefinedCombo>\r\n<List SizeOfView=\"5\">\r\n<x ID=\"0\" t1=\"c\">\r\n") +
                              kEmptyList + "\r\n</x>\r\n</List>\r\n</PredefinedCombo>\r\n";
    // IDs 2 and 0 in that order: items land by ID, with an empty text filling index 1, as
    // pairMacro shows.
    const std::string macro = std::string("<PredefinedMacro>\r\n") +
                              "<List SizeOfView=\"7\"><x ID=\"2\" t1=\"two\"/><x ID=\"0\" t1=\"zero\"/></List>" +
                              "</PredefinedMacro>\r\n";
    const std::string light = "<BackgroundLightSettings><AREA ID=\"1\" Red=\"9\"/></BackgroundLightSettings>\r\n";
    // HWCode=" -7" with a leading space is read as -7, and key 3 gets a list with Cycles 3.
    const std::string keys = "<CurrentSettings><KEY ID=\"2\" Level=\"0\" Mode=\"4\" HWCode=\" -7\"/>"
                             "<KEY ID=\"3\" Level=\"0\" Mode=\"1\"><ComboKey><List Cycles=\"3\"/></ComboKey></KEY>"
                             "</CurrentSettings>\r\n";
    const std::string end = "</Orvo>\r\n";
    const char* const smallCombo = "[5 0 0 0 0 0 0 'c'[7 0 0 0 0 0 0]]";
    const char* const pairMacro = "[7 0 0 0 0 0 0 'zero'[7 0 0 1 0 30 0] ''[7 0 0 1 0 30 0] 'two'[7 0 0 1 0 30 0]]";
    const char* const unchangedCombo = "[5 0 0 1 0 30 0 'Copy <&\"'>'[7 0 1 1 0 30 0 'Left Ctrl'[7 0 0 1 0 30 0] "
                                       "'C'[7 0 0 1 0 30 0]]]";
    // smallModel's macro catalogue untouched: a file without that section, or a load that fails,
    // leaves it as it was.
    const char* const emptyMacro = "[7 0 0 1 0 30 0]";
    const char* const readKey = "4/-7[7 0 0 1 0 30 0]";
    // smallModel's values for key 2, layer 0, Mode 1 and HWCode 30, with the list set at the top
    // of the loop.
    const char* const keptKey = "1/30[7 0 0 1 0 30 0]";
    // In "rows outside the model" 8 rows are ignored: item IDs -1, 2000000000 and 16384, areas 0
    // and 82, and the keys with ID 82, Level 2 and ID 0; the item without an ID lands at index 0.
    const DamagedCase cases[] = {
        {"whole", combo + macro + light + keys + end, ProfileStatus::Ok, 0, false, smallCombo, pairMacro, readKey, 9},
        {"no macro section", combo + light + keys + end, ProfileStatus::Ok, 0, false, smallCombo, emptyMacro, readKey,
         9},
        // Sections out of order: the lights stand before the catalogue they follow and are not read.
        {"out of order", light + combo + macro + keys + end, ProfileStatus::Ok, 0, false, smallCombo, pairMacro,
         readKey, 255},
        {"rows outside the model",
         combo +
             "<PredefinedMacro><List><x ID=\"-1\" t1=\"neg\"/><x ID=\"2000000000\" t1=\"huge\"/>"
             "<x ID=\"16384\" t1=\"over\"/><x t1=\"no id\"/></List></PredefinedMacro>"
             "<BackgroundLightSettings><AREA ID=\"0\" Red=\"1\"/><AREA ID=\"82\" Red=\"1\"/></BackgroundLightSettings>"
             "<CurrentSettings><KEY ID=\"82\" Level=\"0\"/><KEY ID=\"2\" Level=\"2\"/><KEY ID=\"0\" Level=\"1\"/>"
             "<KEY ID=\"2\" Level=\"0\" Mode=\"5\" HWCode=\"110\"/></CurrentSettings>" +
             end,
         ProfileStatus::Ok, 8, false, smallCombo, "[0 0 0 0 0 0 0 'no id'[0 0 0 1 0 30 0]]", "5/110[7 0 0 1 0 30 0]",
         255},
        // Damage inside the root is repaired and the rest is read.
        {"stray end tag", combo + "</List><Bogus>" + keys + end, ProfileStatus::Ok, 0, true, smallCombo, emptyMacro,
         readKey, 255},
        // Cut off: the root never ends, so the file holds nothing the model could take.
        {"cut off", combo + "<PredefinedMacro><List><x ID=\"1\" t1=\"a\"><List", ProfileStatus::Damaged, 0, true,
         unchangedCombo, emptyMacro, keptKey, 255},
        {"other root", "", ProfileStatus::NotAProfile, 0, false, unchangedCombo, emptyMacro, keptKey, 255},
    };
    TempFolder folder;
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = kHead + c.body;
        // The other-root case replaces the whole text, header included, with a profile whose root
        // is not Orvo.
        if (c.status == ProfileStatus::NotAProfile)
            file = "<?xml version=\"1.0\"?>\r\n<Profile><PredefinedCombo/></Profile>\r\n";
        writeBytes(folder.file("in.prf"), file);
        auto model = smallModel();
        // A known list on key 2, layer 0, so key2 can name it whether or not the file gives that
        // key a list.
        model->ComboKey[keySlot(2, 0)] = CItemList(7);
        const ProfileResult result = loadProfile(*model, folder.file("in.prf"));
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.ignoredEntries, c.ignored);
        EXPECT_EQ(result.repaired, c.repaired);
        EXPECT_EQ(describe(model->PredefinedCombo), c.combo);
        EXPECT_EQ(describe(model->PredefinedMacro), c.macro);
        const int slot = keySlot(2, 0);
        EXPECT_EQ(std::to_string(model->Mode[slot]) + "/" + std::to_string(model->HWCode[slot]) +
                      describe(model->ComboKey[slot]),
                  c.key2);
        EXPECT_EQ(model->lightValues[1][0], c.light1Red);
        if (std::string_view(c.name) == "whole") {
            // Only the whole file reaches key 3, whose list shows Cycles 3 with every other field
            // 0.
            EXPECT_EQ(describe(model->ComboKey[keySlot(3, 0)]), "[0 0 0 3 0 0 0]");
        }
    }

    auto model = smallModel();
    const std::string before = describe(*model);
    // A missing file is CannotRead with the system's text as reason, and the model stays as it
    // was.
    const ProfileResult missing = loadProfile(*model, folder.file("none.prf"));
    EXPECT_EQ(missing.status, ProfileStatus::CannotRead);
    EXPECT_EQ(u8(missing.reason), "No such file or directory");
    EXPECT_EQ(describe(*model), before);
}

std::vector<std::string> utf8Warnings(const ProfileResult& result)
{
    // UTF-8 copies so gtest can compare and print the warnings as plain strings.
    std::vector<std::string> texts;
    for (const std::u16string& warning : result.warnings)
        texts.push_back(u8(warning));
    return texts;
}

// Sparse IDs cost the file nothing but would cost the model an item each: the whole import stops growing
// lists at its budget. A list the budget reaches is cut there and keeps what it had, with a warning.
TEST(Profile, SparseItemsCannotExhaustMemory)
{
    std::string file = std::string(kHead) + "<PredefinedMacro><List>";
    for (int e = 0; e < 100; ++e)
        file += "<x ID=\"" + std::to_string(e) + "\"><List><x ID=\"16383\"/></List></x>";
    file += "</List></PredefinedMacro>\r\n<CurrentSettings>\r\n<KEY ID=\"4\" Level=\"0\" Mode=\"3\"><ComboKey><List>"
            "<x ID=\"0\" t1=\"A\"/><x ID=\"1\" t1=\"B\"/><x ID=\"600\" t1=\"far\"/><x ID=\"2\" t1=\"C\"/>"
            "</List></ComboKey></KEY></CurrentSettings></Orvo>";
    CXmlDocument document(u16(file));
    auto model = std::make_unique<CAppData>();
    const ProfileResult result = readProfile(document, *model);
    ASSERT_TRUE(result.ok());
    std::size_t items = 0;
    for (const CItemList& child : model->PredefinedMacro.childLists())
        items += child.count();
    // Catalogue entries and child items together stay within the budget.
    EXPECT_LE(items + model->PredefinedMacro.count(), PROFILE_MAX_ITEMS);
    // 61 entries get their 16,384 items; the 39 after them keep their entry but not the sparse item.
    EXPECT_EQ(model->PredefinedMacro.count(), 100u);
    // 61 * 16,384 = 999,424; with the 100 entries that makes 999,524, and a 62nd full list would
    // reach 1,015,908, past the 1000000 the warning names.
    EXPECT_EQ(items, 999424u);
    // The key's list keeps A and B; ID 600 needs more items than the budget leaves, so the list is
    // cut after B, and C after it is ignored too: the 2 beyond the catalogue's 39.
    EXPECT_EQ(describe(model->ComboKey[keySlot(4, 0)]), "[0 0 0 0 0 0 0 'A'[0 0 0 1 0 30 0] 'B'[0 0 0 1 0 30 0]]");
    EXPECT_EQ(result.ignoredEntries, 39 + 2);
    // 40 warnings are counted, 39 cut lists in the catalogue and the key's list, but only
    // PROFILE_MAX_WARNINGS of them are kept.
    EXPECT_EQ(result.warningCount, 40);
    ASSERT_EQ(result.warnings.size(), PROFILE_MAX_WARNINGS);
    // The first warning is the 62nd entry's list, cut before any of its items; its line is 3
    // because the whole body follows kHead on one line.
    EXPECT_EQ(u8(result.warnings[0]), "line 3: the 1000000 list items one profile may hold are used up: this list is "
                                      "cut after 0 items and the rest is ignored");
}

// A profile nests lists two deep (catalogue, content, the empty list of a step); anything deeper is left out
// with a warning, however deep it goes, and costs no stack.
TEST(Profile, DeepListsAreLeftOut)
{
    // depth nested lists, each holding one item whose text is its depth index, closed in reverse
    // order.
    const auto nested = [](int depth) {
        std::string text;
        for (int d = 0; d < depth; ++d)
            text += "<List><x ID=\"0\" t1=\"" + std::to_string(d) + "\">";
        for (int d = 0; d < depth; ++d)
            text += "</x></List>";
        return text;
    };
    // Depth 2 is the most a profile holds; at 3 the third list is read with all fields 0 but its
    // item "2" is ignored, and 13000 gives the same model and one warning, however many lists lie
    // below.
    const struct
    {
        int depth;
        const char* macro;
        int ignored;
        const char* warning;
    } cases[] = {
        {2, "[0 0 0 0 0 0 0 '0'[0 0 0 0 0 0 0 '1'[0 0 0 1 0 30 0]]]", 0, ""},
        {3, "[0 0 0 0 0 0 0 '0'[0 0 0 0 0 0 0 '1'[0 0 0 0 0 0 0]]]", 1,
         "line 3: a list nested 2 lists deep holds items, more than a profile holds; they are ignored"},
        {13000, "[0 0 0 0 0 0 0 '0'[0 0 0 0 0 0 0 '1'[0 0 0 0 0 0 0]]]", 1,
         "line 3: a list nested 2 lists deep holds items, more than a profile holds; they are ignored"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.depth);
        CXmlDocument document(u16(std::string(kHead) + "<PredefinedMacro>" + nested(c.depth) +
                                  "</PredefinedMacro><PredefinedEmu/></Orvo>"));
        auto model = smallModel();
        const ProfileResult result = readProfile(document, *model);
        EXPECT_TRUE(result.ok());
        // Deep lists count as ignored entries, not damage, so nothing is repaired.
        EXPECT_FALSE(result.repaired);
        EXPECT_EQ(describe(model->PredefinedMacro), c.macro);
        EXPECT_EQ(result.ignoredEntries, c.ignored);
        EXPECT_EQ(result.warningCount, c.ignored);
        EXPECT_EQ(result.warnings.empty() ? "" : u8(result.warnings[0]), c.warning);
    }
}

// Every number is read whole, in its range: anything else leaves its row out, and a warning names it. Colours
// outside 0 to 255 are kept as written, with a warning each.
TEST(Profile, NumbersAreReadWholeOrTheirRowIsLeftOut)
{
    const struct
    {
        const char* body; // inside the root, on line 3
        int ignored;
        std::vector<std::string> warnings;
        const char* key5;   // Mode/HWCode of key 5 on the Fn layer
        const char* light3; // area 3
        const char* combo;
    } cases[] = {
        // Read, but not as the program writes numbers.
        {"<CurrentSettings><KEY ID=\"5\" Level=\"1\" Mode=\"2\" HWCode=\" 40 \"/></CurrentSettings>",
         0,
         {"line 3: KEY HWCode=\" 40 \" is not written as a plain decimal number; it is read as 40"},
         "2/40",
         "7,8,9",
         "[5 0 0 1 0 30 0]"},
        {"<CurrentSettings><KEY ID=\"05\" Level=\"+1\" Mode=\"-0\" HWCode=\"40\"/></CurrentSettings>",
         0,
         {"line 3: KEY ID=\"05\" is not written as a plain decimal number; it is read as 5",
          "line 3: KEY Level=\"+1\" is not written as a plain decimal number; it is read as 1",
          "line 3: KEY Mode=\"-0\" is not written as a plain decimal number; it is read as 0"},
         "0/40",
         "7,8,9",
         "[5 0 0 1 0 30 0]"},
        {"<PredefinedCombo><List Cycles=\" 2\"><x ID=\"00\" t1=\"a\"/></List></PredefinedCombo>",
         0,
         {"line 3: List Cycles=\" 2\" is not written as a plain decimal number; it is read as 2",
          "line 3: item ID=\"00\" is not written as a plain decimal number; it is read as 0"},
         "0/0",
         "7,8,9",
         "[0 0 0 2 0 0 0 'a'[0 0 0 1 0 30 0]]"},
        // Kept as read, but a write would refuse the key.
        {"<CurrentSettings><KEY ID=\"5\" Level=\"1\" Mode=\"1\" HWCode=\"-1\"/></CurrentSettings>",
         0,
         {"line 3: KEY 5 Level 1 HWCode=\"-1\" is outside 0 to 255; the key cannot be written to the keyboard"},
         "1/-1",
         "7,8,9",
         "[5 0 0 1 0 30 0]"},
        // A repeated attribute: the first one counts.
        {"<CurrentSettings><KEY ID=\"5\" Level=\"1\" Mode=\"2\" HWCode=\"40\" Mode=\"3\"/></CurrentSettings>",
         0,
         {"line 3: KEY holds Mode more than once; the first, Mode=\"2\", is read"},
         "2/40",
         "7,8,9",
         "[5 0 0 1 0 30 0]"},
        // References that name no character stay as written.
        {"<PredefinedCombo><List><x ID=\"0\" t1=\"&#x110000;&#00000001114112;\"/></List></PredefinedCombo>",
         0,
         {"line 3: item t1=\"&#x110000;&#000000011141...\" holds 2 '&' that start no known reference; kept as written"},
         "0/0",
         "7,8,9",
         "[0 0 0 0 0 0 0 '&#x110000;&#00000001114112;'[0 0 0 1 0 30 0]]"},
        {"<PredefinedCombo><List><x ID=\"0\" t1=\"a\" t1=\"b\"/></List></PredefinedCombo>",
         0,
         {"line 3: item holds t1 more than once; the first, t1=\"a\", is read"},
         "0/0",
         "7,8,9",
         "[0 0 0 0 0 0 0 'a'[0 0 0 1 0 30 0]]"},
        {"<CurrentSettings><KEY ID=\"5\" Level=\"1e9\" Mode=\"2\" HWCode=\"40\"/></CurrentSettings>",
         1,
         {"line 3: KEY Level=\"1e9\" is not a number from 0 to 1; the row is ignored"},
         "0/0",
         "7,8,9",
         "[5 0 0 1 0 30 0]"},
        {"<CurrentSettings><KEY ID=\"5\" Level=\"1\" Mode=\"99\" HWCode=\"40\"/></CurrentSettings>",
         1,
         {"line 3: KEY Mode=\"99\" is not a number from 0 to 8; the row is ignored"},
         "0/0",
         "7,8,9",
         "[5 0 0 1 0 30 0]"},
        {"<CurrentSettings><KEY ID=\"5\" Level=\"1\" Mode=\"2\" HWCode=\"0x28\"/></CurrentSettings>",
         1,
         {"line 3: KEY HWCode=\"0x28\" is not a whole number; the row is ignored"},
         "0/0",
         "7,8,9",
         "[5 0 0 1 0 30 0]"},
        {"<CurrentSettings><KEY ID=\"82\" Level=\"1\"/></CurrentSettings>",
         1,
         {"line 3: KEY ID=\"82\" is not a number from 1 to 81; the row is ignored"},
         "0/0",
         "7,8,9",
         "[5 0 0 1 0 30 0]"},
        {"<BackgroundLightSettings><AREA ID=\"3\" Red=\"1\" Green=\"12abc\" Blue=\"1\"/></BackgroundLightSettings>",
         1,
         {"line 3: AREA Green=\"12abc\" is not a whole number; the row is ignored"},
         "0/0",
         "7,8,9",
         "[5 0 0 1 0 30 0]"},
        {"<BackgroundLightSettings><AREA ID=\"3\" Red=\"300\" Green=\"-5\" Blue=\"255\"/></BackgroundLightSettings>",
         0,
         {"line 3: AREA 3 Red=\"300\" is outside 0 to 255; the keyboard would get 44",
          "line 3: AREA 3 Green=\"-5\" is outside 0 to 255; the keyboard would get 251"},
         "0/0",
         "300,-5,255",
         "[5 0 0 1 0 30 0]"},
        {"<PredefinedCombo><List Cycles=\"2x\"><x ID=\"0\" t1=\"a\"/></List></PredefinedCombo>",
         1,
         {"line 3: List Cycles=\"2x\" is not a whole number; the list is ignored"},
         "0/0",
         "7,8,9",
         "[5 0 0 1 0 30 0]"},
        {"<PredefinedCombo><List><x ID=\"-1\" t1=\"a\"/><x ID=\"16384\" t1=\"b\"/><x ID=\"1\" t1=\"c\"/></List>"
         "</PredefinedCombo>",
         2,
         {"line 3: item ID=\"-1\" is not a number from 0 to 16383; the item is ignored",
          "line 3: item ID=\"16384\" is beyond the 16384 items a list may hold; the item is ignored"},
         "0/0",
         "7,8,9",
         "[0 0 0 0 0 0 0 ''[0 0 0 1 0 30 0] 'c'[0 0 0 1 0 30 0]]"},
    };
    // In the colour case the model keeps 300 and -5, while the warnings give what the keyboard
    // would get, the values taken modulo 256: 300 - 256 = 44 and -5 + 256 = 251.
    TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const std::string file = std::string(kHead) + c.body + "\r\n</Orvo>\r\n";
        writeBytes(folder.file("in.prf"), file);
        auto model = std::make_unique<CAppData>();
        // Known values for the combo and area 3, so a case that ignores its row leaves them
        // visible.
        model->PredefinedCombo.SizeOfView = 5;
        model->lightValues[3][0] = 7;
        model->lightValues[3][1] = 8;
        model->lightValues[3][2] = 9;
        const ProfileResult result = loadProfile(*model, folder.file("in.prf"));
        EXPECT_TRUE(result.ok());
        EXPECT_EQ(result.ignoredEntries, c.ignored);
        EXPECT_EQ(utf8Warnings(result), c.warnings);
        // Every warning of these cases is kept, so the count equals the list's size.
        EXPECT_EQ(result.warningCount, static_cast<int>(c.warnings.size()));
        const int slot = keySlot(5, 1);
        EXPECT_EQ(std::to_string(model->Mode[slot]) + "/" + std::to_string(model->HWCode[slot]), c.key5);
        EXPECT_EQ(std::to_string(model->lightValues[3][0]) + "," + std::to_string(model->lightValues[3][1]) + "," +
                      std::to_string(model->lightValues[3][2]),
                  c.light3);
        // In the last case IDs -1 and 16384 are dropped and ID 1 lands at index 1 behind an empty
        // item 0.
        EXPECT_EQ(describe(model->PredefinedCombo), c.combo);
        // A load leaves its input file byte for byte as written.
        EXPECT_EQ(readBytes(folder.file("in.prf")), file);
    }
}

// A save writes names that XML cannot carry with U+FFFD in place of those characters, so that any reader takes the
// file, and names every entry it changed; the model keeps what it held.
TEST(Profile, SavesWhatXmlCannotCarryAsReplacementsAndSaysWhere)
{
    auto model = smallModel();
    // The count 7 keeps the final NUL unit, which building from the pointer alone would stop
    // before; the name holds 2 units XML cannot carry.
    model->PredefinedMacro.append(std::u16string(u"Pa\x01ste\0", 7));
    CItemList content = macro({"A"});
    // Two more units XML cannot hold, as step 2 of the first macro's content after "A".
    content.append(u"\xFFFE\xFFFF");
    model->PredefinedMacro.setChild(0, content);
    model->ComboKey[keySlot(2, 1)].append(u"ok");
    // A lone surrogate, one unit, as step 2 of key 2 on layer 1.
    model->ComboKey[keySlot(2, 1)].append(std::u16string(u"\xD800", 1));
    const std::string before = describe(*model);
    TempFolder folder;
    const ProfileResult result = saveProfile(*model, folder.file("p.prf"));
    ASSERT_TRUE(result.ok());
    // The save changes only the file; the model keeps the original units.
    EXPECT_EQ(describe(*model), before);
    EXPECT_EQ(utf8Warnings(result),
              (std::vector<std::string>{
                  "macro \"Pa\xEF\xBF\xBDste\xEF\xBF\xBD\": 2 characters that XML cannot hold saved as U+FFFD",
                  "macro \"Pa\xEF\xBF\xBDste\xEF\xBF\xBD\", step 2: 2 characters that XML cannot hold saved as U+FFFD",
                  "key F1, Fn layer, step 2: 1 character that XML cannot hold saved as U+FFFD"}));
    EXPECT_EQ(result.warningCount, 3);
    const std::u16string saved = u16(readBytes(folder.file("p.prf")));
    // The written text holds none of the characters XML cannot carry.
    EXPECT_EQ(CountNonXmlCharacters(saved), 0u);

    auto loaded = std::make_unique<CAppData>();
    ASSERT_TRUE(loadProfile(*loaded, folder.file("p.prf")).ok());
    // Each unit that could not be carried comes back as U+FFFD.
    EXPECT_EQ(loaded->PredefinedMacro.itemTexts()[0], u"Pa\xFFFDste\xFFFD");
    EXPECT_EQ(loaded->PredefinedMacro.childLists()[0].itemTexts()[1], u"\xFFFD\xFFFD");
    EXPECT_EQ(loaded->ComboKey[keySlot(2, 1)].itemTexts()[1], u"\xFFFD");
}

// A profile in UTF-16 without a byte-order mark reads every character; one whose bytes are no UTF-8 where
// UTF-8 is read says how many characters it lost.
TEST(Profile, ImportReadsEveryCharacterOrSaysWhatWasLost)
{
    // The same item with non-ASCII characters goes through every encoding below and must come back
    // with the same name.
    const std::string body = "<Orvo>\r\n<PredefinedCombo><List><x ID=\"0\" t1=\"\xC3\xA9\xE4\xB8\xAD\"/></List>"
                             "</PredefinedCombo>\r\n</Orvo>\r\n";
    const std::u16string declared = u16(std::string("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n") + body);
    const std::string beyond = "<Orvo>\r\n<PredefinedCombo><List><x ID=\"0\" t1=\"\xF0\x9F\x98\x80\xC3\xA9\"/></List>"
                               "</PredefinedCombo>\r\n</Orvo>\r\n";
    // The s suffix on some byte strings makes them std::string literals, so their NUL bytes are
    // kept.
    const struct
    {
        std::string bytes;
        const char* name; // of the first combination
        std::vector<std::string> warnings;
    } cases[] = {
        {EncodeText(1200, declared, nullptr), "\xC3\xA9\xE4\xB8\xAD", {}},
        {EncodeText(1201, declared, nullptr), "\xC3\xA9\xE4\xB8\xAD", {}},
        {EncodeText(1200, u16(body), nullptr), "\xC3\xA9\xE4\xB8\xAD", {}},
        // UTF-32 of both byte orders, with a mark and without: a character beyond the Basic Multilingual Plane whole.
        {"\xFF\xFE\0\0"s + EncodeText(12000, u16(beyond), nullptr), "\xF0\x9F\x98\x80\xC3\xA9", {}},
        {"\0\0\xFE\xFF"s + EncodeText(12001, u16(beyond), nullptr), "\xF0\x9F\x98\x80\xC3\xA9", {}},
        {EncodeText(12000, u16(beyond), nullptr), "\xF0\x9F\x98\x80\xC3\xA9", {}},
        {EncodeText(12001, u16(beyond), nullptr), "\xF0\x9F\x98\x80\xC3\xA9", {}},
        // Latin-1 without a declaration.
        {"<Orvo>\r\n<PredefinedCombo><List><x ID=\"0\" t1=\"\xE9t\xE9\"/></List></PredefinedCombo>\r\n</Orvo>",
         "\xEF\xBF\xBDt\xEF\xBF\xBD",
         {"line 2: 2 characters are not UTF-8 and read as U+FFFD; save the file as UTF-8 or declare its encoding"}},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(folder.file("in.prf"), c.bytes);
        auto model = std::make_unique<CAppData>();
        const ProfileResult result = loadProfile(*model, folder.file("in.prf"));
        EXPECT_TRUE(result.ok());
        EXPECT_FALSE(result.repaired);
        ASSERT_EQ(model->PredefinedCombo.count(), 1u);
        EXPECT_EQ(u8(model->PredefinedCombo.itemTexts()[0]), c.name);
        EXPECT_EQ(utf8Warnings(result), c.warnings);
    }
}

// Only regular files are read, without blocking and up to a size; whatever else the path names is refused
// with the model unchanged and left as it was.
TEST(Profile, ReadsOnlyRegularFilesOfBoundedSize)
{
    TempFolder folder;
    // A FIFO with no writer, where a blocking open for reading would wait; the load must refuse it
    // instead.
    ASSERT_EQ(mkfifo(folder.file("pipe.prf").c_str(), 0600), 0);
    std::filesystem::create_directory(folder.file("folder.prf"));
    {
        writeBytes(folder.file("huge.prf"), "<Orvo/>");
        // Its only content is "<Orvo/>", so the size alone must cause the refusal.
        std::filesystem::resize_file(folder.file("huge.prf"), PROFILE_MAX_FILE_BYTES + 1); // sparse: no disk used
    }
    // A relative link to the pipe: the load follows it and judges the target.
    std::filesystem::create_symlink("pipe.prf", folder.file("link.prf"));
    const struct
    {
        std::filesystem::path path;
        const char* reason;
    } cases[] = {
        {"/dev/zero", "Not a regular file (a device, pipe or socket)"},
        {folder.file("pipe.prf"), "Not a regular file (a device, pipe or socket)"},
        {folder.file("link.prf"), "Not a regular file (a device, pipe or socket)"},
        {folder.file("folder.prf"), "Is a directory"},
        {folder.file("huge.prf"), "File too large: over 256 MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        auto model = smallModel();
        const std::string before = describe(*model);
        const ProfileResult result = loadProfile(*model, c.path);
        EXPECT_EQ(result.status, ProfileStatus::CannotRead);
        EXPECT_EQ(u8(result.reason), c.reason);
        // Every refusal leaves the model as it was.
        EXPECT_EQ(describe(*model), before);
    }
    // The refused paths stay as they were: the pipe is still a FIFO and the large file keeps its
    // size.
    EXPECT_TRUE(std::filesystem::is_fifo(folder.file("pipe.prf")));
    EXPECT_EQ(std::filesystem::file_size(folder.file("huge.prf")), PROFILE_MAX_FILE_BYTES + 1);
}

// A profile rewritten in place while it is read, as an editor saving it does, is refused, not read as a mix of the two
// versions.
TEST(Profile, FileRewrittenWhileReadIsRefused)
{
    TempFolder folder;
    // Saves smallModel with the first combo item replaced by 200,000 copies of letter and returns
    // the file's bytes; both versions pass through version.prf.
    const auto versionOf = [&folder](char16_t letter) {
        auto model = smallModel();
        model->PredefinedCombo.replaceAt(0, std::u16string(200000, letter), CItemList());
        EXPECT_TRUE(saveProfile(*model, folder.file("version.prf")).ok());
        return readBytes(folder.file("version.prf"));
    };
    const std::string second = versionOf(u'B');
    writeBytes(folder.file("changing.prf"), versionOf(u'A'));
    // Version A is on disk, and the helper is armed with the path and version B's bytes before the
    // load.
    rewrite_during_read::arm(folder.file("changing.prf").string(), second);
    auto model = smallModel();
    const ProfileResult result = loadProfile(*model, folder.file("changing.prf"));
    EXPECT_EQ(result.status, ProfileStatus::CannotRead);
    EXPECT_EQ(u8(result.reason), "changed while it was read; try again");
    // The refused load leaves the first combo item as smallModel has it, not a mix of A and B.
    EXPECT_TRUE(model->PredefinedCombo.itemAt(0) == smallModel()->PredefinedCombo.itemAt(0)); // unchanged
    EXPECT_FALSE(rewrite_during_read::armed());
    // Read again, it is the new version, whole.
    ASSERT_TRUE(loadProfile(*model, folder.file("changing.prf")).ok());
    EXPECT_TRUE(model->PredefinedCombo.itemAt(0) == std::u16string(200000, u'B'));
}

// A save replaces regular files only, through any chain of links, which stays; anything else is refused and
// left as it was.
TEST(Profile, SavesOverRegularFilesOnlyAndKeepsLinks)
{
    TempFolder folder;
    const std::string golden = readBytes(std::filesystem::path(PROFILE_TEST_DATA) / "small.prf");
    ASSERT_EQ(mkfifo(folder.file("pipe").c_str(), 0600), 0);
    std::filesystem::create_directory(folder.file("folder"));
    writeBytes(folder.file("old.prf"), "old");
    std::filesystem::create_directory(folder.file("sub"));
    std::filesystem::create_symlink("old.prf", folder.file("link.prf"));
    std::filesystem::create_symlink("../link.prf", folder.file("sub/chain.prf")); // a link to a link
    // A link to new.prf, which does not exist yet; the save must create it through the link.
    std::filesystem::create_symlink("new.prf", folder.file("dangling.prf"));
    // Two links naming each other, so resolving either never ends.
    std::filesystem::create_symlink("loop2", folder.file("loop1"));
    std::filesystem::create_symlink("loop1", folder.file("loop2"));
    std::filesystem::create_symlink("pipe", folder.file("to-pipe"));
    const struct
    {
        const char* name;
        const char* reason;  // empty: saved
        const char* written; // the file that must hold the profile
    } cases[] = {
        {"pipe", "Not a regular file (a device, pipe or socket); it was left as it was", ""},
        {"to-pipe", "Not a regular file (a device, pipe or socket); it was left as it was", ""},
        {"folder", "Is a directory", ""},
        {"loop1", "Too many levels of symbolic links", ""},
        {"link.prf", "", "old.prf"},
        {"sub/chain.prf", "", "old.prf"},
        {"dangling.prf", "", "new.prf"},
    };
    const auto model = smallModel();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with old.prf holding "old", so a save through a link is checked against
        // fresh bytes.
        writeBytes(folder.file("old.prf"), "old");
        const ProfileResult result = saveProfile(*model, folder.file(c.name));
        // An empty reason means the save must succeed.
        EXPECT_EQ(result.status, *c.reason ? ProfileStatus::CannotWrite : ProfileStatus::Ok);
        EXPECT_EQ(u8(result.reason), c.reason);
        if (*c.written) {
            // The profile lands in the link's final target, old.prf or new.prf.
            EXPECT_EQ(readBytes(folder.file(c.written)), golden);
        }
    }
    EXPECT_TRUE(std::filesystem::is_fifo(folder.file("pipe")));
    // The failed save into the folder created nothing inside it.
    EXPECT_TRUE(std::filesystem::is_empty(folder.file("folder")));
    // The links stay links. Ten entries then remain: pipe, folder, old.prf, sub, link.prf,
    // dangling.prf, loop1, loop2, to-pipe and new.prf, the last made through the dangling link;
    // chain.prf sits inside sub.
    for (const char* link : {"link.prf", "sub/chain.prf", "dangling.prf", "loop1", "loop2", "to-pipe"})
        EXPECT_TRUE(std::filesystem::is_symlink(folder.file(link))) << link;
    // Nothing but the files made above is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path), {}), 10);
}

} // namespace
