#include "IntelHex.h"

#include <HexDigit.h>

#include <algorithm>
#include <cstdio>
#include <deque>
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

constexpr std::uint32_t kWindowSize = 0x10000; // what a record's 16-bit address field reaches

// A record's bytes: count, address (2), type, data, checksum.
struct Record
{
    std::vector<std::uint8_t> bytes;
    int count() const { return bytes[0]; }
    std::uint32_t offset() const { return bytes[1] * 256u + bytes[2]; }
    int type() const { return bytes[3]; }
    std::uint32_t word() const { return bytes[4] * 256u + bytes[5]; } // of a 02 or 04 record
};

// Checks one record line on its own and decodes it into record.
HexCheck checkRecord(std::string_view line, int lineNumber, int records, Record& record)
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
    std::vector<std::uint8_t>& bytes = record.bytes;
    bytes.clear();
    for (std::size_t i = 0; i < digits.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(hexDigitValue(digits[i]) * 16 + hexDigitValue(digits[i + 1])));
    if (bytes.size() < 5)
        return problemAt(HexProblem::TooShort, lineNumber, records);
    const int count = record.count();
    if (static_cast<std::size_t>(count) + 5 != bytes.size())
        return problemAt(HexProblem::LengthMismatch, lineNumber, records, count);
    unsigned sum = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
        sum += bytes[i];
    int expected = static_cast<int>((0x100 - (sum & 0xFF)) & 0xFF);
    if (bytes.back() != expected)
        return problemAt(HexProblem::BadChecksum, lineNumber, records, expected);
    const int type = record.type();
    static constexpr int fixedCount[] = {-1, 0, 2, 4, 2, 4}; // -1: any count
    if (type > 5)
        return problemAt(HexProblem::BadRecordType, lineNumber, records, type);
    if (fixedCount[type] >= 0 && count != fixedCount[type])
        return problemAt(HexProblem::BadRecordLength, lineNumber, records, count);
    if (count > maxRecordDataBytes)
        return problemAt(HexProblem::RecordTooLong, lineNumber, records, count);
    // The end record's address field is left alone: it writes nothing, and some tools put the entry point there.
    if (type >= 2 && record.offset() != 0)
        return problemAt(HexProblem::NonZeroAddress, lineNumber, records, type);
    // Past its window, one reader wraps to the window's start, another goes on into the next window, and the
    // keyboard's loader wraps at 4 GiB onto address 0: the bytes have no one place.
    if (type == 0 && record.offset() + static_cast<std::uint32_t>(count) > kWindowSize)
        return problemAt(HexProblem::PastWindow, lineNumber, records);
    return problemAt(HexProblem::None, lineNumber, records + 1);
}

// Data bytes of one record at their address.
struct Span
{
    std::uint64_t address;
    std::uint32_t length;
    int line;
    std::size_t at; // of its bytes in the image's data
};

// Finds two records that give one address different values; None when every address has one value.
HexCheck findContradiction(std::vector<Span> spans, const std::vector<std::uint8_t>& data, int records)
{
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) {
        return a.address != b.address ? a.address < b.address : a.line < b.line;
    });
    // The values given so far to the addresses from windowStart on; no span is longer than a record, so the
    // window holds only the few addresses a later span can still reach.
    struct Given
    {
        std::uint8_t value;
        int line;
    };
    std::deque<Given> window;
    std::uint64_t windowStart = 0;
    for (const Span& span : spans) {
        const std::uint64_t skip = std::min<std::uint64_t>(span.address - windowStart, window.size());
        window.erase(window.begin(), window.begin() + static_cast<std::ptrdiff_t>(skip));
        windowStart = span.address;
        for (std::uint32_t i = 0; i < span.length; ++i) {
            const std::uint8_t value = data[span.at + i];
            if (i >= window.size()) {
                window.push_back({value, span.line});
            } else if (window[i].value != value) {
                HexCheck check = problemAt(HexProblem::Contradiction, std::max(span.line, window[i].line), records);
                check.otherLine = std::min(span.line, window[i].line);
                check.address = static_cast<std::uint32_t>(span.address + i);
                return check;
            }
        }
    }
    return problemAt(HexProblem::None, 0, records);
}

} // namespace

