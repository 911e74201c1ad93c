/*
 * Runs queued jobs one at a time on the worker's own thread, all state guarded by one mutex. run
 * appends a job to the deque and wakes loop, which pops it and calls it with the worker's
 * connection. The running flag lets waitUntilIdle tell when nothing is queued or executing. The
 * destructor sets stopping and hurried, wakes both waits and joins, and loop drains every
 * remaining job before it returns.
 */
#include "DeviceWorker.h"

#include <algorithm>
#include <future>

CDeviceWorker::CDeviceWorker() : thread([this] { loop(); }) {}

CDeviceWorker::~CDeviceWorker()
{
    {
        std::lock_guard guard(lock);
        stopping = true;
        hurried = true;
    }
    wake.notify_all();
    hurrying.notify_all();
    thread.join();
}

void CDeviceWorker::run(Job job)
{
    {
        std::lock_guard guard(lock);
        jobs.push_back(std::move(job));
    }
    wake.notify_one();
}

void CDeviceWorker::runAndWait(Job job)
{
    std::promise<void> ended;
    std::future<void> waited = ended.get_future();
    // The job and promise are captured by reference, which holds only because the caller blocks at
    // wait until set_value; called from a job, the worker would wait on itself.
    run([&job, &ended](CLumoHWI& connection) {
        job(connection);
        ended.set_value();
    });
    waited.wait();
}

void CDeviceWorker::applyOnUiThread(std::function<void()> apply)
{
    QMetaObject::invokeMethod(&uiContext, std::move(apply), Qt::QueuedConnection);
}

bool CDeviceWorker::waitUntilIdle(std::chrono::milliseconds limit)
{
    std::unique_lock guard(lock);
    return idle.wait_for(guard, limit, [this] { return jobs.empty() && !running; });
}

void CDeviceWorker::pauseForDisplay(std::chrono::milliseconds duration)
{
    std::unique_lock guard(lock);
    hurrying.wait_for(guard, duration, [this] { return hurried; });
}

void CDeviceWorker::hurry()
{
    {
        std::lock_guard guard(lock);
        hurried = true;
    }
    hurrying.notify_all();
}

void CDeviceWorker::loop()
{
    std::unique_lock guard(lock);
    for (;;) {
        wake.wait(guard, [this] { return stopping || !jobs.empty(); });
        if (jobs.empty())
            return; // stopping, and every queued job has run
        Job job = std::move(jobs.front());
        jobs.pop_front();
        running = true;
        // Released while the job runs, so callers of run, hurry and waitUntilIdle never wait on
        // the keyboard.
        guard.unlock();
        job(device);
        guard.lock();
        running = false;
        if (jobs.empty())
            idle.notify_all();
    }
}

CDeviceWorker& deviceWorker()
{
    static CDeviceWorker worker;
    return worker;
}

bool keyboardAttached()
{
    // A connection that is never opened: presence is a look at the system's device list.
    CLumoHWI probe;
    return probe.DetectDevice();
}

bool keyboardAttached(const std::string& node)
{
    // An empty node is the simulated keyboard, which has no node of its own.
    if (node.empty())
        return keyboardAttached();
    const std::vector<KeyboardDevice> keyboards = listKeyboards();
    return std::any_of(keyboards.begin(), keyboards.end(),
                       [&node](const KeyboardDevice& keyboard) { return keyboard.node == node; });
}
