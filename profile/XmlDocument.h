#pragma once

// CXmlDocument: a whole XML document held as one UTF-16 text with an index of its elements. An element is a
// record of offsets into the text, so reading builds no node objects and an edit splices the text and shifts
// the offsets. Parsing never fails: damage is repaired, recorded in the result log and marks the document
// ill-formed. A document is used by one thread at a time.

#include "LargeBuffer.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// One element: eight 32-bit words. Offsets and lengths count UTF-16 units of the document text.
struct XmlElementRecord
{
    std::uint32_t start;      // offset of the '<' of the start tag
    std::uint32_t length;     // to the '>' of the end tag; the start tag's length without an end tag
    std::uint32_t tagLengths; // low 22 bits start-tag length, high 10 bits end-tag length (0: none)
    std::uint32_t flagsLevel; // low 16 bits nesting level, high bits the XML_ELEMENT_* flags
    std::int32_t parent;      // 0 for top-level elements
    std::int32_t firstChild;  // 0 when none
    std::int32_t next;        // next sibling, 0 for the last one
    std::int32_t previous;    // previous sibling; on a first child, the parent's last child

    std::uint32_t startTagLength() const { return tagLengths & 0x3FFFFF; }
    std::uint32_t endTagLength() const { return tagLengths >> 22; }
    std::uint32_t level() const { return flagsLevel & 0xFFFF; }
};

constexpr std::uint32_t XML_ELEMENT_FIRST_CHILD = 0x00080000;
constexpr std::uint32_t XML_ELEMENT_UNENDED = 0x00100000;            // its start tag was never closed
constexpr std::uint32_t XML_ELEMENT_ILL_FORMED_CONTENT = 0x00200000; // an error occurred directly inside it
constexpr std::uint32_t XML_DOCUMENT_ILL_FORMED = 0x00800000;        // on record 0 only

// What the index can describe: longer tags, deeper nesting, more elements or a longer text are repaired as
// errors and logged as "limit_exceeded" with their offset; an end tag too long to record is treated as a lone
// end tag.
constexpr std::uint32_t XML_MAX_START_TAG = 0x3FFFFF;
constexpr std::uint32_t XML_MAX_END_TAG = 0x3FF;
constexpr std::uint32_t XML_MAX_LEVEL = 0xFFFF;
constexpr std::size_t XML_MAX_TEXT = 0x7FFFFFFF;
// 128 MiB of records, several times what the largest profile needs: without a bound, a file of "<a/>" would
// cost eight times its size in records.
constexpr std::size_t XML_MAX_ELEMENTS = std::size_t{1} << 22;
// Files are read up to this size unless the caller sets a lower bound: no larger file decodes to a text the
// index can describe.
constexpr std::uint64_t XML_MAX_FILE_BYTES = std::uint64_t{4} << 30;

struct XmlNode;

class CXmlDocument
{
public:
    CXmlDocument();
    // Takes the text over, or copies it (a large one into memory chosen for its size).
    explicit CXmlDocument(std::u16string&& text);
    explicit CXmlDocument(const std::u16string& text);

    // Replaces the text, empties the result log, rebuilds the index and puts the cursor at the top.
    // Returns CheckWellFormed().
    bool SetText(std::u16string&& text);
    bool SetText(const std::u16string& text);
    // The current text, every edit included.
    const std::u16string& GetText() const { return text; }

    // Makes room for a text of units UTF-16 units, so that a writer that knows the size of what it will
    // build saves the copies of growing. Changes nothing else.
    void ReserveText(std::size_t units);

    // Reads the file (any byte-order mark or declared encoding) and indexes it like SetText, but the result
    // log keeps the file entries. Returns CheckWellFormed(); false with an empty document and a "file_error"
    // entry in the log when the file cannot be read or is refused (see ReadDocumentFile: only regular files
    // of at most maxBytes bytes are read).
    bool LoadFile(const std::filesystem::path& path, std::uint64_t maxBytes = XML_MAX_FILE_BYTES);
    // Writes the text in the encoding it declares (UTF-8 when none) with the byte-order mark of the file it
    // was read from. False when the file cannot be created or written; text and index stay unchanged.
    bool SaveFile(const std::filesystem::path& path);

