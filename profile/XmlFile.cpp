#include "XmlFile.h"

#include "CodePageTable.h"
#include "LargeBuffer.h"
#include "XmlDocument.h"
#include "XmlScan.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <iconv.h>
#include <iterator>
#include <langinfo.h>
#include <locale.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

constexpr int kUtf16 = 1200;
constexpr int kUtf16BigEndian = 1201;
constexpr int kUtf8 = 65001;

// ---- UTF-8 and UTF-16, by hand: the profile path must not pay for a general converter.

// Bytes that are no UTF-8 become U+FFFD, one for each longest invalid prefix; replaced (if given) counts
// them while writing.
template <bool Write>
std::size_t utf8ToUtf16(const unsigned char* s, std::size_t n, char16_t* out, std::size_t* replaced = nullptr)
{
    std::size_t i = 0;
    std::size_t o = 0;
    const auto emit = [&](char16_t unit) {
        if constexpr (Write)
            out[o] = unit;
        ++o;
    };
    const auto emitReplacement = [&] {
        emit(0xFFFD);
        if (Write && replaced)
            ++*replaced;
    };
    while (i < n) {
#ifdef __SSE2__
        if (n - i >= 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
            if (_mm_movemask_epi8(bytes) == 0) {
                if constexpr (Write) {
                    const __m128i zero = _mm_setzero_si128();
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + o), _mm_unpacklo_epi8(bytes, zero));
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + o + 8), _mm_unpackhi_epi8(bytes, zero));
                }
                i += 16;
                o += 16;
                continue;
            }
        }
#endif
        const unsigned lead = s[i++];
        if (lead < 0x80) {
            emit(static_cast<char16_t>(lead));
            continue;
        }
        unsigned need;
        char32_t cp;
        unsigned low = 0x80;
        unsigned high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            need = 1;
            cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            need = 2;
            cp = lead & 0x0F;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            need = 3;
            cp = lead & 0x07;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            emitReplacement();
            continue;
        }
        bool complete = true;
        for (unsigned k = 0; k < need; ++k) {
            if (i >= n || s[i] < low || s[i] > high) {
                complete = false;
                break;
            }
            cp = cp << 6 | (s[i++] & 0x3F);
            low = 0x80;
            high = 0xBF;
        }
        if (!complete) {
            emitReplacement(); // for the longest valid prefix, which has been consumed
        } else if (cp >= 0x10000) {
            emit(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            emit(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            emit(static_cast<char16_t>(cp));
        }
    }
    return o;
}

template <bool Write>
std::size_t utf16ToUtf8(const char16_t* s, std::size_t n, unsigned char* out, bool& lost)
{
    std::size_t i = 0;
    std::size_t o = 0;
    while (i < n) {
#ifdef __SSE2__
        if (n - i >= 8) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
            const __m128i high = _mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xFF80)));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) == 0xFFFF) {
                if constexpr (Write)
                    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + o), _mm_packus_epi16(units, units));
                i += 8;
                o += 8;
                continue;
            }
        }
#endif
        char32_t cp = s[i++];
        if (cp >= 0xD800 && cp <= 0xDFFF) {
            if (cp <= 0xDBFF && i < n && s[i] >= 0xDC00 && s[i] <= 0xDFFF) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i++] - 0xDC00);
            } else {
                cp = 0xFFFD; // a lone surrogate has no UTF-8 form
                lost = true;
            }
        }
        if (cp < 0x80) {
            if constexpr (Write)
                out[o] = static_cast<unsigned char>(cp);
            o += 1;
        } else if (cp < 0x800) {
            if constexpr (Write) {
                out[o] = static_cast<unsigned char>(0xC0 | cp >> 6);
                out[o + 1] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
            }
            o += 2;
        } else if (cp < 0x10000) {
            if constexpr (Write) {
                out[o] = static_cast<unsigned char>(0xE0 | cp >> 12);
                out[o + 1] = static_cast<unsigned char>(0x80 | (cp >> 6 & 0x3F));
                out[o + 2] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
            }
            o += 3;
        } else {
            if constexpr (Write) {
                out[o] = static_cast<unsigned char>(0xF0 | cp >> 18);
                out[o + 1] = static_cast<unsigned char>(0x80 | (cp >> 12 & 0x3F));
                out[o + 2] = static_cast<unsigned char>(0x80 | (cp >> 6 & 0x3F));
                out[o + 3] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
            }
            o += 4;
        }
    }
    return o;
}

// ---- Other encodings through iconv.

// The locale's own code set when it is an 8-bit one; plain ASCII and multi-byte sets do not count.
std::string systemCodeSet()
{
    std::string result = "CP1252";
    const locale_t environment = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (environment == static_cast<locale_t>(nullptr))
        return result;
    const locale_t previous = uselocale(environment);
    if (MB_CUR_MAX == 1) {
        const char* codeSet = nl_langinfo(CODESET);
        if (codeSet && *codeSet && std::strcmp(codeSet, "ANSI_X3.4-1968") != 0)
            result = codeSet;
    }
    uselocale(previous);
    freelocale(environment);
    return result;
}

const std::string& systemEncoding()
{
    static const std::string name = systemCodeSet();
    return name;
}

