/*
 * Tests the pigeon register calls (saving, finding, listing and deleting pigeons, and the feather
 * colour table) against a club database, once for each setting that MEMBER_CLUB_ENGINES supplies
 * to these parameterised tests. The fixture registers lofts 001 and 002 and the colours BL and RC,
 * then loads the colour table once. Every save goes through one helper into loft 001 at a fixed
 * time. The tests build an entry from ring parts, save it with or without a selected ring, and
 * check the stored columns with findPigeon, the loft listing or plain SQL.
 */
#include "feather_colour_table.h"
#include "member_club.h"
#include "pigeon_register.h"
#include "pigeon_table.h"
#include "raw_sql.h"

using namespace members;

namespace {

// A fixed moment, so the tests can compare CreateDate with kNow.date() and Updatetime with kNow
// exactly.
const QDateTime kNow(QDate(2026, 3, 14), QTime(9, 30, 0));

// Arguments are country, year, letter, lower number and upper number u; an empty u saves one
// pigeon, and a non-empty u saves the range lower..upper. The defaults "COCK" and "Other" store
// Sex "C" and an empty ColorType, as SinglePigeonWithItsCodes shows.
PigeonEntry entry(const char* c, const char* y, const char* l, const char* n, const char* u = "")
{
    PigeonEntry e;
    e.parts = RingParts{QString::fromLatin1(c), QString::fromLatin1(y), QString::fromLatin1(l), QString::fromLatin1(n)};
    e.upper = QString::fromLatin1(u);
    e.sexText = QStringLiteral("COCK");
    e.colourName = QStringLiteral("Other");
    return e;
}

}  // namespace

class PigeonRegister : public MemberClub {
protected:
    void SetUp() override
    {
        MemberClub::SetUp();
        // Stops here when the base setup skipped the test or failed fatally, so no loft or colour
        // is written to a club that was not set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        loft("001", "North");
        loft("002", "South");
        colour("BL", "Blue");
        colour("RC", "Red Check");
        // Loaded after the two colour() calls, so the table holds two entries; DeletesAndColours
        // counts 4 once two more rows are added.
        colours = loadColours(*dm);
    }
    // A default RingSelection means no pigeon is selected, so the entry is saved as a new ring or
    // range.
    PigeonSaveResult save(const PigeonEntry& e, RingSelection sel = {}) { return savePigeon(*dm, "001", e, colours, sel, kNow); }
    // Joins each ring with its stored registration number, e.g. "NL1500098/00098", so one
    // comparison checks both the composed ring and the number kept as typed.
    QStringList rings(const QString& loftNo = "001")
    {
        QStringList out;
        for (const PigeonRow& p : selectLoftPigeons(*dm, loftNo, true))
            out << p.pRingNo + "/" + p.rRegNumber;
        return out;
    }
    // Loaded once in SetUp; when a test changes the colour table it calls loadColours again
    // instead of reusing this field.
    ColourTable colours;
};

TEST_P(PigeonRegister, SinglePigeonWithItsCodes)
{
    // AU, 2014, B, 7 composes "AU14-B-0007": the year is cut to two digits and the number is
    // padded to four, while RRegNumber keeps "7" as typed.
    PigeonEntry e = entry("AU", "2014", "B", "7");
    e.sexText = "Hen";
    e.colourName = "Red Check";
    // The CR LF is removed on save, so the stored comment is "calmbird".
    e.comment = "calm\r\nbird";
    e.team = "C";
    const PigeonSaveResult r = save(e);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.inserted, 1);
    EXPECT_EQ(r.ringNo, "AU14-B-0007");
    const auto p = findPigeon(*dm, "001", "AU14-B-0007");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->rRegNumber, "7");
    EXPECT_EQ(p->rCountry, "AU");
    EXPECT_EQ(p->rYear, "2014");
    EXPECT_EQ(p->rRegLetter, "B");
    EXPECT_EQ(p->sex, "H");
    EXPECT_EQ(p->colorType, "RC");
    EXPECT_EQ(p->comment, "calmbird");
    EXPECT_EQ(p->team, "C");
    EXPECT_EQ(p->createDate, kNow.date());
    EXPECT_EQ(p->updateTime, kNow);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LCX_PigData WHERE SynchFlag = ?", {true}), 1);

    // "Other" has no code; any sex text but "Hen" is a cock.
    PigeonEntry other = entry("BELG", "2014", "", "567");
    other.sexText = "";
    ASSERT_TRUE(save(other).ok);
    // BELG, 2014, no letter, 567 composes "BELG14567" with no separators; "Other" stores an empty
    // ColorType and an empty sex text stores "C".
    EXPECT_EQ(value("SELECT ColorType FROM LCX_PigData WHERE PRingNo='BELG14567'"), "");
    EXPECT_EQ(value("SELECT Sex FROM LCX_PigData WHERE PRingNo='BELG14567'"), "C");
}

