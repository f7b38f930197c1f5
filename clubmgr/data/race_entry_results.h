#pragma once

#include <QDate>
#include <QString>

#include <memory>

class TdmLCXS;

// What reading a clock writes into the race entries (LCX_PigRaceData): an arrival's result,
// or the read-out facts of a rejected arrival. Each write refuses while the race is locked
// (entryaudit::RaceLockedError) and leaves its audit row in the same transaction. Other
// statements on single entries are in race_entry_table.h.

namespace entryq {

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

// The two statements of writeResult and writeRejected, prepared once for a whole clock.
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

}  // namespace entryq