// iconv's names for code pages, in the order of the code page.
struct IconvName
{
    int codePage;
    const char* name;
};
constexpr IconvName kIconvNames[] = {
    {154, "PT154"},          {437, "IBM437"},         {708, "ASMO-708"},
    {737, "CP737"},          {775, "IBM775"},         {850, "IBM850"},
    {852, "IBM852"},         {855, "IBM855"},         {857, "IBM857"},
    {858, "IBM858"},         {860, "IBM860"},         {861, "IBM861"},
    {862, "IBM862"},         {863, "IBM863"},         {864, "IBM864"},
    {865, "IBM865"},         {866, "IBM866"},         {869, "IBM869"},
    {874, "CP874"},          {932, "CP932"},          {936, "CP936"},
    {949, "CP949"},          {950, "CP950"},          {1125, "CP1125"},
    {1133, "IBM1133"},       {1250, "CP1250"},        {1251, "CP1251"},
    {1252, "CP1252"},        {1253, "CP1253"},        {1254, "CP1254"},
    {1255, "CP1255"},        {1256, "CP1256"},        {1257, "CP1257"},
    {1258, "CP1258"},        {1361, "JOHAB"},         {10000, "MACINTOSH"},
    {10007, "MAC-CYRILLIC"}, {10017, "MACUKRAINIAN"}, {10029, "MAC-CENTRALEUROPE"},
    {10079, "MAC-IS"},       {12000, "UTF-32LE"},     {12001, "UTF-32BE"},
    {20000, "EUC-TW"},       {20002, "BIG5"},         {20106, "ISO646-DE"},
    {20107, "ISO646-SE"},    {20108, "ISO646-NO"},    {20127, "ASCII"},
    {20261, "T.61-8BIT"},    {20866, "KOI8-R"},       {20932, "EUC-JP"},
    {20936, "EUC-CN"},       {20949, "EUC-KR"},       {21866, "KOI8-U"},
    {28591, "ISO-8859-1"},   {28592, "ISO-8859-2"},   {28593, "ISO-8859-3"},
    {28594, "ISO-8859-4"},   {28595, "ISO-8859-5"},   {28596, "ISO-8859-6"},
    {28597, "ISO-8859-7"},   {28598, "ISO-8859-8"},   {28599, "ISO-8859-9"},
    {28603, "ISO-8859-13"},  {28605, "ISO-8859-15"},  {38598, "ISO-8859-8"},
    {50220, "ISO-2022-JP"},  {50221, "ISO-2022-JP"},  {50222, "ISO-2022-JP"},
    {50225, "ISO-2022-KR"},  {50227, "ISO-2022-CN"},  {51932, "EUC-JP-MS"},
    {51936, "EUC-CN"},       {51949, "EUC-KR"},       {54936, "GB18030"},
    {65000, "UTF-7"},        {65005, "UTF-32"},
};
static_assert(std::is_sorted(std::begin(kIconvNames), std::end(kIconvNames),
                             [](const IconvName& a, const IconvName& b) { return a.codePage < b.codePage; }));

// iconv's name for a code page; the system's 8-bit code set for 0 and for pages iconv lacks.
const char* iconvName(int codePage)
{
    const auto found = std::lower_bound(std::begin(kIconvNames), std::end(kIconvNames), codePage,
                                        [](const IconvName& entry, int page) { return entry.codePage < page; });
    return found != std::end(kIconvNames) && found->codePage == codePage ? found->name : systemEncoding().c_str();
}

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// Opens the converter for the code page, falling back to the system's 8-bit code set and then to Latin-1.
iconv_t openFor(int codePage, bool toUtf16)
{
    const char* names[] = {iconvName(codePage), systemEncoding().c_str(), "ISO-8859-1"};
    for (const char* name : names) {
        const iconv_t converter = toUtf16 ? iconv_open("UTF-16LE", name) : iconv_open(name, "UTF-16LE");
        if (converter != kNoConverter)
            return converter;
    }
    return kNoConverter;
}

std::u16string decodeWithIconv(int codePage, std::string_view bytes)
{
    std::u16string text;
    const iconv_t converter = openFor(codePage, true);
    if (converter == kNoConverter) {
        for (const char byte : bytes)
            text += static_cast<char16_t>(static_cast<unsigned char>(byte));
        return text;
    }
    char16_t buffer[8192];
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    const auto take = [&](char* out) {
        text.append(buffer, static_cast<std::size_t>(reinterpret_cast<char16_t*>(out) - buffer));
    };
    for (;;) {
        char* out = reinterpret_cast<char*>(buffer);
        std::size_t outLeft = sizeof(buffer);
        const std::size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
        const int error = errno;
        take(out);
        if (result != static_cast<std::size_t>(-1))
            break;
        if (error == E2BIG)
            continue;
        if (error == EILSEQ) {
            text += u'\xFFFD';
            ++in;
            --inLeft;
            continue;
        }
        if (error == EINVAL)
            text += u'\xFFFD'; // a sequence cut off by the end of the input
        break;
    }
    // A call without input returns a stateful encoding to its initial state.
    char* out = reinterpret_cast<char*>(buffer);
    std::size_t outLeft = sizeof(buffer);
    iconv(converter, nullptr, nullptr, &out, &outLeft);
    take(out);
    iconv_close(converter);
    return text;
}

std::string encodeWithIconv(int codePage, std::u16string_view text, bool& lost)
{
    std::string bytes;
    const iconv_t converter = openFor(codePage, false);
    if (converter == kNoConverter) {
        for (const char16_t unit : text) {
            lost |= unit > 0xFF;
            bytes += unit > 0xFF ? '?' : static_cast<char>(unit);
        }
        return bytes;
    }
    char buffer[16384];
    char* in = reinterpret_cast<char*>(const_cast<char16_t*>(text.data()));
    std::size_t inLeft = text.size() * 2;
    for (;;) {
        char* out = buffer;
        std::size_t outLeft = sizeof(buffer);
        const std::size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
        const int error = errno;
        bytes.append(buffer, static_cast<std::size_t>(out - buffer));
        if (result != static_cast<std::size_t>(-1))
            break;
        if (error == E2BIG)
            continue;
        if (error != EILSEQ && error != EINVAL)
            break;
        // The character cannot be represented: write '?' in the target encoding and go on after it.
        lost = true;
        const char16_t* unit = reinterpret_cast<const char16_t*>(in);
        const bool pair =
            inLeft >= 4 && unit[0] >= 0xD800 && unit[0] <= 0xDBFF && unit[1] >= 0xDC00 && unit[1] <= 0xDFFF;
        const std::size_t skip = pair ? 4 : std::min<std::size_t>(2, inLeft);
        in += skip;
        inLeft -= skip;
        char16_t question = u'?';
        char* questionIn = reinterpret_cast<char*>(&question);
        std::size_t questionLeft = 2;
        out = buffer;
        outLeft = sizeof(buffer);
        iconv(converter, &questionIn, &questionLeft, &out, &outLeft);
        bytes.append(buffer, static_cast<std::size_t>(out - buffer));
    }
    char* out = buffer;
    std::size_t outLeft = sizeof(buffer);
    iconv(converter, nullptr, nullptr, &out, &outLeft);
    bytes.append(buffer, static_cast<std::size_t>(out - buffer));
    iconv_close(converter);
    return bytes;
}

