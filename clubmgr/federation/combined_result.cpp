/*
 * Combines one race flown by several clubs. CombineRaces finds the race in each club and refuses
 * when the liberation time, point, site, distance method or unit differs from the first club's. It
 * then loads each club's result, refuses a ring that appears in two clubs, merges all rows and
 * ranks them together with RankBySpeed. OpenClubReadOnly and ClubDisplayName supply the databases
 * and names that callers pass in. Every refusal returns ok false with only `error` set.
 */
#include "combined_result.h"

#include "club_queries.h"
#include "distance_update.h"
#include "dm_lcxs.h"
#include "race_queries.h"
#include "race_result.h"
#include "race_table.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace club::federation {
namespace {

// Used only in messages, so an invalid time reads "no time" rather than an empty string.
QString timeText(const QTime& t) { return t.isValid() ? t.toString(QStringLiteral("HH:mm:ss")) : QStringLiteral("no time"); }

// The point is compared as trimmed text, so 51.5 and 51.50 count as different points.
QString pointText(const RaceRow& r) {
    const QString lat = r.liberLat.toString().trimmed(), lon = r.liberLon.toString().trimmed();
    return lat.isEmpty() && lon.isEmpty() ? QStringLiteral("no coordinates") : lat + QLatin1Char(' ') + lon;
}

QString unitText(DistanceUnit u) { return u == DistanceUnit::Imperial ? QStringLiteral("yards") : QStringLiteral("metres"); }

// What one club brings: its race, how it measures, and its ranked result.
struct ClubPart {
    RaceRow race;
    DistanceUnit unit = DistanceUnit::Metric;
    DistanceMethod method = DistanceMethod::Flat;
    RaceResult result;
};

}  // namespace

CombineOutcome CombineRaces(const QList<ClubSource>& clubs, const QString& liberCode, const QDate& liberDate) {
    CombineOutcome out;
    const QString code = RaceCodeFor(liberCode, liberDate);
    // Writes the reason into `out` and returns a copy; the result part is still default at every
    // refusal.
    auto refuse = [&out](const QString& why) {
        out.error = why;
        return out;
    };
    if (clubs.isEmpty()) return refuse(QStringLiteral("No club to combine."));

    QList<ClubPart> parts;
    for (const ClubSource& c : clubs) {
        ClubPart p;
        // parts[i] is built from clubs[i], and later loops rely on the two lists sharing indexes.
        const std::optional<RaceRow> race = findRace(*c.dm, liberCode, liberDate);
        if (!race)
            return refuse(QStringLiteral("The race %1 is not in the club %2 (%3): nothing was combined.")
                              .arg(code, c.name, QDir::toNativeSeparators(c.folder)));
        p.race = *race;
        p.unit = DistanceUnitFromMode(clubMode(*c.dm));
        p.method = ClubDistanceMethod(*c.dm);
        parts.append(std::move(p));
    }

    // Every club is compared with the first club, not with each other; since each must equal the
    // first, all must agree.
    const ClubPart& first = parts.first();
    for (int i = 1; i < parts.size(); ++i) {
        const ClubPart& p = parts[i];
        const QString a = clubs.first().name, b = clubs[i].name;
        if (p.race.liberTime != first.race.liberTime)
            return refuse(QStringLiteral("The race %1 was liberated at %2 in the club %3 but at %4 in the club %5: "
                                         "the clubs did not fly the same race.")
                              .arg(code, timeText(first.race.liberTime), a, timeText(p.race.liberTime), b));
        // The site names ignore case and surrounding spaces, so "Arras " and "arras" match. The
        // points must match exactly as text.
        if (pointText(p.race) != pointText(first.race) ||
            p.race.liberSite.trimmed().compare(first.race.liberSite.trimmed(), Qt::CaseInsensitive) != 0)
            return refuse(QStringLiteral("The race %1 starts at %2 (%3) in the club %4 but at %5 (%6) in the club %7: "
                                         "the clubs did not fly from the same liberation site.")
                              .arg(code, first.race.liberSite, pointText(first.race), a, p.race.liberSite,
                                   pointText(p.race), b));
        if (p.method != first.method)
            return refuse(QStringLiteral("The club %1 measures distances by \"%2\" but the club %3 by \"%4\": "
                                         "choose the same distance method on both Setup pages first.")
                              .arg(a, DistanceMethodName(first.method), b, DistanceMethodName(p.method)));
        if (p.unit != first.unit)
            return refuse(QStringLiteral("The club %1 keeps distances in %2 but the club %3 in %4: "
                                         "speeds in different units cannot be ranked together.")
                              .arg(a, unitText(first.unit), b, unitText(p.unit)));
    }

    // Each result is loaded with the date stored in that club's race row.
    for (int i = 0; i < parts.size(); ++i)
        parts[i].result = LoadRaceResult(*clubs[i].dm, liberCode, parts[i].race.liberDate);

    // One pigeon in two clubs' results would be ranked twice.
    QHash<QString, int> ringClub;
    // Rings are trimmed and upper-cased, so " ab123" and "AB123" collide. A ring repeated within
    // the same club is not refused, because only a different club index fails.
    for (int i = 0; i < parts.size(); ++i)
        for (const ResultRow& r : parts[i].result.rows) {
            const QString ring = r.entry.pRingNo.trimmed().toUpper();
            const auto it = ringClub.constFind(ring);
            if (it != ringClub.constEnd() && *it != i)
                return refuse(QStringLiteral("The ring %1 is in the results of the club %2 and of the club %3: "
                                             "a pigeon can fly for one club only.")
                                  .arg(r.entry.pRingNo, clubs[*it].name, clubs[i].name));
            ringClub.insert(ring, i);
        }

    // The race details in the header come from the first club.
    CombinedResult& res = out.result;
    res.liberCode = liberCode;
    res.liberSite = first.race.liberSite;
    res.liberDate = first.race.liberDate;
    res.liberTime = first.race.liberTime;
    res.unit = first.unit;
    res.method = first.method;
    QList<CombinedRow> rows;
    QVector<double> speeds;
    for (int i = 0; i < parts.size(); ++i) {
        res.clubs.append(clubs[i].name);
        // Birds sent are summed over all clubs, e.g. 120 + 85 gives 205.
        res.birdsSent += parts[i].result.counts.birdsSent;
        for (const ResultRow& r : parts[i].result.rows) {
            CombinedRow row;
            row.club = clubs[i].name;
            row.loftNo = r.entry.loftNo;
            row.member = r.entry.loftName.isEmpty() ? r.entry.loftNo : r.entry.loftName;
            row.pigeon = PigeonText(r.entry);
            row.pRingNo = r.entry.pRingNo;
            // A distance that does not convert to a number becomes 0.
            row.dist = r.entry.dist.toLongLong();
            row.flyTime = r.entry.flyTime;
            row.speed = r.speed;
            rows.append(std::move(row));
            // speeds[k] belongs to rows[k]; RankBySpeed returns indexes into this list.
            speeds.append(r.speed);
        }
    }
    // The clubs' own ranking rule, over all of them at once.
    const SpeedRanking ranking = RankBySpeed(speeds);
    res.rows.reserve(rows.size());
    for (int k = 0; k < ranking.order.size(); ++k) {
        // order[k] is an index into `rows`, and positions[k] is the position printed for the k-th
        // ranked row. `rows` is not used after this loop.
        CombinedRow row = std::move(rows[ranking.order[k]]);
        row.pos = ranking.positions[k];
        res.rows.append(std::move(row));
    }
    out.ok = true;
    return out;
}

