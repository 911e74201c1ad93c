#include "ToolOutput.h"

#include <cstdarg>

int ToolOutput::fail(int status, const char* format, ...) const
{
    std::fputs("orvoctl: ", err);
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(err, format, arguments);
    va_end(arguments);
    std::fputc('\n', err);
    return status;
}
