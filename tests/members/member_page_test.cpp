// The loft list and the loft entry form on the real page.
#include "member_page_fixture.h"

#include "member_printouts.h"
#include "raw_sql.h"

TEST_F(MemberPageTest, ShowingThePageLoadsListsAndShowsTheLoftList)
{
    // 002 is added before 001. The grid still shows 001 first, so the list is sorted by loft
    // number.
    addLoft("002", "Bert");
    addLoft("001", "Anna");
    club.dm().insertRow("LCX_LoftClocks", {{"LoftNo", "002"}, {"ClockID", "K1"}});
    open();
    EXPECT_EQ(page->heading(), "Member");
    EXPECT_TRUE(visible("pnlMem"));
    EXPECT_FALSE(visible("pnlNewMember"));
    EXPECT_FALSE(visible("pnlMemRing"));
    EXPECT_FALSE(visible("pnlClockList"));
    // The label shows the loft count padded to three digits: 2 lofts give "002", and none give
    // "000".
    EXPECT_EQ(text("lblMemSum"), "002");
    EXPECT_EQ(rows("dbgrdMem"), 2);
    EXPECT_EQ(cell("dbgrdMem", 0, 0), "001");
    // The third column counts the clocks of loft 002.
    EXPECT_EQ(cell("dbgrdMem", 1, 2), "1");
    const QStringList titles{"LoftNo", "LoftName", "clockCnt"};
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(grid("dbgrdMem")->model()->headerData(c, Qt::Horizontal).toString(), titles[c]);

    QComboBox* names = find<QComboBox>("combLoftName");
    ASSERT_EQ(names->count(), 2);
    EXPECT_EQ(names->itemText(0), "Bert");  // table order
    QComboBox* codes = find<QComboBox>("cbbCountryRingCode");
    ASSERT_EQ(codes->count(), 5);
    // The blank code from the ini file is kept as its own item, second of the five.
    EXPECT_EQ(codes->itemText(1), "");
    EXPECT_EQ(codes->itemText(4), "PL");
    QComboBox* years = find<QComboBox>("combBYear");
    ASSERT_EQ(years->count(), 11);
    // The current year is the tenth of the eleven year entries.
    EXPECT_EQ(years->itemText(9), QString::number(QDate::currentDate().year()));
    QComboBox* colours = find<QComboBox>("cbbBColour");
    // "Other" comes first, followed by the two seeded colours.
    ASSERT_EQ(colours->count(), 3);
    EXPECT_EQ(colours->itemText(0), "Other");
    EXPECT_EQ(colours->itemText(2), "Red Check");
}

TEST_F(MemberPageTest, EmptyRegisterAndTheSearchBox)
{
    open();
    EXPECT_EQ(text("lblMemSum"), "000");
    // The page is destroyed before the lofts are added, so the next open loads them.
    page.reset();
    addLoft("001", "Anna");
    addLoft("002", "Bert");
    addLoft("003", "Bert");
    open();
    QComboBox* names = find<QComboBox>("combLoftName");
    names->setEditText("Bert");
    QTest::keyClick(names, Qt::Key_Return);
    // Lofts 002 and 003 are both named Bert. Return makes row 1 current, and an unknown name
    // leaves the current row where it was.
    EXPECT_EQ(grid("dbgrdMem")->currentIndex().row(), 1);  // the first loft with that name
    names->setEditText("Nobody");
    QTest::keyClick(names, Qt::Key_Return);
    EXPECT_EQ(grid("dbgrdMem")->currentIndex().row(), 1);
}

TEST_F(MemberPageTest, AddNewLoftThroughTheForm)
{
    open();
    click("btnMemAddNew");
    EXPECT_EQ(page->heading(), "Member New Add");
    EXPECT_TRUE(visible("pnlNewMember"));
    EXPECT_FALSE(visible("pnlMem"));
    EXPECT_TRUE(find<QLineEdit>("edtSeriesNo")->isEnabled());
    // The union code is prefilled from the club's association code and stays hidden.
    EXPECT_EQ(find<QLineEdit>("edtUnionCode")->text(), "BE");
    EXPECT_FALSE(find<QLineEdit>("edtUnionCode")->isVisible());

    // Nothing typed: the entry check.
    click("btnMemSave");
    // An empty form is refused, and the form stays open.
    EXPECT_EQ(club.prompter().messages(), QStringList{"Set new Member find data entry error !"});
    EXPECT_EQ(page->heading(), "Member New Add");

    type("edtName", "O'Neil");
    type("edtSeriesNo", "a12");
    // The mask upper-cases the letter and fills the digits in order. The positions left unfilled
    // stay blank, as the stored value shows.
    type("medtLoftLon", "e1212324");
    find<QPlainTextEdit>("mmoNote")->setPlainText("one\ntwo\nthree");
    click("btnMemSave");
    EXPECT_EQ(page->heading(), "Member");
    EXPECT_TRUE(visible("pnlMem"));
    EXPECT_EQ(text("lblMemSum"), "001");
    EXPECT_EQ(value("SELECT LoftName FROM LCX_LoftData WHERE LoftNo='A12'"), "O'Neil");
    EXPECT_EQ(value("SELECT Notes FROM LCX_LoftData"), "onetwothree");
    EXPECT_EQ(value("SELECT AssociationCode FROM LCX_LoftData"), "BE");
    EXPECT_EQ(value("SELECT LoftLon FROM LCX_LoftData"), "E121'23:24.  ");
    EXPECT_EQ(value("SELECT LoftLat FROM LCX_LoftData"), "    '  :  .  ");
    // Each of the two seeded release sites gets a zero distance row for the new loft.
    EXPECT_EQ(count("SELECT COUNT(*) FROM LCX_LoftLibPointDist WHERE LoftNo='A12' AND Miles=0 AND Yards=0"), 2);
}

