/*
 * Exercises the Setup page against a temporary club. The fixture stores a settings row, opens a
 * fresh page, drives its widgets by object name and then leaves the page, which is what saves.
 * Results are read back through the club query helpers and raw SQL, and every dialog goes to the
 * scripted prompter, whose queued answers and recorded texts the tests check. The tests cover how
 * the club list choice leads to an update of the row, a replacement, a new club or a refusal, and
 * which backup ages are rejected. They also cover manual backup, restoring a backup, including
 * another club's with its safety copy, and the single end-program call a restore makes.
 */
#include "club_folder.h"
#include "club_queries.h"
#include "db_backup.h"
#include "raw_sql.h"
#include "setup_page.h"
#include "temp_club.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

class SetupTest : public ::testing::Test {
protected:
    // A temporary club that failed to build stops every test at once, with its error in the
    // failure text.
    void SetUp() override { ASSERT_TRUE(club.ok()) << club.error().toStdString(); }

    TdmLCXS& dm() { return club.dm(); }
    ScriptedPrompter& prompter() { return club.prompter(); }

    // Inserts the single LCX_ClubData row the page loads. Language 0 and Mode 1 appear on the page
    // as "English" and "yds/min", and a null `days` stores an empty backup age.
    void storeClub(const QVariant& days = 5)
    {
        dm().insertRow("LCX_ClubData", {{"ClubID", "VDC"}, {"ClubName", "Volaro Demo Club"}, {"Street", "Duivenlaan 1"},
                                        {"City", "Breda"}, {"PostCode", "4811 AA"}, {"AssociationCode", "NPO"},
                                        {"Language", 0}, {"Mode", 1}, {"DBBackupDays", days}});
    }
    void open()
    {
        // Replacing `page` destroys any earlier page object, and the new page loads the fields
        // from the database as it is now.
        page = std::make_unique<TfrmSetup>(club.context());
        page->show();
    }
    QLineEdit* edit(const char* name) { return page->findChild<QLineEdit*>(name); }
    QComboBox* combo(const char* name) { return page->findChild<QComboBox*>(name); }
    void set(const char* name, const QString& text) { edit(name)->setText(text); }
    // The choice is made by visible text, and `activated` is emitted by hand because
    // setCurrentIndex alone does not emit it, while the page reacts to that signal; text not found
    // in the list fails the test.
    void choose(const QString& club)
    {
        QComboBox* c = combo("cbbClubName");
        const int i = c->findText(club);
        ASSERT_GE(i, 0) << club.toStdString();
        c->setCurrentIndex(i);
        emit c->activated(i);
    }
    // Leaving the page saves it.
    void leave()
    {
        page->close();
        // Destroying the page after closing means later checks, and the next open(), see only what
        // was written to the database.
        page.reset();
    }
    // Holds the first settings row, or nothing when the table is empty; tests dereference it only
    // where a row is known to exist.
    std::optional<ClubDataRow> stored() { return firstClubData(dm()); }
    int clubDataRows() { return RawSql::scalar(dm(), "SELECT count(*) FROM LCX_ClubData").toInt(); }

    TempClub club;
    std::unique_ptr<TfrmSetup> page;
};

