// The ring panel on the real page: entry modes, save, ranges, deletes, colours,
// spreadsheet buttons and the ring list printout.
#include "member_page_fixture.h"

#include "member_printouts.h"
#include "raw_sql.h"
#include "ring_panel.h"

#include <QPushButton>

class RingPanelTest : public MemberPageTest {
protected:
    // Adds loft 012 "North Loft" and loft 013 "South". Row 0 of the member grid opens 012, as the
    // heading "North Loft's Ring List" and the print title show.
    void SetUp() override
    {
        MemberPageTest::SetUp();
        addLoft("012", "North Loft");
        addLoft("013", "South");
    }
    // The order matters: the page opens, the member row is selected, and only then does the radio
    // choice switch to that member's ring panel.
    void openRings(int loftRow = 0)
    {
        open();
        selectRow("dbgrdMem", loftRow);
        choose("rgMem", "Member Rings List");
    }
    // Country and year are chosen in combo boxes, while letter and number are typed, so one helper
    // sets all four parts the way the panel reads them.
    void ring(const char* c, const char* y, const char* l, const char* n)
    {
        setBox("cbbCountryRingCode", c);
        setBox("combBYear", y);
        type("edtRegLetter", l);
        type("edtRegNum", n);
    }
    // Column 1 of the ring grid is "Life Ring Number", so this lists the composed rings in the
    // order the grid shows them.
    QStringList ringsShown()
    {
        QStringList out;
        for (int r = 0; r < rows("dbgrdMemRing"); ++r)
            out << cell("dbgrdMemRing", r, 1);
        return out;
    }
};

TEST_F(RingPanelTest, OpeningTheRingList)
{
    // ColorType "ZZ" is not in the colour table and shows as "Other"; Sex "X" shows blank; the
    // create date shows as "2026/05/01" and the update time without its year as "05/02 07:05:09".
    addPigeon("012", "BELG14001", {{"ColorType", "ZZ"}, {"Sex", "X"}, {"Team", "B"},
                                   {"Updatetime", QDateTime(QDate(2026, 5, 2), QTime(7, 5, 9))},
                                   {"CreateDate", QDate(2026, 5, 1)}});
    openRings();
    EXPECT_EQ(page->heading(), "North Loft's Ring List");
    EXPECT_TRUE(visible("pnlMemRing"));
    EXPECT_FALSE(visible("pnlMem"));
    EXPECT_FALSE(visible("edtUpRegNum"));
    EXPECT_FALSE(visible("lblUpRegNum"));
    // The pigeon count is padded to three digits: one pigeon shows "001", and none shows "000" in
    // DeleteOneAndAll.
    EXPECT_EQ(text("lblRingSum"), "001");
    const QStringList titles{"Team", "Life Ring Number", "Color", "Sex of bird", "E_Ring Assignment",
                             "Create Date", "Assign Date", "Last Update"};
    const QStringList shown{"B", "BELG14001", "Other", "", "", "2026/05/01", "", "05/02 07:05:09"};
    for (int c = 0; c < titles.size(); ++c) {
        EXPECT_EQ(grid("dbgrdMemRing")->model()->headerData(c, Qt::Horizontal).toString(), titles[c]);
        EXPECT_EQ(cell("dbgrdMemRing", 0, c), shown[c]) << c;
    }
    EXPECT_EQ(find<QComboBox>("cbbSex")->currentText(), "COCK");
    // The Birth Year box holds the current year from the start, not only after AddNew.
    EXPECT_EQ(find<QComboBox>("combBYear")->currentText(), QString::number(QDate::currentDate().year()));
}

