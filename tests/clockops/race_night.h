/*
 * Provides a test fixture with a demo club in a temporary folder, the race clock and ring reader
 * emulated on pseudo-terminals, and the clock-operation window built over them. SetUp must run in
 * a fixed order: the club and its SysID first, then both emulators, then the port overrides, and
 * only then the window, so that the window's sessions open the emulators' paths. The remaining
 * helpers either drive the window's combo boxes and slots by object name, or write straight into
 * the tables that Matching and Marking would fill. idle() is what lets a test wait for the device
 * steps the window starts to come back.
 */
#pragma once
// A demo club in a temporary folder, the race clock and the ring reader emulated on
// pseudo-terminals, and the clock-operation window driven offscreen.

#include "clock_printouts.h"
#include "club_ini.h"
#include "clockop_window.h"
#include "dm_lcxs.h"
#include "port_finding.h"
#include "temp_club.h"

#include "devsim/emulator.h"
#include "raw_sql.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTextStream>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

class RaceNight : public ::testing::Test {
protected:
    // The engine of the club database; PostgreSQL variants override it.
    virtual DbEngine engine() const { return DbEngine::SQLite; }

    // The same SysID goes into the club's ini file and becomes the clock's identity, so the two
    // agree. The clock is also given kDevNo as its device number.
    static constexpr const char *kSysId = "123";
    static constexpr const char *kDevNo = "4C380001";

    void SetUp() override
    {
        // A TZ of UTC0 makes local time equal UTC, so the seeded local date-times and the UTC
        // texts sent to the clock are the same clock times.
        setenv("TZ", "UTC0", 1);
        tzset();
        // PostgreSQL variants are skipped unless the server is available. Without the skip,
        // TempClub construction would fail the ASSERT below.
        if (engine() == DbEngine::PostgreSQL && !TempClub::postgresAvailable())
            GTEST_SKIP() << "CLUB_TEST_PG is not set";
        club = std::make_unique<TempClub>(engine());
        ASSERT_TRUE(club->ok()) << club->error().toStdString();
        ASSERT_TRUE(writeIniValue(club->paths().iniFile(), "Parameter", "SysID", kSysId));
        // Each emulator exposes a pseudo-terminal path. The control() calls configure the clock
        // before any session opens it.
        clock = devsim::Emulator::start("raceclock");
        reader = devsim::Emulator::start("ringreader5");
        control(*clock, "identity", {kSysId});
        control(*clock, "devno", {kDevNo});
        // These overrides must be in place before the window is constructed below; TearDown clears
        // them again so they do not carry over into the next test.
        clockops::SetPortOverride(clockops::ModuleKind::Clock, QString::fromStdString(clock->path()));
        clockops::SetPortOverride(clockops::ModuleKind::Reader, QString::fromStdString(reader->path()));
        TfrmClockOP_UTC::setSettleMilliseconds(0);
        window = std::make_unique<TfrmClockOP_UTC>(club->context());
        // Each report is written as reportN.pdf in the club root, where N is the count already
        // written: the first is report0.pdf, the next report1.pdf. Its path is appended to
        // reports, in order, for pdfText.
        window->setReportPresenter([this](const club::reports::TReportForm &report, QWidget *) {
            const QString path = club->root() + QStringLiteral("/report%1.pdf").arg(reports.size());
            QString error;
            EXPECT_TRUE(report.writePdf(path, &error)) << error.toStdString();
            reports << path;
        });
        seed();
    }

    void TearDown() override
    {
        window.reset(); // its sessions close the ports
        // This runs only after window.reset(), so no session is still using the override paths
        // when they are cleared.
        clockops::SetPortOverride(clockops::ModuleKind::Clock, QString());
        clockops::SetPortOverride(clockops::ModuleKind::Reader, QString());
    }

    // Runs a control verb on the emulated device and returns its reply. An unknown verb throws,
    // which fails the test instead of silently doing nothing.
    static std::string control(devsim::Emulator &emu, const std::string &verb, const std::vector<std::string> &args)
    {
        return emu.with_device([&](devsim::Device &d, devsim::LinkState &) {
            std::string reply;
            if (!d.control(verb, args, reply))
                throw std::runtime_error("unknown verb " + verb);
            return reply;
        });
    }