TEST_F(SetupTest, ShowsTheStoredSettingsAndTheClubList)
{
    storeClub(5);
    RawSql::exec(dm(), "INSERT INTO LCX_ClubMap VALUES (?, ?)", {"NBF", "Noord-Brabant Fond"});
    open();
    EXPECT_EQ(edit("edtAssociation")->text(), "NPO");
    EXPECT_EQ(edit("edtClubName")->text(), "Volaro Demo Club");
    EXPECT_EQ(edit("edtClubAbbt")->text(), "VDC");
    EXPECT_EQ(edit("edtClubStreet")->text(), "Duivenlaan 1");
    EXPECT_EQ(edit("edtClubToneCity")->text(), "Breda");
    EXPECT_EQ(edit("edtPostCode")->text(), "4811 AA");
    EXPECT_EQ(combo("cbbLangue")->currentText(), "English");
    EXPECT_EQ(combo("cbbMode")->currentText(), "yds/min");
    EXPECT_EQ(edit("edtDay")->text(), "5");
    QStringList list;
    for (int i = 0; i < combo("cbbClubName")->count(); ++i)
        list << combo("cbbClubName")->itemText(i);
    // The list always starts with "Custom" and a separator line, followed by the LCX_ClubMap
    // names.
    EXPECT_EQ(list, (QStringList{"Custom", "------------", "Noord-Brabant Fond"}));

    page->findChild<QToolButton*>("btnDayUp")->click();
    // The up button adds one to the backup age.
    EXPECT_EQ(edit("edtDay")->text(), "6");
    set("edtDay", "100");
    page->findChild<QToolButton*>("btnDayUp")->click();
    // At 100 the up button leaves the value as it is.
    EXPECT_EQ(edit("edtDay")->text(), "100");
}

// The club list starts with no choice, so leaving the page untouched does not act as
// "Custom" for a club that is already in the list.
TEST_F(SetupTest, LeavingUntouchedSavesWithoutADuplicateMessage)
{
    storeClub(5);
    RawSql::exec(dm(), "INSERT INTO LCX_ClubMap VALUES (?, ?)", {"VDC", "Volaro Demo Club"});
    open();
    // An empty current text shows that no list entry is chosen when the page opens.
    EXPECT_EQ(combo("cbbClubName")->currentText(), "");
    leave();
    EXPECT_TRUE(prompter().shown().isEmpty());
    EXPECT_EQ(stored()->dbBackupDays.toInt(), 5);
    // The club already listed must not gain a second LCX_ClubMap row.
    EXPECT_EQ(RawSql::scalar(dm(), "SELECT count(*) FROM LCX_ClubMap").toInt(), 1);
}

TEST_F(SetupTest, ClubListChoiceFillsAndLocksOrUnlocksTheFields)
{
    RawSql::exec(dm(), "INSERT INTO LCX_ClubMap VALUES (?, ?)", {"NBF", "Noord-Brabant Fond"});
    open();
    choose("Noord-Brabant Fond");
    EXPECT_EQ(edit("edtClubName")->text(), "Noord-Brabant Fond");
    EXPECT_EQ(edit("edtClubAbbt")->text(), "NBF");
    EXPECT_FALSE(edit("edtClubName")->isEnabled());
    EXPECT_FALSE(edit("edtClubAbbt")->isEnabled());
    // The separator keeps the values and the locked state of the previous choice; only "Custom"
    // unlocks the fields.
    choose("------------");
    EXPECT_EQ(edit("edtClubAbbt")->text(), "NBF");
    EXPECT_FALSE(edit("edtClubAbbt")->isEnabled());
    choose("Custom");
    EXPECT_TRUE(edit("edtClubName")->isEnabled());
    EXPECT_TRUE(edit("edtClubAbbt")->isEnabled());
}

