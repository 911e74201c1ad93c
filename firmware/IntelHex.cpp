#include "IntelHex.h"

#include <HexDigit.h>

#include <cstdio>
#include <vector>

namespace {

// Splits text into lines at CR LF, LF or CR. A last line without a line end counts as a line.
std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

HexCheck problemAt(HexProblem problem, int line, int records, int value = 0)
{
    return HexCheck{problem, line, records, value};
}

// Checks one record line; returns its record type in *type.
HexCheck checkRecord(std::string_view line, int lineNumber, int records, int* type)
{
    if (line[0] != ':')
        return problemAt(HexProblem::MissingColon, lineNumber, records);
    std::string_view digits = line.substr(1);
    for (char c : digits) {
        if (hexDigitValue(c) < 0)
            return problemAt(HexProblem::BadCharacter, lineNumber, records, static_cast<unsigned char>(c));
    }
    if (digits.size() % 2 != 0)
        return problemAt(HexProblem::OddDigits, lineNumber, records);
    std::vector<int> bytes;
    for (std::size_t i = 0; i < digits.size(); i += 2)
        bytes.push_back(hexDigitValue(digits[i]) * 16 + hexDigitValue(digits[i + 1]));
    if (bytes.size() < 5)
        return problemAt(HexProblem::TooShort, lineNumber, records);
    int count = bytes[0];
    if (static_cast<std::size_t>(count) + 5 != bytes.size())
        return problemAt(HexProblem::LengthMismatch, lineNumber, records, count);
    unsigned sum = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
        sum += static_cast<unsigned>(bytes[i]);
    int expected = static_cast<int>((0x100 - (sum & 0xFF)) & 0xFF);
    if (bytes.back() != expected)
        return problemAt(HexProblem::BadChecksum, lineNumber, records, expected);
    *type = bytes[3];
    static constexpr int fixedCount[] = {-1, 0, 2, 4, 2, 4}; // -1: any count
    if (*type > 5)
        return problemAt(HexProblem::BadRecordType, lineNumber, records, *type);
    if (fixedCount[*type] >= 0 && count != fixedCount[*type])
        return problemAt(HexProblem::BadRecordLength, lineNumber, records, count);
    if (count > maxRecordDataBytes)
        return problemAt(HexProblem::RecordTooLong, lineNumber, records, count);
    return problemAt(HexProblem::None, lineNumber, records + 1);
}

} // namespace

HexCheck checkIntelHex(std::string_view text)
{
    if (text.size() > maxFirmwareFileSize)
        return problemAt(HexProblem::TooLarge, 0, 0);
    std::vector<std::string_view> lines = splitLines(text);
    int records = 0;
    int dataRecords = 0;
    bool ended = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        int lineNumber = static_cast<int>(i) + 1;
        std::string_view line = lines[i];
        if (ended) {
            if (!line.empty())
                return problemAt(HexProblem::DataAfterEnd, lineNumber, records);
            continue;
        }
        if (line.empty()) {
            // The keyboard's transfer stops at the first blank line, so one before the end record would leave
            // the firmware half written.
            bool restBlank = true;
            for (std::size_t j = i; j < lines.size(); ++j)
                restBlank = restBlank && lines[j].empty();
            if (restBlank && records == 0)
                return problemAt(HexProblem::EmptyFile, 0, 0);
            return problemAt(HexProblem::EmptyLine, lineNumber, records);
        }
        int type = 0;
        HexCheck record = checkRecord(line, lineNumber, records, &type);
        if (!record.ok())
            return record;
        records = record.records;
        dataRecords += type == 0 ? 1 : 0;
        ended = type == 1;
    }
    if (records == 0)
        return problemAt(HexProblem::EmptyFile, 0, 0);
    if (!ended)
        return problemAt(HexProblem::MissingEndRecord, 0, records);
    // The keyboard takes an end record alone as a whole download, so the file would look flashed.
    if (dataRecords == 0)
        return problemAt(HexProblem::NoDataRecord, 0, records);
    return problemAt(HexProblem::None, 0, records);
}

