#pragma once

// What is wrong with the simulated keyboard's state file, in parts, so that a program can say it in its user's
// language: what went wrong, the file or folder concerned and the system's reason.

#include "OrvoExport.h"

#include <string>

struct SimStateProblem
{
    enum class Kind
    {
        None,
        NoPlace,            // no ORVO_SIM_STATE, and neither XDG_STATE_HOME nor HOME to put it under
        CannotRead,         // path could not be read: reason is the system's message, or "not a regular file"
        Damaged,            // path holds no state of the keyboard
        DanglingLink,       // path is a symbolic link to target, which does not exist
        CannotCreateFolder, // the folder path could not be made
        CannotLock,         // the lock beside path could not be had
        CannotWrite,        // path could not be replaced with what the keyboard got; it still holds the old state
    };
    Kind kind = Kind::None;
    std::string path;
    std::string target; // DanglingLink: what the link names
    std::string reason;
};

// The problem in English, one line naming the path ("cannot read the simulated keyboard's state file F: ...").
ORVOHWI_EXPORT std::string simStateProblemText(const SimStateProblem& problem);

// The last problem the simulated keyboard had with its state file: when it was turned on (the simulation then stays
// off), opened, or saving what it got. Kind None once that went well again.
ORVOHWI_EXPORT SimStateProblem orvoSimStateProblem();
