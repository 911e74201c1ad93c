// Decodes the bytes as a file would be, indexes the text, reads every element's attributes and decodes
// their entities, then edits the document as the input says and checks that the index still matches the
// index of the edited text parsed anew (when nothing in the text is left open at its end).

#include "XmlDocument.h"
#include "XmlFile.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The elements in document order with their extents, through the sibling and child links; by a loop, since
// the nesting may be 65,536 deep. Numbers rather than text, into a buffer kept between runs.
void describe(const CXmlDocument& document, std::vector<std::uint32_t>& out)
{
    out.clear();
    int parent = 0;
    int n = document.Element(0).firstChild;
    while (n != 0) {
        const XmlElementRecord& e = document.Element(n);
        if (e.parent != parent)
            __builtin_trap();
        out.insert(out.end(), {e.start, e.length, e.tagLengths, e.level(), e.flagsLevel & XML_ELEMENT_UNENDED});
        if (e.firstChild != 0) {
            parent = n;
            n = e.firstChild;
            continue;
        }
        out.push_back(0xFFFFFFFF);
        while (document.Element(n).next == 0 && parent != 0) {
            n = parent;
            parent = document.Element(n).parent;
            out.push_back(0xFFFFFFFF);
        }
        n = document.Element(n).next;
    }
}

// Reads every element's attributes in one scan of its tag; the single-name read, which decodes every value,
// must agree with it on the first top-level element.
void walk(CXmlDocument& document)
{
    static constexpr std::u16string_view names[] = {u"ID", u"t1", u"a", u"x"};
    std::u16string values[std::size(names)];
    document.GoTop();
    if (document.FindNext(u"")) {
        document.ReadAttributes(names, values);
        for (std::size_t k = 0; k < std::size(names); ++k) {
            if (document.ReadAttribute(names[k]) != values[k])
                __builtin_trap();
        }
    }
    document.GoTop();
    for (;;) {
        if (document.FindNext(u"")) {
            document.ReadAttributes(names, values);
            document.EnterElement();
        } else if (!document.LeaveElement()) {
            break;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 1 << 20)
        return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // Documents and buffers live across runs: a run then reuses their memory instead of faulting in fresh
    // pages for every input, which under the sanitizers costs more than the parse. The document copies the
    // decoded text into the storage it already has.
    static std::u16string text;
    static std::u16string log;
    static CXmlDocument document;
    static CXmlDocument reparsed;
    static std::vector<std::uint32_t> edited;
    static std::vector<std::uint32_t> parsed;
    std::uint32_t flags = 0;
    DecodeDocumentBytes(bytes, text, &log, &flags);
    FindDeclaredEncoding(text);
    DecodeEntities(text);
    document.SetText(text);
    // Text that ends inside a comment or another construct swallows whatever is appended after it. The edits
    // leave the parse's log as it is.
    const std::u16string& parseLog = document.ResultLog();
    const bool comparable = parseLog.size() < 1000 && parseLog.find(u"unterminated") == std::u16string::npos;
    walk(document);

    // The first bytes choose edits.
    document.GoTop();
    bool changed = false;
    for (std::size_t i = 0; i < size && i < 24; ++i) {
        switch (data[i] % 6) {
        case 0:
            document.FindNext(u"");
            break;
        case 1:
            document.EnterElement();
            break;
        case 2:
            document.LeaveElement();
            break;
        case 3:
            changed |= document.AppendElement(u"e");
            break;
        case 4:
            changed |= document.WriteAttribute(u"k", u"<&\"'>\t\r\n");
            break;
        default:
            changed |= document.WriteAttribute(u"ID", u"");
            break;
        }
    }
    // Navigation alone leaves the text as it was parsed.
    if (!comparable || !changed)
        return 0;
    describe(document, edited);
    reparsed.SetText(document.GetText());
    describe(reparsed, parsed);
    if (edited != parsed || document.Element(0).length != document.GetText().size())
        __builtin_trap();
    bool lost = false;
    EncodeText(65001, document.GetText(), &lost);
    return 0;
}
