/*
 * Writes what a clock read-out gives into one race entry, each write in its own transaction.
 * auditReadout comes first: it refuses a locked race, reads the entry's current values of exactly
 * the fields about to change, and records one audit row; the UPDATE then runs and the transaction
 * commits. writeResult and writeRejected build their statements on each call, while ResultWriter
 * prepares both once and only binds values per entry. Field lists, texts of the new values and SQL
 * placeholders line up by position.
 */
#include "race_entry_results.h"

#include "data_sql.h"
#include "db_error.h"
#include "db_transaction.h"
#include "db_values.h"
#include "dm_lcxs.h"
#include "entry_where.h"
#include "race_entry_audit.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace entryq {

namespace {

// Null becomes empty text, so a missing old value equals an empty new one and is not recorded as a
// change.
QString auditText(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// Refuses while the race is locked and writes the audit row of a read-out's change to one
// entry; the caller's statement follows in the same transaction.
void auditReadout(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate, const QString& pRingNo,
                  const QStringList& fields, const QStringList& newValues)
{
    entryaudit::requireUnlocked(dm, liberCode, liberDate);
    // The four parameters fill kEntryWhere in the order ring number, code, day, next day, the same
    // order the updates below use.
    QSqlQuery q = DataSql::exec(dm, QString("SELECT %1 FROM LCX_PigRaceData WHERE %2").arg(fields.join(", "), kEntryWhere),
                          {pRingNo, liberCode, liberDate, liberDate.addDays(1)});
    if (!q.next())
        return;   // no entry: the update changes nothing
    QList<entryaudit::FieldChange> changes;
    for (int i = 0; i < fields.size(); ++i) {
        QString before = auditText(q.value(i));
        // Stored speed is shown with three decimals as resultTexts does, so stored 1234.5 and new
        // "1234.500" count as equal.
        if (fields[i] == "FlySpeed" && !before.isEmpty())
            before = QString::number(q.value(i).toDouble(), 'f', 3);
        changes.append({fields[i], before, newValues[i]});
    }
    // The read is closed before record inserts the audit row on the same connection.
    q.finish();
    entryaudit::record(dm, liberCode, liberDate, entryaudit::kReadout, pRingNo, changes);
}

// Must stay in the same order as the texts of resultTexts.
const QStringList kResultFields{"BackTime", "FlyTime", "FlySpeed", "Dist", "ClockID", "TimeVari"};
QStringList resultTexts(const ResultWrite& r)
{
    // For example flySpeed 1234.5 and dist 512 give "1234.500" and "512".
    return {r.backTime, r.flyTime, QString::number(r.flySpeed, 'f', 3), QString::number(r.dist), r.clockId,
            QString::number(r.timeVari)};
}
const QStringList kRejectFields{"UID_Real", "RealRandom"};

// An arrival read from the clock replaces one typed in for another clock, with its deviation.
QString resultUpdate()
{
    return "UPDATE LCX_PigRaceData SET BackTime = ?, FlyTime = ?, FlySpeed = ?, Dist = ?, ClockID = ?, "
           "UID_Real = ?, TimeVari = ?, RealRandom = ?, OtherVari = NULL WHERE " + QString(kEntryWhere);
}
QString rejectUpdate()
{
    return "UPDATE LCX_PigRaceData SET UID_Real = ?, RealRandom = ? WHERE " + QString(kEntryWhere);
}
QVariantList resultParams(const ResultWrite& r, const QString& pRingNo, const QString& liberCode,
                          const QDate& liberDate)
{
    // Eight SET values in placeholder order, then kEntryWhere's ring number, code, day and next
    // day.
    return {r.backTime, r.flyTime, r.flySpeed, r.dist, r.clockId, r.uidReal, r.timeVari, r.realRandom, pRingNo,
            liberCode, liberDate, liberDate.addDays(1)};
}

} // namespace

void writeResult(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate, const QString& pRingNo,
                 const ResultWrite& r)
{
    // If auditReadout throws RaceLockedError or a statement fails, commit is never reached.
    DbTransaction tx(dm);
    auditReadout(dm, liberCode, liberDate, pRingNo, kResultFields, resultTexts(r));
    DataSql::exec(dm, resultUpdate(), resultParams(r, pRingNo, liberCode, liberDate));
    tx.commit();
}

void writeRejected(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate, const QString& pRingNo,
                   const QString& uidReal, const QString& realRandom)
{
    DbTransaction tx(dm);
    auditReadout(dm, liberCode, liberDate, pRingNo, kRejectFields, {uidReal, realRandom});
    DataSql::exec(dm, rejectUpdate(), {uidReal, realRandom, pRingNo, liberCode, liberDate, liberDate.addDays(1)});
    tx.commit();
}

struct ResultWriter::Statements {
    QSqlQuery write, reject;
};

namespace {
void prepareOrThrow(QSqlQuery& q, const QString& sql)
{
    // A statement that fails to prepare is reported as a DbError with the driver's text.
    if (!q.prepare(sql))
        throw DbError(q.lastError().text());
}
void execOrThrow(QSqlQuery& q, const QVariantList& params)
{
    // Bound by position, each value converted by toDbValue.
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, toDbValue(params[i]));
    if (!q.exec())
        throw DbError(q.lastError().databaseText().isEmpty() ? q.lastError().text() : q.lastError().databaseText());
}
} // namespace

ResultWriter::ResultWriter(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate)
    : dm_(dm), liberCode_(liberCode), liberDate_(liberDate),
      st_(new Statements{QSqlQuery(DataSql::database(dm)), QSqlQuery(DataSql::database(dm))})
{
    prepareOrThrow(st_->write, resultUpdate());
    prepareOrThrow(st_->reject, rejectUpdate());
}

ResultWriter::~ResultWriter() = default;

void ResultWriter::write(const QString& pRingNo, const ResultWrite& r)
{
    DbTransaction tx(dm_);
    // The lock and the old values are checked afresh for every entry, although the statement is
    // prepared only once.
    auditReadout(dm_, liberCode_, liberDate_, pRingNo, kResultFields, resultTexts(r));
    execOrThrow(st_->write, resultParams(r, pRingNo, liberCode_, liberDate_));
    tx.commit();
}

void ResultWriter::reject(const QString& pRingNo, const QString& uidReal, const QString& realRandom)
{
    DbTransaction tx(dm_);
    auditReadout(dm_, liberCode_, liberDate_, pRingNo, kRejectFields, {uidReal, realRandom});
    execOrThrow(st_->reject, {uidReal, realRandom, pRingNo, liberCode_, liberDate_, liberDate_.addDays(1)});
    tx.commit();
}

} // namespace entryq