    // Lofts 01001 (2 pigeons) and 01002 (22 pigeons), race AB12 on 19 Aug 2026 06:30.
    void seed()
    {
        TdmLCXS &dm = club->dm();
        dm.insertRow("LCX_ClubData", {{"ClubID", "C01"}, {"ClubName", "Demo Club"}, {"Mode", 0}});
        dm.insertRow("LCX_LoftData", {{"AssociationCode", "BE"}, {"LoftNo", "01001"}, {"LoftName", "Ann Peeters"},
                                      {"LoftLon", "E004'21:30.25"}, {"LoftLat", "N050'51:10.50"}});
        dm.insertRow("LCX_LoftData", {{"AssociationCode", "BE"}, {"LoftNo", "01002"}, {"LoftName", "Bert Maes"},
                                      {"LoftLon", "E004'30:00.00"}, {"LoftLat", "N051'00:00.00"}, {"PhoneNo", "0470"}});
        dm.insertRow("LCX_FeatherColor", {{"ColorType", "BB"}, {"FeathColor", "Blue bar"}});
        // Pigeon i goes to loft 01001 for i < 2 and to 01002 otherwise, which gives 2 and 22
        // pigeons. Its registration number is 1000 + i, matching ring(i); even i are "C" and odd i
        // are "H". For example, i = 2 gives BE-25-1002 in loft 01002, sex C.
        for (int i = 0; i < 24; ++i)
            dm.insertRow("LCX_PigData", {{"LoftNo", i < 2 ? "01001" : "01002"}, {"PRingNo", ring(i)},
                                         {"RCountry", "BE"}, {"RYear", "2025"}, {"RRegLetter", ""},
                                         {"RRegNumber", QStringLiteral("%1").arg(1000 + i)},
                                         {"Sex", i % 2 ? "H" : "C"}, {"ColorType", "BB"}});
        dm.insertRow("LCX_RaceData", {{"ClubID", "C01"}, {"LiberCode", "AB12"}, {"LiberSite", "Orleans"},
                                      {"LiberDate", raceDate()}, {"LiberTime", QTime(6, 30)},
                                      {"LiberLon", "E001'54:30"}, {"LiberLat", "N047'54:10"}, {"RaceCode", "AB120819"}});
        dm.insertRow("LCX_LiberateSite", {{"LiberCode", "AB12"}, {"LiberSite", "Orleans"}});
        // Each loft gets a distance row for release point AB12.
        dm.insertRow("LCX_LoftLibPointDist", {{"LiberCode", "AB12"}, {"LoftNo", "01001"}, {"Miles", 320}, {"Yards", 320000}});
        dm.insertRow("LCX_LoftLibPointDist", {{"LiberCode", "AB12"}, {"LoftNo", "01002"}, {"Miles", 330}, {"Yards", 330000}});
    }

    static QDate raceDate() { return QDate(2026, 8, 19); }
    static QString ring(int i) { return QStringLiteral("BE-25-%1").arg(1000 + i); }
    // i is written as two uppercase hex digits: uid(10) is "E004010A" and eRing(10) is "0A1B2C0A".
    static QString uid(int i) { return QStringLiteral("E00401%1").arg(i, 2, 16, QLatin1Char('0')).toUpper(); }
    static QString eRing(int i) { return QStringLiteral("0A1B2C%1").arg(i, 2, 16, QLatin1Char('0')).toUpper(); }

    void putRing(const QString &uidText, const QString &identity, const QString &rc = "7F", const QString &kind = "club")
    {
        // Any ring already on the reader is removed first, so the new one is seen as a fresh
        // placement.
        control(*reader, "ring", {"remove"});
        control(*reader, "ring", {kind.toStdString(), uidText.toStdString(), identity.toStdString(), rc.toStdString()});
    }
    void noRing() { control(*reader, "ring", {"remove"}); }

