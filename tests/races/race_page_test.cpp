// The Races page on real widgets (offscreen) over a temporary club, with a scripted
// Prompter: what the secretary clicks and types, and what lands in the database.
#include "club_options.h"
#include "demo_club.h"
#include "distance_panel.h"
#include "distance_table.h"
#include "frm_race.h"
#include "other_clock_panel.h"
#include "race_entry_audit.h"
#include "race_locks.h"
#include "race_printouts.h"
#include "race_entry_table.h"
#include "race_queries.h"
#include "race_table.h"
#include "raw_sql.h"
#include "result_panel.h"
#include "status_panel.h"
#include "sun_table_dialog.h"
#include "temp_club.h"

#include <QAction>
#include <QApplication>
#include <QScrollBar>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimeEdit>

#include <gtest/gtest.h>

using namespace raceq;
using namespace entryq;

using namespace club;

namespace {

// Drives the Races page (TfrmRace) on real widgets over a fresh TempClub per test, with the
// scripted prompter answering its questions. Each test seeds rows through dm().insertRow, opens
// the page, acts through widgets found by object name or through page->runAction(index), then
// checks widget state, what the prompter showed, and row counts read back with raw SQL. The report
// viewer is replaced by a lambda that collects each document into printed and answers with
// printAnswer. Most tests seed before openPage, and the checks on combo boxes and the race list
// rely on that order. The static TfrmRace::sortText() outlives a page, so SetUp clears it.
const QDate kAug19(2014, 8, 19);

// gtest builds a new fixture for each test, so every test gets its own TempClub, page and printed
// list, and the only state carried between tests is the static sort text.
class RacePage : public ::testing::Test {
protected:
    // Every test starts with one club, C01 "Our Club", in both LCX_ClubMap and LCX_ClubData. Tests
    // that need no club list, or the demo club's own clubs, delete these rows first.
    void SetUp() override {
        ASSERT_TRUE(club.ok()) << club.error().toStdString();
        // The sort test expects "PRingNo ASC" on the first header click, which holds only if no
        // earlier test left a sort text behind.
        TfrmRace::sortText().clear();
        // LCX_ClubMap feeds combClub: ShowingThePage reads "Our Club" as its first item, and
        // emptying this table leaves the combo with no items.
        dm().insertRow("LCX_ClubMap", {{"ClubID", "C01"}, {"ClubName", "Our Club"}});
        dm().insertRow("LCX_ClubData", {{"ClubID", "C01"}, {"ClubName", "Our Club"}, {"Mode", 0}});
    }
    TdmLCXS& dm() { return club.dm(); }
    ScriptedPrompter& prompter() { return club.prompter(); }

    // The page is sized 1100×700, and the column-fit test relies on that size. The viewer lambda
    // captures this, so it must not outlive the fixture. Its return value tells the page whether
    // the report was printed or only previewed, which decides whether a result lock is taken.
    void openPage() {
        page = std::make_unique<TfrmRace>(club.context());
        page->resize(1100, 700);
        page->show();
        page->setReportViewer([this](const reports::TReportForm& r, QWidget*) {
            printed.append(r.document());
            return printAnswer;
        });
    }
    // EXPECT_TRUE rather than ASSERT_TRUE, so a missing widget is reported with its name while the
    // test goes on, and the pointer is returned as found.
    template <class T> T* find(const char* name) {
        T* w = page->findChild<T*>(QLatin1String(name));
        EXPECT_TRUE(w) << name;
        return w;
    }
    // A real mouse click goes through the button's clicked signal, as a user's click would.
    void click(const char* name) { QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton); }
    // Sets the current index in column 0 without a mouse event. Tests that need the detail group
    // filled click the cell instead.
    void selectRaceRow(int row) {
        QTableView* grid = page->raceGrid().view;
        grid->setCurrentIndex(grid->model()->index(row, 0));
    }
    // The query's first value as an int, used for count(*) checks.
    int count(const QString& sql) { return RawSql::scalar(dm(), sql).toInt(); }
    // Returns the first of the five page panels that is visible, or nullptr if none is. The tests
    // expect exactly one panel to show at a time.
    QWidget* visiblePanel() {
        for (const char* name : {"pnlRace", "pnlDistance", "pnlStatus", "pnlResult", "pnlOtherClock"})
            if (find<QWidget>(name)->isVisible()) return find<QWidget>(name);
        return nullptr;
    }
    // The race code is the liberation code followed by month and day: AB12 on 08-19 gives
    // AB120819, the key the sun-table test looks up.
    void aRace() {
        dm().insertRow("LCX_RaceData", {{"ClubID", "C01"}, {"LiberCode", "AB12"}, {"LiberSite", "Orleans"},
                                        {"LiberSiteAbbr", "ORL"}, {"LiberDate", kAug19}, {"LiberTime", QTime(6, 30)},
                                        {"LiberLon", "E005'00:00"}, {"LiberLat", "N051'00:00"},
                                        {"RaceCode", "AB120819"}});
    }
    // The race AB12 with Ann's pigeon 0012345 home at 10:14:12.250, 320,000 from the site.
    void aRaceWithOneArrival() {
        // Ann's loft L1 has distance 320000 to AB12, and her entry carries the same figure as
        // Dist.
        aRace();
        dm().insertRow("LCX_LoftData", {{"LoftNo", "L1"}, {"LoftName", "Ann"}});
        dm().insertRow("LCX_PigData", {{"LoftNo", "L1"}, {"PRingNo", "0012345"}, {"RCountry", "BE"},
                                       {"RYear", "2014"}, {"RRegLetter", "A"}, {"RRegNumber", "12345"}});
        dm().insertRow("LCX_LoftLibPointDist", {{"LiberCode", "AB12"}, {"LoftNo", "L1"}, {"Miles", 320}, {"Yards", 320000}});
        // The stored times follow the page's own arithmetic. 10:14:12.250 minus 06:30:00 is
        // 3:44:12.25, and TimeVari 3 s takes it to 3:44:9 with the fraction dropped. 3:44:9 is
        // 224.15 minutes, and 320000 / 224.15 ≈ 1427.615 per minute, the MPM column.
        dm().insertRow("LCX_PigRaceData", {{"ClubID", "C01"}, {"LiberCode", "AB12"}, {"LiberDate", kAug19},
                                           {"PRingNo", "0012345"}, {"BackTime", "2014/08/19 10:14:12.250"},
                                           {"FlyTime", "3:44:9"}, {"FlySpeed", 1427.615}, {"Dist", 320000},
                                           {"TimeVari", 3}});
    }

