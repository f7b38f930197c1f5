/*
 * Tests the check that stops a save from overwriting a row another seat changed after it was read.
 * Each case inserts a row, reads it as a page does, and lets the first seat run its SQL. The
 * second seat then saves with the copy it read. The updater's return value and a count of the
 * saved text both have to match the case's applied flag. Per table, the cases show which fields
 * count as a change and which do not, such as fields not on the form, an empty text made NULL or
 * the same values saved again.
 */
#include "engine_param.h"
#include "loft_table.h"
#include "pigeon_table.h"
#include "race_entry_table.h"
#include "raw_sql.h"


// Two seats editing the same row: a save applies only while the row still holds what its
// page read. Each case lets a first seat act between the second seat's read and its save.
namespace {

// The fixed save time passed to each updater, so results do not depend on the clock.
const QDateTime kNow(QDate(2026, 5, 9), QTime(12, 0));
const QDate kDay(2026, 5, 9);

struct Case {
    const char* name;
    // An empty string means the first seat does nothing.
    const char* firstSeat;   // statement of the first seat; its parameters are the key
    bool applied;            // the second seat's save goes through
};

class StaleEdit : public EngineTest {
protected:
    // The first seat's statement must touch exactly one row. Otherwise the case fails instead of
    // passing without testing anything; the ASSERT ends only this helper, not the test.
    void firstSeat(const Case& c, const QVariantList& key)
    {
        if (*c.firstSeat) {
            ASSERT_EQ(RawSql::execute(dm(), c.firstSeat, key), 1) << c.name;
        }
    }
    QString value(const QString& sql, const QVariantList& key)
    {
        return RawSql::scalar(dm(), sql, key).toString();
    }
};

TEST_P(StaleEdit, Loft)
{
    // Changes to fields on the form refuse the save. The same values saved again, the e-mail (not
    // on the form) and an empty text turned NULL let it through.
    const Case cases[] = {
        {"nothing changed", "", true},
        {"name", "UPDATE LCX_LoftData SET LoftName = 'Other' WHERE LoftNo = ?", false},
        {"association", "UPDATE LCX_LoftData SET AssociationCode = 'B1' WHERE LoftNo = ?", false},
        {"street", "UPDATE LCX_LoftData SET Street = '2 Side St' WHERE LoftNo = ?", false},
        {"empty phone given", "UPDATE LCX_LoftData SET PhoneNo = '555' WHERE LoftNo = ?", false},
        {"latitude", "UPDATE LCX_LoftData SET LoftLat = 'N51''00:00.00' WHERE LoftNo = ?", false},
        {"notes", "UPDATE LCX_LoftData SET Notes = 'moved' WHERE LoftNo = ?", false},
        {"same values saved", "UPDATE LCX_LoftData SET LoftName = 'North', UpdateTime = NULL WHERE LoftNo = ?", true},
        {"e-mail, not on the form", "UPDATE LCX_LoftData SET EMail = 'a@b.c' WHERE LoftNo = ?", true},
        {"empty text made NULL", "UPDATE LCX_LoftData SET City = NULL WHERE LoftNo = ?", true},
        {"deleted", "DELETE FROM LCX_LoftData WHERE LoftNo = ?", false},
    };
    for (const Case& c : cases) {
        // Each case starts from a table holding only its own row.
        RawSql::exec(dm(), "DELETE FROM LCX_LoftData");
        // PhoneNo stays NULL: the page reads it as empty text.
        dm().insertRow("LCX_LoftData", {{"AssociationCode", "A1"}, {"LoftNo", "012"}, {"LoftName", "North"},
                                        {"Street", "1 Main St"}, {"City", ""}, {"LoftLat", "N50'00:00.00"},
                                        {"Notes", "n"}});
        // Read before the first seat acts, as a page shows a row before its user saves it.
        const LoftRow read = *findLoft(dm(), "012");
        firstSeat(c, {"012"});
        LoftRow mine = read;
        mine.loftName = "Mine";
        // The return value tells whether the save went through, and the count confirms it.
        EXPECT_EQ(updateLoft(dm(), mine, read, kNow), c.applied) << c.name;
        EXPECT_EQ(value("SELECT COUNT(*) FROM LCX_LoftData WHERE LoftName = 'Mine'", {}), c.applied ? "1" : "0")
            << c.name;
    }
}

TEST_P(StaleEdit, PigeonDetails)
{
    // Sex, colour, comment and team are compared. The electronic ring is not, and a deleted row
    // refuses.
    const Case cases[] = {
        {"nothing changed", "", true},
        {"sex", "UPDATE LCX_PigData SET Sex = 'H' WHERE PRingNo = ?", false},
        {"colour", "UPDATE LCX_PigData SET ColorType = 'R' WHERE PRingNo = ?", false},
        {"comment", "UPDATE LCX_PigData SET Comment = 'lame' WHERE PRingNo = ?", false},
        {"team", "UPDATE LCX_PigData SET Team = 'B' WHERE PRingNo = ?", false},
        {"electronic ring, not edited there", "UPDATE LCX_PigData SET E_Ring = 'E1' WHERE PRingNo = ?", true},
        {"deleted", "DELETE FROM LCX_PigData WHERE PRingNo = ?", false},
    };
    for (const Case& c : cases) {
        RawSql::exec(dm(), "DELETE FROM LCX_PigData");
        // Comment stays NULL, as the ring panel stores an empty one.
        dm().insertRow("LCX_PigData", {{"LoftNo", "012"}, {"PRingNo", "BE-26-1"}, {"Sex", "C"}, {"ColorType", "BB"},
                                       {"Team", "A"}});
        // detailsOf turns the found pigeon row into the details the save is checked against.
        const PigeonDetails read = detailsOf(*findPigeon(dm(), "012", "BE-26-1"));
        firstSeat(c, {"BE-26-1"});
        // The fields are in the order sex, colour, comment, team; only the comment differs from
        // what was read.
        const PigeonDetails mine{"C", "BB", "mine", "A"};
        EXPECT_EQ(updatePigeonDetails(dm(), "BE-26-1", mine, read, kNow), c.applied) << c.name;
        EXPECT_EQ(value("SELECT COUNT(*) FROM LCX_PigData WHERE Comment = 'mine'", {}), c.applied ? "1" : "0")
            << c.name;
    }
    // Without a read row (nothing shown) the update is not checked.
    dm().insertRow("LCX_PigData", {{"LoftNo", "012"}, {"PRingNo", "BE-26-1"}, {"Sex", "H"}});
    // With std::nullopt the update runs unchecked, even though Sex differs from the stored value.
    EXPECT_TRUE(updatePigeonDetails(dm(), "BE-26-1", {"C", "BB", "plain", "A"}, std::nullopt, kNow));
}

TEST_P(StaleEdit, TypedArrival)
{
    struct ArrivalCase {
        const char* name;
        const char* stored;      // BackTime of the entry before the read; nullptr: no entry
        const char* firstSeat;   // parameters: ring
        bool applied;
    };
    // Only BackTime and whether the entry exists are compared: a clock change passes, while an
    // added or deleted entry or a changed arrival refuses.
    const ArrivalCase cases[] = {
        {"arrival unchanged", "2026/05/09 10:00:00", "", true},
        {"no arrival yet", nullptr, "", true},
        {"entry without arrival", "", "", true},
        {"arrival changed", "2026/05/09 10:00:00",
         "UPDATE LCX_PigRaceData SET BackTime = '2026/05/09 10:05:00' WHERE PRingNo = ?", false},
        {"arrival added", "", "UPDATE LCX_PigRaceData SET BackTime = '2026/05/09 10:05:00' WHERE PRingNo = ?", false},
        {"clock, not the arrival", "2026/05/09 10:00:00",
         "UPDATE LCX_PigRaceData SET ClockID = 'K9' WHERE PRingNo = ?", true},
        {"entry deleted", "2026/05/09 10:00:00", "DELETE FROM LCX_PigRaceData WHERE PRingNo = ?", false},
        {"entry added", nullptr,
         "INSERT INTO LCX_PigRaceData (LiberCode, LiberDate, PRingNo, BackTime) "
         "VALUES ('R1', '2026-05-09', ?, '2026/05/09 10:05:00')",
         false},
    };
    for (const ArrivalCase& c : cases) {
        RawSql::exec(dm(), "DELETE FROM LCX_PigRaceData");
        // A null stored value means no entry row; an empty one means a row whose BackTime stays
        // NULL.
        if (c.stored) {
            QVariantMap row{{"LiberCode", "R1"}, {"LiberDate", kDay}, {"PRingNo", "BE-26-1"}};
            if (*c.stored)
                row.insert("BackTime", c.stored);   // an entry without arrival keeps it NULL
            dm().insertRow("LCX_PigRaceData", row);
        }
        entryq::EntryArrival mine{"C01", "2026/05/09 11:00:00", "1:0:0", 1000, 60000};
        // Captures the arrival as read, or none if there is no entry, before the first seat acts.
        const entryq::ArrivalAsRead read{entryq::entryBackTime(dm(), "R1", kDay, "BE-26-1")};
        if (*c.firstSeat) {
            ASSERT_EQ(RawSql::execute(dm(), c.firstSeat, {"BE-26-1"}), 1) << c.name;
        }
        EXPECT_EQ(entryq::writeEntryArrival(dm(), "R1", kDay, "BE-26-1", mine, read), c.applied) << c.name;
        EXPECT_EQ(value("SELECT COUNT(*) FROM LCX_PigRaceData WHERE BackTime = '2026/05/09 11:00:00'", {}),
                  c.applied ? "1" : "0")
            << c.name;
        // The writer never leaves a second entry for the ring, even when the first seat inserted
        // one.
        EXPECT_LE(value("SELECT COUNT(*) FROM LCX_PigRaceData", {}).toInt(), 1) << c.name;
    }
}

INSTANTIATE_ON_ENGINES(StaleEdit);

}  // namespace
