#pragma once

#include "OrvoConfig.h"
#include "hid/HidBackend.h"

#include <string>

namespace hid {

// The simulated keyboard's backend when the simulation is on (OrvoConfig.h);
// null when it is off. It presents the keyboard's interfaces 0 and 1; only interface 1 answers.
Backend* simBackendIfActive();

// Makes the simulated keyboard ready for config before the library takes it (orvoConfigure): with the simulation
// on and no trace, loads its state file and plugs a fresh keyboard in (every knob of OrvoSim.h reset). False,
// with problem saying why, when the state file cannot be read.
bool configureSimulation(const OrvoConfig& config, std::string& problem);

} // namespace hid
