/*
 * Locks and unlocks a race's results by adding or deleting a lock row and writing an audit entry,
 * each inside one DbTransaction. LockWhenOfficial checks the club's setup option and the current
 * lock state before calling LockRace.
 */
#include "race_lock.h"

#include "club_options.h"
#include "db_transaction.h"
#include "dm_lcxs.h"
#include "flight_math.h"
#include "race_entry_audit.h"
#include "race_locks.h"

namespace club::federation {

LockOutcome LockRace(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate, const QString& reason) {
    const QString code = RaceCodeFor(liberCode, liberDate);
    // The transaction is opened before the existing-lock check so the check, insert and audit
    // entry are committed together; the early return leaves without calling commit.
    DbTransaction tx(dm);
    if (const auto lock = lockq::findRaceLock(dm, liberCode, liberDate))
        return {false, QStringLiteral("The results of the race %1 are locked already (by %2 on %3).")
                           .arg(code, lock->lockedBy, lock->lockedAt.toString(QStringLiteral("yyyy/MM/dd HH:mm")))};
    // Records the current time, the computer's user name and the trimmed reason.
    lockq::RaceLockRow row{liberCode, liberDate, QDateTime::currentDateTime(), entryaudit::computerUserName(),
                           reason.trimmed()};
    lockq::insertRaceLock(dm, row);
    // The audit entry records the "lock" field going from empty to the reason.
    entryaudit::record(dm, liberCode, liberDate, entryaudit::kLock, {}, {{QStringLiteral("lock"), {}, row.reason}});
    tx.commit();
    return {true, QStringLiteral("The results of the race %1 are locked: nothing changes them until they are unlocked.")
                      .arg(code)};
}

LockOutcome UnlockRace(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate, const QString& reason) {
    const QString code = RaceCodeFor(liberCode, liberDate);
    // A reason made only of spaces counts as none; this is refused before any transaction is
    // opened.
    if (reason.trimmed().isEmpty())
        return {false, QStringLiteral("Give the reason for unlocking the results of the race %1; they stay locked.")
                           .arg(code)};
    DbTransaction tx(dm);
    const auto lock = lockq::findRaceLock(dm, liberCode, liberDate);
    if (!lock) return {false, QStringLiteral("The results of the race %1 are not locked.").arg(code)};
    lockq::deleteRaceLock(dm, liberCode, liberDate);
    // The trail keeps both the removed lock's reason and the reason for unlocking.
    entryaudit::record(dm, liberCode, liberDate, entryaudit::kUnlock, {},
                       {{QStringLiteral("lock"), lock->reason, QString()}, {QStringLiteral("reason"), {}, reason.trimmed()}});
    tx.commit();
    return {true, QStringLiteral("The results of the race %1 are unlocked.").arg(code)};
}

bool LockWhenOfficial(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate) {
    // An already locked race returns false without calling LockRace, so no "locked already"
    // message is produced.
    if (!clubopt::lockOnOfficial(dm) || entryaudit::isLocked(dm, liberCode, liberDate)) return false;
    return LockRace(dm, liberCode, liberDate, QStringLiteral("printed as official")).done;
}

}  // namespace club::federation
