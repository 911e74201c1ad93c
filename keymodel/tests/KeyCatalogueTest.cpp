#include "KeyCatalogue.h"
#include "AppData.h"

#include <gtest/gtest.h>

#include <set>

namespace {

class KeyCatalogueTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { buildKeyCatalogue(theAppData); }
};

const std::u16string PRESS = KEY_PRESS_SUFFIX;
const std::u16string RELEASE = KEY_RELEASE_SUFFIX;

TEST_F(KeyCatalogueTest, NamesOfKeyCodes)
{
    struct Case
    {
        int code;
        bool withSuffix;
        std::u16string expected;
    };
    const Case cases[] = {
        // The arrows are U+2193 and U+2191 after exactly two spaces.
        {65, true, u"A  \x2193\x2193"},
        {65 + KEY_RELEASE_FLAG, true, u"A  \x2191\x2191"},
        {65, false, u"A"},
        {7, true, u"-- --"}, // no name: never a suffix
        {269, false, u"(Enter)"},
        {220, false, u"\\"},
        {226, false, u"<>|"},
        {455, true, u"Left Double Click" + PRESS},
        {-1, false, u"-- --"},
        {1024 + 65, true, u"-- --"}, // outside the tables' range
    };
    for (const Case& c : cases)
        EXPECT_EQ(keyNameOfCode(theAppData, c.code, c.withSuffix), c.expected) << c.code;
}

TEST_F(KeyCatalogueTest, HardwareCodeLookups)
{
    struct Case
    {
        int hwCode;
        std::u16string name;
        int keyCode;
    };
    const Case cases[] = {
        {1, u"ESC", 27},         {54, u"ENTER", 13},
        {107, u"(Enter)", 269},  {0, u"-- --", 1023}, // every unmapped key code shares 0; the highest wins
        {170, u"-- --", 0},                           // no key code maps to it
        {77, u"-- --", 999},                          // the inverse of Power is the nameless 999
        {76, u"Sleep", 332},     {160, u"<>|", 226},  // the keyboard's own extra key, not 416
        {172, u"2.4G", 428},     {199, u"Left Double Click", 455},
        {-5, u"-- --", -1},      {1024, u"-- --", -1},
        {1 << 30, u"-- --", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keyNameOfHWCode(theAppData, c.hwCode), c.name) << c.hwCode;
        EXPECT_EQ(keyCodeOfHWCode(theAppData, c.hwCode), c.keyCode) << c.hwCode;
    }
    EXPECT_EQ(hwCodeOfKeyCode(theAppData, 13), 54);
    EXPECT_EQ(hwCodeOfKeyCode(theAppData, 269), 107);
    EXPECT_EQ(hwCodeOfKeyCode(theAppData, 416), 0);
    EXPECT_EQ(hwCodeOfKeyCode(theAppData, 999), 77);
    EXPECT_EQ(hwCodeOfKeyCode(theAppData, -1), 0);
    EXPECT_EQ(hwCodeOfKeyCode(theAppData, 5000), 0);
}

TEST_F(KeyCatalogueTest, StepTexts)
{
    struct Case
    {
        std::u16string text;
        int expected;
    };
    const Case cases[] = {
        {delayStepText(30), 30},
        {u"[0 ms]", 0},
        {u"[65535 ms]", 65535},
        {u"[99999999999 ms]", 2147483647}, // saturates
        {u"[-7 ms]", -7},
        {u"ms]", 0},
        {u"[abc ms]", 0},
        {u"Q", 29},
        {u"Q" + RELEASE, 29},
        {u"Q" + PRESS, 29},
        {u"q", 0},
        {u"Q ", 0},
        {u"Q" + RELEASE + u"x", 0},
        {u"", 0},
        {u"Power", 77},
        {u"<>|", 160}, // 226 comes before 416
        {u"Sleep", 0}, // shared names resolve to the lowest key code: 95, not 332
        {u"...", 152}, // 408, not 411
        {u"Reserved", 0},
        {u"Left Double Click", 199},
        {u"(Enter)" + PRESS, 107},
        {u"\\", 41},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hwCodeOfStepText(theAppData, c.text), c.expected) << std::string(c.text.begin(), c.text.end());
}

