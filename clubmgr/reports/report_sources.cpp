/*
 * Builds the inputs of the club's printouts from database queries run through the TdmLCXS handle
 * passed to every function, which is the only state they share. Each race-based builder resolves
 * the race from its code text with raceOf, returns nullopt when it is missing, then fills the club
 * address and header values and appends one row per query result, in the query's order. The clock
 * printouts (race entry, official list, ranking) first write raceCodeText in the clock page's
 * "code / MMdd" form, then call their fill*Header function, which parses that text back to look up
 * the race, the loft and the clock times.
 */
#include "report_sources.h"

#include "clock_time_table.h"
#include "clockop_queries.h"
#include "club_options.h"
#include "club_queries.h"
#include "distance_table.h"
#include "dm_lcxs.h"
#include "feather_colour_table.h"
#include "flight_math.h"
#include "loft_table.h"
#include "pigeon_table.h"
#include "race_audit.h"
#include "race_locks.h"
#include "race_queries.h"
#include "race_table.h"
#include "report_format.h"
#include "site_table.h"

namespace club::reports {
namespace {

// A null or empty value gives nullopt, so a blank database cell prints blank instead of 0; "1234"
// gives 1234.
std::optional<qint64> number(const QVariant& v)
{
    if (v.isNull() || v.toString().isEmpty()) return std::nullopt;
    return v.toLongLong();
}

// A race that is not in the database still prints its code.
RaceHeader headerOrCode(TdmLCXS& dm, const QString& raceCodeText)
{
    // Only raceCode is set on the fallback header; its liberDate stays invalid, so clockTimesOf
    // later skips the clock lookup.
    if (auto header = raceHeaderFrom(dm, raceCodeText)) return *header;
    RaceHeader header;
    header.raceCode = raceCodeFromText(raceCodeText);
    return header;
}

std::optional<RaceRow> raceOf(TdmLCXS& dm, const QString& raceCodeText)
{
    return findRaceByCode(dm, raceCodeFromText(raceCodeText));
}

LoftDetails details(const LoftRow& l)
{
    return {l.associationCode, l.loftNo, l.loftName, l.street, l.city, l.postCode, l.phoneNo, l.loftLat, l.loftLon};
}

RaceClockTimes clockTimesOf(TdmLCXS& dm, const RaceHeader& race, const std::optional<LoftDetails>& loft,
                            const QString& loftNo)
{
    // The number of the loft that was found wins over the passed text. fillRaceEntryHeader passes
    // empty text, so an entry whose loft name is unknown gets no clock times.
    const QString no = loft ? loft->loftNo : loftNo;
    // With no valid release date or no loft number, the times stay empty and no query is made.
    if (!race.liberDate.isValid() || no.isEmpty()) return {};
    const auto row = findClockTime(dm, race.liberCode, race.liberDate, no);
    if (!row) return {};
    return {row->dlMarkedTime, row->ulMasterTime, row->ulClockTime};
}

}  // namespace

ClubAddress clubAddressFrom(TdmLCXS& dm)
{
    // With no club row, every address field stays empty instead of the call failing.
    const auto club = firstClubData(dm);
    if (!club) return {};
    return {club->clubName, club->street, club->city, club->postCode};
}

DistanceMode distanceModeFrom(TdmLCXS& dm)
{
    // A mode of 1 selects Imperial; every other value, including an unset one, selects Metric.
    return clubMode(dm) == 1 ? DistanceMode::Imperial : DistanceMode::Metric;
}

QString distanceMethodFrom(TdmLCXS& dm)
{
    return clubopt::clubDistanceOnEllipsoid(dm) ? DistanceMethodName(DistanceMethod::Ellipsoid) : QString();
}

std::optional<RaceHeader> raceHeaderFrom(TdmLCXS& dm, const QString& raceCodeText)
{
    const auto race = raceOf(dm, raceCodeText);
    if (!race) return std::nullopt;
    // The site name comes from siteNameOf on the liberation code, not from the race row's own
    // liberSite field.
    return RaceHeader{race->raceCode, race->clubId, race->liberDate, siteNameOf(dm, race->liberCode),
                      race->liberCode};
}

void fillRaceEntryHeader(TdmLCXS& dm, RaceEntryInput& in)
{
    in.race = headerOrCode(dm, in.raceCodeText);
    const auto loft = findLoftByName(dm, in.loftName);
    // A loft name that matches no loft leaves in.loft empty and the entry header without loft
    // details.
    in.loft = loft ? std::optional<LoftDetails>(details(*loft)) : std::nullopt;
    in.clockTimes = clockTimesOf(dm, in.race, in.loft, {});
    in.colourNames = featherColourNames(dm);
}

void fillOfficialListHeader(TdmLCXS& dm, OfficialListInput& in)
{
    in.race = headerOrCode(dm, in.raceCodeText);
    // On the official list the site text is looked up as a loft number.
    const auto loft = findLoft(dm, in.siteText);
    in.loft = loft ? std::optional<LoftDetails>(details(*loft)) : std::nullopt;
    // The site text is also the fallback loft number for the clock-time lookup when no loft was
    // found.
    in.clockTimes = clockTimesOf(dm, in.race, in.loft, in.siteText);
}

void fillRankingHeader(TdmLCXS& dm, RankingInput& in)
{
    in.clubName = clubAddressFrom(dm).clubName;
    in.mode = distanceModeFrom(dm);
    const auto race = raceOf(dm, in.raceCodeText);
    // An unknown race leaves the site empty; the club name and the distance mode are still filled.
    in.liberSite = race ? siteNameOf(dm, race->liberCode) : QString();
}

MemListInput memberListFrom(TdmLCXS& dm)
{
    MemListInput in{clubAddressFrom(dm), {}};
    for (const auto& l : selectLoftList(dm)) in.rows.append({l.loftName, l.loftNo, l.clockCount});
    return in;
}

std::optional<MemRingListInput> ringListFrom(TdmLCXS& dm, const QString& loftNo)
{
    const auto loft = findLoft(dm, loftNo);
    // An unknown loft number gives nullopt, not an empty list.
    if (!loft) return std::nullopt;
    MemRingListInput in;
    in.club = clubAddressFrom(dm);
    in.loftName = loft->loftName;
    in.loftNo = loft->loftNo;
    in.colourNames = featherColourNames(dm);
    // The same rows in the same order as the ring list on the Member page.
    for (const PigeonRow& r : selectLoftPigeons(dm, loftNo))
        in.rows.append({r.pRingNo, r.sex, r.eRing, r.colorType, r.createDate, r.assignDate, r.updateTime});
    return in;
}

std::optional<MemDistInput> distanceListFrom(TdmLCXS& dm, const QString& raceCodeText)
{
    const auto race = raceOf(dm, raceCodeText);
    if (!race) return std::nullopt;
    MemDistInput in;
    in.club = clubAddressFrom(dm);
    // For example, a race whose liberSite is "Dover" gets the title "Members Distance of Dover".
    in.title = QStringLiteral("Members Distance of ") + race->liberSite;
    in.mode = distanceModeFrom(dm);
    in.distanceMethod = distanceMethodFrom(dm);
    for (const auto& d : selectDistanceRows(dm, race->liberCode))
        in.rows.append({d.loftName, d.loftNo, number(d.miles), number(d.yards)});
    return in;
}

RaceListInput raceListFrom(TdmLCXS& dm)
{
    RaceListInput in{clubAddressFrom(dm), {}};
    for (const auto& r : selectRaces(dm))
        in.rows.append({r.clubId, r.liberCode, r.liberSiteAbbr, r.liberSite, r.liberDate, r.liberTime});
    return in;
}

std::optional<RaceStatInput> raceStatFrom(TdmLCXS& dm, const QString& raceCodeText)
{
    const auto race = raceOf(dm, raceCodeText);
    if (!race) return std::nullopt;
    RaceStatInput in;
    in.club = clubAddressFrom(dm);
    in.siteName = race->liberSite;
    in.liberDate = race->liberDate;
    in.liberTime = race->liberTime;
    for (const auto& s : raceq::selectRaceStatus(dm, race->liberCode, race->liberDate))
        in.rows.append({s.loftName, s.clockId, s.markedCnt, s.arriveCnt});
    return in;
}

std::optional<RaceResultInput> raceResultFrom(TdmLCXS& dm, const QString& raceCodeText)
{
    const auto race = raceOf(dm, raceCodeText);
    if (!race) return std::nullopt;
    RaceResultInput in;
    in.club = clubAddressFrom(dm);
    in.clubId = race->clubId;
    in.siteName = race->liberSite;
    in.liberDate = race->liberDate;
    in.liberTime = race->liberTime;
    in.mode = distanceModeFrom(dm);
    // The third count in the summary line is the number of result rows, so it always equals the
    // number of rows printed; 12 members, 80 birds and 45 rows give "12 Members sent 80 birds of
    // which 45 were clocked".
    const auto results = clockq::resultRows(dm, race->liberCode, race->liberDate, false);
    const auto counts = clockq::raceSummary(dm, race->liberCode, race->liberDate);
    in.summaryLine = QStringLiteral("%1 Members sent %2 birds of which %3 were clocked")
                         .arg(counts.members)
                         .arg(counts.birds)
                         .arg(results.size());
    for (const auto& r : results)
        in.rows.append({r.rank, r.loftName, r.pRingNo, r.rCountry, r.rYear, r.rRegLetter, r.rRegNumber, r.backTime,
                        r.flyTime, r.flySpeed, number(r.dist)});
    return in;
}

std::optional<RaceEntryInput> raceEntryFrom(TdmLCXS& dm, const QString& raceCodeText, const QString& loftNo,
                                            const QString& deviceNo)
{
    const auto race = raceOf(dm, raceCodeText);
    const auto loft = findLoft(dm, loftNo);
    // Both the race and the loft must exist; either one missing gives nullopt.
    if (!race || !loft) return std::nullopt;
    RaceEntryInput in;
    // A liberation code "1A2B" on 19 August gives "1A2B / 0819", which fillRaceEntryHeader parses
    // back through headerOrCode.
    in.raceCodeText = race->liberCode + QStringLiteral(" / ") + race->liberDate.toString(QStringLiteral("MMdd"));
    in.loftName = loft->loftName;
    in.printedOn = QDateTime::currentDateTime();
    fillRaceEntryHeader(dm, in);
    // Without a device number given, the clock the race was loaded into.
    const auto clock = findClockTime(dm, race->liberCode, race->liberDate, loft->loftNo);
    // An explicit device number wins; otherwise the clock id recorded for this loft in the race;
    // otherwise empty.
    in.deviceNo = !deviceNo.isEmpty() ? deviceNo : clock ? clock->clockId : QString();
    for (const auto& p : clockq::raceEntryRows(dm, loft->loftNo, race->liberCode, race->liberDate, false))
        in.rows.append({p.loftNo, p.pRingNo, p.eRing, p.uid, p.sex, p.colorType, p.rRegNumber, p.rYear,
                        p.randomCode, p.markedTime.toDateTime(), p.clockId});
    return in;
}

std::optional<OfficialListInput> officialListFrom(TdmLCXS& dm, const QString& raceCodeText, const QString& loftNo,
                                                  const QString& deviceNo)
{
    const auto race = raceOf(dm, raceCodeText);
    if (!race) return std::nullopt;
    OfficialListInput in;
    in.raceCodeText = race->liberCode + QStringLiteral(" / ") + race->liberDate.toString(QStringLiteral("MMdd"));
    in.siteText = loftNo;
    fillOfficialListHeader(dm, in);
    // The race exists, but a loft number that matches no loft still gives nullopt, so no list is
    // printed without loft details.
    if (!in.loft) return std::nullopt;
    const auto clock = findClockTime(dm, race->liberCode, race->liberDate, loftNo);
    in.deviceNo = !deviceNo.isEmpty() ? deviceNo : clock ? clock->clockId : QString();
    for (const auto& r : clockq::officialRows(dm, race->liberCode, race->liberDate, loftNo)) {
        bool ok = false;
        // The read random code is parsed as hexadecimal after trimming: "1F" gives 31. Text that
        // does not parse leaves the value empty rather than 0.
        const int read = r.realRandom.trimmed().toInt(&ok, 16);
        in.rows.append({r.rank, r.pRingNo, r.rCountry, r.rYear, r.rRegLetter, r.rRegNumber, r.sex, r.colorType,
                        r.backTime, r.randomCode, ok ? std::optional<int>(read) : std::nullopt});
    }
    return in;
}

std::optional<RankingInput> rankingFrom(TdmLCXS& dm, const QString& raceCodeText)
{
    const auto race = raceOf(dm, raceCodeText);
    if (!race) return std::nullopt;
    RankingInput in;
    in.raceCodeText = race->liberCode + QStringLiteral(" / ") + race->liberDate.toString(QStringLiteral("MMdd"));
    in.printedOn = QDateTime::currentDateTime();
    fillRankingHeader(dm, in);
    // The fly times come from the result query run with true, while the printed rows come from the
    // separate query run with false.
    for (const auto& r : clockq::resultRows(dm, race->liberCode, race->liberDate, true))
        in.resultFlyTimes << r.flyTime;
    for (const auto& r : clockq::resultRows(dm, race->liberCode, race->liberDate, false))
        in.rows.append({r.rank, r.loftName, r.pRingNo, r.rCountry, r.rYear, r.rRegLetter, r.rRegNumber, r.sex,
                        r.colorType, r.backTime, r.flyTime, r.flySpeed, number(r.dist), number(r.timeVari)});
    return in;
}

AuditTrailInput auditTrailOf(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate, const QString& siteName)
{
    AuditTrailInput in;
    in.club = clubAddressFrom(dm);
    // The code has no separator here: "1A2B" on 19 August gives "1A2B0819".
    in.raceCode = liberCode + liberDate.toString(QStringLiteral("MMdd"));
    in.siteName = siteName;
    in.liberDate = liberDate;
    // The multi-argument arg fills %1 to %3 in one pass, so a '%' inside the user name or reason
    // is not substituted again.
    if (const auto lock = lockq::findRaceLock(dm, liberCode, liberDate))
        in.lockState = QStringLiteral("Locked by %1 on %2 (%3)")
                           .arg(lock->lockedBy, dateTimeText(lock->lockedAt), lock->reason);
    else
        in.lockState = QStringLiteral("Not locked");
    for (const auditq::AuditRow& r : auditq::selectRaceAudit(dm, liberCode, liberDate))
        in.rows.append({r.changedAt, r.userName, r.action, r.pRingNo, r.field, r.oldValue, r.newValue});
    return in;
}

std::optional<AuditTrailInput> auditTrailFrom(TdmLCXS& dm, const QString& raceCodeText)
{
    const auto race = raceOf(dm, raceCodeText);
    if (!race) return std::nullopt;
    // The race row's own liberSite is passed as the site name here, unlike raceHeaderFrom, which
    // looks the name up with siteNameOf.
    return auditTrailOf(dm, race->liberCode, race->liberDate, race->liberSite);
}

}  // namespace club::reports
