#pragma once
// "Discover": reads the serial number of the race clock on the serial port through a clock
// session of its own (a TPigModuV6 over wirelink on the session's worker thread), so the
// window keeps answering while the clock is waited for. Independent of the module the
// clock-operation window may hold.

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace clockops { class ClockSession; }

namespace members {

struct DiscoveryResult {
    bool found = false;
    QString deviceNo;     // up to the first zero byte, at most 9 characters
    QStringList messages; // to show, in order
};

// Opens the port, presents the club's identity, reads the device number and closes the
// port again on every path. A clock that is absent or refuses the identity gives no
// message; a missing or busy port, or an unreadable number, gives the described ones.
class ClockDiscovery : public QObject {
    Q_OBJECT
public:
    explicit ClockDiscovery(QObject* parent = nullptr);

    // clubDir holds LCXS.ini with the club's SysID; `done` runs on this object's thread.
    void start(const QString& clubDir, std::function<void(DiscoveryResult)> done);

private:
    clockops::ClockSession* session_ = nullptr;
};

}  // namespace members
