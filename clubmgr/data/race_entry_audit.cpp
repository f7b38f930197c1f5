#include "race_entry_audit.h"

#include "dm_lcxs.h"
#include "race_audit.h"
#include "race_locks.h"

#include <QAtomicInt>

#include <pwd.h>
#include <unistd.h>

namespace entryaudit {

bool isLocked(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate)
{
    return lockq::findRaceLock(dm, liberCode, liberDate).has_value();
}

void requireUnlocked(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate)
{
    const std::optional<lockq::RaceLockRow> lock = lockq::findRaceLock(dm, liberCode, liberDate);
    if (!lock)
        return;
    const QString code = liberCode + liberDate.toString("MMdd");
    throw RaceLockedError(QString("The results of the race %1 are locked (by %2 on %3: %4). Unlock them on the "
                                  "Races page first; nothing was changed.")
                              .arg(code, lock->lockedBy, lock->lockedAt.toString("yyyy/MM/dd HH:mm"), lock->reason));
}

QString computerUserName()
{
    for (const char* var : {"USER", "LOGNAME", "USERNAME"}) {
        const QString v = qEnvironmentVariable(var).trimmed();
        if (!v.isEmpty())
            return v;
    }
    if (const passwd* pw = getpwuid(getuid()))
        return QString::fromLocal8Bit(pw->pw_name);
    return QString::number(getuid());
}

void record(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate, const QString& action,
            const QString& pRingNo, const QList<FieldChange>& fields)
{
    QStringList names, olds, news;
    for (const FieldChange& f : fields) {
        if (f.oldValue == f.newValue)
            continue;
        names << f.field;
        olds << f.oldValue;
        news << f.newValue;
    }
    if (names.isEmpty() && !fields.isEmpty())
        return;
    // Rows of one moment keep the order they were written in: a running number of this
    // program, with the moment (to the millisecond) ordering rows of different programs.
    static QAtomicInt counter;
    auditq::AuditRow row;
    row.liberCode = liberCode;
    row.liberDate = liberDate;
    row.seqNo = counter.fetchAndAddOrdered(1) & 0x7fffffff;
    row.changedAt = QDateTime::currentDateTime();
    row.userName = computerUserName();
    row.action = action;
    row.pRingNo = pRingNo;
    row.field = names.join(", ");
    row.oldValue = olds.join("; ");
    row.newValue = news.join("; ");
    auditq::insertAuditRow(dm, row);
}

}  // namespace entryaudit
