/*
 * Computes every loft's distance to one race's liberation point and stores it in the club's unit.
 * The race is looked up by club, code and date; if none is found, the report returns with
 * raceFound false and nothing is written. The liberation point is parsed once to collect its
 * messages and check that it is valid. Every loft with a longitude then gets a row, which is 0
 * when a coordinate cannot be parsed. All rows are written together inside one transaction.
 */
#include "distance_update.h"

#include "club_options.h"
#include "club_queries.h"
#include "db_transaction.h"
#include "distance_table.h"
#include "dm_lcxs.h"
#include "flight_math.h"
#include "loft_table.h"
#include "race_queries.h"
#include "race_table.h"

using namespace raceq;

namespace club {

DistanceMethod ClubDistanceMethod(TdmLCXS& dm) {
    return clubopt::clubDistanceOnEllipsoid(dm) ? DistanceMethod::Ellipsoid : DistanceMethod::Flat;
}

void SetClubDistanceMethod(TdmLCXS& dm, DistanceMethod method) {
    clubopt::setClubDistanceOnEllipsoid(dm, method == DistanceMethod::Ellipsoid);
}

DistanceUpdateReport UpdateLoftDistances(TdmLCXS& dm, const QString& clubId, const QString& liberCode,
                                         const QDate& liberDate) {
    DistanceUpdateReport report;
    const std::optional<RaceRow> race = findRaceOfClub(dm, clubId, liberCode, liberDate);
    if (!race) return report;
    report.raceFound = true;

    const DistanceUnit unit = DistanceUnitFromMode(clubMode(dm));
    const DistanceMethod method = ClubDistanceMethod(dm);
    const QString raceLon = race->liberLon.toString();
    const QString raceLat = race->liberLat.toString();
    // A bad liberation point is reported once, not once per loft; every loft then gets 0.
    QStringList raceErrors;
    const CoordinateResult lat = ParseCoordinate(raceLat, CoordinateAxis::Latitude);
    const CoordinateResult lon = ParseCoordinate(raceLon, CoordinateAxis::Longitude);
    for (const CoordinateResult* c : {&lat, &lon})
        if (!c->error.isEmpty()) report.messages.append(c->error);
    const bool raceOk = lat.ok && lon.ok;

    const QList<LoftCoordinates> lofts = selectLoftCoordinates(dm);
    QList<LoftDistance> rows;
    for (const LoftCoordinates& loft : lofts) {
        // Lofts with a null longitude get no row here.
        if (loft.loftLon.isNull()) continue;
        int metres = 0;
        // With a bad liberation point the loft is not measured, and its metres stays 0, which is
        // still written.
        if (raceOk) {
            QStringList errors;
            metres = LoftDistanceMetres(loft.loftLon.toString(), loft.loftLat.toString(), raceLon, raceLat,
                                        &errors, method);
            report.messages.append(errors);
        }
        const StoredDistance d = DistanceFromMetres(metres, unit);
        rows.append({loft.loftNo, d.miles, d.yards});
        ++report.loftsWritten;
    }
    // commit is reached only when writeDistanceRows returns; if it throws, the exception leaves
    // this function with the transaction uncommitted.
    DbTransaction tx(dm);
    writeDistanceRows(dm, liberCode, rows);
    tx.commit();
    return report;
}

}  // namespace club