// The pigeon shown was changed by another program: Save says so, writes nothing and shows the
// stored values; the next Save (now on those values) goes through.
TEST_F(RingPanelTest, SelectedPigeonChangedElsewhereIsShownAgain)
{
    // Clicking the cell loads the pigeon and the values the save will compare. The raw UPDATE
    // changes Comment to "lame", so the first Save is refused and the entry area is reloaded with
    // "lame" and team A.
    addPigeon("012", "BELG14001", {{"Comment", "calm"}, {"Team", "A"}});
    openRings();
    clickCell("dbgrdMemRing", 0, 1);
    RawSql::exec(club.dm(), "UPDATE LCX_PigData SET Comment = 'lame'");
    find<QComboBox>("cbbTeam")->setCurrentText("B");
    click("btnRingSave");
    EXPECT_EQ(club.prompter().messages(),
              QStringList{"Pigeon BELG14001 was changed by another program since you opened it; nothing was saved. "
                          "Its current values are shown again."});
    EXPECT_EQ(value("SELECT Team FROM LCX_PigData"), "A");
    EXPECT_EQ(find<QPlainTextEdit>("mmoComment")->toPlainText(), "lame");
    EXPECT_EQ(find<QComboBox>("cbbTeam")->currentText(), "A");

    // This Save compares against the reloaded values, so it stores team B, keeps "lame" and adds
    // no second message.
    find<QComboBox>("cbbTeam")->setCurrentText("B");
    click("btnRingSave");
    EXPECT_EQ(club.prompter().messages().size(), 1);
    EXPECT_EQ(value("SELECT Team FROM LCX_PigData"), "B");
    EXPECT_EQ(value("SELECT Comment FROM LCX_PigData"), "lame");
}

TEST_F(RingPanelTest, NewRingAndSelectedRing)
{
    openRings();
    click("btnRingAddNew");
    EXPECT_EQ(find<QComboBox>("combBYear")->currentText(), QString::number(QDate::currentDate().year()));
    // The letter is typed in lower case, yet the ring is stored as "AU14-B-0007"; the newline
    // typed in the comment is removed, giving "calmbird".
    ring("AU", "2014", "b", "7");
    setBox("cbbSex", "Hen");
    find<QComboBox>("cbbBColour")->setEditText("Blue");
    find<QComboBox>("cbbTeam")->setCurrentText("C");
    find<QPlainTextEdit>("mmoComment")->setPlainText("calm\nbird");
    click("btnRingSave");
    EXPECT_TRUE(club.prompter().shown().isEmpty()) << club.prompter().last().toStdString();
    EXPECT_EQ(ringsShown(), QStringList{"AU14-B-0007"});
    EXPECT_EQ(text("lblRingSum"), "001");
    EXPECT_EQ(value("SELECT RRegNumber FROM LCX_PigData"), "7");
    EXPECT_EQ(value("SELECT Sex FROM LCX_PigData"), "H");
    EXPECT_EQ(value("SELECT ColorType FROM LCX_PigData"), "BL");
    EXPECT_EQ(value("SELECT Comment FROM LCX_PigData"), "calmbird");
    EXPECT_EQ(value("SELECT LoftNo FROM LCX_PigData"), "012");

    // A click on the ring fills the entry area and locks the ring number.
    click("btnRingCancel");
    // Selecting the ring disables the ring-part widgets, so a Save can change only team, sex,
    // colour and comment and updates the one row.
    clickCell("dbgrdMemRing", 0, 1);
    EXPECT_FALSE(find<QComboBox>("cbbCountryRingCode")->isEnabled());
    EXPECT_FALSE(find<QLineEdit>("edtRegNum")->isEnabled());
    EXPECT_EQ(find<QLineEdit>("edtRegNum")->text(), "7");
    EXPECT_EQ(find<QComboBox>("cbbSex")->currentText(), "Hen");
    EXPECT_EQ(find<QComboBox>("cbbBColour")->currentText(), "Blue");
    EXPECT_EQ(find<QPlainTextEdit>("mmoComment")->toPlainText(), "calmbird");
    find<QComboBox>("cbbTeam")->setCurrentText("F");
    click("btnRingSave");
    EXPECT_EQ(count("SELECT COUNT(*) FROM LCX_PigData"), 1);
    EXPECT_EQ(value("SELECT Team FROM LCX_PigData"), "F");
    // The entry area keeps meaning the pigeon it shows, even when the list moves on.
    addPigeon("012", "AU14-B-0001");
    page->ringPanel()->reload();
    // selectRow only moves the list, while the entry area still holds AU14-B-0007, so the Save
    // changes that pigeon and leaves AU14-B-0001's team empty.
    selectRow("dbgrdMemRing", 1);
    find<QComboBox>("cbbTeam")->setCurrentText("A");
    click("btnRingSave");
    EXPECT_EQ(value("SELECT Team FROM LCX_PigData WHERE PRingNo='AU14-B-0007'"), "A");
    EXPECT_EQ(value("SELECT Team FROM LCX_PigData WHERE PRingNo='AU14-B-0001'"), "");
    // Cancel does not unlock a selected ring; AddNew does.
    click("btnRingCancel");
    EXPECT_FALSE(find<QLineEdit>("edtRegNum")->isEnabled());
    click("btnRingAddNew");
    EXPECT_TRUE(find<QLineEdit>("edtRegNum")->isEnabled());
}

