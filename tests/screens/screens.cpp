// Renders the Races page and the clock-operation window, panel by panel, and checks that
// every shown state renders and that no grid cuts a column title (each visible column is at
// least as wide as its title). The Races page runs on the demo club, the clock pages through
// a race night against the emulated reader and clock. The pictures are kept in
// $CLUB_SCREENS_DIR (default /tmp/club-screens) for a look by eye.
#include "demo_club.h"
#include "race_night.h"

#include "frm_race.h"
#include "load_pages.h"
#include "marking_page.h"
#include "matching_page.h"
#include "sms_page.h"
#include "sun_table_dialog.h"
#include "upload_page.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

namespace {

QString outDir()
{
    // Falls back to /tmp/club-screens and creates the folder on each call, so every save finds it.
    QString d = qEnvironmentVariable("CLUB_SCREENS_DIR", "/tmp/club-screens");
    QDir().mkpath(d);
    return d;
}

// Every grid shown in w: each visible column is as wide as its title needs.
void expectTitlesFit(QWidget *w, const QString &name)
{
    for (QTableView *view : w->findChildren<QTableView *>()) {
        // Views hidden within w, or without a model, are skipped because none of their titles is
        // drawn.
        if (!view->isVisibleTo(w) || !view->model())
            continue;
        const QHeaderView *header = view->horizontalHeader();
        const QFontMetrics fm(header->font());
        // The header margin applies on both sides of a title, hence twice the style's metric.
        const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int col = 0; col < header->count(); ++col) {
            if (header->isSectionHidden(col))
                continue;
            const QString title = view->model()->headerData(col, Qt::Horizontal).toString();
            const int need = fm.horizontalAdvance(title) + margin;
            EXPECT_GE(header->sectionSize(col), need)
                << name.toStdString() << ": " << view->objectName().toStdString() << " cuts the title \""
                << title.toStdString() << "\"";
        }
    }
}

// Every saved picture also runs the title check, so each captured state is checked as well as
// kept.
void save(QWidget *w, const QString &name)
{
    QApplication::processEvents();
    const QString path = outDir() + "/" + name + ".png";
    const QPixmap picture = w->grab();
    EXPECT_FALSE(picture.isNull()) << name.toStdString();
    EXPECT_TRUE(picture.save(path)) << path.toStdString();
    expectTitlesFit(w, name);
}

// The page area of the main window (1100x720 less its tool bar).
constexpr int kW = 1100, kH = 660;

} // namespace

TEST(Screens, RacesPage)
{
    TempClub club;
    ASSERT_TRUE(club.ok());
    fillDemoClub(club.dm());
    // Docked as in the main window: a host of the page area's size holds the page.
    QWidget host;
    // Zero margins make the page fill the host exactly, as in the main window's page area.
    auto *hostLayout = new QVBoxLayout(&host);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    auto *pagePtr = new TfrmRace(club.context());
    TfrmRace &page = *pagePtr;
    hostLayout->addWidget(pagePtr);
    // The report viewer is replaced by one that ignores the form and returns false, so running
    // actions opens no report window.
    page.setReportViewer([](const club::reports::TReportForm &, QWidget *) { return false; });
    host.resize(kW, kH);
    host.show();
    save(&page, "race-01-list");

    QTableView *grid = page.raceGrid().view;
    // Actions work on the current row, so row 0 is selected before each run.
    grid->setCurrentIndex(grid->model()->index(0, 0));
    page.runAction(0);
    save(&page, "race-02-selected");

    QTest::mouseClick(page.findChild<QCheckBox *>("chkLibPoint"), Qt::LeftButton);
    save(&page, "race-03-customized");

    const QRect cell = grid->visualRect(grid->model()->index(0, 1));
    // A right-button release over a cell opens the action list. The list is hidden after its
    // picture so it does not cover later panels.
    QTest::mouseRelease(grid->viewport(), Qt::RightButton, {}, cell.center());
    save(&page, "race-04-actions");
    page.findChild<QListWidget *>("rgRacePoint")->hide();

    page.findChild<QAction *>("actClubAdd")->trigger();
    save(&page, "race-05-clubgroup");
    page.findChild<QGroupBox *>("grpClubMap")->hide();

    // Each pair maps a page action number to its picture name. Result (5) also captures the
    // recalculation box, and other clock (7) prints its member count.
    const struct { int action; const char *name; } panels[] = {
        {3, "race-06-distance"}, {4, "race-07-status"}, {5, "race-08-result"}, {7, "race-10-otherclock"}};
    for (const auto &p : panels) {
        grid->setCurrentIndex(grid->model()->index(0, 0));
        page.runAction(p.action);
        // Minimum and actual sizes are printed to help read pictures in which a panel does not
        // fit.
        std::printf("%s: min %dx%d size %dx%d\n", p.name, page.minimumSizeHint().width(), page.minimumSizeHint().height(), page.width(), page.height());
        save(&page, p.name);
        if (auto *members = page.findChild<QComboBox *>("cbbLoftNo_OtherClock"); members && p.action == 7)
            std::printf("other clock members: %d\n", members->count());
        if (p.action == 5) {
            if (auto *rec = page.findChild<QGroupBox *>("grpRecaculate")) {
                // The recalculation button is found by its text, spelled as the page shows it.
                for (QPushButton *b : page.findChildren<QPushButton *>())
                    if (b->text() == "Fly Speed Recaculate") b->click();
                save(&page, "race-09-recalculate");
                rec->hide();
            }
        }
        // The first visible OK button closes the open panel before the next action runs.
        for (QPushButton *ok : page.findChildren<QPushButton *>())
            if (ok->text() == "OK" && ok->isVisible()) { ok->click(); break; }
    }
    page.hide();
    page.show();
    grid->setCurrentIndex(grid->model()->index(0, 0));
    // The sun data button and its table are saved only when the page has them.
    if (QPushButton *sun = page.findChild<QPushButton *>("btnSunData")) {
        sun->click();
        save(&page, "race-11-sun-on-page");
        if (page.sunTable()) save(page.sunTable(), "race-11-sun");
    }
    // The other grids of the demo: the second race's result.
    grid->setCurrentIndex(grid->model()->index(1, 0));
    page.runAction(5);
    save(&page, "race-12-result2");
    // The prompter's collected messages and errors are printed, so a run shows what the page
    // reported.
    for (const QString &m : club.prompter().messages()) std::printf("race msg: %s\n", qPrintable(m));
    for (const QString &m : club.prompter().errors()) std::printf("race err: %s\n", qPrintable(m));
}

