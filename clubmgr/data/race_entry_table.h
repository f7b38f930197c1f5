#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class TdmLCXS;

// Statements on the race entries (LCX_PigRaceData). What the pages read of the entries joined
// with the register is in race_queries.h and clockop_queries.h; what a clock's read-out writes
// is in race_entry_results.h. A race is found by its LiberCode and the calendar date of its
// LiberDate. Every write to an entry's result refuses while the race is locked
// (entryaudit::RaceLockedError) and leaves its audit row in the same transaction.

// ---- The table as a whole ------------------------------------------------------------------

// The number of entries of every race.
int countRaceEntries(TdmLCXS& dm);
// Enters every pigeon of the race on `from` again, with its arrival, in the race of the same
// code on `to` (a season of races made from one, for the benchmarks).
void copyRaceEntries(TdmLCXS& dm, const QString& liberCode, const QDate& from, const QDate& to);
// Forgets the arrivals of the race (BackTime and RealRandom emptied), so its clocks can be
// read again from the start.
void clearRaceArrivals(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate);

namespace entryq {

// Deletes the race's entries (with one audit row); the number deleted.
int deleteRaceEntries(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate);

// ---- Single entries --------------------------------------------------------------------------

// Updates the entry's code and time, or adds the entry.
void markEntry(TdmLCXS& dm, const QString& clubId, const QString& liberCode, const QDate& liberDate,
               const QString& pRingNo, int randomCode, const QDateTime& markedTime);

// BackTime of the pigeon's entry; nullopt without entry, empty text without arrival.
std::optional<QString> entryBackTime(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate,
                                     const QString& pRingNo);

// An arrival typed in for another clock.
struct EntryArrival {
    QString clubId;
    QString backTime;
    QString flyTime;
    double flySpeed = 0;
    int dist = 0;
    long long deviation = 0;   // kept in OtherVari, applied again by a recalculation
};
// The pigeon's entry as a page read it (entryBackTime): its BackTime, nullopt without entry.
struct ArrivalAsRead {
    std::optional<QString> backTime;
};
// Writes the arrival into the pigeon's entry, adding the entry when there is none. With
// asRead only while the entry is still as read: false, with nothing written, when another
// seat added, changed or deleted it since.
bool writeEntryArrival(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate,
                       const QString& pRingNo, const EntryArrival& arrival,
                       const std::optional<ArrivalAsRead>& asRead = std::nullopt);

// Writes FlyTime, FlySpeed and Dist of a race's entries (a recalculation), inside the
// caller's transaction. Made once per race: its first write refuses a locked race
// (RaceLockedError), and it checks the lock only then. It reads
// the stored results of every entry once (on PostgreSQL it also locks the race's entries
// until the transaction ends, so they stay as read), and prepares the update and the audit
// row once; every audit row of the recalculation has the same moment and user. An entry is
// found by its key with the LiberDate exactly as stored (raceq::ResultEntry::storedLiberDate),
// so the whole key index serves every update. An entry whose three values are already the
// ones given is left as it is, and gets no audit row (it would have had none anyway).
class EntryResultRewriter {
public:
    EntryResultRewriter(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate);
    ~EntryResultRewriter();
    EntryResultRewriter(const EntryResultRewriter&) = delete;
    EntryResultRewriter& operator=(const EntryResultRewriter&) = delete;

    void write(const QString& pRingNo, const QVariant& storedLiberDate, const QString& flyTime, double flySpeed,
               int dist);
    // Writes what is still waiting (writes go many at a time); call it before the commit.
    void finish();

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace entryq
