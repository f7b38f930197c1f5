// Locked results and the audit trail, on SQLite and PostgreSQL: every writer of race
// entries refuses a locked race and changes nothing; each change leaves its audit row in
// its own transaction, and no row when that transaction rolls back.
#include "race_entry_results.h"
#include "club_options.h"
#include "db_transaction.h"
#include "dm_lcxs.h"
#include "race_audit.h"
#include "race_editing.h"
#include "race_entry_audit.h"
#include "race_lock.h"
#include "race_entry_table.h"
#include "race_result.h"
#include "raw_sql.h"
#include "temp_club.h"

#include <gtest/gtest.h>

#include <functional>

using namespace club;

namespace {

// The race day; liberation is at 07:30 unless a recalculation says otherwise.
const QDate kDay(2026, 6, 13);
// From 07:30 to 12:00 is 270 minutes; 400000 m / 270 = 1481.481 m/min, the speed stored below.
const char* const kArrived = "BE20250001";   // arrived at 12:00:00, 270 minutes
const char* const kMarked = "BE20250002";    // marked, not arrived

// One kind of write to race entries, with the action name the audit trail must record for it.
struct Change {
    const char* what;
    const char* action;   // as the trail names it
    std::function<void(TdmLCXS&)> run;
};

// Built once on first call; both lock and audit tests run every entry, so a new writer added here
// is checked by both.
const QList<Change>& changes() {
    static const QList<Change> list{
        {"read-out", "read-out",
         [](TdmLCXS& dm) {
             // Arriving 12:30 is 300 minutes after 07:30: 400000 / 300 = 1333.333 m/min.
             entryq::writeResult(dm, "ORL1", kDay, kMarked,
                                 {"2026/06/13 12:30:00.000", "5:0:0", "CLK1", "", "", 1333.333, 400000, 0});
         }},
        {"read-out of a whole clock", "read-out",
         [](TdmLCXS& dm) {
             // Same write through the per-clock writer, which must check the lock too.
             entryq::ResultWriter w(dm, "ORL1", kDay);
             w.write(kMarked, {"2026/06/13 12:30:00.000", "5:0:0", "CLK1", "", "", 1333.333, 400000, 0});
         }},
        {"rejected ring of a read-out", "read-out",
         [](TdmLCXS& dm) { entryq::writeRejected(dm, "ORL1", kDay, kMarked, "E00400AA", "7F"); }},
        {"typed result", "typed result",
         [](TdmLCXS& dm) {
             // A typed result for the marked bird, with the same times as the read-out.
             entryq::writeEntryArrival(dm, "ORL1", kDay, kMarked, {"C01", "2026/06/13 12:30:00", "5:0:0", 1333.333, 400000});
         }},
        {"recalculation", "recalculation",
         [](TdmLCXS& dm) { RecalculateRace(dm, "ORL1", kDay, QDateTime(kDay, QTime(7, 0), Qt::UTC)); }},
        {"deletion of the entries", "deletion", [](TdmLCXS& dm) { entryq::deleteRaceEntries(dm, "ORL1", kDay); }},
        {"deletion of the race", "deletion", [](TdmLCXS& dm) { DeleteRace(dm, "C01", "ORL1", kDay); }},
    };
    return list;
}

class LockAudit : public ::testing::TestWithParam<DbEngine> {
protected:
    void SetUp() override {
        if (GetParam() == DbEngine::PostgreSQL && !TempClub::postgresAvailable())
            GTEST_SKIP() << "CLUB_TEST_PG is not set (scripts/pg-server.sh start)";
        fresh();
    }
    // Replaces the whole club with a new temporary one, so each change in a loop starts from an
    // unlocked race with an empty trail.
    void fresh() {
        club_ = std::make_unique<TempClub>(GetParam());
        ASSERT_TRUE(club_->ok()) << club_->error().toStdString();
        dm = &club_->dm();
        dm->insertRow("LCX_ClubData", {{"ClubID", "C01"}, {"ClubName", "Club"}, {"AssociationCode", "A1"}, {"Mode", 0}});
        dm->insertRow("LCX_LoftData", {{"LoftNo", "001"}, {"LoftName", "North"}});
        // The stored loft distance matches the entries' Dist of 400000.
        dm->insertRow("LCX_LoftLibPointDist", {{"LiberCode", "ORL1"}, {"LoftNo", "001"}, {"Miles", 400}, {"Yards", 400000}});
        dm->insertRow("LCX_RaceData", {{"ClubID", "C01"}, {"LiberCode", "ORL1"}, {"LiberSite", "Orleans"},
                                       {"LiberDate", kDay}, {"LiberTime", QTime(7, 30)}, {"RaceCode", "ORL10613"}});
        for (const char* ring : {kArrived, kMarked}) {
            dm->insertRow("LCX_PigData", {{"LoftNo", "001"}, {"PRingNo", ring}, {"RCountry", "BE"}, {"RYear", "2025"},
                                          {"RRegLetter", "A"}, {"RRegNumber", QString(ring).right(4)}});
            QVariantMap e{{"ClubID", "C01"}, {"LiberCode", "ORL1"}, {"LiberDate", kDay}, {"PRingNo", ring}};
            // Only the first ring has arrived; the marked one has just its entry row.
            if (QString(ring) == kArrived)
                e.insert({{"BackTime", "2026/06/13 12:00:00"}, {"FlyTime", "4:30:0"}, {"FlySpeed", 1481.481},
                          {"Dist", 400000}, {"TimeVari", 0}});
            dm->insertRow("LCX_PigRaceData", e);
        }
    }
    // Every stored field of the race's entries, to see that nothing changed.
    QStringList entries() {
        // The eight columns here must match the loop bound below.
        QSqlQuery q = RawSql::exec(*dm, "SELECT PRingNo, BackTime, FlyTime, FlySpeed, Dist, ClockID, UID_Real, RealRandom "
                               "FROM LCX_PigRaceData ORDER BY PRingNo");
        QStringList out;
        while (q.next()) {
            QStringList f;
            for (int i = 0; i < 8; ++i) f << q.value(i).toString();
            out << f.join('|');
        }
        return out;
    }
    QList<auditq::AuditRow> trail() { return auditq::selectRaceAudit(*dm, "ORL1", kDay); }

