// What the clock pages do when the clock misbehaves: the described message, nothing
// half-written, no wait beyond the link time-outs, and a window that still works.

#include "clock_device.h"
#include "race_locks.h"
#include "race_night.h"
#include "raw_sql.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTimer>

class ClockFaults : public RaceNight {
protected:
    void SetUp() override
    {
        RaceNight::SetUp();
        tieAllRings();
        for (int i = 2; i < 8; ++i)
            enter(i, 0x30 + i);
    }
    int results() { return value("SELECT COUNT(*) FROM LCX_PigRaceData WHERE BackTime IS NOT NULL").toInt(); }
    int written() { return value("SELECT COUNT(*) FROM LCX_PigRaceData WHERE RealRandom IS NOT NULL").toInt(); }
};

TEST_F(ClockFaults, ClockOfAnotherClubIsRefusedBeforeAnythingIsSent)
{
    control(*clock, "identity", {"99999999"});
    loadBert();
    ASSERT_EQ(club->prompter().errors().size(), 1);
    EXPECT_EQ(club->prompter().errors()[0].section('\n', 0, 0), "the clock refused this club");
    EXPECT_TRUE(club->prompter().errors()[0].section('\n', 1).contains("\"System ID :\""));
    EXPECT_EQ(control(*clock, "status", {}), "race=none state=0 records=0 tags=0");
    EXPECT_EQ(value("SELECT COUNT(*) FROM LCX_RaceClockTime").toInt(), 0);
    EXPECT_EQ(value("SELECT COUNT(*) FROM LCX_LoftClocks").toInt(), 0);
}

TEST_F(ClockFaults, ClockLoadedForAnotherRaceIsNotRead)
{
    club->dm().insertRow("LCX_RaceData", {{"ClubID", "C01"}, {"LiberCode", "CD34"}, {"LiberSite", "Tours"},
                                         {"LiberDate", QDate(2026, 8, 26)}, {"LiberTime", QTime(7, 0)},
                                         {"RaceCode", "CD340826"}});
    loadBert();
    arrive(2, "2026-08-19T10:00:00", 0x32);
    club->prompter().clear();
    readBack("CD34 / 0826");
    EXPECT_EQ(club->prompter().messages(),
              QStringList{"RaceNo not Match  !\nThe clock holds race AB120819; this page reads race CD340826."});
    EXPECT_FALSE(window->findChild<QTimer *>("ClockUPLTimer1")->isActive());
    EXPECT_EQ(written(), 0);
    EXPECT_EQ(control(*clock, "status", {}), "race=AB120819 state=3 records=1 tags=6"); // not closed
}

// A clock that holds no race (cleared, never loaded) tells no site. It is not taken for the
// clock handled last: the page says why nothing is read, stops polling, and says it again
// when the race is chosen again. The stored results on the grid are labelled as stored.
TEST_F(ClockFaults, ClockHoldingNoRaceIsSaidNotPassedOver)
{
    RawSql::exec(club->dm(), "UPDATE LCX_PigRaceData SET BackTime = '2026/08/19 10:00:00', FlySpeed = 1000 "
                             "WHERE PRingNo = ?", {ring(2)});
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        club->prompter().clear();
        readBack();
        ASSERT_EQ(club->prompter().errors().size(), 1) << club->prompter().last().toStdString();
        const QString shown = club->prompter().errors()[0];
        EXPECT_EQ(shown.section('\n', 0, 0), "PGT_GetCurrentRace Fail !");
        EXPECT_EQ(shown.section('\n', 1), clockops::NoRaceInClockText());
        EXPECT_FALSE(window->findChild<QTimer *>("ClockUPLTimer1")->isActive());
        EXPECT_EQ(window->findChild<QLabel *>("lblTimerRseultSum")->text(),
                  "Results stored so far: 1 clocked. Attach a clock to read it.");
        // "Dist." is fitted to its figures like "Flying Time", not stretched.
        const QHeaderView *titles = window->findChild<QTableView *>("dbgrdTimerUPL")->horizontalHeader();
        EXPECT_LE(titles->sectionSize(6), titles->sectionSize(5) + 40);
    }
    EXPECT_EQ(written(), 0);
}

