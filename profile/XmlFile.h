#pragma once

// Moving a document text between a file and memory. In memory the text is UTF-16; on disk it may be UTF-16
// of either byte order, UTF-8 or any encoding a declaration names. Every step leaves an entry in a result log
// (see LogResult).

#include "XmlDocument.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// Document flags: the byte-order mark of the file a document was read from.
constexpr std::uint32_t XML_BOM_UTF16LE = 0x01;
constexpr std::uint32_t XML_BOM_UTF8 = 0x04;
constexpr std::uint32_t XML_BOM_UTF16BE = 0x80;

// Reads the file into text, finding its encoding from a byte-order mark, from markup that shows UTF-16 (a '<'
// beside a zero byte), from a declaration, or by testing the bytes. Bytes that are no UTF-8 where UTF-8 is
// read become U+FFFD and are counted in a "replaced_characters" entry. log (if given) receives the entries of
// this operation, flags (if given) the mark found. Only a regular file of at most maxBytes bytes is read; it
// is opened without blocking, and a device, pipe or folder is refused without reading from it, as is a file whose
// size or modification time changed while it was read ("changed while it was read; try again"). False when the
// file cannot be opened or read or is refused: text is then empty, log holds "file_error" with the reason as
// "msg", and flags are unchanged.
bool ReadDocumentFile(const std::filesystem::path& path, std::u16string& text, std::u16string* log,
                      std::uint32_t* flags, std::uint64_t maxBytes = XML_MAX_FILE_BYTES);
// The reading half of ReadDocumentFile for bytes already in memory.
void DecodeDocumentBytes(std::string_view bytes, std::u16string& text, std::u16string* log, std::uint32_t* flags);

// Creates or truncates the file and writes text with the mark that flags name, in the encoding the text
// declares (UTF-8 when none). False when the file cannot be created or written ("file_error" in log); a
// failure after creation leaves a partial file.
bool WriteDocumentFile(const std::filesystem::path& path, std::u16string_view text, std::u16string* log,
                       std::uint32_t* flags);

// The encoding named by the text's XML declaration, or by the meta Content-Type of an HTML head; empty when
// there is none.
std::u16string FindDeclaredEncoding(std::u16string_view text);

// Windows code page number of an encoding name: 0 for an empty name (the system's 8-bit code page), 65005 for
// any name starting with "UTF-32", -1 for a name it does not know.
int CodePageOfEncoding(std::u16string_view name);

// False at the first sequence that cannot be UTF-8; scans up to count bytes or the first zero byte.
bool LooksLikeUtf8(const char* bytes, std::size_t count);

// Converts a text between UTF-16 and another encoding. The source is UTF-16 units when its encoding is
// UTF-16 (code page 1200), bytes otherwise; likewise the destination. Unknown names and code pages this
// system cannot convert stand for the system's 8-bit code page. Undecodable input becomes U+FFFD; characters
// the target cannot hold become '?' and set LostCharacters().
class TextTranscoder
{
public:
    TextTranscoder(std::u16string_view sourceEncoding, const void* source, std::size_t sourceUnits);

    // Converts into destination (nullptr: only measures) and returns the length of the result in target
    // units. Call first without a buffer to size one.
    std::size_t Convert(void* destination, std::u16string_view targetEncoding);
    // Whether the last conversion had to replace characters the target encoding cannot represent.
    bool LostCharacters() const { return lost; }
    // How many invalid sequences the last conversion from UTF-8 replaced by U+FFFD.
    std::size_t ReplacedCharacters() const { return replaced; }

private:
    int sourceCodePage;
    const void* source;
    std::size_t sourceUnits;
    bool lost = false;
    std::size_t replaced = 0;
    // The last result of a converter that cannot measure without converting, kept for the second call.
    int cachedTarget = -2;
    std::string cached;
    bool cachedLost = false;
};

// The conversions behind TextTranscoder.
std::u16string DecodeText(int codePage, std::string_view bytes);
std::string EncodeText(int codePage, std::u16string_view text, bool* lostCharacters);
