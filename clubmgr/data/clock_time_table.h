#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

class TdmLCXS;

// The clock times of a race (LCX_RaceClockTime): one row per race and loft, with the clock
// loaded for it, when it was loaded and the master and clock times of its read-out.

struct ClockTimeRow {
    QDateTime dlMarkedTime;   // invalid when empty
    QDateTime ulMasterTime;
    QDateTime ulClockTime;
    QString clockId;
};
std::optional<ClockTimeRow> findClockTime(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate,
                                          const QString& loftNo);
// The three times typed for another clock (the clock stays as stored).
void updateClockTime(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate, const QString& loftNo,
                     const ClockTimeRow& times);
void insertClockTime(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate, const QString& loftNo,
                     const ClockTimeRow& times);
// Notes the clock loaded for the loft and when, adding the loft's row when there is none.
void recordRaceClockLoad(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate, const QString& loftNo,
                         const QString& clockId, const QDateTime& loaded);
// Stores the closing times on the race's row of that loft and clock (no row is added).
void recordRaceClockUpload(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate, const QString& loftNo,
                           const QString& clockId, const QDateTime& master, const QDateTime& clock);
