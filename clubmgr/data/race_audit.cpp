/*
 * Reads a race's audit trail for one liberation day and writes audit rows. A row is written either
 * by its own statement or in multi-row INSERTs that insertFor builds and BatchedSql runs. params
 * supplies each row's ten values in the column order of kInsert.
 */
#include "race_audit.h"

#include "data_sql.h"
#include "dm_lcxs.h"

namespace auditq {

QList<AuditRow> selectRaceAudit(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate)
{
    QList<AuditRow> rows;
    // The half-open range from liberDate to the next day finds rows whose stored LiberDate carries
    // a time of day, as well as plain dates.
    QSqlQuery q = DataSql::exec(dm, "SELECT LiberCode, LiberDate, SeqNo, ChangedAt, UserName, Action, PRingNo, Field, OldValue, "
                          "NewValue FROM LCX_RaceAudit WHERE LiberCode = ? AND LiberDate >= ? AND LiberDate < ? "
                          "ORDER BY ChangedAt, SeqNo",
                          {liberCode, liberDate, liberDate.addDays(1)});
    while (q.next())
        rows.append({q.value(0).toString(), dbDate(q.value(1)), q.value(2).toInt(), dbDateTime(q.value(3)),
                     q.value(4).toString(), q.value(5).toString(), q.value(6).toString(), q.value(7).toString(),
                     q.value(8).toString(), q.value(9).toString()});
    return rows;
}

namespace {

const char* const kInsert = "INSERT INTO LCX_RaceAudit (LiberCode, LiberDate, SeqNo, ChangedAt, UserName, Action, "
                            "PRingNo, Field, OldValue, NewValue) VALUES ";
const char* const kRow = "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
// 1,000 bound values a statement: well within both engines' limits.
constexpr int kRowsPerInsert = 100;

// insertFor(3) yields the column list followed by three groups of ten placeholders joined by
// commas. insertFor(1) serves the single-row insert.
QString insertFor(int rows)
{
    QStringList values;
    for (int i = 0; i < rows; ++i)
        values << kRow;
    return kInsert + values.join(", ");
}

// This order must match kInsert's column list, since values bind to placeholders by position.
QVariantList params(const AuditRow& row)
{
    return {row.liberCode, row.liberDate, row.seqNo, row.changedAt, row.userName, row.action, row.pRingNo, row.field,
            row.oldValue, row.newValue};
}

}  // namespace

void insertAuditRow(TdmLCXS& dm, const AuditRow& row)
{
    DataSql::exec(dm, insertFor(1), params(row));
}

AuditInserter::AuditInserter(TdmLCXS& dm) : insert_(std::make_unique<BatchedSql>(dm, insertFor, kRowsPerInsert)) {}

AuditInserter::~AuditInserter() = default;

void AuditInserter::insert(const AuditRow& row)
{
    insert_->add(params(row));
}

void AuditInserter::flush()
{
    insert_->flush();
}

}  // namespace auditq
