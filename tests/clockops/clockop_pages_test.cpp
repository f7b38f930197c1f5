// Page rules of the clock-operation window that the race night does not pass through.

#include "race_night.h"

#include "clock_grid.h"
#include "clock_session.h"
#include "clock_values.h"
#include "device_modules.h"
#include "marking_page.h"
#include "matching_page.h"
#include "raw_sql.h"
#include "reader_session.h"
#include "sms_page.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

using namespace clockops;

TEST_F(RaceNight, MissingPortIsReportedOnceAndTheListsAreStillFilled)
{
    SetPortOverride(ModuleKind::Reader, club->root() + "/no-such-port");
    window->selectPage(TfrmClockOP_UTC::Matching);
    EXPECT_EQ(combo("cbbLoftNo")->count(), 2); // filled before the port is tried
    idle();
    EXPECT_EQ(club->prompter().messages(),
              QStringList{"Com Port not be actived , Pls Connect Rs232 Cable and restart !\n" + club->root()
                          + "/no-such-port did not open; the port is chosen under \"Reader port :\" above."});
    EXPECT_EQ(window->readerSession()->portName(), club->root() + "/no-such-port");
    // The SMS page needs no device and says nothing.
    club->prompter().clear();
    window->selectPage(TfrmClockOP_UTC::SmsDownload);
    idle();
    EXPECT_TRUE(club->prompter().shown().isEmpty());
}

// The window's sessions own the ports: a page change frees one module and opens the
// other; closing the window frees the port (another module can open it).
TEST_F(RaceNight, PageChangeSwapsTheModuleAndClosingTheWindowFreesThePort)
{
    auto readerFree = [] { return TRaceModule().PortHandle != 0; };
    auto clockFree = [] { return TPigModuV6().PortHandle != 0; };
    window->selectPage(TfrmClockOP_UTC::Marking);
    idle();
    EXPECT_FALSE(readerFree());
    EXPECT_TRUE(clockFree());
    window->selectPage(TfrmClockOP_UTC::CreateTimerRace);
    idle();
    EXPECT_TRUE(readerFree());
    EXPECT_FALSE(clockFree());
    window.reset();
    EXPECT_TRUE(clockFree());
    window = std::make_unique<TfrmClockOP_UTC>(club->context());
    window->selectPage(TfrmClockOP_UTC::SmsDownload);
    idle();
    EXPECT_TRUE(readerFree());
    EXPECT_TRUE(clockFree());
}

TEST_F(RaceNight, MovingARingToAMissingPigeonKeepsItOnItsPigeon)
{
    tieAllRings();
    window->selectPage(TfrmClockOP_UTC::Matching);
    choose("cbbLoftNo", "Bert Maes");
    window->matchingPage()->cbbLoftNoClick();
    choose("cbbPRingNo", "BE-25-9999"); // no such pigeon in this loft
    window->matchingPage()->cbbPRingNoChosen();
    putRing(uid(3), eRing(3));
    club->prompter().answerYes();
    window->matchingPage()->MatchTimer1Timer();
    idle();
    EXPECT_EQ(club->prompter().errors(), QStringList{"Ring association number error !"});
    EXPECT_EQ(value("SELECT UID FROM LCX_PigData WHERE PRingNo = ?", {ring(3)}).toString(), uid(3));
    EXPECT_FALSE(window->matchingPage()->timer()->isActive());
}

TEST_F(RaceNight, MatchingRefusesRingsSignedForOtherUidsAndHandlesARingOnce)
{
    window->selectPage(TfrmClockOP_UTC::Matching);
    choose("cbbLoftNo", "Ann Peeters");
    window->matchingPage()->cbbLoftNoClick();
    choose("cbbPRingNo", ring(0));
    window->matchingPage()->cbbPRingNoChosen();
    putRing(uid(0), "0A1B2C3D", "7F", "unsigned");
    window->matchingPage()->MatchTimer1Timer();
    idle();
    EXPECT_EQ(club->prompter().last(), "Unauthorized eRing !");
    EXPECT_TRUE(value("SELECT E_Ring FROM LCX_PigData WHERE PRingNo = ?", {ring(0)}).toString().isEmpty());

    putRing(uid(0), "0A1B2C3D", "7F");
    window->matchingPage()->cbbPRingNoChosen();
    window->matchingPage()->MatchTimer1Timer();
    idle();
    EXPECT_EQ(value("SELECT E_Ring FROM LCX_PigData WHERE PRingNo = ?", {ring(0)}).toString(), "0A1B2C3D");
    EXPECT_EQ(value("SELECT RandomCode FROM LCX_PigData WHERE PRingNo = ?", {ring(0)}).toInt(), 127);
    // Held again right away: nothing but the radio reset.
    club->prompter().clear();
    window->matchingPage()->cbbPRingNoChosen();
    window->matchingPage()->MatchTimer1Timer();
    idle();
    EXPECT_TRUE(club->prompter().shown().isEmpty());
}

