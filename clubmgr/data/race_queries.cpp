/*
 * Reads three race views for the Races page: status counts per loft and clock, one result row per
 * entry, and a loft's pigeons with their arrival in a race. Every function passes SQL and bound
 * values through DataSql::exec on the shared TdmLCXS. Each then copies the columns by position
 * into the plain structs of race_queries.h. The race is always bound through raceKey, whose three
 * values must meet the placeholders in the order code, day, next day.
 */
#include "race_queries.h"

#include "data_sql.h"
#include "dm_lcxs.h"
#include "loft_table.h"

#include <QHash>

#include <algorithm>

namespace raceq {

// A race's rows are selected by LiberDate >= day AND LiberDate < next day: both engines
// store every DateTime as a full date-time (db_values.h), the bounds bind as "yyyy-MM-dd",
// and the range keeps the (LiberCode, LiberDate, ...) indexes usable on big races.

namespace {

// Turns a null column, or one holding empty text, into a null of type Int, so callers can tell "no
// value" from 0. Anything else goes through toInt, so "12" gives 12 and text that is not a number
// gives 0.
QVariant nullableInt(const QVariant& v) {
    if (v.isNull() || (v.metaType().id() == QMetaType::QString && v.toString().isEmpty()))
        return QVariant(QMetaType(QMetaType::Int));
    return QVariant(v.toInt());
}

// The three values fill "LiberCode = ? AND LiberDate >= ? AND LiberDate < ?" in that order; for
// day D the bounds are D and D+1, so any time of day D matches.
QVariantList raceKey(const QString& liberCode, const QDate& day) {
    return {liberCode, day, day.addDays(1)};
}

}  // namespace

// ---- Status -------------------------------------------------------------------------------

QList<StatusLine> selectRaceStatus(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate) {
    // The LEFT JOIN keeps entries whose ring is not in LCX_PigData; for them p.LoftNo is null, so
    // they gather in one null-loft group per clock. count(p.PRingNo) skips those nulls, while
    // ArriveCnt counts every entry with a non-empty BackTime. The loft name is looked up outside
    // the grouped query, so it needs no place in GROUP BY.
    QSqlQuery q = DataSql::exec(dm, 
        "SELECT s.LoftNo, (SELECT l.LoftName FROM LCX_LoftData l WHERE l.LoftNo = s.LoftNo LIMIT 1),"
        " s.ClockID, s.MarkedCnt, s.ArriveCnt FROM ("
        " SELECT p.LoftNo AS LoftNo, e.ClockID AS ClockID, count(p.PRingNo) AS MarkedCnt,"
        " sum(CASE WHEN e.BackTime IS NOT NULL AND e.BackTime <> '' THEN 1 ELSE 0 END) AS ArriveCnt"
        " FROM LCX_PigRaceData e LEFT JOIN LCX_PigData p ON p.PRingNo = e.PRingNo"
        " WHERE e.LiberCode = ? AND e.LiberDate >= ? AND e.LiberDate < ?"
        " GROUP BY p.LoftNo, e.ClockID) s"
        // Empty values first on both engines (they sort nulls differently).
        " ORDER BY CASE WHEN s.LoftNo IS NULL THEN 0 ELSE 1 END, s.LoftNo,"
        " CASE WHEN s.ClockID IS NULL THEN 0 ELSE 1 END, s.ClockID",
        raceKey(liberCode, liberDate));
    QList<StatusLine> rows;
    // The brace list follows StatusLine's field order, which matches the select order: loft, name,
    // clock, marked, arrived. A null loft or clock becomes an empty string.
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                     q.value(3).toInt(), q.value(4).toInt()});
    return rows;
}

// ---- Results ------------------------------------------------------------------------------

