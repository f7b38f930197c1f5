#include "race_result.h"

#include "db_transaction.h"
#include "dm_lcxs.h"
#include "flight_math.h"
#include "race_entry_table.h"
#include "sunset_sunrise_table.h"

#include <QSet>

using namespace raceq;
using namespace entryq;

namespace club {

QVector<SunRow> SunRowsOf(TdmLCXS& dm, const QString& raceCode) {
    QVector<SunRow> rows;
    for (const SunTableRow& r : selectSunRows(dm, raceCode, true))
        rows.append({r.raceDate, r.sunSet, r.sunRise, r.location});
    return rows;
}

RaceResult LoadRaceResult(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate,
                          bool withDistanceRowOnly) {
    // One pass over all entries of the race gives the counts and the arrived ones.
    QList<ResultEntry> entries = selectArrivedEntries(dm, liberCode, liberDate, false);
    RaceResult result;
    result.counts.birdsSent = int(entries.size());
    QSet<QString> lofts;
    bool unregistered = false;
    for (const ResultEntry& e : entries) {
        if (e.inRegister && !e.loftNo.isNull())
            lofts.insert(e.loftNo);
        else
            unregistered = true;   // no pigeon or no loft number: together one member
    }
    result.counts.members = int(lofts.size()) + (unregistered ? 1 : 0);
    entries.removeIf([withDistanceRowOnly](const ResultEntry& e) {
        return e.backTime.isEmpty() || (withDistanceRowOnly && !e.hasDistanceRow);
    });
    QVector<double> speeds;
    speeds.reserve(entries.size());
    for (const ResultEntry& e : entries) speeds.append(e.flySpeed.toDouble());

    const SpeedRanking ranking = RankBySpeed(speeds);
    result.rows.reserve(ranking.order.size());
    for (int k = 0; k < ranking.order.size(); ++k) {
        const int i = ranking.order[k];
        result.rows.append({ranking.positions[k], speeds[i], std::move(entries[i])});
    }
    return result;
}

QString SummaryLine(const RaceResult& result) {
    return QStringLiteral("%1 Members sent %2 birds of which %3 were clocked")
        .arg(result.counts.members)
        .arg(result.counts.birdsSent)
        .arg(result.clocked());
}

QString ResultTitle(const QString& clubId, const QString& liberSite) {
    return clubId + QStringLiteral(" Result for ") + liberSite;
}

QString SpeedColumnTitle(int mode) {
    return mode == 1 ? QStringLiteral("Yds/Min") : QStringLiteral("MPM");
}

QString PigeonText(const ResultEntry& e) {
    if (!e.inRegister) return e.pRingNo;
    // One blank between the parts that are there: no double blank for missing letters.
    QStringList parts{e.rCountry, e.rYear, e.rRegLetter, e.rRegNumber};
    parts.removeAll(QString());
    return parts.join(QLatin1Char(' '));
}

RecalculationReport RecalculateRace(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate,
                                    const QDateTime& liberation, const RecalculationProgress& progress) {
    // Entries between two calls of `progress`: often enough for a live window, rarely
    // enough to cost nothing.
    constexpr int kStep = 2000;
    RecalculationReport report;
    DbTransaction tx(dm);
    // First, so the entries are read as the transaction holds them (and locked on PostgreSQL).
    EntryResultRewriter rewriter(dm, liberCode, liberDate);
    const QVector<SunRow> sun = SunRowsOf(dm, RaceCodeFor(liberCode, liberDate));
    const QList<ResultEntry> entries = selectArrivedEntries(dm, liberCode, liberDate);
    // Wall-clock fields only, like the arrival texts.
    const QDateTime lib(liberation.date(), liberation.time(), Qt::UTC);
    const int total = int(entries.size());
    for (int i = 0; i < total; ++i) {
        if (progress && i % kStep == 0 && !progress(i, total)) {
            return {0, {}, true};   // the transaction rolls back
        }
        const ResultEntry& e = entries[i];
        if (!e.inRegister) continue;
        const QDateTime arrival = ParseBackTime(e.backTime);
        if (!arrival.isValid()) {
            report.unreadable.append(e.pRingNo);
            continue;
        }
        const int d = e.hasDistanceRow ? e.yards.toInt() : 0;
        // The deviation the arrival was saved with: typed with an other-clock arrival, else
        // the clock's own from the read-out. Rounded as the read-out rounds, so an unchanged
        // race recalculates to the same times.
        const long long deviation = e.otherVari.isNull() ? e.timeVari.toLongLong() : e.otherVari.toLongLong();
        const EntryResult r = ComputeEntryResult(d, deviation, lib, arrival, sun, Rounding::HalfAway);
        rewriter.write(e.pRingNo, e.storedLiberDate, r.flyTime, r.flySpeed, r.dist);
        ++report.entries;
    }
    rewriter.finish();
    if (progress && !progress(total, total)) return {0, {}, true};
    tx.commit();
    return report;
}

}  // namespace club
