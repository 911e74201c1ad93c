#pragma once

// The keyboard as USB names it, and why the library could not open it. Discovery, the simulated keyboard and
// orvoctl take the ids from here; the udev rule (packaging/70-orvo.rules) spells them in its own syntax.

#include "OrvoExport.h"

#include <string>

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

// The outcome of the library's last attempt to open the keyboard (CLumoHWI::__createDev). __createDev answers
// true also for a node that refuses the user or that another opener holds, since its reports fail later;
// orvoctl reads the reason here to give its advice. Absent with no node before any attempt.
ORVOHWI_EXPORT KeyboardOpening lastKeyboardOpening();
