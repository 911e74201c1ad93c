/*
 * Splits UTF-16 XML text into nodes one at a time and finds named attributes inside a start tag.
 * readXmlNode records the start, looks at the unit after '<' and hands off to one reader per
 * construct. Each reader sets the node's kind, its end just past the construct and, for tags and
 * processing instructions, the name span; syntax errors go to an optional log, and an error node
 * ends where scanning can resume. findUnit, with an SSE2 path, and findMarker do the searching.
 * XmlAttributeScanner cuts a tag into tokens, findXmlAttributes walks them once for several names,
 * and rawAttributeValue strips quotes from a found value.
 */
#include "XmlScan.h"

#include "XmlDocument.h"

#include <array>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Same value as std::u16string_view::npos; findUnit and findMarker return it for "not found", and
// every caller compares against it before using a position.
constexpr std::size_t npos = std::u16string_view::npos;

// Does nothing when log is null, so a reader can scan silently; otherwise the entry goes out with
// no type, a zero type code and the offset widened to a signed 64-bit value.
void logSyntax(std::u16string* log, std::u16string_view entry, std::size_t offset)
{
    if (log)
        LogResult(*log, entry, std::nullopt, 0, static_cast<std::int64_t>(offset));
}

// The entry is fixed, and type names the construct that ran off the end, such as "comment" or
// "start_tag", with offset at its '<'.
void logUnterminated(std::u16string* log, std::u16string_view type, std::size_t offset)
{
    if (log)
        LogResult(*log, u"unterminated_tag_syntax", type, XML_LOG_TYPE, static_cast<std::int64_t>(offset));
}

// First occurrence of the three- or two-unit marker at or after from.
std::size_t findMarker(std::u16string_view text, std::size_t from, std::u16string_view marker)
{
    while (from < text.size()) {
        const std::size_t at = findUnit(text, from, marker[0]);
        // Once fewer units remain than the marker holds, no later start can match either, so the
        // search stops. Example: text "a--" with marker "-->" finds '-' at 1, where only 2 units
        // remain.
        if (at == npos || text.size() - at < marker.size())
            return npos;
        if (text.compare(at, marker.size(), marker) == 0)
            return at;
        // Restarting one unit after the candidate lets overlapping starts match: in "--->" the try
        // at 0 fails and the one at 1 finds "-->".
        from = at + 1;
    }
    return npos;
}

bool startsName(char16_t c)
{
    // Accepts ':', '_', A-Z and every unit above '`' (0x60), which takes in a-z and all units
    // beyond ASCII; digits, '-', '.', whitespace and the other units below '`' fail and send the
    // '<' to first_tag_syntax.
    return c == u':' || c == u'_' || (c >= u'A' && c <= u'Z') || c > u'`';
}

// Keeps node.start and the name span as the caller set them; only the kind and the end change.
void setError(XmlNode& node, std::size_t end)
{
    node.kind = XmlNodeKind::Error;
    node.end = end;
}

// An error construct reaches up to and including the next '>', or up to the next '<'.
void skipError(std::u16string_view text, std::size_t from, XmlNode& node, std::u16string* log)
{
    // A '>' is taken into the error node, end i + 1, while a '<' is left out, end i, so the next
    // read starts a fresh node at it.
    for (std::size_t i = from; i < text.size(); ++i) {
        if (text[i] == u'>')
            return setError(node, i + 1);
        if (text[i] == u'<')
            return setError(node, i);
    }
    // readDocumentType passes a null log here, so its inner errors add no entry beyond its own.
    logUnterminated(log, u"tag", node.start);
    setError(node, text.size());
}

