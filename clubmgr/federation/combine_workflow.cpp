/*
 * Opens the other club folders read-only, refuses a folder that repeats the home folder or another
 * one, and hands every club to CombineRaces with the home club first. CombinedPrintInput then
 * turns the resulting CombinedResult into the printout's input. The opened databases live only
 * inside CombineWithFolders, and the outcome it returns holds names and rows, not database
 * pointers.
 */
#include "combine_workflow.h"

#include "dm_lcxs.h"
#include "report_sources.h"

#include <QDir>
#include <QFileInfo>

#include <vector>

namespace club::federation {

CombineOutcome CombineWithFolders(TdmLCXS& home, const QString& homeFolder, const QStringList& otherFolders,
                                  const QString& liberCode, const QDate& liberDate) {
    CombineOutcome out;
    if (otherFolders.isEmpty()) {
        out.error = QStringLiteral("Name at least one other club folder to combine with.");
        return out;
    }
    // The home club goes first, so CombineRaces takes its race as the one the others must match.
    QList<ClubSource> clubs{{ClubDisplayName(home, homeFolder), homeFolder, &home}};
    // canonicalFilePath is empty for a path that does not exist, and the check below skips empty
    // paths. A missing folder is therefore not reported as named twice; it fails later in
    // OpenClubReadOnly.
    QStringList seen{QFileInfo(homeFolder).canonicalFilePath()};
    // Owns the other clubs' databases, so the raw pointers kept in `clubs` stay valid until
    // CombineRaces returns. They are closed when this function returns.
    std::vector<std::unique_ptr<TdmLCXS>> opened;
    for (const QString& folder : otherFolders) {
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        if (!canonical.isEmpty() && seen.contains(canonical)) {
            out.error = QStringLiteral("The club folder %1 is named twice (or is this club's own folder).")
                            .arg(QDir::toNativeSeparators(folder));
            return out;
        }
        seen.append(canonical);
        QString error;
        std::unique_ptr<TdmLCXS> dm = OpenClubReadOnly(folder, &error);
        if (!dm) {
            out.error = error;
            return out;
        }
        // The pointer is taken before the move; moving the unique_ptr into `opened` does not move
        // the database object, so the pointer stays valid.
        clubs.append({ClubDisplayName(*dm, folder), folder, dm.get()});
        opened.push_back(std::move(dm));
    }
    return CombineRaces(clubs, liberCode, liberDate);
}

reports::CombinedInput CombinedPrintInput(TdmLCXS& home, const CombinedResult& result) {
    reports::CombinedInput in;
    in.club = reports::clubAddressFrom(home);
    in.raceCode = result.raceCode();
    in.siteName = result.liberSite;
    in.liberDate = result.liberDate;
    in.liberTime = result.liberTime;
    in.clubs = result.clubs;
    in.distanceMethod = DistanceMethodName(result.method);
    in.mode = result.unit == DistanceUnit::Imperial ? reports::DistanceMode::Imperial : reports::DistanceMode::Metric;
    in.birdsSent = result.birdsSent;
    // The rows are copied in the result's ranked order; the loft number and ring are not passed to
    // the printout.
    for (const CombinedRow& r : result.rows)
        in.rows.append({r.pos, r.club, r.member, r.pigeon, r.dist, r.flyTime, r.speed});
    return in;
}

}  // namespace club::federation
