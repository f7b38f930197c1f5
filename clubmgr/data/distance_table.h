#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

class TdmLCXS;

// The loft distances (LCX_LoftLibPointDist): one row per liberation site and loft (a unique
// index), written by insert-or-update only.

struct DistanceRow {
    QString loftNo;
    QString loftName;    // from the loft register; empty when the loft is gone
    QVariant miles;      // null when empty
    QVariant yards;
};
// The site's rows, with each loft's name.
QList<DistanceRow> selectDistanceRows(TdmLCXS& dm, const QString& liberCode);
// The Yards value of the row, nullopt when there is no row (or it is empty).
std::optional<int> distanceYards(TdmLCXS& dm, const QString& liberCode, const QString& loftNo);

// One row with 0 and 0 for every loft of the register; rows the site holds keep theirs.
void insertDistanceRowsForAllLofts(TdmLCXS& dm, const QString& liberCode);
// A row with 0 and 0 for the site and loft, unless there is one.
void insertLoftDistanceRow(TdmLCXS& dm, const QString& liberCode, const QString& loftNo);
struct LoftDistance {
    QString loftNo;
    int miles = 0;
    int yards = 0;
};
// Writes the row of this site and each loft, adding the ones missing; a few hundred rows per
// statement (one round trip each on PostgreSQL). A loft listed twice keeps its last distance.
void writeDistanceRows(TdmLCXS& dm, const QString& liberCode, const QList<LoftDistance>& rows);
// Hand edit of one row from the distance list.
void updateDistanceRow(TdmLCXS& dm, const QString& liberCode, const QString& loftNo,
                       const QVariant& miles, const QVariant& yards);
int deleteDistanceRows(TdmLCXS& dm, const QString& liberCode);
int deleteLoftDistanceRows(TdmLCXS& dm, const QString& loftNo);
