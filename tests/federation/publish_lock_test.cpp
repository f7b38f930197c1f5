// "Lock results when published", on SQLite and PostgreSQL: publishing the site (or a
// combined list) locks the published races in the club's own database with their audit
// rows, only when the club chose so; publishing that fails or is cancelled locks nothing,
// and a race locked already stays as it was locked.
#include "club_options.h"
#include "combine_workflow.h"
#include "db_error.h"
#include "dm_lcxs.h"
#include "publish_lock.h"
#include "race_audit.h"
#include "race_entry_audit.h"
#include "race_lock.h"
#include "race_locks.h"
#include "raw_sql.h"
#include "site_publish.h"
#include "temp_club.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace club;

namespace {

const QDate kOrleans(2026, 6, 13);
const QDate kTours(2026, 6, 20);

void fillClub(TdmLCXS& dm, const QString& id, const QString& name, const QString& ring) {
    dm.insertRow("LCX_ClubData", {{"ClubID", id}, {"ClubName", name}, {"AssociationCode", "A1"}, {"Mode", 0}});
    dm.insertRow("LCX_LoftData", {{"LoftNo", "001"}, {"LoftName", "North"}});
    dm.insertRow("LCX_PigData", {{"LoftNo", "001"}, {"PRingNo", ring}, {"RCountry", "BE"}, {"RYear", "2025"},
                                 {"RRegLetter", "A"}, {"RRegNumber", ring.right(4)}});
    for (const auto& [code, site, day] : {std::tuple{"ORL1", "Orleans", kOrleans}, std::tuple{"TRS1", "Tours", kTours}}) {
        dm.insertRow("LCX_RaceData", {{"ClubID", id}, {"LiberCode", code}, {"LiberSite", site}, {"LiberDate", day},
                                      {"LiberTime", QTime(7, 30)}, {"RaceCode", code + day.toString("MMdd")}});
        dm.insertRow("LCX_PigRaceData", {{"ClubID", id}, {"LiberCode", code}, {"LiberDate", day}, {"PRingNo", ring},
                                         {"BackTime", day.toString("yyyy/MM/dd") + " 12:00:00"}, {"FlyTime", "4:30:0"},
                                         {"FlySpeed", 1481.481}, {"Dist", 400000}});
    }
}

class PublishLock : public ::testing::TestWithParam<DbEngine> {
protected:
    void SetUp() override {
        if (GetParam() == DbEngine::PostgreSQL && !TempClub::postgresAvailable())
            GTEST_SKIP() << "CLUB_TEST_PG is not set (scripts/pg-server.sh start)";
        club_ = std::make_unique<TempClub>(GetParam());
        ASSERT_TRUE(club_->ok()) << club_->error().toStdString();
        dm = &club_->dm();
        fillClub(*dm, "C01", "Home", "BE20250001");
    }
    QString site() const { return club_->root() + "/site"; }
    bool locked(const QString& code, const QDate& day) { return entryaudit::isLocked(*dm, code, day); }
    QList<auditq::AuditRow> trail(const QString& code, const QDate& day) {
        return auditq::selectRaceAudit(*dm, code, day);
    }
    // Publishes the whole site with the club's locks; false when publishing failed.
    web::PublishOutcome publish(web::PublishLocks& locks, const web::PublishProgress& progress = {}) {
        web::PublishRequest request;
        request.progress = progress;
        request.commit = &locks;
        return web::publishSite(*dm, site(), request);
    }

    std::unique_ptr<TempClub> club_;
    TdmLCXS* dm = nullptr;
};

TEST_P(PublishLock, PublishingLocksOnlyWhenTheClubChoseSo) {
    {
        web::PublishLocks locks(*dm);
        ASSERT_TRUE(publish(locks).ok);
        EXPECT_TRUE(locks.locked().isEmpty());
        EXPECT_TRUE(locks.note().isEmpty());
        EXPECT_FALSE(locked("ORL1", kOrleans));
        EXPECT_FALSE(locked("TRS1", kTours));
        EXPECT_TRUE(trail("ORL1", kOrleans).isEmpty());
    }

    clubopt::setLockOnPublish(*dm, true);
    // One race locked already, by hand: it stays locked as it was, and publishing goes on.
    ASSERT_TRUE(federation::LockRace(*dm, "TRS1", kTours, "locked on the Races page").done);
    web::PublishLocks locks(*dm);
    ASSERT_TRUE(publish(locks).ok);
    EXPECT_EQ(locks.locked(), QStringList{"ORL10613"});
    EXPECT_EQ(locks.note(), "Locked as published on the web: ORL10613.");
    const auto orleans = lockq::findRaceLock(*dm, "ORL1", kOrleans);
    ASSERT_TRUE(orleans);
    EXPECT_EQ(orleans->reason, "published on the web");
    EXPECT_EQ(orleans->lockedBy, entryaudit::computerUserName());
    const QList<auditq::AuditRow> rows = trail("ORL1", kOrleans);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].action, "lock");
    EXPECT_EQ(rows[0].newValue, "published on the web");
    EXPECT_EQ(lockq::findRaceLock(*dm, "TRS1", kTours)->reason, "locked on the Races page");
    EXPECT_EQ(trail("TRS1", kTours).size(), 1);

    // Published again: nothing more to lock, nothing more in the trail.
    web::PublishLocks again(*dm);
    ASSERT_TRUE(publish(again).ok);
    EXPECT_TRUE(again.locked().isEmpty());
    EXPECT_EQ(trail("ORL1", kOrleans).size(), 1);
}

