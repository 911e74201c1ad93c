// What each user of the hardware-code groups answers for every code a key definition can carry (0..255): the
// factory assignment's mode, the mode of a single code read from the keyboard, and the page "Default" shows.
// The rules differ on purpose in a few places; each row says why.

#include "KeyMapSettings.h"

#include <AppData.h>
#include <DeviceConversion.h>
#include <KeyCatalogue.h>
#include <KeyboardLayout.h>

#include <gtest/gtest.h>

namespace {

int g_factoryCode = 0;
int testFactoryCode(int, int)
{
    return g_factoryCode;
}

constexpr int Unchanged = 0; // "Default" leaves the page as it was

struct Row
{
    int first;
    int last;
    int factoryMode;
    int readMode;
    int defaultPage;
};

// clang-format off
constexpr Row kRows[] = {
    // No key: nothing assigned by the factory; a read slot that names code 0 is still a single key.
    {0, 0,       KeyMode::NotSet,     KeyMode::Single,     CKeyMapSettings::SinglePage},
    {1, 74,      KeyMode::Single,     KeyMode::Single,     CKeyMapSettings::SinglePage},
    // The power keys: the dialog's "Default" has no power page and shows them as single keys.
    {75, 77,     KeyMode::Power,      KeyMode::Power,      CKeyMapSettings::SinglePage},
    {78, 107,    KeyMode::Single,     KeyMode::Single,     CKeyMapSettings::SinglePage},
    {108, 125,   KeyMode::Multimedia, KeyMode::Multimedia, CKeyMapSettings::MultimediaPage},
    {126, 134,   KeyMode::Mouse,      KeyMode::Mouse,      CKeyMapSettings::MousePage},
    {135, 159,   KeyMode::Function,   KeyMode::Function,   CKeyMapSettings::FunctionPage},
    // The keyboard's own extra key "<>|" amid the functions.
    {160, 160,   KeyMode::Single,     KeyMode::Single,     CKeyMapSettings::SinglePage},
    {161, 165,   KeyMode::Function,   KeyMode::Function,   CKeyMapSettings::FunctionPage},
    // A read takes functions up to 165 only; the factory and "Default" take them up to 199 and 198.
    {166, 198,   KeyMode::Function,   KeyMode::Single,     CKeyMapSettings::FunctionPage},
    // Left Double Click: "Default" leaves the page alone (the keyboard sends it back as a double click); a
    // single 199 read from the keyboard is a one-key combination, so that it goes back as 199.
    {199, 199,   KeyMode::Function,   KeyMode::Combo,      Unchanged},
    // Beyond the firmware's codes.
    {200, 255,   KeyMode::Single,     KeyMode::Single,     Unchanged},
};
// clang-format on

class KeyGroupsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { buildKeyCatalogue(theAppData); }
};

int readMode(int code)
{
    const int array[] = {0, 1, code};
    int mode = KeyMode::NotSet;
    int hwCode = 0;
    CItemList content(7);
    applyKeyConfiguration(theAppData, array, std::size(array), mode, hwCode, content);
    return mode;
}

int defaultPage(CAppData& data, int code)
{
    // Open on a power key, whose page no tab and no "Default" shows: a page left alone stays 7.
    const int slot = keySlot(1, 0);
    data.currentKey = 1;
    data.currentLayer = 0;
    data.Mode[slot] = KeyMode::Power;
    data.HWCode[slot] = 76;
    g_factoryCode = code;
    CKeyMapSettings settings(data, testFactoryCode);
    settings.open();
    settings.restoreDefault();
    return settings.page() == CKeyMapSettings::PowerPage ? Unchanged : settings.page();
}

TEST_F(KeyGroupsTest, EveryCodeIsAnsweredByEachUserAsRecorded)
{
    int next = 0;
    for (const Row& row : kRows) {
        ASSERT_EQ(row.first, next) << "rows must cover 0..255 in order";
        for (int code = row.first; code <= row.last; ++code) {
            SCOPED_TRACE(code);
            EXPECT_EQ(modeOfDefaultHWCode(code), row.factoryMode);
            EXPECT_EQ(readMode(code), row.readMode);
            EXPECT_EQ(defaultPage(theAppData, code), row.defaultPage);
        }
        next = row.last + 1;
    }
    EXPECT_EQ(next, 256);
}

} // namespace
