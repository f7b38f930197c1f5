// A new club's first evening: the club folder made by "clubmgr --init-db" (no demo club),
// the program's main window with its pages, a new secretary who only clicks and types:
// no right-click, no file editing. From the empty club to its first two races, a week apart.

#include "club_context.h"
#include "club_pages.h"
#include "club_queries.h"
#include "dm_lcxs.h"
#include "menu_window.h"
#include "raw_sql.h"
#include "scripted_prompter.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <memory>

namespace {

class FirstEvening : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString clubDir = dir.path() + "/club";
        QProcess init;
        init.start(QStringLiteral(CLUBMGR_PROGRAM), {"--club", clubDir, "--init-db"});
        ASSERT_TRUE(init.waitForFinished(60000));
        ASSERT_EQ(init.exitCode(), 0) << init.readAllStandardError().toStdString();
        previousDir = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(clubDir));
        dm = std::make_unique<TdmLCXS>("LCXS.udl");
        ASSERT_TRUE(dm->isOpen()) << dm->openError().toStdString();
        context = ClubContext{dm.get(), &ui, ClubPaths{clubDir}, [] {}, {}};
        window = std::make_unique<TfrmMenu_UTC>(context);
        window->setStartupBackupEnabled(false);
        installClubPages(*window);
        window->resize(1100, 720);
        window->show();
    }
    void TearDown() override
    {
        window.reset();
        dm.reset();
        QDir::setCurrent(previousDir);
    }

    // The tool bar button of a page.
    QWidget *open(PageKind kind)
    {
        window->pageAction(kind)->trigger();
        return window->currentPage();
    }
    template <class T = QWidget> T *find(const char *name)
    {
        T *w = window->currentPage() ? window->currentPage()->findChild<T *>(name) : nullptr;
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void click(const char *name) { QTest::mouseClick(find<QAbstractButton>(name), Qt::LeftButton); }
    void type(const char *name, const QString &text)
    {
        QWidget *w = find(name);
        w->setFocus();
        QTest::keyClicks(w, text);
    }
    void typeInto(QWidget *w, const QString &text)
    {
        w->setFocus();
        QTest::keyClicks(w, text);
    }
    QStringList items(const char *box)
    {
        QStringList out;
        QComboBox *c = find<QComboBox>(box);
        for (int i = 0; c && i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    }
    QVariant value(const QString &sql) { return RawSql::scalar(*dm, sql); }

    QTemporaryDir dir;
    QString previousDir;
    ScriptedPrompter ui;
    std::unique_ptr<TdmLCXS> dm;
    ClubContext context;
    std::unique_ptr<TfrmMenu_UTC> window;
};

TEST_F(FirstEvening, FromAnEmptyClubToItsFirstRacesThroughTheWindowsOnly)
{
    // ---- Setup: the club's own settings, typed in; the club list beside the abbreviation
    // is left alone, as a new secretary leaves an unlabelled list.
    open(PageKind::Setup);
    type("edtAssociation", "NPO");
    type("edtClubName", "Zuiderhout");
    type("edtClubAbbt", "zh");
    find<QLineEdit>("edtDay")->clear();
    type("edtDay", "7");

    // ---- Races: leaving Setup saved it, and the club is in the Races page's club list.
    open(PageKind::Races);
    EXPECT_TRUE(ui.shown().isEmpty()) << ui.last().toStdString();
    EXPECT_EQ(items("combClub"), QStringList{"Zuiderhout"});
    EXPECT_EQ(value("SELECT DBBackupDays FROM LCX_ClubData").toInt(), 7);

    // The first race, from a site the club has never used.
    click("btnAddNew");
    click("chkLibPoint");
    type("edtlibSiteAbbriv", "orl");
    QComboBox *site = find<QComboBox>("combLibSite");
    typeInto(site->lineEdit(), "Orleans");
    type("edtLibCode", "1A03");
    find<QDateEdit>("dtpLibDate")->setDate(QDate(2027, 5, 1));
    find<QTimeEdit>("dtpLibTime")->setTime(QTime(7, 15));
    click("btnSave");
    EXPECT_TRUE(ui.shown().isEmpty()) << ui.last().toStdString();

    // A week later from the same site: chosen from the site list, which fills its code.
    click("btnAddNew");
    const int orleans = site->findText("Orleans");
    ASSERT_GE(orleans, 0);
    site->setCurrentIndex(orleans);
    emit site->textActivated("Orleans");
    EXPECT_EQ(find<QLineEdit>("edtLibCode")->text(), "1A03");
    find<QDateEdit>("dtpLibDate")->setDate(QDate(2027, 5, 8));
    find<QTimeEdit>("dtpLibTime")->setTime(QTime(7, 30));
    click("btnSave");
    EXPECT_TRUE(ui.shown().isEmpty()) << ui.last().toStdString();

    EXPECT_EQ(value("SELECT COUNT(*) FROM LCX_RaceData WHERE ClubID = 'ZH' AND LiberCode = '1A03'").toInt(), 2);
    EXPECT_EQ(value("SELECT COUNT(*) FROM LCX_LiberateSite").toInt(), 1);
    EXPECT_EQ(find<QTableView>("dbgrd1")->model()->rowCount(), 2);
}

} // namespace
