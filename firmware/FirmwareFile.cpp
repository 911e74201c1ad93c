#include "FirmwareFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool readWholeFile(const std::string& path, std::size_t limit, std::string* text, std::string* error)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat info;
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        *error = std::strerror(errno);
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        *error = S_ISDIR(info.st_mode) ? std::strerror(EISDIR) : "Not a regular file (a device, pipe or socket)";
        return false;
    }
    text->clear();
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *error = std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (n == 0 || text->size() > limit)
            break;
        text->append(buffer,
                     static_cast<std::size_t>(std::min<ssize_t>(n, static_cast<ssize_t>(limit + 1 - text->size()))));
    }
    ::close(fd);
    return true;
}
