/*
 * Turns the outcome of readBoundedRegularFile into the boolean and one-line reason that
 * readWholeFile promises, with a fixed text for each refusal and the system's text for a plain
 * failure.
 */
#include "FirmwareFile.h"

#include <RegularFile.h>

#include <cerrno>
#include <cstring>

bool readWholeFile(const std::string& path, std::size_t limit, std::string* text, std::string* error, bool* changed)
{
    int code = 0;
    const RegularFileRead read = readBoundedRegularFile(path, limit, *text, code);
    // Set before the switch, so a caller learns of a change even though the read then returns
    // false.
    if (changed)
        *changed = read == RegularFileRead::Changed;
    switch (read) {
    case RegularFileRead::Read:
        return true;
    case RegularFileRead::Folder:
        *error = std::strerror(EISDIR);
        return false;
    case RegularFileRead::NotRegular:
        *error = "Not a regular file (a device, pipe or socket)";
        return false;
    case RegularFileRead::Changed:
        *error = kChangedWhileRead;
        return false;
    case RegularFileRead::Failed:
        // Only Failed reaches the strerror below, using the error code the bounded read filled in.
        break;
    }
    *error = std::strerror(code);
    return false;
}
