#pragma once
// A race's liberation time changed after results were in: every flying time and speed was
// computed from the old time. Saving the race says so and offers the recalculation.

#include <QDate>
#include <QString>
#include <QTime>

class TdmLCXS;

namespace club {

struct LiberationChange {
    QTime before;
    QTime after;
    int arrived = 0;   // entries with an arrival, computed from `before`
    bool makesResultsStale() const { return arrived > 0 && before.isValid() && before != after; }
};

// What changing the race's liberation time to `after` does to its results.
LiberationChange LiberationChangeOf(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate,
                                    const QTime& before, const QTime& after);

// "The liberation time changed from 06:30:00 to 07:00:00: the 12 results ... Recalculate them now?"
QString RecalculateQuestion(const LiberationChange& change);
// Said when the recalculation is declined: the results are out of date until recalculated.
QString StaleResultsNotice(const LiberationChange& change);

}  // namespace club
