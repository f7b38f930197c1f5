/*
 * Reads, adds and removes rows of LCX_RaceLock, matching a race by its LiberCode and a LiberDate
 * from the day up to, but not including, the next day.
 */
#include "race_locks.h"

#include "data_sql.h"
#include "dm_lcxs.h"

namespace lockq {

std::optional<RaceLockRow> findRaceLock(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate)
{
    QSqlQuery q = DataSql::exec(dm, "SELECT LiberCode, LiberDate, LockedAt, LockedBy, Reason FROM LCX_RaceLock "
                          "WHERE LiberCode = ? AND LiberDate >= ? AND LiberDate < ?",
                          {liberCode, liberDate, liberDate.addDays(1)});
    // No row means not locked; when several rows match, only the first one read counts.
    if (!q.next())
        return std::nullopt;
    // dbDate and dbDateTime turn the stored values into a QDate and a QDateTime.
    return RaceLockRow{q.value(0).toString(), dbDate(q.value(1)), dbDateTime(q.value(2)), q.value(3).toString(),
                       q.value(4).toString()};
}

void insertRaceLock(TdmLCXS& dm, const RaceLockRow& row)
{
    DataSql::exec(dm, "INSERT INTO LCX_RaceLock (LiberCode, LiberDate, LockedAt, LockedBy, Reason) VALUES (?, ?, ?, ?, ?)",
            {row.liberCode, row.liberDate, row.lockedAt, row.lockedBy, row.reason});
}

int deleteRaceLock(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate)
{
    // Returns the number of rows removed: 0 when the race was not locked.
    return DataSql::execute(dm, "DELETE FROM LCX_RaceLock WHERE LiberCode = ? AND LiberDate >= ? AND LiberDate < ?",
                      {liberCode, liberDate, liberDate.addDays(1)});
}

}  // namespace lockq