TEST_F(RaceNight, MarkingUnknownRingsWeakRingsAndMarkingAgain)
{
    tieAllRings();
    window->selectPage(TfrmClockOP_UTC::Marking);
    choose("cbbRaceCode", "AB12  08/19");
    window->markingPage()->cbbRaceCodeClick();
    // A ring tied to no pigeon: said once, with a second line that tells a club ring never
    // matched from another club's ring (and one whose signature cannot be told).
    const struct {
        const char *uid, *kind, *reason;
    } unknown[] = {{"E0040177", "club", "tied to no pigeon yet: match it to its pigeon on the \"Matching\" page"},
                   {"E0040178", "foreign", "is not one of this club's rings"},
                   {"E0040179", "unsigned", "is not one of this club's rings"}};
    for (const auto &c : unknown) {
        club->prompter().clear();
        putRing(c.uid, "0A1B2C77", "7F", c.kind);
        window->markingPage()->MarkTimer1Timer();
        idle();
        window->markingPage()->MarkTimer1Timer();
        idle();
        ASSERT_EQ(club->prompter().messages().size(), 1) << c.kind;
        const QString shown = club->prompter().messages()[0];
        EXPECT_EQ(shown.section('\n', 0, 0), "UID Not Match Error !  !");
        EXPECT_TRUE(shown.section('\n', 1).contains(c.uid)) << shown.toStdString();
        EXPECT_TRUE(shown.section('\n', 1).contains(c.reason)) << shown.toStdString();
        EXPECT_TRUE(window->markingPage()->timer()->isActive());
    }
    club->prompter().clear();
    // A weak ring accepts the write but keeps its old code: nothing is stored.
    putRing(uid(2), eRing(2));
    control(*reader, "ring", {"weak", uid(2).toStdString()});
    window->markingPage()->MarkTimer1Timer();
    idle();
    EXPECT_EQ(value("SELECT COUNT(*) FROM LCX_PigRaceData").toInt(), 0);
    // A good ring, then another, then the first again: one entry with the newest code.
    putRing(uid(2), eRing(2));
    window->markingPage()->MarkTimer1Timer();
    idle();
    putRing(uid(3), eRing(3));
    window->markingPage()->MarkTimer1Timer();
    idle();
    putRing(uid(2), eRing(2));
    window->markingPage()->MarkTimer1Timer();
    idle();
    EXPECT_EQ(value("SELECT COUNT(*) FROM LCX_PigRaceData WHERE PRingNo = ?", {ring(2)}).toInt(), 1);
    const std::string page5 = control(*reader, "ring", {"list"});
    EXPECT_EQ(value("SELECT COUNT(*) FROM LCX_PigRaceData").toInt(), 2);
    // The code in the ring is the code of the entry.
    const int stored = value("SELECT RandomCode FROM LCX_PigRaceData WHERE PRingNo = ?", {ring(2)}).toInt();
    EXPECT_NE(page5.find(eRing(2).toStdString() + QStringLiteral("%1").arg(stored, 2, 16, QLatin1Char('0')).toUpper().toStdString()),
              std::string::npos)
        << page5;
    EXPECT_TRUE(window->markingPage()->timer()->isActive());
}

TEST_F(RaceNight, SmsCancelledFileStillOffersTheOthers)
{
    tieAllRings();
    enter(2, 1);
    enter(3, 2);
    window->selectPage(TfrmClockOP_UTC::SmsDownload);
    const QString rings = club->root() + "/RING.txt";
    club->prompter().answerFile(QString()).answerFile(rings).answerFile(QString());
    choose("cbbRaceCodeSMSV6", "AB12 / 0819");
    window->smsPage()->cbbRaceCodeSMSV6Click();
    EXPECT_EQ(club->prompter().unusedAnswers(), 0);
    EXPECT_FALSE(QFile::exists(club->root() + "/COTE.txt"));
    QFile f(rings);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith("01002     Bert Maes                     BE-25-1002          0A1B2C02E0040102      "));
}