    std::unique_ptr<TempClub> club_;
    TdmLCXS* dm = nullptr;
};

// For each writer: lock, attempt the change, expect the lock error naming race code and reason,
// then prove nothing moved.
TEST_P(LockAudit, LockedRaceRefusesEveryKindOfChange) {
    for (const Change& c : changes()) {
        fresh();
        ASSERT_TRUE(federation::LockRace(*dm, "ORL1", kDay, "printed as official").done);
        const QStringList before = entries();
        try {
            c.run(*dm);
            // Reached only when the writer did not throw.
            ADD_FAILURE() << c.what << ": a locked race was changed";
        } catch (const entryaudit::RaceLockedError& e) {
            EXPECT_TRUE(e.message().startsWith("The results of the race ORL10613 are locked")) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains("printed as official")) << c.what;
        }
        EXPECT_EQ(entries(), before) << c.what;
        // The race row must survive, which covers the race-deletion writer.
        EXPECT_EQ(RawSql::scalar(*dm, "SELECT COUNT(*) FROM LCX_RaceData").toInt(), 1) << c.what;
        // The lock's own audit row must stay the only one; a refused change adds none.
        ASSERT_EQ(trail().size(), 1) << c.what;   // the lock alone
        EXPECT_EQ(trail()[0].action, "lock");
    }
}

// First the change runs inside a transaction that is never committed, then on its own; the entries
// and the trail must move together both times.
TEST_P(LockAudit, EachChangeLeavesItsAuditRowAndNoneWhenItRollsBack) {
    for (const Change& c : changes()) {
        fresh();
        const QStringList before = entries();
        {
            // The transaction is dropped at the closing brace without commit, which rolls it back.
            DbTransaction tx(*dm);
            c.run(*dm);
            // Left without commit(): the change and its audit row go together.
        }
        EXPECT_EQ(entries(), before) << c.what;
        EXPECT_TRUE(trail().isEmpty()) << c.what;

        c.run(*dm);
        // Every change alters some stored field; deletions leave fewer rows.
        EXPECT_NE(entries(), before) << c.what;
        const QList<auditq::AuditRow> rows = trail();
        ASSERT_FALSE(rows.isEmpty()) << c.what;
        // A writer may leave several rows; each must carry the change's action, the computer's
        // user name and a valid time.
        for (const auditq::AuditRow& r : rows) {
            EXPECT_EQ(r.action, c.action) << c.what;
            EXPECT_EQ(r.userName, entryaudit::computerUserName()) << c.what;
            EXPECT_TRUE(r.changedAt.isValid()) << c.what;
        }
    }
}

