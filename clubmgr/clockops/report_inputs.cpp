/*
 * Copies the current race values and query rows into the input structures of three reports: race
 * entry, official list and ranking. Header, Details and Times are shared by the first two; each
 * starts from ClockOpValues and keeps those values or defaults when a lookup finds nothing. The
 * rows are copied field by field, with a few conversions between database and report types.
 */
#include "report_inputs.h"

#include "clock_time_table.h"
#include "clock_values.h"
#include "club_queries.h"
#include "dm_lcxs.h"
#include "feather_colour_table.h"
#include "loft_table.h"
#include "race_table.h"
#include "site_table.h"

namespace clockops {

namespace {

using namespace club::reports;

RaceHeader Header(TdmLCXS &dm, const ClockOpValues &v)
{
    RaceHeader h;
    h.raceCode = v.CurRaceCode;
    h.liberDate = v.CurLiberDate;
    // Without a race for that code and date, clubId and liberSite keep their defaults and the date
    // stays v's.
    if (const auto race = findRaceByCode(dm, v.CurRaceCode, v.CurLiberDate)) {
        h.clubId = race->clubId;
        h.liberDate = race->liberDate;
        h.liberSite = siteNameOf(dm, race->liberCode);
    }
    return h;
}

std::optional<LoftDetails> Details(const std::optional<LoftRow> &l)
{
    if (!l)
        return std::nullopt;
    return LoftDetails{l->associationCode, l->loftNo, l->loftName, l->street, l->city,
                       l->postCode,        l->phoneNo, l->loftLat, l->loftLon};
}

RaceClockTimes Times(TdmLCXS &dm, const ClockOpValues &v, const QString &loftNo)
{
    RaceClockTimes t;
    // Keyed by liberation code, date and loft; without a row all three times keep their defaults.
    if (const auto row = findClockTime(dm, v.CurLiberCode, v.CurLiberDate, loftNo)) {
        t.dlMarkedTime = row->dlMarkedTime;
        t.ulMasterTime = row->ulMasterTime;
        t.ulClockTime = row->ulClockTime;
    }
    return t;
}

} // namespace

void FillRaceEntryReport(TdmLCXS &dm, const ClockOpValues &v, const QList<clockq::PigeonListRow> &rows,
                         RaceEntryInput *in)
{
    in->race = Header(dm, v);
    // The loft is found by in->loftName, which the caller sets beforehand; the clock times below
    // still use CurLoftNo.
    in->loft = Details(findLoftByName(dm, in->loftName));
    in->clockTimes = Times(dm, v, v.CurLoftNo);
    in->colourNames = featherColourNames(dm);
    in->printedOn = QDateTime::currentDateTime();
    for (const clockq::PigeonListRow &p : rows) {
        RaceEntryRow r;
        r.loftNo = p.loftNo;
        r.pRingNo = p.pRingNo;
        r.eRing = p.eRing;
        r.uid = p.uid;
        r.sex = p.sex;
        r.colorType = p.colorType;
        r.rRegNumber = p.rRegNumber;
        r.rYear = p.rYear;
        r.randomCode = p.randomCode;
        // The marked time arrives as a variant and is converted here.
        r.markedTime = p.markedTime.toDateTime();
        r.clockId = p.clockId;
        in->rows << r;
    }
}

void FillOfficialListReport(TdmLCXS &dm, const ClockOpValues &v, const QList<clockq::OfficialRow> &rows,
                            OfficialListInput *in)
{
    in->race = Header(dm, v);
    in->loft = Details(findLoft(dm, v.CurLoftNo));
    in->clockTimes = Times(dm, v, v.CurLoftNo);
    for (const clockq::OfficialRow &o : rows) {
        OfficialListRow r;
        r.rank = o.rank;
        r.pRingNo = o.pRingNo;
        r.rCountry = o.rCountry;
        r.rYear = o.rYear;
        r.rRegLetter = o.rRegLetter;
        r.rRegNumber = o.rRegNumber;
        r.sex = o.sex;
        r.colorType = o.colorType;
        r.backTime = o.backTime;
        r.randomCode = o.randomCode;
        // realRandom arrives as hex text and is stored as a number.
        r.realRandom = HexToNumber(o.realRandom);
        in->rows << r;
    }
}

void FillRankingReport(TdmLCXS &dm, const ClockOpValues &v, const QList<clockq::ResultRow> &rows, RankingInput *in)
{
    if (const auto club = firstClubData(dm)) {
        in->clubName = club->clubName;
        // Mode 1 is imperial and any other value metric; with no club row the name and mode keep
        // their defaults.
        in->mode = club->mode == 1 ? DistanceMode::Imperial : DistanceMode::Metric;
    }
    in->liberSite = siteNameOf(dm, v.CurLiberCode);
    in->printedOn = QDateTime::currentDateTime();
    for (const clockq::ResultRow &res : rows) {
        RankingRow r;
        r.rank = res.rank;
        r.loftName = res.loftName;
        r.pRingNo = res.pRingNo;
        r.rCountry = res.rCountry;
        r.rYear = res.rYear;
        r.rRegLetter = res.rRegLetter;
        r.rRegNumber = res.rRegNumber;
        r.sex = res.sex;
        r.colorType = res.colorType;
        r.backTime = res.backTime;
        r.flyTime = res.flyTime;
        r.flySpeed = res.flySpeed;
        // A null distance or time variation leaves that field of the row unset.
        if (!res.dist.isNull())
            r.dist = res.dist.toLongLong();
        if (!res.timeVari.isNull())
            r.timeVari = res.timeVari.toLongLong();
        in->rows << r;
        // Fly times are collected in the same order as the rows.
        in->resultFlyTimes << res.flyTime;
    }
}

} // namespace clockops
