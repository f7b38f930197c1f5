/*
 * Tells whether a race's results are locked, refuses changes to a locked race by throwing, and
 * writes audit rows of field changes. A change becomes a row in changeRow, which keeps only the
 * fields whose text differs and numbers the row; record then adds the race, moment, user and
 * action and inserts it at once. Recorder takes the moment and user once for a whole change, hands
 * its rows to an AuditInserter, and needs flush() before the transaction commits. The user name
 * comes from the environment, else from the process's account.
 */
#include "race_entry_audit.h"

#include "dm_lcxs.h"
#include "race_audit.h"
#include "race_locks.h"

#include <QAtomicInt>

#include <optional>

#include <pwd.h>
#include <unistd.h>

namespace entryaudit {

bool isLocked(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate)
{
    // Any lock row for the race, whatever its reason, counts as locked.
    return lockq::findRaceLock(dm, liberCode, liberDate).has_value();
}

void requireUnlocked(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate)
{
    const std::optional<lockq::RaceLockRow> lock = lockq::findRaceLock(dm, liberCode, liberDate);
    if (!lock)
        return;
    // The code shown is the LiberCode followed by two-digit month and day: code ORL1 with month 06
    // and day 13 gives ORL10613.
    const QString code = liberCode + liberDate.toString("MMdd");
    // Thrown before the caller's statement runs, so the message's "nothing was changed" holds for
    // callers that check first.
    throw RaceLockedError(QString("The results of the race %1 are locked (by %2 on %3: %4). Unlock them on the "
                                  "Races page first; nothing was changed.")
                              .arg(code, lock->lockedBy, lock->lockedAt.toString("yyyy/MM/dd HH:mm"), lock->reason));
}

QString computerUserName()
{
    // Variables are tried in this order and the first non-empty one after trimming wins; USER and
    // LOGNAME are set on Unix-like systems, USERNAME on Windows.
    for (const char* var : {"USER", "LOGNAME", "USERNAME"}) {
        const QString v = qEnvironmentVariable(var).trimmed();
        if (!v.isEmpty())
            return v;
    }
    // The account's name does not change while the program runs: looked up once.
    static const QString account = [] {
        // getpwuid returns null when the user id has no account entry; the id itself is then used,
        // so uid 1000 gives "1000".
        if (const passwd* pw = getpwuid(getuid()))
            return QString::fromLocal8Bit(pw->pw_name);
        return QString::number(getuid());
    }();
    return account;
}

namespace {

// The audit row of a change of the fields, nullopt when no field differs.
std::optional<auditq::AuditRow> changeRow(const QList<FieldChange>& fields)
{
    QStringList names, olds, news;
    for (const FieldChange& f : fields) {
        // Compared as text: an unchanged field is left out of the row entirely.
        if (f.oldValue == f.newValue)
            continue;
        names << f.field;
        olds << f.oldValue;
        news << f.newValue;
    }
    // nullopt only when fields were given and none differs; an empty list still yields a row with
    // empty field texts.
    if (names.isEmpty() && !fields.isEmpty())
        return std::nullopt;
    // Rows of one moment keep the order they were written in: a running number of this
    // program, with the moment (to the millisecond) ordering rows of different programs.
    static QAtomicInt counter;
    auditq::AuditRow row;
    // fetchAndAddOrdered returns the value before the increment; the mask keeps the number
    // non-negative after the counter wraps past the largest int, where it restarts at 0.
    row.seqNo = counter.fetchAndAddOrdered(1) & 0x7fffffff;
    // Changes of FlyTime 10:00 to 10:05 and Dist 500 to 510 give field "FlyTime, Dist", old
    // "10:00; 500" and new "10:05; 510".
    row.field = names.join(", ");
    row.oldValue = olds.join("; ");
    row.newValue = news.join("; ");
    return row;
}

}  // namespace

void record(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate, const QString& action,
            const QString& pRingNo, const QList<FieldChange>& fields)
{
    std::optional<auditq::AuditRow> row = changeRow(fields);
    if (!row)
        return;
    row->liberCode = liberCode;
    row->liberDate = liberDate;
    // Each call takes its own moment and user, unlike Recorder.
    row->changedAt = QDateTime::currentDateTime();
    row->userName = computerUserName();
    row->action = action;
    row->pRingNo = pRingNo;
    auditq::insertAuditRow(dm, *row);
}

struct Recorder::Parts {
    auditq::AuditInserter inserter;
    auditq::AuditRow common;   // the race, the moment, the user and the action of every row
};

Recorder::Recorder(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate, const QString& action)
    : parts_(new Parts{auditq::AuditInserter(dm), {}})
{
    parts_->common.liberCode = liberCode;
    parts_->common.liberDate = liberDate;
    // Taken once here, so every row recorded later shares this moment even when written many
    // seconds after.
    parts_->common.changedAt = QDateTime::currentDateTime();
    parts_->common.userName = computerUserName();
    parts_->common.action = action;
}

Recorder::~Recorder() = default;

void Recorder::record(const QString& pRingNo, const QList<FieldChange>& fields)
{
    std::optional<auditq::AuditRow> row = changeRow(fields);
    if (!row)
        return;
    // Only the row-specific parts differ between rows: the ring number, the fields and the running
    // number from changeRow.
    const auditq::AuditRow& c = parts_->common;
    row->liberCode = c.liberCode;
    row->liberDate = c.liberDate;
    row->changedAt = c.changedAt;
    row->userName = c.userName;
    row->action = c.action;
    row->pRingNo = pRingNo;
    // The inserter may hold the row back; it reaches the database by flush().
    parts_->inserter.insert(*row);
}

void Recorder::flush()
{
    parts_->inserter.flush();
}

}  // namespace entryaudit
