#include "device_session.h"

namespace clockops {

namespace {
int &settleMs()
{
    static int ms = 300;
    return ms;
}
} // namespace

DeviceSession::DeviceSession(QObject *parent) : QObject(parent), worker_(std::make_unique<DeviceWorker>()) {}

DeviceSession::~DeviceSession() = default;

void DeviceSession::setSettleMilliseconds(int ms)
{
    settleMs() = ms;
}

int DeviceSession::settleMilliseconds()
{
    return settleMs();
}

void DeviceSession::stopWorker(std::function<void()> closeStep)
{
    if (!worker_)
        return;
    worker_->post(std::move(closeStep));
    worker_.reset();
}

void DeviceSession::finishStep()
{
    if (--pending_ == 0)
        emit idle();
}

} // namespace clockops