// At the main window's page size the Matching grid shows every column title in full
// ("Association Number", "eRing Assigment") and needs no sideways scrolling.
TEST_F(RaceNight, MatchingGridTitlesAreReadable)
{
    window->resize(1100, 660);
    window->show();
    window->selectPage(TfrmClockOP_UTC::Matching);
    choose("cbbLoftNo", "Bert Maes");
    window->matchingPage()->cbbLoftNoClick();
    QApplication::processEvents();
    auto *grid = window->findChild<QTableView *>("dbgrdMatching");
    ASSERT_NE(grid, nullptr);
    EXPECT_GT(grid->model()->rowCount(), 0);
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
    QHeaderView *header = grid->horizontalHeader();
    for (int c = 0; c < header->count(); ++c)
        EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c)) << c;
}

// A database that refuses the marking write: one message, polling stops (so the ring is
// not given a new code every tick) until the race is picked again.
TEST_F(RaceNight, MarkingStopsAtARefusedWriteUntilTheRaceIsPickedAgain)
{
    tieAllRings();
    window->selectPage(TfrmClockOP_UTC::Marking);
    idle();
    choose("cbbRaceCode", "AB12  08/19");
    window->markingPage()->cbbRaceCodeClick();
    RawSql::exec(club->dm(), "CREATE TRIGGER refuse_marking BEFORE INSERT ON LCX_PigRaceData "
                    "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    putRing(uid(2), eRing(2));
    window->markingPage()->MarkTimer1Timer();
    idle();
    EXPECT_EQ(club->prompter().errors(), QStringList{"Update Marking table fail !"});
    EXPECT_FALSE(window->markingPage()->timer()->isActive());
    EXPECT_EQ(value("SELECT COUNT(*) FROM LCX_PigRaceData").toInt(), 0);

    // Picked again with the database willing: the ring's code is the entry's code.
    RawSql::exec(club->dm(), "DROP TRIGGER refuse_marking");
    window->markingPage()->cbbRaceCodeClick();
    EXPECT_TRUE(window->markingPage()->timer()->isActive());
    window->markingPage()->MarkTimer1Timer();
    idle();
    EXPECT_EQ(club->prompter().errors().size(), 1);
    const int stored = value("SELECT RandomCode FROM LCX_PigRaceData WHERE PRingNo = ?", {ring(2)}).toInt();
    const std::string rings = control(*reader, "ring", {"list"});
    EXPECT_NE(rings.find(eRing(2).toStdString() + QStringLiteral("%1").arg(stored, 2, 16, QLatin1Char('0')).toUpper().toStdString()),
              std::string::npos)
        << rings;
}

// The window opens with its heading and what each page is for, not an empty grey area;
// Matching says what it waits for once only the member is chosen.
TEST_F(RaceNight, WindowAndMatchingSayWhatComesNext)
{
    window->resize(1100, 660);
    window->show();
    EXPECT_EQ(window->findChild<QLabel *>("lblClockOperation")->text(), "Clock Operation");
    QLabel *pages = window->findChild<QLabel *>("lblChoosePage");
    ASSERT_NE(pages, nullptr);
    EXPECT_TRUE(pages->isVisible());
    for (const char *page : {"Matching", "Marking", "Create Timer Race", "UpLoad Timer Result", "SMS Download"})
        EXPECT_TRUE(pages->text().contains(page)) << page;

    window->selectPage(TfrmClockOP_UTC::Matching);
    idle();
    choose("cbbLoftNo", "Bert Maes");
    window->matchingPage()->cbbLoftNoClick();
    QLabel *hint = window->findChild<QLabel *>("lblMatchHint");
    EXPECT_TRUE(hint->text().contains("\"Registration Number :\"")) << hint->text().toStdString();
    window->matchingPage()->cbbPRingNoChosen(); // Enter in the empty box: nothing to match yet
    EXPECT_FALSE(window->matchingPage()->timer()->isActive());
    EXPECT_TRUE(hint->text().contains("first"));
    choose("cbbPRingNo", ring(3));
    window->matchingPage()->cbbPRingNoChosen();
    EXPECT_TRUE(window->matchingPage()->timer()->isActive());
    EXPECT_EQ(hint->text(), "Hold the ring of " + ring(3) + " to the reader.");
}

// The clock's port is chosen on the window: kept in LCXS.ini as ClockPort and used at once
// by the page at hand, without a restart or editing the file.
TEST_F(RaceNight, ClockPortChosenOnTheWindowIsKeptAndUsed)
{
    const QString clockPath = QString::fromStdString(clock->path());
    const QString wrong = club->root() + "/no-such-clock";
    ASSERT_TRUE(writeIniValue(club->paths().iniFile(), "Parameter", "ClockPort", wrong));
    SetPortOverride(ModuleKind::Clock, QString());
    window = std::make_unique<TfrmClockOP_UTC>(club->context());
    window->setReportPresenter([](const club::reports::TReportForm &, QWidget *) {});
    QComboBox *port = combo("cbbClockPort");
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->currentText(), wrong);
    window->selectPage(TfrmClockOP_UTC::CreateTimerRace);
    idle();
    ASSERT_EQ(club->prompter().messages().size(), 1);
    EXPECT_TRUE(club->prompter().messages()[0].contains("\"Clock port :\""));

    club->prompter().clear();
    port->setCurrentText(clockPath);
    emit port->textActivated(clockPath);
    idle();
    EXPECT_EQ(readIniValue(club->paths().iniFile(), "Parameter", "ClockPort"), clockPath);
    EXPECT_EQ(window->clockSession()->portName(), clockPath);
    EXPECT_TRUE(club->prompter().shown().isEmpty()) << club->prompter().last().toStdString();
    tieAllRings();
    enter(2, 0x32);
    loadBert();
    EXPECT_TRUE(club->prompter().errors().isEmpty()) << club->prompter().errors().join('|').toStdString();
    EXPECT_EQ(control(*clock, "status", {}).substr(0, 13), "race=AB120819");
}

