#pragma once

// IExchangeRunner: how a window reaches the keyboard. The program holds one connection and runs its exchanges one
// after another on a worker of its own; a window is given the runner and starts every exchange through it, so that
// a test can hand it one that runs the exchanges where and when the test likes.

#include <BilingualText.h>
#include <OrvoHWI.h>

#include <chrono>
#include <functional>

class IExchangeRunner
{
public:
    using Job = std::function<void(CLumoHWI& device)>;

    virtual ~IExchangeRunner() = default;

    // Queues a job on the connection; it runs after every job queued before it. Never waits for the keyboard.
    virtual void run(Job job) = 0;
    // Called by a job: runs apply on the user-interface thread, in the order of the calls, once that thread gets
    // to it (also when the window that started the job is gone).
    virtual void applyOnUiThread(std::function<void()> apply) = 0;
    // Called by a job for a pause that only serves the display (a full progress bar staying for a moment); it may
    // end early.
    virtual void pauseForDisplay(std::chrono::milliseconds duration) = 0;
};

// What the user is told when an exchange with the keyboard failed.
inline constexpr BilingualText kCommunicationFailed{u"键盘通信失败！", u"Keyboard communication failed!"};