TEST_P(PigeonRegister, RangeSkipsNumbersThatExistAnywhere)
{
    pigeon("002", "NL1500100");
    // 00098..00101 covers four numbers. NL1500100 already belongs to loft 002, so it is skipped
    // even though the save targets loft 001, and 3 are inserted, each with its leading zeros kept.
    const PigeonSaveResult r = save(entry("NL", "2015", "", "00098", "00101"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.inserted, 3);
    EXPECT_EQ(r.skipped, QStringList{"NL1500100"});
    EXPECT_EQ(rings(), (QStringList{"NL1500098/00098", "NL1500099/00099", "NL1500101/00101"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM LCX_PigData WHERE PRingNo='NL1500100'"), 1);
    EXPECT_TRUE(skippedRingsMessage(r.skipped).contains("NL1500100"));
}

TEST_P(PigeonRegister, EntryErrorsWriteNothing)
{
    // Each of these fails a check: a number with a non-digit, an upper number with a letter in it,
    // an upper number with no lower one, and all parts empty. The count below shows that none of
    // them writes a row.
    for (const PigeonEntry& e : {entry("AU", "2014", "B", "7x"), entry("NL", "2015", "", "98", "1O1"),
                                 entry("NL", "2015", "", "", "5"), entry("", "", "", "")}) {
        const PigeonSaveResult r = save(e);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.error.isEmpty());
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM LCX_PigData"), 0);
}

TEST_P(PigeonRegister, SelectedPigeonIsUpdatedOnlyInWhatThePanelMayChange)
{
    // Stored as the import composes PL rings, unlike the panel: the selection still finds it.
    pigeon("001", "PL0123144567", {{"RCountry", "PL"}, {"RRegLetter", "0123"}, {"RRegNumber", "4567"},
                                    {"Sex", "X"}, {"E_Ring", "1A2B3C4D"}, {"UID", "01020304"},
                                    {"CreateDate", QDate(2020, 1, 2)}});
    PigeonEntry e = entry("PL", "2014", "0123", "4567");
    e.team = "F";
    e.colourName = "Blue";
    // The second member set to true updates the selected ring in place. Only team, sex and colour
    // come from the entry; E_Ring, UID and CreateDate stay as stored, and the unusual sex "X"
    // becomes "C".
    const PigeonSaveResult r = save(e, RingSelection{"PL0123144567", true, {}});
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.updated);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LCX_PigData"), 1);
    const auto p = findPigeon(*dm, "001", "PL0123144567");
    EXPECT_EQ(p->team, "F");
    EXPECT_EQ(p->sex, "C");
    EXPECT_EQ(p->colorType, "BL");
    EXPECT_EQ(p->eRing, "1A2B3C4D");
    EXPECT_EQ(p->uid, "01020304");
    EXPECT_EQ(p->createDate, QDate(2020, 1, 2));
    EXPECT_EQ(p->updateTime, kNow);

    // A selected pigeon deleted meanwhile is not silently "updated".
    deletePigeon(*dm, "001", "PL0123144567");
    // In update mode a ring that is gone is reported as an error and is not inserted again; the
    // count stays 0.
    const PigeonSaveResult gone = save(e, RingSelection{"PL0123144567", true, {}});
    EXPECT_FALSE(gone.ok);
    EXPECT_EQ(gone.error, "Ring number PL0123144567 no longer exists !");
    EXPECT_EQ(count("SELECT COUNT(*) FROM LCX_PigData"), 0);
}

// The panel read the pigeon, another program changed its comment: the save is refused and
// says so; with what that program wrote as the new read it goes through.
TEST_P(PigeonRegister, SelectedPigeonChangedElsewhereIsNotWrittenOver)
{
    pigeon("001", "BELG14567", {{"Sex", "C"}, {"ColorType", "BL"}, {"Comment", "fast"}});
    // Keeps the values as the panel read them. The raw UPDATE then changes Comment behind that
    // read, so the save below sees a difference and refuses.
    const std::optional<PigeonDetails> read = detailsOf(*findPigeon(*dm, "001", "BELG14567"));
    RawSql::exec(*dm, "UPDATE LCX_PigData SET Comment = 'other seat'");
    PigeonEntry e = entry("BELG", "2014", "", "4567");
    e.comment = "mine";
    const PigeonSaveResult r = save(e, RingSelection{"BELG14567", true, read});
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.changedElsewhere);
    EXPECT_EQ(r.error, "Pigeon BELG14567 was changed by another program since you opened it; nothing was saved. "
                       "Its current values are shown again.");
    EXPECT_EQ(findPigeon(*dm, "001", "BELG14567")->comment, "other seat");

    // Read again after the other program's change, the compared values match, so the save goes
    // through and stores "mine".
    const PigeonSaveResult again =
        save(e, RingSelection{"BELG14567", true, detailsOf(*findPigeon(*dm, "001", "BELG14567"))});
    EXPECT_TRUE(again.ok);
    EXPECT_EQ(findPigeon(*dm, "001", "BELG14567")->comment, "mine");
}

TEST_P(PigeonRegister, TakenRingInNewRingMode)
{
    pigeon("001", "BELG14567");
    pigeon("001", "BELG14568", {{"Team", "A"}});
    pigeon("002", "BELG14999");

    // Retyping the selected pigeon's own number updates it.
    PigeonEntry same = entry("BELG", "2014", "", "567");
    same.team = "B";
    // With the second member false (new-ring mode), BELG 2014 567 composes BELG14567, the selected
    // ring itself, so the pigeon is updated rather than refused as taken.
    PigeonSaveResult r = save(same, RingSelection{"BELG14567", false, {}});
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.updated);
    EXPECT_EQ(value("SELECT Team FROM LCX_PigData WHERE PRingNo='BELG14567'"), "B");

    // Another pigeon's number is refused and changes neither pigeon.
    PigeonEntry taken = entry("BELG", "2014", "", "999", "999");
    taken.team = "E";
    // 999..999 composes BELG14999, which belongs to loft 002; the error names that loft, and
    // neither the selected pigeon's team nor the other pigeon's loft changes.
    r = save(taken, RingSelection{"BELG14568", false, {}});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "Ring number BELG14999 already exists in loft 002 !");
    EXPECT_EQ(value("SELECT Team FROM LCX_PigData WHERE PRingNo='BELG14568'"), "A");
    EXPECT_EQ(value("SELECT LoftNo FROM LCX_PigData WHERE PRingNo='BELG14999'"), "002");

    // An Other-family code with no number stands for the selected pigeon.
    PigeonEntry blank = entry("BELG", "2014", "", "");
    blank.team = "D";
    r = save(blank, RingSelection{"BELG14568", false, {}});
    EXPECT_TRUE(r.updated);
    EXPECT_EQ(value("SELECT Team FROM LCX_PigData WHERE PRingNo='BELG14568'"), "D");
}

