#pragma once

// The core's texts are UTF-16; a terminal and a file name want UTF-8.

#include <string>
#include <string_view>

// UTF-8 of a UTF-16 text; an unpaired surrogate becomes U+FFFD.
std::string toUtf8(std::u16string_view text);
// UTF-16 of a UTF-8 text; a malformed sequence becomes U+FFFD.
std::u16string fromUtf8(std::string_view text);
// Characters (code points) a UTF-8 text shows as, for lining up columns.
std::size_t displayWidth(std::string_view utf8);