// A new club typed by hand (no choice in the club list, as a new secretary leaves it)
// becomes one settings row with the typed backup age, and joins the club list the Races
// page offers; an empty backup age stays empty.
TEST_F(SetupTest, FirstUseStoresTheBackupAgeAndMakesTheClubKnown)
{
    struct Case { const char* days; QVariant stored; };
    // Each case pairs the typed age with what is stored: "9" stores 9, "" stores null, and "0"
    // stores 0 rather than null.
    for (const Case& c : {Case{"9", 9}, Case{"", QVariant()}, Case{"0", 0}}) {
        // Both tables are emptied each round so every case is a first use.
        RawSql::exec(dm(), "DELETE FROM LCX_ClubData");
        RawSql::exec(dm(), "DELETE FROM LCX_ClubMap");
        open();
        set("edtAssociation", "NPO");
        set("edtClubName", "New Club");
        set("edtClubAbbt", "NEW");
        set("edtDay", c.days);
        leave();
        ASSERT_EQ(clubDataRows(), 1) << c.days;
        EXPECT_EQ(stored()->clubName, "New Club");
        EXPECT_EQ(stored()->dbBackupDays, c.stored) << c.days;
        // The typed club must be findable by name in LCX_ClubMap with its abbreviation as ID.
        EXPECT_EQ(clubIdForName(dm(), "New Club").value_or(""), "NEW");
        EXPECT_TRUE(prompter().shown().isEmpty());
    }
    // Leaving again adds no second list entry; a club without a name is listed by its abbreviation.
    open();
    leave();
    open();
    set("edtClubName", "");
    set("edtClubAbbt", "ABB");
    leave();
    // The earlier open and leave without changes must not have listed NEW a second time.
    EXPECT_EQ(RawSql::scalar(dm(), "SELECT count(*) FROM LCX_ClubMap WHERE ClubID = 'NEW'").toInt(), 1);
    // With the name blank, the club is listed under its abbreviation as its name.
    EXPECT_EQ(clubNameForId(dm(), "ABB").value_or(""), "ABB");
}

TEST_F(SetupTest, SameAssociationAndAbbreviationUpdatesTheRowButNotItsName)
{
    storeClub(5);
    open();
    set("edtPostCode", "4811 ZZ");
    set("edtClubName", "Renamed Club");
    set("edtDay", "14");
    combo("cbbMode")->setCurrentIndex(0);
    // Choosing the separator leaves the page off "Custom", so leaving updates the existing row
    // instead of adding a club.
    choose("------------");
    leave();
    ASSERT_EQ(clubDataRows(), 1);
    EXPECT_EQ(stored()->postCode, "4811 ZZ");
    EXPECT_EQ(stored()->dbBackupDays.toInt(), 14);
    EXPECT_EQ(stored()->mode, 0);
    // The typed name is ignored on this path; the stored club name stays as it was.
    EXPECT_EQ(stored()->clubName, "Volaro Demo Club");
}

TEST_F(SetupTest, EmptyBackupAgeIsStoredEmpty)
{
    storeClub(5);
    open();
    set("edtDay", "");
    choose("------------");
    leave();
    EXPECT_TRUE(stored()->dbBackupDays.isNull());
    // clubBackupDays reads the null age as 0.
    EXPECT_EQ(clubBackupDays(dm()), 0);
}

TEST_F(SetupTest, NewAbbreviationReplacesTheTableWithTheTypedBackupAge)
{
    storeClub(5);
    open();
    set("edtClubAbbt", "VDC2");
    set("edtDay", "3");
    choose("------------");
    leave();
    ASSERT_EQ(clubDataRows(), 1);
    EXPECT_EQ(stored()->clubId, "VDC2");
    // Fields not typed on the page, such as street and mode, carry over into the replacing row.
    EXPECT_EQ(stored()->street, "Duivenlaan 1");
    EXPECT_EQ(stored()->mode, 1);
    EXPECT_EQ(stored()->dbBackupDays.toInt(), 3);
}

TEST_F(SetupTest, CustomAddsTheClubOrRefusesADuplicate)
{
    storeClub(5);
    RawSql::exec(dm(), "INSERT INTO LCX_ClubMap VALUES (?, ?)", {"VDC", "Volaro Demo Club"});
    open();
    choose("Custom");
    set("edtClubStreet", "Changed 2");
    leave();
    // "Custom" with an abbreviation already in the club list gives this message and saves neither
    // the settings change nor a list entry.
    EXPECT_EQ(prompter().messages(), QStringList{"Club Abbrivation duplicate ! Club data setup fail !"});
    EXPECT_EQ(stored()->street, "Duivenlaan 1");
    EXPECT_EQ(RawSql::scalar(dm(), "SELECT count(*) FROM LCX_ClubMap").toInt(), 1);

    prompter().clear();
    open();
    choose("Custom");
    set("edtClubAbbt", "ABC");
    set("edtClubName", "Another Club");
    leave();
    EXPECT_TRUE(prompter().shown().isEmpty());
    EXPECT_TRUE(clubMapHasId(dm(), "ABC"));
    // A new abbreviation under "Custom" both joins the club list and becomes the stored settings
    // row.
    EXPECT_EQ(stored()->clubId, "ABC");
    EXPECT_EQ(stored()->clubName, "Another Club");
}

