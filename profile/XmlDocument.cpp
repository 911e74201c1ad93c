#include "XmlDocument.h"

#include "EntityTable.h"
#include "LargeBuffer.h"
#include "XmlFile.h"
#include "XmlScan.h"

#include <algorithm>

namespace {

constexpr std::size_t kSegmentSize = 65536;
constexpr std::size_t npos = std::u16string_view::npos;

void logLimit(std::u16string* log, std::size_t offset)
{
    if (log)
        LogResult(*log, u"limit_exceeded", std::nullopt, 0, static_cast<std::int64_t>(offset));
}

void appendNumber(std::u16string& out, std::int64_t value)
{
    const std::string digits = std::to_string(value);
    out.append(digits.begin(), digits.end());
}

// A name that the parser and the attribute scanner both read as one word wherever it stands: an element's
// must also start as the parser expects a start tag to.
bool isPlainName(std::u16string_view name, bool elementName)
{
    if (name.empty())
        return false;
    const auto letter = [](char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
    if (elementName && !letter(name[0]) && name[0] != u'_' && name[0] != u':')
        return false;
    for (const char16_t c : name) {
        if (!letter(c) && !(c >= u'0' && c <= u'9') && c != u'_' && c != u':' && c != u'.' && c != u'-')
            return false;
    }
    return true;
}

// Appends text with '<', '&' and '>' escaped, in attribute mode also the quotation mark, the apostrophe, tab,
// CR and LF: a conforming reader turns those three into spaces when they stand in a value as they are.
void appendEncoded(std::u16string& out, std::u16string_view text, bool attributeMode)
{
    std::size_t from = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        std::u16string_view entity;
        switch (c) {
        case u'<':
            entity = u"&lt;";
            break;
        case u'&':
            entity = u"&amp;";
            break;
        case u'>':
            entity = u"&gt;";
            break;
        case u'"':
            entity = attributeMode ? u"&quot;" : u"";
            break;
        case u'\'':
            entity = attributeMode ? u"&apos;" : u"";
            break;
        case u'\t':
            entity = attributeMode ? u"&#9;" : u"";
            break;
        case u'\n':
            entity = attributeMode ? u"&#10;" : u"";
            break;
        case u'\r':
            entity = attributeMode ? u"&#13;" : u"";
            break;
        default:
            break;
        }
        if (entity.empty())
            continue;
        out.append(text.substr(from, i - from));
        out.append(entity);
        from = i + 1;
    }
    out.append(text.substr(from));
}

// The character of a folded entity name or numeric reference; 0 when it is none.
char32_t entityCharacter(const char* name, std::size_t length)
{
    if (length == 0)
        return 0;
    if (name[0] == '#') {
        std::size_t i = 1;
        const bool hex = i < length && name[i] == 'x';
        if (hex)
            ++i;
        char32_t value = 0;
        for (; i < length; ++i) {
            const char c = name[i];
            int digit;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (hex && c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else
                break;
            value = value * (hex ? 16 : 10) + static_cast<char32_t>(digit);
        }
        return value <= 0x10FFFF ? value : 0;
    }
    unsigned sum = 0;
    for (std::size_t i = 0; i < length; ++i)
        sum += static_cast<unsigned char>(name[i]);
    const unsigned bucket = sum % kEntityBuckets;
    for (unsigned k = kEntityBucketStart[bucket]; k < kEntityBucketStart[bucket + 1]; ++k) {
        const char* candidate = kEntityEntries[k].name;
        if (std::string_view(candidate) == std::string_view(name, length))
            return kEntityEntries[k].character;
    }
    return 0;
}

// A numeric reference too long for the names collected by DecodeEntities, at text[from] after its '&': '#', an
// optional 'x', and nothing but digits up to a ';', whose offset goes to end. Leading zeros may be any number.
// 0 when it is none or lies beyond U+10FFFF.
char32_t longNumericReference(std::u16string_view text, std::size_t from, std::size_t& end)
{
    std::size_t i = from;
    if (i >= text.size() || text[i] != u'#')
        return 0;
    ++i;
    const bool hex = i < text.size() && (text[i] == u'x' || text[i] == u'X');
    if (hex)
        ++i;
    const std::size_t digits = i;
    char32_t value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i];
        char32_t digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (hex && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (hex && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            break;
        if (value <= 0x10FFFF) // once beyond, it stays beyond without overflowing
            value = value * (hex ? 16 : 10) + digit;
    }
    if (i == digits || i == text.size() || text[i] != u';' || value > 0x10FFFF)
        return 0;
    end = i;
    return value;
}

} // namespace

CXmlDocument::CXmlDocument()
{
    SetText({});
}

CXmlDocument::CXmlDocument(std::u16string&& text)
{
    SetText(std::move(text));
}

CXmlDocument::CXmlDocument(const std::u16string& text)
{
    SetText(text);
}

CXmlDocument::CXmlDocument(std::u16string text, Quiet) : logParse(false)
{
    SetText(std::move(text));
}

bool CXmlDocument::SetText(std::u16string&& newText)
{
    text = std::move(newText);
    resultLog.clear();
    buildIndex();
    return CheckWellFormed();
}

bool CXmlDocument::SetText(const std::u16string& newText)
{
    // Storage already large enough is reused: no allocation, and its pages are already in memory.
    if (newText.size() <= text.capacity()) {
        text.assign(newText);
        resultLog.clear();
        buildIndex();
        return CheckWellFormed();
    }
    // Copied by hand rather than by the string's own copy, so that a large copy is advised into huge pages
    // before it is first touched: a fault per 4 KiB costs more than the copying here.
    std::u16string copy;
    copy.reserve(newText.size());
    adviseLargeBuffer(copy.data(), copy.capacity() * 2);
    copy.assign(newText);
    return SetText(std::move(copy));
}

bool CXmlDocument::LoadFile(const std::filesystem::path& path, std::uint64_t maxBytes)
{
    const bool read = ReadDocumentFile(path, text, &resultLog, &documentFlags, maxBytes);
    if (!read)
        text.clear();
    buildIndex();
    return read && CheckWellFormed();
}

bool CXmlDocument::SaveFile(const std::filesystem::path& path)
{
    return WriteDocumentFile(path, text, &resultLog, &documentFlags);
}

void CXmlDocument::ReserveText(std::size_t units)
{
    text.reserve(units);
    adviseLargeBuffer(text.data(), text.capacity() * 2);
}

void CXmlDocument::GoTop()
{
    parentPosition = 0;
    currentPosition = 0;
    childPosition = 0;
}

bool CXmlDocument::CheckWellFormed() const
{
    const XmlElementRecord& document = record(0);
    return !(document.flagsLevel & XML_DOCUMENT_ILL_FORMED) && document.firstChild != 0 &&
           record(document.firstChild).next == 0;
}

void CXmlDocument::reserveRecords(std::size_t count)
{
    while (recordCapacity < count) {
        if (segments.empty() || segments.back().size() == kSegmentSize)
            segments.emplace_back();
        auto& last = segments.back();
        const std::size_t size = std::min(kSegmentSize, last.size() + (count - recordCapacity));
        recordCapacity += size - last.size();
        last.reserve(size); // exactly: a segment never holds more than 65,536 records
        last.resize(size);
    }
}

int CXmlDocument::newRecord()
{
    if (static_cast<std::size_t>(freePosition) >= recordCapacity)
        reserveRecords(std::min(recordCapacity + recordCapacity / 2 + 8, XML_MAX_ELEMENTS + 1));
    return freePosition++;
}

void CXmlDocument::buildIndex()
{
    GoTop();
    freePosition = 1;
    freshElement = 0;
    reserveRecords(std::min(text.size() / 64 + 8, XML_MAX_ELEMENTS + 1));
    XmlElementRecord& document = record(0);
    document = XmlElementRecord{0, 0, 0, 0, 0, 0, 0, 0};
    if (text.empty())
        return;
    std::u16string* log = parseLog();
    if (text.size() > XML_MAX_TEXT) {
        record(0).flagsLevel |= XML_DOCUMENT_ILL_FORMED;
        logLimit(log, 0);
        return;
    }
    const std::u16string_view view(text);
    const std::size_t length = text.size();
    openElements.clear();
    innermostOpen.clear();
    openNamesIndexed = false;
    bool childrenMoved = false;

    XmlNode node;
    std::size_t pos = 0;
    while (pos < length) {
        if (view[pos] != u'<') {
            // Text and white space leave no record.
            pos = findUnit(view, pos, u'<');
            if (pos == npos)
                break;
            continue;
        }
        readXmlNode(view, pos, node, log);
        pos = node.end;
        const int parent = openElements.empty() ? 0 : openElements.back().number;
        switch (node.kind) {
        case XmlNodeKind::StartTag:
        case XmlNodeKind::EmptyElementTag:
            indexStartTag(view, node, parent);
            break;
        case XmlNodeKind::EndTag:
            childrenMoved |= indexEndTag(view, node, parent);
            break;
        case XmlNodeKind::Error:
            markIllFormed(parent);
            break;
        default:
            break;
        }
    }
    finishIndex(childrenMoved);
}

void CXmlDocument::markIllFormed(int parent)
{
    record(0).flagsLevel |= XML_DOCUMENT_ILL_FORMED;
    record(parent).flagsLevel |= XML_ELEMENT_ILL_FORMED_CONTENT;
}

// A start tag or empty-element tag gets a record as the last child of parent; a start tag also opens.
void CXmlDocument::indexStartTag(std::u16string_view view, const XmlNode& node, int parent)
{
    const std::size_t tagLength = node.end - node.start;
    if (tagLength > XML_MAX_START_TAG || openElements.size() > XML_MAX_LEVEL ||
        static_cast<std::size_t>(freePosition) > XML_MAX_ELEMENTS) {
        markIllFormed(parent);
        logLimit(parseLog(), node.start);
        return;
    }
    const int number = newRecord();
    XmlElementRecord& element = record(number);
    element = XmlElementRecord{static_cast<std::uint32_t>(node.start),
                               static_cast<std::uint32_t>(tagLength),
                               static_cast<std::uint32_t>(tagLength),
                               static_cast<std::uint32_t>(openElements.size()),
                               parent,
                               0,
                               0,
                               number};
    XmlElementRecord& up = record(parent);
    if (up.firstChild == 0) {
        up.firstChild = number;
        element.flagsLevel |= XML_ELEMENT_FIRST_CHILD;
    } else {
        XmlElementRecord& first = record(up.firstChild);
        element.previous = first.previous;
        record(first.previous).next = number;
        first.previous = number;
    }
    if (node.kind != XmlNodeKind::StartTag)
        return;
    const std::uint32_t index = static_cast<std::uint32_t>(openElements.size());
    std::uint32_t below = 0;
    if (openNamesIndexed) {
        const auto [place, added] = innermostOpen.try_emplace(view.substr(node.nameStart, node.nameLength), index);
        if (!added) {
            below = place->second + 1;
            place->second = index;
        }
    }
    openElements.push_back(
        {number, static_cast<std::uint32_t>(node.nameStart), static_cast<std::uint32_t>(node.nameLength), below});
}

// An end tag closes the innermost open element of its name, closing any opened inside it as unended. True
// when that moved children up a level.
bool CXmlDocument::indexEndTag(std::u16string_view view, const XmlNode& node, int parent)
{
    const std::u16string_view name = view.substr(node.nameStart, node.nameLength);
    const std::size_t tagLength = node.end - node.start;
    std::size_t match = openElements.size();
    if (tagLength <= XML_MAX_END_TAG && !openElements.empty()) {
        const OpenElement& innermost = openElements.back();
        if (view.substr(innermost.nameStart, innermost.nameLength) == name) {
            match = openElements.size() - 1;
        } else {
            if (!openNamesIndexed)
                indexOpenNames();
            const auto found = innermostOpen.find(name);
            if (found != innermostOpen.end())
                match = found->second;
        }
    }
    if (match == openElements.size()) {
        markIllFormed(parent);
        if (std::u16string* log = parseLog())
            LogResult(*log, u"lone_end_tag", name, 0, static_cast<std::int64_t>(node.start));
        return false;
    }
    const bool childrenMoved = match + 1 < openElements.size();
    if (childrenMoved)
        closeUnended(match + 1, static_cast<std::uint32_t>(node.start + 1));
    XmlElementRecord& element = record(openElements[match].number);
    element.length = static_cast<std::uint32_t>(node.end) - element.start;
    element.tagLengths = element.startTagLength() | static_cast<std::uint32_t>(tagLength) << 22;
    popOpenElements(match);
    return childrenMoved;
}

// After the last node: closes what is still open, reports a missing or doubled root, and fixes the levels of
// children that moved.
void CXmlDocument::finishIndex(bool childrenMoved)
{
    std::u16string* log = parseLog();
    const std::size_t length = text.size();
    if (!openElements.empty()) {
        childrenMoved = true;
        closeUnended(0, static_cast<std::uint32_t>(length));
    }
    record(0).length = static_cast<std::uint32_t>(length);
    if (freePosition == 1) {
        if (log)
            LogResult(*log, u"no_root_element", std::nullopt, 0, -1);
    } else if (record(record(0).firstChild).next != 0) {
        if (log)
            LogResult(*log, u"root_has_sibling", std::nullopt, 0, -1);
    }
    if (childrenMoved) {
        // Moved children went up a level; parents always precede their children in the index.
        for (int number = 1; number < freePosition; ++number) {
            XmlElementRecord& element = record(number);
            const std::uint32_t level = element.parent == 0 ? 0 : record(element.parent).level() + 1;
            element.flagsLevel = (element.flagsLevel & ~0xFFFFu) | level;
        }
    }
}

// Closes openElements[outermost..] as unended, innermost first, and pops them. Their children become their
// following siblings; all of them end up children of the element enclosing the outermost one, which is done
// in one pass so that a deep chain of unclosed elements costs time linear in its size.
void CXmlDocument::closeUnended(std::size_t outermost, std::uint32_t secondOffset)
{
    std::u16string* log = parseLog();
    const int target = outermost == 0 ? 0 : openElements[outermost - 1].number;
    bool contentMark = false;
    for (std::size_t k = openElements.size(); k-- > outermost;) {
        const OpenElement& open = openElements[k];
        XmlElementRecord& element = record(open.number);
        element.flagsLevel |= XML_ELEMENT_UNENDED;
        element.length = element.startTagLength();
        element.tagLengths = element.startTagLength();
        if (element.flagsLevel & XML_ELEMENT_ILL_FORMED_CONTENT) {
            contentMark = true;
            element.flagsLevel &= ~XML_ELEMENT_ILL_FORMED_CONTENT;
        }
        if (log)
            LogResult(*log, u"unended_start_tag", std::u16string_view(text).substr(open.nameStart, open.nameLength), 0,
                      element.start, secondOffset);
    }
    record(0).flagsLevel |= XML_DOCUMENT_ILL_FORMED;
    if (contentMark)
        record(target).flagsLevel |= XML_ELEMENT_ILL_FORMED_CONTENT;

    int last = openElements.back().number;
    for (std::size_t k = outermost; k < openElements.size(); ++k) {
        const int number = openElements[k].number;
        XmlElementRecord& element = record(number);
        const int first = element.firstChild;
        if (first == 0)
            continue;
        XmlElementRecord& firstRecord = record(first);
        if (k + 1 == openElements.size())
            last = firstRecord.previous;
        firstRecord.previous = number;
        firstRecord.flagsLevel &= ~XML_ELEMENT_FIRST_CHILD;
        for (int child = first; child != 0; child = record(child).next)
            record(child).parent = target;
        element.next = first;
        element.firstChild = 0;
    }
    record(record(target).firstChild).previous = last;
    popOpenElements(outermost);
}

void CXmlDocument::indexOpenNames()
{
    const std::u16string_view view(text);
    for (std::size_t k = 0; k < openElements.size(); ++k) {
        OpenElement& open = openElements[k];
        const auto [place, added] =
            innermostOpen.try_emplace(view.substr(open.nameStart, open.nameLength), static_cast<std::uint32_t>(k));
        open.sameNameBelow = added ? 0 : place->second + 1;
        place->second = static_cast<std::uint32_t>(k);
    }
    openNamesIndexed = true;
}

// Pops the open elements from the innermost down to openElements[kept], keeping the name index true.
void CXmlDocument::popOpenElements(std::size_t kept)
{
    if (openNamesIndexed) {
        const std::u16string_view view(text);
        for (std::size_t k = openElements.size(); k-- > kept;) {
            const OpenElement& open = openElements[k];
            const std::u16string_view name = view.substr(open.nameStart, open.nameLength);
            if (open.sameNameBelow == 0)
                innermostOpen.erase(name);
            else
                innermostOpen[name] = open.sameNameBelow - 1;
        }
    }
    openElements.resize(kept);
}

std::u16string_view CXmlDocument::elementName(int number) const
{
    const XmlElementRecord& element = record(number);
    const std::size_t begin = element.start + 1;
    const std::size_t limit = element.start + element.startTagLength();
    std::size_t end = begin;
    while (end < limit) {
        const char16_t c = text[end];
        if (isXmlSpace(c) || c == u'"' || c == u'\'' || c == u'!' || c == u'/' || c == u';' || c == u'<' || c == u'=' ||
            c == u'>' || c == u'?' || c == u'\\')
            break;
        ++end;
    }
    return std::u16string_view(text).substr(begin, end - begin);
}

bool CXmlDocument::FindNext(std::u16string_view name)
{
    if (!name.empty() && name[0] == u'/')
        return false;
    int candidate = currentPosition != 0 ? record(currentPosition).next : record(parentPosition).firstChild;
    for (; candidate != 0; candidate = record(candidate).next) {
        if (name.empty() || elementName(candidate) == name) {
            currentPosition = candidate;
            parentPosition = record(candidate).parent;
            childPosition = 0;
            return true;
        }
    }
    return false;
}

bool CXmlDocument::EnterElement()
{
    if (currentPosition == 0)
        return false;
    parentPosition = currentPosition;
    currentPosition = childPosition;
    childPosition = 0;
    return true;
}

bool CXmlDocument::LeaveElement()
{
    if (parentPosition == 0)
        return false;
    childPosition = currentPosition;
    currentPosition = parentPosition;
    parentPosition = record(parentPosition).parent;
    return true;
}

void CXmlDocument::splice(std::size_t offset, std::size_t removed, std::u16string_view inserted)
{
    freshElement = 0;
    const std::size_t needed = text.size() - removed + inserted.size();
    if (needed > text.capacity()) {
        text.reserve(needed + needed / 2 + 128);
        adviseLargeBuffer(text.data(), text.capacity() * 2);
    }
    text.replace(offset, removed, inserted);
}

// Shifts by delta every element after an edit and grows every element that encloses it. Elements after the
// edit are the siblings that follow firstAfter's predecessor inside enclosing, and the following siblings of
// enclosing and of each of its ancestors, with their subtrees; an edit at the end of the document, where the
// profile writer appends, thus touches only the chain of ancestors.
void CXmlDocument::adjustAfterEdit(int enclosing, int firstAfter, std::int64_t delta)
{
    const auto shiftChain = [this, delta](int first) {
        if (first == 0)
            return;
        const int stop = record(first).parent;
        int number = first;
        for (;;) {
            XmlElementRecord& element = record(number);
            element.start = static_cast<std::uint32_t>(element.start + delta);
            if (element.firstChild != 0) {
                number = element.firstChild;
                continue;
            }
            while (record(number).next == 0) {
                number = record(number).parent;
                if (number == stop)
                    return;
            }
            number = record(number).next;
        }
    };
    shiftChain(firstAfter);
    for (int number = enclosing; number != 0; number = record(number).parent) {
        XmlElementRecord& element = record(number);
        element.length = static_cast<std::uint32_t>(element.length + delta);
        shiftChain(element.next);
    }
    record(0).length = static_cast<std::uint32_t>(record(0).length + delta);
}

// The new element is "<name/>"; scratch gets the whole insertion.
void CXmlDocument::scratchTag(std::u16string_view name)
{
    scratch += u'<';
    scratch += name;
    scratch += u"/>";
}

// The new element follows the element current, on a line of its own.
CXmlDocument::AppendPlace CXmlDocument::placeAfter(std::u16string_view name, int current)
{
    AppendPlace place;
    const XmlElementRecord& after = record(current);
    const std::size_t end = after.start + after.length;
    std::size_t skip = end;
    while (skip < text.size() && isXmlSpace(text[skip]))
        ++skip;
    place.at = skip == text.size() || text[skip] == u'<' ? skip : end;
    scratchTag(name);
    scratch += u"\r\n";
    place.newStart = place.at;
    place.firstAfter = after.next;
    return place;
}

// The new element becomes the last child of parent. False when the parent would need an end tag too long.
bool CXmlDocument::placeInside(std::u16string_view name, int parent, AppendPlace& place)
{
    const XmlElementRecord& owner = record(parent);
    const std::size_t tagEnd = owner.start + owner.startTagLength();
    if (owner.endTagLength() == 0) {
        // The parent's empty-element tag (or unclosed start tag) becomes a start tag, the new element
        // goes on a line of its own, and an end tag follows on the next line.
        const std::u16string_view parentName = elementTagName(parent);
        if (parentName.size() + 3 > XML_MAX_END_TAG)
            return false;
        const bool unended = owner.flagsLevel & XML_ELEMENT_UNENDED;
        place.at = unended ? tagEnd - 1 : tagEnd - 2;
        place.removed = unended ? 0 : 1;
        // "<a//>" would become "<a/>", empty again: a space keeps the new '>' from ending in "/>".
        const bool space = !unended && text[place.at - 1] == u'/';
        scratch += space ? u" >\r\n" : u">\r\n";
        scratchTag(name);
        scratch += u"\r\n</";
        scratch += parentName;
        place.newStart = place.at + 3 + space;
        const std::uint32_t startTagLength = owner.startTagLength() - (unended ? 0 : 1) + space;
        place.parentTagLengths = startTagLength | static_cast<std::uint32_t>(parentName.size() + 3) << 22;
        place.parentGetsEndTag = true;
    } else if (owner.startTagLength() + owner.endTagLength() == owner.length) {
        place.at = tagEnd;
        scratch += u"\r\n";
        scratchTag(name);
        scratch += u"\r\n";
        place.newStart = place.at + 2;
    } else {
        place.at = owner.start + owner.length - owner.endTagLength();
        scratchTag(name);
        scratch += u"\r\n";
        place.newStart = place.at;
    }
    return true;
}

// Links the new record number in after current, or as the last child of parent when current is 0.
void CXmlDocument::linkAppended(int number, int parent, int current)
{
    XmlElementRecord& element = record(number);
    XmlElementRecord& owner = record(parent);
    int previous = current;
    if (previous == 0 && owner.firstChild != 0)
        previous = record(owner.firstChild).previous;
    if (previous == 0) {
        owner.firstChild = number;
        element.previous = number;
        element.flagsLevel |= XML_ELEMENT_FIRST_CHILD;
    } else {
        XmlElementRecord& before = record(previous);
        element.next = before.next;
        element.previous = previous;
        before.next = number;
        if (element.next != 0)
            record(element.next).previous = number;
        else
            record(owner.firstChild).previous = number;
    }
}

bool CXmlDocument::AppendElement(std::u16string_view name)
{
    const int parent = parentPosition;
    const int current = currentPosition;
    const std::uint32_t level = parent == 0 ? 0 : record(parent).level() + 1;
    if (name.size() + 3 > XML_MAX_END_TAG || level > XML_MAX_LEVEL ||
        static_cast<std::size_t>(freePosition) > XML_MAX_ELEMENTS)
        return false;

    const std::uint32_t tagLength = static_cast<std::uint32_t>(name.size() + 3);
    scratch.clear();
    AppendPlace place;
    if (current != 0) {
        place = placeAfter(name, current);
    } else if (parent != 0) {
        if (!placeInside(name, parent, place))
            return false;
    } else {
        place.at = text.size();
        scratchTag(name);
        scratch += u"\r\n";
        place.newStart = place.at;
    }
    if (text.size() - place.removed + scratch.size() > XML_MAX_TEXT)
        return false;

    splice(place.at, place.removed, scratch);
    adjustAfterEdit(parent, place.firstAfter,
                    static_cast<std::int64_t>(scratch.size()) - static_cast<std::int64_t>(place.removed));
    if (place.parentGetsEndTag) {
        XmlElementRecord& owner = record(parent);
        owner.tagLengths = place.parentTagLengths;
        owner.flagsLevel &= ~XML_ELEMENT_UNENDED;
    }

    const int number = newRecord();
    record(number) =
        XmlElementRecord{static_cast<std::uint32_t>(place.newStart), tagLength, tagLength, level, parent, 0, 0, 0};
    linkAppended(number, parent, current);
    currentPosition = number;
    childPosition = 0;
    if (isPlainName(name, true)) {
        freshElement = number;
        freshAttributeCount = 0;
    }
    return true;
}

// Adds an attribute to the fresh element's tag before its "/>", as WriteAttribute would after reading the tag.
// False, changing nothing, when WriteAttribute has to do it: the name is not plain, may be there already, or
// the tag or the text would grow beyond its bound.
bool CXmlDocument::writeFreshAttribute(std::u16string_view name, std::u16string_view value)
{
    if (freshAttributeCount == kFreshAttributes || !isPlainName(name, false))
        return false;
    const int number = freshElement;
    const XmlElementRecord& element = record(number);
    for (std::size_t k = 0; k < freshAttributeCount; ++k) {
        if (text.compare(element.start + freshAttributes[k].offset, freshAttributes[k].length, name) == 0)
            return false;
    }
    scratch.clear();
    scratch += u' ';
    scratch += name;
    scratch += u"=\"";
    appendEncoded(scratch, value, true);
    scratch += u'"';
    const std::size_t delta = scratch.size();
    if (element.startTagLength() + delta > XML_MAX_START_TAG || text.size() + delta > XML_MAX_TEXT)
        return false;
    const std::size_t at = element.start + element.startTagLength() - 2;
    const std::size_t count = freshAttributeCount;
    splice(at, 0, scratch);
    freshElement = number;
    freshAttributeCount = count + 1;
    freshAttributes[count] = {static_cast<std::uint32_t>(at + 1 - element.start),
                              static_cast<std::uint32_t>(name.size())};
    XmlElementRecord& changed = record(number);
    changed.tagLengths = static_cast<std::uint32_t>(changed.tagLengths + delta);
    adjustAfterEdit(number, changed.firstChild, static_cast<std::int64_t>(delta));
    return true;
}

// The element's name as the parser reads it: up to white space, '/' or '>'.
std::u16string_view CXmlDocument::elementTagName(int number) const
{
    const XmlElementRecord& element = record(number);
    const std::size_t tagEnd = element.start + element.startTagLength();
    std::size_t nameEnd = element.start + 1;
    while (nameEnd < tagEnd && !isXmlSpace(text[nameEnd]) && text[nameEnd] != u'/' && text[nameEnd] != u'>')
        ++nameEnd;
    return std::u16string_view(text).substr(element.start + 1, nameEnd - element.start - 1);
}

// Where the attributes of an element's start tag end: before its closing '>', or "/>" of an empty-element
// tag, so that no edit of an attribute can reach into the tag's end.
std::size_t CXmlDocument::attributesEnd(int number) const
{
    const XmlElementRecord& element = record(number);
    const bool emptyElementTag = element.endTagLength() == 0 && !(element.flagsLevel & XML_ELEMENT_UNENDED);
    return element.start + element.startTagLength() - (emptyElementTag ? 2 : 1);
}

std::u16string CXmlDocument::ReadAttribute(std::u16string_view name) const
{
    if (currentPosition == 0)
        return {};
    const XmlElementRecord& element = record(currentPosition);
    const XmlAttributePlace place = findXmlAttribute(text, element.start, attributesEnd(currentPosition), name);
    return DecodeEntities(rawAttributeValue(text, place, name));
}

void CXmlDocument::ReadAttributes(std::span<const std::u16string_view> names, std::u16string* values,
                                  AttributeNotes* notes) const
{
    if (notes)
        std::fill(notes, notes + names.size(), AttributeNotes{});
    if (currentPosition == 0) {
        for (std::size_t k = 0; k < names.size(); ++k)
            values[k].clear();
        return;
    }
    const XmlElementRecord& element = record(currentPosition);
    XmlAttributePlace places[16];
    for (std::size_t first = 0; first < names.size(); first += std::size(places)) {
        const std::size_t count = std::min(std::size(places), names.size() - first);
        findXmlAttributes(text, element.start, attributesEnd(currentPosition), names.subspan(first, count), places);
        for (std::size_t k = 0; k < count; ++k) {
            if (notes)
                notes[first + k].repeated = places[k].repeated;
            const std::u16string_view raw = rawAttributeValue(text, places[k], names[first + k]);
            // Most values hold no reference; assigning them keeps the storage the caller's text already has.
            if (raw.find(u'&') == std::u16string_view::npos)
                values[first + k].assign(raw);
            else
                values[first + k] = DecodeEntities(raw, notes ? &notes[first + k].undecoded : nullptr);
        }
    }
}

bool CXmlDocument::WriteAttribute(std::u16string_view name, std::u16string_view value)
{
    if (currentPosition == 0)
        return false;
    if (currentPosition == freshElement && writeFreshAttribute(name, value))
        return true;
    const XmlElementRecord& element = record(currentPosition);
    const XmlAttributePlace place = findXmlAttribute(text, element.start, attributesEnd(currentPosition), name);
    const std::u16string encoded = EncodeEntities(value, true);
    std::u16string inserted;
    inserted.reserve(encoded.size() + name.size() + 4);
    std::size_t at;
    std::size_t removed = 0;
    if (place.found && place.hasValue) {
        at = place.valueStart;
        removed = place.valueEnd - place.valueStart;
    } else if (place.found) {
        // An attribute written without a value gets one in its own place.
        at = place.nameEnd;
        inserted += u'=';
    } else {
        // After the last attribute, but never inside the name as the parser reads it ("<a?>" is named "a?").
        at = std::max(place.lastTokenEnd, element.start + 1 + elementTagName(currentPosition).size());
        inserted += u' ';
        inserted += name;
        inserted += u'=';
    }
    inserted += u'"';
    inserted += encoded;
    inserted += u'"';
    const std::int64_t delta = static_cast<std::int64_t>(inserted.size()) - static_cast<std::int64_t>(removed);
    if (element.startTagLength() + delta > XML_MAX_START_TAG ||
        text.size() + static_cast<std::size_t>(std::max<std::int64_t>(delta, 0)) > XML_MAX_TEXT)
        return false;
    // The attribute scanner and the parser may read a damaged tag differently; an edit that would change
    // where the parser ends the tag, its name or its kind is taken back, so the index stays true to the text.
    const std::size_t tagStart = element.start;
    const std::size_t newTagEnd = tagStart + element.startTagLength() + inserted.size() - removed;
    const std::size_t nameLength = elementTagName(currentPosition).size();
    const bool emptyElementTag = element.endTagLength() == 0 && !(element.flagsLevel & XML_ELEMENT_UNENDED);
    std::u16string replaced(std::u16string_view(text).substr(at, removed));
    splice(at, removed, inserted);
    XmlNode check;
    readXmlNode(text, tagStart, check, nullptr);
    if (check.end != newTagEnd || check.nameLength != nameLength ||
        (check.kind == XmlNodeKind::EmptyElementTag) != emptyElementTag ||
        (check.kind != XmlNodeKind::EmptyElementTag && check.kind != XmlNodeKind::StartTag)) {
        splice(at, inserted.size(), replaced);
        return false;
    }
    XmlElementRecord& changed = record(currentPosition);
    changed.tagLengths = static_cast<std::uint32_t>(changed.tagLengths + delta);
    adjustAfterEdit(currentPosition, changed.firstChild, delta);
    return true;
}

void LogResult(std::u16string& log, std::u16string_view entry, std::optional<std::u16string_view> value, unsigned kind,
               std::int64_t number, std::int64_t number2)
{
    if (log.size() >= 1000)
        return;
    const char16_t* valueName = kind & XML_LOG_TYPE       ? u"type"
                                : kind & XML_LOG_ENCODING ? u"encoding"
                                : kind & XML_LOG_MSG      ? u"msg"
                                                          : u"tagname";
    const char16_t* numberName = kind & XML_LOG_NUMBER   ? u"n"
                                 : kind & XML_LOG_COUNT  ? u"count"
                                 : kind & XML_LOG_LENGTH ? u"length"
                                                         : nullptr;
    if (!(kind & XML_LOG_MODIFY)) {
        // A new entry goes at the end of the log exactly as appending it to the parsed log would put it; written
        // directly, a damaged document's many entries cost no parse of the log each.
        log += u'<';
        log += entry;
        if (value) {
            log += u' ';
            log += valueName;
            log += u"=\"";
            appendEncoded(log, *value, true);
            log += u'"';
        }
        if (numberName || number != -1) {
            log += u' ';
            log += numberName ? numberName : u"offset";
            log += u"=\"";
            appendNumber(log, number);
            log += u'"';
        }
        if (number2 != -1) {
            log += u" offset2=\"";
            appendNumber(log, number2);
            log += u'"';
        }
        log += u"/>";
        return;
    }
    CXmlDocument document(std::move(log), CXmlDocument::Quiet{});
    const auto done = [&] { log = std::move(document.text); };
    if (!document.FindNext(entry))
        return done();
    if (value)
        document.WriteAttribute(valueName, *value);
    std::u16string digits;
    if (numberName || number != -1) {
        appendNumber(digits, number);
        document.WriteAttribute(numberName ? numberName : u"offset", digits);
    }
    if (number2 != -1) {
        digits.clear();
        appendNumber(digits, number2);
        document.WriteAttribute(u"offset2", digits);
    }
    done();
}

std::u16string EncodeEntities(std::u16string_view text, bool attributeMode)
{
    std::u16string out;
    out.reserve(text.size() + text.size() / 10 + 7);
    appendEncoded(out, text, attributeMode);
    return out;
}

namespace {

// Whether the unit at i belongs to a character XML 1.0 cannot carry.
bool isNonXmlUnit(std::u16string_view text, std::size_t i)
{
    const char16_t c = text[i];
    if (c < 0x20)
        return c != u'\t' && c != u'\n' && c != u'\r';
    if (c >= 0xD800 && c <= 0xDBFF)
        return i + 1 == text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF;
    if (c >= 0xDC00 && c <= 0xDFFF)
        return i == 0 || text[i - 1] < 0xD800 || text[i - 1] > 0xDBFF;
    return c >= 0xFFFE;
}

} // namespace

std::size_t CountNonXmlCharacters(std::u16string_view text)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        count += isNonXmlUnit(text, i) ? 1 : 0;
    return count;
}