TEST_F(RingPanelTest, RangeAndItsMessages)
{
    addPigeon("013", "NL1500100");
    openRings();
    // Add Range shows the upper-number field. The range 98..101 skips NL1500100, which loft 013
    // holds, names it in one message and clears the upper field after the save.
    click("btnRingAddRange");
    EXPECT_TRUE(visible("edtUpRegNum"));
    ring("NL", "2015", "", "00098");
    type("edtUpRegNum", "00101");
    click("btnRingSave");
    EXPECT_EQ(ringsShown(), (QStringList{"NL1500098", "NL1500099", "NL1500101"}));
    ASSERT_EQ(club.prompter().messages().size(), 1);
    EXPECT_TRUE(club.prompter().messages()[0].contains("NL1500100"));
    EXPECT_EQ(find<QLineEdit>("edtUpRegNum")->text(), "");

    // A registration number that must be whole and is not: a message, nothing written.
    club.prompter().clear();
    click("btnRingAddNew");
    ring("AU", "2014", "B", "-");
    click("btnRingSave");
    EXPECT_EQ(club.prompter().messages(), QStringList{"Registration number \"-\" is not a whole number !"});
    // The count stays 4: the three pigeons of the range plus loft 013's pigeon, and nothing from
    // the refused "-" entry.
    EXPECT_EQ(count("SELECT COUNT(*) FROM LCX_PigData"), 4);
}

TEST_F(RingPanelTest, DeleteOneAndAll)
{
    addPigeon("012", "BELG14002");
    addPigeon("012", "BELG14001");
    addPigeon("013", "BELG14009");
    openRings();
    selectRow("dbgrdMemRing", 0);
    // With the answer No the first row is kept; with Yes it is deleted. Each try asks the same
    // question, so two questions are recorded.
    club.prompter().answerNo();
    choose("rgMemRing", "Delete Ring");
    EXPECT_EQ(count("SELECT COUNT(*) FROM LCX_PigData"), 3);
    club.prompter().answerYes();
    choose("rgMemRing", "Delete Ring");
    EXPECT_EQ(club.prompter().questions(), (QStringList{"This will delete the data ?", "This will delete the data ?"}));
    EXPECT_EQ(ringsShown(), QStringList{"BELG14001"});

    club.prompter().answerYes();
    // Delete All removes only the open loft's pigeons: the count label shows "000" while loft 013
    // keeps BELG14009.
    click("btnRingDeleteAll");
    EXPECT_EQ(club.prompter().questions().last(), "This will delete all pigeons data ?");
    EXPECT_EQ(text("lblRingSum"), "000");
    EXPECT_EQ(count("SELECT COUNT(*) FROM LCX_PigData"), 1);  // the other loft keeps its pigeon
}

TEST_F(RingPanelTest, FeatherColours)
{
    openRings();
    choose("pmColor", "&A Add");
    EXPECT_TRUE(visible("gbColorMaintain"));
    type("edtColorCode", "W");
    type("edtColorName", "White");
    // Saving hides the form again and reloads the box with names only: Blue, Red Check, White, so
    // White sits at index 2.
    click("btnColorSave");
    EXPECT_FALSE(visible("gbColorMaintain"));
    QComboBox* colours = find<QComboBox>("cbbBColour");
    // After the reload the box holds the names only.
    ASSERT_EQ(colours->count(), 3);
    EXPECT_EQ(colours->itemText(2), "White");
    colours->setEditText("Blue");
    // The delete uses the name in the box's edit text, so setting it to "Blue" removes that row
    // and leaves two names.
    choose("pmColor", "&D Delete");
    EXPECT_EQ(count("SELECT COUNT(*) FROM LCX_FeatherColor WHERE FeathColor='Blue'"), 0);
    EXPECT_EQ(colours->count(), 2);

    // The same form from a visible button beside the box, for whoever does not right-click.
    click("btnColorAdd");
    EXPECT_TRUE(visible("gbColorMaintain"));
    type("edtColorCode", "R");
    type("edtColorName", "Red");
    click("btnColorSave");
    EXPECT_EQ(count("SELECT COUNT(*) FROM LCX_FeatherColor WHERE FeathColor='Red'"), 1);
    EXPECT_EQ(find<QPushButton>("btnColorAdd")->text(), QString::fromUtf8("Add colour…"));
}