TEST_F(SetupTest, BackupAgeThatIsNotAWholeNumberSavesNothing)
{
    storeClub(5);
    // Each rejected value must raise exactly one error that quotes it. The stored abbreviation
    // stays VDC and XYZ never joins the club list.
    for (const char* bad : {"abc", "1.5", "-1", "300"}) {
        prompter().clear();
        open();
        choose("Custom");
        set("edtClubAbbt", "XYZ");
        set("edtDay", bad);
        leave();
        ASSERT_EQ(prompter().errors().size(), 1) << bad;
        EXPECT_TRUE(prompter().errors()[0].contains(bad));
        EXPECT_EQ(stored()->clubId, "VDC");
        EXPECT_FALSE(clubMapHasId(dm(), "XYZ"));
    }
}

TEST_F(SetupTest, BackNowWritesTheDatedFileAndReplacesItTheSameDay)
{
    open();
    const QString chosen = club.root() + "/club";
    // The manual backup name is the chosen path plus an underscore, today's date as yyMMdd and
    // ".Bak".
    const QString expected = chosen + "_" + QDate::currentDate().toString("yyMMdd") + ".Bak";
    // The helper's naming is shown with a fixed date: "/x/club" becomes "/x/club_" followed by six
    // date digits and ".Bak".
    EXPECT_EQ(manualBackupFileName("/x/club", QDate(2026, 12, 9)), "/x/club_261209.Bak");

    // Queues the path the next file dialog will return.
    prompter().answerFile(chosen);
    page->findChild<QPushButton*>("btnBackNow")->click();
    EXPECT_EQ(prompter().texts(ScriptedPrompter::Kind::SaveFile), QStringList{"Access BackUp files (*.Bak)|*.Bak"});
    // The save dialog opens in the club's Backup folder.
    EXPECT_EQ(prompter().fileDialogFolders().value(0), club.paths().backupDir());
    EXPECT_EQ(prompter().messages(), QStringList{"backup was successful!"});
    EXPECT_EQ(checkBackupFile(expected), QString());

    dm().insertRow("LCX_ClubMap", {{"ClubID", "LATER"}});
    prompter().answerFile(chosen);
    page->findChild<QPushButton*>("btnBackNow")->click();
    TdmLCXS copy(sqliteSettings(expected));
    // The test stored no LCX_ClubMap row before, so a count of 1 shows the second backup on the
    // same day replaced the file with the newer data.
    EXPECT_EQ(RawSql::scalar(copy, "SELECT count(*) FROM LCX_ClubMap").toInt(), 1);

    prompter().clear();
    // An empty answer stands for a cancelled dialog, after which no message may appear.
    prompter().answerFile("");
    page->findChild<QPushButton*>("btnBackNow")->click();
    EXPECT_TRUE(prompter().messages().isEmpty());

    // A path in a folder that does not exist makes the backup fail.
    prompter().answerFile(club.root() + "/no/such/folder/x");
    page->findChild<QPushButton*>("btnBackNow")->click();
    // The described text, and why on a second line.
    ASSERT_EQ(prompter().messages().size(), 1);
    EXPECT_EQ(prompter().messages()[0].section('\n', 0, 0), "backup failed, please retry!");
    EXPECT_FALSE(prompter().messages()[0].section('\n', 1).isEmpty()) << prompter().messages()[0].toStdString();
}