int effectiveCodePage(std::u16string_view name)
{
    const int codePage = CodePageOfEncoding(name);
    return codePage < 0 ? 0 : codePage;
}

// ---- Result log and file helpers.

void logFileError(std::u16string& log, int error)
{
    const char* message = std::strerror(error);
    std::u16string text = DecodeText(kUtf8, message ? message : "");
    const std::size_t lineEnd = text.find_first_of(u"\r\n");
    if (lineEnd != std::u16string::npos)
        text.resize(lineEnd);
    if (text.size() > 99)
        text.resize(99);
    LogResult(log, u"file_error", text, XML_LOG_MSG | XML_LOG_NUMBER, error);
}

// A file that is refused rather than failed: a "file_error" with the program's own message.
void logRefusedFile(std::u16string& log, const std::string& message, int error)
{
    LogResult(log, u"file_error", DecodeText(kUtf8, message), XML_LOG_MSG | XML_LOG_NUMBER, error);
}

std::string tooLargeMessage(std::uint64_t maxBytes)
{
    constexpr std::uint64_t mebibyte = 1 << 20;
    return "File too large: over " + (maxBytes % mebibyte == 0 ? std::to_string(maxBytes / mebibyte) + " MiB"
                                                               : std::to_string(maxBytes) + " bytes");
}

// The whole file in one buffer. Not a std::string: that would zero the buffer before the read fills it.
struct FileBytes
{
    std::unique_ptr<char[]> data;
    std::size_t capacity = 0;
    std::size_t size = 0;

    void grow(std::size_t wanted)
    {
        std::unique_ptr<char[]> larger(new char[wanted]);
        adviseLargeBuffer(larger.get(), wanted);
        if (size)
            std::memcpy(larger.get(), data.get(), size);
        data = std::move(larger);
        capacity = wanted;
    }
};

// Reads to the end of the file, after what bytes already holds. 0, or the error: EFBIG when the file turns
// out longer than maxBytes (it may grow while it is read).
int readAll(int fd, FileBytes& bytes, std::uint64_t maxBytes)
{
    for (;;) {
        if (bytes.size > maxBytes)
            return EFBIG;
        if (bytes.size == bytes.capacity)
            bytes.grow(static_cast<std::size_t>(std::min<std::uint64_t>(bytes.capacity * 2 + 4096, maxBytes + 1)));
        const ssize_t got = ::read(fd, bytes.data.get() + bytes.size, bytes.capacity - bytes.size);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (got == 0)
            return 0;
        bytes.size += static_cast<std::size_t>(got);
    }
}

bool writeAll(int fd, const void* data, std::size_t count)
{
    const char* p = static_cast<const char*>(data);
    while (count > 0) {
        const ssize_t put = ::write(fd, p, count);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += put;
        count -= static_cast<std::size_t>(put);
    }
    return true;
}

constexpr std::size_t kWriteFailed = static_cast<std::size_t>(-1);

// Writes text as UTF-8 in pieces of a few hundred kilobytes, large enough that the calls cost nothing beside
// the copying, small enough to stay in the cache. The number of bytes written, or kWriteFailed with errno
// set; lost tells, as for the whole text, whether a lone surrogate had to be replaced.
std::size_t writeUtf8(int fd, std::u16string_view text, bool& lost)
{
    constexpr std::size_t kPiece = 1 << 17; // units; at most three bytes each
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[kPiece * 3]);
    std::size_t total = 0;
    bool failed = false;
    int error = 0;
    for (std::size_t from = 0; from < text.size();) {
        std::size_t count = std::min(kPiece, text.size() - from);
        // A pair of surrogates stays in one piece.
        if (from + count < text.size() && text[from + count - 1] >= 0xD800 && text[from + count - 1] <= 0xDBFF)
            --count;
        if (failed) {
            // Only for the loss the log reports.
            utf16ToUtf8<false>(text.data() + from, count, nullptr, lost);
        } else {
            const std::size_t bytes = utf16ToUtf8<true>(text.data() + from, count, buffer.get(), lost);
            if (writeAll(fd, buffer.get(), bytes)) {
                total += bytes;
            } else {
                failed = true;
                error = errno;
            }
        }
        from += count;
    }
    if (failed) {
        errno = error;
        return kWriteFailed;
    }
    return total;
}

void logEncodingLength(std::u16string& log, std::u16string_view entry, std::u16string_view encoding, std::size_t length)
{
    LogResult(log, entry, encoding, XML_LOG_ENCODING | XML_LOG_LENGTH, static_cast<std::int64_t>(length));
}

// Bytes that were no UTF-8 and were read as U+FFFD: the text lost characters.
void logReplaced(std::u16string& log, std::size_t count)
{
    if (count)
        LogResult(log, u"replaced_characters", std::nullopt, XML_LOG_COUNT, static_cast<std::int64_t>(count));
}

void swapBytes(char16_t* units, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        units[i] = static_cast<char16_t>(units[i] << 8 | units[i] >> 8);
}

} // namespace

// ---- Names and code pages.

int CodePageOfEncoding(std::u16string_view name)
{
    if (name.empty())
        return 0;
    if (name.substr(0, 6) == u"UTF-32")
        return 65005;
    if (name.size() >= 100)
        return -1;
    char folded[100];
    unsigned sum = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        char16_t c = name[i];
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + 32);
        if (c > 0x7F)
            return -1;
        folded[i] = static_cast<char>(c);
        sum += c;
    }
    const std::string_view key(folded, name.size());
    const unsigned bucket = sum % kCodePageBuckets;
    for (unsigned k = kCodePageBucketStart[bucket]; k < kCodePageBucketStart[bucket + 1]; ++k) {
        if (key == kCodePageEntries[k].name)
            return kCodePageEntries[k].codePage;
    }
    return -1;
}

bool LooksLikeUtf8(const char* bytes, std::size_t count)
{
    const unsigned char* s = reinterpret_cast<const unsigned char*>(bytes);
    std::size_t i = 0;
    while (i < count && s[i] != 0) {
        const unsigned lead = s[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length;
        if (!(lead & 0x20))
            length = 2;
        else if (!(lead & 0x10))
            length = 3;
        else if (!(lead & 0x08))
            length = 4;
        else
            return false;
        if (count - i < length)
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            if (s[i + k] < 0x80)
                return false;
        }
        i += length;
    }
    return true;
}