    TempClub club;
    std::unique_ptr<TfrmRace> page;
    QList<reports::ReportDocument> printed;
    bool printAnswer = false;  // what the viewer says: printed or only looked at
};

// The state of a freshly opened page with one site and no races.
TEST_F(RacePage, ShowingThePage) {
    dm().insertRow("LCX_LiberateSite", {{"LiberCode", "AB12"}, {"LiberSite", "Orleans"}});
    openPage();
    EXPECT_EQ(visiblePanel(), find<QWidget>("pnlRace"));
    // The action list and the recalculation group stay hidden until asked for.
    EXPECT_FALSE(find<QListWidget>("rgRacePoint")->isVisible());
    EXPECT_FALSE(find<QGroupBox>("grpRecaculate")->isVisible());
    // The code and position fields are only editable while the point is customized.
    for (const char* name : {"edtlibSiteAbbriv", "edtLibCode", "medtRaceLon", "medtRaceLat"})
        EXPECT_FALSE(find<QWidget>(name)->isEnabled()) << name;
    EXPECT_EQ(find<QDateEdit>("dtpLibDate")->date(), QDate::currentDate());
    EXPECT_EQ(find<QComboBox>("combClub")->itemText(0), "Our Club");
    EXPECT_EQ(find<QComboBox>("combLibSite")->itemText(0), "Orleans");
    EXPECT_EQ(find<QLabel>("lblRacePoints")->text(), "Race Points");
}

// At the main window's page size every title of the race list is readable beside the
// detail group, without scrolling sideways.
TEST_F(RacePage, RaceListTitlesFitBesideTheDetailGroup) {
    // processEvents lets the layout and header resize settle before the scroll range and section
    // sizes are read. A horizontal maximum of 0 means nothing is hidden sideways.
    aRace();
    openPage();
    QTableView* grid = page->raceGrid().view;
    QApplication::processEvents();
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
    QHeaderView* header = grid->horizontalHeader();
    // Every header section is at least as wide as its own size hint, so no title is cut.
    for (int c = 0; c < header->count(); ++c)
        EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c)) << c;
}

// With chkLibPoint checked, the code and position fields open up and focus moves to the
// abbreviation. Saving then creates both the race and a new site, with a distance row for each
// loft.
TEST_F(RacePage, CustomizedPointSavedAsNewRaceAndSite) {
    dm().insertRow("LCX_LoftData", {{"LoftNo", "L1"}, {"LoftName", "Ann"}});
    openPage();
    QTest::mouseClick(find<QCheckBox>("chkLibPoint"), Qt::LeftButton);
    EXPECT_TRUE(find<QLineEdit>("edtLibCode")->isEnabled());
    EXPECT_EQ(page->focusWidget(), find<QLineEdit>("edtlibSiteAbbriv"));

    // Lowercase input is shown in uppercase: "orl" reads "ORL".
    QTest::keyClicks(find<QLineEdit>("edtlibSiteAbbriv"), "orl");
    EXPECT_EQ(find<QLineEdit>("edtlibSiteAbbriv")->text(), "ORL");
    find<QComboBox>("combLibSite")->setEditText("Orleans");
    // A key other than 0-9 or A-F deletes the character before the cursor.
    QTest::keyClicks(find<QLineEdit>("edtLibCode"), "01A");
    // "g" is not a hex digit, so it removes the "A" before the cursor and leaves "01".
    QTest::keyClicks(find<QLineEdit>("edtLibCode"), "g");
    EXPECT_EQ(find<QLineEdit>("edtLibCode")->text(), "01");
    QTest::keyClicks(find<QLineEdit>("edtLibCode"), "AF");
    EXPECT_EQ(find<QLineEdit>("edtLibCode")->text(), "01AF");
    // The longitude field is masked: eight typed characters land as E005'47:30, with the
    // hemisphere letter uppercased.
    QTest::keyClicks(find<QLineEdit>("medtRaceLon"), "e0054730");
    EXPECT_EQ(find<QLineEdit>("medtRaceLon")->displayText(), "E005'47:30");
    find<QDateEdit>("dtpLibDate")->setDate(QDate(2026, 5, 3));
    find<QTimeEdit>("dtpLibTime")->setTime(QTime(7, 0, 0));
    click("btnSave");

    // An empty shown() means the save raised no message or question. On failure the last prompt
    // text is printed.
    EXPECT_TRUE(prompter().shown().isEmpty()) << prompter().last().toStdString();
    auto race = findRace(dm(), "01AF", QDate(2026, 5, 3));
    ASSERT_TRUE(race);
    // 01AF on 2026-05-03 gives 01AF + 0503.
    EXPECT_EQ(race->raceCode, "01AF0503");
    EXPECT_EQ(race->liberLon.toString(), "E005'47:30");
    // The latitude was never typed, so it is stored either null or as the mask's blank text, which
    // begins with a space.
    EXPECT_TRUE(race->liberLat.isNull() || race->liberLat.toString().startsWith(' '));
    // One distance row for the new code, since the club has the single loft L1.
    EXPECT_EQ(count("SELECT count(*) FROM LCX_LoftLibPointDist WHERE LiberCode='01AF'"), 1);
    // After the save, the customized mode is switched off again, the race list holds the new race,
    // and the new site heads the site combo.
    EXPECT_FALSE(find<QCheckBox>("chkLibPoint")->isChecked());
    EXPECT_FALSE(find<QLineEdit>("edtLibCode")->isEnabled());
    EXPECT_EQ(page->raceGrid().model->rowCount(), 1);
    EXPECT_EQ(find<QComboBox>("combLibSite")->findText("Orleans"), 0);
}

