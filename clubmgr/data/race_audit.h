#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>

class BatchedSql;
class TdmLCXS;

// The audit trail of race entries (table LCX_RaceAudit): one row per change, ordered by its
// moment and, within one moment, by the writing program's running number (SeqNo). Rows are written by the entry writers of the data layer in the
// transaction of the change itself, so a change that rolls back leaves no row.
namespace auditq {

struct AuditRow {
    QString liberCode;
    QDate liberDate;
    int seqNo = 0;
    QDateTime changedAt;
    QString userName;
    QString action;     // "read-out", "typed result", "recalculation", "deletion", "lock", "unlock"
    QString pRingNo;    // empty for a change of the whole race
    QString field;      // the changed fields, e.g. "BackTime, FlyTime, FlySpeed, Dist"
    QString oldValue;   // their values before, in that order, separated by "; "
    QString newValue;
};

// The race's rows, oldest first.
QList<AuditRow> selectRaceAudit(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate);
void insertAuditRow(TdmLCXS& dm, const AuditRow& row);

// The rows of one bulk change, inserted many at a time by a statement prepared once.
// flush() writes the rows still waiting; call it before the change commits.
class AuditInserter {
public:
    explicit AuditInserter(TdmLCXS& dm);
    ~AuditInserter();
    AuditInserter(const AuditInserter&) = delete;
    AuditInserter& operator=(const AuditInserter&) = delete;
    void insert(const AuditRow& row);
    void flush();

private:
    std::unique_ptr<BatchedSql> insert_;
};

}  // namespace auditq