TEST_F(MemberPageTest, EditAndCancel)
{
    addLoft("012", "North");
    open();
    choose("rgMem", "Edit Member");
    EXPECT_EQ(page->heading(), "Member Edit Update");
    // In edit mode the loft number cannot be changed.
    EXPECT_FALSE(find<QLineEdit>("edtSeriesNo")->isEnabled());
    EXPECT_EQ(find<QLineEdit>("edtSeriesNo")->text(), "012");
    EXPECT_EQ(find<QLineEdit>("edtName")->text(), "North");
    type("edtName", "North Loft");
    // Cancel discards the typed name without writing it.
    click("btnMemCancel");
    EXPECT_EQ(page->heading(), "Member");
    EXPECT_EQ(value("SELECT LoftName FROM LCX_LoftData"), "North");

    choose("rgMem", "Edit Member");
    type("edtName", "North Loft");
    click("btnMemSave");
    EXPECT_EQ(value("SELECT LoftName FROM LCX_LoftData"), "North Loft");
    EXPECT_EQ(cell("dbgrdMem", 0, 1), "North Loft");
    EXPECT_EQ(count("SELECT COUNT(*) FROM LCX_LoftLibPointDist"), 0);  // no distance rows on update
}

// Another program saves the loft while the form is open: this save is refused with one
// sentence and the form shows the other program's values; a second save then goes through.
TEST_F(MemberPageTest, EditOfALoftChangedElsewhereIsReportedNotWrittenOver)
{
    addLoft("012", "North");
    open();
    choose("rgMem", "Edit Member");
    type("edtName", "North Loft");
    // Only the street changes, a column the form did not touch, yet that is enough for the save to
    // be refused.
    RawSql::exec(club.dm(), "UPDATE LCX_LoftData SET Street = 'Other seat St' WHERE LoftNo = '012'");
    click("btnMemSave");
    EXPECT_EQ(club.prompter().messages(),
              QStringList{"Loft 012 was changed by another program since you opened it; nothing was saved. Its "
                          "current values are shown again."});
    EXPECT_EQ(value("SELECT LoftName FROM LCX_LoftData"), "North");
    EXPECT_EQ(value("SELECT Street FROM LCX_LoftData"), "Other seat St");
    EXPECT_EQ(page->heading(), "Member Edit Update");
    EXPECT_EQ(find<QLineEdit>("edtName")->text(), "North");
    EXPECT_EQ(find<QLineEdit>("edtStreet")->text(), "Other seat St");

    // After the reload the save goes through and keeps the other program's street.
    type("edtName", "North Loft");
    click("btnMemSave");
    EXPECT_EQ(value("SELECT LoftName FROM LCX_LoftData"), "North Loft");
    EXPECT_EQ(value("SELECT Street FROM LCX_LoftData"), "Other seat St");
    EXPECT_EQ(page->heading(), "Member");

    // Deleted meanwhile: refused, and the list no longer shows it.
    choose("rgMem", "Edit Member");
    // The row vanishes while the form is open. The refusal returns to a list that now has no rows.
    RawSql::exec(club.dm(), "DELETE FROM LCX_LoftData");
    click("btnMemSave");
    EXPECT_EQ(club.prompter().messages().last(),
              "Loft 012 was deleted by another program since you opened it; nothing was saved.");
    EXPECT_EQ(count("SELECT COUNT(*) FROM LCX_LoftData"), 0);
    EXPECT_EQ(page->heading(), "Member");
    EXPECT_EQ(grid("dbgrdMem")->model()->rowCount(), 0);
}