// Only a code is typed for the new point, with no abbreviation, site name or position, so the save
// is refused.
TEST_F(RacePage, NewSiteWithoutDataIsRefused) {
    openPage();
    QTest::mouseClick(find<QCheckBox>("chkLibPoint"), Qt::LeftButton);
    QTest::keyClicks(find<QLineEdit>("edtLibCode"), "12");
    click("btnSave");
    // The described text, then what to do on a second line.
    ASSERT_EQ(prompter().messages().size(), 1);
    EXPECT_EQ(prompter().messages()[0].section('\n', 0, 0), "Set new liberate point find data entry error !");
    EXPECT_TRUE(prompter().messages()[0].section('\n', 1).contains("\"Customized LibPoint\""));
    // The refusal writes nothing.
    EXPECT_EQ(count("SELECT count(*) FROM LCX_RaceData"), 0);
    // "Cancel" disables the detail group, "AddNew" enables it with the code fields off.
    click("btnCancel");
    EXPECT_FALSE(find<QGroupBox>("grpDetail")->isEnabled());
    click("btnAddNew");
    EXPECT_TRUE(find<QGroupBox>("grpDetail")->isEnabled());
    // AddNew also empties the code field and leaves it disabled, since the point is no longer
    // customized.
    EXPECT_FALSE(find<QLineEdit>("edtLibCode")->isEnabled());
    EXPECT_TRUE(find<QLineEdit>("edtLibCode")->text().isEmpty());
}

// A club missing from the club list is a refusal that says the way on, and the way is a
// visible button (the list's right-click menu stays too).
TEST_F(RacePage, UnknownClubSaysHowToAddItAndTheButtonAddsIt) {
    // With the club list emptied, combClub has no items and any save must be refused on the club.
    RawSql::exec(dm(), "DELETE FROM LCX_ClubMap");
    dm().insertRow("LCX_LiberateSite", {{"LiberCode", "AB12"}, {"LiberSite", "Orleans"}, {"LiberSiteAbbr", "ORL"}});
    openPage();
    EXPECT_EQ(find<QComboBox>("combClub")->count(), 0);
    find<QComboBox>("combLibSite")->setCurrentText("Orleans");
    // setCurrentText does not emit textActivated, which Qt sends only on a user's choice. The
    // signal is emitted by hand so the site's fill handler runs.
    emit find<QComboBox>("combLibSite")->textActivated("Orleans");
    click("btnSave");
    ASSERT_EQ(prompter().messages().size(), 1);
    EXPECT_EQ(prompter().messages()[0].section('\n', 0, 0), "Please choose the club from the club list !");
    EXPECT_TRUE(prompter().messages()[0].section('\n', 1).contains(QString::fromUtf8("\"Add club…\"")));
    EXPECT_EQ(count("SELECT count(*) FROM LCX_RaceData"), 0);

    // The button opens the same club-map group as the list's right-click menu.
    click("btnClubAdd");
    ASSERT_TRUE(find<QGroupBox>("grpClubMap")->isVisible());
    QTest::keyClicks(find<QLineEdit>("edtClubCode"), "NEW");
    QTest::keyClicks(find<QLineEdit>("edtClubNmae"), "New Club");
    click("btnClubSave");
    EXPECT_FALSE(find<QGroupBox>("grpClubMap")->isVisible());
    find<QComboBox>("combClub")->setCurrentText("New Club");
    // Clearing the prompter makes the next shown() check cover only the second save, which stores
    // the race under the new ClubID NEW.
    prompter().clear();
    click("btnSave");
    EXPECT_TRUE(prompter().shown().isEmpty()) << prompter().last().toStdString();
    EXPECT_EQ(count("SELECT count(*) FROM LCX_RaceData WHERE ClubID = 'NEW'"), 1);
}

// The liberation code's key rule is visible before the first key: a placeholder and a tooltip.
// The actions of a right-click are also behind a visible button, for the chosen race.
TEST_F(RacePage, RaceActionsWithoutARightClick) {
    // The button opens the same 13-line action list as a right-click and also makes a race
    // current, so an action has a race to work on.
    aRace();
    openPage();
    QListWidget* actions = find<QListWidget>("rgRacePoint");
    click("btnRaceActions");
    ASSERT_TRUE(actions->isVisible());
    EXPECT_EQ(actions->count(), 13);
    EXPECT_TRUE(page->raceGrid().view->currentIndex().isValid());
    QTest::mouseClick(actions->viewport(), Qt::LeftButton, {}, actions->visualItemRect(actions->item(4)).center());
    EXPECT_FALSE(actions->isVisible());
    EXPECT_EQ(visiblePanel(), find<QWidget>("pnlStatus"));
    EXPECT_EQ(find<QLabel>("lblStatus")->text(), " Status for Orleans");
}

// The placeholder and tooltip tell the key rule before anything is typed.
TEST_F(RacePage, LiberationCodeShowsWhichKeysItTakes) {
    openPage();
    QLineEdit* code = find<QLineEdit>("edtLibCode");
    EXPECT_EQ(code->placeholderText(), "0-9, A-F");
    EXPECT_TRUE(code->toolTip().contains("deletes the character before the cursor"));
}

