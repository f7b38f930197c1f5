/*
 * Converts between the clock library's values and Qt types: the 8-byte race code, OLE dates
 * counted in days from 1899-12-30, and zero-terminated byte texts.
 */
#include "clock_keys.h"

#include "clock_values.h"
#include "device_link.h"

#include <cmath>

namespace clockops {

QByteArray RaceIdCodeFor(const QString &raceId, const QByteArray &sysIdCodeBytes)
{
    // The race identifier and the key are both cut or zero-padded to exactly 8 bytes. "R12", for
    // example, becomes R, 1, 2 followed by five zero bytes.
    QByteArray in = raceId.toLatin1().left(8);
    in.append(QByteArray(8 - in.size(), '\0'));
    QByteArray key = sysIdCodeBytes.left(8);
    key.append(QByteArray(8 - key.size(), '\0'));
    uint8_t out[8] = {};
    link::DesEncrypt(out, reinterpret_cast<const uint8_t *>(in.constData()), reinterpret_cast<const uint8_t *>(key.constData()));
    return QByteArray(reinterpret_cast<const char *>(out), 8);
}

double OleFromDateTime(const QDateTime &moment)
{
    const QDate zero(1899, 12, 30);
    return static_cast<double>(zero.daysTo(moment.date())) + moment.time().msecsSinceStartOfDay() / 86400000.0;
}

QDateTime DateTimeFromOle(double ole)
{
    // A value of 0.0 means no date and gives an invalid QDateTime.
    if (ole == 0.0)
        return QDateTime();
    const double days = std::floor(ole);
    // The fraction of a day is rounded to whole milliseconds. A value of 2.5, for example, gives
    // day 2 plus 43200000 ms, which is noon on 1900-01-01.
    const qint64 ms = std::llround((ole - days) * 86400000.0);
    return QDateTime(QDate(1899, 12, 30).addDays(static_cast<qint64>(days)), QTime(0, 0)).addMSecs(ms);
}

QByteArray ZeroTerminated(const QByteArray &bytes)
{
    QByteArray out = bytes;
    out.append('\0');
    return out;
}

} // namespace clockops
