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
    // at most timeoutMs (0: only what waits already). Returns the bytes stored, 0 when nothing arrived in time,
    // -1 on error.
    virtual int read(std::uint8_t* buffer, std::size_t capacity, int timeoutMs) = 0;
    // The errno of the last call that failed (ENODEV, EIO once the device is gone; EBUSY while another opener
    // holds it); 0 when the failure had none (a report taken only in part).
    virtual int lastError() const { return 0; }
};

// An opened interface and how the opening went: device is null unless status is Opened or Busy.
struct OpenResult
{
    std::unique_ptr<Device> device;
    OpenStatus status = OpenStatus::Failed;
    std::string node;    // the device node the backend tried; empty when it has none
    std::string problem; // Failed: what went wrong, in words, when the backend knows more than the status
};

// A present HID interface.
struct Interface
{
    std::u16string path; // holding "vid_xxxx&pid_xxxx&mi_xx" (lower-case hex) and, after the last '#', the node
    std::string node;    // what tryOpen opens ("/dev/hidraw3")
    std::string usbPath; // the USB device as sysfs names it ("1-2"); empty when unknown
    std::string serial;  // the USB device's serial number; empty when it has none
};

class Backend
{
public:
    virtual ~Backend() = default;
    // The present HID interfaces in the system's order. Empty when there are none or they cannot be listed.
    virtual std::vector<Interface> interfaces() = 0;
    // Their paths alone.
    std::vector<std::u16string> interfacePaths();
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