void readStartTag(std::u16string_view text, std::size_t pos, XmlNode& node, std::u16string* log)
{
    const std::size_t len = text.size();
    const char16_t* t = text.data();
    // readXmlNode calls here only when the unit after '<' passes startsName, so the name holds at
    // least one unit and i reaches at least pos + 2.
    std::size_t i = pos + 1;
    while (i < len && !isXmlSpace(t[i]) && t[i] != u'/' && t[i] != u'>')
        ++i;
    node.nameStart = pos + 1;
    node.nameLength = i - node.nameStart;
    // unquotedOpen marks an unquoted value, which only whitespace or '>' ends; afterEquals marks
    // an '=' whose value has not begun. Quotes count only where a value starts, so a '>' inside a
    // quoted value does not end the tag.
    bool unquotedOpen = false;
    bool afterEquals = false;
    while (i < len) {
        const char16_t c = t[i];
        if (c == u'>') {
            node.end = i + 1;
            bool empty = t[i - 1] == u'/';
            // In <a b=c/> the '/' belongs to the unquoted value c/.
            if (empty && unquotedOpen) {
                // An unquoted value is open, so '=' and its value stand before the '/', and i - 2
                // is in range. Example: in <a b=c/> the unit before '/' is c, giving a StartTag;
                // <a b="c"/> and <a b=c /> reach '>' with unquotedOpen cleared and become
                // EmptyElementTags.
                const char16_t before = t[i - 2];
                empty = isXmlSpace(before) || before == u'"' || before == u'\'';
            }
            node.kind = empty ? XmlNodeKind::EmptyElementTag : XmlNodeKind::StartTag;
            return;
        }
        if (unquotedOpen) {
            if (isXmlSpace(c))
                unquotedOpen = false;
        } else if (afterEquals) {
            if (!isXmlSpace(c)) {
                afterEquals = false;
                if (c == u'"' || c == u'\'') {
                    // The whole quoted value is skipped in one search; a missing closing quote
                    // leaves the loop and the tag is logged as unterminated.
                    const std::size_t close = findUnit(text, i + 1, c);
                    if (close == npos)
                        break;
                    // i lands on the closing quote, and the ++i below steps past it.
                    i = close;
                } else {
                    unquotedOpen = true;
                }
            }
        } else if (c == u'=') {
            afterEquals = true;
        }
        ++i;
    }
    // A '<' inside the tag does not stop it, so an unterminated start tag takes the rest of the
    // text as one error node.
    logUnterminated(log, u"start_tag", pos);
    setError(node, len);
}

// A document type ends at the first '>' of its own level; nested declarations and comments are skipped.
void readDocumentType(std::u16string_view text, std::size_t pos, XmlNode& node, std::u16string* log)
{
    const std::size_t len = text.size();
    // pos + 3 skips "<!D"; the rest of the keyword is passed over like any other unit.
    std::size_t i = pos + 3;
    while (i < len) {
        const char16_t c = text[i];
        // At this level the first '>' ends the type; quotes are honoured only inside the nested
        // declarations below.
        if (c == u'>') {
            node.kind = XmlNodeKind::DocumentType;
            node.end = i + 1;
            return;
        }
        if (c != u'<') {
            ++i;
            continue;
        }
        if (i + 1 < len && text[i + 1] == u'!') {
            const char16_t kind = i + 2 < len ? text[i + 2] : u'\0';
            if (kind == u'A' || kind == u'E' || kind == u'N') {
                // A markup declaration honours quoted strings.
                std::size_t j = i + 3;
                while (j < len && text[j] != u'>') {
                    if (text[j] == u'"' || text[j] == u'\'') {
                        // j lands on the closing quote and the step below moves past it; a missing
                        // quote sets j to len and ends the skip.
                        j = findUnit(text, j + 1, text[j]);
                        if (j == npos)
                            j = len;
                    }
                    if (j < len)
                        ++j;
                }
                // Past the declaration's '>', or at len when it never closed, which ends the loop
                // and logs the document type as unterminated.
                i = j < len ? j + 1 : len;
            } else if (kind == u'-' && i + 3 < len && text[i + 3] == u'-') {
                const std::size_t close = findMarker(text, i + 4, u"-->");
                // An unclosed comment consumes the rest of the text.
                i = close == npos ? len : close + 3;
            } else {
                logSyntax(log, u"doctype_tag_syntax", i);
                // The bad declaration is logged at its own offset and skipped as an error node;
                // its null log keeps an unclosed one from being reported beyond the document_type
                // entry that follows.
                XmlNode inner{XmlNodeKind::Error, i, i, 0, 0};
                skipError(text, i + 2, inner, nullptr);
                i = inner.end;
            }
            continue;
        }
        XmlNode inner;
        // Processing instructions, elements and stray '<' are read whole, so their '>' does not
        // end the type. The "<!" case is taken above, so this call never comes back here, and each
        // reader's end lies past i, so the loop always advances.
        readXmlNode(text, i, inner, log);
        i = inner.end;
    }
    logUnterminated(log, u"document_type", pos);
    setError(node, len);
}

} // namespace

