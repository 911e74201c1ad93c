#pragma once

#include <ExchangeRunner.h>

#include <QObject>

#include <deque>

// Runs a window's exchanges on the user-interface thread, one after another, on a connection of its own: a job
// queued now runs once the event loop gets to it, unless the runner is held. Results are applied right after the
// job that gives them.
class CFakeExchangeRunner : public IExchangeRunner
{
public:
    void run(Job job) override;
    void applyOnUiThread(std::function<void()> apply) override { apply(); }
    void pauseForDisplay(std::chrono::milliseconds) override {}

    // While held, queued jobs wait; release runs them.
    void hold() { held = true; }
    void release();
    bool idle() const { return jobs.empty(); }

    CLumoHWI device;

private:
    void runQueued();

    std::deque<Job> jobs;
    bool held = false;
    QObject context;
};
