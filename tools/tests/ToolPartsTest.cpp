/*
 * Checks three tool helpers against fixed inputs and exact expected strings: the udev rule and
 * permission advice text, the progress bar's layout and clamping, and UTF-8 conversion, width and
 * control escaping.
 */
#include "DeviceAccess.h"
#include "ProgressBar.h"
#include "Utf8.h"

#include <gtest/gtest.h>

namespace {

TEST(DeviceAccess, AdviceCarriesTheRuleForInterfaceOneOnly)
{
    std::string rule = udevRuleText();
    EXPECT_NE(rule.find("ATTRS{idVendor}==\"0483\""), std::string::npos);
    EXPECT_NE(rule.find("ATTRS{idProduct}==\"4060\""), std::string::npos);
    EXPECT_NE(rule.find("ATTRS{bInterfaceNumber}==\"01\""), std::string::npos);
    EXPECT_NE(rule.find("TAG+=\"uaccess\""), std::string::npos);
    EXPECT_EQ(rule.find("MODE="), std::string::npos); // no world-writable node
    std::string advice = permissionAdvice("/dev/hidraw7");
    EXPECT_NE(advice.find("/dev/hidraw7"), std::string::npos);
    EXPECT_NE(advice.find(rule), std::string::npos);
    EXPECT_NE(advice.find("udevadm control --reload"), std::string::npos);
}

TEST(ProgressBar, RendersClampedPercentages)
{
    EXPECT_EQ(renderProgress("Keys", 0, 162), "Keys  [                              ]   0%");
    // 81 of 162 is 50%, so 15 of the bar's 30 cells are filled.
    EXPECT_EQ(renderProgress("Keys", 81, 162), "Keys  [###############               ]  50%");
    EXPECT_EQ(renderProgress("Keys", 500, 162), "Keys  [##############################] 100%");
    // A negative count clamps to zero, just as 500 clamps to 100%.
    EXPECT_EQ(renderProgress("Keys", -3, 162), renderProgress("Keys", 0, 162));
}

TEST(Utf8, RoundTripsTheCatalogueTexts)
{
    // The last text needs a surrogate pair in UTF-16, so the round trip covers four-byte
    // sequences.
    const std::u16string texts[] = {u"ESC", u"A  \u2193\u2193", u"\u9996\u5c42\uff1a", u"\U0001F600"};
    for (const std::u16string& text : texts)
        EXPECT_EQ(fromUtf8(toUtf8(text)), text);
    EXPECT_EQ(toUtf8(u"A  \u2191\u2191"), "A  \xE2\x86\x91\xE2\x86\x91");
    // Nine bytes but five code points, each counted as one column.
    EXPECT_EQ(displayWidth(toUtf8(u"A  \u2191\u2191")), 5u);
    EXPECT_EQ(fromUtf8("\xC0\xAF"), u"\uFFFD\uFFFD"); // overlong '/'
    // A lone high surrogate becomes U+FFFD encoded in UTF-8.
    EXPECT_EQ(toUtf8(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD");
}

TEST(Utf8, PrintableEscapesControlsOnly)
{
    const std::pair<std::string, std::string> rows[] = {
        {"plain \xE4\xB8\xAD \\ \xEF\xBF\xBD", "plain \xE4\xB8\xAD \\ \xEF\xBF\xBD"}, // text and U+FFFD as they are
        {"a\nb\r\tc", "a\\nb\\r\\tc"},
        {"\x1b]0;t\x07\x7f", "\\x1b]0;t\\x07\\x7f"},
        {std::string("\0", 1), "\\x00"},
        {"\xC2\x9B\xC2\xA0", "\\u009b\xC2\xA0"},               // C1 CSI escaped, no-break space kept
        {"\x9B\xC0\xAF\xE4\xB8", "\\x9b\\xc0\\xaf\\xe4\\xb8"}, // no UTF-8: byte by byte
    };
    // Each row pairs an input with its expected escaped form; streaming the input names the
    // failing row.
    for (const auto& [text, shown] : rows)
        EXPECT_EQ(printable(text), shown) << text;
}

} // namespace
