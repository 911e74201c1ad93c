/*
 * Formats printf-style text and passes it through printable: fail and say write to err with the
 * tool's prefix, and result writes a bare line to out.
 */
#include "ToolOutput.h"

#include "Utf8.h"

#include <cstdarg>
#include <string>

namespace {

// The length is measured on a copy of the va_list because a va_list can be walked only once. The
// second pass writes into the string, and size+1 leaves room for the terminator. A formatting
// error gives an empty text.
std::string formatted(const char* format, va_list arguments)
{
    va_list again;
    va_copy(again, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, again);
    va_end(again);
    std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    if (length > 0)
        std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    return text;
}

} // namespace

int ToolOutput::fail(int status, const char* format, ...) const
{
    va_list arguments;
    va_start(arguments, format);
    const std::string message = formatted(format, arguments);
    va_end(arguments);
    std::fprintf(err, "orvoctl: %s\n", printable(message).c_str());
    return status;
}

void ToolOutput::say(const char* format, ...) const
{
    va_list arguments;
    va_start(arguments, format);
    const std::string message = formatted(format, arguments);
    va_end(arguments);
    std::fprintf(err, "orvoctl: %s\n", printable(message).c_str());
}

void ToolOutput::result(const char* format, ...) const
{
    va_list arguments;
    va_start(arguments, format);
    const std::string line = formatted(format, arguments);
    va_end(arguments);
    std::fprintf(out, "%s\n", printable(line).c_str());
}
