#pragma once

// A file rewritten while a reader is in the middle of it, at the moment a test chooses: after the first read of the
// armed file, its new content is written over it, so that the rest of the read comes from the new version, as when an
// editor saves a file that is being read. The test binary's own read() and pread() stand in for the C library's to
// do it; include this header in one source file of a test binary only.

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace rewrite_during_read {

inline dev_t armedDevice = 0;
inline ino_t armedInode = 0;
inline std::string armedPath;
inline std::string newContent;

// The next read of the file at path, by any reader, is followed by the file's rewrite in place with content.
inline void arm(const std::string& path, std::string content)
{
    struct stat status;
    if (::stat(path.c_str(), &status) != 0)
        return;
    armedDevice = status.st_dev;
    armedInode = status.st_ino;
    armedPath = path;
    newContent = std::move(content);
}

inline bool armed()
{
    return !armedPath.empty();
}

// Called after each read of fd: rewrites the armed file once its first read is done.
inline void afterRead(int fd, ssize_t got)
{
    struct stat status;
    if (!armed() || got <= 0 || ::fstat(fd, &status) != 0 || status.st_dev != armedDevice ||
        status.st_ino != armedInode)
        return;
    const std::string path = std::move(armedPath);
    armedPath.clear();
    const int out = static_cast<int>(::syscall(SYS_openat, AT_FDCWD, path.c_str(), O_WRONLY | O_CLOEXEC));
    if (out < 0)
        return;
    (void)::syscall(SYS_pwrite64, out, newContent.data(), newContent.size(), 0);
    ::close(out);
}

} // namespace rewrite_during_read

extern "C" ssize_t read(int fd, void* buffer, size_t count)
{
    const ssize_t got = ::syscall(SYS_read, fd, buffer, count);
    rewrite_during_read::afterRead(fd, got);
    return got;
}

extern "C" ssize_t pread(int fd, void* buffer, size_t count, off_t offset)
{
    const ssize_t got = ::syscall(SYS_pread64, fd, buffer, count, offset);
    rewrite_during_read::afterRead(fd, got);
    return got;
}