TEST_P(PublishLock, PublishingThatFailsOrIsCancelledLocksNothing) {
    clubopt::setLockOnPublish(*dm, true);
    {
        web::PublishLocks locks(*dm);
        const web::PublishOutcome cancelled = publish(locks, [](int done, int total) { return done < total; });
        EXPECT_TRUE(cancelled.cancelled);
        EXPECT_TRUE(locks.locked().isEmpty());
    }
    // A folder of other files is refused.
    QDir().mkpath(site());
    QFile other(site() + "/letter.txt");
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    {
        web::PublishLocks locks(*dm);
        EXPECT_FALSE(publish(locks).ok);
    }
    QFile::remove(site() + "/letter.txt");
    ASSERT_TRUE(web::publishSite(*dm, site()).ok);
    const QByteArray index = [this] {
        QFile f(site() + "/index.html");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // The database refuses the second lock (Orleans; Tours, the newer race, comes first):
    // the first one goes back too, and the site stays as it was.
    if (GetParam() == DbEngine::SQLite) {
        RawSql::exec(*dm, "CREATE TRIGGER refuse_lock BEFORE INSERT ON LCX_RaceLock WHEN NEW.LiberCode = 'ORL1' "
                 "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END");
    } else {
        RawSql::exec(*dm, "CREATE FUNCTION refuse_lock() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused by the test'; "
                 "END $$ LANGUAGE plpgsql");
        RawSql::exec(*dm, "CREATE TRIGGER refuse_lock BEFORE INSERT ON LCX_RaceLock FOR EACH ROW "
                 "WHEN (NEW.LiberCode = 'ORL1') EXECUTE FUNCTION refuse_lock()");
    }
    {
        web::PublishLocks locks(*dm);
        EXPECT_THROW(publish(locks), DbError);
        EXPECT_TRUE(locks.locked().isEmpty());
    }
    QFile f(site() + "/index.html");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), index);
    for (const auto& [code, day] : {std::pair{"ORL1", kOrleans}, std::pair{"TRS1", kTours}}) {
        EXPECT_FALSE(locked(code, day)) << code;
        EXPECT_TRUE(trail(code, day).isEmpty()) << code;
    }
}

// A combined list locks its race in the publishing club only; the other clubs' databases
// are read-only and stay untouched.
TEST_P(PublishLock, CombinedListLocksTheRaceInTheClubsOwnDatabase) {
    TempClub other(DbEngine::SQLite);
    ASSERT_TRUE(other.ok()) << other.error().toStdString();
    fillClub(other.dm(), "C02", "Other", "BE20250002");
    clubopt::setLockOnPublish(other.dm(), true);
    clubopt::setLockOnPublish(*dm, true);

    const federation::CombineOutcome combined =
        federation::CombineWithFolders(*dm, club_->paths().clubDir, {other.paths().clubDir}, "ORL1", kOrleans);
    ASSERT_TRUE(combined.ok) << combined.error.toStdString();
    web::PublishLocks locks(*dm);
    web::PublishRequest request;
    request.combined = &combined.result;
    request.commit = &locks;
    ASSERT_TRUE(web::publishSite(*dm, site(), request).ok);
    EXPECT_EQ(locks.locked(), QStringList{"ORL10613"});
    EXPECT_TRUE(locked("ORL1", kOrleans));
    EXPECT_FALSE(locked("TRS1", kTours));   // not published by the combined list
    EXPECT_FALSE(entryaudit::isLocked(other.dm(), "ORL1", kOrleans));
    EXPECT_TRUE(auditq::selectRaceAudit(other.dm(), "ORL1", kOrleans).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, PublishLock, ::testing::Values(DbEngine::SQLite, DbEngine::PostgreSQL),
                         [](const auto& info) { return std::string(TempClub::engineName(info.param)); });

}  // namespace