TEST_F(SetupTest, LoadBackupRestoresAndEndsTheProgram)
{
    storeClub(5);
    open();
    prompter().answerFile(club.root() + "/before");
    page->findChild<QPushButton*>("btnBackNow")->click();
    const QString bak = club.root() + "/before_" + QDate::currentDate().toString("yyMMdd") + ".Bak";
    // The live street is changed after the backup so the restore can be told apart from the
    // current data.
    RawSql::execute(dm(), "UPDATE LCX_ClubData SET Street = ?", {"After Street"});

    prompter().clear();
    // The queued answers are used in order: first the file dialog, then the confirmation question.
    prompter().answerFile(bak).answerYes();
    page->findChild<QPushButton*>("btnLoadBackup")->click();
    EXPECT_EQ(prompter().texts(ScriptedPrompter::Kind::OpenFile), QStringList{"Access BackUp files (*.Bak)|*.Bak"});
    EXPECT_EQ(prompter().fileDialogFolders().last(), club.paths().backupDir());
    // The club's own backup: asked plainly, without a warning.
    ASSERT_EQ(prompter().questions().size(), 1);
    EXPECT_FALSE(prompter().questions()[0].contains("ANOTHER")) << prompter().questions()[0].toStdString();
    ASSERT_EQ(prompter().messages().size(), 1);
    EXPECT_EQ(prompter().messages()[0].section('\n', 0, 0), "successful recovery of data!");
    // A successful restore asks the program to end exactly once.
    EXPECT_EQ(club.endProgramCalls(), 1);
    // Leaving the page now must not write its fields into the restored file.
    set("edtClubStreet", "Typed Before Leaving");
    leave();
    club.reopen();
    // After reopening, the street is the one from the backup, not the later update nor the text
    // typed before leaving.
    EXPECT_EQ(stored()->street, "Duivenlaan 1");
}

TEST_F(SetupTest, LoadBackupOfAnotherFileChangesNothing)
{
    storeClub(5);
    open();
    const QString junk = club.root() + "/junk.Bak";
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' cannot be read as a database, so the restore must fail.
    f.write(QByteArray(4096, 'x'));
    f.close();
    prompter().answerFile(junk);
    page->findChild<QPushButton*>("btnLoadBackup")->click();
    ASSERT_EQ(prompter().messages().size(), 1);
    EXPECT_EQ(prompter().messages()[0].section('\n', 0, 0), "recovery failed, please try again!");
    EXPECT_FALSE(prompter().messages()[0].section('\n', 1).isEmpty()) << prompter().messages()[0].toStdString();
    EXPECT_EQ(club.endProgramCalls(), 0);
    EXPECT_EQ(stored()->street, "Duivenlaan 1");
    // The live database must still pass the backup check after the failed restore.
    EXPECT_EQ(checkBackupFile(club.paths().databaseFile()), QString());
}