TEST_F(RacePage, ActionListPanelsAndDeletion) {
    aRace();
    openPage();
    QTableView* grid = page->raceGrid().view;
    // The right-click lands on row 0, column 1. The list opens at that point, mapped into pnlRace
    // and moved by (30, 10).
    const QRect cell = grid->visualRect(grid->model()->index(0, 1));
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, cell.center());
    QListWidget* actions = find<QListWidget>("rgRacePoint");
    ASSERT_TRUE(actions->isVisible());
    EXPECT_EQ(actions->pos(), grid->viewport()->mapTo(find<QWidget>("pnlRace"), cell.center()) + QPoint(30, 10));
    // The club's eight actions, then the federation ones after a separator.
    ASSERT_EQ(actions->count(), 13);
    EXPECT_EQ(actions->item(7)->text(), "Add/Edit other Clock");
    EXPECT_EQ(actions->item(9)->text(), "Combine…");
    EXPECT_EQ(actions->item(12)->text(), "Audit trail");

    // A click on a race fills the detail group.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_FALSE(actions->isVisible());
    EXPECT_EQ(find<QLineEdit>("edtLibCode")->text(), "AB12");
    EXPECT_EQ(find<QComboBox>("combClub")->currentText(), "Our Club");
    EXPECT_EQ(find<QTimeEdit>("dtpLibTime")->time(), QTime(6, 30));

    page->runAction(2);   // a separator line does nothing
    EXPECT_EQ(visiblePanel(), find<QWidget>("pnlRace"));
    page->runAction(4);
    EXPECT_EQ(visiblePanel(), find<QWidget>("pnlStatus"));
    EXPECT_EQ(find<QLabel>("lblStatus")->text(), " Status for Orleans");
    click("btnStatusOK");
    EXPECT_EQ(visiblePanel(), find<QWidget>("pnlRace"));
    // The other-clock title shows the race's code, abbreviation and date, separated by runs of
    // spaces.
    page->runAction(7);
    EXPECT_EQ(visiblePanel(), find<QWidget>("pnlOtherClock"));
    EXPECT_EQ(find<QLabel>("lblOtherClock")->text(), "Add/Edit Other Clock     AB12    ORL    2014/08/19");
    click("btnOCBack");   // the way back, as the other panels have
    EXPECT_EQ(visiblePanel(), find<QWidget>("pnlRace"));

    // Resetting the unique_ptr destroys the old page before a new one is built, so the delete test
    // starts from a freshly loaded list.
    page = nullptr;
    openPage();
    selectRaceRow(0);
    // The queued "No" answers the delete question, so the race stays. The queued "Yes" lets it go
    // from the table and from the list.
    prompter().answerNo();
    page->runAction(1);
    EXPECT_EQ(count("SELECT count(*) FROM LCX_RaceData"), 1);
    prompter().answerYes();
    page->runAction(1);
    EXPECT_EQ(prompter().questions().last(), "This will delete the data ?");
    EXPECT_EQ(count("SELECT count(*) FROM LCX_RaceData"), 0);
    EXPECT_EQ(page->raceGrid().model->rowCount(), 0);
}

// Every text field holds no more than its column keeps (widths from the club schema), and
// the liberation code takes hexadecimal digits only, typed or pasted.
TEST_F(RacePage, EntryFieldsHoldToTheirColumns) {
    // Expected column widths for the plain line edits, then for the editable combos' own line
    // edits.
    openPage();
    const std::pair<const char*, int> widths[] = {
        {"edtlibSiteAbbriv", 10}, {"edtClubCode", 10}, {"edtClubNmae", 50}, {"edtSearch", 25}};
    for (const auto& [name, width] : widths) EXPECT_EQ(find<QLineEdit>(name)->maxLength(), width) << name;
    EXPECT_EQ(find<QComboBox>("combLibSite")->lineEdit()->maxLength(), 20);
    EXPECT_EQ(find<QComboBox>("cbbSelPigNo")->lineEdit()->maxLength(), 25);

    QLineEdit* code = find<QLineEdit>("edtLibCode");
    code->insert("1G2H");   // what a paste does
    // A pasted string with any non-hex character is refused as a whole and leaves the field empty.
    // Only a typed key deletes the character before the cursor.
    EXPECT_EQ(code->text(), "");
    code->insert("1A2B");
    EXPECT_EQ(code->text(), "1A2B");
}

