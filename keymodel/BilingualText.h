#pragma once

// The program's two languages and a text in both: every text the user reads that is not a key's name.

#include <string_view>

inline constexpr char LANGUAGE_CHINESE[] = "zh-CN";
inline constexpr char LANGUAGE_ENGLISH[] = "en-US";

struct BilingualText
{
    std::u16string_view zh;
    std::u16string_view en;
};

// The text in a language: Chinese under "zh-CN", English under any other tag.
constexpr std::u16string_view textIn(const BilingualText& text, std::string_view language)
{
    return language == LANGUAGE_CHINESE ? text.zh : text.en;
}