std::u16string FindDeclaredEncoding(std::u16string_view text)
{
    XmlNode node;
    bool inHtml = false;
    for (std::size_t pos = 0; pos < text.size(); pos = node.end) {
        readXmlNode(text, pos, node, nullptr);
        const std::u16string_view name = text.substr(node.nameStart, node.nameLength);
        switch (node.kind) {
        case XmlNodeKind::ProcessingInstruction:
            if (node.start == 0 && equalsIgnoringCase(name, u"xml")) {
                const std::u16string_view attribute = u"encoding";
                XmlAttributePlace place{};
                findXmlAttributes(text, node.start, node.end, std::span(&attribute, 1), &place, true);
                return place.found && place.hasValue ? std::u16string(rawAttributeValue(text, place, attribute))
                                                     : std::u16string();
            }
            break;
        case XmlNodeKind::StartTag:
        case XmlNodeKind::EmptyElementTag: {
            if (!inHtml) {
                if (!equalsIgnoringCase(name, u"html"))
                    return {};
                inHtml = true;
                break;
            }
            if (!equalsIgnoringCase(name, u"meta"))
                break;
            const std::u16string_view names[] = {u"http-equiv", u"content"};
            XmlAttributePlace places[2]{};
            findXmlAttributes(text, node.start, node.end, names, places, true);
            if (!places[1].found ||
                !equalsIgnoringCase(rawAttributeValue(text, places[0], names[0]), u"Content-Type") || !places[0].found)
                break;
            // The content value word by word: "text/html; charset=ISO-8859-1".
            const std::u16string_view content = rawAttributeValue(text, places[1], names[1]);
            const auto ends = [](char16_t c) {
                return isXmlSpace(c) || c == u'"' || c == u'\'' || c == u'!' || c == u'/' || c == u';' || c == u'<' ||
                       c == u'=' || c == u'>' || c == u'?' || c == u'\\';
            };
            int state = 0; // 1 after "charset", 2 after its '='
            std::size_t i = 0;
            while (i < content.size()) {
                if (isXmlSpace(content[i])) {
                    ++i;
                    continue;
                }
                std::size_t end = i + 1;
                if (!ends(content[i])) {
                    while (end < content.size() && !ends(content[end]))
                        ++end;
                }
                const std::u16string_view word = content.substr(i, end - i);
                if (state == 2)
                    return std::u16string(word);
                if (state == 1 && word == u"=")
                    state = 2;
                else
                    state = equalsIgnoringCase(word, u"charset") ? 1 : 0;
                i = end;
            }
            return {};
        }
        case XmlNodeKind::EndTag:
            if (equalsIgnoringCase(name, u"head"))
                return {};
            break;
        case XmlNodeKind::Error:
            return {};
        default:
            break;
        }
    }
    return {};
}

// ---- Conversions.

std::u16string DecodeText(int codePage, std::string_view bytes)
{
    std::u16string text;
    if (codePage == kUtf16 || codePage == kUtf16BigEndian) {
        text.resize(bytes.size() / 2);
        std::memcpy(text.data(), bytes.data(), text.size() * 2);
        if (codePage == kUtf16BigEndian)
            swapBytes(text.data(), text.size());
        return text;
    }
    if (codePage == kUtf8) {
        const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
        text.resize(utf8ToUtf16<false>(s, bytes.size(), nullptr));
        utf8ToUtf16<true>(s, bytes.size(), text.data());
        return text;
    }
    return decodeWithIconv(codePage, bytes);
}

std::string EncodeText(int codePage, std::u16string_view text, bool* lostCharacters)
{
    bool lost = false;
    std::string bytes;
    if (codePage == kUtf16 || codePage == kUtf16BigEndian) {
        bytes.resize(text.size() * 2);
        std::memcpy(bytes.data(), text.data(), bytes.size());
        if (codePage == kUtf16BigEndian)
            swapBytes(reinterpret_cast<char16_t*>(bytes.data()), text.size());
    } else if (codePage == kUtf8) {
        bytes.resize(utf16ToUtf8<false>(text.data(), text.size(), nullptr, lost));
        utf16ToUtf8<true>(text.data(), text.size(), reinterpret_cast<unsigned char*>(bytes.data()), lost);
    } else {
        bytes = encodeWithIconv(codePage, text, lost);
    }
    if (lostCharacters)
        *lostCharacters = lost;
    return bytes;
}

TextTranscoder::TextTranscoder(std::u16string_view sourceEncoding, const void* source, std::size_t sourceUnits)
    : sourceCodePage(effectiveCodePage(sourceEncoding)), source(source), sourceUnits(sourceUnits)
{}

std::size_t TextTranscoder::Convert(void* destination, std::u16string_view targetEncoding)
{
    lost = false;
    replaced = 0;
    const int target = effectiveCodePage(targetEncoding);
    if (sourceCodePage == kUtf16 && target == kUtf8) {
        const auto* units = static_cast<const char16_t*>(source);
        if (destination)
            return utf16ToUtf8<true>(units, sourceUnits, static_cast<unsigned char*>(destination), lost);
        return utf16ToUtf8<false>(units, sourceUnits, nullptr, lost);
    }
    if (sourceCodePage == kUtf8 && target == kUtf16) {
        const auto* bytes = static_cast<const unsigned char*>(source);
        return destination ? utf8ToUtf16<true>(bytes, sourceUnits, static_cast<char16_t*>(destination), &replaced)
                           : utf8ToUtf16<false>(bytes, sourceUnits, nullptr);
    }
    // Everything else is converted once and kept for the call that fills the buffer.
    if (cachedTarget != target) {
        std::u16string_view text;
        std::u16string decoded;
        if (sourceCodePage == kUtf16) {
            text = std::u16string_view(static_cast<const char16_t*>(source), sourceUnits);
        } else {
            decoded = DecodeText(sourceCodePage, std::string_view(static_cast<const char*>(source), sourceUnits));
            text = decoded;
        }
        cachedLost = false;
        if (target == kUtf16)
            cached.assign(reinterpret_cast<const char*>(text.data()), text.size() * 2);
        else
            cached = EncodeText(target, text, &cachedLost);
        cachedTarget = target;
    }
    lost = cachedLost;
    if (destination)
        std::memcpy(destination, cached.data(), cached.size());
    return target == kUtf16 ? cached.size() / 2 : cached.size();
}

