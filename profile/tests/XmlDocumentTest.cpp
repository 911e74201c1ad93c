#include "XmlDocument.h"
#include "EntityTable.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

namespace {

std::string nameOf(const CXmlDocument& document, int number)
{
    const std::u16string& text = document.GetText();
    std::size_t end = document.Element(number).start + 1;
    while (end < text.size() && text[end] != u' ' && text[end] != u'/' && text[end] != u'>' && text[end] != u'\r')
        ++end;
    const std::size_t start = document.Element(number).start + 1;
    return u8(std::u16string_view(text).substr(start, end - start));
}

// Every record in index order: name:start,length,start-tag/end-tag length,level,parent and flags
// (F first child, U unended, I ill-formed content).
std::string dumpIndex(const CXmlDocument& document)
{
    std::string dump;
    for (int number = 1; number <= document.ElementCount(); ++number) {
        const XmlElementRecord& e = document.Element(number);
        dump += (number > 1 ? " " : "") + nameOf(document, number) + ":" + std::to_string(e.start) + "," +
                std::to_string(e.length) + "," + std::to_string(e.startTagLength()) + "/" +
                std::to_string(e.endTagLength()) + ",L" + std::to_string(e.level()) + ",p" + std::to_string(e.parent);
        if (e.flagsLevel & XML_ELEMENT_FIRST_CHILD)
            dump += "F";
        if (e.flagsLevel & XML_ELEMENT_UNENDED)
            dump += "U";
        if (e.flagsLevel & XML_ELEMENT_ILL_FORMED_CONTENT)
            dump += "I";
    }
    return dump;
}

// The tree in document order, walking the sibling and child links and checking the last-child words, so
// that two documents with the same text compare equal whatever order their records were made in.
std::string dumpTree(const CXmlDocument& document, int parent = 0)
{
    std::string dump;
    const int first = document.Element(parent).firstChild;
    int last = 0;
    for (int n = first; n != 0; n = document.Element(n).next) {
        const XmlElementRecord& e = document.Element(n);
        if (e.parent != parent)
            return dump + "<wrong parent of " + nameOf(document, n) + ">";
        if (n != first && document.Element(e.previous).next != n)
            return dump + "<wrong previous of " + nameOf(document, n) + ">";
        dump += "(" + nameOf(document, n) + " " + std::to_string(e.start) + "+" + std::to_string(e.length) + " " +
                std::to_string(e.startTagLength()) + "/" + std::to_string(e.endTagLength()) + " L" +
                std::to_string(e.level()) + ((e.flagsLevel & XML_ELEMENT_UNENDED) ? " U" : "") + dumpTree(document, n) +
                ")";
        last = n;
    }
    if (first != 0 && document.Element(first).previous != last)
        dump += "<wrong last child>";
    return dump;
}

struct ParseCase
{
    const char* text;
    const char* index;
    bool illFormed;
    bool wellFormed;
    const char* log;
};

TEST(XmlDocument, IndexesDocumentsAndRepairsDamage)
{
    const ParseCase cases[] = {
        {"", "", false, false, ""},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n", "", false, false, "<no_root_element/>"},
        {"<a x='1'>\r\n<b/>\r\n<c></c>\r\n</a>\r\n", "a:0,30,9/4,L0,p0F b:11,4,4/0,L1,p1F c:17,7,3/4,L1,p1", false,
         true, ""},
        // a's end tag comes while b is open: b is unended, offset2 is the '/' of </a>.
        {"<a><b></a>", "a:0,10,3/4,L0,p0F b:3,3,3/0,L1,p1FU", true, false,
         "<unended_start_tag tagname=\"b\" offset=\"3\" offset2=\"7\"/>"},
        // The text ends with a open: its closed child b becomes its following sibling.
        {"<a><b></b>", "a:0,3,3/0,L0,p0FU b:3,7,3/4,L0,p0", true, false,
         "<unended_start_tag tagname=\"a\" offset=\"0\" offset2=\"10\"/><root_has_sibling/>"},
        // Both unclosed, innermost logged first; the closed c and its child keep their subtree one level up.
        {"<a><b><c><d/></c>", "a:0,3,3/0,L0,p0FU b:3,3,3/0,L0,p0U c:6,11,3/4,L0,p0 d:9,4,4/0,L1,p3F", true, false,
         "<unended_start_tag tagname=\"b\" offset=\"3\" offset2=\"17\"/>"
         "<unended_start_tag tagname=\"a\" offset=\"0\" offset2=\"17\"/><root_has_sibling/>"},
        {"<a></x></a>", "a:0,11,3/4,L0,p0FI", true, false, "<lone_end_tag tagname=\"x\" offset=\"3\"/>"},
        {"<a/><b/>", "a:0,4,4/0,L0,p0F b:4,4,4/0,L0,p0", false, false, "<root_has_sibling/>"},
        // The '/' of an unquoted value that runs into "/>" belongs to the value.
        {"<a b=c/>", "a:0,8,8/0,L0,p0FU", true, false, "<unended_start_tag tagname=\"a\" offset=\"0\" offset2=\"8\"/>"},
        {"<a b=c />", "a:0,9,9/0,L0,p0F", false, true, ""},
        {"<a b='x>y/'/>", "a:0,13,13/0,L0,p0F", false, true, ""},
        {"<a><1></a>", "a:0,10,3/4,L0,p0FI", true, false, "<first_tag_syntax offset=\"3\"/>"},
        {"<a><!x></a>", "a:0,11,3/4,L0,p0FI", true, false, "<exclamation_tag_syntax offset=\"3\"/>"},
        {"<a><!-x></a>", "a:0,12,3/4,L0,p0FI", true, false, "<comment_tag_syntax offset=\"3\"/>"},
        {"<a><![x></a>", "a:0,12,3/4,L0,p0FI", true, false, "<cdata_section_syntax offset=\"3\"/>"},
        {"<a><!-- c", "a:0,3,3/0,L0,p0FU", true, false,
         "<unterminated_tag_syntax type=\"comment\" offset=\"3\"/>"
         "<unended_start_tag tagname=\"a\" offset=\"0\" offset2=\"9\"/>"},
        {"<a", "", true, false, "<unterminated_tag_syntax type=\"start_tag\" offset=\"0\"/><no_root_element/>"},
        {"<a/><", "a:0,4,4/0,L0,p0F", true, false, "<unterminated_tag_syntax type=\"tag\" offset=\"4\"/>"},
        {"<a></a", "a:0,3,3/0,L0,p0FU", true, false,
         "<unterminated_tag_syntax type=\"end_tag\" offset=\"3\"/>"
         "<unended_start_tag tagname=\"a\" offset=\"0\" offset2=\"6\"/>"},
        {"<?pi <a/>", "", true, false,
         "<unterminated_tag_syntax type=\"processing_instruction\" offset=\"0\"/><no_root_element/>"},
        // Markup inside a document type, quoted '>' included, does not end it.
        {"<!DOCTYPE a [<!ENTITY x \"a>b\"><!-- > --><?p > ?>]><a><![CDATA[<b>]]></a>", "a:50,22,3/4,L0,p0F", false,
         true, ""},
        {"<!DOCTYPE a [<!x>]><a/>", "a:19,4,4/0,L0,p0F", false, true, "<doctype_tag_syntax offset=\"13\"/>"},
        {"<!DOCTYPE a [<!ENTITY x 'y'", "", true, false,
         "<unterminated_tag_syntax type=\"document_type\" offset=\"0\"/><no_root_element/>"},
        {"just text", "", false, false, "<no_root_element/>"},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        CXmlDocument document(u16(c.text));
        EXPECT_EQ(dumpIndex(document), c.index);
        EXPECT_EQ(bool(document.Element(0).flagsLevel & XML_DOCUMENT_ILL_FORMED), c.illFormed);
        EXPECT_EQ(document.CheckWellFormed(), c.wellFormed);
        EXPECT_EQ(u8(document.ResultLog()), c.log);
        EXPECT_EQ(document.Element(0).length, document.GetText().size());
    }
}

// An end tag that does not close the innermost element is matched against the open elements by name; the
// repair is the same however many elements are open, and costs one look-up per tag.
TEST(XmlDocument, RepairsStrayEndTagsAmongManyOpenElements)
{
    const ParseCase cases[] = {
        {"<a><b></x><c></a>", "a:0,17,3/4,L0,p0FI b:3,3,3/0,L1,p1FU c:10,3,3/0,L1,p1U", true, false,
         "<lone_end_tag tagname=\"x\" offset=\"6\"/><unended_start_tag tagname=\"c\" offset=\"10\" "
         "offset2=\"14\"/><unended_start_tag tagname=\"b\" offset=\"3\" offset2=\"14\"/>"},
        {"<a><b><a></b><c></a></a>", "a:0,20,3/4,L0,p0F b:3,10,3/4,L1,p1F a:6,3,3/0,L2,p2FU c:13,3,3/0,L1,p1U", true,
         false,
         "<unended_start_tag tagname=\"a\" offset=\"6\" offset2=\"10\"/><unended_start_tag tagname=\"c\" offset=\"13\" "
         "offset2=\"17\"/><lone_end_tag tagname=\"a\" offset=\"20\"/>"},
        {"<r><a><b><a><c></x></y></b><d></a></z></r>",
         "r:0,42,3/4,L0,p0FI a:3,31,3/4,L1,p1F b:6,21,3/4,L2,p2FI a:9,3,3/0,L3,p3FU c:12,3,3/0,L3,p3U "
         "d:27,3,3/0,L2,p2U",
         true, false,
         "<lone_end_tag tagname=\"x\" offset=\"15\"/><lone_end_tag tagname=\"y\" offset=\"19\"/><unended_start_tag "
         "tagname=\"c\" offset=\"12\" offset2=\"24\"/><unended_start_tag tagname=\"a\" offset=\"9\" "
         "offset2=\"24\"/><unended_start_tag tagname=\"d\" offset=\"27\" offset2=\"31\"/><lone_end_tag tagname=\"z\" "
         "offset=\"34\"/>"},
        {"<a><b></b></c><b></a></b>", "a:0,21,3/4,L0,p0FI b:3,7,3/4,L1,p1F b:14,3,3/0,L1,p1U", true, false,
         "<lone_end_tag tagname=\"c\" offset=\"10\"/><unended_start_tag tagname=\"b\" offset=\"14\" "
         "offset2=\"18\"/><lone_end_tag tagname=\"b\" offset=\"21\"/>"},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        CXmlDocument document(u16(c.text));
        EXPECT_EQ(dumpIndex(document), c.index);
        EXPECT_EQ(bool(document.Element(0).flagsLevel & XML_DOCUMENT_ILL_FORMED), c.illFormed);
        EXPECT_EQ(document.CheckWellFormed(), c.wellFormed);
        EXPECT_EQ(u8(document.ResultLog()), c.log);
    }

    // 2,000 open elements and 4,000 stray end tags: every element still ends where its own end tag is.
    std::u16string text = u"<r>";
    for (int k = 0; k < 2000; ++k)
        text += u"<a>";
    for (int k = 0; k < 4000; ++k)
        text += u"</b>";
    for (int k = 0; k < 2001; ++k)
        text += k < 2000 ? u"</a>" : u"</r>";
    CXmlDocument document(text);
    ASSERT_EQ(document.ElementCount(), 2001);
    EXPECT_EQ(document.Element(1).length, text.size());
    EXPECT_EQ(document.Element(2001).level(), 2000u);
    EXPECT_EQ(document.Element(2001).length, 16007u); // up to its own end tag, past the stray ones
    EXPECT_EQ(document.Element(2).flagsLevel & XML_ELEMENT_UNENDED, 0u);
    EXPECT_TRUE(u8(document.ResultLog()).starts_with("<lone_end_tag tagname=\"b\" offset=\"6003\"/>"));
}

// The index holds at most XML_MAX_ELEMENTS elements; those beyond are repaired like other limits.
TEST(XmlDocument, IndexesABoundedNumberOfElements)
{
    std::u16string text = u"<r>";
    for (std::size_t k = 0; k < XML_MAX_ELEMENTS; ++k)
        text += u"<a/>";
    text += u"</r>";
    CXmlDocument document(std::move(text));
    EXPECT_EQ(document.ElementCount(), static_cast<int>(XML_MAX_ELEMENTS));
    EXPECT_EQ(document.Element(1).length, document.GetText().size());
    EXPECT_FALSE(document.CheckWellFormed());
    EXPECT_EQ(u8(document.ResultLog()), "<limit_exceeded offset=\"16777215\"/>");
    document.GoTop();
    ASSERT_TRUE(document.FindNext(u"r"));
    ASSERT_TRUE(document.EnterElement());
    EXPECT_FALSE(document.AppendElement(u"b"));
}

TEST(XmlDocument, FindsElementsByNameAtTheCursorLevel)
{
    CXmlDocument document(u"<r><a n='1'/><b/><a n='2'><a n='3'/></a></r>");
    EXPECT_FALSE(document.FindNext(u"a")); // a is not at the top level
    ASSERT_TRUE(document.FindNext(u"r"));
    ASSERT_TRUE(document.EnterElement());
    ASSERT_TRUE(document.FindNext(u"a"));
    EXPECT_EQ(document.ReadAttribute(u"n"), u"1");
    ASSERT_TRUE(document.FindNext(u"a"));
    EXPECT_EQ(document.ReadAttribute(u"n"), u"2");
    EXPECT_FALSE(document.FindNext(u"a")); // the nested one is a level deeper
    EXPECT_EQ(document.ReadAttribute(u"n"), u"2");
    EXPECT_FALSE(document.FindNext(u"/a"));
    ASSERT_TRUE(document.EnterElement());
    ASSERT_TRUE(document.FindNext(u""));
    EXPECT_EQ(document.ReadAttribute(u"n"), u"3");
    ASSERT_TRUE(document.LeaveElement());
    EXPECT_EQ(document.ReadAttribute(u"n"), u"2");
    ASSERT_TRUE(document.LeaveElement());
    EXPECT_FALSE(document.LeaveElement());
    document.GoTop();
    EXPECT_FALSE(document.EnterElement());
    EXPECT_EQ(document.ReadAttribute(u"n"), u"");

    CXmlDocument empty;
    EXPECT_FALSE(empty.FindNext(u""));
    EXPECT_FALSE(empty.CheckWellFormed());
}

TEST(XmlDocument, ReadsAttributes)
{
    const struct
    {
        const char* tag;
        const char* name;
        const char* value;
    } cases[] = {
        {"<e v=\"1&amp;2\"/>", "v", "1&2"},
        {"<e v='1&amp;2'/>", "v", "1&2"},
        {"<e v = '2' />", "v", "2"},
        {"<e v=3/>", "v", "3/"},
        {"<e flag other='x'/>", "flag", "flag"},
        {"<e flag/>", "flag", "flag"},
        {"<e a='1'/>", "missing", ""},
        {"<e v='1' v='2'/>", "v", "1"},
        {"<e x='v=9' v='2'/>", "v", "2"},
        {"<e V='1'/>", "v", ""},
        {"<e v='&lt;&#65;&#x42;&#X43;&Eacute;&eacute;&dArr;&darr;&apos;&#x1F600;'/>", "v", "<ABCÉÉ⇓⇓'\xF0\x9F\x98\x80"},
        // Not references: kept as written.
        {"<e v='&#0;&nosuch;&amp &#x110000;&toolongname;'/>", "v", "&#0;&nosuch;&amp &#x110000;&toolongname;"},
        // Character references with any number of leading zeros, up to U+10FFFF.
        {"<e v='&#000000065;&#X00000000000042;&#0000000001114111;'/>", "v", "AB\xF4\x8F\xBF\xBF"},
        {"<e v='&#00000001114112;&#x00000110000;&#0000000000;&#000000006x;&#99999999999999999999;'/>", "v",
         "&#00000001114112;&#x00000110000;&#0000000000;&#000000006x;&#99999999999999999999;"},
        // White space written as it is reads as it is.
        {"<e v='a\tb\r\nc'/>", "v", "a\tb\r\nc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        CXmlDocument document(u16(c.tag));
        ASSERT_TRUE(document.FindNext(u"e"));
        EXPECT_EQ(u8(document.ReadAttribute(u16(c.name))), c.value);
    }
    std::size_t undecoded = 0;
    EXPECT_EQ(u8(DecodeEntities(u"&AMP;&Amp;&frac12;&sup2;&#65", &undecoded)), "&&½²&#65");
    EXPECT_EQ(undecoded, 1u);
    EXPECT_EQ(u8(EncodeEntities(u"<a&b>\"'", false)), "&lt;a&amp;b&gt;\"'");
    EXPECT_EQ(u8(EncodeEntities(u"<a&b>\"'", true)), "&lt;a&amp;b&gt;&quot;&apos;");
}

// Tab, CR and LF in a value are written as references, on an element read and on one just appended, so that
// every conforming reader gets them back rather than spaces.
TEST(XmlDocument, WritesWhiteSpaceInValuesAsReferences)
{
    const struct
    {
        const char16_t* value;
        const char* written;
    } cases[] = {
        {u"a\tb", "a&#9;b"},
        {u"\r\n", "&#13;&#10;"},
        {u" x\n\n", " x&#10;&#10;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        const std::string expected = std::string("<e v=\"") + c.written + "\"/>";
        CXmlDocument read(u"<e/>");
        ASSERT_TRUE(read.FindNext(u"e"));
        CXmlDocument appended;
        ASSERT_TRUE(appended.AppendElement(u"e"));
        for (CXmlDocument* document : {&read, &appended}) {
            EXPECT_TRUE(document->WriteAttribute(u"v", c.value));
            EXPECT_EQ(u8(document->GetText()).substr(0, expected.size()), expected);
            EXPECT_EQ(document->ReadAttribute(u"v"), c.value);
        }
    }
}

TEST(XmlDocument, WritesAttributesInPlace)
{
    CXmlDocument document(u"<e a='1'/>");
    EXPECT_FALSE(document.WriteAttribute(u"b", u"x")); // no current element
    ASSERT_TRUE(document.FindNext(u"e"));
    EXPECT_TRUE(document.WriteAttribute(u"b", u"<\"&"));
    EXPECT_TRUE(document.WriteAttribute(u"a", u"22"));
    EXPECT_EQ(u8(document.GetText()), "<e a=\"22\" b=\"&lt;&quot;&amp;\"/>");
    EXPECT_EQ(document.ReadAttribute(u"b"), u"<\"&");

    CXmlDocument valueless(u"<e flag>text</e>");
    ASSERT_TRUE(valueless.FindNext(u"e"));
    EXPECT_TRUE(valueless.WriteAttribute(u"flag", u"1"));
    EXPECT_EQ(u8(valueless.GetText()), "<e flag=\"1\">text</e>");
    EXPECT_EQ(valueless.ReadAttribute(u"flag"), u"1");
}

struct AppendCase
{
    const char* text;
    const char* path; // names to find before appending, and ">" to enter the element found
    const char* result;
};

TEST(XmlDocument, AppendsElementsOnLinesOfTheirOwn)
{
    const AppendCase cases[] = {
        {"<?xml version=\"1.0\"?>\r\n", "", "<?xml version=\"1.0\"?>\r\n<n/>\r\n"},
        // Inside an empty element that already has an attribute.
        {"<List SizeOfView=\"5\"/>\r\n", "List >", "<List SizeOfView=\"5\">\r\n<n/>\r\n</List>\r\n"},
        {"<a></a>", "a >", "<a>\r\n<n/>\r\n</a>"},
        {"<a>\r\n<b/>\r\n</a>", "a >", "<a>\r\n<b/>\r\n<n/>\r\n</a>"},
        {"<a>\r\n<b/>\r\n<c/>\r\n</a>", "a > b", "<a>\r\n<b/>\r\n<n/>\r\n<c/>\r\n</a>"},
        // After the current element with text behind it: right after the element.
        {"<a><b/>text</a>", "a > b", "<a><b/><n/>\r\ntext</a>"},
        // "<a//>" must not turn into the empty-element tag "<a/>".
        {"<a//>", "a >", "<a/ >\r\n<n/>\r\n</a>"},
        // An unended parent gets the missing end tag.
        {"<a><b>", "a >", "<a>\r\n<n/>\r\n</a><b>"},
    };
    for (const AppendCase& c : cases) {
        SCOPED_TRACE(c.text);
        CXmlDocument document(u16(c.text));
        std::istringstream path(c.path);
        for (std::string step; path >> step;) {
            if (step == ">")
                ASSERT_TRUE(document.EnterElement());
            else
                ASSERT_TRUE(document.FindNext(u16(step)));
        }
        ASSERT_TRUE(document.AppendElement(u"n"));
        EXPECT_EQ(u8(document.GetText()), c.result);
        EXPECT_EQ(dumpTree(document), dumpTree(CXmlDocument(document.GetText())));
        EXPECT_EQ(document.ReadAttribute(u"x"), u"");
        EXPECT_TRUE(document.WriteAttribute(u"x", u"1"));
        EXPECT_EQ(dumpTree(document), dumpTree(CXmlDocument(document.GetText())));
    }
}

struct FreshCase
{
    const char* text;
    const char* path; // as in AppendCase
    const char16_t* name;
    const char16_t* writes; // attribute=value pairs separated by '|'; "<" appends a child, ">" leaves it
    const char* result;
};

// The element just appended takes its attributes without the tag being read again; the result must be what
// writing them into any other tag gives.
TEST(XmlDocument, WritesAttributesOfAppendedElements)
{
    const FreshCase cases[] = {
        {"", "", u"e", u"a=1|b=<\"&'|a=22", "<e a=\"22\" b=\"&lt;&quot;&amp;&apos;\"/>"},
        // Between siblings: the following ones move.
        {"<r>\r\n<a/>\r\n<c k='1'/>\r\n</r>", "r > a", u"n", u"k=v|ID=7",
         "<r>\r\n<a/>\r\n<n k=\"v\" ID=\"7\"/>\r\n<c k='1'/>\r\n</r>"},
        // Names the fast way does not take.
        {"", "", u"a?", u"x=1", "<a? x=\"1\"/>"},
        {"", "", u"e", u"\u00E9=1|x y=2", "<e \u00E9=\"1\" x y=\"2\"/>"},
        // A child ends the fresh tag; the parent's attributes still go into its start tag.
        {"", "", u"e", u"a=1|<|b=2|>|c=3", "<e a=\"1\" c=\"3\">\r\n<n b=\"2\"/>\r\n</e>"},
        {"", "", u"e", u"a=1|b=2|c=3|d=4|e=5|f=6|g=7|h=8|i=9|j=10|k=11|l=12|m=13|n=14|o=15|p=16|q=17|a=x",
         "<e a=\"x\" b=\"2\" c=\"3\" d=\"4\" e=\"5\" f=\"6\" g=\"7\" h=\"8\" i=\"9\" j=\"10\" k=\"11\" l=\"12\" "
         "m=\"13\" n=\"14\" o=\"15\" p=\"16\" q=\"17\"/>"},
    };
    for (const FreshCase& c : cases) {
        SCOPED_TRACE(c.result);
        CXmlDocument document(u16(c.text));
        std::istringstream path(c.path);
        for (std::string step; path >> step;) {
            if (step == ">")
                ASSERT_TRUE(document.EnterElement());
            else
                ASSERT_TRUE(document.FindNext(u16(step)));
        }
        ASSERT_TRUE(document.AppendElement(c.name));
        std::u16string_view writes = c.writes;
        while (!writes.empty()) {
            const std::u16string_view write = writes.substr(0, writes.find(u'|'));
            writes.remove_prefix(std::min(writes.size(), write.size() + 1));
            if (write == u"<") {
                ASSERT_TRUE(document.EnterElement());
                ASSERT_TRUE(document.AppendElement(u"n"));
            } else if (write == u">") {
                ASSERT_TRUE(document.LeaveElement());
            } else {
                const std::size_t equals = write.find(u'=');
                ASSERT_TRUE(document.WriteAttribute(write.substr(0, equals), write.substr(equals + 1)));
            }
        }
        EXPECT_EQ(u8(document.GetText()), std::string(c.result) + (c.text[0] ? "" : "\r\n"));
        EXPECT_EQ(dumpTree(document), dumpTree(CXmlDocument(document.GetText())));
    }
}

// Random edits anywhere in a document keep the index equal to the index of its text parsed anew.
TEST(XmlDocument, EditsKeepTheIndexInStepWithTheText)
{
    std::mt19937 random(7);
    const char* starts[] = {"<r/>", "<r>\r\n<a>\r\n<b/>\r\n</a>\r\n<c x='1'></c>\r\n</r>", "<r><u><v/></r>",
                            "<?xml version=\"1.0\"?>\r\n"};
    for (const char* start : starts) {
        CXmlDocument document(u16(start));
        for (int step = 0; step < 400; ++step) {
            switch (random() % 6) {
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
                document.AppendElement(random() % 2 ? u"e" : u"f");
                break;
            case 4:
                document.WriteAttribute(random() % 2 ? u"k" : u"m", std::u16string(random() % 5, u'&'));
                break;
            default:
                if (random() % 8 == 0)
                    document.GoTop();
            }
            ASSERT_EQ(dumpTree(document), dumpTree(CXmlDocument(document.GetText()))) << "step " << step;
        }
    }
}

TEST(XmlDocument, ResultLogStopsAtItsCap)
{
    std::u16string log;
    while (log.size() < 1000)
        LogResult(log, u"entry", u"v", XML_LOG_TYPE, 7, 8);
    const std::u16string full = log;
    LogResult(log, u"entry", std::nullopt, 0, -1);
    EXPECT_EQ(log, full);
    EXPECT_LT(log.size(), 1000u + 48u);

    std::u16string small;
    LogResult(small, u"read", u"", XML_LOG_ENCODING | XML_LOG_LENGTH, 0);
    LogResult(small, u"read", u"UTF-8", XML_LOG_MODIFY | XML_LOG_ENCODING, -1);
    LogResult(small, u"missing", u"x", XML_LOG_MODIFY | XML_LOG_MSG, -1);
    LogResult(small, u"file_error", u"No such file", XML_LOG_MSG | XML_LOG_NUMBER, 2);
    EXPECT_EQ(u8(small), "<read encoding=\"UTF-8\" length=\"0\"/><file_error msg=\"No such file\" n=\"2\"/>");

    // A badly damaged text keeps its log short.
    CXmlDocument damaged(std::u16string(20000, u'<'));
    EXPECT_LT(damaged.ResultLog().size(), 1100u);
}

} // namespace

TEST(XmlDocument, FindsEveryEntityOfItsTable)
{
    for (unsigned k = 0; k < kEntityBucketStart.back(); ++k) {
        const EntityEntry& entry = kEntityEntries[k];
        std::u16string reference = u"&";
        for (const char* c = entry.name; *c != '\0'; ++c)
            reference += static_cast<char16_t>(*c);
        reference += u";";
        EXPECT_EQ(DecodeEntities(reference), std::u16string(1, entry.character)) << entry.name;
    }
}
