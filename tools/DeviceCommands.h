#pragma once

// The commands of orvoctl that talk to the keyboard: detect, version, flash, read and write (with --verify).

#include "CommandLine.h"
#include "ProgressBar.h"
#include "ToolOutput.h"

#include <DeviceConversion.h>
#include <OrvoHWI.h>

#include <memory>
#include <mutex>
#include <string>

class CDeviceCommands
{
public:
    CDeviceCommands(const Invocation& invocation, const ToolOutput& io);
    ~CDeviceCommands();
    CDeviceCommands(const CDeviceCommands&) = delete;
    CDeviceCommands& operator=(const CDeviceCommands&) = delete;

    // The commands; each returns the exit status (EXIT_OK, EXIT_DEVICE or EXIT_USAGE), the message printed on
    // failure. Their arguments come from the invocation.
    int detect();
    int version();
    int flash();
    int read();
    int write();

private:
    int verify(const KeyAssignments& keys, const LightValues& light);
    int reportWritten(std::size_t unsent);
    void warnOfValuesWrittenAsZero();
    int backUp();

    int openKeyboard();
    // The message of an exchange that failed: what was done, then what happened at the keyboard. Returns
    // EXIT_DEVICE.
    int exchangeFailed(const char* what);
    bool explainSimulationProblem();
    static std::string simulationProblem();
    bool explainPermissionProblem(bool asError);
    template <typename Exchange>
    bool withProgress(const char* label, int maximum, Exchange exchange);

    const Invocation& invocation;
    ToolOutput io;
    bool showProgress;
    CLumoHWI device;
    std::string versionText;

    HWND progressWindow = 0;
    std::mutex progressLock;
    std::unique_ptr<ProgressBar> progress; // guarded by progressLock: receivers run on the posting thread
};