std::unique_ptr<TdmLCXS> OpenClubReadOnly(const QString& folder, QString* error) {
    // A club folder is recognised only by its LCXS.udl; without the file nothing is opened.
    const QString udl = QDir(folder).filePath(QStringLiteral("LCXS.udl"));
    if (!QFileInfo::exists(udl)) {
        if (error) *error = QStringLiteral("%1 is not a club folder: it has no LCXS.udl.").arg(QDir::toNativeSeparators(folder));
        return nullptr;
    }
    ConnectionSettings settings;
    QString why;
    if (!readUdlFile(udl, &settings, &why)) {
        if (error) *error = QStringLiteral("Cannot open the club in %1: %2.").arg(QDir::toNativeSeparators(folder), why);
        return nullptr;
    }
    // Read-only is forced whatever the UDL file says, so the other clubs are never written.
    settings.readOnly = true;
    auto dm = std::make_unique<TdmLCXS>(settings);
    // Construction does not report failure itself; isOpen and openError are checked instead.
    if (!dm->isOpen()) {
        if (error) *error = dm->openError();
        return nullptr;
    }
    return dm;
}

// The name is chosen in this order: the club name, then the club id (both trimmed), then the
// folder's last component. For example, "C:/clubs/North/" is cleaned to "C:/clubs/North", which
// gives "North"; cleanPath drops the trailing slash so the name is not empty.
QString ClubDisplayName(TdmLCXS& dm, const QString& folder) {
    if (const std::optional<ClubDataRow> row = firstClubData(dm)) {
        if (!row->clubName.trimmed().isEmpty()) return row->clubName.trimmed();
        if (!row->clubId.trimmed().isEmpty()) return row->clubId.trimmed();
    }
    return QFileInfo(QDir::cleanPath(QDir(folder).absolutePath())).fileName();
}

}  // namespace club::federation