TEST_F(RacePage, DistancePanelUpdateAndDigitEditing) {
    aRace();
    // Ann's loft lies 36 seconds of latitude north of the site at the same longitude. The stored
    // distance row is zero, so the update has something to overwrite.
    dm().insertRow("LCX_LoftData", {{"LoftNo", "L1"}, {"LoftName", "Ann"}, {"LoftLon", "E005'00:00.00"},
                                    {"LoftLat", "N051'00:36.00"}});
    dm().insertRow("LCX_LoftLibPointDist", {{"LiberCode", "AB12"}, {"LoftNo", "L1"}, {"Miles", 0}, {"Yards", 0}});
    openPage();
    selectRaceRow(0);
    page->runAction(3);
    EXPECT_EQ(visiblePanel(), find<QWidget>("pnlDistance"));
    EXPECT_EQ(find<QLabel>("lblDistance")->text(), "Members Distance of Orleans");
    // The distance panel's grid has its own model and a proxy in front of it. Views index the
    // proxy, and the checks read the model.
    RaceGrid& grid = page->distancePanel()->grid();
    EXPECT_EQ(grid.model->headerData(2, Qt::Horizontal).toString(), "KM");
    EXPECT_EQ(grid.model->headerData(3, Qt::Horizontal).toString(), "M");

    click("btnLoftDistUpdate");
    EXPECT_EQ(grid.model->item(0, 0)->text(), "Ann");
    // The update writes the computed distance into the M column as "1,109" and the KM column as
    // "1", and stores 1109.
    EXPECT_EQ(grid.model->item(0, 3)->text(), "1,109");
    EXPECT_EQ(grid.model->item(0, 2)->text(), "1");

    // 1, 2 and a letter: the edit is dropped. 1, 2, 3 and Enter: the row is saved.
    grid.view->setFocus();
    // The current index is taken from the proxy, since that is the model the view shows.
    grid.view->setCurrentIndex(grid.proxy->index(0, 3));
    QTest::keyClicks(grid.view, "12");
    // Typed digits show in the cell at once, before anything is saved.
    EXPECT_EQ(grid.model->item(0, 3)->text(), "12");
    QTest::keyClicks(grid.view, "x");
    // The letter drops the pending "12" and restores the stored 1,109. The database still holds
    // the value the update saved.
    EXPECT_EQ(grid.model->item(0, 3)->text(), "1,109");
    EXPECT_EQ(distanceYards(dm(), "AB12", "L1").value_or(-1), 1109);
    QTest::keyClicks(grid.view, "123");
    QTest::keyClick(grid.view, Qt::Key_Return);
    EXPECT_EQ(distanceYards(dm(), "AB12", "L1").value_or(-1), 123);

    // Beyond what the column holds: refused, never wrapped into another number.
    QTest::keyClicks(grid.view, "99999999999");
    QTest::keyClick(grid.view, Qt::Key_Return);
    EXPECT_EQ(prompter().last(), "99999999999 is more than a distance can hold (at most 2,147,483,647); nothing was saved.");
    EXPECT_EQ(distanceYards(dm(), "AB12", "L1").value_or(-1), 123);
    EXPECT_EQ(grid.model->item(0, 3)->text(), "123");

    // The print goes to the fixture's viewer lambda, so one document is collected. OK then returns
    // to the race panel.
    click("btnDistPrint");
    ASSERT_EQ(printed.size(), 1);
    click("btnDistOK");
    EXPECT_EQ(visiblePanel(), find<QWidget>("pnlRace"));
}

// Moving the liberation time of a race with results: the flying times were computed from
// the old time, so saving offers the recalculation; declined, it says the results are out
// of date and how to bring them up to date. An unchanged time asks nothing.
TEST_F(RacePage, LiberationTimeChangeOffersTheRecalculation) {
    // A race with one timed arrival, so changing its liberation time makes the stored results
    // stale.
    aRaceWithOneArrival();
    const auto flyTime = [this] { return RawSql::scalar(dm(), "SELECT FlyTime FROM LCX_PigRaceData").toString(); };
    openPage();
    QTableView* list = page->raceGrid().view;
    // Clicking column 1 of row 0 loads the race into the detail group. The assert makes sure it
    // was AB12 before the time is moved.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 1)).center());
    ASSERT_EQ(find<QLineEdit>("edtLibCode")->text(), "AB12");

    find<QTimeEdit>("dtpLibTime")->setTime(QTime(6, 31));
    // The Yes is queued before Save. Exactly one question must come, and after it the flying time
    // is recalculated from 06:31, giving 3:43:9.
    prompter().answerYes();
    click("btnSave");
    ASSERT_EQ(prompter().questions().size(), 1);
    EXPECT_EQ(prompter().questions()[0],
              "The liberation time changed from 06:30:00 to 06:31:00: the result of this race still uses the old "
              "time.\nRecalculate flying times and speeds now?");
    EXPECT_EQ(flyTime(), "3:43:9");   // 10:14:12.250 - 06:31:00 - 3 s deviation
    EXPECT_EQ(findRace(dm(), "AB12", kAug19)->liberTime, QTime(6, 31));

    prompter().clear();
    // Declining the recalculation still saves 06:40, while the results keep their 06:31 base. The
    // message names that time and the "Fly Speed Recaculate" way to update them.
    find<QTimeEdit>("dtpLibTime")->setTime(QTime(6, 40));
    prompter().answerNo();
    click("btnSave");
    ASSERT_EQ(prompter().messages().size(), 1);
    EXPECT_TRUE(prompter().messages()[0].startsWith("The results of this race are out of date: they were computed "
                                                    "from the liberation at 06:31:00."));
    EXPECT_TRUE(prompter().messages()[0].contains("\"Fly Speed Recaculate\""));
    EXPECT_EQ(flyTime(), "3:43:9");

    prompter().clear();
    // The stored time is now 06:40, so saving it again asks nothing. unusedAnswers() of 0 confirms
    // that no queued answer was waiting.
    click("btnSave");   // the same time again
    EXPECT_TRUE(prompter().shown().isEmpty()) << prompter().last().toStdString();
    EXPECT_EQ(prompter().unusedAnswers(), 0);
}

// The audit trail's value columns: a first result (no value before) reads "(none)", a
// field that was empty "(empty)", never a row of bare separators.
TEST_F(RacePage, AuditTrailShowsMissingValuesInWords) {
    // Each record names race, date, source and ring, plus a list of field triples: name, old
    // value, new value. The first record has only empty old values, and the second has one real
    // old value and one empty.
    aRace();
    entryaudit::record(dm(), "AB12", kAug19, "Read-out", "R1",
                       {{"BackTime", "", "2014/08/19 10:14:12"}, {"FlyTime", "", "3:44:9"}, {"FlySpeed", "", "1427.615"},
                        {"Dist", "", "320000"}, {"ClockID", "", "4C380001"}});
    entryaudit::record(dm(), "AB12", kAug19, "Typed", "R1",
                       {{"FlyTime", "3:44:9", "3:43:9"}, {"Dist", "", "320000"}});
    openPage();
    selectRaceRow(0);
    // Action 12 prints the audit trail through the viewer. Column 5 holds the old values and
    // column 6 the new ones, each joined with "; ".
    page->runAction(12);
    ASSERT_EQ(printed.size(), 1);
    ASSERT_EQ(printed[0].rows.size(), 2);
    const QStringList oldValues{printed[0].rows[0].value(5), printed[0].rows[1].value(5)};
    // All-empty old values read "(none)", and a single empty one among real values reads
    // "(empty)".
    EXPECT_EQ(oldValues, (QStringList{"(none)", "3:44:9; (empty)"}));
    EXPECT_EQ(printed[0].rows[0].value(6), "2014/08/19 10:14:12; 3:44:9; 1427.615; 320000; 4C380001");
}

