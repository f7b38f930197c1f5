// The race clock's session: owns the clock module (its port) on a worker thread and runs
// the clock's device steps there (load, read-out, Discover). Widget-free; the clock window
// creates one for its pages, the Member page one for Discover.
//
// Methods are called on the window's thread; results come back to the continuation on
// that thread, where the database work and the messages belong.
#pragma once

#include "clock_device.h"
#include "device_session.h"

#include <atomic>

namespace clockops {

class ClockSession : public DeviceSession {
    Q_OBJECT
public:
    explicit ClockSession(QObject *parent = nullptr);
    ~ClockSession() override;

    // Opens the clock module after the settling time; `then` learns whether the port opened.
    void open(std::function<void(bool)> then);
    void close();

    void load(LoadRequest request, std::function<void(LoadOutcome)> then);
    void readOut(ReadRequest request, std::function<void(ReadOutcome)> then);
    void discover(std::function<void(DiscoverOutcome)> then);

    // Ends a load or read-out at the next tag or record.
    void cancel() { cancel_ = true; }

signals:
    void progress(int done, int total);

private:
    ProgressFn progressFn();

    ClockDevice device_; // worker only
    std::atomic<bool> cancel_{false};
};

} // namespace clockops
