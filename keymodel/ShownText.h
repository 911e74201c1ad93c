#pragma once

// Windows show a bounded start of a text: laying out a name of a million characters stalls a window for
// minutes, while no place shows more than a few dozen. The model and the saved files keep the whole text.

#include <cstddef>
#include <string>
#include <string_view>

// More than the widest place of any window holds in its smallest font.
inline constexpr std::size_t kLongestShownText = 256;

// The text up to limit UTF-16 units, ended by "…" when it is longer; never splits a surrogate pair.
inline std::u16string shownPart(std::u16string_view text, std::size_t limit = kLongestShownText)
{
    if (text.size() <= limit) {
        return std::u16string(text);
    }
    std::size_t cut = limit;
    if (cut > 0 && text[cut - 1] >= 0xD800 && text[cut - 1] <= 0xDBFF) {
        --cut;
    }
    std::u16string shown(text.substr(0, cut));
    shown += u'…';
    return shown;
}