HexCheck checkIntelHex(std::string_view text)
{
    if (text.size() > maxFirmwareFileSize)
        return problemAt(HexProblem::TooLarge, 0, 0);
    std::vector<std::string_view> lines = splitLines(text);
    int records = 0;
    int endLine = 0;
    bool started = false;   // a start address record was seen
    std::uint64_t base = 0; // from the last segment or linear address record
    std::vector<Span> spans;
    std::vector<std::uint8_t> data;
    Record record;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        int lineNumber = static_cast<int>(i) + 1;
        std::string_view line = lines[i];
        // A blank line carries nothing; every line is rebuilt before it is sent, so it never reaches the keyboard.
        if (line.empty())
            continue;
        if (endLine > 0)
            return problemAt(HexProblem::DataAfterEnd, lineNumber, records);
        HexCheck checked = checkRecord(line, lineNumber, records, record);
        if (!checked.ok())
            return checked;
        records = checked.records;
        switch (record.type()) {
        case 0:
            if (record.count() > 0) {
                spans.push_back(
                    {base + record.offset(), static_cast<std::uint32_t>(record.count()), lineNumber, data.size()});
                data.insert(data.end(), record.bytes.begin() + 4, record.bytes.end() - 1);
            }
            break;
        case 1:
            endLine = lineNumber;
            break;
        case 2:
            base = std::uint64_t{record.word()} << 4;
            break;
        case 4:
            base = std::uint64_t{record.word()} << 16;
            break;
        default: // 03 and 05: where the firmware starts, given once
            if (started)
                return problemAt(HexProblem::SecondStart, lineNumber, records);
            started = true;
            break;
        }
    }
    if (records == 0)
        return problemAt(HexProblem::EmptyFile, 0, 0);
    if (endLine == 0)
        return problemAt(HexProblem::MissingEndRecord, 0, records);
    // The keyboard takes an end record alone, or after empty data records, as a whole download and erases what
    // it held: the file would look flashed.
    if (data.empty())
        return problemAt(HexProblem::NoData, endLine, records);
    return findContradiction(std::move(spans), data, records);
}

std::string firmwareTextForDownload(std::string_view text)
{
    if (!checkIntelHex(text).ok())
        return {};
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::string_view line : splitLines(text)) {
        if (line.empty())
            continue;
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

std::u16string addressText(std::uint32_t address)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(address));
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
    case HexProblem::NonZeroAddress:
        return {u"是类型 " + number("%02X", value) + u" 的记录，其地址字段应为 0000",
                u"is a record of type " + number("%02X", value) + u", whose address field must be 0000"};
    case HexProblem::SecondStart:
        return {u"是第二条起始地址记录", u"is a second start address record"};
    case HexProblem::PastWindow:
        return {u"的数据超出其 64 KB 地址段的末尾", u"holds data past the end of its 64 KB address window"};
    case HexProblem::DataAfterEnd:
        return {u"位于文件结束记录之后", u"follows the end-of-file record"};
    case HexProblem::MissingEndRecord:
        return {u"缺少文件结束记录（文件不完整）", u"has no end-of-file record (the file is cut short)"};
    case HexProblem::NoData:
        return {u"结束了文件，而之前没有任何数据字节，没有可下载的固件",
                u"ends the file, but no record before it carries a data byte, so no firmware to download"};
    case HexProblem::Contradiction:
        return {u"给地址 " + addressText(check.address) + u" 的值与第" + number("%d", check.otherLine) + u"行不同",
                u"gives address " + addressText(check.address) + u" another value than line " +
                    number("%d", check.otherLine)};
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
