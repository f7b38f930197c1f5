#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

class TdmLCXS;

// The sun table (LCX_SunSet_SunRise): sunset and sunrise of each day of a race, by race code.

struct SunTableRow {
    QDate raceDate;
    QTime sunSet;     // invalid when empty
    QTime sunRise;
    QString location;
};

// The race's rows; by RaceDate when `byDate`, else in table order.
QList<SunTableRow> selectSunRows(TdmLCXS& dm, const QString& raceCode, bool byDate);
int deleteSunRows(TdmLCXS& dm, const QString& raceCode);
void insertSunRow(TdmLCXS& dm, const QString& raceCode, const SunTableRow& row);