// The first row lists only the fields that changed, in a fixed order, with old and new values
// joined by "; ".
TEST_P(LockAudit, AuditRowsCarryOldAndNewValues) {
    entryq::writeEntryArrival(*dm, "ORL1", kDay, kArrived, {"C01", "2026/06/13 12:30:00", "5:0:0", 1333.333, 400000});
    RecalculateRace(*dm, "ORL1", kDay, QDateTime(kDay, QTime(7, 0), Qt::UTC));
    const QList<auditq::AuditRow> rows = trail();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].pRingNo, kArrived);
    // Dist is left out because it stayed at 400000.
    EXPECT_EQ(rows[0].field, "BackTime, FlyTime, FlySpeed");   // Dist stays 400000
    EXPECT_EQ(rows[0].oldValue, "2026/06/13 12:00:00; 4:30:0; 1481.481");
    EXPECT_EQ(rows[0].newValue, "2026/06/13 12:30:00; 5:0:0; 1333.333");
    // Liberated at 07:00 instead: 5:30:0 for 400,000 m is 1212.121 m/min.
    EXPECT_EQ(rows[1].action, "recalculation");
    // From 07:00 to 12:30 is 330 minutes: 400000 / 330 = 1212.121; BackTime is unchanged, so it is
    // not listed.
    EXPECT_EQ(rows[1].field, "FlyTime, FlySpeed");
    EXPECT_EQ(rows[1].oldValue, "5:0:0; 1333.333");
    EXPECT_EQ(rows[1].newValue, "5:30:0; 1212.121");

    // A recalculation that changes nothing leaves nothing.
    RecalculateRace(*dm, "ORL1", kDay, QDateTime(kDay, QTime(7, 0), Qt::UTC));
    // The identical recalculation finds no difference and writes no row.
    EXPECT_EQ(trail().size(), 2);
}

// Covers refused double lock, refused blank reason, unlock, refused double unlock and the rows
// these leave.
TEST_P(LockAudit, UnlockNeedsAReasonAndBothAreInTheTrail) {
    EXPECT_TRUE(federation::LockRace(*dm, "ORL1", kDay, "locked on the Races page").done);
    const federation::LockOutcome again = federation::LockRace(*dm, "ORL1", kDay, "x");
    EXPECT_FALSE(again.done);
    EXPECT_TRUE(again.message.contains("locked already")) << again.message.toStdString();

    // A reason of blanks counts as none; the race stays locked.
    const federation::LockOutcome noReason = federation::UnlockRace(*dm, "ORL1", kDay, "  ");
    EXPECT_FALSE(noReason.done);
    EXPECT_TRUE(noReason.message.startsWith("Give the reason")) << noReason.message.toStdString();
    EXPECT_TRUE(entryaudit::isLocked(*dm, "ORL1", kDay));

    EXPECT_TRUE(federation::UnlockRace(*dm, "ORL1", kDay, "clock 2 read late").done);
    EXPECT_FALSE(entryaudit::isLocked(*dm, "ORL1", kDay));
    // A race that is not locked cannot be unlocked.
    EXPECT_FALSE(federation::UnlockRace(*dm, "ORL1", kDay, "again").done);
    const QList<auditq::AuditRow> rows = trail();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].action, "lock");
    EXPECT_EQ(rows[0].newValue, "locked on the Races page");
    EXPECT_EQ(rows[1].action, "unlock");
    // The unlock row records two fields: the lock going to empty and the reason.
    EXPECT_EQ(rows[1].field, "lock, reason");
    EXPECT_EQ(rows[1].newValue, "; clock 2 read late");

    // Unlocked, the changes go through again.
    RecalculateRace(*dm, "ORL1", kDay, QDateTime(kDay, QTime(7, 0), Qt::UTC));
    // The recalculation to 07:00 changes the arrived bird's times, so it writes a third row.
    EXPECT_EQ(trail().size(), 3);
}

// The official printout locks only when the club option is on, and only a race not locked already.
TEST_P(LockAudit, OfficialPrintoutLocksOnlyWhenTheClubChoseSo) {
    EXPECT_FALSE(federation::LockWhenOfficial(*dm, "ORL1", kDay));
    EXPECT_FALSE(entryaudit::isLocked(*dm, "ORL1", kDay));
    clubopt::setLockOnOfficial(*dm, true);
    EXPECT_TRUE(federation::LockWhenOfficial(*dm, "ORL1", kDay));
    EXPECT_TRUE(entryaudit::isLocked(*dm, "ORL1", kDay));
    // The second call finds the race locked and does nothing, so the trail keeps one row.
    EXPECT_FALSE(federation::LockWhenOfficial(*dm, "ORL1", kDay));   // once
    EXPECT_EQ(trail().size(), 1);
}

// As above, both engines, named by engine.
INSTANTIATE_TEST_SUITE_P(Engines, LockAudit, ::testing::Values(DbEngine::SQLite, DbEngine::PostgreSQL),
                         [](const auto& info) { return std::string(TempClub::engineName(info.param)); });

}  // namespace