std::size_t findUnit(std::u16string_view text, std::size_t from, char16_t c)
{
    const char16_t* base = text.data();
    const char16_t* p = base + from;
    const char16_t* end = base + text.size();
#ifdef __SSE2__
    // c is copied into all eight 16-bit lanes, so one compare tests eight units.
    const __m128i needle = _mm_set1_epi16(static_cast<short>(c));
    while (end - p >= 8) {
        // Unaligned loads, only while eight units remain, so no read passes the view's end.
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // A matching lane yields 0xFFFF and movemask takes one bit per byte, so each unit gives
        // two bits and the lowest set bit halved is the lane. Example: a match in lane 3 sets bits
        // 6 and 7, ctz gives 6, and the result is p - base + 3.
        const int mask = _mm_movemask_epi8(_mm_cmpeq_epi16(units, needle));
        if (mask)
            return static_cast<std::size_t>(p - base) + (static_cast<unsigned>(__builtin_ctz(mask)) >> 1);
        p += 8;
    }
#endif
    // Takes the tail of fewer than eight units, or the whole range without SSE2; from equal to the
    // size gives npos.
    for (; p < end; ++p) {
        if (*p == c)
            return static_cast<std::size_t>(p - base);
    }
    return npos;
}

namespace {

// Text up to the next '<': white space or text.
void readText(std::u16string_view text, std::size_t pos, XmlNode& node)
{
    const std::size_t next = findUnit(text, pos, u'<');
    // pos holds a unit other than '<', so a text node is never empty; it ends at the next '<' or
    // the end of the text.
    node.end = next == npos ? text.size() : next;
    node.kind = XmlNodeKind::Whitespace;
    // The node stays Whitespace only when every unit is one of the four XML spaces; the first
    // other unit makes it Text.
    for (std::size_t i = pos; i < node.end; ++i) {
        if (!isXmlSpace(text[i])) {
            node.kind = XmlNodeKind::Text;
            break;
        }
    }
}

// "</name ...>".
void readEndTag(std::u16string_view text, std::size_t pos, XmlNode& node, std::u16string* log)
{
    const std::size_t len = text.size();
    // readXmlNode guarantees pos + 1 < size, so pos + 2 is at most the size. The end tag closes at
    // the first '>', even one inside quotes.
    const std::size_t close = findUnit(text, pos + 2, u'>');
    std::size_t nameEnd = pos + 2;
    const std::size_t limit = close == npos ? len : close;
    // The name runs to the first space or to the '>', so '/' and other units join it; an
    // unterminated end tag still gets a name reaching the end of the text.
    while (nameEnd < limit && !isXmlSpace(text[nameEnd]))
        ++nameEnd;
    node.nameStart = pos + 2;
    node.nameLength = nameEnd - node.nameStart;
    if (close == npos) {
        logUnterminated(log, u"end_tag", pos);
        return setError(node, len);
    }
    node.kind = XmlNodeKind::EndTag;
    node.end = close + 1;
}

// "<?name ...?>".
void readProcessingInstruction(std::u16string_view text, std::size_t pos, XmlNode& node, std::u16string* log)
{
    const std::size_t len = text.size();
    std::size_t nameEnd = pos + 2;
    while (nameEnd < len && !isXmlSpace(text[nameEnd]) && text[nameEnd] != u'?' && text[nameEnd] != u'>')
        ++nameEnd;
    node.nameStart = pos + 2;
    node.nameLength = nameEnd - node.nameStart;
    const std::size_t close = findMarker(text, pos + 2, u"?>");
    if (close == npos) {
        logUnterminated(log, u"processing_instruction", pos);
        return setError(node, len);
    }
    node.kind = XmlNodeKind::ProcessingInstruction;
    node.end = close + 2;
}

// "<!": a comment, a CDATA section or the document type.
void readDeclaration(std::u16string_view text, std::size_t pos, XmlNode& node, std::u16string* log)
{
    const std::size_t len = text.size();
    // A "<!" at the very end has no third unit to decide by.
    if (pos + 2 >= len) {
        logUnterminated(log, u"tag", pos);
        return setError(node, len);
    }
    const char16_t c2 = text[pos + 2];
    if (c2 == u'-' || c2 == u'[') {
        if (pos + 3 >= len) {
            logUnterminated(log, u"tag", pos);
            return setError(node, len);
        }
        const bool comment = c2 == u'-';
        // The fourth unit alone tells the forms apart: '-' for a comment, 'C' for a CDATA section;
        // the rest of the CDATA keyword is not checked.
        if (text[pos + 3] != (comment ? u'-' : u'C')) {
            logSyntax(log, comment ? u"comment_tag_syntax" : u"cdata_section_syntax", pos);
            return skipError(text, pos + 3, node, log);
        }
        // Searching from pos + 4 keeps the opening dashes out of the closing marker: "<!---->"
        // closes with end pos + 7, while "<!-->" does not close there.
        const std::size_t close = findMarker(text, pos + 4, comment ? u"-->" : u"]]>");
        if (close == npos) {
            logUnterminated(log, comment ? u"comment" : u"cdata_section", pos);
            return setError(node, len);
        }
        node.kind = comment ? XmlNodeKind::Comment : XmlNodeKind::CData;
        node.end = close + 3;
        return;
    }
    // Only the 'D' is checked before the document type is read.
    if (c2 == u'D')
        return readDocumentType(text, pos, node, log);
    logSyntax(log, u"exclamation_tag_syntax", pos);
    skipError(text, pos + 2, node, log);
}

} // namespace