TEST_P(PigeonRegister, FailingInsertKeepsTheRingsBeforeIt)
{
    refuseRing("NL1500100", "ring_store_refused");
    // The store refuses NL1500100, the third ring of the range: 98 and 99 stay stored, nothing
    // after them is stored, error stays empty and the store's text arrives in storeError.
    const PigeonSaveResult r = save(entry("NL", "2015", "", "00098", "00101"));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.isEmpty());
    EXPECT_TRUE(r.storeError.contains("ring_store_refused")) << r.storeError.toStdString();
    EXPECT_EQ(r.inserted, 2);
    EXPECT_EQ(rings(), (QStringList{"NL1500098/00098", "NL1500099/00099"}));
}

TEST_P(PigeonRegister, DeletesAndColours)
{
    pigeon("001", "A1");
    pigeon("001", "A2");
    pigeon("002", "B1");
    dm->insertRow("LCX_PigRaceData", {{"LiberCode", "S1"}, {"PRingNo", "A1"}});
    // A ring is deleted only when both loft and ring match. The LCX_PigRaceData row for A1 stays
    // after its pigeon is deleted, as the count below shows.
    EXPECT_EQ(deletePigeon(*dm, "002", "A1"), 0);  // the pair must match
    EXPECT_EQ(deletePigeon(*dm, "001", "A1"), 1);
    EXPECT_EQ(deleteLoftPigeons(*dm, "001"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LCX_PigData"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LCX_PigRaceData"), 1);

    insertFeatherColor(*dm, "W", "White");
    // BL, RC and two W rows give 4. Deleting by name removes both W rows, after which code W has
    // no name and colourName falls back to "Other".
    insertFeatherColor(*dm, "W", "White");  // no check for repeats
    EXPECT_EQ(loadColours(*dm).size(), 4u);
    EXPECT_EQ(deleteFeatherColorsNamed(*dm, "White"), 2);
    EXPECT_EQ(colourName("W", loadColours(*dm)), "Other");
}

MEMBER_CLUB_ENGINES(PigeonRegister);
