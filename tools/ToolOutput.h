#pragma once

// Where a command's results and messages go: results to out (what a script captures), messages, warnings and
// the progress bar to err.

#include <cstdio>

struct ToolOutput
{
    std::FILE* out;
    std::FILE* err;

    // Prints "orvoctl: ", the formatted message and a line end to err; returns status. The message is shown
    // printable: what it quotes of a file or a path cannot reach the terminal as control characters.
    int fail(int status, const char* format, ...) const __attribute__((format(printf, 3, 4)));
    // As fail, for a message that fails nothing (a warning).
    void say(const char* format, ...) const __attribute__((format(printf, 2, 3)));
    // Prints the formatted line to out, printable, with a line end.
    void result(const char* format, ...) const __attribute__((format(printf, 2, 3)));
};