TEST_F(RacePage, ResultPanelExportPrintAndRecalculation) {
    aRaceWithOneArrival();
    openPage();
    selectRaceRow(0);
    // A click selects the first cell, and the double-click on it opens the result panel, the same
    // panel action 5 opens.
    const QPoint first = page->raceGrid().view->visualRect(page->raceGrid().view->model()->index(0, 0)).center();
    QTest::mouseClick(page->raceGrid().view->viewport(), Qt::LeftButton, {}, first);
    QTest::mouseDClick(page->raceGrid().view->viewport(), Qt::LeftButton, {}, first);
    EXPECT_EQ(visiblePanel(), find<QWidget>("pnlResult"));
    EXPECT_EQ(find<QLabel>("lblResultTitle")->text(), "C01 Result for Orleans");
    EXPECT_EQ(find<QLabel>("lblResultSum")->text(), "1 Members sent 1 birds of which 1 were clocked");
    RaceGrid& grid = page->resultPanel()->grid();
    EXPECT_EQ(grid.model->headerData(5, Qt::Horizontal).toString(), "MPM");
    ASSERT_EQ(grid.model->rowCount(), 1);
    // Position, loft name, ring from country, year, letter and number, arrival with milliseconds,
    // flying time, then speed and distance with thousands separators.
    const QStringList shown = {"1", "Ann", "BE 2014 A 12345", "10:14:12.250", "3:44:9", "1,427.615", "320,000"};
    for (int c = 0; c < shown.size(); ++c) EXPECT_EQ(grid.model->item(0, c)->text(), shown[c]) << c;
    // "Dist." is fitted to its title and figures like the other columns, not stretched.
    QHeaderView* titles = grid.view->horizontalHeader();
    // Dist. is at least its hint wide and at most 20 px wider than the MPM column.
    EXPECT_GE(titles->sectionSize(6), titles->sectionSizeHint(6));
    EXPECT_LE(titles->sectionSize(6), titles->sectionSize(5) + 20);

    click("btnResultPrint");
    ASSERT_EQ(printed.size(), 1);
    // The printed title adds the race's month-day and liberation time to the panel title.
    EXPECT_TRUE(printed[0].title.startsWith("C01 Result for Orleans (08-19 06:30:00)")) << printed[0].title.toStdString();

    const QString file = club.root() + "/result";
    // The answered path has no extension, and the export adds ".xlsx".
    prompter().answerFile(file);
    click("btnResultExport");
    EXPECT_TRUE(prompter().errors().isEmpty());
    EXPECT_TRUE(QFile::exists(file + ".xlsx"));

    // The recalculation group defaults to the race's date and time. Recalculating from 06:31
    // changes the shown flying time to 3:43:9, yet the race's stored liberation time stays 06:30.
    click("btnRecaculate");
    ASSERT_TRUE(find<QGroupBox>("grpRecaculate")->isVisible());
    EXPECT_EQ(find<QDateEdit>("dtpRecDate")->date(), kAug19);
    EXPECT_EQ(find<QTimeEdit>("dtpRecTime")->time(), QTime(6, 30));
    find<QTimeEdit>("dtpRecTime")->setTime(QTime(6, 31));
    click("btnRecacute");
    EXPECT_FALSE(find<QGroupBox>("grpRecaculate")->isVisible());
    EXPECT_EQ(grid.model->item(0, 4)->text(), "3:43:9");
    EXPECT_EQ(findRace(dm(), "AB12", kAug19)->liberTime, QTime(6, 30));

    // With "Lock results when printed as official": a preview closed without printing
    // locks nothing, a printed result locks the race.
    clubopt::setLockOnOfficial(dm(), true);
    prompter().clear();
    click("btnResultPrint");
    EXPECT_FALSE(lockq::findRaceLock(dm(), "AB12", kAug19));
    printAnswer = true;
    click("btnResultPrint");
    // The lock is announced with exactly one message, and the lock row carries the reason text.
    EXPECT_EQ(prompter().messages(), QStringList{"The results of this race are locked (printed as official)."});
    ASSERT_TRUE(lockq::findRaceLock(dm(), "AB12", kAug19));
    EXPECT_EQ(lockq::findRaceLock(dm(), "AB12", kAug19)->reason, "printed as official");
}

