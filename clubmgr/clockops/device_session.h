// What the two device sessions share: the worker thread their device exchanges run on,
// and the count of steps still on their way back to the window.
//
// A step is a function run on the worker (device exchanges only, no database, no
// widgets) whose result is handed to a continuation on the window's thread (database
// and messages). Continuations may start further steps; `busy()` stays true until the
// last continuation of a chain has run.
#pragma once

#include "device_worker.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <utility>

namespace clockops {

class DeviceSession : public QObject {
    Q_OBJECT
public:
    explicit DeviceSession(QObject *parent = nullptr);
    ~DeviceSession() override;

    bool busy() const { return pending_ > 0; }
    // The port the module tried, once its opening came back ("" before).
    QString portName() const { return portName_; }

    // The wait between closing one port and opening the next (300 ms; tests use 0).
    static void setSettleMilliseconds(int ms);
    static int settleMilliseconds();

    template <class R>
    void run(std::function<R()> step, std::function<void(R)> then)
    {
        ++pending_;
        worker_->post([this, step = std::move(step), then = std::move(then)]() mutable {
            R result = step();
            Deliver(this, [this, result = std::move(result), then = std::move(then)]() mutable {
                if (then)
                    then(std::move(result));
                finishStep();
            });
        });
    }
signals:
    void idle(); // the last pending step has come back

protected:
    struct Opened {
        bool ok = false;
        QString name;
    };
    // Opens the module with `openStep` on the worker after the settling time; `then`
    // learns whether the port opened.
    void openModule(std::function<Opened()> openStep, std::function<void(bool)> then);
    // Frees the module with `closeStep` after the steps already asked for.
    void closeModule(std::function<void()> closeStep);
    // Posts `closeStep`, runs everything still queued and ends the worker. Derived
    // sessions call it from their destructor, while their device members still exist.
    void stopWorker(std::function<void()> closeStep);
    DeviceWorker &worker() { return *worker_; }

private:
    void finishStep();

    std::unique_ptr<DeviceWorker> worker_;
    int pending_ = 0;
    QString portName_;
};

} // namespace clockops