QList<ResultEntry> selectArrivedEntries(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate,
                                        bool arrivedOnly) {
    // Without ORDER BY, rows come in whatever order the engine returns. arrivedOnly only appends
    // text to the statement, so the bound values stay the same three in both cases.
    QSqlQuery q = DataSql::exec(dm, 
        "SELECT e.PRingNo, e.BackTime, e.FlyTime, e.FlySpeed, e.Dist, e.TimeVari, p.PRingNo, p.LoftNo,"
        " (SELECT l.LoftName FROM LCX_LoftData l WHERE l.LoftNo = p.LoftNo LIMIT 1),"
        " p.RCountry, p.RYear, p.RRegLetter, p.RRegNumber, p.Sex, p.ColorType,"
        " (SELECT count(*) FROM LCX_LoftLibPointDist d WHERE d.LiberCode = e.LiberCode AND d.LoftNo = p.LoftNo),"
        " (SELECT max(d.Yards) FROM LCX_LoftLibPointDist d WHERE d.LiberCode = e.LiberCode AND d.LoftNo = p.LoftNo),"
        " e.LiberDate, e.OtherVari"
        " FROM LCX_PigRaceData e"
        // One row per entry whatever the register and the distance table hold: the loft name
        // and the distance come from sub-queries, never from joins that could repeat it.
        " LEFT JOIN LCX_PigData p ON p.PRingNo = e.PRingNo"
        " WHERE e.LiberCode = ? AND e.LiberDate >= ? AND e.LiberDate < ?" +
            QString::fromLatin1(arrivedOnly ? " AND e.BackTime IS NOT NULL AND e.BackTime <> ''" : ""),
        raceKey(liberCode, liberDate));
    QList<ResultEntry> rows;
    while (q.next()) {
        ResultEntry r;
        r.pRingNo = q.value(0).toString();
        r.backTime = q.value(1).toString();
        r.flyTime = q.value(2).toString();
        const QVariant speed = q.value(3);
        r.flySpeed = speed.isNull() ? QVariant() : QVariant(speed.toDouble());
        r.dist = nullableInt(q.value(4));
        r.timeVari = nullableInt(q.value(5));
        // Column 6 is the register's ring from the LEFT JOIN, so it is null exactly when the
        // entry's ring has no LCX_PigData row.
        r.inRegister = !q.value(6).isNull();
        r.loftNo = q.value(7).toString();
        r.loftName = q.value(8).toString();
        r.rCountry = q.value(9).toString();
        r.rYear = q.value(10).toString();
        r.rRegLetter = q.value(11).toString();
        r.rRegNumber = q.value(12).toString();
        r.sex = q.value(13).toString();
        r.colorType = q.value(14).toString();
        // Columns 15 and 16 come from the same distance rows; if a loft has several rows for the
        // code, yards is the largest Yards.
        r.hasDistanceRow = q.value(15).toInt() > 0;
        r.yards = nullableInt(q.value(16));
        // Kept exactly as read, so a later write can bind the same value that is stored.
        r.storedLiberDate = q.value(17);
        r.otherVari = nullableInt(q.value(18));
        rows.append(std::move(r));
    }
    return rows;
}

// ---- Other clocks -------------------------------------------------------------------------

QStringList selectRaceLoftNames(TdmLCXS& dm) {
    QStringList names = selectLoftNames(dm);
    // removeDuplicates keeps the first copy of each name, so table order is preserved.
    names.removeDuplicates();
    return names;
}

QList<RingArrival> selectLoftArrivals(TdmLCXS& dm, const QString& loftNo, const QString& liberCode,
                                      const QDate& liberDate) {
    // The race test sits in the ON clause, not in WHERE, so every pigeon of the loft still comes
    // back, with a null BackTime when it has no entry. Moved into WHERE, it would drop them. The
    // loft number is bound last to match its placeholder.
    QSqlQuery q = DataSql::exec(dm, 
        "SELECT p.PRingNo, e.BackTime FROM LCX_PigData p LEFT JOIN LCX_PigRaceData e ON "
        "e.PRingNo = p.PRingNo AND e.LiberCode = ? AND e.LiberDate >= ? AND e.LiberDate < ? "
        "WHERE p.LoftNo = ? ORDER BY p.PRingNo",
        raceKey(liberCode, liberDate) + QVariantList{loftNo});
    QList<RingArrival> rows;
    while (q.next()) rows.append({q.value(0).toString(), q.value(1).toString()});
    return rows;
}

}  // namespace raceq