TEST_F(RingPanelTest, SpreadsheetButtons)
{
    addPigeon("012", "AU14-B-0007", {{"RCountry", "AU"}, {"RRegLetter", "B"}, {"RRegNumber", "0007"}});
    openRings();
    const QString out = club.root() + "/register";
    // The chosen path has no extension; the export adds ".xlsx" and its message names
    // "register.xlsx".
    club.prompter().answerFile(out);
    click("btnSpreadsheetExport");
    EXPECT_TRUE(QFileInfo(out + ".xlsx").isFile());
    EXPECT_TRUE(club.prompter().errors().isEmpty());
    EXPECT_EQ(club.prompter().messages(), QStringList{"1 pigeon written to register.xlsx."});
    club.prompter().clear();

    // An empty answer stands for a cancelled dialog: nothing is imported and no message is added,
    // so only the second import's summary is counted below.
    club.prompter().answerFile(QString());  // cancelled
    click("btnSpreadsheetImport");
    club.prompter().answerFile(QStringLiteral(XLSX_FIXTURES "/seven_columns.xlsx"));
    click("btnSpreadsheetImport");
    // The sheet's AU14-B-0007 belongs to loft 001 there, but 012 holds that ring here.
    EXPECT_EQ(count("SELECT COUNT(*) FROM LCX_PigData"), 4);
    ASSERT_EQ(club.prompter().messages().size(), 1);
    EXPECT_TRUE(club.prompter().messages()[0].startsWith("3 pigeons added, 0 updated, 1 skipped (the ring number "
                                                         "belongs to another loft).\n"))
        << club.prompter().messages()[0].toStdString();
    EXPECT_TRUE(club.prompter().messages()[0].contains("row 2: AU14-B-0007 (loft 012)"));
    // The sheet's lofts are not registered here: stored all the same, and said.
    EXPECT_TRUE(club.prompter().messages()[0].contains("These loft numbers are not in the member register"));
    EXPECT_TRUE(club.prompter().messages()[0].contains("\nloft 003: "));
    EXPECT_EQ(text("lblRingSum"), "001");  // loft 012 is still the open one

    QFile notWorkbook(club.root() + "/notes.xlsx");
    ASSERT_TRUE(notWorkbook.open(QIODevice::WriteOnly));
    notWorkbook.write("hello");
    notWorkbook.close();
    club.prompter().answerFile(notWorkbook.fileName());
    // A file that is not a workbook gives one error and no rows. The first prompt shown, from the
    // export, carries the filter "Excel File|*.xlsx".
    click("btnSpreadsheetImport");
    ASSERT_EQ(club.prompter().errors().size(), 1);
    EXPECT_TRUE(club.prompter().errors()[0].contains("is not an Excel workbook")) << club.prompter().errors()[0].toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM LCX_PigData"), 4);
    EXPECT_EQ(club.prompter().shown()[0].text, "Excel File|*.xlsx");
}

TEST_F(RingPanelTest, PrintTheRingList)
{
    addPigeon("012", "BELG14002", {{"ColorType", "RC"}, {"Sex", "H"}});
    addPigeon("012", "BELG14001", {{"ColorType", "ZZ"}});
    club::reports::ReportDocument printed;
    // The viewer is replaced by a lambda that keeps the report's document, so the test reads the
    // printed rows and no viewer window is shown.
    members::memberReportViewer() = [&](const club::reports::TReportForm& report, QWidget*) {
        printed = report.document();
    };
    openRings();
    // Clicking the title sorts the grid by ring, so BELG14001 prints first. Its unknown colour
    // "ZZ" prints as "Other", while RC and H on BELG14002 print as "Red Check" and "Hen".
    clickTitle("dbgrdMemRing", "Life Ring Number");
    click("btnRingPrint");
    EXPECT_EQ(printed.title, " Ring list of North Loft( 012 )");
    ASSERT_EQ(printed.rows.size(), 2);
    EXPECT_EQ(printed.rows[0].value(0), "BELG14001");
    EXPECT_TRUE(printed.rows[0].contains("Other"));
    EXPECT_TRUE(printed.rows[1].contains("Red Check"));
    EXPECT_TRUE(printed.rows[1].contains("Hen"));
}
