// A race night on the demo club, the way the README tells a new user: the club made by
// "clubmgr --init-db --demo", the program's main window with its pages, the demo devices
// with their control window. Everything goes through the windows and their page objects;
// the database is only read to check what they wrote.

#include "demo_evening.h"

#include "clockop_window.h"
#include "frm_race.h"
#include "load_pages.h"
#include "marking_page.h"
#include "matching_page.h"
#include "raw_sql.h"
#include "result_panel.h"
#include "upload_page.h"

#include <QCheckBox>
#include <QTest>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTimeEdit>

#include <algorithm>
#include <cmath>

using namespace clockops;

TEST_F(DemoEvening, MatchMarkLoadArriveReadAndPrintTheResult)
{
    // ---- Member page: the demo lofts are there.
    auto *member = window->openPage(PageKind::Member);
    ASSERT_NE(member, nullptr);
    auto *lofts = member->findChild<QTableView *>("dbgrdMem");
    ASSERT_NE(lofts, nullptr);
    EXPECT_EQ(lofts->model()->rowCount(), 12);

    // ---- Races page: tonight's race from the demo site Orleans, liberated two hours ago,
    // or at midnight when that was yesterday: the birds arrive on the day they were
    // liberated (an arrival on the next day counts only its daylight, by the race's sun
    // table, and one before sunrise flies 0 s). In the first seconds of the day the
    // arrivals wait for a flight of whole seconds.
    QDateTime liberation = QDateTime::currentDateTime().addSecs(-2 * 3600);
    if (liberation.date() != QDate::currentDate()) {
        if (QTime::currentTime() < QTime(0, 0, 5))
            QTest::qWait(5000);
        liberation = QDateTime(QDate::currentDate(), QTime(0, 0));
    }
    auto *races = qobject_cast<TfrmRace *>(window->openPage(PageKind::Races));
    ASSERT_NE(races, nullptr);
    click(races, "btnAddNew");
    choose(races, "combClub", "Volaro Demo Club");
    choose(races, "combLibSite", "Orleans");
    emit races->findChild<QComboBox *>("combLibSite")->textActivated("Orleans");
    races->findChild<QDateEdit *>("dtpLibDate")->setDate(liberation.date());
    races->findChild<QTimeEdit *>("dtpLibTime")->setTime(QTime(liberation.time().hour(), liberation.time().minute()));
    EXPECT_EQ(races->findChild<QLineEdit *>("edtLibCode")->text(), "1A03");
    click(races, "btnSave");
    EXPECT_TRUE(ui.errors().isEmpty()) << ui.errors().join('|').toStdString();
    const QDate raceDay = liberation.date();
    const QString raceCode = "1A03" + raceDay.toString("MMdd");
    const QDateTime liberatedAt(raceDay, QTime(liberation.time().hour(), liberation.time().minute()));
    ASSERT_EQ(value("SELECT COUNT(*) FROM LCX_RaceData WHERE RaceCode = ?", {raceCode}).toInt(), 1);

    // ---- Clock Operation, Matching: a pigeon of Jan de Vries without a ring gets one.
    auto *clock = qobject_cast<TfrmClockOP_UTC *>(window->openPage(PageKind::ClockOperation));
    ASSERT_NE(clock, nullptr);
    clock->setReportPresenter([this](const club::reports::TReportForm &report, QWidget *) { keep(report); });
    clock->selectPage(TfrmClockOP_UTC::Matching);
    const QString untied = value("SELECT PRingNo FROM LCX_PigData WHERE LoftNo = '1001' AND E_Ring IS NULL "
                                 "ORDER BY PRingNo").toString();
    ASSERT_FALSE(untied.isEmpty());
    choose(clock, "cbbLoftNo", "Jan de Vries");
    clock->matchingPage()->cbbLoftNoClick();
    choose(clock, "cbbPRingNo", untied);
    clock->matchingPage()->cbbPRingNoChosen();
    demoRing("cbbDemoRing", untied);
    clickDemo("btnDemoPutRing");
    ASSERT_TRUE(waitFor([&] { return !value("SELECT E_Ring FROM LCX_PigData WHERE PRingNo = ?", {untied}).isNull(); }))
        << ui.last().toStdString();
    clickDemo("btnDemoTakeOff");
    EXPECT_TRUE(ui.errors().isEmpty()) << ui.errors().join('|').toStdString();

    // ---- Marking: five pigeons of the loft, the newly ringed one among them.
    QStringList marked{untied};
    for (const QVariant &ring : column("SELECT PRingNo FROM LCX_PigData WHERE LoftNo = '1001' AND E_Ring IS NOT NULL "
                                       "AND PRingNo <> ? ORDER BY PRingNo", {untied}).mid(0, 4))
        marked << ring.toString();
    clock->selectPage(TfrmClockOP_UTC::Marking);
    chooseStarting(clock, "cbbRaceCode", "1A03  " + raceDay.toString("MM/dd"));
    clock->markingPage()->cbbRaceCodeClick();
    for (const QString &ring : marked) {
        // Entries of the ring for any race from Orleans: the demo's flown race has some.
        auto entries = [&] {
            return value("SELECT COUNT(*) FROM LCX_PigRaceData WHERE PRingNo = ? AND LiberCode = '1A03' "
                         "AND MarkedTime IS NOT NULL", {ring}).toInt();
        };
        const int before = entries();
        demoRing("cbbDemoRing", ring);
        clickDemo("btnDemoPutRing");
        ASSERT_TRUE(waitFor([&] { return entries() == before + 1; })) << ring.toStdString() << " " << ui.last().toStdString();
    }
    clickDemo("btnDemoTakeOff");
    EXPECT_TRUE(ui.errors().isEmpty()) << ui.errors().join('|').toStdString();

    // ---- Loading the race into the clock of Jan de Vries.
    clock->selectPage(TfrmClockOP_UTC::CreateTimerRace);
    choose(clock, "cbbRaceCode_DLR", "1A03 / " + raceDay.toString("MMdd"));
    clock->racePage()->cbbRaceCode_DLRClick();
    choose(clock, "CbbLoftNo_DLR", "Jan de Vries");
    clock->racePage()->CbbLoftNo_DLRClick();
    ASSERT_TRUE(settled(clock));
    ASSERT_TRUE(ui.errors().isEmpty()) << ui.errors().join('|').toStdString();
    demo->refresh();
    EXPECT_EQ(demoStatus(), "The clock holds race " + raceCode + ", started. 5 pigeons entered, 0 arrivals recorded.");

    // ---- Three birds come home, through the demo devices' control.
    const QDateTime firstArrival = QDateTime::currentDateTime();
    for (int i = 0; i < 3; ++i) {
        demoRing("cbbDemoBird", marked[i]);
        clickDemo("btnDemoArrive");
    }
    const QDateTime lastArrival = QDateTime::currentDateTime();
    EXPECT_TRUE(demoStatus().endsWith("5 pigeons entered, 3 arrivals recorded.")) << demoStatus().toStdString();

    // ---- The read-out.
    ui.clear();
    clock->selectPage(TfrmClockOP_UTC::UploadTimerResult);
    choose(clock, "cbbTimer_UPL", "1A03 / " + raceDay.toString("MMdd"));
    clock->uploadPage()->cbbTimer_UPLClick();
    auto *sum = clock->findChild<QLabel *>("lblTimerRseultSum");
    // Until the clock is read the label says the grid holds stored results.
    EXPECT_EQ(sum->text(), "Results stored so far: 0 clocked. Attach a clock to read it.");
    ASSERT_TRUE(waitFor([&] { return sum->text().contains(" Members sent ") || !ui.shown().isEmpty(); }, 60000));
    ASSERT_TRUE(settled(clock));
    EXPECT_TRUE(ui.shown().isEmpty()) << ui.last().toStdString();
    EXPECT_EQ(sum->text(), "1 Members sent 5 birds of which 3 were clocked");

    // ---- Races page: the result list with positions and speeds, and its printout.
    races = qobject_cast<TfrmRace *>(window->openPage(PageKind::Races));
    ASSERT_NE(races, nullptr);
    races->setReportViewer([this](const club::reports::TReportForm &report, QWidget *) {
        keep(report);
        return false;
    });
    QTableView *raceList = races->raceGrid().view;
    int row = -1;
    for (int r = 0; r < raceList->model()->rowCount(); ++r)
        if (raceList->model()->index(r, 1).data().toString() == "1A03"
            && raceList->model()->index(r, 4).data().toString() == raceDay.toString("yyyy/MM/dd"))
            row = r;
    ASSERT_GE(row, 0);
    raceList->setCurrentIndex(raceList->model()->index(row, 0));
    races->runAction(5);
    club::RaceGrid &result = races->resultPanel()->grid();
    ASSERT_EQ(result.proxy->rowCount(), 3);
    const int metres = value("SELECT Yards FROM LCX_LoftLibPointDist WHERE LiberCode = '1A03' AND LoftNo = '1001'").toInt();
    ASSERT_GT(metres, 400000); // Orleans to Breda
    QStringList arrivedRings;
    QList<double> speeds;
    for (int r = 0; r < 3; ++r) {
        auto cell = [&](int c) { return result.proxy->index(r, c).data().toString(); };
        arrivedRings << cell(2); // Pigeon
        // Speed in metres per minute from the distance and about two hours on the wing (the
        // flying time counts whole seconds).
        const double slow = metres / ((liberatedAt.secsTo(lastArrival) + 2) / 60.0);
        const double fast = metres / ((liberatedAt.secsTo(firstArrival) - 2) / 60.0);
        speeds << cell(5).remove(',').toDouble();
        EXPECT_GE(speeds.last(), slow);
        EXPECT_LE(speeds.last(), fast);
    }
    // Positions: one more than the number of faster birds (equal speeds share a place).
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(result.proxy->index(r, 0).data().toInt(),
                  1 + std::count_if(speeds.begin(), speeds.end(), [&](double v) { return v > speeds[r]; }));
    arrivedRings.sort();
    // The pigeon column shows the ring's parts: country, year and number (no letters here).
    QStringList expected;
    for (const QString &ring : marked.mid(0, 3)) {
        QSqlQuery q = RawSql::exec(*dm, "SELECT RCountry, RYear, RRegNumber FROM LCX_PigData WHERE PRingNo = ?", {ring});
        ASSERT_TRUE(q.next());
        expected << q.value(0).toString() + " " + q.value(1).toString() + " " + q.value(2).toString();
    }
    expected.sort();
    EXPECT_EQ(arrivedRings, expected);

    click(races->resultPanel(), "btnResultPrint");
    ASSERT_FALSE(reports.isEmpty());
    const QString pdf = pdfText(reports.last());
    for (const QString &ring : expected)
        EXPECT_TRUE(pdf.contains(ring)) << ring.toStdString() << "\n" << pdf.toStdString();
    EXPECT_TRUE(pdf.contains("Orleans")) << pdf.toStdString();
}

