#pragma once

#include "hid/HidBackend.h"

namespace hid {

// The simulated keyboard's backend when the simulation is on (OrvoSim.h, ORVO_SIMULATE=1, ORVO_HID_REPLAY);
// null when it is off. It presents the keyboard's interfaces 0 and 1; only interface 1 answers.
Backend* simBackendIfActive();

} // namespace hid
