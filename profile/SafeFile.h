#pragma once

// Replacing a file so that a failure never damages what was there: profiles, keymap pictures, anything the user
// names as a place to write. Qt-free.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

// Writes a new file beside path with write (which gets the new file's name and returns an empty text, or why it
// failed), forces it to the disk and renames it over path, so that path holds either what it held or the whole new
// content. A symbolic link is followed to the file it names, even one that does not exist yet, and that file is
// replaced, the link kept; the new file takes the permissions of the one it replaces. A path that names anything
// but a regular file (a folder, device or pipe), or a loop of links, is refused without being opened. Returns an
// empty text on success; else why, in the system's words ("No space left on device"), with path as it was.
std::u16string replaceFileSafely(const std::filesystem::path& path,
                                 const std::function<std::u16string(const std::filesystem::path& temporary)>& write);

// replaceFileSafely with bytes already in memory.
std::u16string replaceFileSafely(const std::filesystem::path& path, std::string_view bytes);

// The system's message for an errno value, as replaceFileSafely reports it.
std::u16string systemMessage(int error);
