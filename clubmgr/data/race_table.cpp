/*
 * Holds every statement on LCX_RaceData. All reads share the column list kSelectRace and the row
 * mapper raceFrom, whose positions must stay in step; single-race lookups keep only the first row
 * through firstRace. Writes turn invalid times and null coordinates into typed nulls. Existing
 * rows are located by LiberCode and a day range.
 */
#include "race_table.h"

#include "data_sql.h"
#include "db_values.h"
#include "dm_lcxs.h"
#include "table_order.h"

#include <QSqlQuery>

// A race's rows are selected by LiberDate >= day AND LiberDate < next day: both engines
// store every DateTime as a full date-time (db_values.h), the bounds bind as "yyyy-MM-dd",
// and the range keeps the (LiberCode, LiberDate, ...) indexes usable on big races.

namespace {

// A null stays null but typed as text; any other value is bound in its text form, for example a
// double 51.5 as "51.5".
QVariant nullableText(const QVariant& v)
{
    return v.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(v.toString());
}

// An invalid QTime is bound as a text-typed null, so the column gets NULL instead of an invalid
// time.
QVariant timeOrNull(const QTime& t)
{
    return t.isValid() ? QVariant(t) : QVariant(QMetaType(QMetaType::QString));
}

// raceFrom reads positions 0 to 8 of this list; a new column has to be added to both at the same
// position.
const char* const kSelectRace =
    "SELECT ClubID, LiberCode, LiberSite, LiberSiteAbbr, LiberDate, LiberTime, LiberLon, "
    "LiberLat, RaceCode FROM LCX_RaceData";

RaceRow raceFrom(const QSqlQuery& q)
{
    RaceRow r;
    r.clubId = q.value(0).toString();
    r.liberCode = q.value(1).toString();
    r.liberSite = q.value(2).toString();
    r.liberSiteAbbr = q.value(3).toString();
    r.liberDate = dbDate(q.value(4));
    r.liberTime = dbTime(q.value(5));
    r.liberLon = nullableText(q.value(6));
    r.liberLat = nullableText(q.value(7));
    r.raceCode = q.value(8).toString();
    return r;
}

// Any rows after the first are ignored, so among duplicate matches the engine's first one wins.
std::optional<RaceRow> firstRace(QSqlQuery q)
{
    if (!q.next())
        return std::nullopt;
    return raceFrom(q);
}

QVariantList raceKey(const QString& liberCode, const QDate& day)
{
    return {liberCode, day, day.addDays(1)};
}

} // namespace

QList<RaceRow> selectRaces(TdmLCXS& dm)
{
    // sqlTableOrder is appended last, so nothing can follow it in this statement.
    QSqlQuery q = DataSql::exec(dm, QString::fromLatin1(kSelectRace) + sqlTableOrder(dm));
    QList<RaceRow> rows;
    while (q.next())
        rows.append(raceFrom(q));
    return rows;
}

std::optional<RaceRow> findRace(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate)
{
    return firstRace(DataSql::exec(dm, QString::fromLatin1(kSelectRace) + " WHERE LiberCode = ? AND LiberDate >= ? AND LiberDate < ?",
                             raceKey(liberCode, liberDate)));
}

std::optional<RaceRow> findRaceOfClub(TdmLCXS& dm, const QString& clubId, const QString& liberCode,
                                      const QDate& liberDate)
{
    return firstRace(DataSql::exec(dm, QString::fromLatin1(kSelectRace)
                                 + " WHERE ClubID = ? AND LiberCode = ? AND LiberDate >= ? AND LiberDate < ?",
                             QVariantList{clubId} + raceKey(liberCode, liberDate)));
}

std::optional<RaceRow> findRaceByCode(TdmLCXS& dm, const QString& raceCode, const QDate& liberDate)
{
    // With a valid date, the date part of LiberDate (through dm.sqlDateOf) is compared to the
    // bound QDate. Otherwise rows are ordered newest first and firstRace takes the latest.
    if (liberDate.isValid())
        return firstRace(DataSql::exec(dm, QString::fromLatin1(kSelectRace) + " WHERE RaceCode = ? AND "
                                     + dm.sqlDateOf(QStringLiteral("LiberDate")) + " = ?",
                                 {raceCode, liberDate}));
    return firstRace(DataSql::exec(dm, QString::fromLatin1(kSelectRace) + " WHERE RaceCode = ? ORDER BY LiberDate DESC",
                             {raceCode}));
}

std::optional<RaceRow> findRaceByCodeAndMonthDay(TdmLCXS& dm, const QString& liberCode, const QString& monthDay)
{
    // The month and day are compared in C++ after reading every race of the code. With no ORDER
    // BY, when several years match, the first row the engine returns is chosen.
    QSqlQuery q = DataSql::exec(dm, QString::fromLatin1(kSelectRace) + " WHERE LiberCode = ?", {liberCode});
    while (q.next()) {
        RaceRow r = raceFrom(q);
        if (r.liberDate.toString("MM/dd") == monthDay)
            return r;
    }
    return std::nullopt;
}

void insertRace(TdmLCXS& dm, const RaceRow& race, const QDateTime& now)
{
    // SynchFlag is always written as true and Updatetime as `now`; the bound list follows the
    // column list one for one.
    DataSql::exec(dm, "INSERT INTO LCX_RaceData (ClubID, LiberCode, LiberSite, LiberSiteAbbr, LiberDate, "
            "LiberTime, LiberLon, LiberLat, Updatetime, SynchFlag, RaceCode) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {race.clubId, race.liberCode, race.liberSite, race.liberSiteAbbr, race.liberDate,
             timeOrNull(race.liberTime), nullableText(race.liberLon), nullableText(race.liberLat), now, true,
             race.raceCode});
}

void updateRace(TdmLCXS& dm, const RaceRow& race, const QDateTime& now)
{
    // The WHERE uses race.liberDate, the same day being set, so this call can change the time
    // within that day but cannot move a race to another day. A new day matches no row. ClubID is
    // rewritten too.
    DataSql::exec(dm, "UPDATE LCX_RaceData SET LiberSite = ?, LiberSiteAbbr = ?, LiberDate = ?, LiberTime = ?, "
            "LiberLon = ?, LiberLat = ?, Updatetime = ?, RaceCode = ?, ClubID = ?, SynchFlag = ? "
            "WHERE LiberCode = ? AND LiberDate >= ? AND LiberDate < ?",
            QVariantList{race.liberSite, race.liberSiteAbbr, race.liberDate, timeOrNull(race.liberTime),
                         nullableText(race.liberLon), nullableText(race.liberLat), now, race.raceCode,
                         race.clubId, true}
                + raceKey(race.liberCode, race.liberDate));
}

int deleteRaceRow(TdmLCXS& dm, const QString& clubId, const QString& liberCode, const QDate& liberDate)
{
    // ClubID is part of the key, so a race with the same code and day in another club is left in
    // place.
    return DataSql::execute(dm, "DELETE FROM LCX_RaceData WHERE ClubID = ? AND LiberCode = ? AND LiberDate >= ? AND LiberDate < ?",
                      QVariantList{clubId} + raceKey(liberCode, liberDate));
}
