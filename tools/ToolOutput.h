#pragma once

// Where a command's results and messages go: results to out (what a script captures), messages, warnings and
// the progress bar to err.

#include <cstdio>

struct ToolOutput
{
    std::FILE* out;
    std::FILE* err;

    // Prints "orvoctl: ", the formatted message and a line end to err; returns status.
    int fail(int status, const char* format, ...) const __attribute__((format(printf, 3, 4)));
};
