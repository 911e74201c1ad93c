#pragma once

// The keyboard as USB names it, and why the library could not open it. Discovery, the simulated keyboard and
// orvoctl take the ids from here; the udev rule (packaging/70-orvo.rules) spells them in its own syntax.

#include "OrvoExport.h"

#include <string>
#include <vector>

constexpr unsigned kKeyboardVendorId = 0x0483;
constexpr unsigned kKeyboardProductId = 0x4060;
constexpr unsigned kKeyboardInterface = 1; // the configuration interface; interface 0 carries the keystrokes

// How an opening of the keyboard's interface went.
enum class OpenStatus
{
    Opened,           // the connection is ours
    Absent,           // no interface of the keyboard, or its node is gone
    PermissionDenied, // the node exists but refuses this user (no udev rule)
    Busy,             // another opener holds the keyboard; the connection exists but its reports fail
    Failed,           // any other failure to open
};

struct KeyboardOpening
{
    OpenStatus status = OpenStatus::Absent;
    std::string node;    // the device node tried ("/dev/hidraw3"); empty when none was tried
    std::string problem; // Failed: what went wrong in words ("cannot read the replay trace …"), else empty
};

// Why the last exchange of a connection failed (CLumoHWI::lastExchangeFailure).
enum class ExchangeFault
{
    None,            // it went through
    Unplugged,       // the keyboard went away: its node failed with ENODEV or EIO, or is gone
    Busy,            // another program holds the keyboard (its lock)
    NoPermission,    // the keyboard's node refuses this user
    NotAnswering,    // no reply came in time
    UnexpectedReply, // replies came, but none the exchange asked for (or a version that is no text)
    Failed,          // any other failure of the system; systemError names it
};

struct ExchangeFailure
{
    ExchangeFault fault = ExchangeFault::None;
    int systemError = 0; // the errno of a Failed call; 0 when the system gave none
};

// One keyboard attached: interface 1 of a device with vendor 0483 and product 4060.
struct KeyboardDevice
{
    std::string node;    // the device node the library opens ("/dev/hidraw3")
    std::string usbPath; // the USB device as sysfs names it: bus and ports ("1-2", "3-1.4" behind a hub); may be empty
    std::string serial;  // the device's serial number; empty when it reports none
};

// Every keyboard attached, in discovery order (only the one OrvoConfig::deviceNode names, when it is set); empty
// when there is none.
ORVOHWI_EXPORT std::vector<KeyboardDevice> listKeyboards();

// The outcome of the library's last attempt to open the keyboard (CLumoHWI::__createDev). __createDev answers
// true also for a node that refuses the user or that another opener holds, since its reports fail later;
// orvoctl reads the reason here to give its advice. Absent with no node before any attempt.
ORVOHWI_EXPORT KeyboardOpening lastKeyboardOpening();
