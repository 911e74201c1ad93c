#pragma once

// The commands of orvoctl over the same libraries as the program: the device library, the key model, the
// conversions and the profile code. Results go to out, messages and the progress bar to err.

#include "CommandLine.h"

#include <cstdio>

// Runs one parsed invocation (or prints its help) and returns the exit status (EXIT_OK, EXIT_DEVICE or EXIT_USAGE).
// out is flushed before it returns; when out did not take everything, the status is EXIT_USAGE with a message on
// err, whatever the command's own outcome.
int runOrvoctl(const Invocation& invocation, std::FILE* out, std::FILE* err);
