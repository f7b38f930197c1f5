// The thread a device session talks to its device on.
//
// Every exchange with a serial device waits for the device's answer, up to the link's
// time-out (2 s). Those waits happen here, one job after the other in the order they were
// posted, never on the window's thread. A job's result goes back to the window's thread
// with `Deliver`, where the database connection lives.
#pragma once

#include <QMetaObject>
#include <QObject>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace clockops {

class DeviceWorker {
public:
    DeviceWorker();
    // Runs the jobs still queued (a session queues the closing of its port last), then ends.
    ~DeviceWorker();
    DeviceWorker(const DeviceWorker &) = delete;
    DeviceWorker &operator=(const DeviceWorker &) = delete;

    void post(std::function<void()> job);
    // Jobs posted from now on start no earlier than `ms` from now: the port's settling time
    // after another module closed it. A timed wait on this thread, not a sleep of the window.
    void holdFor(int ms);

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    struct Job {
        std::chrono::steady_clock::time_point notBefore;
        std::function<void()> work;
    };
    std::deque<Job> jobs_;
    std::chrono::steady_clock::time_point notBefore_{};
    bool stopping_ = false;
    std::thread thread_;
};

// Runs f on the thread of `context` (the window's thread for a session) once the event
// loop gets to it; dropped when `context` is gone by then.
template <class F>
void Deliver(QObject *context, F &&f)
{
    QMetaObject::invokeMethod(context, std::forward<F>(f), Qt::QueuedConnection);
}

} // namespace clockops