// ---- Files.

namespace {

// What the first bytes of a file say about the rest.
struct FileStart
{
    std::u16string encoding;
    std::size_t unitSize = 1;
    std::size_t offset = 0; // after the byte-order mark
    bool bigEndian = false; // UTF-16 units to swap; UTF-32 units to read high byte first
};

// UTF-32 to UTF-16: a character beyond the Basic Multilingual Plane becomes its surrogate pair; a unit that is no
// character (a surrogate, or beyond U+10FFFF) and bytes left over at the end become U+FFFD; zero units are left
// out. Counts what it replaced and left out.
std::u16string utf32ToUtf16(std::string_view bytes, bool bigEndian, std::size_t& replaced, std::size_t& zeroUnits)
{
    std::u16string text;
    text.reserve(bytes.size() / 4 + bytes.size() / 400 + 1);
    replaced = 0;
    zeroUnits = 0;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t i = 0;
    for (; i + 3 < bytes.size(); i += 4) {
        const char32_t cp = bigEndian
                                ? char32_t(b[i]) << 24 | char32_t(b[i + 1]) << 16 | char32_t(b[i + 2]) << 8 | b[i + 3]
                                : char32_t(b[i + 3]) << 24 | char32_t(b[i + 2]) << 16 | char32_t(b[i + 1]) << 8 | b[i];
        if (cp == 0) {
            ++zeroUnits;
        } else if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            text += u'\xFFFD';
            ++replaced;
        } else if (cp >= 0x10000) {
            text += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            text += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            text += static_cast<char16_t>(cp);
        }
    }
    if (i < bytes.size()) {
        text += u'\xFFFD';
        ++replaced;
    }
    return text;
}

// Whether the bytes begin as UTF-16 or UTF-32 (units of 2 or 4 bytes) of that byte order would: white space, then
// '<', each in a unit whose other bytes are zero. This tells them without a mark from 8-bit text, as XML's own rules
// for the first character do.
bool startsAsUnits(std::string_view head, std::size_t unitSize, bool bigEndian)
{
    for (std::size_t i = 0; i + unitSize <= head.size(); i += unitSize) {
        const std::size_t low = bigEndian ? i + unitSize - 1 : i;
        for (std::size_t k = i; k < i + unitSize; ++k) {
            if (k != low && head[k] != 0)
                return false;
        }
        if (head[low] == '<')
            return true;
        if (!isXmlSpace(static_cast<char16_t>(head[low])))
            return false;
    }
    return false;
}

// The byte-order mark, else UTF-16 or UTF-32 when the markup shows it, else the declaration in the first 1,024 bytes,
// else UTF-8 when the text starts with '<'. Sets the mark's flag in documentFlags and logs "bom".
FileStart inspectStart(std::string_view head, std::uint32_t& documentFlags, std::u16string& log)
{
    FileStart start;
    // An empty file has no mark either; flags left from an earlier file would put one on the next write.
    documentFlags &= ~(XML_BOM_UTF8 | XML_BOM_UTF16LE | XML_BOM_UTF16BE);
    if (head.empty())
        return start;
    // UTF-32 before UTF-16: the little-endian marks share their first two bytes. This system writes no UTF-32, so
    // its marks set no flag, and a save of the document writes none.
    static constexpr struct
    {
        std::string_view mark;
        const char16_t* encoding;
        std::uint32_t flag;
        std::size_t unitSize;
        bool bigEndian;
    } marks[] = {
        {"\xEF\xBB\xBF", u"UTF-8", XML_BOM_UTF8, 1, false},
        {std::string_view("\xFF\xFE\0\0", 4), u"UTF-32LE", 0, 4, false},
        {std::string_view("\0\0\xFE\xFF", 4), u"UTF-32BE", 0, 4, true},
        {"\xFF\xFE", u"UTF-16LE", XML_BOM_UTF16LE, 2, false},
        {"\xFE\xFF", u"UTF-16BE", XML_BOM_UTF16BE, 2, true},
    };
    for (const auto& mark : marks) {
        if (head.substr(0, mark.mark.size()) == mark.mark) {
            documentFlags |= mark.flag;
            start.unitSize = mark.unitSize;
            start.encoding = mark.encoding;
            start.offset = mark.mark.size();
            start.bigEndian = mark.bigEndian;
            LogResult(log, u"bom", std::nullopt, 0, -1);
            return start;
        }
    }
    // Read as 8-bit text, UTF-16 or UTF-32 would lose every character beyond ASCII. UTF-32 first: its '<' looks like
    // UTF-16's followed by a zero unit.
    for (const std::size_t unitSize : {4, 2}) {
        for (const bool bigEndian : {false, true}) {
            if (startsAsUnits(head, unitSize, bigEndian)) {
                start.unitSize = unitSize;
                start.encoding =
                    unitSize == 4 ? (bigEndian ? u"UTF-32BE" : u"UTF-32LE") : (bigEndian ? u"UTF-16BE" : u"UTF-16LE");
                start.bigEndian = bigEndian;
                return start;
            }
        }
    }
    start.encoding = FindDeclaredEncoding(DecodeText(kUtf8, head.substr(0, 1024)));
    if (start.encoding.empty() && head[0] == '<')
        start.encoding = u"UTF-8";
    return start;
}

// The encoding 8-bit bytes are read in. A UTF-16 or UTF-32 declaration that was readable in 8-bit bytes
// does not describe them; they are read as UTF-8.
std::u16string_view byteEncoding(std::u16string_view encoding)
{
    switch (CodePageOfEncoding(encoding)) {
    case kUtf16:
    case kUtf16BigEndian:
    case 12000:
    case 12001:
    case 65005:
        return u"UTF-8";
    default:
        return encoding;
    }
}

std::size_t removeZeroBytes(char* bytes, std::size_t count)
{
    if (!std::memchr(bytes, 0, count))
        return count;
    return static_cast<std::size_t>(std::remove(bytes, bytes + count, '\0') - bytes);
}

