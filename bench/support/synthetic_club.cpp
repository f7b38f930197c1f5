/*
 * Builds the benchmark clubs: create makes a SQLite club file in a temporary folder, and fill
 * writes one club, one site, one race, and the lofts with distances, pigeons and entries inside
 * one transaction. Every value comes from the plan and loop counters, so one plan always gives the
 * same rows. copyToPostgres copies such a club into a new PostgreSQL schema, which the copy's
 * destructor drops after closing its connection.
 */
#include "synthetic_club.h"

#include "club_copy.h"
#include "club_queries.h"
#include "db_admin.h"
#include "db_backup.h"
#include "db_transaction.h"
#include "dm_lcxs.h"
#include "site_table.h"

#include <cmath>
#include <stdexcept>

namespace benchclub {

// Splits the absolute value into whole degrees, whole minutes and remaining seconds: 50.25 gives
// 50, 15 and 0, written N050'15:00.00. The sign is dropped, so the caller picks the hemisphere.
QString loftCoordinate(char hemisphere, double degrees) {
    const double a = std::fabs(degrees);
    const int d = int(a);
    const int m = int((a - d) * 60);
    const double s = (a - d - m / 60.0) * 3600;
    return QStringLiteral("%1%2'%3:%4")
        .arg(QLatin1Char(hemisphere))
        .arg(d, 3, 10, QLatin1Char('0'))
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(s, 5, 'f', 2, QLatin1Char('0'));
}

// All rows go in under tx, which is committed only after the last insert.
int fill(TdmLCXS& dm, const ClubPlan& plan) {
    DbTransaction tx(dm);
    dm.insertRow("LCX_ClubData", {{"ClubID", plan.clubId}, {"ClubName", QStringLiteral("Benchmark club")},
                                  {"Mode", plan.mode}});
    insertClubMap(dm, plan.clubId, QStringLiteral("Benchmark club"));
    insertSite(dm, SiteRow{plan.liberCode, QStringLiteral("Orleans"), QStringLiteral("ORL"), QStringLiteral("E001'54:00"),
                           QStringLiteral("N047'54:00")});
    dm.insertRow("LCX_RaceData", {{"ClubID", plan.clubId}, {"LiberCode", plan.liberCode},
                                  {"LiberSite", QStringLiteral("Orleans")}, {"LiberSiteAbbr", QStringLiteral("ORL")},
                                  {"LiberDate", plan.liberDate}, {"LiberTime", plan.liberTime},
                                  {"LiberLon", QStringLiteral("E001'54:00")}, {"LiberLat", QStringLiteral("N047'54:00")},
                                  {"SynchFlag", true},
                                  {"RaceCode", plan.liberCode + plan.liberDate.toString(QStringLiteral("MMdd"))}});

    int entered = 0;
    int arrivals = 0;
    // Every arrivedEvery-th entry gets no arrival: for a share of 0.9, 1/(1-0.9) rounds to 10, so
    // one entry in ten has no BackTime. The small term keeps a share of 1 from dividing by zero; a
    // share of 0 or less gives 0 and no arrivals at all.
    const int arrivedEvery = plan.arrivedShare <= 0 ? 0 : int(std::lround(1.0 / (1.0 - plan.arrivedShare + 1e-9)));
    for (int l = 0; l < plan.lofts; ++l) {
        const QString loftNo = QStringLiteral("L%1").arg(l, 5, 10, QLatin1Char('0'));
        // Lofts on a 100 x n grid, roughly 300 to 400 km north-east of the liberation point.
        const double lat = 50.0 + (l % 100) * 0.01;
        const double lon = 3.0 + (l / 100) * 0.01;
        dm.insertRow("LCX_LoftData", {{"LoftNo", loftNo}, {"LoftName", QStringLiteral("Member %1").arg(l)},
                                      {"LoftLon", loftCoordinate('E', lon)}, {"LoftLat", loftCoordinate('N', lat)}});
        const int yards = 300000 + (l % 1000) * 97;
        if (plan.distanceRows)
            dm.insertRow("LCX_LoftLibPointDist",
                         {{"LiberCode", plan.liberCode}, {"LoftNo", loftNo}, {"Miles", yards / 1000}, {"Yards", yards}});
        for (int p = 0; p < plan.pigeonsPerLoft; ++p) {
            const QString ring = QStringLiteral("%1-%2-%3").arg(plan.ringPrefix).arg(l).arg(p);
            dm.insertRow("LCX_PigData", {{"LoftNo", loftNo}, {"PRingNo", ring}, {"RCountry", "BE"}, {"RYear", "2014"},
                                         {"RRegLetter", "A"}, {"RRegNumber", QString::number(l * 100 + p)}, {"Sex", "C"}});
            // Pigeons past the entry count are stored but not entered, so the entries are the
            // first pigeons in loft order.
            if (entered >= plan.entries) continue;
            ++entered;
            const bool arrived = arrivedEvery > 0 && (entered % arrivedEvery) != 0;
            QVariant backTime(QMetaType(QMetaType::QString)), flyTime = backTime, speed(QMetaType(QMetaType::Double));
            if (arrived) {
                ++arrivals;
                // Offsets stay between 10,000 and 17,999 s; entry 1 gets 17,919 s, written as
                // flying time 4:58:39.
                const int secs = 10000 + (entered * 7919) % 8000;   // spread arrivals, some equal
                const QDateTime a = QDateTime(plan.liberDate, plan.liberTime).addSecs(secs);
                backTime = a.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss.zzz"));
                flyTime = QStringLiteral("%1:%2:%3").arg(secs / 3600).arg(secs / 60 % 60).arg(secs % 60);
                // Yards per minute rounded to three decimals: 300,000 yards in 17,919 s gives
                // 1004.520.
                speed = std::round(yards * 60.0 / secs * 1000) / 1000;
            }
            dm.insertRow("LCX_PigRaceData", {{"ClubID", plan.clubId}, {"LiberCode", plan.liberCode},
                                             {"LiberDate", plan.liberDate}, {"PRingNo", ring}, {"BackTime", backTime},
                                             {"FlyTime", flyTime}, {"FlySpeed", speed}, {"Dist", yards},
                                             {"ClockID", QStringLiteral("CLK%1").arg(l)}, {"TimeVari", (l % 5) - 2}});
        }
    }
    tx.commit();
    return arrivals;
}

// Throws std::runtime_error with the reported text when the file cannot be made or opened; the
// folder lives in the Club, so the file is removed with it.
Club create(const ClubPlan& plan) {
    Club c;
    c.dir = std::make_unique<QTemporaryDir>();
    const QString file = c.dir->filePath(QStringLiteral("Volaro_Europe.mdb"));
    QString error;
    if (!createSqliteClubDatabase(file, &error)) throw std::runtime_error(error.toStdString());
    ConnectionSettings s;
    s.engine = DbEngine::SQLite;
    s.databaseFile = file;
    c.dm = std::make_unique<TdmLCXS>(s);
    if (!c.dm->isOpen()) throw std::runtime_error(c.dm->openError().toStdString());
    c.arrived = fill(*c.dm, plan);
    return c;
}

// A copy whose schema was never set drops nothing; resetting dm first closes its connection before
// the schema is dropped on the server CLUB_TEST_PG names.
PostgresCopy::~PostgresCopy()
{
    if (schema.isEmpty())
        return;
    dm.reset();
    dropPostgresSchema(postgresFromConnInfo(qEnvironmentVariable("CLUB_TEST_PG")), schema);
}

// The schema name is stored before the data is copied, so if the copy or the open throws, the copy
// is destroyed and its destructor drops the new schema.
std::unique_ptr<PostgresCopy> copyToPostgres(TdmLCXS& from, const QString& schema)
{
    ConnectionSettings s = postgresFromConnInfo(qEnvironmentVariable("CLUB_TEST_PG"));
    QString error;
    if (!createPostgresSchema(s, schema, &error))
        throw std::runtime_error(error.toStdString());
    auto copy = std::make_unique<PostgresCopy>();
    copy->schema = schema;
    s.schema = schema;
    QList<TableDigest> copied;
    if (!copyClubTo(from, s, &copied, &error))
        throw std::runtime_error(error.toStdString());
    copy->dm = std::make_unique<TdmLCXS>(s);
    if (!copy->dm->isOpen())
        throw std::runtime_error(copy->dm->openError().toStdString());
    analyzeClubTables(*copy->dm);
    return copy;
}

}  // namespace benchclub
