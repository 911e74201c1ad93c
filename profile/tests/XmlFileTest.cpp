/*
 * Tests reading and writing document files, and the pieces they rely on: encoding-name lookup,
 * declared-encoding search, the UTF-8 check and the transcoder. Each file case is written to a
 * temporary file, read with ReadDocumentFile, and compared on three things: decoded text,
 * byte-order-mark flags and the XML-like log the call leaves. The text read is then passed back
 * through WriteDocumentFile, with the same flags, to check the bytes written. Chunked reads and
 * writes of large inputs are checked against DecodeDocumentBytes and EncodeText run on the whole
 * input at once.
 */
#include "XmlFile.h"
#include "CodePageTable.h"
#include "TestSupport.h"
#include "XmlDocument.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

namespace {

// Joined by literal concatenation, so the argument must be a string literal; DECLARE("UTF-8") is
// 38 bytes long, which the log lengths below build on.
#define DECLARE(encoding) "<?xml version=\"1.0\" encoding=\"" encoding "\"?>"

// One read-then-write case: the bytes on disk, what reading them must give, and what writing that
// text back must give.
struct EncodingCase
{
    std::string_view bytes;
    const char* text; // UTF-8 of the expected text
    // The byte-order-mark flags the read must report; they are also handed to the write, so a
    // marked file is written with its mark again.
    std::uint32_t flags;
    // The full log the read must leave, compared as UTF-8.
    const char* log;
    const char* written; // what a write of the text read gives; nullptr: the same bytes
};

// The UTF-32 bytes of a text, in either byte order.
std::string utf32(std::u32string_view text, bool bigEndian)
{
    // Each code point becomes four bytes, shifted by 0, 8, 16 and 24 bits, in that order for
    // little-endian and reversed for big-endian; the cast keeps the low byte. U+1F600
    // little-endian gives 00 F6 01 00.
    std::string bytes;
    for (const char32_t c : text) {
        for (int k = 0; k < 4; ++k)
            bytes += static_cast<char>(c >> 8 * (bigEndian ? 3 - k : k));
    }
    return bytes;
}

TEST(XmlFile, ReadsEveryEncodingAndWritesItBack)
{
    using namespace std::string_view_literals;
    // Built with code page 1200 and no mark; the read is expected to detect UTF-16LE from the
    // bytes alone. Its length is 48 units: a 39-unit declaration, "<a>", two characters and
    // "</a>".
    const std::string declaredUtf16 = EncodeText(1200, u16(DECLARE("UTF-16") "<a>\xC3\xA9\xE4\xB8\xAD</a>"), nullptr);
    // Beyond the Basic Multilingual Plane, with a mark and without; a save of the text is UTF-8.
    const std::string utf32le = utf32(U"\xFEFF<a>\U0001F600\xE9</a>", false);
    // Marked UTF-32: the read length of 9 counts code points after the mark ("<a>", two
    // characters, "</a>"). The UTF-16 length is 10 because U+1F600 becomes a surrogate pair.
    const std::string utf32be = utf32(U"\xFEFF<a>\U0001F600\xE9</a>", true);
    // Unmarked UTF-32 starts with a space rather than '<', so detection must go by the pattern of
    // zero bytes around it.
    const std::string utf32leUnmarked = utf32(U" <a>\U0001F600</a>", false);
    const std::string utf32beUnmarked = utf32(U" <a>\U0001F600</a>", true);
    // No character: a surrogate, a value beyond U+10FFFF, and two bytes left over.
    const std::string utf32Broken =
        utf32(U"<a>", false) + "\x00\xD8\0\0\0\0\x11\0"s + utf32(std::u32string_view(U"\0</a>", 5), false) + "<\0"s;
    // In the broken UTF-32 case there are 10 units: 3 for "<a>", the surrogate and the
    // out-of-range value, then 5 for "\0</a>". The zero is dropped (nulls_removed 1). The
    // surrogate, the out-of-range value and the two trailing bytes each become U+FFFD (3
    // replaced), which still leaves 10 UTF-16 units.
    const EncodingCase cases[] = {
        {"\xEF\xBB\xBF" DECLARE("UTF-8") "<a>\xC3\xA9</a>", DECLARE("UTF-8") "<a>\xC3\xA9</a>", XML_BOM_UTF8,
         "<bom/><read encoding=\"UTF-8\" length=\"47\"/><converted_to encoding=\"UTF-16\" length=\"46\"/>", nullptr},
        {"\xFF\xFE<\0a\0>\0\xE9\0<\0/\0a\0>\0"sv, "<a>\xC3\xA9</a>", XML_BOM_UTF16LE,
         "<bom/><read encoding=\"UTF-16LE\" length=\"8\"/>", nullptr},
        {"\xFE\xFF\0<\0a\0>\0\xE9\0<\0/\0a\0>"sv, "<a>\xC3\xA9</a>", XML_BOM_UTF16BE,
         "<bom/><read encoding=\"UTF-16BE\" length=\"8\"/><endian_swap/>", nullptr},
        {DECLARE("UTF-8") "<a>\xE2\x86\x93</a>", DECLARE("UTF-8") "<a>\xE2\x86\x93</a>", 0,
         "<read encoding=\"UTF-8\" length=\"48\"/><converted_to encoding=\"UTF-16\" length=\"46\"/>", nullptr},
        {"<a>\xC3\xA9</a>", "<a>\xC3\xA9</a>", 0,
         "<read encoding=\"UTF-8\" length=\"9\"/><converted_to encoding=\"UTF-16\" length=\"8\"/>", nullptr},
        {" <a/>", " <a/>", 0,
         "<read encoding=\"UTF-8\" length=\"5\"/><utf8_detection/><converted_to encoding=\"UTF-16\" length=\"5\"/>",
         nullptr},
        // Not UTF-8 and no declaration: the system's 8-bit code page (the same é in all of them).
        {" <a>\xE9</a>", " <a>\xC3\xA9</a>", 0,
         "<read encoding=\"\" length=\"9\"/><utf8_detection/><converted_to encoding=\"UTF-16\" length=\"9\"/>",
         " <a>\xC3\xA9</a>"},
        // UTF-16 without a mark, told by the zero byte beside the first '<'; written back as declared.
        {"<\0a\0>\0\xE9\0\x2D\x4E<\0/\0a\0>\0"sv, "<a>\xC3\xA9\xE4\xB8\xAD</a>", 0,
         "<read encoding=\"UTF-16LE\" length=\"9\"/>", "<a>\xC3\xA9\xE4\xB8\xAD</a>"},
        {" \0\n\0<\0a\0/\0>\0"sv, " \n<a/>", 0, "<read encoding=\"UTF-16LE\" length=\"6\"/>", " \n<a/>"},
        {"\0<\0a\0>\0\xE9\x4E\x2D\0<\0/\0a\0>"sv, "<a>\xC3\xA9\xE4\xB8\xAD</a>", 0,
         "<read encoding=\"UTF-16BE\" length=\"9\"/><endian_swap/>", "<a>\xC3\xA9\xE4\xB8\xAD</a>"},
        {declaredUtf16, DECLARE("UTF-16") "<a>\xC3\xA9\xE4\xB8\xAD</a>", 0,
         "<read encoding=\"UTF-16LE\" length=\"48\"/>", nullptr},
        // Bytes that are no UTF-8 where UTF-8 is read: replaced, and counted.
        {"<a>\xE9\xC3</a>", "<a>\xEF\xBF\xBD\xEF\xBF\xBD</a>", 0,
         "<read encoding=\"UTF-8\" length=\"9\"/><converted_to encoding=\"UTF-16\" length=\"9\"/>"
         "<replaced_characters count=\"2\"/>",
         "<a>\xEF\xBF\xBD\xEF\xBF\xBD</a>"},
        {DECLARE("windows-1252") "<a>\x80</a>", DECLARE("windows-1252") "<a>\xE2\x82\xAC</a>", 0,
         "<read encoding=\"windows-1252\" length=\"53\"/><converted_to encoding=\"UTF-16\" length=\"53\"/>", nullptr},
        {DECLARE("Shift_JIS") "<a>\x93\xFA\x96\x7B</a>", DECLARE("Shift_JIS") "<a>\xE6\x97\xA5\xE6\x9C\xAC</a>", 0,
         "<read encoding=\"Shift_JIS\" length=\"53\"/><converted_to encoding=\"UTF-16\" length=\"51\"/>", nullptr},
        {DECLARE("GB18030") "<a>\xD6\xD0\x81\x30\x81\x30</a>", DECLARE("GB18030") "<a>\xE4\xB8\xAD\xC2\x80</a>", 0,
         "<read encoding=\"GB18030\" length=\"53\"/><converted_to encoding=\"UTF-16\" length=\"49\"/>", nullptr},
        {DECLARE("koi8-r") "<a>\xF0</a>", DECLARE("koi8-r") "<a>\xD0\x9F</a>", 0,
         "<read encoding=\"koi8-r\" length=\"47\"/><converted_to encoding=\"UTF-16\" length=\"47\"/>", nullptr},
        {"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; CHARSET=ISO-8859-1\"></head>\xE9</html>",
         "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; CHARSET=ISO-8859-1\"></head>\xC3\xA9"
         "</html>",
         0, "<read encoding=\"ISO-8859-1\" length=\"99\"/><converted_to encoding=\"UTF-16\" length=\"99\"/>", nullptr},
        {"", "", 0, "<read encoding=\"\" length=\"0\"/>", nullptr},
        {"\xEF\xBB\xBF", "", XML_BOM_UTF8, "<bom/><read encoding=\"UTF-8\" length=\"0\"/>", nullptr},
        {utf32le, "<a>\xF0\x9F\x98\x80\xC3\xA9</a>", 0,
         "<bom/><read encoding=\"UTF-32LE\" length=\"9\"/><converted_to encoding=\"UTF-16\" length=\"10\"/>",
         "<a>\xF0\x9F\x98\x80\xC3\xA9</a>"},
        {utf32be, "<a>\xF0\x9F\x98\x80\xC3\xA9</a>", 0,
         "<bom/><read encoding=\"UTF-32BE\" length=\"9\"/><converted_to encoding=\"UTF-16\" length=\"10\"/>",
         "<a>\xF0\x9F\x98\x80\xC3\xA9</a>"},
        {utf32leUnmarked, " <a>\xF0\x9F\x98\x80</a>", 0,
         "<read encoding=\"UTF-32LE\" length=\"9\"/><converted_to encoding=\"UTF-16\" length=\"10\"/>",
         " <a>\xF0\x9F\x98\x80</a>"},
        {utf32beUnmarked, " <a>\xF0\x9F\x98\x80</a>", 0,
         "<read encoding=\"UTF-32BE\" length=\"9\"/><converted_to encoding=\"UTF-16\" length=\"10\"/>",
         " <a>\xF0\x9F\x98\x80</a>"},
        {utf32Broken, "<a>\xEF\xBF\xBD\xEF\xBF\xBD</a>\xEF\xBF\xBD", 0,
         "<read encoding=\"UTF-32LE\" length=\"10\"/><nulls_removed count=\"1\"/>"
         "<converted_to encoding=\"UTF-16\" length=\"10\"/><replaced_characters count=\"3\"/>",
         "<a>\xEF\xBF\xBD\xEF\xBF\xBD</a>\xEF\xBF\xBD"},
    };
    TempFolder folder;
    for (const EncodingCase& c : cases) {
        // The expected UTF-8 text names the failing case in the test output.
        SCOPED_TRACE(c.text);
        writeBytes(folder.file("in.xml"), c.bytes);
        // Starts non-empty to show that the read replaces the text rather than appending to it.
        std::u16string text = u"old";
        std::u16string log;
        // 0x55 has bits outside the three mark flags; the expectation below requires the read to
        // set or clear only the mark bits and keep the rest.
        std::uint32_t flags = 0x55;
        ASSERT_TRUE(ReadDocumentFile(folder.file("in.xml"), text, &log, &flags));
        EXPECT_EQ(u8(text), c.text);
        EXPECT_EQ(flags, c.flags | (0x55 & ~(XML_BOM_UTF8 | XML_BOM_UTF16LE | XML_BOM_UTF16BE)));
        EXPECT_EQ(u8(log), c.log);

        // The write gets only the case's mark flags, so a file read with a mark is written with
        // the same mark, and one read without a mark is written without one.
        flags = c.flags;
        ASSERT_TRUE(WriteDocumentFile(folder.file("out.xml"), text, &log, &flags));
        // A null written field means an exact round trip. Otherwise the write follows the text's
        // declaration, or UTF-8 without one; so the undeclared 8-bit and unmarked UTF-16/32 cases
        // come out as UTF-8.
        EXPECT_EQ(readBytes(folder.file("out.xml")), c.written ? std::string_view(c.written) : c.bytes);
    }
}

// Each common code page writes its own bytes for a character of its script and reads them back.
TEST(XmlFile, CommonCodePagesRoundTrip)
{
    // The text and its expected bytes in one encoding, with a single character from that
    // encoding's script.
    struct CodePageCase
    {
        const char* encoding;
        const char* text;  // UTF-8
        const char* bytes; // the text in the encoding
    };
    const CodePageCase cases[] = {
        {"IBM437", "\xC3\xA9", "\x82"},
        {"ibm850", "\xC3\xB8", "\x9B"},
        {"cp866", "\xD0\x96", "\x86"},
        {"windows-874", "\xE0\xB8\x81", "\xA1"},
        {"ks_c_5601-1987", "\xED\x95\x9C", "\xC7\xD1"},
        {"windows-1250", "\xC5\x91", "\xF5"},
        {"windows-1251", "\xD0\x96", "\xC6"},
        {"windows-1253", "\xCE\xA9", "\xD9"},
        {"windows-1254", "\xC5\x9F", "\xFE"},
        {"windows-1255", "\xD7\x90", "\xE0"},
        {"windows-1256", "\xD8\xB9", "\xDA"},
        {"windows-1257", "\xC4\x85", "\xE0"},
        {"windows-1258", "\xC4\x91", "\xF0"},
        {"iso-8859-2", "\xC5\x91", "\xF5"},
        {"iso-8859-5", "\xD0\x96", "\xB6"},
        {"iso-8859-7", "\xCE\xA9", "\xD9"},
        {"iso-8859-15", "\xE2\x82\xAC", "\xA4"},
        {"macintosh", "\xC3\xA9", "\x8E"},
        {"x-mac-cyrillic", "\xD0\x96", "\x86"},
        {"koi8-u", "\xD1\x97", "\xA7"},
        {"euc-jp", "\xE6\x97\xA5", "\xC6\xFC"},
        {"euc-kr", "\xED\x95\x9C", "\xC7\xD1"},
        {"iso-2022-jp", "\xE6\x97\xA5", "\x1B$BF|\x1B(B"},
        {"big5", "\xE4\xB8\xAD", "\xA4\xA4"},
    };
    TempFolder folder;
    for (const CodePageCase& c : cases) {
        SCOPED_TRACE(c.encoding);
        // The declaration is what makes the write use the encoding, and what lets the read find it
        // again.
        const std::string declaration = std::string("<?xml version=\"1.0\" encoding=\"") + c.encoding + "\"?>";
        const std::u16string text = u16(declaration + "<a>" + c.text + "</a>");
        std::u16string log;
        // No mark flags, so nothing precedes the declaration in the file.
        std::uint32_t flags = 0;
        ASSERT_TRUE(WriteDocumentFile(folder.file("cp.xml"), text, &log, &flags));
        // A conversion_loss entry would mean the character could not be represented in the named
        // encoding.
        EXPECT_EQ(log.find(u"conversion_loss"), std::u16string::npos) << u8(log);
        EXPECT_EQ(readBytes(folder.file("cp.xml")), declaration + "<a>" + c.bytes + "</a>");
        std::u16string read;
        // The read has only the file itself to go on, so the round trip also proves the
        // declaration is found in the encoded bytes.
        ASSERT_TRUE(ReadDocumentFile(folder.file("cp.xml"), read, &log, &flags));
        EXPECT_EQ(u8(read), u8(text)) << u8(log);
    }
    // UTF-7 encodes the markup characters too, so a reader cannot see the declaration before decoding: the
    // file is written correctly, and reading it needs the encoding from elsewhere.
    std::u16string log;
    std::uint32_t flags = 0;
    // The expected bytes show that '<', '=', '"' and '>' are all shifted into base64 runs, so the
    // declaration is not visible as plain text in the file.
    ASSERT_TRUE(WriteDocumentFile(folder.file("utf7.xml"), u16(DECLARE("utf-7") "<a>\xC3\xA9</a>"), &log, &flags));
    EXPECT_EQ(readBytes(folder.file("utf7.xml")),
              "+ADw?xml version+AD0AIg-1.0+ACI encoding+AD0AIg-utf-7+ACI?+AD4APA-a+AD4A6QA8-/a+AD4-");
}

// Files are read in chunks; sequences, zero bytes and damage across chunk boundaries read as in one piece.
TEST(XmlFile, ReadsLargeFilesAsInOnePiece)
{
    std::string bytes = "<a>";
    using namespace std::string_view_literals;
    // Besides whole sequences of one to four bytes, the pieces include a truncated three-byte
    // sequence, a lone continuation byte and a zero byte. Random joins put damage and splits at
    // any offset.
    const std::string_view pieces[] = {"x", "\xC3\xA9", "\xE2\x86\x93", "\xF0\x9F\x98\x80", "\xE2\x86", "\x80", "\0"sv};
    // A linear congruential sequence that wraps modulo 2^32 gives the same pseudo-random choice of
    // pieces on every run. The loop stops once the buffer reaches 3 << 18 = 786432 bytes, several
    // times any plausible chunk size.
    for (unsigned i = 1; bytes.size() < (3u << 18); i = i * 1103515245 + 12345)
        bytes += pieces[(i >> 16) % 7];
    bytes += "</a>";
    TempFolder folder;
    writeBytes(folder.file("big.xml"), bytes);
    std::u16string text;
    std::u16string log;
    std::uint32_t flags = 0;
    ASSERT_TRUE(ReadDocumentFile(folder.file("big.xml"), text, &log, &flags));
    std::u16string expectedText;
    std::u16string expectedLog;
    std::uint32_t expectedFlags = 0;
    // The same bytes decoded in one call are the reference for text, log and flags.
    DecodeDocumentBytes(bytes, expectedText, &expectedLog, &expectedFlags);
    EXPECT_TRUE(text == expectedText);
    EXPECT_EQ(u8(log), u8(expectedLog));
    // Confirms that the sequence drew at least one zero byte, so the nulls_removed path across
    // chunks was exercised.
    EXPECT_NE(log.find(u"nulls_removed"), std::u16string::npos);
    EXPECT_EQ(flags, expectedFlags);
}

// UTF-8 is written in pieces; pairs of surrogates across a piece boundary, and a loss or a failure after
// the first piece, come out as for the text in one piece.
TEST(XmlFile, WritesLargeTextsAsInOnePiece)
{
    std::u16string text = u"<a>";
    const std::u16string_view pieces[] = {u"x", u"\u00E9", u"\u2193", u"\U0001F600"};
    unsigned i = 1;
    // The lambda shares i with the later call, so the second fill continues the same sequence
    // rather than restarting it.
    const auto fill = [&](std::size_t size) {
        for (; text.size() < size; i = i * 1103515245 + 12345)
            text += pieces[(i >> 16) % 4];
    };
    // A pair on the first boundary, the rest at random.
    fill((1u << 17) - 8);
    // The fill stops at most one unit past 2^17 - 8, so the resize always pads with 'x' up to 2^17
    // - 1. The emoji's two units then sit at 131071 and 131072, straddling the first 2^17
    // boundary.
    text.resize((1u << 17) - 1, u'x');
    text += u"\U0001F600";
    fill(3u << 17);
    text += u"</a>";
    TempFolder folder;
    std::u16string log;
    std::uint32_t flags = 0;
    ASSERT_TRUE(WriteDocumentFile(folder.file("big.xml"), text, &log, &flags));
    const std::string bytes = readBytes(folder.file("big.xml"));
    // Code page 65001 on the whole text is the reference, so splitting the text into pieces must
    // not change any byte.
    EXPECT_TRUE(bytes == EncodeText(65001, text, nullptr));
    // The text has no declaration, so it is written as UTF-8. The log gives the UTF-16 length read
    // and the UTF-8 byte count written.
    EXPECT_EQ(u8(log), "<converted_from encoding=\"UTF-16\" length=\"" + std::to_string(text.size()) +
                           "\"/><write encoding=\"UTF-8\" length=\"" + std::to_string(bytes.size()) + "\"/>");

    // A lone surrogate in the last piece, after a write that failed in the first.
    text += u'\xDC00';
    // /dev/full accepts the open, but every write fails with ENOSPC.
    EXPECT_FALSE(WriteDocumentFile("/dev/full", text, &log, &flags));
    // conversion_loss comes before file_error and there is no write entry. So the conversion still
    // runs to the last piece after the first write fails, and the loss is reported as for one
    // piece.
    EXPECT_EQ(u8(log), "<converted_from encoding=\"UTF-16\" length=\"" + std::to_string(text.size()) +
                           "\"/><conversion_loss/><file_error msg=\"No space left on device\" n=\"28\"/>");
}

TEST(XmlFile, ReportsLossAndFileErrors)
{
    TempFolder folder;
    std::u16string log;
    std::uint32_t flags = 0;
    // The Chinese character has no ISO-8859-1 byte and is written as '?'. Both lengths are 51: a
    // 43-unit declaration, "<a>", one character and "</a>".
    ASSERT_TRUE(
        WriteDocumentFile(folder.file("latin.xml"), u16(DECLARE("ISO-8859-1") "<a>\xE4\xB8\xAD</a>"), &log, &flags));
    EXPECT_EQ(readBytes(folder.file("latin.xml")), DECLARE("ISO-8859-1") "<a>?</a>");
    EXPECT_EQ(u8(log), "<converted_from encoding=\"UTF-16\" length=\"51\"/><conversion_loss/>"
                       "<write encoding=\"ISO-8859-1\" length=\"51\"/>");
    // A lone high surrogate has no UTF-8 form; U+FFFD is written in its place and the loss is
    // logged.
    ASSERT_TRUE(WriteDocumentFile(folder.file("utf8.xml"), std::u16string(u"<a>\xD800</a>"), &log, &flags));
    EXPECT_EQ(readBytes(folder.file("utf8.xml")), "<a>\xEF\xBF\xBD</a>");
    EXPECT_NE(log.find(u"<conversion_loss/>"), std::u16string::npos);

    // The parent folders do not exist, so both opening for read and creating for write fail.
    const std::filesystem::path missing = folder.file("no/such/folder/file.xml");
    std::u16string text = u"kept?";
    // A failed read must leave the flags as they were.
    flags = XML_BOM_UTF8;
    EXPECT_FALSE(ReadDocumentFile(missing, text, &log, &flags));
    // A failed read clears the text rather than keeping the old contents.
    EXPECT_EQ(text, u"");
    EXPECT_EQ(flags, XML_BOM_UTF8);
    // The log holds only this call's entry, so each call replaces the log rather than appending to
    // it.
    EXPECT_EQ(u8(log), "<file_error msg=\"No such file or directory\" n=\"2\"/>");
    EXPECT_FALSE(WriteDocumentFile(missing, u"<a/>", &log, &flags));
    EXPECT_EQ(u8(log), "<file_error msg=\"No such file or directory\" n=\"2\"/>");

    // The document starts with content, to show that a failed load empties it.
    CXmlDocument document(u"<a/>");
    EXPECT_FALSE(document.LoadFile(missing));
    EXPECT_EQ(document.ElementCount(), 0);
    EXPECT_EQ(document.GetText(), u"");
    EXPECT_FALSE(document.SaveFile(missing));
}

TEST(XmlFile, FindsDeclaredEncodings)
{
    // A declaration counts only at the very first byte; "XML" is accepted in upper case, and
    // single quotes are allowed. Otherwise the name is taken from a Content-Type meta inside
    // <html><head>. The failing cases are a refresh meta, a meta after </head>, one outside
    // <html>, and one after a stray "<1>" tag.
    const struct
    {
        const char* text;
        const char* encoding;
    } cases[] = {
        {DECLARE("ISO-8859-2") "<a/>", "ISO-8859-2"},
        {"<?XML encoding='cp1251' ?>", "cp1251"},
        {"<?xml version=\"1.0\"?><a/>", ""},
        {" <?xml encoding='cp1251'?>", ""}, // not at the start
        {"<!-- c --><html><HEAD><META HTTP-EQUIV=\"content-type\" CONTENT=\"text/html;charset = koi8-r\">", "koi8-r"},
        {"<html><meta http-equiv='refresh' content='charset=x'><meta http-equiv='Content-Type' content='text/html'>",
         ""},
        {"<html><head></head><meta http-equiv='Content-Type' content='charset=x'>", ""},
        {"<body><meta http-equiv='Content-Type' content='charset=x'>", ""},
        {"<html><1><meta http-equiv='Content-Type' content='charset=x'>", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(u8(FindDeclaredEncoding(u16(c.text))), c.encoding) << c.text;
}

TEST(XmlFile, KnowsEncodingNames)
{
    // Expected code pages for each name as written: case matters for UTF-32, where "UTF-32" and
    // "UTF-32BE" give 65005 but "utf-32" and "Utf-32be" give 12000 and 12001. A misspelling, a
    // trailing space and decorated forms still match. The empty name gives 0 and an unknown name
    // -1.
    const struct
    {
        const char16_t* name;
        int codePage;
    } cases[] = {
        {u"UTF-8", 65001},
        {u"utf-8", 65001},
        {u"UTF-32", 65005},
        {u"UTF-32BE", 65005},
        {u"utf-32", 12000},
        {u"Utf-32be", 12001},
        {u"", 0},
        {u"no-such-name", -1},
        {u"Shift_JIS", 932},
        {u"shifft_jis", 932},
        {u"GB2312", 936},
        {u"cp1256 ", 1256},
        {u"_iso-2022-jp$sio", 50222},
        {u"x-mac-ce", 10029},
        {u"ISO_8859-1:1987", 28591},
        {u"x-iscii-pa", 57011},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CodePageOfEncoding(c.name), c.codePage) << u8(c.name);
    // A 100-character name matches nothing.
    EXPECT_EQ(CodePageOfEncoding(std::u16string(100, u'a')), -1);
}

TEST(XmlFile, TestsBytesForUtf8)
{
    // Truncated sequences and lead byte 0xF8 fail the check. Bytes after a zero byte are not
    // examined, so "ok\0\xFF" passes.
    const struct
    {
        std::string_view bytes;
        bool utf8;
    } cases[] = {
        {"plain", true},      {"\xC3\xA9", true}, {"\xE2\x86\x93", true},  {"\xF0\x9F\x98\x80", true},
        {"\xE9t\xE9", false}, {"\xC3", false},    {"\xF8\x80\x80", false}, {"ok\0\xFF", true}, // stops at the zero byte
    };
    for (const auto& c : cases)
        EXPECT_EQ(LooksLikeUtf8(c.bytes.data(), c.bytes.size()), c.utf8) << c.bytes;
}

TEST(XmlFile, TranscoderMeasuresThenConverts)
{
    const std::u16string text = u"<a>\x4E2D\xD83D\xDE00</a>";
    // Convert with a null buffer returns the size needed; the second call fills a buffer of that
    // size and returns the same count.
    TextTranscoder toUtf8(u"UTF-16", text.data(), text.size());
    std::string bytes(toUtf8.Convert(nullptr, u"utf-8"), '\0');
    EXPECT_EQ(toUtf8.Convert(bytes.data(), u"utf-8"), bytes.size());
    EXPECT_EQ(bytes, "<a>\xE4\xB8\xAD\xF0\x9F\x98\x80</a>");
    EXPECT_FALSE(toUtf8.LostCharacters());

    TextTranscoder toBig5(u"UTF-16", text.data(), text.size());
    std::string big5(toBig5.Convert(nullptr, u"big5"), '\0');
    toBig5.Convert(big5.data(), u"big5");
    // Big5 has no U+1F600, so its surrogate pair becomes a single '?' and LostCharacters reports
    // the loss.
    EXPECT_EQ(big5, "<a>\xA4\xA4?</a>");
    EXPECT_TRUE(toBig5.LostCharacters());

    TextTranscoder back(u"big5", big5.data(), big5.size());
    std::u16string decoded(back.Convert(nullptr, u"UTF-16"), u'\0');
    back.Convert(decoded.data(), u"UTF-16");
    // Decoding back gives '?' where the emoji was, so the loss survives the round trip.
    EXPECT_EQ(decoded, u"<a>\x4E2D?</a>");
}

} // namespace

TEST(XmlFile, FindsEveryEncodingNameOfItsTable)
{
    // The last bucket start serves as the number of table entries, so every entry is visited once.
    for (unsigned k = 0; k < kCodePageBucketStart.back(); ++k) {
        const CodePageEntry& entry = kCodePageEntries[k];
        const std::string name(entry.name);
        // Each byte of the name becomes one UTF-16 unit. The lookup must return the entry's own
        // code page, so no name in the table may resolve to another entry's code page.
        EXPECT_EQ(CodePageOfEncoding(std::u16string(name.begin(), name.end())), entry.codePage) << name;
    }
}
