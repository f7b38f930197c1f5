#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

class TdmLCXS;

// Locked race results (table LCX_RaceLock): a row means the race's entries may not change.
// A race is found by its LiberCode and the calendar date of its LiberDate.
namespace lockq {

struct RaceLockRow {
    QString liberCode;
    QDate liberDate;
    QDateTime lockedAt;
    QString lockedBy;   // the computer's user name
    QString reason;     // why it was locked ("printed as official", "locked on the Races page")
};

// The race's lock, nullopt when it is not locked (or the club has no lock table yet).
std::optional<RaceLockRow> findRaceLock(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate);
void insertRaceLock(TdmLCXS& dm, const RaceLockRow& row);
int deleteRaceLock(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate);

}  // namespace lockq
