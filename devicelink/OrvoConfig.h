#pragma once

// How libOrvoHWI is set up: which keyboard it talks to, where it records what it exchanges, how long it waits.
// The library reads its environment once, in orvoEnvironmentConfig, and nowhere else; a program that wants
// other settings passes them with orvoConfigure.

#include "OrvoExport.h"

#include <cstdio>
#include <string>
#include <utility>

struct OrvoConfig
{
    bool simulate = false;               // talk to the simulated keyboard instead of the system's hidraw nodes
    std::string simStateFile;            // where the simulated keyboard keeps its memory; empty: the default place
    std::string replayTrace;             // a trace the simulated keyboard answers from (turns the simulation on)
    std::string traceFile;               // every report exchanged is appended here; empty: none
    int readTimeoutMs = 2000;            // longest wait of a report read
    std::string sysfsRoot = "/sys";      // where discovery finds class/hidraw
    std::string devRoot = "/dev";        // where the hidraw device nodes are
    std::string inputDir = "/dev/input"; // the keyboards that the recording grab looks at
    std::string deviceNode;              // the keyboard to open ("/dev/hidraw3" or "hidraw3"); empty: the first one
    bool traceStartup = false;           // the program prints a marker at its first paint (bench/startup)

    // True when the simulated keyboard stands in for the real one.
    bool simulated() const { return simulate || !replayTrace.empty(); }
    // These settings with the simulated keyboard on, keeping its memory in stateFile (empty: in simStateFile).
    OrvoConfig simulating(std::string stateFile = {}) const
    {
        OrvoConfig config = *this;
        config.simulate = true;
        if (!stateFile.empty())
            config.simStateFile = std::move(stateFile);
        config.replayTrace.clear();
        return config;
    }
};

// Orvo's state folder: $XDG_STATE_HOME/orvo (when that is an absolute path), else $HOME/.local/state/orvo. Empty
// when neither is set; no shared folder is guessed in its place.
ORVOHWI_EXPORT std::string orvoStateFolder();

// The settings the environment asks for: ORVO_SIMULATE=1, ORVO_SIM_STATE (else $XDG_STATE_HOME/orvo/
// simulated-keyboard.state or ~/.local/state/orvo/simulated-keyboard.state; none without either), ORVO_HID_REPLAY,
// ORVO_HID_TRACE, ORVO_HID_TIMEOUT_MS, ORVO_SYSFS_ROOT, ORVO_DEV_ROOT, ORVO_INPUT_DIR and ORVO_TRACE_STARTUP=1. Unset
// or unusable values keep the defaults above. The library works with these until orvoConfigure is called.
ORVOHWI_EXPORT OrvoConfig orvoEnvironmentConfig();

// Replaces the library's settings; call it while no connection is open. An empty simStateFile means the default
// place and a readTimeoutMs below 1 means 2000. Turning the simulation on loads the simulated keyboard's state
// and gives a freshly plugged keyboard. False, with problem (when given) saying why, when that state cannot be
// read: the settings are then taken with the simulation off.
ORVOHWI_EXPORT bool orvoConfigure(const OrvoConfig& config, std::string* problem = nullptr);

// The settings in force.
ORVOHWI_EXPORT OrvoConfig orvoConfiguration();

// Opens path to append a trace to: a regular file only, created when missing. Opened without blocking, so that a
// FIFO cannot hang the caller; a FIFO, a device or a folder is refused. Null, with reason saying why, otherwise.
ORVOHWI_EXPORT std::FILE* orvoOpenTrace(const std::string& path, std::string* reason);

// Why the trace file could not be opened or written since the settings last changed; empty while it could.
ORVOHWI_EXPORT std::string orvoTraceProblem();
// Notes such a problem (the first one stays).
void orvoNoteTraceProblem(const std::string& reason);
