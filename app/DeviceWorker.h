#pragma once

#include <ExchangeRunner.h>
#include <OrvoHWI.h>

#include <QObject>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// Runs keyboard exchanges one after another on a thread of its own. The connection allows one exchange at a
// time, so a job queued while another runs waits for it; the user interface never waits on the keyboard.
// A job talks to windows by posting window messages, and hands its result to the user-interface thread with
// applyOnUiThread, so that it never writes data the user interface can reach.
//
// The worker owns the one keyboard connection and hands it to each job: nothing else in the program touches it.
class CDeviceWorker : public IExchangeRunner
{
public:
    // Construct on the user-interface thread: results are applied there.
    CDeviceWorker();
    // Waits for the queued jobs to end (each exchange is bounded by the keyboard's read time-out).
    ~CDeviceWorker() override;
    CDeviceWorker(const CDeviceWorker&) = delete;
    CDeviceWorker& operator=(const CDeviceWorker&) = delete;

    void run(Job job) override;
    // Runs a job as run does and waits until it ended. For the exchanges that the user waits for anyway
    // (connecting when the main window opens); never call it from a job.
    void runAndWait(Job job);
    void applyOnUiThread(std::function<void()> apply) override;
    // Waits until no job is queued or running, at most limit. True when idle.
    bool waitUntilIdle(std::chrono::milliseconds limit);
    // Returns early once the program is ending, since nobody looks any more.
    void pauseForDisplay(std::chrono::milliseconds duration) override;
    // From now on display pauses end at once; the program is on its way out.
    void hurry();

private:
    void loop();

    std::mutex lock;
    std::condition_variable wake;     // a job arrived or the worker must stop
    std::condition_variable idle;     // the queue ran empty
    std::condition_variable hurrying; // display pauses should end
    std::deque<Job> jobs;
    bool running = false; // a job is executing
    bool stopping = false;
    bool hurried = false;
    QObject uiContext; // lives on the user-interface thread; queued results die with it
    CLumoHWI device;   // closed when the worker ends, after its last job
    std::thread thread;
};

// The worker that every exchange of the program runs on.
CDeviceWorker& deviceWorker();

// True when the keyboard is attached. Asks the system, not the connection, so it never waits for a job.
bool keyboardAttached();
// True when the keyboard at node is attached ("/dev/hidraw3"; any keyboard for an empty node, as the simulated one
// has none).
bool keyboardAttached(const std::string& node);
