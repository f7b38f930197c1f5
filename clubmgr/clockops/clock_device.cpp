/*
 * Drives the race clock through its port in three ways: it connects with the club's identity
 * bytes, loads a tag list and a race, and reads a race's records back, verifies them and closes
 * the race, or it only reads the serial number. A ClockDevice carries the open module plus the
 * identity bytes, race code and device number that the steps fill in and later steps reuse.
 * LoadClock, ReadOutClock and DiscoverClock each begin by calling connect, which refreshes the
 * identity bytes. In LoadClock and ReadOutClock a failing device step throws ClockOpError, and the
 * function catches it into the outcome's error text, so callers inspect outcome fields rather than
 * catching.
 */
#include "clock_device.h"

#include "clock_keys.h"
#include "clock_values.h"
#include "device_link.h"
#include "device_modules.h"

#include <QLocale>

#include <racetimer.h>

#include <cmath>

namespace clockops {

namespace {

// Link errors that mean nobody answered on the port.
bool NobodyAnswered(int32_t error)
{
    // Only these exact codes count as no answer; any other code goes on to ClockRefused and
    // otherwise becomes Failed.
    return error == 257 || error == 259 || error == 260 || error == 261;
}

// The clock's own refusals of IFD_Connect: another club's clock, or a wrong code.
bool ClockRefused(int32_t error)
{
    return error == 0x11 || error == 0x12;
}

// Library calls return nonzero on success. A zero status becomes a ClockOpError with the message,
// and the try in LoadClock or ReadOutClock turns it into the outcome's error.
void Require(int16_t status, const char *message)
{
    if (status == 0)
        throw ClockOpError(QString::fromUtf8(message));
}

// Always groups thousands the English way, whatever the system locale: 1234 becomes "1,234".
QString Count(int n)
{
    return QLocale(QLocale::English).toString(n);
}

} // namespace

QString NoRaceInClockText()
{
    return QStringLiteral("The clock holds no race to read: load the race into it on \"Create Timer Race\" "
                          "before the basketing, then read it here after the race.");
}

// NoPort and NoClock share one message, because either way nothing answered. Accepted gives an
// empty text, and Failed falls through to the generic text after the switch.
QString ConnectFailureText(ConnectResult result, const QString &port)
{
    switch (result) {
    case ConnectResult::Accepted: return QString();
    case ConnectResult::NoPort:
    case ConnectResult::NoClock:
        return QStringLiteral("no clock answering on ") + port
               + QStringLiteral("\nIs the clock attached and switched on? Its port is chosen under \"Clock port :\" "
                                "at the top of the Clock Operation window.");
    case ConnectResult::Refused:
        return QStringLiteral("the clock refused this club")
               + QStringLiteral("\nThe clock is set up for another system identity. The club's is under \"System ID :\" "
                                "at the top of the Clock Operation window.");
    case ConnectResult::Failed: break;
    }
    return QStringLiteral("IFD_Connect NOT OK !");
}

ClockDevice::ClockDevice() = default;
ClockDevice::~ClockDevice() = default;

uint32_t ClockDevice::port() const
{
    // Gives 0 when no module is open, the same handle value that connect treats as no port.
    return module ? static_cast<uint32_t>(module->PortHandle) : 0;
}

QString ClockDevice::portName() const
{
    return module ? module->PortName : QString();
}

bool ClockDevice::open()
{
    // Replaces any module already open. Success is judged only by a nonzero PortHandle after
    // construction.
    module = std::make_unique<TPigModuV6>();
    return module->PortHandle != 0;
}

void ClockDevice::close()
{
    module.reset();
}

ConnectResult ClockDevice::connect()
{
    // Checked first, so connect on a closed device returns NoPort instead of touching a null
    // module.
    if (!module || module->PortHandle == 0)
        return ConnectResult::NoPort;
    // The identity bytes are refreshed from the module on every connect. Later steps use them for
    // the owner text, the race code and the record checks.
    sysIdBytes = module->SysIdBytes();
    sysIdCodeBytes = module->SysIdCodeBytes();
    // ClockConnect returns nonzero when accepted. Only on failure is the error code read, to tell
    // no answer from a refusal.
    if (link::ClockConnect(port(), reinterpret_cast<const uint8_t *>(sysIdBytes.constData()),
                           reinterpret_cast<const uint8_t *>(sysIdCodeBytes.constData()))
        != 0)
        return ConnectResult::Accepted;
    const int32_t error = link::ClockGetErrCode(port());
    if (NobodyAnswered(error))
        return ConnectResult::NoClock;
    return ClockRefused(error) ? ConnectResult::Refused : ConnectResult::Failed;
}

// Sends the tag list, then the site, then creates, fills, confirms and starts the race. A refused
// tag is only added to messages and the load goes on. Any other failing step throws, ends the
// load, and sets out.error.
LoadOutcome LoadClock(ClockDevice &device, const LoadRequest &request, const ProgressFn &progress,
                      const std::atomic<bool> &cancel)
{
    LoadOutcome out;
    out.connect = device.connect();
    if (out.connect != ConnectResult::Accepted)
        return out;
    const uint32_t port = device.port();
    const QByteArray &raceId = request.raceId;
    const int tags = static_cast<int>(request.tags.size());
    // Progress has one step per tag sent and, for a race, one more per tag added to the race. So
    // 50 tags give a total of 100 for a race and 50 for training.
    const int total = request.training ? tags : 2 * tags;
    int done = 0;
    try {
        // The tag list; a refused tag is told and the list goes on.
        if (PGT_StartTag(port, 0) == 0) {
            // When the list cannot be opened, no tag is sent, yet the list is still closed and the
            // site and race steps still run.
            out.messages << QStringLiteral("Error in PGT_StartTag ! ");
        } else {
            for (const LoadTag &t : request.tags) {
                // On cancel the list is closed before returning, and the message quotes the count
                // the clock reports for the closed list.
                if (cancel) {
                    uint32_t count = 0;
                    PGT_CloseTag(port, &count);
                    out.cancelled = true;
                    out.holds = QStringLiteral("Load cancelled: the clock holds %1 of %2 tags and no race; load it again.")
                                    .arg(Count(static_cast<int>(count)), Count(tags));
                    return out;
                }
                if (PGT_SetTag(port, t.tagRecord.constData(), 0, t.uid.constData(), t.label.constData()) == 0)
                    out.messages << QStringLiteral("Error in PGT_SetTag : ") + t.pRingNo;
                if (progress)
                    progress(++done, total);
            }
        }
        uint32_t count = 0;
        if (PGT_CloseTag(port, &count) == 0)
            out.messages << QStringLiteral("Error in PGT_CloseTag ! ");

        // The site.
        bool ok = false;
        // The serial number is read after the tag list and kept on both the device and the
        // outcome. When it cannot be read, the load stops, with a different message text for
        // training.
        const QString deviceNo = device.module->ReadDeviceNo(&ok);
        if (!ok)
            throw ClockOpError(request.training ? QString::fromUtf8("IFDGetDevNo 失敗 !") : QStringLiteral("IFDGetDevNo Fail !"));
        device.deviceNo = deviceNo;
        out.deviceNo = deviceNo;
        // Training and race pass different first mode values; the other two values are the same
        // for both.
        Require(PGT_SetUploadMode(port, request.training ? 130 : 131, 131, 120), "PGT_SetUploadMode Fail !");
        Require(PGT_SetSiteInfo(port, request.loftNo.toUtf8().constData(), request.lon, request.lat),
                "PGT_SetSiteInfo Fail !");

        // The race with its tags.
        const QByteArray owner = ZeroTerminated(device.sysIdBytes.left(8));
        // The owner is the first 8 identity bytes plus a terminating zero, because the library
        // takes texts.
        Require(PGT_CreateRace(port, raceId.constData(), owner.constData()), "Error in PGT_CreateRace ! ");
        // Training skips adding tags to the race, which is why its progress total counts one pass.
        if (!request.training) {
            int added = 0;
            for (const LoadTag &t : request.tags) {
                // A cancel here leaves a created race that has not been started. The message
                // counts only the tags the clock accepted.
                if (cancel) {
                    out.cancelled = true;
                    out.holds = QStringLiteral("Load cancelled: the clock holds race %1 with %2 of %3 pigeons, not "
                                               "started; load it again.")
                                    .arg(QString::fromLatin1(raceId), Count(added), Count(tags));
                    return out;
                }
                if (PGT_AddRaceTag(port, raceId.constData(), t.tagRecord.constData(), t.uid.constData()) == 0)
                    out.messages << QStringLiteral("Error in PGT_AddRaceTag : ") + t.pRingNo;
                else
                    ++added;
                if (progress)
                    progress(++done, total);
            }
        }
        Require(PGT_SetRaceDesc(port, raceId.constData(), request.training ? "Train" : "Race"),
                "Error in PGT_SetRaceDesc ! ");
        Require(PGT_SetRaceMode(port, raceId.constData(), 128), "Error in PGT_SetRaceMode ! ");
        // Kept on the device for the confirm call. ReadOutClock computes it the same way, from the
        // race identifier and the identity code bytes read at connect.
        device.raceIdCode = RaceIdCodeFor(QString::fromLatin1(raceId), device.sysIdCodeBytes);
        Require(PGT_ConfirmRace_V2(port, raceId.constData(), reinterpret_cast<const uint8_t *>(device.raceIdCode.constData()),
                                   OleFromDateTime(QDateTime::currentDateTime())),
                "Error in PGT_ConfirmRace ! ");
        // Stamped after confirmation but before the start call, so a failing start leaves loaded
        // set alongside the error.
        out.loaded = QDateTime::currentDateTime();
        Require(PGT_StartRace(port, raceId.constData(), request.training ? 1 : 3), "Error in PGT_StartRace ! ");
    } catch (const ClockOpError &e) {
        out.error = QString::fromStdString(e.what());
    }
    return out;
}

namespace {

// The records of the race, then its verification and close; fills `out` or throws.
void ReadRecords(ClockDevice &device, const QByteArray &raceId, ReadOutcome &out, const ProgressFn &progress,
                 const std::atomic<bool> &cancel)
{
    // Makes one table slot for each record the clock reports, so an unreadable or rejected record
    // leaves a default entry at its index. After the loop it verifies and closes the race, reads
    // both T2 times and the serial number again, and throws on any failure.
    const uint32_t port = device.port();
    uint32_t count = 0;
    // When the count cannot be read, no record is read, but verification and close still run.
    if (PGT_GetRaceTagCount(port, raceId.constData(), 128, &count) != 0) {
        out.total = static_cast<int>(count);
        out.table.resize(static_cast<qsizetype>(count));
        const QByteArray sysId = ZeroTerminated(device.sysIdBytes.left(8));
        const QByteArray devNo = device.deviceNo.toLatin1();
        for (uint32_t i = 0; i < count; ++i) {
            if (cancel) {
                // Nothing is closed: the clock keeps its records for the next read-out.
                out.cancelled = true;
                return;
            }
            // Reported before each record is fetched, so the first call is 1 of total.
            if (progress)
                progress(static_cast<int>(i) + 1, out.total);
            char record[128] = {};
            // Error codes of 257 and above end the loop; smaller codes skip only this record.
            // Either way, verification and close still follow.
            if (PGT_GetRaceRecord(port, raceId.constData(), 128, static_cast<uint16_t>(i), record) == 0) {
                // A clock that stopped answering is not asked for every further record:
                // each question would wait out the whole time-out.
                if (link::ClockGetErrCode(port) >= 257)
                    break;
                continue;
            }
            // Each record is checked against the identity, device number, race identifier and race
            // code. A record that fails keeps its raw text in rejected and leaves its slot empty.
            if (PGT_CheckRecord(record, sysId.constData(), devNo.constData(), raceId.constData(),
                                reinterpret_cast<const uint8_t *>(device.raceIdCode.constData()))
                == 0) {
                out.rejected << QString::fromUtf8("MAC Code 不合 PigeonRec ！PigeonRec=") + QString::fromLatin1(record);
                continue;
            }
            ++out.accepted;
            out.table[static_cast<qsizetype>(i)] = EntryFromRecord(QString::fromLatin1(record));
        }
    }
    if (PGT_VerifyRace(port, raceId.constData(), reinterpret_cast<const uint8_t *>(device.raceIdCode.constData())) == 0)
        throw ClockOpError("PGT_VerifyRace Fail !");
    if (PGT_CloseRace_V2(port, raceId.constData(), OleFromDateTime(QDateTime::currentDateTime())) == 0)
        throw ClockOpError("PGT_CloseRace Fail !");
    // If either T2 read fails, the same message is thrown.
    double t2Device = 0.0, t2Auth = 0.0;
    if (PGT_GetRaceT2Device_V2(port, raceId.constData(), &t2Device) == 0
        || PGT_GetRaceT2Auth_V2(port, raceId.constData(), &t2Auth) == 0)
        throw ClockOpError("PGT_GetRaceT2Device Fail !");
    bool ok = false;
    const QString deviceNo = device.module->ReadDeviceNo(&ok);
    if (!ok)
        throw ClockOpError("IFDGetDevNo Fail !");
    device.deviceNo = deviceNo;
    out.deviceNo = deviceNo;
    out.t2Auth = DateTimeFromOle(t2Auth);
    out.t2Device = DateTimeFromOle(t2Device);
    // Whole seconds, truncated toward zero; the difference of two date values is first
    // brought to whole milliseconds, or 5 s would come out as 4.999... and truncate to 4.
    const long long deviationMs = std::llround((t2Device - t2Auth) * 86400000.0);
    out.timeVari = static_cast<int>(deviationMs / 1000);
}

} // namespace

// Records are read only when the clock is not the one handled last and holds the page's race.
// Otherwise the outcome returns with handledAlready or raceMismatch set.
ReadOutcome ReadOutClock(ClockDevice &device, const ReadRequest &request, const ProgressFn &progress,
                         const std::atomic<bool> &cancel)
{
    ReadOutcome out;
    out.loftNo = request.curLoftNo;
    out.connect = device.connect();
    if (out.connect != ConnectResult::Accepted)
        return out;
    const uint32_t port = device.port();
    char site[64] = {};
    int32_t lon = 0, lat = 0;
    // loftNo keeps curLoftNo when the site cannot be read. siteText is taken from the buffer
    // either way, so it is empty then because the buffer starts zeroed. Both read at most 16
    // bytes.
    if (PGT_GetSiteInfo(port, site, &lon, &lat) != 0)
        out.loftNo = QString::fromUtf8(site, static_cast<int>(qstrnlen(site, 16)));
    out.siteText = QString::fromUtf8(site, static_cast<int>(qstrnlen(site, 16)));
    // An empty site names no clock (a cleared clock tells none): it never counts as the
    // clock handled last, or a clock holding no race would be passed over without a word.
    if (!out.loftNo.isEmpty() && out.loftNo == request.lastSiteId) {
        out.handledAlready = true;
        return out;
    }
    try {
        char raceText[16] = {};
        uint32_t state = 0;
        if (PGT_GetCurrentRace(port, raceText, &state) == 0)
            throw ClockOpError(QStringLiteral("PGT_GetCurrentRace Fail !\n") + NoRaceInClockText());
        // At most 8 bytes, stopping early at a zero byte, and compared byte for byte with the
        // page's race.
        const QByteArray clockRace = QByteArray(raceText, static_cast<int>(qstrnlen(raceText, 8)));
        out.clockRace = QString::fromLatin1(clockRace);
        if (clockRace != request.pageRace) {
            out.raceMismatch = true;
            return out;
        }
        // The race code and serial number are derived here, so the read-out does not depend on an
        // earlier load with this device.
        device.raceIdCode = RaceIdCodeFor(QString::fromLatin1(clockRace), device.sysIdCodeBytes);
        bool ok = false;
        device.deviceNo = device.module->ReadDeviceNo(&ok);
        if (!ok)
            throw ClockOpError("IFDGetDevNo Fail !");
        ReadRecords(device, clockRace, out, progress, cancel);
    } catch (const ClockOpError &e) {
        out.error = QString::fromStdString(e.what());
    }
    return out;
}

DiscoverOutcome DiscoverClock(ClockDevice &device)
{
    DiscoverOutcome out;
    // Remembers whether it opened the module, so that a module the caller already holds stays open
    // afterwards.
    const bool ownModule = !device.module;
    // The result of open is ignored: a module with a zero handle makes connect return NoPort.
    if (ownModule)
        device.open();
    out.portName = device.portName();
    out.connect = device.connect();
    if (out.connect == ConnectResult::Accepted) {
        out.deviceNo = device.module->ReadDeviceNo(&out.devNoRead);
        // The device's deviceNo is overwritten only when the read succeeded.
        if (out.devNoRead)
            device.deviceNo = out.deviceNo;
    }
    if (ownModule)
        device.close();
    return out;
}

} // namespace clockops