std::string firmwareTextForDownload(std::string_view text)
{
    if (!checkIntelHex(text).ok())
        return {};
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::string_view line : splitLines(text)) {
        if (line.empty())
            break; // only trailing blank lines can be empty in a checked text
        out.append(line);
        out.append("\r\n");
    }
    return out;
}

namespace {

// What is wrong, in both languages, without the place.
struct BilingualReason
{
    std::u16string zh;
    std::u16string en;
};

std::u16string widened(const char* text)
{
    std::u16string wide;
    for (const char* p = text; *p; ++p)
        wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(*p)));
    return wide;
}

std::u16string number(const char* format, int value)
{
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    return widened(text);
}

// What is wrong, after "line N " / "第N行" or "the file " / "文件".
BilingualReason reasonOf(const HexCheck& check)
{
    const int value = check.value;
    switch (check.problem) {
    case HexProblem::None:
        break;
    case HexProblem::EmptyFile:
        return {u"不含固件记录", u"holds no firmware records"};
    case HexProblem::TooLarge:
        return {u"过大，不是固件文件", u"is too large for a firmware file"};
    case HexProblem::MissingColon:
        return {u"不以“:”开头", u"does not start with ':'"};
    case HexProblem::BadCharacter:
        if (value >= 0x20 && value < 0x7F) {
            const std::u16string digit(1, static_cast<char16_t>(value));
            return {u"含有“" + digit + u"”，不是十六进制数字",
                    u"holds '" + digit + u"', which is not a hexadecimal digit"};
        }
        return {u"含有字节 0x" + number("%02X", value) + u"，不是十六进制数字",
                u"holds the byte 0x" + number("%02X", value) + u", which is not a hexadecimal digit"};
    case HexProblem::OddDigits:
        return {u"的十六进制数字个数为奇数", u"has an odd number of hexadecimal digits"};
    case HexProblem::TooShort:
        return {u"太短，不足一条记录", u"is too short for a record"};
    case HexProblem::LengthMismatch:
        return {u"声明 " + number("%d", value) + u" 个数据字节，实际数目不同",
                u"announces " + number("%d", value) + u" data bytes but holds another number"};
    case HexProblem::BadChecksum:
        return {u"校验和错误（应为 " + number("%02X", value) + u"）",
                u"has a bad checksum (should be " + number("%02X", value) + u")"};
    case HexProblem::BadRecordType:
        return {u"的记录类型 " + number("%02X", value) + u" 未知",
                u"has the unknown record type " + number("%02X", value)};
    case HexProblem::BadRecordLength:
        return {u"的字节数（" + number("%d", value) + u"）与记录类型不符",
                u"has a wrong byte count (" + number("%d", value) + u") for its record type"};
    case HexProblem::RecordTooLong:
        return {u"带有 " + number("%d", value) + u" 个数据字节，超过键盘一条记录所能接收的 " +
                    number("%d", maxRecordDataBytes) + u" 个",
                u"carries " + number("%d", value) + u" data bytes, more than the keyboard takes in one record (" +
                    number("%d", maxRecordDataBytes) + u")"};
    case HexProblem::EmptyLine:
        return {u"是空行，位于文件结束记录之前", u"is empty, before the end-of-file record"};
    case HexProblem::DataAfterEnd:
        return {u"位于文件结束记录之后", u"follows the end-of-file record"};
    case HexProblem::MissingEndRecord:
        return {u"缺少文件结束记录（文件不完整）", u"has no end-of-file record (the file is cut short)"};
    case HexProblem::NoDataRecord:
        return {u"不含数据记录，没有可下载的固件", u"holds no data record, so no firmware to download"};
    }
    return {};
}

} // namespace

std::u16string hexProblemText(const HexCheck& check, std::string_view language)
{
    if (check.ok())
        return {};
    const BilingualReason reason = reasonOf(check);
    if (language == LANGUAGE_CHINESE) {
        if (check.line > 0)
            return u"第" + number("%d", check.line) + u"行" + reason.zh;
        return u"文件" + reason.zh;
    }
    if (check.line > 0)
        return u"line " + number("%d", check.line) + u" " + reason.en;
    return u"the file " + reason.en;
}
