#pragma once

#include "hid/HidBackend.h"

namespace hid {

// Linux hidraw: interfaces from <sysfs>/class/hidraw (ORVO_SYSFS_ROOT, default /sys), nodes under
// <dev> (ORVO_DEV_ROOT, default /dev).
Backend& hidrawBackend();

} // namespace hid
