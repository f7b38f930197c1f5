#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>
#include <QVariant>

#include <optional>

class TdmLCXS;

// The races (LCX_RaceData): the one row type and every statement that reads or writes the
// table. A race is found by its LiberCode and the calendar date of its LiberDate.

struct RaceRow {
    QString clubId;
    QString liberCode;
    QString liberSite;
    QString liberSiteAbbr;
    QDate liberDate;
    QTime liberTime;         // invalid when null
    QVariant liberLon;       // null when the race has no coordinates
    QVariant liberLat;
    QString raceCode;
};

// Every race, in table order.
QList<RaceRow> selectRaces(TdmLCXS& dm);
std::optional<RaceRow> findRace(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate);
std::optional<RaceRow> findRaceOfClub(TdmLCXS& dm, const QString& clubId, const QString& liberCode,
                                      const QDate& liberDate);
// The race with this race code; of several (same site and day in different years) the
// latest, or the one on `liberDate` when that is given.
std::optional<RaceRow> findRaceByCode(TdmLCXS& dm, const QString& raceCode, const QDate& liberDate = {});
// The race of this liberation code whose date has this month and day ("MM/dd").
std::optional<RaceRow> findRaceByCodeAndMonthDay(TdmLCXS& dm, const QString& liberCode, const QString& monthDay);

void insertRace(TdmLCXS& dm, const RaceRow& race, const QDateTime& now);
// Updates the race with this LiberCode on this date (every field but the code).
void updateRace(TdmLCXS& dm, const RaceRow& race, const QDateTime& now);
int deleteRaceRow(TdmLCXS& dm, const QString& clubId, const QString& liberCode, const QDate& liberDate);
