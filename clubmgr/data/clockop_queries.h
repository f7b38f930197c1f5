#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>

#include <QHash>
#include <QSet>

#include "loft_table.h"
#include "pigeon_table.h"

#include <optional>

class TdmLCXS;

// Statements of the clock-operation window over several tables: ring matching, the marking
// list, loading a race into a clock, reading results back and the SMS download. A race is
// always selected by its liberation code together with the calendar date of its liberation.
// Rows of one table come from its table module (race_table.h, loft_table.h, pigeon_table.h,
// ...); what marking and a read-out write into the entries is in race_entry_table.h and
// race_entry_results.h.

namespace clockq {

// ---- Lofts -------------------------------------------------------------------

QStringList loftNamesWithEntries(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate);

// ---- Pigeons as the clock pages list them ------------------------------------------------

// A pigeon of the register with the names the lists show and, on the race and marking pages,
// fields of its race entry.
struct PigeonListRow : PigeonRow {
    QString loftName, feathColor;
    // randomCode (of PigeonRow) is the race entry's on the race page.
    QVariant markedTime;        // race page
    QString clockId;            // race page
    QString liberCode;          // marking page
    QDate liberDate;            // marking page (invalid when not entered)
};

QList<PigeonListRow> matchingRows(TdmLCXS& dm, const QString& loftNo);
// Every pigeon, by ring number; liberCode/liberDate filled for the pigeons entered in this race.
QList<PigeonListRow> markingRows(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate);
QList<PigeonListRow> trainingRows(TdmLCXS& dm, const QString& loftNo, bool orderByRing);
QList<PigeonListRow> raceEntryRows(TdmLCXS& dm, const QString& loftNo, const QString& liberCode,
                                   const QDate& liberDate, bool orderByRing);

// ---- Ring matching -----------------------------------------------------------------------

std::optional<PigeonListRow> pigeonByUid(TdmLCXS& dm, const QString& uid);

// ---- Loading a clock ---------------------------------------------------------------------

void setClockOfLoftEntries(TdmLCXS& dm, const QString& clockId, const QString& liberCode,
                           const QDate& liberDate, const QString& loftNo);
// ---- Reading results ---------------------------------------------------------------------

// What writing one clock's results looks up for every arrival, read once per clock.
struct ReadoutLookups {
    QHash<QString, QString> pRingNoByERing; // E_Ring -> PRingNo (the first pigeon with it)
    QHash<QString, int> entriesOfPigeon;    // PRingNo -> number of its entries in the race
    QSet<QString> knownUids;                // every UID of the register
};
ReadoutLookups readoutLookups(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate);

// The race's result list: entries with a BackTime, fastest first (then BackTime).
struct ResultRow {
    int rank = 0;
    QString loftNo, loftName, pRingNo, backTime, flyTime;
    QString rCountry, rYear, rRegLetter, rRegNumber, sex, colorType;
    double flySpeed = 0.0;
    QVariant dist, timeVari;
};
QList<ResultRow> resultRows(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate,
                            bool thenByBackTime);

// The official race list of one loft: its entries with a RealRandom, fastest first.
struct OfficialRow {
    int rank = 0;
    QString pRingNo, rCountry, rYear, rRegLetter, rRegNumber, sex, colorType, backTime;
    int randomCode = 0;
    QString realRandom;
};
QList<OfficialRow> officialRows(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate,
                                const QString& loftNo);

struct RaceSummary {
    int members = 0, birds = 0;
};
RaceSummary raceSummary(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate);

// ---- SMS download ------------------------------------------------------------------------

struct SmsEntryRow {
    QString rRegNumber, eRing, uid, loftNo, loftName, pRingNo, comment;
};
// Entries of the races with this race code (LiberCode + "mmdd"), by LoftNo and RRegNumber.
QList<SmsEntryRow> smsEntries(TdmLCXS& dm, const QString& raceCode);

// The lofts with entries in those races (number, name, phone and coordinates filled in).
QList<LoftRow> smsLofts(TdmLCXS& dm, const QString& raceCode);

} // namespace clockq
