/*
 * Runs the read-only counts that the result pages show beside the ranking, on either engine. Each
 * statement goes through DataSql with the race picked by code and calendar day via raceKey. If a
 * query returns no row, the result keeps its zero and null defaults. dataVersion lets a caller on
 * SQLite poll for changes committed by other connections.
 */
#include "web_queries.h"

#include "data_sql.h"
#include "dm_lcxs.h"

#include <QSqlQuery>

namespace webq {
namespace {

// The race's rows by code and calendar day, as a range so the key index serves it.
QVariantList raceKey(const QString& liberCode, const QDate& day)
{
    // The three values bind to LiberCode = ?, LiberDate >= ? and LiberDate < ?. Any time of day on
    // that date therefore matches: day 5 gives the half-open range from day 5 up to day 6.
    return {liberCode, day, day.addDays(1)};
}

QVariant nullableInt(const QVariant& v)
{
    // Any non-null value becomes a 64-bit integer. A NULL from min or max, meaning no loft with a
    // positive distance, stays an invalid QVariant.
    return v.isNull() ? QVariant() : QVariant(v.toLongLong());
}

}  // namespace

ClockReadState clockReadState(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate)
{
    // count(*) counts every clock row of the race, while count(ULMasterTime) counts only those
    // with a read-out. max gives NULL when none has one.
    QSqlQuery q = DataSql::exec(dm, QStringLiteral("SELECT count(*), count(ULMasterTime), max(ULMasterTime)"
                                         " FROM LCX_RaceClockTime"
                                         " WHERE LiberCode = ? AND LiberDate >= ? AND LiberDate < ?"),
                          raceKey(liberCode, liberDate));
    ClockReadState s;
    if (q.next()) {
        s.clocks = q.value(0).toInt();
        s.read = q.value(1).toInt();
        s.lastReadOut = dbDateTime(q.value(2));
    }
    return s;
}

RaceOverview raceOverview(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate)
{
    // The same entries and joins as the result list (raceq::selectArrivedEntries).
    QSqlQuery q = DataSql::exec(dm, 
        QStringLiteral("SELECT count(*),"
                       " sum(CASE WHEN e.BackTime IS NOT NULL AND e.BackTime <> '' THEN 1 ELSE 0 END),"
                       " min(CASE WHEN d.Yards > 0 THEN d.Yards END), max(CASE WHEN d.Yards > 0 THEN d.Yards END)"
                       " FROM LCX_PigRaceData e"
                       " LEFT JOIN LCX_PigData p ON p.PRingNo = e.PRingNo"
                       " LEFT JOIN LCX_LoftLibPointDist d ON d.LiberCode = e.LiberCode AND d.LoftNo = p.LoftNo"
                       " WHERE e.LiberCode = ? AND e.LiberDate >= ? AND e.LiberDate < ?"),
        raceKey(liberCode, liberDate));
    RaceOverview o;
    if (q.next()) {
        o.birdsSent = q.value(0).toInt();
        // sum over no rows gives NULL, which toInt turns into 0. An arrival counts only when
        // BackTime is neither NULL nor empty text.
        o.birdsClocked = q.value(1).toInt();
        o.minDistance = nullableInt(q.value(2));
        o.maxDistance = nullableInt(q.value(3));
    }
    return o;
}

std::optional<qint64> dataVersion(TdmLCXS& dm)
{
    if (dm.engine() != DbEngine::SQLite) return std::nullopt;
    // The value is meaningful only compared with an earlier one read on the same connection.
    return DataSql::scalar(dm, QStringLiteral("PRAGMA data_version")).toLongLong();
}

}  // namespace webq
