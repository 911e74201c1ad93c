#include "SafeFile.h"

#include "XmlFile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file a save replaces: path, or through symbolic links the file they lead to, which need not exist yet,
// so that the links stay. Empty, with target set, or why the save is refused.
std::u16string saveTarget(const std::filesystem::path& path, std::filesystem::path& target)
{
    // As many links as the system follows itself before it gives up with ELOOP.
    constexpr int kMaxLinks = 40;
    target = path;
    for (int link = 0; link <= kMaxLinks; ++link) {
        struct stat status;
        if (::lstat(target.c_str(), &status) != 0)
            return errno == ENOENT ? std::u16string() : systemMessage(errno); // a new file
        if (S_ISREG(status.st_mode))
            return {};
        if (S_ISDIR(status.st_mode))
            return systemMessage(EISDIR);
        if (!S_ISLNK(status.st_mode))
            return u"Not a regular file (a device, pipe or socket); it was left as it was";
        std::error_code error;
        const std::filesystem::path next = std::filesystem::read_symlink(target, error);
        if (error)
            return systemMessage(error.value());
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return systemMessage(ELOOP);
}

// A save writes ".NAME.PID.N.tmp" beside the target and renames it over the target. NAME is the target's name, cut
// so that the temporary's fits wherever the target's does: the rest takes at most 15 bytes.
constexpr std::size_t kTemporaryNameRoom = NAME_MAX - 1 - 15;

std::string temporaryStem(const std::filesystem::path& target)
{
    const std::string name = target.filename().string();
    return "." + name.substr(0, std::min(name.size(), kTemporaryNameRoom)) + ".";
}

// Removes the temporaries that saves of the same name by processes now gone left in folder (killed, or stopped by
// the file size limit before they could clean up). A live process's temporary is its save in progress.
void removeLeftTemporaries(const std::filesystem::path& folder, const std::string& stem)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(stem) || !name.ends_with(".tmp"))
            continue;
        const std::string_view rest = std::string_view(name).substr(stem.size());
        long pid = 0;
        const auto [end, failure] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
        if (failure != std::errc() || pid <= 0 || pid == ::getpid() || *end != '.')
            continue;
        std::size_t attempt = 0;
        const std::string_view after = std::string_view(end + 1, rest.data() + rest.size() - end - 1);
        const auto [attemptEnd, attemptFailure] = std::from_chars(after.data(), after.data() + after.size(), attempt);
        if (attemptFailure != std::errc() ||
            std::string_view(attemptEnd, after.data() + after.size() - attemptEnd) != ".tmp")
            continue;
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            ::unlink(entry.path().c_str());
    }
}

} // namespace

std::u16string systemMessage(int error)
{
    return DecodeText(65001, std::strerror(error));
}

std::u16string replaceFileSafely(const std::filesystem::path& path,
                                 const std::function<std::u16string(const std::filesystem::path& temporary)>& write)
{
    std::filesystem::path target;
    if (std::u16string refusal = saveTarget(path, target); !refusal.empty())
        return refusal;
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    std::filesystem::path temporary;
    int fd = -1;
    const std::string stem = temporaryStem(target);
    removeLeftTemporaries(folder, stem);
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = folder / (stem + std::to_string(getpid()) + "." + std::to_string(attempt) + ".tmp");
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return systemMessage(errno);
    }
    if (fd < 0)
        return systemMessage(EEXIST);
    struct stat existing;
    if (::stat(target.c_str(), &existing) == 0)
        (void)::fchmod(fd, existing.st_mode & 07777); // the file keeps the permissions it had
    ::close(fd);

    const auto discard = [&temporary](std::u16string reason) {
        ::unlink(temporary.c_str());
        return reason;
    };
    if (std::u16string failure = write(temporary); !failure.empty())
        return discard(std::move(failure));
    fd = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        const int failure = errno;
        if (fd >= 0)
            ::close(fd);
        return discard(systemMessage(failure));
    }
    ::close(fd);
    if (::rename(temporary.c_str(), target.c_str()) != 0)
        return discard(systemMessage(errno));
    // The new name reaches the disk with the folder.
    fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return {};
}

std::u16string replaceFileSafely(const std::filesystem::path& path, std::string_view bytes)
{
    return replaceFileSafely(path, [bytes](const std::filesystem::path& temporary) {
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd < 0)
            return systemMessage(errno);
        std::string_view rest = bytes;
        while (!rest.empty()) {
            const ssize_t put = ::write(fd, rest.data(), rest.size());
            if (put < 0 && errno == EINTR)
                continue;
            if (put < 0) {
                const int failure = errno;
                ::close(fd);
                return systemMessage(failure);
            }
            rest.remove_prefix(static_cast<std::size_t>(put));
        }
        // A network or quota file system may report a failed write only when the file is closed.
        return ::close(fd) == 0 ? std::u16string() : systemMessage(errno);
    });
}
