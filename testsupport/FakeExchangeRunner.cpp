/*
 * Queues each job and runs the queue from the event loop through a queued call, in order, pausing
 * while held and resuming on release.
 */
#include "FakeExchangeRunner.h"

void CFakeExchangeRunner::run(Job job)
{
    jobs.push_back(std::move(job));
    QMetaObject::invokeMethod(&context, [this] { runQueued(); }, Qt::QueuedConnection);
}

void CFakeExchangeRunner::release()
{
    held = false;
    runQueued();
}

void CFakeExchangeRunner::runQueued()
{
    while (!held && !jobs.empty()) {
        Job job = std::move(jobs.front());
        jobs.pop_front();
        job(device);
    }
}