// Two clubs share the Backup folder. Loading the other club's backup shows whose club it
// holds and asks; No keeps the club, Yes replaces it after keeping a safety copy, which
// brings the club back.
TEST_F(SetupTest, LoadingAnotherClubsBackupAsksAndKeepsASafetyCopy)
{
    storeClub(5);
    for (int l = 0; l < 3; ++l)
        dm().insertRow("LCX_LoftData", {{"LoftNo", QString::number(l)}, {"LoftName", "Demo loft"}});
    for (int p = 0; p < 5; ++p)
        dm().insertRow("LCX_PigData", {{"LoftNo", "0"}, {"PRingNo", QString("R%1").arg(p)}});

    // The other club, a sibling folder, with its backup in the shared folder.
    const QString otherDir = club.root() + "/newclub";
    QString error;
    // Builds a second club in a sibling folder, whose current backup ends up in the Backup folder
    // checked below.
    ASSERT_TRUE(initClubFolder(otherDir, &error)) << error.toStdString();
    const QString otherBackup = ClubPaths{otherDir}.currentBackup();
    {
        TdmLCXS other(otherDir + "/LCXS.udl");
        ASSERT_TRUE(other.isOpen());
        other.insertRow("LCX_ClubData", {{"ClubID", "NEW"}, {"ClubName", "New Club"}, {"AssociationCode", "NPO"}});
        other.insertRow("LCX_LoftData", {{"LoftNo", "9"}, {"LoftName", "New loft"}});
        QDir().mkpath(club.paths().backupDir());
        // The backup is stamped with a fixed time so the question can be checked for that exact
        // text.
        ASSERT_TRUE(backupDatabase(other, otherBackup, &error, QDateTime(QDate(2026, 12, 10), QTime(18, 5))))
            << error.toStdString();
    }
    auto lofts = [&] { return RawSql::scalar(dm(), "SELECT count(*) FROM LCX_LoftData").toInt(); };
    auto safetyCopies = [&] {
        // Safety copies are recognised by "before restore" in their file name.
        return QDir(club.paths().backupDir()).entryList({"* before restore *.bak"}, QDir::Files);
    };

    open();
    prompter().answerFile(otherBackup).answerNo();
    page->findChild<QPushButton*>("btnLoadBackup")->click();
    ASSERT_EQ(prompter().questions().size(), 1);
    const QString q = prompter().questions()[0];
    // The question must name the backup's club with its counts, the backup time, the open club
    // with its counts, and the backup file name.
    for (const char* shown : {"ANOTHER club", "New Club (NEW, NPO): 1 lofts, 0 pigeons", "2026/12/10 18:05",
                              "Volaro Demo Club (VDC, NPO): 3 lofts, 5 pigeons", "Volaro_Europe [newclub].bak"})
        EXPECT_TRUE(q.contains(shown)) << shown << " not in: " << q.toStdString();
    EXPECT_TRUE(prompter().messages().isEmpty());
    EXPECT_EQ(club.endProgramCalls(), 0);
    EXPECT_EQ(lofts(), 3);
    // Answering No must leave the club, the program and the Backup folder unchanged.
    EXPECT_TRUE(safetyCopies().isEmpty());

    prompter().clear();
    prompter().answerFile(otherBackup).answerYes();
    page->findChild<QPushButton*>("btnLoadBackup")->click();
    ASSERT_EQ(prompter().messages().size(), 1);
    EXPECT_EQ(prompter().messages()[0].section('\n', 0, 0), "successful recovery of data!");
    EXPECT_EQ(club.endProgramCalls(), 1);
    leave();
    club.reopen();
    EXPECT_EQ(stored()->clubName, "New Club");
    ASSERT_EQ(safetyCopies().size(), 1);
    const QString safety = club.paths().backupDir() + "/" + safetyCopies()[0];
    // The success message names the safety copy with the platform's path separators.
    EXPECT_TRUE(prompter().messages()[0].contains(QDir::toNativeSeparators(safety)));

    // The safety copy holds the club as it was, and loads back.
    open();
    prompter().clear();
    prompter().answerFile(safety).answerYes();
    page->findChild<QPushButton*>("btnLoadBackup")->click();
    ASSERT_EQ(prompter().questions().size(), 1);
    // The safety copy holds the original club, so the question describes it with its original
    // counts.
    EXPECT_TRUE(prompter().questions()[0].contains("Volaro Demo Club (VDC, NPO): 3 lofts, 5 pigeons"));
    leave();
    club.reopen();
    EXPECT_EQ(lofts(), 3);
    EXPECT_EQ(stored()->clubName, "Volaro Demo Club");
    // Every queued answer was used, so no dialog was skipped.
    EXPECT_EQ(prompter().unusedAnswers(), 0);
}

} // namespace