// A clock set up for another identity refuses the club; the identity is corrected on the
// window, kept in LCXS.ini as SysID and used at once.
TEST_F(RaceNight, SystemIdentityChosenOnTheWindowIsKeptAndUsed)
{
    ASSERT_TRUE(writeIniValue(club->paths().iniFile(), "Parameter", "SysID", "999"));
    window = std::make_unique<TfrmClockOP_UTC>(club->context());
    window->setReportPresenter([](const club::reports::TReportForm &, QWidget *) {});
    auto *sysId = window->findChild<QLineEdit *>("edtSysID");
    ASSERT_NE(sysId, nullptr);
    EXPECT_EQ(sysId->text(), "999");
    tieAllRings();
    enter(2, 0x32);
    loadBert();
    ASSERT_EQ(club->prompter().errors().size(), 1);
    EXPECT_TRUE(club->prompter().errors()[0].contains("\"System ID :\"")) << club->prompter().errors()[0].toStdString();
    EXPECT_EQ(control(*clock, "status", {}).substr(0, 10), "race=none ");

    club->prompter().clear();
    sysId->setText(kSysId);
    emit sysId->editingFinished();
    idle();
    EXPECT_EQ(readIniValue(club->paths().iniFile(), "Parameter", "SysID"), kSysId);
    loadBert();
    EXPECT_TRUE(club->prompter().errors().isEmpty()) << club->prompter().errors().join('|').toStdString();
    EXPECT_EQ(control(*clock, "status", {}).substr(0, 13), "race=AB120819");
}

// The second race of the season: pigeons that flew the first one are on its marking list
// too (they were left out), with no entry until they are marked for this race.
TEST_F(RaceNight, MarkingListHoldsPigeonsThatFlewAnEarlierRace)
{
    club->dm().insertRow("LCX_RaceData", {{"ClubID", "C01"}, {"LiberCode", "AB12"}, {"LiberSite", "Orleans"},
                                         {"LiberDate", raceDate().addDays(7)}, {"LiberTime", QTime(7, 0)},
                                         {"RaceCode", "AB120826"}});
    enter(2, 0x32); // flew the race of 19 August
    club->dm().insertRow("LCX_PigRaceData", {{"ClubID", "C01"}, {"LiberCode", "AB12"},
                                             {"LiberDate", raceDate().addDays(7)}, {"PRingNo", ring(3)},
                                             {"RandomCode", 0x33}});
    window->selectPage(TfrmClockOP_UTC::Marking);
    idle();
    choose("cbbRaceCode", "AB12  08/26");
    window->markingPage()->cbbRaceCodeClick();
    auto *grid = window->findChild<ClockGrid *>("dbgrdMarking");
    ASSERT_EQ(grid->rowCount(), 24);
    QMap<QString, QString> entryOf;
    for (int r = 0; r < grid->rowCount(); ++r)
        entryOf.insert(grid->cell(r, 1), grid->cell(r, 4));
    EXPECT_EQ(entryOf.value(ring(2), "missing"), "");
    EXPECT_EQ(entryOf.value(ring(3), "missing"), "AB12");
    EXPECT_EQ(entryOf.value(ring(4), "missing"), "");
}