std::size_t ReplaceNonXmlCharacters(std::u16string& text)
{
    std::size_t replaced = 0;
    // A unit is judged before its neighbours change: only a surrogate without its pair is replaced, and its
    // neighbour was none of its pair either.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isNonXmlUnit(text, i)) {
            text[i] = u'\xFFFD';
            ++replaced;
        }
    }
    return replaced;
}

std::u16string DecodeEntities(std::u16string_view text, std::size_t* undecoded)
{
    std::size_t amp = findUnit(text, 0, u'&');
    if (amp == npos)
        return std::u16string(text);
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (amp != npos) {
        out.append(text.substr(i, amp - i));
        i = amp;
        char name[9];
        std::size_t length = 0;
        std::size_t j = i + 1;
        bool ended = false;
        for (; j < text.size(); ++j) {
            const char16_t c = text[j];
            if (c == u';') {
                ended = true;
                break;
            }
            if (c > 0x7F || length == sizeof(name))
                break;
            name[length++] = static_cast<char>(c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c);
        }
        char32_t character = ended ? entityCharacter(name, length) : 0;
        if (!ended && length == sizeof(name))
            character = longNumericReference(text, i + 1, j);
        if (character == 0) {
            out += u'&';
            ++i;
            if (undecoded)
                ++*undecoded;
        } else {
            if (character < 0x10000) {
                out += static_cast<char16_t>(character);
            } else {
                out += static_cast<char16_t>(0xD800 + ((character - 0x10000) >> 10));
                out += static_cast<char16_t>(0xDC00 + ((character - 0x10000) & 0x3FF));
            }
            i = j + 1;
        }
        amp = findUnit(text, i, u'&');
    }
    out.append(text.substr(i));
    return out;
}
