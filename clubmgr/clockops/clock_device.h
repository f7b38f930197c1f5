// The race clock's device steps: connecting with the club's identity, loading a training
// flight or a race, reading a race back, reading the serial number. Device exchanges only
// (no database, no widgets): the clock session runs them on its worker thread, the
// benchmark also calls them directly.
#pragma once

#include "clock_readout.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

class TPigModuV6;

namespace clockops {

// How IFD_Connect went.
enum class ConnectResult { Accepted, NoPort, NoClock, Refused, Failed };

// The message for a connection that failed ("" for Accepted). When nobody answered, a
// second line says where the port is chosen.
QString ConnectFailureText(ConnectResult result, const QString &port);

// The second line for a clock that holds no race to read back.
QString NoRaceInClockText();

// Counts of long work: `done` of `total`, from the worker thread.
using ProgressFn = std::function<void(int done, int total)>;

// The module and what the clock pages keep of it between steps.
struct ClockDevice {
    ClockDevice();
    ~ClockDevice();
    std::unique_ptr<TPigModuV6> module;
    QByteArray sysIdBytes = QByteArray(8, '\0');
    QByteArray sysIdCodeBytes = QByteArray(8, '\0');
    QByteArray raceIdCode = QByteArray(8, '\0');
    QString deviceNo;

    uint32_t port() const;
    QString portName() const;
    // Opens the module (the port named by LCXS.ini or the override); false when it did not open.
    bool open();
    void close();
    ConnectResult connect();
};

// One pigeon of a load: its tag record and what the clock lists with it.
struct LoadTag {
    QString pRingNo;
    QByteArray tagRecord; // TagRecord(E_Ring, RandomCode)
    QByteArray uid;
    QByteArray label;     // registration label
};

struct LoadRequest {
    bool training = false;
    QByteArray raceId;    // "F0000001" for training
    QString loftNo;
    int32_t lon = 0, lat = 0;
    QList<LoadTag> tags;
};

struct LoadOutcome {
    ConnectResult connect = ConnectResult::Failed;
    QString error;        // the failing step's message ("" when the clock took it all)
    QStringList messages; // tags the clock refused, in order
    bool cancelled = false;
    QString holds;        // after Cancel: what the clock holds now
    QString deviceNo;
    QDateTime loaded;     // the moment the race was started
    bool started() const { return error.isEmpty() && !cancelled && connect == ConnectResult::Accepted; }
};

LoadOutcome LoadClock(ClockDevice &device, const LoadRequest &request, const ProgressFn &progress,
                      const std::atomic<bool> &cancel);

struct ReadRequest {
    QByteArray pageRace;  // the race identifier of the page's race
    QString curLoftNo;    // the member chosen last
    QString lastSiteId;   // the clock handled last
};

struct ReadOutcome {
    ConnectResult connect = ConnectResult::Failed;
    QString loftNo;       // the clock's site when it told it, else curLoftNo
    QString siteText;
    bool handledAlready = false;
    bool raceMismatch = false;
    QString clockRace;    // the race identifier the clock holds ("" when it holds none)
    bool cancelled = false;
    QString error;        // a step's message; nothing may be written then
    QList<ArrivalEntry> table;
    int accepted = 0;
    int total = 0;        // records the clock holds
    QStringList rejected; // records whose MAC did not check out, as messages
    QDateTime t2Auth, t2Device;
    int timeVari = 0;
    QString deviceNo;
    bool readable() const { return connect == ConnectResult::Accepted && error.isEmpty() && !handledAlready
                                   && !raceMismatch && !cancelled; }
};

// Connects, checks the race, reads every record (progress per record, Cancel between
// records leaves the race open in the clock), then verifies and closes the race.
ReadOutcome ReadOutClock(ClockDevice &device, const ReadRequest &request, const ProgressFn &progress,
                         const std::atomic<bool> &cancel);

struct DiscoverOutcome {
    ConnectResult connect = ConnectResult::Failed;
    bool devNoRead = false;
    QString deviceNo;
    QString portName;  // the port asked, for the messages
};

// Opens a module of its own when none is open, connects, reads the serial number and
// closes what it opened.
DiscoverOutcome DiscoverClock(ClockDevice &device);

} // namespace clockops
