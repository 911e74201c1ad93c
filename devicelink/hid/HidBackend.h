#pragma once

// The small platform layer under the transport: what the library needs of the system's HID support.
// Backends live side by side (hidraw on Linux, the simulated keyboard) behind this interface.

#include "KeyboardAccess.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace hid {

// One opened HID interface.
class Device
{
public:
    virtual ~Device() = default;
    // Writes one output report (report id first, 65 bytes for the keyboard). False when it was not taken.
    virtual bool write(const std::uint8_t* report, std::size_t length) = 0;
    // Reads one input report into buffer, report id first (0 for the keyboard's unnumbered reports), waiting
    // at most timeoutMs. Returns the bytes stored, 0 when nothing arrived in time, -1 on error.
    virtual int read(std::uint8_t* buffer, std::size_t capacity, int timeoutMs) = 0;
};

// An opened interface and how the opening went: device is null unless status is Opened or Busy.
struct OpenResult
{
    std::unique_ptr<Device> device;
    OpenStatus status = OpenStatus::Failed;
    std::string node;    // the device node the backend tried; empty when it has none
    std::string problem; // Failed: what went wrong, in words, when the backend knows more than the status
};

class Backend
{
public:
    virtual ~Backend() = default;
    // Paths of the present HID interfaces in the system's order, each holding "vid_xxxx&pid_xxxx&mi_xx"
    // (lower-case hex). Empty when there are none or they cannot be listed.
    virtual std::vector<std::u16string> interfacePaths() = 0;
    // Opens an interface for reading and writing, exclusively: while one is open, a second opener's reports
    // fail. Says how it went: Opened, Busy (the device is returned, but its reports fail), or why there is no
    // device (Absent, PermissionDenied, Failed).
    virtual OpenResult tryOpen(const std::u16string& path) = 0;
};

// The backend in use: the simulated keyboard when the configuration turns it on (OrvoConfig.h), else hidraw.
Backend& currentBackend();

// Interface path in the form discovery reads: "<scheme>#vid_xxxx&pid_xxxx&mi_xx#<node>".
std::u16string interfacePath(const char* scheme, unsigned vendor, unsigned product, unsigned interface,
                             const std::string& node);
// The node name after the last '#' of such a path.
std::string nodeOfPath(const std::u16string& path);

} // namespace hid