void readXmlNode(std::u16string_view text, std::size_t pos, XmlNode& node, std::u16string* log)
{
    node.start = pos;
    // Text, comments, CDATA sections and document types keep this empty name span.
    node.nameStart = 0;
    node.nameLength = 0;
    if (text[pos] != u'<')
        return readText(text, pos, node);
    if (pos + 1 >= text.size()) {
        logUnterminated(log, u"tag", pos);
        return setError(node, text.size());
    }
    const char16_t c = text[pos + 1];
    if (c == u'/')
        return readEndTag(text, pos, node, log);
    if (c == u'?')
        return readProcessingInstruction(text, pos, node, log);
    if (c == u'!')
        return readDeclaration(text, pos, node, log);
    if (startsName(c))
        return readStartTag(text, pos, node, log);
    // A '<' followed by a unit no reader accepts, such as a digit or a space, is logged and
    // skipped from pos + 1.
    logSyntax(log, u"first_tag_syntax", pos);
    skipError(text, pos + 1, node, log);
}

namespace {

// Character classes of the attribute scanner, by ASCII code; everything else belongs to a word.
enum : unsigned char
{
    kSpace = 1,
    kDelimiter = 2, // '/', '=', '>' and '?' end a word and stand alone as one
};

// Built at compile time; class 0, the default, marks units that join a word, among them the quote
// units, which next() handles before consulting the class.
constexpr auto kClasses = [] {
    std::array<unsigned char, 128> classes{};
    classes[' '] = classes['\t'] = classes['\n'] = classes['\r'] = kSpace;
    classes['/'] = classes['='] = classes['>'] = classes['?'] = kDelimiter;
    return classes;
}();

inline unsigned classOf(char16_t c)
{
    // Units from 128 up always join a word.
    return c < 128 ? kClasses[c] : 0;
}

} // namespace

XmlAttributeScanner::Token XmlAttributeScanner::next(std::size_t& tokenStart, std::size_t& tokenEnd)
{
    // afterEquals survives the skipped whitespace, so "b = c" still reads c as a Value.
    while (pos < end && classOf(text[pos]) == kSpace)
        ++pos;
    if (pos >= end)
        return Token::End;
    const char16_t c = text[pos];
    tokenStart = pos;
    if (c == u'"' || c == u'\'') {
        afterEquals = false;
        // Cutting the view at end keeps the search inside the tag; with no closing quote the token
        // runs to the tag's end.
        const std::size_t close = findUnit(text.substr(0, end), pos + 1, c);
        pos = close == npos ? end : close + 1;
        tokenEnd = pos;
        return Token::Quoted;
    }
    if (afterEquals) {
        afterEquals = false;
        // An unquoted value runs to whitespace or '>' only, so '/' and '=' stay in it: in b=c/>
        // the value is "c/", matching how readStartTag decides the tag is not empty.
        while (pos < end && classOf(text[pos]) != kSpace && text[pos] != u'>')
            ++pos;
        tokenEnd = pos;
        return Token::Value;
    }
    // '/', '=', '>' and '?' come out as one-unit Words; only '=' arms afterEquals for the next
    // token.
    if (classOf(c) == kDelimiter) {
        afterEquals = c == u'=';
        tokenEnd = ++pos;
        return Token::Word;
    }
    // A word is a run of class-0 units, so a quote inside it, as in ab"c, joins the word.
    while (pos < end && classOf(text[pos]) == 0)
        ++pos;
    tokenEnd = pos;
    return Token::Word;
}

