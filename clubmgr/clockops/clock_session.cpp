/*
 * Runs the race clock's device steps on the DeviceSession worker, with one ClockDevice that only
 * the worker touches. load and readOut clear cancel_ before they start. The worker polls cancel_,
 * and cancel() or the destructor can set it from the window thread. Progress from the worker is
 * passed on through Deliver as the progress signal. Each outcome goes to the caller's
 * continuation.
 */
#include "clock_session.h"

#include "device_modules.h"

namespace clockops {

ClockSession::ClockSession(QObject *parent) : DeviceSession(parent) {}

ClockSession::~ClockSession()
{
    // Set before stopWorker, so a running load or read-out ends at its next tag or record instead
    // of running on while the destructor waits.
    cancel_ = true;
    stopWorker([this] { device_.close(); });
}

void ClockSession::open(std::function<void(bool)> then)
{
    openModule(
        [this] {
            const bool ok = device_.open();
            return Opened{ok, device_.portName()};
        },
        std::move(then));
}

void ClockSession::close()
{
    closeModule([this] { device_.close(); });
}

ProgressFn ClockSession::progressFn()
{
    // Called on the worker; the emit is handed to Deliver instead of being made directly from the
    // worker thread.
    return [this](int done, int total) { Deliver(this, [this, done, total] { emit progress(done, total); }); };
}

void ClockSession::load(LoadRequest request, std::function<void(LoadOutcome)> then)
{
    cancel_ = false;
    run<LoadOutcome>(
        [this, request = std::move(request), progress = progressFn()] { return LoadClock(device_, request, progress, cancel_); },
        std::move(then));
}

void ClockSession::readOut(ReadRequest request, std::function<void(ReadOutcome)> then)
{
    cancel_ = false;
    run<ReadOutcome>(
        [this, request = std::move(request), progress = progressFn()] { return ReadOutClock(device_, request, progress, cancel_); },
        std::move(then));
}

void ClockSession::discover(std::function<void(DiscoverOutcome)> then)
{
    // Discover neither clears cancel_ nor gets a progress callback or the cancel flag.
    run<DiscoverOutcome>([this] { return DiscoverClock(device_); }, std::move(then));
}

} // namespace clockops
