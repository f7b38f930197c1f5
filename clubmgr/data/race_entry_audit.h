#pragma once

#include "db_error.h"

#include <QDate>
#include <QList>
#include <QString>

#include <memory>

class TdmLCXS;

// What every writer of race entries (LCX_PigRaceData) does around its statement: refuse
// while the race's results are locked, and write the change to the audit trail in the same
// transaction. The writers of the data layer call these, so every page and workflow that
// changes entries gets both.
namespace entryaudit {

// Refusal of a change to a locked race. Its message says so and how to go on.
class RaceLockedError : public DbError {
public:
    explicit RaceLockedError(const QString& message) : DbError(message) {}
};

// Throws RaceLockedError when the race is locked:
// "The results of the race ORL10613 are locked (by anna on 2026/06/13 18:02: printed as
//  official). Unlock them on the Races page first; nothing was changed."
void requireUnlocked(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate);
bool isLocked(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate);

// The name of the person at this computer, for the audit trail.
QString computerUserName();

struct FieldChange {
    QString field;
    QString oldValue;
    QString newValue;
};

// Records one change: the fields whose value differs go into one audit row; nothing is
// written when none differs. `pRingNo` is empty for a change of the whole race.
void record(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate, const QString& action,
            const QString& pRingNo, const QList<FieldChange>& fields);

// The audit rows of one change to many entries of a race (a recalculation): the insert is
// prepared once, and the user and the moment are taken once, so every row of the change
// carries the same ones. Rows are written many at a time: call flush() before the change's
// transaction commits.
class Recorder {
public:
    Recorder(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate, const QString& action);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;
    // As entryaudit::record.
    void record(const QString& pRingNo, const QList<FieldChange>& fields);
    void flush();

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

// Action names in the trail.
inline const char* const kReadout = "read-out";
inline const char* const kTyped = "typed result";
inline const char* const kRecalculation = "recalculation";
inline const char* const kDeletion = "deletion";
inline const char* const kLock = "lock";
inline const char* const kUnlock = "unlock";

}  // namespace entryaudit
