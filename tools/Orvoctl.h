#pragma once

// The commands of orvoctl over the same libraries as the program: the device library, the key model, the
// conversions and the profile code. Results go to out, messages and the progress bar to err.

#include "CommandLine.h"

#include <cstdio>

// Runs one parsed invocation and returns the exit status (EXIT_OK, EXIT_DEVICE or EXIT_USAGE).
int runOrvoctl(const Invocation& invocation, std::FILE* out, std::FILE* err);
