#include "clock_session.h"

#include "device_modules.h"

namespace clockops {

ClockSession::ClockSession(QObject *parent) : DeviceSession(parent) {}

ClockSession::~ClockSession()
{
    cancel_ = true;
    stopWorker([this] { device_.close(); });
}

void ClockSession::open(std::function<void(bool)> then)
{
    worker().holdFor(settleMilliseconds());
    struct Opened {
        bool ok = false;
        QString name;
    };
    run<Opened>(
        [this] {
            const bool ok = device_.open();
            return Opened{ok, device_.portName()};
        },
        [this, then = std::move(then)](Opened o) {
            portName_ = o.name;
            if (then)
                then(o.ok);
        });
}

void ClockSession::close()
{
    run<bool>(
        [this] {
            device_.close();
            return true;
        },
        {});
}

ProgressFn ClockSession::progressFn()
{
    return [this](int done, int total) { Deliver(this, [this, done, total] { emit progress(done, total); }); };
}

void ClockSession::load(LoadRequest request, std::function<void(LoadOutcome)> then)
{
    cancel_ = false;
    run<LoadOutcome>([this, request = std::move(request), progress = progressFn()] {
        return LoadClock(device_, request, progress, cancel_);
    },
                     [this, then = std::move(then)](LoadOutcome o) {
                         if (!o.deviceNo.isEmpty())
                             deviceNo_ = o.deviceNo;
                         if (then)
                             then(std::move(o));
                     });
}

void ClockSession::readOut(ReadRequest request, std::function<void(ReadOutcome)> then)
{
    cancel_ = false;
    run<ReadOutcome>([this, request = std::move(request), progress = progressFn()] {
        return ReadOutClock(device_, request, progress, cancel_);
    },
                     [this, then = std::move(then)](ReadOutcome o) {
                         if (!o.deviceNo.isEmpty())
                             deviceNo_ = o.deviceNo;
                         if (then)
                             then(std::move(o));
                     });
}

void ClockSession::discover(std::function<void(DiscoverOutcome)> then)
{
    run<DiscoverOutcome>([this] { return DiscoverClock(device_); },
                         [this, then = std::move(then)](DiscoverOutcome o) {
                             if (o.devNoRead)
                                 deviceNo_ = o.deviceNo;
                             if (then)
                                 then(std::move(o));
                         });
}

} // namespace clockops
