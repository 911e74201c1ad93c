#pragma once

#include "SkinLayout.h"

#include <QString>

#include <string>

namespace skin {

// The text in a language: Chinese under "zh-CN", English under any other tag.
inline QString textIn(const Text& text, const std::string& language)
{
    const std::u16string_view chosen = ::textIn(text, language);
    return QString::fromUtf16(chosen.data(), static_cast<qsizetype>(chosen.size()));
}

} // namespace skin
