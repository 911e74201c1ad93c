#pragma once

// Reading a whole file without being blocked or flooded by what the path names instead of a regular file.
// Inline, so that the program's libraries can share it without the shared library exporting it.

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

enum class RegularFileRead
{
    Read, // text holds the file, or its first limit + 1 bytes when it is longer
    Folder,
    NotRegular, // a FIFO, a device or a socket
    Failed,     // error holds errno
};

// Opens without blocking, so that a FIFO without a writer cannot hang the caller, and refuses anything but a
// regular file. Reads no more than limit + 1 bytes, so that a file growing while it is read cannot flood memory.
inline RegularFileRead readBoundedRegularFile(const std::string& path, std::size_t limit, std::string& text, int& error)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return RegularFileRead::Failed;
    }
    struct stat info;
    RegularFileRead result = RegularFileRead::Failed;
    if (::fstat(fd, &info) != 0) {
        error = errno;
    } else if (S_ISDIR(info.st_mode)) {
        result = RegularFileRead::Folder;
    } else if (!S_ISREG(info.st_mode)) {
        result = RegularFileRead::NotRegular;
    } else {
        text.clear();
        text.reserve(
            static_cast<std::size_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(info.st_size), limit + 1)));
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                error = errno;
                break;
            }
            if (n == 0 || text.size() > limit) {
                result = RegularFileRead::Read;
                break;
            }
            text.append(buffer, std::min(static_cast<std::size_t>(n), limit + 1 - text.size()));
        }
    }
    ::close(fd);
    return result;
}
