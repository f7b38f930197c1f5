/*
 * Reads and writes the loft clock table LCX_LoftClocks through DataSql. Lookups, inserts and
 * deletes bind their texts with boundText. recordLoftClock pairs an update with a fallback insert
 * inside one DbTransaction. Reads convert LastSynchDate with dbDateTime and keep SynchStat as the
 * raw stored value.
 */
#include "loft_clock_table.h"

#include "bound_text.h"
#include "data_sql.h"
#include "db_transaction.h"
#include "db_values.h"
#include "dm_lcxs.h"
#include "table_order.h"

#include <QSqlQuery>

QList<LoftClockRow> selectLoftClocks(TdmLCXS& dm, const QString& loftNo)
{
    QSqlQuery q = DataSql::exec(dm, 
        QStringLiteral("SELECT LoftNo, ClockID, LastSynchDate, SynchStat FROM LCX_LoftClocks WHERE LoftNo = ?")
            + sqlTableOrder(dm),
        {boundText(loftNo)});
    QList<LoftClockRow> rows;
    while (q.next())
        rows << LoftClockRow{q.value(0).toString(), q.value(1).toString(), dbDateTime(q.value(2)), q.value(3)};
    return rows;
}

bool loftClockExists(TdmLCXS& dm, const QString& loftNo, const QString& clockId)
{
    // COUNT(*) yields 0 when no row matches, so a missing loft and clock pair gives false.
    return DataSql::scalar(dm, QStringLiteral("SELECT COUNT(*) FROM LCX_LoftClocks WHERE LoftNo = ? AND ClockID = ?"),
                     {boundText(loftNo), boundText(clockId)})
               .toInt()
           > 0;
}

void insertLoftClock(TdmLCXS& dm, const QString& loftNo, const QString& clockId)
{
    DataSql::exec(dm, QStringLiteral("INSERT INTO LCX_LoftClocks (LoftNo, ClockID) VALUES (?,?)"),
            {boundText(loftNo), boundText(clockId)});
}

void recordLoftClock(TdmLCXS& dm, const QString& loftNo, const QString& clockId, const QDateTime& now)
{
    // Update or insert in one transaction, so two seats never both insert.
    DbTransaction tx(dm);
    // The update runs first; a count of 0 means this loft has no row for the clock, and only then
    // does the insert add one with the same time. These values are bound directly, without
    // boundText.
    const int changed = DataSql::execute(dm, "UPDATE LCX_LoftClocks SET LastSynchDate = ? WHERE LoftNo = ? AND ClockID = ?",
                                   {now, loftNo, clockId});
    if (changed == 0)
        DataSql::exec(dm, "INSERT INTO LCX_LoftClocks (LoftNo, ClockID, LastSynchDate) VALUES (?, ?, ?)", {loftNo, clockId, now});
    // Reached only when neither statement threw; a DbError from either one skips this commit.
    tx.commit();
}

int deleteLoftClock(TdmLCXS& dm, const QString& loftNo, const QString& clockId)
{
    return DataSql::execute(dm, QStringLiteral("DELETE FROM LCX_LoftClocks WHERE LoftNo = ? AND ClockID = ?"),
                      {boundText(loftNo), boundText(clockId)});
}