TEST_F(ClockFaults, ClockUnpluggedDuringReadOutWritesNothingAndEndsWithinTheTimeOuts)
{
    loadBert();
    for (int i = 2; i < 8; ++i)
        arrive(i, "2026-08-19T10:00:00", 0x30 + i);
    // Unplugged once the read-out is at its records: connecting, the race and its first
    // record are answered (7 exchanges), the second record is not.
    const uint64_t base = clock->requests();
    clock->arm({devsim::Fault::NoAnswer, -1, -1, 7});
    club->prompter().clear();
    readBack();
    // It gives up after two unanswered exchanges (that record and the verification after
    // it), not one time-out per remaining record. Counted, not timed: a busy machine
    // stretches the time-outs without changing what was asked.
    EXPECT_TRUE(clock->wait_requests(base + 9, 2000));
    EXPECT_EQ(clock->requests(), base + 9);
    ASSERT_EQ(club->prompter().errors().size(), 1);
    EXPECT_EQ(written(), 0);
    EXPECT_EQ(value("SELECT COUNT(*) FROM LCX_RaceClockTime WHERE ULMasterTime IS NOT NULL").toInt(), 0);

    // Plugged in again: the next page visit reads the clock completely.
    clock->clear_faults();
    club->prompter().clear();
    readBack();
    EXPECT_TRUE(club->prompter().errors().isEmpty()) << club->prompter().errors().join('|').toStdString();
    EXPECT_EQ(results(), 6);
}

// A race whose results are locked is not read: the clock keeps its race open and its records.
TEST_F(ClockFaults, LockedRaceIsNotReadAndTheClockKeepsItsRace)
{
    loadBert();
    arrive(2, "2026-08-19T10:00:00", 0x32);
    lockq::insertRaceLock(club->dm(), {"AB12", QDate(2026, 8, 19), QDateTime(QDate(2026, 8, 19), QTime(18, 0)), "anna",
                                       "printed as official"});
    const uint64_t asked = clock->requests();
    club->prompter().clear();
    readBack();
    ASSERT_EQ(club->prompter().errors().size(), 1);
    EXPECT_TRUE(club->prompter().errors()[0].contains("are locked")) << club->prompter().errors()[0].toStdString();
    EXPECT_EQ(clock->requests(), asked);
    EXPECT_FALSE(window->findChild<QTimer *>("ClockUPLTimer1")->isActive());
    EXPECT_EQ(written(), 0);
    EXPECT_EQ(control(*clock, "status", {}), "race=AB120819 state=3 records=1 tags=6");
}

TEST_F(ClockFaults, DamagedAnswersEndTheStepWithItsMessage)
{
    struct Case {
        devsim::Fault fault;
        int arg;
    } cases[] = {{devsim::Fault::CutOff, -1}, {devsim::Fault::Garbage, 40}, {devsim::Fault::BadCrc, -1}};
    loadBert();
    arrive(2, "2026-08-19T10:00:00", 0x32);
    for (const Case &c : cases) {
        clock->arm({c.fault, c.arg, -1});
        club->prompter().clear();
        readBack();
        EXPECT_FALSE(club->prompter().errors().isEmpty()) << devsim::fault_name(c.fault);
        EXPECT_EQ(written(), 0) << devsim::fault_name(c.fault);
        clock->clear_faults();
    }
    club->prompter().clear();
    readBack();
    EXPECT_TRUE(club->prompter().errors().isEmpty()) << club->prompter().errors().join('|').toStdString();
    EXPECT_EQ(results(), 1);
}

// A clock that says nothing is told apart from a clock that refuses the club.
TEST_F(ClockFaults, SilentClockIsNotTakenForAnotherClubsClock)
{
    const QString silent = "no clock answering on " + QString::fromStdString(clock->path());
    clock->arm({devsim::Fault::NoAnswer, -1, -1});
    const auto firstLines = [this] {
        QStringList lines;
        for (const QString &e : club->prompter().errors())
            lines << e.section('\n', 0, 0);
        return lines;
    };
    loadBert();
    EXPECT_EQ(firstLines(), QStringList{silent});
    club->prompter().clear();
    readBack();
    EXPECT_EQ(firstLines(), QStringList{silent});
    EXPECT_FALSE(window->findChild<QTimer *>("ClockUPLTimer1")->isActive());
    EXPECT_EQ(value("SELECT COUNT(*) FROM LCX_RaceClockTime").toInt(), 0);
}

// The clock's upload times and the results are one write: when the results cannot be
// written, the upload times are not kept either.
TEST_F(ClockFaults, RefusedResultsLeaveNoUploadTimes)
{
    loadBert();
    arrive(2, "2026-08-19T10:00:00", 0x32);
    RawSql::exec(club->dm(), "CREATE TRIGGER refuse_results BEFORE UPDATE OF BackTime ON LCX_PigRaceData "
                    "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    club->prompter().clear();
    readBack();
    EXPECT_EQ(club->prompter().errors().size(), 1);
    EXPECT_EQ(value("SELECT COUNT(*) FROM LCX_RaceClockTime WHERE ULMasterTime IS NOT NULL "
                    "OR ULClockTime IS NOT NULL").toInt(), 0);
    EXPECT_EQ(written(), 0);
}
