#include "hid/linux/HidrawBackend.h"

#include "OrvoConfig.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string readFirstLine(const fs::path& file)
{
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// Value of KEY=value in a uevent file; empty when absent.
std::string ueventValue(const fs::path& file, const std::string& key)
{
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() > key.size() && line.compare(0, key.size(), key) == 0 && line[key.size()] == '=')
            return line.substr(key.size() + 1);
    }
    return {};
}

struct HidIdentity
{
    unsigned vendor;
    unsigned product;
    unsigned interface;
    std::string usbPath; // the USB device's sysfs name ("1-2"); empty when the HID device is no USB one
    std::string serial;
};

std::optional<HidIdentity> identify(const fs::path& hidrawEntry)
{
    std::error_code error;
    fs::path device = fs::canonical(hidrawEntry / "device", error);
    if (error)
        return std::nullopt;
    // HID_ID=bus:vendor:product, each in hex (0003:00000483:00004060).
    std::string id = ueventValue(device / "uevent", "HID_ID");
    unsigned bus = 0, vendor = 0, product = 0;
    if (std::sscanf(id.c_str(), "%x:%x:%x", &bus, &vendor, &product) != 3)
        return std::nullopt;
    // The USB interface is the HID device's parent; HID_PHYS ends in "/inputN" when it cannot be read.
    unsigned interface = 0;
    std::string number = readFirstLine(device.parent_path() / "bInterfaceNumber");
    if (number.empty() || std::sscanf(number.c_str(), "%x", &interface) != 1) {
        std::string phys = ueventValue(device / "uevent", "HID_PHYS");
        std::size_t input = phys.rfind("/input");
        if (input == std::string::npos || std::sscanf(phys.c_str() + input + 6, "%u", &interface) != 1)
            return std::nullopt;
    }
    // Above the USB interface lies the USB device: its name is the bus and port path, and it may have a serial.
    HidIdentity identity{vendor, product, interface, {}, {}};
    const fs::path usbDevice = device.parent_path().parent_path();
    if (fs::exists(usbDevice / "idVendor", error)) {
        identity.usbPath = usbDevice.filename().string();
        identity.serial = readFirstLine(usbDevice / "serial");
    }
    return identity;
}

// hidraw10 after hidraw9: the kernel's order of creation.
bool nodeBefore(const std::string& a, const std::string& b)
{
    auto number = [](const std::string& name) {
        return std::strtoul(name.c_str() + std::strlen("hidraw"), nullptr, 10);
    };
    if (number(a) != number(b))
        return number(a) < number(b);
    return a < b;
}

class HidrawDevice : public hid::Device
{
public:
    // fd -1: the node could not be had, for the reason openError.
    HidrawDevice(int fd, int openError) : fd(fd), error(openError) {}
    ~HidrawDevice() override
    {
        if (fd >= 0)
            ::close(fd);
    }

    bool write(const std::uint8_t* report, std::size_t length) override
    {
        if (fd < 0)
            return false;
        ssize_t n;
        do
            n = ::write(fd, report, length);
        while (n < 0 && errno == EINTR);
        if (n == static_cast<ssize_t>(length))
            return true;
        error = n < 0 ? errno : 0; // a report taken in part has no errno
        return false;
    }

    int read(std::uint8_t* buffer, std::size_t capacity, int timeoutMs) override
    {
        if (fd < 0 || capacity == 0)
            return -1;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd entry{fd, POLLIN, 0};
            int ready = ::poll(&entry, 1, static_cast<int>(std::max<long long>(0, left.count())));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready < 0)
                return failed(errno);
            if (ready == 0)
                return 0;
            break;
        }
        // The keyboard's input reports are unnumbered: hidraw hands over the 64 data bytes without report id.
        std::uint8_t data[256];
        ssize_t n;
        do
            n = ::read(fd, data, sizeof data);
        while (n < 0 && errno == EINTR);
        // A gone device's node fails with EIO; it never reports an end of file.
        if (n <= 0)
            return failed(n < 0 ? errno : EIO);
        buffer[0] = 0;
        std::size_t stored = std::min(capacity - 1, static_cast<std::size_t>(n));
        std::memcpy(buffer + 1, data, stored);
        return static_cast<int>(stored + 1);
    }

    int lastError() const override { return error; }

private:
    int failed(int why)
    {
        error = why;
        return -1;
    }

    int fd;
    int error;
};

class HidrawBackend : public hid::Backend
{
public:
    std::vector<hid::Interface> interfaces() override
    {
        fs::path classDir = fs::path(orvoConfiguration().sysfsRoot) / "class" / "hidraw";
        std::error_code error;
        std::vector<std::string> nodes;
        for (fs::directory_iterator it(classDir, error), end; !error && it != end; it.increment(error)) {
            std::string name = it->path().filename().string();
            if (name.rfind("hidraw", 0) == 0)
                nodes.push_back(name);
        }
        std::sort(nodes.begin(), nodes.end(), nodeBefore);
        std::vector<hid::Interface> found;
        for (const std::string& node : nodes) {
            if (auto identity = identify(classDir / node))
                found.push_back({hid::interfacePath("hid", identity->vendor, identity->product, identity->interface, node),
                                 nodePath(node), identity->usbPath, identity->serial});
        }
        return found;
    }

    hid::OpenResult tryOpen(const std::u16string& path) override
    {
        hid::OpenResult result;
        result.node = nodePath(hid::nodeOfPath(path));
        int fd = ::open(result.node.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) {
            result.status = openFailure(errno);
            return result;
        }
        // hidraw itself lets every opener in; the lock makes a second copy of the program fail its reports.
        result.status = OpenStatus::Opened;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            fd = -1;
            result.status = OpenStatus::Busy;
        }
        result.device = std::make_unique<HidrawDevice>(fd, EBUSY);
        return result;
    }

private:
    static std::string nodePath(const std::string& node)
    {
        return (fs::path(orvoConfiguration().devRoot) / node).string();
    }

    static OpenStatus openFailure(int error)
    {
        switch (error) {
        case EACCES:
        case EPERM:
            return OpenStatus::PermissionDenied;
        case ENOENT:
        case ENODEV:
        case ENXIO:
            return OpenStatus::Absent; // unplugged between the listing and the opening
        default:
            return OpenStatus::Failed;
        }
    }
};

} // namespace

namespace hid {

Backend& hidrawBackend()
{
    static HidrawBackend backend;
    return backend;
}

} // namespace hid
