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
    Changed,    // the file's size or modification time changed while it was read: text may mix two versions
    Failed,     // error holds errno
};

// What a caller tells the user of RegularFileRead::Changed.
inline constexpr const char* kChangedWhileRead = "changed while it was read; try again";

// Whether a file's size or modification time differs between two looks at it.
inline bool fileChanged(const struct stat& before, const struct stat& after)
{
    return before.st_size != after.st_size || before.st_mtim.tv_sec != after.st_mtim.tv_sec ||
           before.st_mtim.tv_nsec != after.st_mtim.tv_nsec;
}

// Reads from the start of the file into text, no more than limit + 1 bytes. 0, or errno's value.
inline int readBoundedFromStart(int fd, std::size_t limit, std::string& text)
{
    text.clear();
    char buffer[65536];
    for (off_t offset = 0;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0 || text.size() > limit)
            return 0;
        text.append(buffer, std::min(static_cast<std::size_t>(n), limit + 1 - text.size()));
        offset += n;
    }
}

// Opens without blocking, so that a FIFO without a writer cannot hang the caller, and refuses anything but a
// regular file. Reads no more than limit + 1 bytes, so that a file growing while it is read cannot flood memory.
// A file rewritten while it is read is refused (Changed) rather than handed over as a mix of two versions: its size
// or modification time changed, or a second read found other bytes (a write under way when the file was opened set
// the time before the first read began).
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
        const std::size_t expected =
            static_cast<std::size_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(info.st_size), limit + 1));
        text.reserve(expected);
        if ((error = readBoundedFromStart(fd, limit, text)) != 0) {
            result = RegularFileRead::Failed;
        } else if (text.size() > limit) {
            result = RegularFileRead::Read; // too large: the caller refuses it whatever it holds
        } else {
            std::string again;
            again.reserve(text.size());
            struct stat after;
            if ((error = readBoundedFromStart(fd, limit, again)) != 0)
                result = RegularFileRead::Failed;
            else if (text.size() == expected && again == text && ::fstat(fd, &after) == 0 && !fileChanged(info, after))
                result = RegularFileRead::Read;
            else
                result = RegularFileRead::Changed;
        }
    }
    ::close(fd);
    return result;
}
