#pragma once

// Numbers as the key dialog's edits show and take them.

#include <cstdint>
#include <string>

// value in decimal digits, with a leading "-" when negative.
std::u16string decimalText(std::int64_t value);

// The value of a number typed into an edit: leading blanks and a sign allowed, digits up to the first non-digit,
// 0 without digits; saturated far beyond every limit the edits keep.
std::int64_t valueOfEditText(const std::u16string& text);