bool equalsIgnoringCase(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    // Only A-Z are folded, by adding 32 to reach a-z; every other unit must match exactly.
    const auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (fold(a[i]) != fold(b[i]))
            return false;
    }
    return true;
}

void findXmlAttributes(std::u16string_view text, std::size_t tagStart, std::size_t tagEnd,
                       std::span<const std::u16string_view> names, XmlAttributePlace* places, bool ignoreCase)
{
    // Each place starts all zero, which reads as not found; a tag with no token at all returns
    // with lastTokenEnd still 0.
    for (std::size_t k = 0; k < names.size(); ++k)
        places[k] = XmlAttributePlace{};
    XmlAttributeScanner scanner(text, tagStart, tagEnd);
    std::size_t s = 0;
    std::size_t e = 0;
    using Token = XmlAttributeScanner::Token;
    // The first token is taken as the tag's name and never matched against names.
    Token token = scanner.next(s, e);
    if (token == Token::End)
        return;
    std::size_t lastTokenEnd = e; // the tag name
    // The attribute whose name was the last token, waiting for its value; 1 before, 2 after its '='.
    XmlAttributePlace* pending = nullptr;
    int pendingState = 0;
    while ((token = scanner.next(s, e)) != Token::End) {
        // A one-unit '>', '/' or '?' Word is the tag's close and ends the scan, so lastTokenEnd
        // keeps the end of the token before it.
        if (token == Token::Word && e - s == 1 && (text[s] == u'>' || text[s] == u'/' || text[s] == u'?'))
            break;
        lastTokenEnd = e;
        if (token != Token::Word) {
            // A Value or Quoted token goes to the attribute named just before it, then pending
            // clears so a value is taken once.
            if (pending) {
                pending->hasValue = true;
                pending->valueStart = s;
                pending->valueEnd = e;
                pending = nullptr;
            }
            continue;
        }
        // An '=' keeps the pending attribute waiting for its value.
        if (e - s == 1 && text[s] == u'=') {
            if (pending && pendingState == 1)
                pendingState = 2;
            continue;
        }
        // Any other word ends a pending attribute without a value, so hasValue stays false for a
        // name that stands alone.
        pending = nullptr;
        const std::u16string_view word = text.substr(s, e - s);
        // The first matching index takes the word, so if names holds one name twice only the first
        // place is filled.
        for (std::size_t k = 0; k < names.size(); ++k) {
            if (ignoreCase ? equalsIgnoringCase(word, names[k]) : word == names[k]) {
                // A repeat only sets repeated; pending was cleared above, so the repeat's value is
                // not recorded. Example: in <x t1="a" t1="b"> the place keeps the value "a".
                if (places[k].found) {
                    places[k].repeated = true;
                    break;
                }
                places[k].found = true;
                places[k].nameEnd = e;
                pending = &places[k];
                pendingState = 1;
                break;
            }
        }
    }
    // Every place gets the same lastTokenEnd, found or not.
    for (std::size_t k = 0; k < names.size(); ++k)
        places[k].lastTokenEnd = lastTokenEnd;
}

XmlAttributePlace findXmlAttribute(std::u16string_view text, std::size_t tagStart, std::size_t tagEnd,
                                   std::u16string_view name)
{
    XmlAttributePlace place{};
    // A one-element span over name, matched with case by the default argument.
    findXmlAttributes(text, tagStart, tagEnd, std::span(&name, 1), &place);
    return place;
}

std::u16string_view rawAttributeValue(std::u16string_view text, const XmlAttributePlace& place,
                                      std::u16string_view name)
{
    if (!place.found)
        return {};
    if (!place.hasValue)
        return name;
    std::size_t s = place.valueStart;
    std::size_t e = place.valueEnd;
    // The opening quote always goes, the closing one only when it matches, so a value that ran
    // unterminated to the tag's end keeps its tail. Example: "ab" and "ab both give ab; a lone
    // quote gives an empty view.
    if (e > s && (text[s] == u'"' || text[s] == u'\'')) {
        const char16_t quote = text[s];
        ++s;
        if (e > s && text[e - 1] == quote)
            --e;
    }
    return text.substr(s, e - s);
}
