#pragma once
// Locked results: while a race is locked, the data layer refuses every change to its
// entries (read-out, typed results, recalculation, deletion). Locking and unlocking are
// written to the race's audit trail like every change of its entries.

#include <QDate>
#include <QString>

class TdmLCXS;

namespace club::federation {

struct LockOutcome {
    bool done = false;
    QString message;   // what to tell the user, done or not
};

// Locks the race's results; `reason` is kept with the lock and in the trail.
LockOutcome LockRace(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate, const QString& reason);
// Unlocks them; a reason is required and goes into the trail.
LockOutcome UnlockRace(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate, const QString& reason);
// After an official printout: locks the race when the club chose so on the Setup page and
// it is not locked yet. True when it locked it.
bool LockWhenOfficial(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate);

}  // namespace club::federation
