#include "Profile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#ifndef PROFILE_TEST_DATA
#error "PROFILE_TEST_DATA names the folder of the golden files"
#endif

namespace {

std::u16string text(int n)
{
    return u16(std::to_string(n));
}

// Everything a list holds, the view included, with its children.
std::string describe(const CItemList& list)
{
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
    model->PredefinedCombo.append(u16("Copy <&\"'>"));
    model->PredefinedCombo.setChild(0, macro({"Left Ctrl", "C"}));
    model->lightValues[1][0] = 255;
    model->lightValues[1][2] = 16;
    model->lightValues[81][1] = -1;
    const int slot = keySlot(1, 1);
    model->Mode[slot] = 3;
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
        catalogue.SizeOfView = 5 + 2 * (k > 0);
        for (int e = 0; e < 9; ++e) {
            catalogue.append(u"New Combo " + text(e) + u" <&>\"' \x4E2D\xD83D\xDE00");
            CItemList content = macro({"Left Shift  \xE2\x86\x93\xE2\x86\x93", "[65535 ms]", "Q"}, e + 1, e % 3);
            content.IsAutoInterval = e % 2;
            content.Delay = 60000 - e;
            content.ViewStartAt = e;
            content.CursorPos = -e;
            catalogue.setChild(e - catalogue.ViewStartAt, content);
        }
    }
    for (int row = 1; row < LIGHT_ROWS; ++row) {
        model->lightValues[row][0] = row;
        model->lightValues[row][1] = 255 - row;
        model->lightValues[row][2] = row * 3 % 256;
    }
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
    EXPECT_EQ(readBytes(folder.file("small.prf")), golden);
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path), {}), 1);

    auto loaded = std::make_unique<CAppData>();
    ASSERT_TRUE(loadProfile(*loaded, std::filesystem::path(PROFILE_TEST_DATA) / "small.prf").ok());
    EXPECT_EQ(describe(*loaded), describe(*model));
}

TEST(Profile, ExportThenImportGivesBackTheWholeModel)
{
    TempFolder folder;
    const auto model = fullModel();
    ASSERT_TRUE(saveProfile(*model, folder.file("full.prf")).ok());
    auto loaded = smallModel(); // different values everywhere the file names
    const ProfileResult result = loadProfile(*loaded, folder.file("full.prf"));
    ASSERT_TRUE(result.ok());
    EXPECT_FALSE(result.repaired);
    EXPECT_EQ(result.ignoredEntries, 0);
    // Light row 0 and key slots 0 and 1 are in no file; everything else comes from it.
    loaded->lightValues[0][0] = model->lightValues[0][0];
    loaded->lightValues[0][2] = model->lightValues[0][2];
    EXPECT_EQ(describe(*loaded), describe(*model));

    // Exporting over the file replaces it whole and keeps its permissions.
    std::filesystem::permissions(folder.file("full.prf"),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    ASSERT_TRUE(saveProfile(*smallModel(), folder.file("full.prf")).ok());
    EXPECT_EQ(readBytes(folder.file("full.prf")), readBytes(std::filesystem::path(PROFILE_TEST_DATA) / "small.prf"));
    EXPECT_EQ(std::filesystem::status(folder.file("full.prf")).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(Profile, FailedExportKeepsWhatWasThere)
{
    TempFolder folder;
    const auto model = smallModel();
    ProfileResult result = saveProfile(*model, folder.file("missing/p.prf"));
    EXPECT_EQ(result.status, ProfileStatus::CannotWrite);
    EXPECT_EQ(u8(result.reason), "No such file or directory");

    // A folder in the way: the rename fails after the text was written, and the folder stays as it was.
    std::filesystem::create_directory(folder.file("busy.prf"));
    writeBytes(folder.file("busy.prf") / "inside", "x");
    result = saveProfile(*model, folder.file("busy.prf"));
    EXPECT_EQ(result.status, ProfileStatus::CannotWrite);
    EXPECT_FALSE(result.reason.empty());
    EXPECT_EQ(readBytes(folder.file("busy.prf") / "inside"), "x");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path), {}), 1);
}

const char* const kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Orvo>\r\n";
const char* const kEmptyList = "<List SizeOfView=\"7\"/>";

