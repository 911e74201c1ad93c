#pragma once

// Reading a file that is to be checked before anything of it reaches the keyboard.

#include <cstddef>
#include <string>

// Reads a whole regular file, or its first limit + 1 bytes when it is longer. False with the reason in *error
// when it cannot be read or is no regular file: a FIFO without a writer would block for ever, a device might
// never end. Opening does not block, so a FIFO is refused rather than waited on. A file whose size or modification
// time changed while it was read is refused too, and *changed (if given) set: it may be a mix of two files. *text
// is unspecified on failure.
bool readWholeFile(const std::string& path, std::size_t limit, std::string* text, std::string* error,
                   bool* changed = nullptr);