// Covers the sun table for the current race, an other-clock entry with clock correction, and the
// shared sort text.
TEST_F(RacePage, SunTableOtherClockAndSorting) {
    aRace();
    dm().insertRow("LCX_LoftData", {{"LoftNo", "L1"}, {"LoftName", "Ann"}});
    dm().insertRow("LCX_LoftData", {{"LoftNo", "L2"}, {"LoftName", "Bob"}});
    dm().insertRow("LCX_PigData", {{"LoftNo", "L1"}, {"PRingNo", "R1"}});
    openPage();
    selectRaceRow(0);
    page->runAction(0);   // Edit Point fills the code and date of the sun table's race
    click("btnSunData");
    QTableWidget* table = find<QTableWidget>("sgSunData");
    ASSERT_TRUE(table->isVisible());
    EXPECT_EQ(table->item(0, 0)->text(), "Race Date");
    // Row 0 holds titles, row 1 a format hint, and row 2 is where a date's times are typed.
    EXPECT_EQ(table->item(1, 0)->text(), "yyyy-mm-dd ");
    table->item(2, 0)->setText("2014-08-19");
    table->item(2, 2)->setText("21:00:00");
    table->item(2, 3)->setText("06:00:00");
    click("btnSunSave");
    EXPECT_FALSE(table->isVisible());
    // The saved sun data is keyed by the race code AB120819.
    EXPECT_EQ(count("SELECT count(*) FROM LCX_SunSet_SunRise WHERE RaceCode='AB120819'"), 1);

    // Both lofts are offered, but only Ann has a pigeon, R1.
    page->runAction(7);
    QComboBox* member = find<QComboBox>("cbbLoftNo_OtherClock");
    EXPECT_EQ(member->count(), 2);
    member->setCurrentIndex(0);
    // As with the site combo, textActivated is emitted by hand to run the member handler that
    // loads the rings.
    emit member->textActivated("Ann");
    EXPECT_EQ(find<QComboBox>("cbbSelPigNo")->itemText(0), "R1");
    // The member's clock runs 7 s ahead of the master. 10:14:12 minus 06:30:00 is 3:44:12, and
    // less those 7 s that gives the expected 3:44:5.
    find<QDateEdit>("dtpMasterDate")->setDate(kAug19);
    find<QTimeEdit>("dtpMasterTime")->setTime(QTime(20, 0, 0));
    find<QDateEdit>("dtpMemberDate")->setDate(kAug19);
    find<QTimeEdit>("dtpMemberTime")->setTime(QTime(20, 0, 7));
    find<QDateEdit>("dtpSelPigDate")->setDate(kAug19);
    find<QTimeEdit>("dtpSelPigTime")->setTime(QTime(10, 14, 12));
    click("btnOCSave");
    EXPECT_TRUE(prompter().errors().isEmpty()) << prompter().last().toStdString();
    EXPECT_EQ(RawSql::scalar(dm(), "SELECT FlyTime FROM LCX_PigRaceData WHERE PRingNo='R1'").toString(), "3:44:5");
    RaceGrid& list = page->otherClockPanel()->grid();
    ASSERT_EQ(list.model->rowCount(), 1);
    // The list shows the arrival as it was entered.
    EXPECT_EQ(list.model->item(0, 1)->text(), "2014/08/19 10:14:12");

    // One sort text for every grid of the page: ascending, descending, ascending.
    QHeaderView* header = list.view->horizontalHeader();
    // Each click hits 5 px into a header section. A second click on the same column flips the
    // order, and another column starts over at ASC.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(0) + 5, 5));
    EXPECT_EQ(TfrmRace::sortText(), "PRingNo ASC");
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(0) + 5, 5));
    EXPECT_EQ(TfrmRace::sortText(), "PRingNo DESC");
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(1) + 5, 5));
    EXPECT_EQ(TfrmRace::sortText(), "Backtime ASC");
}

}  // namespace

namespace {

// The secretary's round on the demo club: the ranking, the distances and a recalculation.
TEST_F(RacePage, DemoClubRound) {
    // The demo fill supplies its own clubs, so the fixture's C01 rows are removed first.
    RawSql::exec(dm(), "DELETE FROM LCX_ClubMap");
    RawSql::exec(dm(), "DELETE FROM LCX_ClubData");
    fillDemoClub(dm());
    openPage();
    ASSERT_EQ(page->raceGrid().model->rowCount(), 2);
    selectRaceRow(0);
    // Action 5 opens the result panel for the first of the demo's two races.
    page->runAction(5);
    RaceGrid& result = page->resultPanel()->grid();
    ASSERT_GT(result.model->rowCount(), 10);
    // Positions never decrease down the list. Equal positions are allowed, since ties may share
    // one.
    int previous = 0;
    for (int r = 0; r < result.model->rowCount(); ++r) {
        const int pos = result.model->item(r, 0)->text().toInt();
        EXPECT_GE(pos, previous);
        previous = pos;
    }
    EXPECT_EQ(result.model->item(0, 0)->text(), "1");
    const int clocked = result.model->rowCount();
    // Every listed row is a clocked bird, so the row count is the summary's clocked figure.
    EXPECT_TRUE(find<QLabel>("lblResultSum")->text().endsWith(QString("of which %1 were clocked").arg(clocked)));

    // A recalculation from the unchanged default time keeps every row.
    click("btnRecaculate");
    click("btnRecacute");
    EXPECT_EQ(result.model->rowCount(), clocked);
    click("btnResultOK");

    // The demo's stored distances already match what the update computes, so the first cell is
    // unchanged and nothing is prompted.
    page->runAction(3);
    const QString before = page->distancePanel()->grid().model->item(0, 3)->text();
    click("btnLoftDistUpdate");
    EXPECT_TRUE(prompter().shown().isEmpty()) << prompter().last().toStdString();
    EXPECT_EQ(page->distancePanel()->grid().model->item(0, 3)->text(), before);
}

}  // namespace

