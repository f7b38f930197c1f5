/*
 * Tests the loft register and loft clock rules against a real club database on both engines, using
 * the MemberClub fixture under two suite names. Each test seeds rows with the fixture helpers,
 * then calls the register functions: saveLoft, findLoft, deleteLoft, selectLoftList, saveLoftClock
 * and the rest. It checks the tables afterwards with raw SQL counts. A fixed time is passed to
 * every save, so the stored update time can be compared exactly.
 */
#include "loft_clock_table.h"
#include "loft_clocks.h"
#include "loft_register.h"
#include "loft_table.h"
#include "member_club.h"
#include "pigeon_table.h"
#include "raw_sql.h"

using namespace members;

namespace {

const QDateTime kNow(QDate(2026, 3, 14), QTime(9, 30, 0));

// Builds a complete loft row. loftLon holds a filled coordinate, while loftLat holds the blank
// mask, which has no digits in it.
LoftRow newLoft(const QString& no, const QString& name)
{
    LoftRow l;
    l.associationCode = QStringLiteral("ASSOC");
    l.loftNo = no;
    l.loftName = name;
    l.street = QStringLiteral("1 Main St");
    l.loftLon = QStringLiteral("E121'23:24.33");
    l.loftLat = QStringLiteral("    '  :  .  ");
    return l;
}

}  // namespace

using LoftRegister = MemberClub;

// Three release sites exist, so a new loft should get three distance rows, each with zero miles
// and zero yards.
TEST_P(LoftRegister, NewLoftGetsOneDistanceRowPerSite)
{
    for (const char* s : {"S1", "S2", "S3"})
        site(QString::fromLatin1(s));
    LoftRow l = newLoft("012", "O'Brien");
    l.notes = QStringLiteral("first line\r\nsecond line\nthird");
    const LoftSaveResult r = saveLoft(*dm, l, kNow);
    ASSERT_TRUE(r.saved);
    EXPECT_TRUE(r.inserted);

    const auto stored = findLoft(*dm, "012");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->loftName, "O'Brien");
    // Both CRLF and bare LF are removed, not replaced by spaces, so the lines run together.
    EXPECT_EQ(stored->notes, "first linesecond linethird");
    EXPECT_EQ(stored->loftLat, "    '  :  .  ");  // an untouched coordinate keeps its blanks
    EXPECT_EQ(dbDateTime(RawSql::scalar(*dm, "SELECT UpdateTime FROM LCX_LoftData")), kNow);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LCX_LoftLibPointDist WHERE LoftNo='012' AND Miles=0 AND Yards=0"), 3);
    // value reads the first row, which here is the highest code, S3. This shows that the last site
    // also got its row.
    EXPECT_EQ(value("SELECT LiberCode FROM LCX_LoftLibPointDist ORDER BY LiberCode DESC"), "S3");
}

TEST_P(LoftRegister, KnownLoftNumberUpdatesAndAddsNoDistanceRows)
{
    site("S1");
    ASSERT_TRUE(saveLoft(*dm, newLoft("012", "North"), kNow).saved);
    LoftRow again = newLoft("012", "North Loft");
    again.city = QStringLiteral("Gent");
    // The stored row is passed as the fourth argument. With it, a known number updates the loft,
    // while the next test omits it and is refused.
    const LoftSaveResult r = saveLoft(*dm, again, kNow.addSecs(60), findLoft(*dm, "012"));
    ASSERT_TRUE(r.saved);
    EXPECT_FALSE(r.inserted);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LCX_LoftData"), 1);
    EXPECT_EQ(findLoft(*dm, "012")->loftName, "North Loft");
    EXPECT_EQ(findLoft(*dm, "012")->city, "Gent");
    // An update adds no distance rows: the single one from the first save remains.
    EXPECT_EQ(count("SELECT COUNT(*) FROM LCX_LoftLibPointDist"), 1);
}

// AddNew with a number already in the register refuses, as a taken ring number does,
// instead of overwriting that member's address and coordinates.
TEST_P(LoftRegister, NewLoftWithATakenNumberIsRefused)
{
    site("S1");
    ASSERT_TRUE(saveLoft(*dm, newLoft("012", "North"), kNow).saved);
    LoftRow other = newLoft("012", "Intruder");
    other.street.clear();
    other.loftLon = QStringLiteral("    '  :  .  ");
    // No stored row is passed, so this counts as AddNew.
    const LoftSaveResult r = saveLoft(*dm, other, kNow.addSecs(60));
    EXPECT_FALSE(r.saved);
    EXPECT_EQ(r.message, "Loft number 012 already exists (North) !");
    EXPECT_EQ(findLoft(*dm, "012")->loftName, "North");
    EXPECT_EQ(findLoft(*dm, "012")->street, "1 Main St");
    EXPECT_EQ(findLoft(*dm, "012")->loftLon, "E121'23:24.33");
    EXPECT_EQ(count("SELECT COUNT(*) FROM LCX_LoftLibPointDist"), 1);
}

TEST_P(LoftRegister, NumberAndNameAreRequired)
{
    // Covers an empty number, an empty name, and both empty.
    for (const auto& [no, name] : {std::pair{"", "Name"}, std::pair{"012", ""}, std::pair{"", ""}}) {
        const LoftSaveResult r = saveLoft(*dm, newLoft(no, name), kNow);
        EXPECT_FALSE(r.saved);
        EXPECT_EQ(r.message, "Set new Member find data entry error !");
    }
    // No refused save writes a loft.
    EXPECT_EQ(count("SELECT COUNT(*) FROM LCX_LoftData"), 0);
}

