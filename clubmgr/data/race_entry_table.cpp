#include "race_entry_table.h"

#include "data_sql.h"
#include "dm_lcxs.h"

int countRaceEntries(TdmLCXS& dm)
{
    return DataSql::scalar(dm, QStringLiteral("SELECT count(*) FROM LCX_PigRaceData")).toInt();
}

void copyRaceEntries(TdmLCXS& dm, const QString& liberCode, const QDate& from, const QDate& to)
{
    DataSql::exec(dm,
                  "INSERT INTO LCX_PigRaceData (ClubID, LiberCode, LiberDate, PRingNo, BackTime, FlyTime, FlySpeed, "
                  "Dist, ClockID, TimeVari) SELECT ClubID, LiberCode, ?, PRingNo, BackTime, FlyTime, FlySpeed, Dist, "
                  "ClockID, TimeVari FROM LCX_PigRaceData WHERE LiberCode = ? AND LiberDate >= ? AND LiberDate < ?",
                  {to, liberCode, from, from.addDays(1)});
}

void clearRaceArrivals(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate)
{
    DataSql::exec(dm,
                  "UPDATE LCX_PigRaceData SET BackTime = NULL, RealRandom = NULL WHERE LiberCode = ? AND "
                  "LiberDate >= ? AND LiberDate < ?",
                  {liberCode, liberDate, liberDate.addDays(1)});
}
