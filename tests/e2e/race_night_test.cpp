// The whole race night of a demo club through the clock-operation window, against the
// emulated ring reader and race clock on pseudo-terminals.

#include "race_night.h"

#include "clockop_queries.h"
#include "flight_math.h"
#include "load_pages.h"
#include "marking_page.h"
#include "matching_page.h"
#include "raw_sql.h"
#include "sms_page.h"
#include "upload_page.h"

#include <QLabel>

using namespace clockops;

namespace {
QString Text(const QVariant &v) { return v.toString(); }
} // namespace

class RaceNightFlow : public RaceNight {
protected:
    void run();
};

class RaceNightFlowOnPostgres : public RaceNightFlow {
protected:
    DbEngine engine() const override { return DbEngine::PostgreSQL; }
};

TEST_F(RaceNightFlow, MatchMarkLoadReadBackAndExport)
{
    run();
}

TEST_F(RaceNightFlowOnPostgres, MatchMarkLoadReadBackAndExport)
{
    run();
}

// Runs the whole night in a fixed order: matching, marking, loading, arrivals on the emulated
// clock, read-back, training flight, SMS files. Each step depends on what the steps before it left
// in the club database, the clock and the prompter, so steps cannot be reordered or run alone.
void RaceNightFlow::run()
{
    ScriptedPrompter &ui = club->prompter();
    TdmLCXS &dm = club->dm();

    // ---- Matching: every pigeon gets its ring; a foreign ring is refused; a ring moves.
    window->selectPage(TfrmClockOP_UTC::Matching);
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().toStdString();
    MatchingPage *matching = window->matchingPage();
    // Pigeons 0 and 1 belong to Ann Peeters and all others to Bert Maes. The ring is presented on
    // the emulated reader, the matching timer is fired by hand instead of waiting for it, and
    // idle() lets the queued work finish before the next check.
    auto match = [&](int pigeon, const QString &ringUid, const QString &ident, const QString &rc) {
        choose("cbbLoftNo", pigeon < 2 ? "Ann Peeters" : "Bert Maes");
        matching->cbbLoftNoClick();
        choose("cbbPRingNo", ring(pigeon));
        matching->cbbPRingNoChosen();
        putRing(ringUid, ident, rc);
        matching->MatchTimer1Timer();
        idle();
    };
    // Pigeon 0 first gets a ring that is not its own (UID E0040199), so that the same ring can
    // later be moved to pigeon 1.
    match(0, "E0040199", "0A1B2C99", "11");
    EXPECT_EQ(Text(value("SELECT UID FROM LCX_PigData WHERE PRingNo = ?", {ring(0)})), "E0040199");
    // Pigeon 2 is matched here with its own ring, so the loop below skips it.
    match(2, uid(2), eRing(2), "7F");
    // The extra "foreign" argument makes the reader present a ring that is not the club's, which
    // the page refuses with the message checked next.
    putRing("E0040198", "0A1B2C98", "11", "foreign");
    matching->MatchTimer1Timer();
    idle();
    EXPECT_EQ(ui.last(), "Unauthorized eRing !");
    // The yes answer is queued before the rematch, so the question about taking the ring from
    // pigeon 0 is answered and pigeon 0's E_Ring is cleared. Text() turns the NULL into "".
    ui.answerYes();
    match(1, "E0040199", "0A1B2C99", "11"); // the ring of pigeon 0 moves to pigeon 1
    EXPECT_EQ(ui.questions(), QStringList{"PRingNo(" + ring(0) + ") ReMatching , Update or not?"});
    EXPECT_EQ(Text(value("SELECT E_Ring FROM LCX_PigData WHERE PRingNo = ?", {ring(0)})), "");
    EXPECT_EQ(Text(value("SELECT E_Ring FROM LCX_PigData WHERE PRingNo = ?", {ring(1)})), "0A1B2C99");
    // Pigeons 0 and 1 are matched again with their own rings, ending with 24 ringed pigeons. The
    // random code "7F" is hex, so the count below expects RandomCode 127.
    for (int i = 0; i < 24; ++i)
        if (i != 2)
            match(i, uid(i), eRing(i), "7F");
    EXPECT_EQ(value("SELECT COUNT(*) FROM LCX_PigData WHERE E_Ring LIKE '0A1B2C%' AND UID LIKE 'E00401%' "
                    "AND RandomCode = 127 AND ActiveStat = ?", {true}).toInt(), 24);
    EXPECT_TRUE(ui.errors().isEmpty()) << ui.errors().join('|').toStdString();

    // ---- Marking: 20 pigeons for the race, each with a fresh random code in ring and entry.
    window->selectPage(TfrmClockOP_UTC::Marking);
    choose("cbbRaceCode", "AB12  08/19");
    window->markingPage()->cbbRaceCodeClick();
    // Pigeons 0 to 19 are marked and 20 to 23 are not. noRing() afterwards empties the reader so
    // that no ring is left on it.
    for (int i = 0; i < 20; ++i) {
        putRing(uid(i), eRing(i));
        window->markingPage()->MarkTimer1Timer();
        idle();
    }
    noRing();
    EXPECT_EQ(value("SELECT COUNT(*) FROM LCX_PigRaceData WHERE LiberCode = 'AB12' AND MarkedTime IS NOT NULL").toInt(), 20);
    EXPECT_TRUE(ui.errors().isEmpty()) << ui.errors().join('|').toStdString();
    // The random code that marking wrote into each entry; the arrivals below must send it back (or
    // a wrong one) to the clock.
    auto code = [&](int i) {
        return value("SELECT RandomCode FROM LCX_PigRaceData WHERE PRingNo = ?", {ring(i)}).toInt();
    };

    // ---- Loading the race into Bert's clock (pigeons 2 to 19).
    window->selectPage(TfrmClockOP_UTC::CreateTimerRace);
    choose("cbbRaceCode_DLR", "AB12 / 0819");
    window->racePage()->cbbRaceCode_DLRClick();
    // Only the two lofts with marked pigeons are offered: Ann and Bert.
    EXPECT_EQ(combo("CbbLoftNo_DLR")->count(), 2);
    choose("CbbLoftNo_DLR", "Bert Maes");
    window->racePage()->CbbLoftNo_DLRClick();
    idle();
    ASSERT_TRUE(ui.errors().isEmpty()) << ui.errors().join('|').toStdString();
    // tags=18 because Bert's marked pigeons are numbers 2 to 19. The clock's race code is
    // LiberCode plus MMdd: AB12 + 0819.
    EXPECT_EQ(control(*clock, "status", {}), "race=AB120819 state=3 records=0 tags=18");
    EXPECT_EQ(Text(value("SELECT ClockID FROM LCX_RaceClockTime WHERE LoftNo = '01002'")), kDevNo);
    const QDateTime loaded = dbDateTime(value("SELECT DLMarkedTime FROM LCX_RaceClockTime WHERE LoftNo = '01002'"));
    EXPECT_LE(std::abs(loaded.secsTo(QDateTime::currentDateTime())), 60);
    EXPECT_EQ(value("SELECT COUNT(*) FROM LCX_LoftClocks WHERE LoftNo = '01002' AND ClockID = ?", {kDevNo}).toInt(), 1);
    EXPECT_EQ(value("SELECT COUNT(*) FROM LCX_PigRaceData WHERE ClockID = ?", {kDevNo}).toInt(), 18);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(pdfText(reports[0]).contains("Bert Maes"));

    // ---- The race: the clock runs 5 s fast; arrivals good, forged, with a bad MAC, next day.
    TfrmClockOP_UTC::setSettleMilliseconds(0);
    // Sun table for the race day and the next day (sunset 21:00, sunrise 05:30). Only the next-day
    // arrival of pigeon 5 uses it.
    dm.insertRow("LCX_SunSet_SunRise", {{"RaceCode", "AB120819"}, {"RaceDate", raceDate()}, {"SunSet", QTime(21, 0)},
                                        {"SunRise", QTime(5, 30)}});
    dm.insertRow("LCX_SunSet_SunRise", {{"RaceCode", "AB120819"}, {"RaceDate", raceDate().addDays(1)},
                                        {"SunSet", QTime(21, 0)}, {"SunRise", QTime(5, 30)}});
    // The clock runs 5 s fast. The stored TimeVari is that deviation, and it is subtracted from
    // every flight time.
    control(*clock, "deviation", {"5"});
    auto arrive = [&](int i, const char *utc, int random) {
        control(*clock, "arrive", {eRing(i).toStdString(), utc, std::to_string(random), uid(i).toStdString()});
    };
    arrive(2, "2026-08-19T10:14:12.250", code(2));
    // A wrong code kept in byte range: for example 255 becomes 0. The upload must answer "Security
    // Code not match".
    arrive(3, "2026-08-19T10:20:00", (code(3) + 1) % 256);
    arrive(4, "2026-08-19T10:30:00", code(4));
    // The test expects this to spoil the MAC of pigeon 4's arrival, so that record yields the MAC
    // message and no data.
    control(*clock, "corrupt", {"2"});
    arrive(5, "2026-08-20T07:00:00", code(5));

    // ---- Reading the clock back.
    window->selectPage(TfrmClockOP_UTC::UploadTimerResult);
    choose("cbbTimer_UPL", "AB12 / 0819");
    window->uploadPage()->cbbTimer_UPLClick();
    // Cleared so that only the messages of the read-back are counted: one MAC failure and one
    // forged code.
    ui.clear();
    window->uploadPage()->ClockUPLTimer1Timer();
    idle();
    EXPECT_TRUE(ui.errors().isEmpty()) << ui.errors().join('|').toStdString();
    const QStringList shown = ui.messages();
    ASSERT_EQ(shown.size(), 2) << shown.join('|').toStdString();
    EXPECT_TRUE(shown[0].startsWith(QString::fromUtf8("MAC Code 不合 PigeonRec ！PigeonRec=")));
    EXPECT_EQ(shown[1], "Security Code not match !! ");

    // The deviation is measured when the clock is closed and may read 6 if that moment crosses a
    // second boundary.
    const int tv = value("SELECT TimeVari FROM LCX_PigRaceData WHERE PRingNo = ?", {ring(2)}).toInt();
    EXPECT_TRUE(tv == 5 || tv == 6) << tv; // the close may straddle a second boundary
    QSqlQuery q = RawSql::exec(dm, "SELECT BackTime, FlyTime, FlySpeed, Dist, ClockID, UID_Real, RealRandom FROM LCX_PigRaceData "
                          "WHERE PRingNo = ?", {ring(2)});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "2026/08/19 10:14:12.250");
    // Liberation at 06:30 and arrival at 10:14:12 give 3 h 44 min 12 s = 13452 s, minus the
    // deviation.
    EXPECT_EQ(q.value(1).toString(), club::SecondsToFlyTime(13452 - tv));
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), club::FlySpeed(330000, 13452 - tv));
    EXPECT_EQ(q.value(3).toInt(), 330000);
    EXPECT_EQ(q.value(4).toString(), kDevNo);
    EXPECT_EQ(q.value(5).toString(), uid(2));
    // RealRandom is stored as two upper-case hex digits: 127 gives "7F" and 10 gives "0A".
    EXPECT_EQ(q.value(6).toString(), QStringLiteral("%1").arg(code(2), 2, 16, QLatin1Char('0')).toUpper());
    // Forged code: only what the clock read is stored.
    EXPECT_TRUE(value("SELECT BackTime FROM LCX_PigRaceData WHERE PRingNo = ?", {ring(3)}).isNull());
    EXPECT_EQ(Text(value("SELECT UID_Real FROM LCX_PigRaceData WHERE PRingNo = ?", {ring(3)})), uid(3));
    // Bad MAC: nothing at all.
    EXPECT_TRUE(value("SELECT RealRandom FROM LCX_PigRaceData WHERE PRingNo = ?", {ring(4)}).isNull());
    // Next day with the sun table: 14 h 30 min on the 19th and 1 h 30 min on the 20th.
    EXPECT_EQ(Text(value("SELECT FlyTime FROM LCX_PigRaceData WHERE PRingNo = ?", {ring(5)})),
              club::SecondsToFlyTime(57600 - tv));
    // Closing times and positions.
    const QDateTime master = dbDateTime(value("SELECT ULMasterTime FROM LCX_RaceClockTime WHERE LoftNo = '01002'"));
    const QDateTime clockTime = dbDateTime(value("SELECT ULClockTime FROM LCX_RaceClockTime WHERE LoftNo = '01002'"));
    // The clock time minus the master time at closing is the same deviation stored per entry.
    EXPECT_EQ(master.secsTo(clockTime), tv);
    const QList<clockq::ResultRow> results = clockq::resultRows(dm, "AB12", raceDate(), false);
    // Only pigeons 2 and 5 are ranked; the forged and bad-MAC arrivals give no result.
    ASSERT_EQ(results.size(), 2);
    EXPECT_EQ(results[0].pRingNo, ring(2));
    EXPECT_EQ(results[1].rank, 2);
    EXPECT_EQ(window->findChild<QLabel *>("lblTimerRseultSum")->text(), "2 Members sent 20 birds of which 2 were clocked");
    ASSERT_EQ(reports.size(), 2);
    const QString list = pdfText(reports[1]);
    EXPECT_TRUE(list.contains("Official")) << list.toStdString();
    EXPECT_TRUE(list.contains("1002"));
    EXPECT_TRUE(list.contains("NG"));
    EXPECT_TRUE(list.contains("10:14:12.250"));

    // The same clock stays attached: it is not processed again.
    ui.clear();
    window->uploadPage()->cbbTimer_UPLClick();
    // The same clock is still attached after a completed read, so reading again shows no messages
    // and stores nothing twice.
    window->uploadPage()->ClockUPLTimer1Timer();
    idle();
    EXPECT_TRUE(ui.shown().isEmpty());
    window->uploadPage()->btnPrintClick();
    ASSERT_EQ(reports.size(), 3);
    EXPECT_TRUE(pdfText(reports[2]).contains("Demo Club"));

    // ---- A training flight for Ann.
    window->selectPage(TfrmClockOP_UTC::CreateTimerTrain);
    choose("cbbLoftNo_DLT", "Ann Peeters");
    window->trainPage()->cbbLoftNo_DLTClick();
    idle();
    EXPECT_TRUE(ui.errors().isEmpty()) << ui.errors().join('|').toStdString();
    // The training race F0000001 holds Ann's two ringed pigeons.
    EXPECT_EQ(control(*clock, "status", {}), "race=F0000001 state=3 records=0 tags=2");

    // ---- SMS files of the race.
    window->selectPage(TfrmClockOP_UTC::SmsDownload);
    const QString cote = club->root() + "/COTE.txt", rings = club->root() + "/RING.txt", key = club->root() + "/VLROKEY.txt";
    // The SMS page asks for three save paths, answered in this order: COTE, RING, then the key
    // file.
    ui.answerFile(cote).answerFile(rings).answerFile(key);
    choose("cbbRaceCodeSMSV6", "AB12 / 0819");
    window->smsPage()->cbbRaceCodeSMSV6Click();
    // Gives an empty array when a file cannot be opened, so the checks fail instead of reading
    // nothing silently.
    auto bytes = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    EXPECT_EQ(bytes(cote).count("\r\n"), 2);
    EXPECT_TRUE(bytes(cote).startsWith("01001     Ann Peeters"));
    // One CRLF line per marked pigeon: 20.
    EXPECT_EQ(bytes(rings).count("\r\n"), 20);
    // A fixed-width line: race code, site name padded with spaces, 16 spaces, the liberation time,
    // the closing time, then the coordinates.
    EXPECT_EQ(bytes(key), QByteArray("AB120819Orleans             " + QByteArray(16, ' ')
                                     + "2026/08/1906:30:002026/08/2118:00:00E0015430N0475410\r\n"));
}