struct DamagedCase
{
    const char* name;
    std::string body; // what follows kHead
    ProfileStatus status;
    int ignored;
    bool repaired;
    // Expected parts of the model after the import of a model holding smallModel().
    const char* combo;
    const char* macro;
    const char* key2; // describe() of key 2, layer 0: Mode/HWCode[list]
    int light1Red;
};

TEST(Profile, ImportsDamagedFilesAsFarAsTheyGo)
{
    const std::string combo = std::string("<PredefinedCombo>\r\n<List SizeOfView=\"5\">\r\n<x ID=\"0\" t1=\"c\">\r\n") +
                              kEmptyList + "\r\n</x>\r\n</List>\r\n</PredefinedCombo>\r\n";
    const std::string macro = std::string("<PredefinedMacro>\r\n") +
                              "<List SizeOfView=\"7\"><x ID=\"2\" t1=\"two\"/><x ID=\"0\" t1=\"zero\"/></List>" +
                              "</PredefinedMacro>\r\n";
    const std::string light = "<BackgroundLightSettings><AREA ID=\"1\" Red=\"9\"/></BackgroundLightSettings>\r\n";
    const std::string keys = "<CurrentSettings><KEY ID=\"2\" Level=\"0\" Mode=\"4\" HWCode=\" -7\"/>"
                             "<KEY ID=\"3\" Level=\"0\" Mode=\"1\"><ComboKey><List Cycles=\"3\"/></ComboKey></KEY>"
                             "</CurrentSettings>\r\n";
    const std::string end = "</Orvo>\r\n";
    const char* const smallCombo = "[5 0 0 0 0 0 0 'c'[7 0 0 0 0 0 0]]";
    const char* const pairMacro = "[7 0 0 0 0 0 0 'zero'[7 0 0 1 0 30 0] ''[7 0 0 1 0 30 0] 'two'[7 0 0 1 0 30 0]]";
    const char* const unchangedCombo = "[5 0 0 1 0 30 0 'Copy <&\"'>'[7 0 1 1 0 30 0 'Left Ctrl'[7 0 0 1 0 30 0] "
                                       "'C'[7 0 0 1 0 30 0]]]";
    const char* const emptyMacro = "[7 0 0 1 0 30 0]";
    const char* const readKey = "4/-7[7 0 0 1 0 30 0]";
    const char* const keptKey = "1/30[7 0 0 1 0 30 0]";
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
        if (c.status == ProfileStatus::NotAProfile)
            file = "<?xml version=\"1.0\"?>\r\n<Profile><PredefinedCombo/></Profile>\r\n";
        writeBytes(folder.file("in.prf"), file);
        auto model = smallModel();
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
            EXPECT_EQ(describe(model->ComboKey[keySlot(3, 0)]), "[0 0 0 3 0 0 0]");
        }
    }

    auto model = smallModel();
    const std::string before = describe(*model);
    const ProfileResult missing = loadProfile(*model, folder.file("none.prf"));
    EXPECT_EQ(missing.status, ProfileStatus::CannotRead);
    EXPECT_EQ(u8(missing.reason), "No such file or directory");
    EXPECT_EQ(describe(*model), before);
}

// Sparse IDs cost the file nothing but would cost the model an item each: the whole import stops growing
// lists at its budget.
TEST(Profile, SparseItemsCannotExhaustMemory)
{
    std::string file = std::string(kHead) + "<PredefinedMacro><List>";
    for (int e = 0; e < 100; ++e)
        file += "<x ID=\"" + std::to_string(e) + "\"><List><x ID=\"16383\"/></List></x>";
    file += "</List></PredefinedMacro></Orvo>";
    CXmlDocument document(u16(file));
    auto model = std::make_unique<CAppData>();
    const ProfileResult result = readProfile(document, *model);
    ASSERT_TRUE(result.ok());
    std::size_t items = 0;
    for (const CItemList& child : model->PredefinedMacro.childLists())
        items += child.count();
    EXPECT_LE(items + model->PredefinedMacro.count(), PROFILE_MAX_ITEMS);
    EXPECT_EQ(result.ignoredEntries, 100 - static_cast<int>(items / 16384));
}

} // namespace