// A digest of a file's bytes, the same however the reads split them, so that a second read can be compared with the
// first without holding either. One made off takes nothing in and costs nothing.
class CByteDigest
{
public:
    explicit CByteDigest(bool on) : on(on) {}

    bool isOn() const { return on; }
    void add(const char* data, std::size_t count)
    {
        if (!on)
            return;
        length += count;
        for (; count > 0 && pendingBytes > 0; ++data, --count)
            addByte(*data);
        // Whole words as the bytes one by one would make them: the first byte the highest.
        for (; count >= 8; data += 8, count -= 8) {
            std::uint64_t word;
            std::memcpy(&word, data, 8);
            if constexpr (std::endian::native == std::endian::little)
                word = __builtin_bswap64(word);
            mix(word);
        }
        for (; count > 0; ++data, --count)
            addByte(*data);
    }
    bool operator==(const CByteDigest& other) const
    {
        return state == other.state && pending == other.pending && length == other.length;
    }

private:
    void addByte(char byte)
    {
        pending = pending << 8 | static_cast<unsigned char>(byte);
        if (++pendingBytes == 8) {
            mix(pending);
            pending = 0;
            pendingBytes = 0;
        }
    }
    void mix(std::uint64_t word)
    {
        state = (state ^ word) * 0x9E3779B97F4A7C15u;
        state ^= state >> 29;
    }

    bool on;
    std::uint64_t state = 0x243F6A8885A308D3u;
    std::uint64_t pending = 0;
    unsigned pendingBytes = 0;
    std::uint64_t length = 0;
};

// Reads the rest of a UTF-8 file chunk by chunk straight into text, after the head already read, so that
// no buffer for the whole file is needed. Counts the bytes read and the zero bytes left out. 0, or the error:
// EFBIG when more than maxBytes come.
int streamUtf8(int fd, std::string_view head, std::size_t sizeHint, std::uint64_t maxBytes, std::u16string& text,
               std::size_t& byteCount, std::size_t& zeroBytes, std::size_t& replaced, CByteDigest& digest)
{
    // Chunks of up to 256 KiB, no larger than the file needs: a small file must not pay for large buffers.
    const std::size_t chunk = std::clamp<std::size_t>(sizeHint + 16, 4096, std::size_t{1} << 18);
    std::unique_ptr<char[]> bytes(new char[chunk]);
    std::unique_ptr<char16_t[]> units(new char16_t[chunk]);
    text.reserve(sizeHint + 1);
    adviseLargeBuffer(text.data(), text.capacity() * 2);
    std::memcpy(bytes.get(), head.data(), head.size());
    std::size_t have = head.size();
    byteCount = head.size();
    zeroBytes = 0;
    replaced = 0;
    bool end = false;
    for (;;) {
        while (!end && have < chunk) {
            const ssize_t got = ::read(fd, bytes.get() + have, chunk - have);
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            end = got == 0;
            digest.add(bytes.get() + have, static_cast<std::size_t>(got));
            have += static_cast<std::size_t>(got);
            byteCount += static_cast<std::size_t>(got);
        }
        if (byteCount > maxBytes)
            return EFBIG;
        const std::size_t kept = removeZeroBytes(bytes.get(), have);
        zeroBytes += have - kept;
        have = kept;
        // Cut before the last byte that is no continuation byte, so that no sequence is split; the
        // decoder never lets a sequence take such a byte.
        std::size_t cut = have;
        if (!end) {
            for (std::size_t k = 1; k <= 4 && k <= have; ++k) {
                if ((static_cast<unsigned char>(bytes[have - k]) & 0xC0) != 0x80) {
                    cut = have - k;
                    break;
                }
            }
        }
        const std::size_t count =
            utf8ToUtf16<true>(reinterpret_cast<const unsigned char*>(bytes.get()), cut, units.get(), &replaced);
        text.append(units.get(), count);
        std::memmove(bytes.get(), bytes.get() + cut, have - cut);
        have -= cut;
        if (end && have == 0)
            return 0;
    }
}

} // namespace

void DecodeDocumentBytes(std::string_view bytes, std::u16string& text, std::u16string* log, std::uint32_t* flags)
{
    std::uint32_t documentFlags = flags ? *flags : 0;
    std::u16string operationLog;
    const FileStart start = inspectStart(bytes, documentFlags, operationLog);
    std::u16string encoding = start.encoding;
    const std::size_t unitSize = start.unitSize;
    const std::size_t offset = start.offset;
    text.clear();
    const std::string_view body = bytes.substr(offset);
    if (body.empty()) {
        logEncodingLength(operationLog, u"read", encoding, 0);
    } else if (unitSize == 4) {
        logEncodingLength(operationLog, u"read", encoding, body.size() / 4);
        std::size_t replaced;
        std::size_t zeroUnits;
        text = utf32ToUtf16(body, start.bigEndian, replaced, zeroUnits);
        if (zeroUnits)
            LogResult(operationLog, u"nulls_removed", std::nullopt, XML_LOG_COUNT,
                      static_cast<std::int64_t>(zeroUnits));
        logEncodingLength(operationLog, u"converted_to", u"UTF-16", text.size());
        logReplaced(operationLog, replaced);
    } else if (unitSize == 2) {
        text.reserve(body.size() / 2 + body.size() / 200);
        adviseLargeBuffer(text.data(), text.capacity() * 2);
        text.resize(body.size() / 2);
        std::memcpy(text.data(), body.data(), text.size() * 2);
        logEncodingLength(operationLog, u"read", encoding, text.size());
        const std::size_t before = text.size();
        text.erase(std::remove(text.begin(), text.end(), u'\0'), text.end());
        if (text.size() != before)
            LogResult(operationLog, u"nulls_removed", std::nullopt, XML_LOG_COUNT,
                      static_cast<std::int64_t>(before - text.size()));
        if (start.bigEndian) {
            swapBytes(text.data(), text.size());
            LogResult(operationLog, u"endian_swap", std::nullopt, 0, -1);
        }
    } else {
        logEncodingLength(operationLog, u"read", encoding, body.size());
        std::string_view content = body;
        std::string withoutNulls;
        if (std::memchr(body.data(), 0, body.size())) {
            withoutNulls.assign(body);
            withoutNulls.erase(std::remove(withoutNulls.begin(), withoutNulls.end(), '\0'), withoutNulls.end());
            LogResult(operationLog, u"nulls_removed", std::nullopt, XML_LOG_COUNT,
                      static_cast<std::int64_t>(body.size() - withoutNulls.size()));
            content = withoutNulls;
        }
        if (encoding.empty()) {
            if (LooksLikeUtf8(content.data(), content.size())) {
                encoding = u"UTF-8";
                LogResult(operationLog, u"read", encoding, XML_LOG_MODIFY | XML_LOG_ENCODING, -1);
            }
            LogResult(operationLog, u"utf8_detection", std::nullopt, 0, -1);
        }
        const std::u16string_view readAs = byteEncoding(encoding);
        TextTranscoder transcoder(readAs, content.data(), content.size());
        const std::size_t length = transcoder.Convert(nullptr, u"UTF-16");
        text.reserve(length + length / 100);
        adviseLargeBuffer(text.data(), text.capacity() * 2);
        text.resize(length);
        transcoder.Convert(text.data(), u"UTF-16");
        logEncodingLength(operationLog, u"converted_to", u"UTF-16", length);
        logReplaced(operationLog, transcoder.ReplacedCharacters());
    }
    if (log)
        *log = std::move(operationLog);
    if (flags)
        *flags = documentFlags;
}