// Uses RaceNight's window, club and helpers (choose, putRing, idle, arrive) as they are.
class ClockScreens : public RaceNight {};

TEST_F(ClockScreens, ClockOperationWindow)
{
    window->resize(kW, kH);
    window->show();
    save(window.get(), "clock-00-start");
    window->selectPage(TfrmClockOP_UTC::Matching);
    save(window.get(), "clock-01-matching");
    // Each choice is followed by the page's own handler call. Ring 2 is put on the reader before a
    // single match timer tick, and idle lets the window settle before the picture.
    choose("cbbLoftNo", "Bert Maes");
    window->matchingPage()->cbbLoftNoClick();
    choose("cbbPRingNo", ring(2));
    window->matchingPage()->cbbPRingNoChosen();
    putRing(uid(2), eRing(2), "7F");
    window->matchingPage()->MatchTimer1Timer();
    idle();
    save(window.get(), "clock-02-matching-done");
    // All rings are tied before marking, so the twenty rings put on the reader, one per timer
    // tick, can be marked.
    tieAllRings();

    window->selectPage(TfrmClockOP_UTC::Marking);
    choose("cbbRaceCode", "AB12  08/19");
    window->markingPage()->cbbRaceCodeClick();
    for (int i = 0; i < 20; ++i) {
        putRing(uid(i), eRing(i));
        window->markingPage()->MarkTimer1Timer();
        idle();
    }
    // The reader is emptied so the marking picture is not taken with a ring still on it.
    noRing();
    save(window.get(), "clock-03-marking");

    window->selectPage(TfrmClockOP_UTC::CreateTimerRace);
    save(window.get(), "clock-04-racedl-empty");
    choose("cbbRaceCode_DLR", "AB12 / 0819");
    window->racePage()->cbbRaceCode_DLRClick();
    choose("CbbLoftNo_DLR", "Bert Maes");
    window->racePage()->CbbLoftNo_DLRClick();
    idle();
    save(window.get(), "clock-05-racedl-loaded");

    // Reads the random code stored for ring i when it was marked; each arrival passes that code to
    // the clock.
    auto code = [&](int i) { return value("SELECT RandomCode FROM LCX_PigRaceData WHERE PRingNo = ?", {ring(i)}).toInt(); };
    // Three arrivals (rings 2, 4 and 6) give the upload page results to read.
    arrive(2, "2026-08-19T10:14:12.250", code(2));
    arrive(4, "2026-08-19T10:30:00", code(4));
    arrive(6, "2026-08-19T10:31:00", code(6));
    window->selectPage(TfrmClockOP_UTC::UploadTimerResult);
    save(window.get(), "clock-06-upload-empty");
    choose("cbbTimer_UPL", "AB12 / 0819");
    window->uploadPage()->cbbTimer_UPLClick();
    window->uploadPage()->ClockUPLTimer1Timer();
    idle();
    save(window.get(), "clock-07-upload-read");

    window->selectPage(TfrmClockOP_UTC::CreateTimerTrain);
    choose("cbbLoftNo_DLT", "Ann Peeters");
    window->trainPage()->cbbLoftNo_DLTClick();
    idle();
    save(window.get(), "clock-08-train");

    window->selectPage(TfrmClockOP_UTC::SmsDownload);
    save(window.get(), "clock-09-sms");
    // Prints the prompter's messages and errors after the run, as the Races page test does.
    for (const QString &m : club->prompter().messages()) std::printf("clock msg: %s\n", qPrintable(m));
    for (const QString &m : club->prompter().errors()) std::printf("clock err: %s\n", qPrintable(m));
}