namespace {

TEST_F(RacePage, ClubAndSiteMenus) {
    dm().insertRow("LCX_LiberateSite", {{"LiberCode", "AB12"}, {"LiberSite", "Orleans"}, {"LiberSiteAbbr", "ORL"},
                                        {"LiberLon", "E001'54:00"}, {"LiberLat", "N047'54:00"}});
    // The site gets a distance row so the site deletion can be seen removing it.
    dm().insertRow("LCX_LoftLibPointDist", {{"LiberCode", "AB12"}, {"LoftNo", "L1"}, {"Miles", 1}, {"Yards", 1}});
    openPage();
    // Choosing a site fills abbreviation, code and position unless the point is customized.
    emit find<QComboBox>("combLibSite")->textActivated("Orleans");
    EXPECT_EQ(find<QLineEdit>("edtLibCode")->text(), "AB12");
    EXPECT_EQ(find<QLineEdit>("medtRaceLon")->displayText(), "E001'54:00");

    find<QAction>("actClubAdd")->trigger();
    ASSERT_TRUE(find<QGroupBox>("grpClubMap")->isVisible());
    find<QLineEdit>("edtClubCode")->setText("C01");   // taken
    find<QLineEdit>("edtClubNmae")->setText("Again");
    click("btnClubSave");
    // A duplicate club code is refused with exactly this one message, and the group stays open for
    // a new code.
    EXPECT_EQ(prompter().messages(), QStringList{"Club Abbrivation duplicate !"});
    find<QLineEdit>("edtClubCode")->setText("C02");
    find<QLineEdit>("edtClubNmae")->setText("Second Club");
    click("btnClubSave");
    EXPECT_FALSE(find<QGroupBox>("grpClubMap")->isVisible());
    QComboBox* clubs = find<QComboBox>("combClub");
    EXPECT_EQ(clubs->count(), 2);
    clubs->setCurrentText("Second Club");
    // Deleting the current club removes it from the combo and from LCX_ClubMap, leaving C01.
    find<QAction>("actClubDelete")->trigger();
    EXPECT_EQ(clubs->count(), 1);
    EXPECT_EQ(count("SELECT count(*) FROM LCX_ClubMap"), 1);

    // The site's pop-up deletes the site of the code field and its distances.
    find<QAction>("actSiteDelete")->trigger();
    EXPECT_EQ(count("SELECT count(*) FROM LCX_LiberateSite"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM LCX_LoftLibPointDist"), 0);
    EXPECT_EQ(find<QComboBox>("combLibSite")->count(), 0);
}

// Picking a member, a ring found by Search or a line of the list shows that pigeon's stored
// arrival; Save over a stored arrival asks first; Save with no member or ring writes nothing.
TEST_F(RacePage, OtherClockNeverOverwritesAnArrivalSilently) {
    // R1 already has an arrival and R2 has none, so both the replace question and the empty case
    // can be reached.
    aRace();
    dm().insertRow("LCX_LoftData", {{"LoftNo", "L1"}, {"LoftName", "Ann"}});
    dm().insertRow("LCX_PigData", {{"LoftNo", "L1"}, {"PRingNo", "R1"}});
    dm().insertRow("LCX_PigData", {{"LoftNo", "L1"}, {"PRingNo", "R2"}});
    dm().insertRow("LCX_PigRaceData", {{"ClubID", "C01"}, {"LiberCode", "AB12"}, {"LiberDate", kAug19},
                                       {"PRingNo", "R1"}, {"BackTime", "2014/08/19 10:14:12.250"}});
    // Gives "(no entry)" when the ring has no entry row.
    auto backTime = [this](const char* ring) {
        return entryBackTime(dm(), "AB12", kAug19, ring).value_or("(no entry)");
    };
    openPage();
    selectRaceRow(0);
    page->runAction(7);
    QDateEdit* date = find<QDateEdit>("dtpSelPigDate");
    QTimeEdit* time = find<QTimeEdit>("dtpSelPigTime");
    QComboBox* ring = find<QComboBox>("cbbSelPigNo");

    // With no member picked, Save only tells why and writes nothing.
    click("btnOCSave");
    EXPECT_EQ(prompter().last(), "Choose a member first: nothing was saved.");
    EXPECT_EQ(count("SELECT count(*) FROM LCX_PigRaceData"), 1);

    // Picking Ann selects her first ring, R1, and shows its stored arrival without the
    // milliseconds.
    emit find<QComboBox>("cbbLoftNo_OtherClock")->textActivated("Ann");
    EXPECT_EQ(ring->currentText(), "R1");
    EXPECT_EQ(date->date(), kAug19);
    EXPECT_EQ(time->time(), QTime(10, 14, 12));

    time->setTime(QTime(10, 20, 0));
    // The No keeps the stored arrival, and the Yes replaces it. The question quotes the stored
    // value with milliseconds.
    prompter().answerNo();
    click("btnOCSave");
    ASSERT_EQ(prompter().questions().size(), 1);
    EXPECT_EQ(prompter().questions()[0],
              "R1 already has the arrival 2014/08/19 10:14:12.250.\nReplace it with 2014/08/19 10:20:00?");
    EXPECT_EQ(backTime("R1"), "2014/08/19 10:14:12.250");
    prompter().answerYes();
    click("btnOCSave");
    EXPECT_EQ(backTime("R1"), "2014/08/19 10:20:00");

    QLineEdit* search = find<QLineEdit>("edtSearch");
    // Search "2" lands on R2, which has no arrival, so time and date reset to 00:00 and today.
    search->setText("2");
    emit search->editingFinished();
    EXPECT_EQ(ring->currentText(), "R2");
    EXPECT_EQ(time->time(), QTime(0, 0));
    EXPECT_EQ(date->date(), QDate::currentDate());

    RaceGrid& list = page->otherClockPanel()->grid();
    ASSERT_EQ(list.model->rowCount(), 2);
    // Clicking a line of the list shows that pigeon again with its replaced arrival.
    emit list.view->clicked(list.proxy->index(0, 0));
    EXPECT_EQ(ring->currentText(), "R1");
    EXPECT_EQ(time->time(), QTime(10, 20, 0));

    // An empty ring is refused before any question, so no queued answer is used.
    ring->setEditText("");
    prompter().clear();
    click("btnOCSave");
    EXPECT_EQ(prompter().last(), "Choose a pigeon's ring first: nothing was saved.");
    EXPECT_EQ(prompter().unusedAnswers(), 0);
}

}  // namespace