namespace {

// Reads up to capacity bytes, fewer only at the end of the file. 0, or errno's value when a read failed.
int readHead(int fd, char* head, std::size_t capacity, std::size_t& headSize)
{
    while (headSize < capacity) {
        const ssize_t got = ::read(fd, head + headSize, capacity - headSize);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            break;
        headSize += static_cast<std::size_t>(got);
    }
    return 0;
}

// The profile path: UTF-8 straight from the file into the text, after the head that was read already.
int readUtf8Body(int fd, const FileStart& start, std::string_view head, std::size_t size, std::uint64_t maxBytes,
                 std::u16string& text, std::u16string& operationLog, CByteDigest& digest)
{
    std::size_t byteCount = 0;
    std::size_t zeroBytes = 0;
    std::size_t replaced = 0;
    text.clear();
    const int error = streamUtf8(fd, head.substr(start.offset), size > start.offset ? size - start.offset : 0, maxBytes,
                                 text, byteCount, zeroBytes, replaced, digest);
    if (error == 0) {
        logEncodingLength(operationLog, u"read", start.encoding, byteCount);
        if (zeroBytes)
            LogResult(operationLog, u"nulls_removed", std::nullopt, XML_LOG_COUNT,
                      static_cast<std::int64_t>(zeroBytes));
        logEncodingLength(operationLog, u"converted_to", u"UTF-16", text.size());
        logReplaced(operationLog, replaced);
    }
    return error;
}

// Any other encoding: the whole file in memory, then decoded.
int readOtherBody(int fd, std::string_view head, std::size_t size, std::uint64_t maxBytes, std::u16string& text,
                  std::u16string* log, std::uint32_t* flags, CByteDigest& digest)
{
    FileBytes bytes;
    bytes.grow(std::max(size, head.size()) + 1);
    std::memcpy(bytes.data.get(), head.data(), head.size());
    bytes.size = head.size();
    const int error = readAll(fd, bytes, maxBytes);
    if (error == 0) {
        digest.add(bytes.data.get() + head.size(), bytes.size - head.size());
        DecodeDocumentBytes(std::string_view(bytes.data.get(), bytes.size), text, log, flags);
    }
    return error;
}

// Whether the file still holds what digest was made of, read a second time from its start: a write under way when
// the file was opened set its time before the first read began, so the time alone does not show it.
bool holdsTheSame(int fd, const CByteDigest& digest)
{
    constexpr std::size_t kChunk = std::size_t{1} << 18;
    std::unique_ptr<char[]> buffer(new char[kChunk]);
    CByteDigest again(true);
    for (off_t offset = 0;;) {
        const ssize_t got = ::pread(fd, buffer.get(), kChunk, offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return again == digest;
        again.add(buffer.get(), static_cast<std::size_t>(got));
        offset += got;
    }
}

} // namespace

bool ReadDocumentFile(const std::filesystem::path& path, std::u16string& text, std::u16string* log,
                      std::uint32_t* flags, std::uint64_t maxBytes)
{
    const auto refuse = [&](const std::string& message, int error) {
        text.clear();
        if (log) {
            log->clear();
            if (message.empty())
                logFileError(*log, error);
            else
                logRefusedFile(*log, message, error);
        }
        return false;
    };
    const auto fail = [&](int error) { return refuse({}, error); };
    // Only regular files: reading a device or a pipe may never end, or wait for a writer forever.
    const auto refuseKind = [&](mode_t mode) {
        return S_ISDIR(mode) ? fail(EISDIR) : refuse("Not a regular file (a device, pipe or socket)", EINVAL);
    };
    struct stat status;
    // Nothing but a regular file is even opened: opening a device may have effects of its own.
    if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
        return refuseKind(status.st_mode);
    // Without blocking, in case it was replaced by a pipe since: the check below then refuses it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return fail(errno);
    const auto closeAnd = [fd](bool result) {
        ::close(fd);
        return result;
    };
    if (fstat(fd, &status) != 0)
        return closeAnd(fail(errno));
    if (!S_ISREG(status.st_mode))
        return closeAnd(refuseKind(status.st_mode));
    if (static_cast<std::uint64_t>(status.st_size) > maxBytes)
        return closeAnd(refuse(tooLargeMessage(maxBytes), EFBIG));
    const std::size_t size = static_cast<std::size_t>(status.st_size);
    // The first 1,024 bytes tell the encoding.
    char head[1024];
    std::size_t headSize = 0;
    if (const int error = readHead(fd, head, sizeof(head), headSize); error != 0)
        return closeAnd(fail(error));
    const std::uint32_t flagsBefore = flags ? *flags : 0;
    std::uint32_t documentFlags = flagsBefore;
    std::u16string operationLog;
    const FileStart start = inspectStart(std::string_view(head, headSize), documentFlags, operationLog);
    // A write under way when the file was opened set its time before the first read began, so the time does not show
    // it: the bytes of a file written in the last seconds are compared with a second read. (A write to an older file
    // would have had to stall for longer than that; any write that starts while it is read changes its time.)
    constexpr time_t kRecentWriteSeconds = 10;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    CByteDigest digest(now.tv_sec - status.st_mtim.tv_sec < kRecentWriteSeconds);
    digest.add(head, headSize);
    int error;
    if (start.unitSize == 1 && headSize > start.offset && CodePageOfEncoding(byteEncoding(start.encoding)) == kUtf8) {
        error = readUtf8Body(fd, start, std::string_view(head, headSize), size, maxBytes, text, operationLog, digest);
        if (error == 0) {
            if (log)
                *log = std::move(operationLog);
            if (flags)
                *flags = documentFlags;
        }
    } else {
        error = readOtherBody(fd, std::string_view(head, headSize), size, maxBytes, text, log, flags, digest);
    }
    if (error != 0)
        return closeAnd(error == EFBIG ? refuse(tooLargeMessage(maxBytes), EFBIG) : fail(error));
    // A file rewritten while it was read would be taken as a mix of two versions.
    struct stat after;
    if ((digest.isOn() && !holdsTheSame(fd, digest)) || ::fstat(fd, &after) != 0 || after.st_size != status.st_size ||
        after.st_mtim.tv_sec != status.st_mtim.tv_sec || after.st_mtim.tv_nsec != status.st_mtim.tv_nsec) {
        if (flags)
            *flags = flagsBefore;
        return closeAnd(refuse("changed while it was read; try again", EAGAIN));
    }
    if (::close(fd) != 0 && log)
        logFileError(*log, errno);
    return true;
}

namespace {

// The text as UTF-16 in the byte order of its mark. False, with errno set, when the write failed.
bool writeUtf16Text(int fd, std::u16string_view text, bool bigEndian, const std::u16string& encoding,
                    std::u16string& operationLog)
{
    bool written;
    if (bigEndian) {
        std::u16string swapped(text);
        swapBytes(swapped.data(), swapped.size());
        LogResult(operationLog, u"endian_swap", std::nullopt, 0, -1);
        written = writeAll(fd, swapped.data(), swapped.size() * 2);
    } else {
        written = writeAll(fd, text.data(), text.size() * 2);
    }
    if (written)
        logEncodingLength(operationLog, u"write", encoding, text.size());
    return written;
}

// The profile path: converted and written a piece at a time, so that no copy of the whole text is made.
bool writeUtf8Text(int fd, std::u16string_view text, const std::u16string& encoding, std::u16string& operationLog)
{
    bool lost = false;
    const std::size_t byteCount = writeUtf8(fd, text, lost);
    const bool written = byteCount != kWriteFailed;
    const int error = errno;
    logEncodingLength(operationLog, u"converted_from", u"UTF-16", text.size());
    if (lost)
        LogResult(operationLog, u"conversion_loss", std::nullopt, 0, -1);
    if (written)
        logEncodingLength(operationLog, u"write", encoding, byteCount);
    errno = error;
    return written;
}

// Any other encoding: converted whole, then written.
bool writeTranscodedText(int fd, std::u16string_view text, const std::u16string& encoding, std::u16string& operationLog)
{
    TextTranscoder transcoder(u"UTF-16", text.data(), text.size());
    std::string bytes;
    // The length comes in target units: UTF-16 ones (a declaration "UTF-16" without a mark) are two bytes.
    const std::size_t unitBytes = effectiveCodePage(encoding) == kUtf16 ? 2 : 1;
    const std::size_t size = transcoder.Convert(nullptr, encoding) * unitBytes;
    bytes.reserve(size);
    adviseLargeBuffer(bytes.data(), bytes.capacity());
    bytes.resize(size);
    transcoder.Convert(bytes.data(), encoding);
    logEncodingLength(operationLog, u"converted_from", u"UTF-16", text.size());
    if (transcoder.LostCharacters())
        LogResult(operationLog, u"conversion_loss", std::nullopt, 0, -1);
    const bool written = writeAll(fd, bytes.data(), bytes.size());
    if (written)
        logEncodingLength(operationLog, u"write", encoding, bytes.size());
    return written;
}

} // namespace

bool WriteDocumentFile(const std::filesystem::path& path, std::u16string_view text, std::u16string* log,
                       std::uint32_t* flags)
{
    std::uint32_t documentFlags = flags ? *flags : 0;
    std::u16string operationLog;
    const auto finish = [&](bool result) {
        if (log)
            *log = std::move(operationLog);
        return result;
    };
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        logFileError(operationLog, errno);
        return finish(false);
    }
    std::u16string encoding;
    std::size_t unitSize = 1;
    std::string_view mark;
    if (documentFlags & XML_BOM_UTF8) {
        mark = "\xEF\xBB\xBF";
        encoding = u"UTF-8";
    } else if (documentFlags & XML_BOM_UTF16LE) {
        mark = "\xFF\xFE";
        encoding = u"UTF-16LE";
        unitSize = 2;
    } else if (documentFlags & XML_BOM_UTF16BE) {
        mark = "\xFE\xFF";
        encoding = u"UTF-16BE";
        unitSize = 2;
    }
    if (!mark.empty()) {
        if (!writeAll(fd, mark.data(), mark.size())) {
            logFileError(operationLog, errno);
            ::close(fd);
            return finish(false);
        }
        LogResult(operationLog, u"bom", std::nullopt, 0, -1);
    }
    if (encoding.empty() && !text.empty()) {
        encoding = FindDeclaredEncoding(text);
        if (encoding.empty())
            encoding = u"UTF-8";
    }

    bool written = true;
    if (text.empty())
        logEncodingLength(operationLog, u"write", encoding, 0);
    else if (unitSize == 2)
        written = writeUtf16Text(fd, text, (documentFlags & XML_BOM_UTF16BE) != 0, encoding, operationLog);
    else if (effectiveCodePage(encoding) == kUtf8)
        written = writeUtf8Text(fd, text, encoding, operationLog);
    else
        written = writeTranscodedText(fd, text, encoding, operationLog);
    if (!written)
        logFileError(operationLog, errno);
    if (::close(fd) != 0)
        logFileError(operationLog, errno);
    if (flags)
        *flags = documentFlags;
    return finish(written);
}