TEST_F(DemoEvening, DemoDevicesWindowFollowsTheRegisterAndOpensAgain)
{
    // The ring list is grouped by loft under title lines that cannot be chosen.
    auto *rings = demo->findChild<QComboBox *>("cbbDemoRing");
    ASSERT_NE(rings, nullptr);
    EXPECT_EQ(rings->itemText(0), "Loft 1001  Jan de Vries");
    EXPECT_FALSE(rings->model()->flags(rings->model()->index(0, 0)).testFlag(Qt::ItemIsEnabled));
    EXPECT_EQ(rings->currentIndex(), 1);
    int titles = 0;
    for (int i = 0; i < rings->count(); ++i)
        titles += rings->itemText(i).startsWith("Loft ");
    EXPECT_EQ(titles, 12);
    EXPECT_EQ(demoStatus(), "The clock holds no race.");

    // Matching a ring in the main window shows in the list once the window is active again.
    const QString untied = value("SELECT PRingNo FROM LCX_PigData WHERE LoftNo = '1002' AND E_Ring IS NULL "
                                 "ORDER BY PRingNo").toString();
    demoRing("cbbDemoRing", untied);
    const QString before = rings->currentText();
    auto *clock = qobject_cast<TfrmClockOP_UTC *>(window->openPage(PageKind::ClockOperation));
    clock->selectPage(TfrmClockOP_UTC::Matching);
    choose(clock, "cbbLoftNo", "Piet Janssen");
    clock->matchingPage()->cbbLoftNoClick();
    choose(clock, "cbbPRingNo", untied);
    clock->matchingPage()->cbbPRingNoChosen();
    clickDemo("btnDemoForeignRing");
    ASSERT_TRUE(waitFor([&] { return ui.last() == "Unauthorized eRing !"; })) << ui.last().toStdString();
    clickDemo("btnDemoTakeOff");
    // A ring of the club tied elsewhere moves to this pigeon after the question.
    const QString tied = value("SELECT PRingNo FROM LCX_PigData WHERE LoftNo = '1002' AND E_Ring IS NOT NULL "
                               "ORDER BY PRingNo").toString();
    const QString tiedUid = value("SELECT UID FROM LCX_PigData WHERE PRingNo = ?", {tied}).toString();
    ui.answerYes();
    clock->matchingPage()->cbbPRingNoChosen();
    demoRing("cbbDemoRing", tied);
    clickDemo("btnDemoPutRing");
    ASSERT_TRUE(waitFor([&] { return value("SELECT UID FROM LCX_PigData WHERE PRingNo = ?", {untied}) == tiedUid; }))
        << ui.last().toStdString();
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(demo.get(), &activate);
    demoRing("cbbDemoRing", untied);
    EXPECT_NE(rings->currentText(), before);
    EXPECT_TRUE(rings->currentText().contains(tiedUid)) << rings->currentText().toStdString();

    // Closed, and opened again from the main window's tool bar.
    demo->close();
    EXPECT_FALSE(demo->isVisible());
    QAction *open = window->findChild<QAction *>("actDemoDevices");
    ASSERT_NE(open, nullptr);
    open->trigger();
    EXPECT_TRUE(demo->isVisible());
}

TEST(DemoDevicesStatus, ReadsAsSentences)
{
    const struct {
        const char *status, *text;
    } cases[] = {
        {"race=none state=0 records=0 tags=0", "The clock holds no race."},
        {"race=1A030613 state=3 records=0 tags=1", "The clock holds race 1A030613, started. 1 pigeon entered, 0 arrivals recorded."},
        {"race=1A030613 state=5 records=1 tags=12", "The clock holds race 1A030613, closed. 12 pigeons entered, 1 arrival recorded."},
        {"race=F0000001 state=9 records=2 tags=2", "The clock holds race F0000001, in state 9. 2 pigeons entered, 2 arrivals recorded."},
        {"something else", "something else"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ClockStatusText(c.status), c.text) << c.status;
}
