/*
 * Converts between UTF-8 and the core's UTF-16, and readies UTF-8 for a terminal. Both decoders
 * put U+FFFD where there is no character instead of failing. printable uses the pair as its test:
 * it decodes one sequence with fromUtf8 and keeps it only if toUtf8 gives back the same bytes.
 */
#include "Utf8.h"

#include <cstdio>

namespace {

// The caller passes at most U+10FFFF; e.g. U+00E9 becomes 0xC3 0xA9.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// E.g. U+1F600 less 0x10000 is 0xF600, giving the pair 0xD83D 0xDE00.
void appendUtf16(std::u16string& out, char32_t c)
{
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
    } else {
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
}

} // namespace

std::string toUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // A high surrogate followed by a low one forms one code point, and ++i consumes the low
        // unit.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        appendUtf8(out, c);
    }
    return out;
}

std::u16string fromUtf8(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        // The length comes from the lead byte's top bits; a continuation byte or 0xF8..0xFF as
        // lead gives 0, which is invalid.
        int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        bool valid = length > 0 && i + static_cast<std::size_t>(length) <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            unsigned char next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            valid = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        // E.g. C0 80 decodes to 0, which is below smallest[2] = 0x80, so it is rejected.
        if (valid && (c < smallest[length] || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)))
            valid = false;
        // Only the lead byte is skipped, so each bad byte yields its own U+FFFD and the next byte
        // is tried as a lead.
        if (!valid) {
            out.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        appendUtf16(out, c);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

// Counts the bytes that are not continuation bytes, so a wide character still counts as one.
std::size_t displayWidth(std::string_view utf8)
{
    std::size_t width = 0;
    for (char c : utf8) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++width;
    }
    return width;
}

std::string printable(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    char escape[8];
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        if (lead >= 0x20 && lead < 0x7F) {
            out.push_back(static_cast<char>(lead));
            ++i;
            continue;
        }
        if (lead == '\n' || lead == '\r' || lead == '\t') {
            out += lead == '\n' ? "\\n" : lead == '\r' ? "\\r" : "\\t";
            ++i;
            continue;
        }
        // A whole, well-formed character is kept unless it is a C1 control.
        const int length = (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        const std::string_view sequence = utf8.substr(i, static_cast<std::size_t>(length));
        const std::u16string c = fromUtf8(sequence);
        // An overlong or surrogate form decodes to U+FFFD and re-encodes to other bytes, so it is
        // escaped one byte at a time.
        if (length > 0 && sequence.size() == static_cast<std::size_t>(length) && toUtf8(c) == sequence) {
            if (c[0] >= 0x80 && c[0] < 0xA0) {
                std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c[0]));
                out += escape;
            } else {
                out.append(sequence);
            }
            i += static_cast<std::size_t>(length);
            continue;
        }
        std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned>(lead));
        out += escape;
        ++i;
    }
    return out;
}
