#pragma once
// Combined results: the same race (same liberation code and date) flown by several clubs,
// every arrived pigeon of every club ranked together by the club's own positions rule.
// The other clubs' databases are opened read-only and never written.

#include "flight_math.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

#include <memory>

class TdmLCXS;

namespace club::federation {

// One club taking part: a display name, its database and (for messages) its folder.
struct ClubSource {
    QString name;
    QString folder;
    TdmLCXS* dm = nullptr;
};

struct CombinedRow {
    int pos = 0;
    QString club;
    QString member;       // the loft's name; the loft number when it has none
    QString loftNo;
    QString pigeon;       // as the club's result shows it
    QString pRingNo;
    qint64 dist = 0;      // in the clubs' small unit (metres or yards)
    QString flyTime;
    double speed = 0.0;
};

struct CombinedResult {
    QString liberCode;
    QString liberSite;
    QDate liberDate;
    QTime liberTime;          // invalid when the race has none
    DistanceUnit unit = DistanceUnit::Metric;
    DistanceMethod method = DistanceMethod::Flat;
    QStringList clubs;        // names, in the order given
    int birdsSent = 0;
    QList<CombinedRow> rows;  // fastest first
    QString raceCode() const { return RaceCodeFor(liberCode, liberDate); }
};

struct CombineOutcome {
    bool ok = false;
    QString error;            // why the clubs cannot be ranked together
    CombinedResult result;
};

// Ranks the race of every club together. The first club is the one whose race is named;
// the others must have the same race with the same liberation time and point, and the
// clubs must measure alike (distance method and unit). A ring in two clubs' results is
// refused, naming it.
CombineOutcome CombineRaces(const QList<ClubSource>& clubs, const QString& liberCode, const QDate& liberDate);

// A club folder's database, opened read-only from its LCXS.udl; null with `error` set when
// it cannot be opened.
std::unique_ptr<TdmLCXS> OpenClubReadOnly(const QString& folder, QString* error);

// The club's name for the combined list: its settings' name, else the folder's name.
QString ClubDisplayName(TdmLCXS& dm, const QString& folder);

}  // namespace club::federation