    // Cursor to the top level, before its first element.
    void GoTop();
    // Moves to the next element named name at the cursor's level; an empty name matches any element.
    // False, with the cursor unchanged, when there is none.
    bool FindNext(std::u16string_view name);
    // Steps into the current element, before its first child. False, changing nothing, without one.
    bool EnterElement();
    // Back to the enclosing level with the element left current. False, changing nothing, at the top.
    bool LeaveElement();
    // Adds an empty element after the current one, or as the last child of the level when there is none, on a
    // line of its own; it becomes current. False, changing nothing, only when name (or the name of the
    // enclosing element that gets an end tag) is longer than an end tag can hold, or when the index already
    // holds XML_MAX_ELEMENTS elements.
    bool AppendElement(std::u16string_view name);

    // Decoded value of the current element's attribute; empty when there is no current element or no such
    // attribute. An attribute without a value reads as its own name.
    std::u16string ReadAttribute(std::u16string_view name) const;
    // What a read noticed about one attribute's value.
    struct AttributeNotes
    {
        bool repeated = false;     // the tag holds the name more than once; the first is read
        std::size_t undecoded = 0; // '&' kept as written, since no reference it starts names a character
    };
    // ReadAttribute for several names in one scan of the start tag: values[i] gets the value of names[i],
    // notes[i] (if given) what was noticed on the way.
    void ReadAttributes(std::span<const std::u16string_view> names, std::u16string* values,
                        AttributeNotes* notes = nullptr) const;
    // Sets the attribute of the current element, replacing only the value when it exists, otherwise adding it
    // after the last attribute. False, changing nothing, when there is no current element, or when the start
    // tag is so damaged that the edit would change how it parses.
    bool WriteAttribute(std::u16string_view name, std::u16string_view value);

    // Diagnostic entries of the last parse or file operation.
    const std::u16string& ResultLog() const { return resultLog; }
    // True when nothing had to be repaired and there is exactly one top-level element.
    bool CheckWellFormed() const;

    // The index, for inspection: record 0 is the document, 1 .. ElementCount() the elements.
    int ElementCount() const { return freePosition - 1; }
    const XmlElementRecord& Element(int number) const { return record(number); }
    int CurrentPosition() const { return currentPosition; }

private:
    friend void LogResult(std::u16string&, std::u16string_view, std::optional<std::u16string_view>, unsigned,
                          std::int64_t, std::int64_t);

    // A document that does not log its own parse (the result log's own working copy).
    struct Quiet
    {};
    CXmlDocument(std::u16string text, Quiet);

    XmlElementRecord& record(int number) { return segments[number >> 16][number & 0xFFFF]; }
    const XmlElementRecord& record(int number) const { return segments[number >> 16][number & 0xFFFF]; }
    void reserveRecords(std::size_t count);
    int newRecord();
    void buildIndex();
    void markIllFormed(int parent);
    void indexStartTag(std::u16string_view view, const XmlNode& node, int parent);
    bool indexEndTag(std::u16string_view view, const XmlNode& node, int parent);
    void finishIndex(bool childrenMoved);
    void closeUnended(std::size_t outermost, std::uint32_t secondOffset);
    void indexOpenNames();
    void popOpenElements(std::size_t kept);
    // Where AppendElement puts the new element's text, what it replaces there, and what the parent gets.
    struct AppendPlace
    {
        std::size_t at = 0;
        std::size_t removed = 0;
        std::size_t newStart = 0;
        int firstAfter = 0;
        std::uint32_t parentTagLengths = 0;
        bool parentGetsEndTag = false;
    };
    void scratchTag(std::u16string_view name);
    AppendPlace placeAfter(std::u16string_view name, int current);
    bool placeInside(std::u16string_view name, int parent, AppendPlace& place);
    void linkAppended(int number, int parent, int current);
    void splice(std::size_t offset, std::size_t removed, std::u16string_view inserted);
    bool writeFreshAttribute(std::u16string_view name, std::u16string_view value);
    void adjustAfterEdit(int enclosing, int firstAfter, std::int64_t delta);
    std::u16string_view elementName(int number) const;
    std::size_t attributesEnd(int number) const;
    std::u16string_view elementTagName(int number) const;
    std::u16string* parseLog() { return logParse ? &resultLog : nullptr; }

