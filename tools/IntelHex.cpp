/*
 * Checks a firmware file in Intel HEX form and prepares its text for sending. checkIntelHex splits
 * the text into lines, runs checkRecord on each line up to the end record, and returns the first
 * problem as a HexCheck. That HexCheck holds the line number (0 for the whole file), the count of
 * good records so far, and a value that depends on the problem. firmwareTextForDownload runs the
 * same check again and rewrites the accepted lines with CR LF ends. hexProblemText turns a
 * HexCheck into an English sentence.
 */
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
        // A CR directly followed by LF ends only one line, so "A\r\nB" gives "A", "B" and not an
        // empty line between them.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // A final line end adds no empty line: "A\n" gives only "A", while "A\n\n" gives "A" and one
    // empty line.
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
    // The caller deals with empty lines first, so line[0] always exists here.
    if (line[0] != ':')
        return problemAt(HexProblem::MissingColon, lineNumber, records);
    std::string_view digits = line.substr(1);
    for (char c : digits) {
        if (hexDigitValue(c) < 0)
            return problemAt(HexProblem::BadCharacter, lineNumber, records, static_cast<unsigned char>(c));
    }
    // Every character is checked before the pair count, so "G1" is reported as a bad character,
    // not as a length problem.
    if (digits.size() % 2 != 0)
        return problemAt(HexProblem::OddDigits, lineNumber, records);
    std::vector<int> bytes;
    for (std::size_t i = 0; i < digits.size(); i += 2)
        bytes.push_back(hexDigitValue(digits[i]) * 16 + hexDigitValue(digits[i + 1]));
    if (bytes.size() < 5)
        return problemAt(HexProblem::TooShort, lineNumber, records);
    int count = bytes[0];
    // The first byte is the count of data bytes; the four other bytes are that count, two address
    // bytes, the type and the checksum.
    if (static_cast<std::size_t>(count) + 5 != bytes.size())
        return problemAt(HexProblem::LengthMismatch, lineNumber, records, count);
    unsigned sum = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
        sum += static_cast<unsigned>(bytes[i]);
    // The checksum is the two's complement of the sum of all other bytes. In ":00000001FF" the
    // bytes before the last add up to 1, so expected is (0x100 - 1) & 0xFF = 0xFF, which matches.
    int expected = static_cast<int>((0x100 - (sum & 0xFF)) & 0xFF);
    if (bytes.back() != expected)
        return problemAt(HexProblem::BadChecksum, lineNumber, records, expected);
    *type = bytes[3];
    // Indexed by record type, so types above 5 must be refused before the table is read.
    static constexpr int fixedCount[] = {-1, 0, 2, 4, 2, 4}; // -1: any count
    if (*type > 5)
        return problemAt(HexProblem::BadRecordType, lineNumber, records, *type);
    if (fixedCount[*type] >= 0 && count != fixedCount[*type])
        return problemAt(HexProblem::BadRecordLength, lineNumber, records, count);
    if (count > maxRecordDataBytes)
        return problemAt(HexProblem::RecordTooLong, lineNumber, records, count);
    // On success the count of good records goes up by one and is passed back to the caller in
    // records.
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
        // After the end record only blank lines may follow, and they are skipped.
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
            // A file made only of blank lines is reported as empty. A blank line with records
            // after it, or after earlier records, is reported as a blank line at that line.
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
        // Type 1 is taken as the end record and type 0 as a data record.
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
    // An invalid text gives an empty string, so nothing partial is ever prepared for sending.
    if (!checkIntelHex(text).ok())
        return {};
    std::string out;
    // The extra sixteenth leaves room for the CR added to lines that ended in LF alone.
    out.reserve(text.size() + text.size() / 16);
    for (std::string_view line : splitLines(text)) {
        if (line.empty())
            break; // only trailing blank lines can be empty in a checked text
        out.append(line);
        out.append("\r\n");
    }
    return out;
}

std::u16string hexProblemText(const HexCheck& check)
{
    char text[160];
    int value = check.value;
    switch (check.problem) {
    case HexProblem::None:
        return {};
    case HexProblem::EmptyFile:
        std::snprintf(text, sizeof text, "holds no firmware records");
        break;
    case HexProblem::TooLarge:
        std::snprintf(text, sizeof text, "is too large for a firmware file");
        break;
    case HexProblem::MissingColon:
        std::snprintf(text, sizeof text, "does not start with ':'");
        break;
    case HexProblem::BadCharacter:
        // Only printable ASCII is shown as a character. Other bytes are shown in hex, so full
        // stays pure ASCII and widening each byte to char16_t keeps the text.
        if (value >= 0x20 && value < 0x7F)
            std::snprintf(text, sizeof text, "holds '%c', which is not a hexadecimal digit", value);
        else
            std::snprintf(text, sizeof text, "holds the byte 0x%02X, which is not a hexadecimal digit", value);
        break;
    case HexProblem::OddDigits:
        std::snprintf(text, sizeof text, "has an odd number of hexadecimal digits");
        break;
    case HexProblem::TooShort:
        std::snprintf(text, sizeof text, "is too short for a record");
        break;
    case HexProblem::LengthMismatch:
        std::snprintf(text, sizeof text, "announces %d data bytes but holds another number", value);
        break;
    case HexProblem::BadChecksum:
        std::snprintf(text, sizeof text, "has a bad checksum (should be %02X)", value);
        break;
    case HexProblem::BadRecordType:
        std::snprintf(text, sizeof text, "has the unknown record type %02X", value);
        break;
    case HexProblem::BadRecordLength:
        std::snprintf(text, sizeof text, "has a wrong byte count (%d) for its record type", value);
        break;
    case HexProblem::RecordTooLong:
        std::snprintf(text, sizeof text, "carries %d data bytes, more than the keyboard takes in one record (%d)",
                      value, maxRecordDataBytes);
        break;
    case HexProblem::EmptyLine:
        std::snprintf(text, sizeof text, "is empty, before the end-of-file record");
        break;
    case HexProblem::DataAfterEnd:
        std::snprintf(text, sizeof text, "follows the end-of-file record");
        break;
    case HexProblem::MissingEndRecord:
        std::snprintf(text, sizeof text, "has no end-of-file record (the file is cut short)");
        break;
    case HexProblem::NoDataRecord:
        std::snprintf(text, sizeof text, "holds no data record, so no firmware to download");
        break;
    }
    char full[200];
    // A line of 0 marks a problem of the whole file, as set by checkIntelHex.
    if (check.line > 0)
        std::snprintf(full, sizeof full, "line %d %s", check.line, text);
    else
        std::snprintf(full, sizeof full, "the file %s", text);
    std::u16string result;
    for (const char* p = full; *p; ++p)
        result.push_back(static_cast<char16_t>(static_cast<unsigned char>(*p)));
    return result;
}
