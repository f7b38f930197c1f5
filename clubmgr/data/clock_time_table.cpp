/*
 * Reads and writes the per-race, per-loft rows of LCX_RaceClockTime. A race is its liberation code
 * plus the calendar day of LiberDate: some statements match that day as the half-open range from
 * raceKey, others through dm.sqlDateOf, and empty times are written as SQL NULL. Loading a clock
 * creates the row when needed, inside a transaction, while uploading closing times only updates an
 * existing row of the same clock.
 */
#include "clock_time_table.h"

#include "data_sql.h"
#include "db_transaction.h"
#include "db_values.h"
#include "dm_lcxs.h"

#include <QSqlQuery>

namespace {

QVariantList raceKey(const QString& liberCode, const QDate& day)
{
    // The range [day, next day) catches any time of day stored in LiberDate; the three values
    // follow the placeholder order "LiberCode = ? AND LiberDate >= ? AND LiberDate < ?".
    return {liberCode, day, day.addDays(1)};
}

QVariant nullableDateTime(const QDateTime& v)
{
    // A typed null binds SQL NULL, so an invalid time clears the column instead of storing an
    // invalid date.
    return v.isValid() ? QVariant(v) : QVariant(QMetaType(QMetaType::QString));
}

} // namespace

std::optional<ClockTimeRow> findClockTime(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate,
                                          const QString& loftNo)
{
    QSqlQuery q = DataSql::exec(dm, "SELECT DLMarkedTime, ULMasterTime, ULClockTime, ClockID FROM LCX_RaceClockTime "
                          "WHERE LiberCode = ? AND LiberDate >= ? AND LiberDate < ? AND LoftNo = ?",
                          raceKey(liberCode, liberDate) + QVariantList{loftNo});
    // Only the first matching row is read.
    if (!q.next())
        return std::nullopt;
    return ClockTimeRow{dbDateTime(q.value(0)), dbDateTime(q.value(1)), dbDateTime(q.value(2)), q.value(3).toString()};
}

void updateClockTime(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate,
                     const QString& loftNo, const ClockTimeRow& t)
{
    // ClockID is not in the SET list, so the stored clock stays.
    DataSql::exec(dm, "UPDATE LCX_RaceClockTime SET DLMarkedTime = ?, ULMasterTime = ?, ULClockTime = ? "
            "WHERE LiberCode = ? AND LiberDate >= ? AND LiberDate < ? AND LoftNo = ?",
            QVariantList{nullableDateTime(t.dlMarkedTime), nullableDateTime(t.ulMasterTime),
                         nullableDateTime(t.ulClockTime)} +
                raceKey(liberCode, liberDate) + QVariantList{loftNo});
}

void insertClockTime(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate,
                     const QString& loftNo, const ClockTimeRow& t)
{
    // The row starts with no ClockID; recordRaceClockLoad is what sets one.
    DataSql::exec(dm, "INSERT INTO LCX_RaceClockTime (LiberCode, LiberDate, LoftNo, DLMarkedTime, ULMasterTime, "
            "ULClockTime) VALUES (?, ?, ?, ?, ?, ?)",
            {liberCode, liberDate, loftNo, nullableDateTime(t.dlMarkedTime),
             nullableDateTime(t.ulMasterTime), nullableDateTime(t.ulClockTime)});
}

void recordRaceClockLoad(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate,
                         const QString& loftNo, const QString& clockId, const QDateTime& loaded)
{
    // Update or insert in one transaction, so two seats never both insert.
    DbTransaction tx(dm);
    const int changed = DataSql::execute(dm, "UPDATE LCX_RaceClockTime SET ClockID = ?, DLMarkedTime = ? "
                                   "WHERE LiberCode = ? AND " + dm.sqlDateOf("LiberDate") + " = ? AND LoftNo = ?",
                                   {clockId, loaded, liberCode, liberDate, loftNo});
    // No row for that loft and day was updated, so one is added; the transaction keeps the check
    // and the insert together.
    if (changed == 0)
        DataSql::exec(dm, "INSERT INTO LCX_RaceClockTime (LiberCode, LiberDate, LoftNo, ClockID, DLMarkedTime) "
                "VALUES (?, ?, ?, ?, ?)",
                {liberCode, liberDate, loftNo, clockId, loaded});
    tx.commit();
}

void recordRaceClockUpload(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate,
                           const QString& loftNo, const QString& clockId, const QDateTime& master,
                           const QDateTime& clock)
{
    // The loft's row only: one clock loaded for two lofts keeps each loft's own times.
    DataSql::exec(dm, "UPDATE LCX_RaceClockTime SET ULMasterTime = ?, ULClockTime = ? WHERE LiberCode = ? AND "
                + dm.sqlDateOf("LiberDate") + " = ? AND LoftNo = ? AND ClockID = ?",
            {master, clock, liberCode, liberDate, loftNo, clockId});
}

