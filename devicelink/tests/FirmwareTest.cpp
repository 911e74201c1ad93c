// Firmware download: how lines become reports, which texts are refused, and the progress it posts.

#include "Firmware.h"
#include "OrvoHWI.h"
#include "TestSupport.h"

namespace {

// Expected report for a firmware line: byte 0 zero, 0x3A in byte 1, the decoded bytes from byte 2,
// zeros after them.
Bytes lineReport(std::initializer_list<int> decoded)
{
    Bytes payload(kPayloadSize, 0);
    payload[1] = 0x3A;
    std::size_t i = 2;
    for (int value : decoded)
        payload[i++] = static_cast<std::uint8_t>(value);
    return payload;
}

// Each pair of hex digits after the colon becomes one byte, in either letter case; a character
// that is no hex digit counts as nibble 0, so "0G1x" gives 0x00 and 0x10.
TEST(Firmware, LinesBecomeReports)
{
    struct Case
    {
        std::string line;
        Bytes payload;
    } cases[] = {
        {":020000040800F2", lineReport({0x02, 0x00, 0x00, 0x04, 0x08, 0x00, 0xF2})},
        {":00000001FF", lineReport({0x00, 0x00, 0x00, 0x01, 0xFF})},
        {":00000001ff", lineReport({0x00, 0x00, 0x00, 0x01, 0xFF})},
        {":0G1x", lineReport({0x00, 0x10})}, // no hex digit: nibble 0
        {":", lineReport({})},
    };
    for (const Case& c : cases) {
        // Filling with 0xEE first shows the encoder also zeroes every byte past the decoded ones.
        Bytes payload(kPayloadSize, 0xEE);
        ASSERT_TRUE(encodeFirmwareLine(c.line, payload.data())) << c.line;
        EXPECT_EQ(payload, c.payload) << c.line;
    }
    // 70 decoded bytes: only the first 62 travel.
    std::string longLine = ":";
    for (int i = 0; i < 70; ++i)
        longLine += "AB";
    Bytes payload(kPayloadSize);
    ASSERT_TRUE(encodeFirmwareLine(longLine, payload.data()));
    // All 62 carried bytes read 0xAB and the call still succeeds; the 8 extra decoded bytes are
    // dropped.
    EXPECT_EQ(payload, [] {
        Bytes expected(kPayloadSize, 0xAB);
        expected[0] = 0;
        expected[1] = 0x3A;
        return expected;
    }());
}

// A line may hold up to 999 characters, colon included; at 1000 the download fails after the lines
// before it went out.
TEST(Firmware, TextsAndTheReportsTheySend)
{
    std::string longest = ":" + std::string(998, '0'); // 999 characters: still a line
    std::string tooLong = ":" + std::string(1000, '0');
    struct Case
    {
        const char* name;
        std::string text;
        bool result;
        std::size_t reports;
    } cases[] = {
        {"emptyText", "", false, 0},
        {"noColonFirst", "00000001FF\r\n", false, 0},
        {"laterLineWithoutColon", ":00000001FF\r\n00000001FF\r\n", false, 1},
        {"twoLinesCrLf", ":0400000001020304F2\r\n:00000001FF\r\n", true, 2},
        {"crOnly", ":0400000001020304F2\r:00000001FF\r", true, 2},
        {"lfOnly", ":0400000001020304F2\n:00000001FF\n", true, 2},
        {"lastLineWithoutLineEnd", ":0400000001020304F2\r\n:00000001FF", true, 2},
        {"emptyLineEndsTheDownload", ":00000001FF\r\n\r\n:00000001FF\r\n", true, 1},
        {"textEndsAtItsZeroByte", std::string(":00000001FF\r\n\0:00000001FF\r\n", 27), true, 1},
        {"oddDigitCount", ":00000001FF\r\n:0000001FF\r\n", false, 1},
        {"line999", longest + "\r\n", true, 1},
        {"line1000", ":00000001FF\r\n" + tooLong + "\r\n:00000001FF\r\n", false, 1},
    };
    for (const Case& c : cases) {
        ScriptedTransport transport;
        std::string text = c.text;
        // A bad line stops the download after the lines before it; an empty line or a zero byte
        // ends it with true; CR, LF and CRLF each end a line.
        EXPECT_EQ(writeFirmware(transport, text.data(), static_cast<int>(text.size()), 0), c.result) << c.name;
        EXPECT_EQ(transport.written.size(), c.reports) << c.name;
    }
    ScriptedTransport transport;
    // A null text or a zero length fails before any report.
    EXPECT_FALSE(writeFirmware(transport, nullptr, 10, 0));
    std::string text = ":00000001FF\r\n";
    EXPECT_FALSE(writeFirmware(transport, text.data(), 0, 0));
    EXPECT_TRUE(transport.written.empty());
}

// Whatever the line count and line end, progress rises strictly without repeats and ends at
// exactly 150, so at most 150 messages are posted.
TEST(Firmware, ProgressRisesToExactly150)
{
    struct Case
    {
        int lines;
        const char* end;
        bool lastEnded;
    } cases[] = {{300, "\r\n", true}, {3, "\r\n", true}, {7, "\r", false}, {1, "", false}};
    for (const Case& c : cases) {
        std::string text;
        for (int i = 0; i < c.lines; ++i) {
            text += ":00000001FF";
            // In two cases the last line has no line end, so reaching 150 cannot depend on one.
            if (i < c.lines - 1 || c.lastEnded)
                text += c.end;
        }
        ScriptedTransport transport;
        RecordingWindow window;
        ASSERT_TRUE(writeFirmware(transport, text.data(), static_cast<int>(text.size()), window.id));
        EXPECT_EQ(transport.written.size(), static_cast<std::size_t>(c.lines));
        std::vector<WPARAM> progress = window.progress();
        ASSERT_FALSE(progress.empty());
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
        EXPECT_EQ(std::adjacent_find(progress.begin(), progress.end()), progress.end()) << "values repeat";
        EXPECT_EQ(progress.back(), 150u);
        EXPECT_LE(progress.size(), 150u);
        if (c.lines == 300) {
            EXPECT_EQ(progress.front(), 1u);
        } // 150 * 2 / 300 after the second line
    }
}

TEST(Firmware, WriteFailureStopsTheDownload)
{
    std::string text = ":00000001FF\r\n:00000001FF\r\n:00000001FF\r\n";
    ScriptedTransport transport;
    // The second report fails: only the first line went out and the third is never tried.
    transport.failAt = 2;
    EXPECT_FALSE(writeFirmware(transport, text.data(), static_cast<int>(text.size()), 0));
    EXPECT_EQ(transport.written.size(), 1u);
}

class FirmwareLoader : public SimFixture
{};

// The simulated keyboard checks each line as a record: the address record, two data records and
// the end record count as good, the wrong checksum and the short record as bad, and the image
// holds only the good data records.
TEST_F(FirmwareLoader, KeyboardChecksEachLineAsARecord)
{
    CLumoHWI device;
    ASSERT_TRUE(device.__createDev());
    char text[] = ":020000040800F2\r\n"     // upper address 0x0800
                  ":0400100001020304E2\r\n" // 4 bytes at 0x08000010
                  ":0400100001020304E3\r\n" // wrong checksum
                  ":02001400AABB85\r\n"     // 2 bytes at 0x08000014
                  ":0300000001020304\r\n"   // count says 3, the checksum does not add up
                  ":00000001FF\r\n";
    // sizeof counts the terminating zero, so 1 is taken off.
    ASSERT_TRUE(device.WriteFirmwareToKeyboard(text, sizeof text - 1, 0));
    OrvoSimFirmware firmware = orvoSimFirmware();
    EXPECT_EQ(firmware.goodLines, 4);
    EXPECT_EQ(firmware.badLines, 2);
    EXPECT_TRUE(firmware.complete);
    // Upper address 0x0800 with offset 0x0010 gives 0x08000010, and the data at offsets 0x10 and
    // 0x14 join into one six-byte image.
    EXPECT_EQ(firmware.baseAddress, 0x08000010u);
    EXPECT_EQ(firmware.image, (std::vector<std::uint8_t>{1, 2, 3, 4, 0xAA, 0xBB}));
    // The image survives a restart of the simulation.
    ASSERT_TRUE(orvoSimEnable(dir.file("keyboard.sim")));
    EXPECT_EQ(orvoSimFirmware().image, firmware.image);
}

} // namespace
