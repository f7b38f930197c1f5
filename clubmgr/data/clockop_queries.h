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

#include <memory>
#include "loft_table.h"
#include "pigeon_table.h"

#include <optional>

class TdmLCXS;

// Statements of the clock-operation window over several tables: ring matching, marking,
// loading a race into a clock, reading results back and the SMS download. A race is always
// selected by its liberation code together with the calendar date of its liberation. Rows
// of one table come from its table module (race_table.h, loft_table.h, pigeon_table.h, ...).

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
QList<PigeonListRow> markingRows(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate);
QList<PigeonListRow> trainingRows(TdmLCXS& dm, const QString& loftNo, bool orderByRing);
QList<PigeonListRow> raceEntryRows(TdmLCXS& dm, const QString& loftNo, const QString& liberCode,
                                   const QDate& liberDate, bool orderByRing);

// ---- Ring matching -----------------------------------------------------------------------

std::optional<PigeonListRow> pigeonByUid(TdmLCXS& dm, const QString& uid);

// ---- Marking -----------------------------------------------------------------------------

// Updates the entry's code and time, or adds the entry.
void markEntry(TdmLCXS& dm, const QString& clubId, const QString& liberCode, const QDate& liberDate,
               const QString& pRingNo, int randomCode, const QDateTime& markedTime);

// ---- Loading a clock ---------------------------------------------------------------------

void setClockOfLoftEntries(TdmLCXS& dm, const QString& clockId, const QString& liberCode,
                           const QDate& liberDate, const QString& loftNo);
// ---- Reading results ---------------------------------------------------------------------

int entryCount(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate, const QString& pRingNo);

struct ResultWrite {
    QString backTime, flyTime, clockId, uidReal, realRandom;
    double flySpeed = 0.0;
    int dist = 0;
    int timeVari = 0;
};
void writeResult(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate, const QString& pRingNo,
                 const ResultWrite& r);
void writeRejected(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate, const QString& pRingNo,
                   const QString& uidReal, const QString& realRandom);
// What writing one clock's results looks up for every arrival, read once per clock.
struct ReadoutLookups {
    QHash<QString, QString> pRingNoByERing; // E_Ring -> PRingNo (the first pigeon with it)
    QHash<QString, int> entriesOfPigeon;    // PRingNo -> number of its entries in the race
    QSet<QString> knownUids;                // every UID of the register
};
ReadoutLookups readoutLookups(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate);

// The two statements of the result writing, prepared once for a whole clock. Like
// writeResult and writeRejected, each write refuses while the race is locked
// (entryaudit::RaceLockedError) and leaves its audit row in the same transaction.
class ResultWriter {
public:
    ResultWriter(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate);
    ~ResultWriter();
    ResultWriter(const ResultWriter&) = delete;
    ResultWriter& operator=(const ResultWriter&) = delete;
    void write(const QString& pRingNo, const ResultWrite& r);
    void reject(const QString& pRingNo, const QString& uidReal, const QString& realRandom);

private:
    struct Statements;
    TdmLCXS& dm_;
    QString liberCode_;
    QDate liberDate_;
    std::unique_ptr<Statements> st_;
};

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
