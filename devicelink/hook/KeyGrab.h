#pragma once

// Internals of the keyboard grab, reached by the tests through the static library.

#include "OrvoHWI.h"

#include <chrono>
#include <functional>
#include <vector>

namespace keygrab {

// The safety stop: a grab ends by itself after this long without a key event.
constexpr std::chrono::milliseconds defaultIdleTimeout{60000};

// The window KeyBoardProc posts to; InstallHook sets it.
void setHookWindow(HWND window);
HWND hookWindow();

// One opened event source of the reading loop.
struct InputSource
{
    int fd;
    // False while the device still has keys held from before the grab; its events then go to the rest of the
    // desktop and are dropped here until every key is up and the grab is taken.
    bool grabbed;
};

// How the loop asks a device for its key state and grabs or releases it. Tests replace these for pipes.
struct SourceOps
{
    bool (*anyKeyDown)(int fd);         // true also when the state cannot be read
    bool (*setGrab)(int fd, bool grab); // false when the grab could not be taken or released
};
const SourceOps& evdevOps();

enum class LoopEnd
{
    Stopped,     // wakeFd became readable or hung up
    IdleTimeout, // no key event for the idle time-out
    SourcesLost, // every source ended (device gone, end of file, read error) or polling failed
};

// Reads struct input_event records from sources until one of LoopEnd happens and hands every EV_KEY event of a
// grabbed source, with its message kind, to onKey, in arrival order. Partial records are kept until complete.
// Sources that end are closed and removed; the caller closes the rest.
LoopEnd runKeyLoop(std::vector<InputSource>& sources, int wakeFd, std::chrono::milliseconds idleTimeout,
                   const SourceOps& ops, const std::function<void(unsigned message, const KeyEventRecord&)>& onKey);

// Opens every keyboard device (event*) in directory that the process can open and grabs those without held
// keys; devices another process has grabbed are skipped. Returns the opened sources, empty when none.
std::vector<InputSource> openKeyboards(const char* directory);

// InstallHook on given sources with a given idle time-out: the grab thread takes ownership of the fds and
// closes them when it ends. When a grab is already installed, only the window is replaced and the fds are
// closed. Returns IsHookInstalled().
bool installHookOn(HWND window, std::vector<InputSource> sources, std::chrono::milliseconds idleTimeout,
                   const SourceOps& ops);

} // namespace keygrab