// A code read from the keyboard becomes a text that leads back to it. Names that already did stay; a name that
// leads elsewhere, or none, gets the code behind it.
TEST_F(KeyCatalogueTest, EveryByteReadsIntoATextThatLeadsBackToIt)
{
    struct Case
    {
        int hwCode;
        std::u16string text;
    };
    const Case cases[] = {
        {0, u"Code #0"},     {76, u"Sleep #76"},  {77, u"Power"},      {155, u"... #155"},
        {169, u"Code #169"}, {171, u"Code #171"}, {173, u"Code #173"}, {198, u"Code #198"},
        {200, u"Code #200"}, {255, u"Code #255"}, {43, u"A"},          {75, u"Wake Up"},
        {152, u"..."},       {160, u"<>|"},       {172, u"2.4G"},      {199, u"Left Double Click"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stepTextOfHWCode(theAppData, c.hwCode), c.text) << c.hwCode;

    std::set<std::u16string> texts;
    for (int hw = 0; hw <= 255; ++hw) {
        const std::u16string text = stepTextOfHWCode(theAppData, hw);
        EXPECT_EQ(stepTextValue(theAppData, text), hw) << hw;
        EXPECT_EQ(stepTextValue(theAppData, text + RELEASE), hw) << hw;
        EXPECT_TRUE(texts.insert(text).second) << hw; // told apart in the lists
        if (keyNameOfHWCode(theAppData, hw) != NO_KEY_NAME && hwCodeOfStepText(theAppData, keyNameOfHWCode(theAppData, hw)) == hw) {
            EXPECT_EQ(text, keyNameOfHWCode(theAppData, hw)) << hw; // profiles written before keep their meaning
        }
    }
    // Texts that name nothing are told from code 0; code texts are taken only as they are made.
    for (const std::u16string& nothing :
         {std::u16string(u"-- --"), std::u16string(u"Nope"), std::u16string(u"Code #256"), std::u16string(u"Code #76"),
          std::u16string(u"Power #77"), std::u16string(u"Code #"), std::u16string(u"Code #1x")})
        EXPECT_EQ(stepTextValue(theAppData, nothing), std::nullopt) << std::string(nothing.begin(), nothing.end());
    EXPECT_EQ(hwCodeOfStepText(theAppData, u"-- --"), 0);
    EXPECT_EQ(stepTextValue(theAppData, u"[20 ms]"), 20);
}

TEST_F(KeyCatalogueTest, TablesHaveTheirShape)
{
    EXPECT_EQ(theAppData.keyNames.size(), 244u);
    EXPECT_EQ(theAppData.keyNames.begin()->first, 1);
    EXPECT_EQ(theAppData.keyNames.rbegin()->first, 455);
    EXPECT_EQ(theAppData.keyNames.at(231).size(), 244u); // the long text is kept whole
    EXPECT_TRUE(theAppData.keyNames.at(231).ends_with(u"WM_KEYDOWN, and WM_KEYUP"));
    EXPECT_EQ(theAppData.keyNames.at(223), u"Used for miscellaneous characters; it can vary by keyboard.");

    // Every key code a hardware code maps back to maps forward to the same code (999 aside, which has no name).
    std::set<int> mapped;
    for (int hw = 1; hw < KEY_CODE_TABLE_SIZE; ++hw) {
        const int key = theAppData.hwCodeToKeyCode[hw];
        if (key != 0) {
            EXPECT_EQ(theAppData.keyCodeToHWCode[key], hw) << hw;
            mapped.insert(hw);
        }
    }
    // 1..168, 172 and 199.
    EXPECT_EQ(mapped.size(), 168u + 2u);
    EXPECT_EQ(mapped.count(169), 0u);
    EXPECT_EQ(mapped.count(198), 0u);

    EXPECT_EQ(theAppData.modeNames[KeyMode::Macro].en, u"Macro");
    EXPECT_EQ(theAppData.modeNames[KeyMode::Macro].zh, u"宏定义");
    EXPECT_EQ(theAppData.modeNames[KeyMode::NotSet].zh, u"未设置");
    EXPECT_EQ(theAppData.modeNames[KeyMode::Power].en, u"Power");
    EXPECT_EQ(theAppData.language, "zh-CN");
}

} // namespace
