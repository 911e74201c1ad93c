#pragma once

// The tokenisers shared by the document engine and the file functions: reading one node of a text and
// scanning the attributes of a start tag.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

enum class XmlNodeKind
{
    Text,
    Whitespace,
    StartTag,
    EmptyElementTag,
    EndTag,
    ProcessingInstruction,
    Comment,
    CData,
    DocumentType,
    Error,
};

struct XmlNode
{
    XmlNodeKind kind;
    std::size_t start;     // offset of its first unit
    std::size_t end;       // offset after its last unit
    std::size_t nameStart; // tags and processing instructions: the name
    std::size_t nameLength;
};

inline bool isXmlSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// Reads the node that starts at pos (< text.size()); syntax errors are logged to log when it is not null.
void readXmlNode(std::u16string_view text, std::size_t pos, XmlNode& node, std::u16string* log);

// First occurrence of c in [from, text.size()), or npos.
std::size_t findUnit(std::u16string_view text, std::size_t from, char16_t c);

// Scans the start tag text[tagStart, tagEnd) token by token after its '<'.
class XmlAttributeScanner
{
public:
    enum class Token
    {
        Word,   // a name, or one delimiter standing alone
        Value,  // an unquoted value right after '='
        Quoted, // a quoted string; [start, end) includes the quotes
        End,    // the tag is over
    };

    XmlAttributeScanner(std::u16string_view text, std::size_t tagStart, std::size_t tagEnd)
        : text(text), pos(tagStart + 1), end(tagEnd)
    {}

    // The next token in [start, end).
    Token next(std::size_t& start, std::size_t& end);

private:
    std::u16string_view text;
    std::size_t pos;
    std::size_t end;
    bool afterEquals = false;
};

// Where a named attribute stands in a start tag. Left uninitialised by default, since the finders below
// fill it in; XmlAttributePlace{} is "not found".
struct XmlAttributePlace
{
    bool found;
    bool hasValue;
    std::size_t nameEnd;    // after the attribute's name
    std::size_t valueStart; // the value token, quotes included
    std::size_t valueEnd;
    std::size_t lastTokenEnd; // after the last token before the tag's closing "/>", '>' or "?>"
    bool repeated;            // the name stands in the tag more than once; the first one is found
};

// Finds the first attribute called name in the start tag text[tagStart, tagEnd); its raw value is
// [valueStart, valueEnd) without quotes, or the name itself when it has no value.
XmlAttributePlace findXmlAttribute(std::u16string_view text, std::size_t tagStart, std::size_t tagEnd,
                                   std::u16string_view name);
// findXmlAttribute for several names in one scan: places[i] for names[i].
// With ignoreCase, names match without regard to the letter case of A-Z.
void findXmlAttributes(std::u16string_view text, std::size_t tagStart, std::size_t tagEnd,
                       std::span<const std::u16string_view> names, XmlAttributePlace* places, bool ignoreCase = false);

// Equal texts when A-Z are folded to lower case.
bool equalsIgnoringCase(std::u16string_view a, std::u16string_view b);

// The raw value of a found attribute, quotes removed.
std::u16string_view rawAttributeValue(std::u16string_view text, const XmlAttributePlace& place,
                                      std::u16string_view name);