    std::u16string text;
    std::u16string resultLog;
    // Working text of the edits, kept to reuse its storage.
    std::u16string scratch;
    // The element appended last while its start tag is still exactly as the engine wrote it: a plain name and
    // plain attribute names with quoted values, "/>" at its end. Its attributes can be added without reading
    // the tag again. 0 when there is none; any other edit of the text ends it.
    int freshElement = 0;
    struct FreshAttribute
    {
        std::uint32_t offset; // of the name, from the start of the tag
        std::uint32_t length;
    };
    static constexpr std::size_t kFreshAttributes = 16;
    FreshAttribute freshAttributes[kFreshAttributes];
    std::size_t freshAttributeCount = 0;
    int parentPosition = 0;
    int currentPosition = 0;
    int childPosition = 0;
    int freePosition = 1;
    std::uint32_t documentFlags = 0;
    bool logParse = true;
    std::size_t recordCapacity = 0;
    // Records in segments of 65,536 so that growing never copies a full segment.
    std::vector<std::vector<XmlElementRecord, LargeBufferAllocator<XmlElementRecord>>> segments;

    struct OpenElement
    {
        int number;
        std::uint32_t nameStart;
        std::uint32_t nameLength;
        std::uint32_t sameNameBelow; // 1 + index of the next open element outwards of that name, 0: none
    };
    std::vector<OpenElement> openElements; // kept between parses to reuse its storage
    // While parsing a damaged text: the innermost open element of each name, so that a stray end tag costs
    // one look-up rather than a search through all open elements. Built at the first end tag that does not
    // close the innermost element.
    std::unordered_map<std::u16string_view, std::uint32_t> innermostOpen;
    bool openNamesIndexed = false;
};

// Kinds of LogResult, combined with '|'.
enum XmlLogKind : unsigned
{
    XML_LOG_MODIFY = 0x01,   // change the first entry of that name instead of adding one
    XML_LOG_TYPE = 0x02,     // the value is "type"
    XML_LOG_ENCODING = 0x04, // the value is "encoding"
    XML_LOG_MSG = 0x08,      // the value is "msg"
    XML_LOG_COUNT = 0x10,    // the number is "count"
    XML_LOG_NUMBER = 0x20,   // the number is "n"
    XML_LOG_LENGTH = 0x40,   // the number is "length"
};

// Adds the entry to log (an XML text of empty elements) unless log is already 1,000 units long. The value
// becomes "type", "encoding", "msg" or, for none of these kinds, "tagname"; number becomes "n", "count",
// "length" or "offset" (not written when -1), number2 "offset2" (not written when -1).
void LogResult(std::u16string& log, std::u16string_view entry, std::optional<std::u16string_view> value, unsigned kind,
               std::int64_t number, std::int64_t number2 = -1);

// Escapes '<', '&' and '>'; in attribute mode also the quotation mark and the apostrophe, and tab, LF and CR
// as "&#9;", "&#10;" and "&#13;".
std::u16string EncodeEntities(std::u16string_view text, bool attributeMode);
// Replaces every character that XML 1.0 cannot carry by U+FFFD: NUL and the other C0 controls but tab, LF and
// CR, U+FFFE, U+FFFF and surrogates without their pair. A reader refuses a whole file for any of them. Returns
// how many were replaced.
std::size_t ReplaceNonXmlCharacters(std::u16string& text);
// How many characters ReplaceNonXmlCharacters would replace.
std::size_t CountNonXmlCharacters(std::u16string_view text);
// Replaces character references (with any number of leading zeros) and the HTML 4.01 entity names (and apos);
// anything it does not recognise, including references to 0 or beyond U+10FFFF, stays as written and is
// counted in undecoded (if given), one for each '&' kept.
std::u16string DecodeEntities(std::u16string_view text, std::size_t* undecoded = nullptr);
