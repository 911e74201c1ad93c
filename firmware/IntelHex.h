#pragma once

// Checks a firmware file before anything of it reaches the keyboard. The keyboard takes the file line by line,
// one report per line, without acknowledging anything, so a damaged line would be flashed as it is: every line
// must be a complete, well-formed Intel HEX record with a correct checksum, the file must end with its
// end-of-file record, carry at least one data byte, and say one thing only about each address.

#include <BilingualText.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

enum class HexProblem
{
    None,
    EmptyFile,        // no record at all
    TooLarge,         // over maxFirmwareFileSize bytes
    MissingColon,     // a line does not start with ':'
    BadCharacter,     // a character after the colon is not a hexadecimal digit
    OddDigits,        // an odd number of hexadecimal digits
    TooShort,         // fewer than the five bytes of count, address, type and checksum
    LengthMismatch,   // the byte count does not match the digits on the line
    BadChecksum,      // the bytes of the record do not add up to zero
    BadRecordType,    // a record type other than 00 to 05
    BadRecordLength,  // a record type that needs a fixed count (01: 0, 02 and 04: 2, 03 and 05: 4) has another
    RecordTooLong,    // more data than one report to the keyboard carries
    NonZeroAddress,   // a segment, linear or start address record (02 to 05) whose address field is not 0000
    SecondStart,      // a second start address record (03 or 05)
    PastWindow,       // a data record running past the end of its 64 KiB window (readers differ where it goes)
    DataAfterEnd,     // a record or text after the end-of-file record
    MissingEndRecord, // the file ends without its end-of-file record: it is cut short
    NoData,           // no data byte before the end-of-file record (line): nothing to flash
    Contradiction,    // line gives address another value than otherLine did
};

struct HexCheck
{
    HexProblem problem = HexProblem::None;
    int line = 0;              // 1-based line of the problem; 0 when it concerns the whole file
    int records = 0;           // records checked (all of them when the file is sound)
    int value = 0;             // the offending record type or byte count, or the checksum that would be right
    int otherLine = 0;         // Contradiction: the earlier line that gave the address its first value
    std::uint32_t address = 0; // Contradiction: the first address the two lines disagree on

    bool ok() const { return problem == HexProblem::None; }
};

// Firmware files are a few hundred kilobytes; anything far larger is not a firmware file.
constexpr std::size_t maxFirmwareFileSize = 16u * 1024u * 1024u;

// Data bytes one record may carry: a report holds 62 decoded bytes, of which count, address, type and checksum
// take five. Longer records would be cut by the transfer.
constexpr int maxRecordDataBytes = 57;

// Checks every line of text. Lines may end in CR LF, LF or CR; blank lines carry nothing and are passed over.
// Returns the first problem found in a line, or, once every line passed, the first of the whole file's (no end
// record, no data byte, two lines contradicting each other); or ok() with the number of records. Records that
// repeat the same bytes at the same address are sound.
HexCheck checkIntelHex(std::string_view text);

// The records of a text that passed checkIntelHex, each ended by CR LF (the line end the keyboard's transfer
// splits on), without blank lines (the transfer would stop at one) or anything after the end-of-file record.
// Returns an empty string when the text does not pass the check.
std::string firmwareTextForDownload(std::string_view text);

// One sentence for a problem in a language ("zh-CN" Chinese, any other tag English), naming the line when there is
// one, e.g. "line 3 has a bad checksum (should be 1F)" or "第3行校验和错误（应为 1F）", "the file has no end-of-file
// record (the file is cut short)". Empty for HexProblem::None.
std::u16string hexProblemText(const HexCheck& check, std::string_view language);
