/*
 * Converts between 64-bit values and the decimal UTF-16 text of the dialog's edits, parsing
 * leniently and saturating instead of overflowing.
 */
#include "EditText.h"

#include <algorithm>
#include <climits>

std::u16string decimalText(std::int64_t value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

std::int64_t valueOfEditText(const std::u16string& text)
{
    constexpr std::int64_t Saturation = INT_MAX;
    std::size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        // Capping at INT_MAX each step keeps value * 10 + 9 well inside int64, so "99999999999"
        // parses to 2147483647 instead of overflowing.
        value = std::min(value * 10 + (text[i] - u'0'), Saturation);
    }
    return negative ? -value : value;
}
