/*
 * Works out what moving a race's liberation time does to its results, and words the two messages a
 * save offers: the question before recalculating and the notice shown when that is declined. The
 * arrival query runs only when the time really moved.
 */
#include "liberation_change.h"

#include "race_queries.h"

namespace club {

namespace {
// Chooses singular or plural wording: with 12 it reads "the 12 results of this race still use".
QString resultsStillUse(int n) {
    return n == 1 ? QStringLiteral("the result of this race still uses")
                  : QStringLiteral("the %1 results of this race still use").arg(n);
}
const QString kTimeFormat = QStringLiteral("HH:mm:ss");
}  // namespace

LiberationChange LiberationChangeOf(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate,
                                    const QTime& before, const QTime& after) {
    LiberationChange change{before, after, 0};
    // An invalid before, meaning no earlier time, or an unchanged time skips the query and leaves
    // arrived at 0.
    if (before.isValid() && before != after)
        change.arrived = int(raceq::selectArrivedEntries(dm, liberCode, liberDate).size());
    return change;
}

QString RecalculateQuestion(const LiberationChange& change) {
    return QStringLiteral("The liberation time changed from %1 to %2: %3 the old time.\n"
                          "Recalculate flying times and speeds now?")
        .arg(change.before.toString(kTimeFormat), change.after.toString(kTimeFormat), resultsStillUse(change.arrived));
}

QString StaleResultsNotice(const LiberationChange& change) {
    return QStringLiteral("The results of this race are out of date: they were computed from the liberation at %1. "
                          "Run \"Fly Speed Recaculate\" on the race's Result panel before printing or publishing.")
        .arg(change.before.toString(kTimeFormat));
}

}  // namespace club
