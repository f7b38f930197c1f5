/*
 * Carries out the session's shared work: the settling time kept in one process-wide atomic, module
 * opening and closing as worker steps, and the pending count whose return to zero emits `idle`.
 */
#include "device_session.h"

#include <atomic>

namespace clockops {

namespace {
// Set by tests and the window, read when a worker opens a port.
std::atomic<int> settleMs{300};
} // namespace

DeviceSession::DeviceSession(QObject *parent) : QObject(parent), worker_(std::make_unique<DeviceWorker>()) {}

DeviceSession::~DeviceSession() = default;

void DeviceSession::setSettleMilliseconds(int ms)
{
    settleMs = ms;
}

int DeviceSession::settleMilliseconds()
{
    return settleMs;
}

void DeviceSession::openModule(std::function<Opened()> openStep, std::function<void(bool)> then)
{
    // This is set before run posts the open step, since the hold only stamps jobs posted after it.
    worker_->holdFor(settleMilliseconds());
    run<Opened>(std::move(openStep), [this, then = std::move(then)](Opened o) {
        portName_ = o.name;
        if (then)
            then(o.ok);
    });
}

void DeviceSession::closeModule(std::function<void()> closeStep)
{
    run<bool>(
        [closeStep = std::move(closeStep)] {
            closeStep();
            return true;
        },
        {});
}

void DeviceSession::stopWorker(std::function<void()> closeStep)
{
    if (!worker_)
        return;
    worker_->post(std::move(closeStep));
    // Resetting runs the worker's destructor, which drains the queue with closeStep last and joins
    // the thread; later calls return early.
    worker_.reset();
}

void DeviceSession::finishStep()
{
    if (--pending_ == 0)
        emit idle();
}

} // namespace clockops
