#pragma once
// The demo club as a new user gets it: a club folder made by "clubmgr --init-db --demo",
// the main window with the program's own pages, and the demo devices with their control
// window, all offscreen.

#include "clockop_window.h"
#include "club_context.h"
#include "club_ini.h"
#include "club_pages.h"
#include "demo_devices.h"
#include "dm_lcxs.h"
#include "menu_window.h"
#include "raw_sql.h"
#include "report_form.h"
#include "scripted_prompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Failure messages show texts as texts.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

class DemoEvening : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString clubDir = dir.path() + "/club";
        QProcess init;
        init.start(QStringLiteral(CLUBMGR_PROGRAM), {"--club", clubDir, "--init-db", "--demo"});
        ASSERT_TRUE(init.waitForFinished(60000));
        ASSERT_EQ(init.exitCode(), 0) << init.readAllStandardError().toStdString();
        // As the program does: the club folder is the working folder.
        previousDir = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(clubDir));
        dm = std::make_unique<TdmLCXS>("LCXS.udl");
        ASSERT_TRUE(dm->isOpen()) << dm->openError().toStdString();
        context = ClubContext{dm.get(), &ui, ClubPaths{clubDir}, [] {}, {}};
        devices = std::make_unique<clockops::DemoDevices>(readIniValue(context.paths.iniFile(), "Parameter", "SysID"));
        demo = std::make_unique<clockops::TfrmDemoDevices>(*devices, *dm);
        TfrmClockOP_UTC::setSettleMilliseconds(0);
        window = std::make_unique<TfrmMenu_UTC>(context);
        window->setStartupBackupEnabled(false);
        installClubPages(*window);
        demo->addOpenAction(window.get());
        window->resize(1100, 720);
        window->show();
        demo->show();
    }

    void TearDown() override
    {
        window.reset(); // the clock window's sessions close their ports
        demo.reset();
        devices.reset();
        dm.reset();
        QDir::setCurrent(previousDir);
    }

    // Waits for an outcome of the program (a device exchange, a timer of a page) while the
    // event loop runs; false after the time-out.
    template <class Pred> static bool waitFor(Pred done, int ms = 10000) { return QTest::qWaitFor(done, ms); }
    // Waits until no device step of the clock window is on its way.
    static bool settled(TfrmClockOP_UTC *clock) { return waitFor([clock] { return !clock->busy(); }, 60000); }

    template <class T = QWidget> static T *find(QWidget *in, const char *name)
    {
        T *w = in->findChild<T *>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static void click(QWidget *in, const char *name)
    {
        if (auto *b = find<QAbstractButton>(in, name))
            b->click();
    }
    static void choose(QWidget *in, const char *name, const QString &text)
    {
        QComboBox *c = find<QComboBox>(in, name);
        if (!c)
            return;
        const int i = c->findText(text);
        EXPECT_GE(i, 0) << name << ": no " << text.toStdString();
        c->setCurrentIndex(i);
    }
    static void chooseStarting(QWidget *in, const char *name, const QString &start)
    {
        QComboBox *c = find<QComboBox>(in, name);
        const int i = c ? c->findText(start, Qt::MatchStartsWith) : -1;
        EXPECT_GE(i, 0) << name << ": no " << start.toStdString();
        if (c)
            c->setCurrentIndex(i);
    }

    // The demo window's lists: picks the line of a ring number.
    void demoRing(const char *box, const QString &pRingNo)
    {
        QComboBox *c = find<QComboBox>(demo.get(), box);
        const int i = c ? c->findData(pRingNo, Qt::UserRole) : -1;
        ASSERT_GE(i, 0) << box << ": no " << pRingNo.toStdString();
        c->setCurrentIndex(i);
    }
    void clickDemo(const char *name) { click(demo.get(), name); }
    QString demoStatus() { return find<QLabel>(demo.get(), "lblDemoStatus")->text(); }

    QVariant value(const QString &sql, const QVariantList &params = {}) { return RawSql::scalar(*dm, sql, params); }
    QVariantList column(const QString &sql, const QVariantList &params = {})
    {
        QSqlQuery q = RawSql::exec(*dm, sql, params);
        QVariantList out;
        while (q.next())
            out << q.value(0);
        return out;
    }

    // A printout as the user would save it, kept as a PDF file.
    void keep(const club::reports::TReportForm &report)
    {
        const QString path = dir.path() + QStringLiteral("/report%1.pdf").arg(reports.size());
        QString error;
        EXPECT_TRUE(report.writePdf(path, &error)) << error.toStdString();
        reports << path;
    }
    static QString pdfText(const QString &path)
    {
        QProcess p;
        p.start("pdftotext", {"-layout", path, "-"});
        p.waitForFinished(20000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    QTemporaryDir dir;
    QString previousDir;
    ScriptedPrompter ui;
    std::unique_ptr<TdmLCXS> dm;
    ClubContext context;
    std::unique_ptr<clockops::DemoDevices> devices;
    std::unique_ptr<clockops::TfrmDemoDevices> demo;
    std::unique_ptr<TfrmMenu_UTC> window;
    QStringList reports;
};
