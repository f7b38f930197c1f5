/*
 * Runs posted jobs one by one on its own thread, in post order. Each job starts no earlier than
 * the hold stamped on it when it was posted. Stopping drops those stamps, so the queue drains at
 * once before the join.
 */
#include "device_worker.h"

namespace clockops {

DeviceWorker::DeviceWorker() : thread_([this] { run(); }) {}

DeviceWorker::~DeviceWorker()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        // The remaining jobs close ports; no settling wait is owed to anybody any more.
        for (Job &job : jobs_)
            job.notBefore = {};
    }
    wake_.notify_all();
    thread_.join();
}

void DeviceWorker::post(std::function<void()> job)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The job takes the hold in force now; a later holdFor does not move it.
        jobs_.push_back({notBefore_, std::move(job)});
    }
    wake_.notify_all();
}

void DeviceWorker::holdFor(int ms)
{
    std::lock_guard<std::mutex> lock(mutex_);
    notBefore_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
}

void DeviceWorker::run()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        if (jobs_.empty()) {
            if (stopping_)
                return;
            wake_.wait(lock);
            continue;
        }
        // Only the front job's time is waited on, so post order holds even if a later job's stamp
        // is earlier.
        const auto due = jobs_.front().notBefore;
        if (!stopping_ && std::chrono::steady_clock::now() < due) {
            wake_.wait_until(lock, due);
            continue;
        }
        std::function<void()> work = std::move(jobs_.front().work);
        jobs_.pop_front();
        // The lock is released while the job runs, so posting from the window never waits on a
        // device exchange.
        lock.unlock();
        work();
        lock.lock();
    }
}

} // namespace clockops
