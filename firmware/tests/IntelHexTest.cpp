#include "IntelHex.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A sound two-record file: one data record of 16 bytes and the end-of-file record.
const std::string dataLine = ":10010000214601360121470136007EFE09D2190140";
const std::string endLine = ":00000001FF";

struct BadFile
{
    const char* name;
    std::string text;
    HexProblem problem;
    int line;
    int value;
};

class IntelHexBadFile : public testing::TestWithParam<BadFile>
{};

TEST_P(IntelHexBadFile, IsRefusedAtTheRightLine)
{
    const BadFile& bad = GetParam();
    HexCheck check = checkIntelHex(bad.text);
    EXPECT_EQ(check.problem, bad.problem);
    EXPECT_EQ(check.line, bad.line);
    if (bad.value >= 0) {
        EXPECT_EQ(check.value, bad.value);
    }
    // Every problem has its own sentence in each language.
    const std::u16string english = hexProblemText(check, LANGUAGE_ENGLISH);
    const std::u16string chinese = hexProblemText(check, LANGUAGE_CHINESE);
    EXPECT_FALSE(english.empty());
    EXPECT_FALSE(chinese.empty());
    EXPECT_NE(english, chinese);
    EXPECT_EQ(firmwareTextForDownload(bad.text), "");
}

INSTANTIATE_TEST_SUITE_P(
    Table, IntelHexBadFile,
    testing::Values(
        BadFile{"empty", "", HexProblem::EmptyFile, 0, -1},
        BadFile{"onlyBlankLines", "\r\n\r\n", HexProblem::EmptyFile, 0, -1},
        BadFile{"missingColon", dataLine + "\r\n10010000\r\n" + endLine + "\r\n", HexProblem::MissingColon, 2, -1},
        // Blank lines are passed over; a line of spaces is no record.
        BadFile{"spacesOnly", dataLine + "\r\n  \r\n" + endLine + "\r\n", HexProblem::MissingColon, 2, -1},
        BadFile{"badCharacter", ":0000000G01\r\n", HexProblem::BadCharacter, 1, 'G'},
        BadFile{"trailingSpace", endLine + " \r\n", HexProblem::BadCharacter, 1, ' '},
        BadFile{"oddDigits", ":00000001F\r\n", HexProblem::OddDigits, 1, -1},
        BadFile{"tooShort", ":000001FF\r\n", HexProblem::TooShort, 1, -1},
        BadFile{"countTooBig", ":11010000214601360121470136007EFE09D2190140\r\n", HexProblem::LengthMismatch, 1, 0x11},
        // The checksum of the data line changed by one; the right one is 0x40.
        BadFile{"badChecksum", ":10010000214601360121470136007EFE09D2190141\r\n" + endLine + "\r\n",
                HexProblem::BadChecksum, 1, 0x40},
        BadFile{"flippedDataByte", ":10010000214601360121470136007EFE09D2190240\r\n" + endLine + "\r\n",
                HexProblem::BadChecksum, 1, 0x3F},
        BadFile{"unknownType", ":00000006FA\r\n", HexProblem::BadRecordType, 1, 6},
        BadFile{"endRecordWithData", ":0100000100FE\r\n", HexProblem::BadRecordLength, 1, 1},
        BadFile{"segmentRecordOneByte", ":0100000208F5\r\n", HexProblem::BadRecordLength, 1, 1},
        BadFile{"recordAfterEnd", endLine + "\r\n" + dataLine + "\r\n", HexProblem::DataAfterEnd, 2, -1},
        BadFile{"cutShort", dataLine + "\r\n", HexProblem::MissingEndRecord, 0, -1},
        // Nothing to flash: the keyboard would erase its image for an empty one.
        BadFile{"onlyEndRecord", endLine + "\r\n", HexProblem::NoData, 1, -1},
        BadFile{"addressButNoData", ":020000040800F2\r\n" + endLine + "\r\n", HexProblem::NoData, 2, -1},
        BadFile{"emptyDataRecord", ":0000000000\r\n" + endLine + "\r\n", HexProblem::NoData, 2, -1},
        BadFile{"emptyDataAndBlankLines", ":0000000000\r\n\r\n:0000000000\r\n" + endLine, HexProblem::NoData, 4, -1},
        // Address fields that must be 0000, and one start address only.
        BadFile{"segmentAddressField", dataLine + "\n:020001021000EB\n" + endLine, HexProblem::NonZeroAddress, 2, 2},
        BadFile{"startSegmentAddressField", ":0400010300001000E8\n" + dataLine + "\n" + endLine,
                HexProblem::NonZeroAddress, 1, 3},
        BadFile{"linearAddressField", ":02FFFF040800F4\n" + dataLine + "\n" + endLine, HexProblem::NonZeroAddress, 1,
                4},
        BadFile{"startLinearAddressField", dataLine + "\n:0400100508000000DF\n" + endLine, HexProblem::NonZeroAddress,
                2, 5},
        BadFile{"secondStartAddress", ":0400000508000000EF\n" + dataLine + "\n:0400000300001000E9\n" + endLine,
                HexProblem::SecondStart, 3, -1},
        // Bytes past the 64 KB window: at the top window they would wrap past 4 GB onto address 0.
        BadFile{"pastWindow", ":02FFFF001122CD\n" + endLine, HexProblem::PastWindow, 1, -1},
        BadFile{"pastFourGigabytes", ":02000004FFFFFC\n:02FFFF001122CD\n" + endLine, HexProblem::PastWindow, 2, -1},
        // One address, two values: the later line against the earlier.
        BadFile{"contradiction", ":0100000011EE\n:0100000022DD\n" + endLine, HexProblem::Contradiction, 2, -1},
        BadFile{"contradictionInsideRecords", ":03000000010203F7\n:0200010002FFFC\n" + endLine,
                HexProblem::Contradiction, 2, -1},
        BadFile{"contradictionAcrossWindows",
                ":020000040001F9\n:0100000011EE\n:020000021000EC\n:0100000022DD\n" + endLine, HexProblem::Contradiction,
                4, -1}),
    [](const testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

TEST(IntelHex, RecordLongerThanOneReportIsRefused)
{
    // 57 data bytes still fit a report (62 decoded bytes with count, address, type and checksum); 58 do not.
    auto record = [](int count) {
        std::string line = ":";
        char byte[3];
        unsigned sum = 0;
        auto put = [&](int value) {
            std::snprintf(byte, sizeof byte, "%02X", static_cast<unsigned>(value & 0xFF));
            line += byte;
            sum += static_cast<unsigned>(value);
        };
        put(count);
        put(0);
        put(0);
        put(0);
        for (int i = 0; i < count; ++i)
            put(i);
        put(static_cast<int>((0x100 - (sum & 0xFF)) & 0xFF));
        return line + "\r\n" + endLine + "\r\n";
    };
    EXPECT_TRUE(checkIntelHex(record(57)).ok());
    HexCheck check = checkIntelHex(record(58));
    EXPECT_EQ(check.problem, HexProblem::RecordTooLong);
    EXPECT_EQ(check.value, 58);
}

TEST(IntelHex, SoundFileIsAcceptedWhateverItsLineEnds)
{
    const std::string crlf = ":020000040800F2\r\n" + dataLine + "\r\n" + endLine + "\r\n";
    for (const std::string& text :
         {crlf, ":020000040800F2\n" + dataLine + "\n" + endLine, ":020000040800F2\r" + dataLine + "\r" + endLine + "\r",
          ":020000040800f2\r\n" + dataLine + "\r\n" + endLine + "\r\n\r\n\n",
          // A CR LF file converted once more: CR CR LF. Blank lines carry nothing and are not sent.
          ":020000040800F2\r\r\n" + dataLine + "\r\r\n" + endLine + "\r\r\n",
          "\n:020000040800F2\n\n" + dataLine + "\n\n\n" + endLine}) {
        HexCheck check = checkIntelHex(text);
        EXPECT_TRUE(check.ok()) << text;
        EXPECT_EQ(check.records, 3);
        EXPECT_TRUE(hexProblemText(check, LANGUAGE_ENGLISH).empty());
        // The keyboard's transfer splits at CR and stops at a blank line: every record goes out CR LF ended,
        // the trailing blank lines do not.
        std::string sent = firmwareTextForDownload(text);
        EXPECT_EQ(sent.size(), crlf.size());
        EXPECT_EQ(sent.substr(sent.size() - endLine.size() - 2), endLine + "\r\n");
    }
}

TEST(IntelHex, UnusualButSoundFilesAreAccepted)
{
    const std::string rows[] = {
        // The same bytes twice at one address, whole or in part.
        ":0100000011EE\n:0100000011EE\n" + endLine,
        ":03000000010203F7\n:020001000203F8\n" + endLine,
        // Bytes up to the last address of a window, and the next window's first byte.
        ":01FFFF0011F0\n:020000040001F9\n:0100000022DD\n" + endLine,
        // One start address; an end record with an address field (it writes nothing).
        ":0400000508000000EF\n" + dataLine + "\n:00123401B9",
    };
    for (const std::string& text : rows) {
        EXPECT_TRUE(checkIntelHex(text).ok()) << text << ": " << checkIntelHex(text).line;
        EXPECT_FALSE(firmwareTextForDownload(text).empty());
    }
}

TEST(IntelHex, ProblemTextNamesTheLineInEachLanguage)
{
    struct Row
    {
        std::string text;
        const char* language;
        std::u16string expected;
    };
    const std::string badSum = ":10010000214601360121470136007EFE09D2190141\r\n";
    const Row rows[] = {
        {badSum, LANGUAGE_ENGLISH, u"line 1 has a bad checksum (should be 40)"},
        {badSum, LANGUAGE_CHINESE, u"第1行校验和错误（应为 40）"},
        {dataLine, LANGUAGE_ENGLISH, u"the file has no end-of-file record (the file is cut short)"},
        {dataLine, LANGUAGE_CHINESE, u"文件缺少文件结束记录（文件不完整）"},
        {endLine, LANGUAGE_ENGLISH,
         u"line 1 ends the file, but no record before it carries a data byte, so no "
         u"firmware to download"},
        {endLine, LANGUAGE_CHINESE, u"第1行结束了文件，而之前没有任何数据字节，没有可下载的固件"},
        {":0100000011EE\n:0100000022DD\n" + endLine, LANGUAGE_ENGLISH,
         u"line 2 gives address 00000000 another value than line 1"},
        {":0100000011EE\n:0100000022DD\n" + endLine, LANGUAGE_CHINESE, u"第2行给地址 00000000 的值与第1行不同"},
        {":020001021000EB\n", LANGUAGE_ENGLISH, u"line 1 is a record of type 02, whose address field must be 0000"},
        {":0G\r\n", LANGUAGE_ENGLISH, u"line 1 holds 'G', which is not a hexadecimal digit"},
        {":0G\r\n", LANGUAGE_CHINESE, u"第1行含有“G”，不是十六进制数字"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(hexProblemText(checkIntelHex(row.text), row.language), row.expected) << row.text;
}

} // namespace