TEST_F(MemberPageTest, DeleteMemberAsksOnlyWhenItHasPigeons)
{
    addLoft("001", "Empty");
    addLoft("002", "Full");
    for (int i = 0; i < 12; ++i)
        addPigeon("002", QStringLiteral("BELG14%1").arg(i, 3, 10, QLatin1Char('0')));
    open();
    // Loft 001, the current row 0, has no pigeons, so it is deleted without a question and one
    // loft remains.
    choose("rgMem", "Delete Member");
    EXPECT_TRUE(club.prompter().questions().isEmpty());
    EXPECT_EQ(text("lblMemSum"), "001");

    // Loft 002, which has 12 pigeons, is now row 0. The answer No leaves both it and its pigeons
    // in place.
    selectRow("dbgrdMem", 0);
    club.prompter().answerNo();
    choose("rgMem", "Delete Member");
    EXPECT_EQ(club.prompter().questions(),
              QStringList{"This Loft has 12 pigeon records, Do you want delete all data ?"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM LCX_PigData"), 12);
    EXPECT_EQ(text("lblMemSum"), "001");

    club.prompter().answerYes();
    // Yes deletes the loft together with all 12 of its pigeons.
    choose("rgMem", "Delete Member");
    EXPECT_EQ(count("SELECT COUNT(*) FROM LCX_PigData"), 0);
    EXPECT_EQ(text("lblMemSum"), "000");
}

TEST_F(MemberPageTest, OneSortTextForTheThreeGrids)
{
    addLoft("001", "Bert");
    addLoft("002", "Anna");
    addPigeon("001", "BELG14002");
    addPigeon("001", "BELG14001");
    open();
    // Clicking a title toggles between ascending and descending. The stored text names the field,
    // so the ring grid's title "Life Ring Number" is stored as PRingNo.
    clickTitle("dbgrdMem", "LoftName");
    EXPECT_EQ(TfrmMember::sortText(), "LoftName ASC");
    EXPECT_EQ(cell("dbgrdMem", 0, 1), "Anna");
    clickTitle("dbgrdMem", "LoftName");
    EXPECT_EQ(TfrmMember::sortText(), "LoftName DESC");
    EXPECT_EQ(cell("dbgrdMem", 0, 1), "Bert");

    QTableView* g = grid("dbgrdMem");
    const QPoint first = g->visualRect(g->model()->index(0, 0)).center();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, first);
    // A click followed by a double click on the first row opens that loft's ring list. Under the
    // descending sort that loft is Bert.
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, first);
    EXPECT_EQ(page->heading(), "Bert's Ring List");
    clickTitle("dbgrdMemRing", "Life Ring Number");
    EXPECT_EQ(TfrmMember::sortText(), "PRingNo ASC");
    EXPECT_EQ(cell("dbgrdMemRing", 0, 1), "BELG14001");

    // The text outlives the page; showing it again lists the lofts unsorted.
    page.reset();
    open();
    EXPECT_EQ(TfrmMember::sortText(), "PRingNo ASC");
    // In loft-number order, 001 Bert is shown first.
    EXPECT_EQ(cell("dbgrdMem", 0, 1), "Bert");
}

TEST_F(MemberPageTest, ActionListOpensAtThePointerOnRightRelease)
{
    addLoft("001", "Anna");
    open();
    QTableView* g = grid("dbgrdMem");
    QMenu* menu = find<QMenu>("rgMem");
    QStringList entries;
    for (QAction* a : menu->actions())
        entries << a->text();
    EXPECT_EQ(entries, (QStringList{"Edit Member", "Delete Member", "---------------------", "Member Rings List",
                                    "Member Clocks"}));
    const QPoint at = g->visualRect(g->model()->index(0, 1)).center();
    // A right-button release opens the menu 30 by 10 pixels below and to the right of the pointer.
    // A left-button release closes it again.
    QTest::mouseRelease(g->viewport(), Qt::RightButton, {}, at);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->pos(), g->viewport()->mapToGlobal(at) + QPoint(30, 10));
    QTest::mouseRelease(g->viewport(), Qt::LeftButton, {}, at);
    EXPECT_FALSE(menu->isVisible());
    choose("rgMem", "---------------------");  // does nothing
    EXPECT_EQ(page->heading(), "Member");
}

TEST_F(MemberPageTest, PrintHandsTheListAsShown)
{
    addLoft("001", "Bert");
    addLoft("002", "Anna");
    club.dm().insertRow("LCX_LoftClocks", {{"LoftNo", "002"}, {"ClockID", "K1"}});
    QStringList printed;
    QList<QStringList> printedRows;
    // The viewer is replaced so printing shows no window. It records the title and rows, and
    // writes a PDF to prove that the report renders.
    members::memberReportViewer() = [&](const club::reports::TReportForm& report, QWidget*) {
        const club::reports::ReportDocument doc = report.document();
        printed << doc.title;
        printedRows = doc.rows;
        QString error;
        EXPECT_TRUE(report.writePdf(club.root() + "/list.pdf", &error)) << error.toStdString();
    };
    open();
    // Sorting by name ascending puts Anna first. The printout follows that order, with the name
    // before the number.
    clickTitle("dbgrdMem", "LoftName");
    click("btnMemPrint");
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed[0], "Member List");
    ASSERT_EQ(printedRows.size(), 2);
    EXPECT_EQ(printedRows[0].value(0), "Anna");  // in the order shown
    EXPECT_EQ(printedRows[0].value(1), "002");
    EXPECT_EQ(printedRows[1].value(0), "Bert");
    EXPECT_TRUE(QFileInfo(club.root() + "/list.pdf").size() > 0);
}
