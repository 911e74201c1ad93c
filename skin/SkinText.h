#pragma once

#include "SkinLayout.h"

#include <QString>

#include <string>
#include <string_view>

// A text of the model or the program as a QString, unit for unit. QString::fromUtf16 and fromStdU16String read a
// leading U+FEFF or U+FFFE as a byte-order mark: a name starting with one would lose it, or come out byte-swapped.
inline QString toQString(std::u16string_view text)
{
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

namespace skin {

// The text in a language: Chinese under "zh-CN", English under any other tag.
inline QString textIn(const Text& text, const std::string& language)
{
    return toQString(::textIn(text, language));
}

} // namespace skin