TEST_P(LoftRegister, DeleteWithAndWithoutPigeons)
{
    site("S1");
    ASSERT_TRUE(saveLoft(*dm, newLoft("001", "Empty"), kNow).saved);
    ASSERT_TRUE(saveLoft(*dm, newLoft("002", "Full"), kNow).saved);
    // The zero-padded arg gives BELG14000 through BELG14011; for example, i = 7 gives BELG14007.
    for (int i = 0; i < 12; ++i)
        pigeon("002", QStringLiteral("BELG14%1").arg(i, 3, 10, QLatin1Char('0')));
    dm->insertRow("LCX_LoftClocks", {{"LoftNo", "002"}, {"ClockID", "C1"}});
    dm->insertRow("LCX_PigRaceData", {{"LiberCode", "S1"}, {"PRingNo", "BELG14000"}});

    EXPECT_EQ(countLoftPigeons(*dm, "001"), 0);
    // The pigeon-less loft is deleted with false, and its distance rows go with it.
    deleteLoft(*dm, "001", false);
    EXPECT_FALSE(findLoft(*dm, "001"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM LCX_LoftLibPointDist WHERE LoftNo='001'"), 0);

    EXPECT_EQ(countLoftPigeons(*dm, "002"), 12);
    // The question text is built from the pigeon count alone.
    EXPECT_EQ(deleteLoftQuestion(12), "This Loft has 12 pigeon records, Do you want delete all data ?");
    deleteLoft(*dm, "002", true);
    EXPECT_FALSE(findLoft(*dm, "002"));
    // With true, the loft's pigeons are deleted together with the loft and its distance rows.
    EXPECT_EQ(count("SELECT COUNT(*) FROM LCX_PigData"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LCX_LoftLibPointDist"), 0);
    // Clocks and race entries are not the loft register's to delete.
    EXPECT_EQ(count("SELECT COUNT(*) FROM LCX_LoftClocks"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LCX_PigRaceData"), 1);
}

TEST_P(LoftRegister, LoftListCountsClocksInLoftNumberOrder)
{
    // The lofts are inserted out of number order, so the list's sorting can be seen.
    loft("B2", "Bee");
    loft("A1", "Ay");
    loft("C3", "Ace");
    dm->insertRow("LCX_LoftClocks", {{"LoftNo", "B2"}, {"ClockID", "X"}});
    dm->insertRow("LCX_LoftClocks", {{"LoftNo", "B2"}, {"ClockID", "Y"}});
    // selectLoftList sorts by loft number and counts clocks per loft, giving 0 for a loft that has
    // none.
    const auto rows = selectLoftList(*dm);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].loftNo, "A1");
    EXPECT_EQ(rows[0].clockCount, 0);
    EXPECT_EQ(rows[1].loftName, "Bee");
    EXPECT_EQ(rows[1].clockCount, 2);
    EXPECT_EQ(selectLoftNames(*dm), (QStringList{"Bee", "Ay", "Ace"}));  // table order
}

using LoftClocks = MemberClub;

TEST_P(LoftClocks, DuplicateUnknownMemberAndDelete)
{
    loft("012", "North");
    loft("013", "South");
    // Each step saves one clock and checks both the outcome and the message. Later steps depend on
    // what the earlier ones stored.
    struct {
        const char *loft, *clock, *name;
        ClockSaveResult::Outcome outcome;
        const char* message;
    } steps[] = {
        {"012", "1234ABCD", "North", ClockSaveResult::Outcome::Saved, ""},
        {"012", "1234ABCD", "North", ClockSaveResult::Outcome::Duplicate,
         "012's Clock serial number 1234ABCD duplicate !"},
        {"013", "1234ABCD", "South", ClockSaveResult::Outcome::Saved, ""},  // another loft may have it
        {"012", "55", "Nobody", ClockSaveResult::Outcome::UnknownMember, "Nobody not find in Member data !"},
        {"012", "56", "South", ClockSaveResult::Outcome::Saved, ""},  // any member's name passes
        {"012", "", "North", ClockSaveResult::Outcome::Saved, ""},
        {"012", "", "North", ClockSaveResult::Outcome::Duplicate, "012's Clock serial number  duplicate !"},
    };
    // Duplicates are judged per loft and clock id. An empty id is a value like any other, so a
    // second empty one is a duplicate, and its message has two spaces.
    for (const auto& s : steps) {
        const ClockSaveResult r = saveLoftClock(*dm, s.loft, s.clock, s.name);
        EXPECT_EQ(r.outcome, s.outcome) << s.loft << " " << s.clock;
        EXPECT_EQ(r.message, QString::fromLatin1(s.message));
    }
    // Loft 012 ends with three clocks: 1234ABCD, 56 and the empty id.
    EXPECT_EQ(count("SELECT COUNT(*) FROM LCX_LoftClocks WHERE LoftNo='012'"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LCX_LoftClocks WHERE LoftNo='012' AND ClockID='56'"), 1);
    const auto clocks = selectLoftClocks(*dm, "012");
    ASSERT_EQ(clocks.size(), 3);
    // A clock saved here has no synch date or status yet.
    EXPECT_FALSE(clocks[0].lastSynchDate.isValid());
    EXPECT_TRUE(clocks[0].synchStat.isNull());

    // The delete is limited to loft 012 and reports one row removed.
    EXPECT_EQ(deleteLoftClock(*dm, "012", "1234ABCD"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LCX_LoftClocks WHERE ClockID='1234ABCD'"), 1);  // 013 keeps its own
}

// Both suites run once on SQLite and once on PostgreSQL.
MEMBER_CLUB_ENGINES(LoftRegister);

MEMBER_CLUB_ENGINES(LoftClocks);
