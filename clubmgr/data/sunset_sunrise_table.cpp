/*
 * Reads, clears and fills the daily sunset and sunrise rows of a race code in LCX_SunSet_SunRise.
 * Replacing a race's table takes deleteSunRows and then one insertSunRow per day.
 */
#include "sunset_sunrise_table.h"

#include "data_sql.h"
#include "db_values.h"
#include "dm_lcxs.h"
#include "table_order.h"

#include <QSqlQuery>

QList<SunTableRow> selectSunRows(TdmLCXS& dm, const QString& raceCode, bool byDate)
{
    // byDate replaces the table-order clause, so only one ORDER BY is ever appended.
    QSqlQuery q = DataSql::exec(dm, QStringLiteral("SELECT RaceDate, SunSet, SunRise, Location FROM LCX_SunSet_SunRise WHERE RaceCode = ?")
                              + (byDate ? QStringLiteral(" ORDER BY RaceDate") : sqlTableOrder(dm)),
                          {raceCode});
    QList<SunTableRow> rows;
    while (q.next())
        rows.append({dbDate(q.value(0)), dbTime(q.value(1)), dbTime(q.value(2)), q.value(3).toString()});
    return rows;
}

int deleteSunRows(TdmLCXS& dm, const QString& raceCode)
{
    return DataSql::execute(dm, "DELETE FROM LCX_SunSet_SunRise WHERE RaceCode = ?", {raceCode});
}

void insertSunRow(TdmLCXS& dm, const QString& raceCode, const SunTableRow& row)
{
    // Invalid sunset or sunrise times are bound as this text-typed null, so the column stores
    // NULL.
    const QVariant noTime(QMetaType(QMetaType::QString));
    DataSql::exec(dm, "INSERT INTO LCX_SunSet_SunRise (RaceCode, RaceDate, SunSet, SunRise, Location) VALUES (?, ?, ?, ?, ?)",
            {raceCode, row.raceDate, row.sunSet.isValid() ? QVariant(row.sunSet) : noTime,
             row.sunRise.isValid() ? QVariant(row.sunRise) : noTime, row.location});
}