    QComboBox *combo(const char *name) { return window->findChild<QComboBox *>(name); }
    // Selects the item with exactly this text if there is one; otherwise it sets the edit text. A
    // missing combo fails the ASSERT, but that only returns from choose(), not from the test.
    void choose(const char *name, const QString &text)
    {
        QComboBox *c = combo(name);
        ASSERT_NE(c, nullptr) << name;
        const int i = c->findText(text);
        if (i >= 0)
            c->setCurrentIndex(i);
        else
            c->setEditText(text);
    }

    QString pdfText(const QString &path)
    {
        QProcess p;
        // The text is extracted with layout kept and written to stdout. The wait is capped at 20
        // s, and if the tool cannot run, the result is an empty string.
        p.start("pdftotext", {"-layout", path, "-"});
        p.waitForFinished(20000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // Shortcuts that write what Matching and Marking would have written.
    void tieAllRings()
    {
        // Ties all 24 pigeons in one go: each gets eRing(i), uid(i) and RandomCode 127, so tests
        // can skip the Matching page.
        for (int i = 0; i < 24; ++i)
            RawSql::exec(club->dm(), "UPDATE LCX_PigData SET E_Ring = ?, UID = ?, RandomCode = 127 WHERE PRingNo = ?",
                           {eRing(i), uid(i), ring(i)});
    }
    void enter(int i, int code)
    {
        // Marks pigeon i for race AB12 with the given random code, with a marked time of 20:00 on
        // the day before the race.
        club->dm().insertRow("LCX_PigRaceData", {{"ClubID", "C01"}, {"LiberCode", "AB12"}, {"LiberDate", raceDate()},
                                                {"PRingNo", ring(i)}, {"RandomCode", code},
                                                {"MarkedTime", QDateTime(raceDate().addDays(-1), QTime(20, 0))}});
    }
    void loadBert()
    {
        window->selectPage(TfrmClockOP_UTC::CreateTimerRace);
        choose("cbbRaceCode_DLR", "AB12 / 0819");
        // The page's slots are called by name through the meta-object system, the same way a combo
        // click would reach them.
        QMetaObject::invokeMethod(window->findChild<QWidget *>("tsCrtTimerRace"), "cbbRaceCode_DLRClick");
        choose("CbbLoftNo_DLR", "Bert Maes");
        QMetaObject::invokeMethod(window->findChild<QWidget *>("tsCrtTimerRace"), "CbbLoftNo_DLRClick");
        idle();
    }
    void readBack(const QString &race = "AB12 / 0819")
    {
        window->selectPage(TfrmClockOP_UTC::UploadTimerResult);
        choose("cbbTimer_UPL", race);
        QWidget *page = window->findChild<QWidget *>("tsGetTimerResult");
        // The upload timer's slot is invoked directly, once, instead of waiting for the timer to
        // fire; idle() then waits for the read-out it starts.
        QMetaObject::invokeMethod(page, "cbbTimer_UPLClick");
        QMetaObject::invokeMethod(page, "ClockUPLTimer1Timer");
        idle();
    }
    void arrive(int i, const char *utc, int random)
    {
        // Queues an arrival on the emulated clock: the pigeon's eRing, the UTC time text, the
        // random code and its UID.
        control(*clock, "arrive", {eRing(i).toStdString(), utc, std::to_string(random), uid(i).toStdString()});
    }

    // Waits until the window's device sessions have no step on its way: their results
    // arrive as events, the thread blocks until one comes (the timer only makes sure the
    // time limit is looked at).
    void idle()
    {
        QElapsedTimer waited;
        waited.start();
        QTimer wake;
        // The cap on the wait is 120 s. Once it passes, the loop ends and the ASSERT below fails
        // if the window is still busy.
        wake.start(100);
        while (window->busy() && waited.elapsed() < 120000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        ASSERT_FALSE(window->busy()) << "a device step did not come back";
    }

    QVariant value(const QString &sql, const QVariantList &params = {}) { return RawSql::scalar(club->dm(), sql, params); }

    std::unique_ptr<TempClub> club;
    std::unique_ptr<devsim::Emulator> clock, reader;
    std::unique_ptr<TfrmClockOP_UTC> window;
    // PDF paths in the order the report presenter wrote them.
    QStringList reports;
};
