#include "race_editing.h"

#include "club_queries.h"
#include "db_transaction.h"
#include "distance_table.h"
#include "dm_lcxs.h"
#include "flight_math.h"
#include "race_entry_audit.h"
#include "race_entry_table.h"
#include "race_queries.h"
#include "race_table.h"
#include "site_table.h"
#include "sunset_sunrise_table.h"

using namespace raceq;
using namespace entryq;

namespace club {

const char* const kSiteDataMissingText = "Set new liberate point find data entry error !";
const char* const kUnknownClubText = "Please choose the club from the club list !";

bool IsBlankCoordinate(const QString& maskText) {
    return maskText.isEmpty() || maskText.at(0) == QLatin1Char(' ');
}

SaveOutcome SaveRace(TdmLCXS& dm, const RaceForm& form, const QDateTime& now) {
    // A race without a known club could not be found again by "Delete Point".
    const std::optional<QString> clubId = clubIdForName(dm, form.clubName);
    if (!clubId) return SaveOutcome::UnknownClub;

    RaceRow race;
    race.clubId = *clubId;
    race.liberCode = form.liberCode;
    race.liberSite = form.liberSite;
    race.liberSiteAbbr = form.liberSiteAbbr;
    race.liberDate = form.liberDate;
    race.liberTime = form.liberTime;
    race.raceCode = RaceCodeFor(form.liberCode, form.liberDate);

    DbTransaction tx(dm);
    SaveOutcome outcome;
    if (findRace(dm, form.liberCode, form.liberDate)) {
        race.liberLon = form.liberLon;   // an update keeps the texts, blank masks included
        race.liberLat = form.liberLat;
        updateRace(dm, race, now);
        outcome = SaveOutcome::Updated;
    } else {
        const bool blank = IsBlankCoordinate(form.liberLon);
        const QVariant noText(QMetaType(QMetaType::QString));
        race.liberLon = blank ? noText : QVariant(form.liberLon);
        race.liberLat = blank ? noText : QVariant(form.liberLat);
        outcome = SaveOutcome::NewRace;
        if (!siteExists(dm, form.liberCode)) {
            if (form.liberSiteAbbr.isEmpty() || form.liberSite.isEmpty() || form.liberCode.isEmpty())
                return SaveOutcome::SiteDataMissing;
            insertSite(dm, {form.liberCode, form.liberSite, form.liberSiteAbbr, race.liberLon, race.liberLat});
            insertDistanceRowsForAllLofts(dm, form.liberCode);
            outcome = SaveOutcome::NewRaceAndSite;
        }
        insertRace(dm, race, now);
    }
    tx.commit();
    return outcome;
}

void DeleteRace(TdmLCXS& dm, const QString& clubId, const QString& liberCode, const QDate& liberDate) {
    // One transaction: a failure midway (or the program stopped) leaves the race, its sun
    // table and its entries all there, never entries without their race.
    DbTransaction tx(dm);
    // Locked results keep their race: refused before anything is deleted.
    entryaudit::requireUnlocked(dm, liberCode, liberDate);
    deleteRaceRow(dm, clubId, liberCode, liberDate);
    deleteSunRows(dm, RaceCodeFor(liberCode, liberDate));
    deleteRaceEntries(dm, liberCode, liberDate);
    tx.commit();
}

void DeleteSite(TdmLCXS& dm, const QString& liberCode) {
    DbTransaction tx(dm);
    deleteSite(dm, liberCode);
    deleteDistanceRows(dm, liberCode);
    tx.commit();
}

}  // namespace club
