#pragma once

// Profiles between files and theAppData, with orvoctl's messages on failure.

#include "ToolOutput.h"

#include <string>

// Loads the profile at path into theAppData, which starts from the factory defaults (as the program's window
// does) so that whatever the file leaves out has its factory value. Warnings go to io.err. EXIT_OK, or
// EXIT_USAGE with the message printed when the file cannot be read or is no profile.
int loadModel(const std::string& path, const ToolOutput& io);

// Writes theAppData as a profile to path, or to io.out when path is empty or names io.out's own file (runOrvoctl
// checks that io.out took it). Warnings (names saved with U+FFFD for what XML cannot carry) go to io.err. EXIT_OK,
// or EXIT_USAGE with the message printed when the file cannot be written.
int saveModel(const std::string& path, const ToolOutput& io);
