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
// text as a terminal may be shown it: control characters (C0, DEL, C1) and bytes that are no UTF-8 become
// escapes, \n, \r and \t by letter, the others as \x1b or (C1) \u009b, so that a file or a path cannot move the
// cursor, retitle the terminal or forge a line. Everything else stays as it is.
std::string printable(std::string_view utf8);
