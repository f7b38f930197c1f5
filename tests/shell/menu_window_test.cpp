/*
 * Checks the main menu window: its tool-bar actions with their captions and Alt shortcuts, its
 * main panel and picture, and that it starts with no page. Pages open one at a time into the main
 * panel. Opening another page, or closing the window, closes and destroys the current one. Pages
 * come from per-kind factories, and a kind without one opens a placeholder. The first show runs a
 * startup backup once, after a self-closing box, and two clubs in sibling folders each keep their
 * own backup in the shared Backup folder.
 */
#include "backup_summary.h"
#include "club_folder.h"
#include "home_page.h"
#include "menu_window.h"
#include "temp_club.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QStatusBar>

#include <gtest/gtest.h>

namespace {

// A page that records being closed, as pages that save on leaving need.
class ProbePage : public QWidget {
public:
    // closes points at a counter owned by the test, which must outlive the page.
    ProbePage(QWidget* parent, int* closes) : QWidget(parent), closes_(closes) {}

protected:
    // Counts each close event, so the tests can show that a page being left is closed and not only
    // deleted.
    void closeEvent(QCloseEvent* e) override
    {
        ++*closes_;
        QWidget::closeEvent(e);
    }

private:
    int* closes_;
};

class MenuWindowTest : public ::testing::Test {
protected:
    // Every test needs a working temporary club; if there is none, the test stops with the club's
    // error text.
    void SetUp() override { ASSERT_TRUE(club.ok()) << club.error().toStdString(); }
    TempClub club;
};

TEST_F(MenuWindowTest, ToolBarPanelAndStatusBar)
{
    TfrmMenu_UTC w(club.context());
    EXPECT_EQ(w.windowTitle(), "Volaro Club Management V6");
    const struct {
        PageKind kind;
        const char* caption;
        const char* key;
    } buttons[] = {{PageKind::Home, "&H Home", "Alt+H"},
                   {PageKind::ClockOperation, "&C Clock Operation", "Alt+C"},
                   {PageKind::Member, "&M Member", "Alt+M"},
                   {PageKind::Races, "&R Races", "Alt+R"},
                   {PageKind::Setup, "&S Setup", "Alt+S"}};
    for (const auto& b : buttons) {
        ASSERT_NE(w.pageAction(b.kind), nullptr);
        EXPECT_EQ(w.pageAction(b.kind)->text(), QString(b.caption));
        EXPECT_EQ(w.pageAction(b.kind)->shortcut(), QKeySequence(QString(b.key)));
    }
    ASSERT_NE(w.findChild<QWidget*>("pnlMain"), nullptr);
    auto* picture = w.findChild<QLabel*>("imgMain");
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(w.statusBar()->currentMessage().isEmpty());
    EXPECT_EQ(w.currentPage(), nullptr);
}

TEST_F(MenuWindowTest, OnePageAtATimeAndTheOldOneIsDestroyed)
{
    int closes = 0;
    TfrmMenu_UTC w(club.context());
    // The startup backup is switched off so that only page changes happen in this test.
    w.setStartupBackupEnabled(false);
    w.setPageFactory(PageKind::Member, [&closes](const ClubContext&, QWidget* p) { return new ProbePage(p, &closes); });
    w.setPageFactory(PageKind::Home, [](const ClubContext& c, QWidget* p) { return new TfrmHome(c, p); });
    w.show();

    w.pageAction(PageKind::Member)->trigger();
    // A QPointer becomes null when its page is deleted, which shows the old page was destroyed and
    // not merely hidden.
    QPointer<QWidget> member = w.currentPage();
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(TfrmMenu_UTC::openPageOf(PageKind::Member), member.data());
    EXPECT_EQ(member->parentWidget(), w.findChild<QWidget*>("pnlMain"));
    EXPECT_TRUE(member->isVisible());

    w.pageAction(PageKind::Home)->trigger();
    // Switching to Home closes the member page once, and openPageOf no longer finds it.
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(member.isNull());
    EXPECT_EQ(TfrmMenu_UTC::openPageOf(PageKind::Member), nullptr);
    EXPECT_NE(qobject_cast<TfrmHome*>(w.currentPage()), nullptr);
    EXPECT_EQ(w.findChildren<TfrmHome*>().size(), 1);

    // Pages without a factory yet still open (as placeholders).
    w.openPage(PageKind::Races);
    EXPECT_NE(w.currentPage(), nullptr);
    EXPECT_EQ(w.findChildren<TfrmHome*>().size(), 0);

    w.openPage(PageKind::Member);
    QPointer<QWidget> last = w.currentPage();
    // Closing the window also closes the open member page, which brings the count to 2.
    w.close();
    EXPECT_EQ(closes, 2);
    EXPECT_TRUE(last.isNull());
}

TEST_F(MenuWindowTest, FirstShowRunsTheStartupBackupOnceAfterTheSelfClosingBox)
{
    TfrmMenu_UTC w(club.context());
    QSignalSpy done(&w, &TfrmMenu_UTC::startupBackupDone);
    w.show();
    // The backup runs after the show, so the test waits up to 5 s for its signal.
    ASSERT_TRUE(done.wait(5000));
    EXPECT_EQ(club.prompter().texts(ScriptedPrompter::Kind::Information), QStringList{"Access DB Backup Now, Pls. Wait !"});
    // The information box closes itself after 2000 ms.
    EXPECT_EQ(club.prompter().lastAutoCloseMs(), 2000);
    EXPECT_TRUE(QFileInfo::exists(club.paths().currentBackup()));
    w.hide();
    // A second show of the same window must not start another backup: no signal comes within 200
    // ms, and only one was recorded in all.
    w.show();
    EXPECT_FALSE(done.wait(200));
    EXPECT_EQ(done.size(), 1);
}

// Two clubs in sibling folders share the Backup folder: each start keeps that club's own
// backup, never the other's.
TEST_F(MenuWindowTest, TwoClubsStartedInTurnKeepABackupEach)
{
    // The second club sits in a subfolder of the first club's root, so both clubs resolve the same
    // Backup folder.
    const QString secondDir = club.root() + "/second";
    QString error;
    ASSERT_TRUE(initClubFolder(secondDir, &error)) << error.toStdString();
    TdmLCXS second(secondDir + "/LCXS.udl");
    ASSERT_TRUE(second.isOpen());
    club.dm().insertRow("LCX_ClubData", {{"ClubID", "VDC"}, {"ClubName", "Demo Club"}});
    second.insertRow("LCX_ClubData", {{"ClubID", "NEW"}, {"ClubName", "Second Club"}});
    ClubContext secondContext = club.context();
    secondContext.dm = &second;
    secondContext.paths.clubDir = secondDir;

    // Each start shows a fresh window and waits up to 10 s for its backup; the window is destroyed
    // on return.
    auto start = [](const ClubContext& context) {
        TfrmMenu_UTC w(context);
        QSignalSpy done(&w, &TfrmMenu_UTC::startupBackupDone);
        w.show();
        return done.wait(10000);
    };
    // Gives the club name stored in a backup file or, when the file cannot be read, the reason, so
    // a failed check shows why.
    auto clubIn = [](const QString& file) {
        ClubSummary s;
        QString why;
        return summarizeBackup(file, &s, &why) ? s.clubName : why;
    };
    ASSERT_TRUE(start(club.context()));
    ASSERT_TRUE(start(secondContext));
    ASSERT_TRUE(start(club.context()));   // DBBackupDays empty: the first club's backup rotates

    const QString backupDir = club.paths().backupDir();
    EXPECT_EQ(ClubPaths{secondDir}.backupDir(), backupDir);
    QStringList files = QDir(backupDir).entryList(QDir::Files);
    // After sorting, the rotated copy "[club] <suffix>" comes before "[club].bak" because a space
    // sorts before a dot, and "[second].bak" comes last.
    files.sort();
    ASSERT_EQ(files.size(), 3) << files.join(", ").toStdString();
    EXPECT_EQ(files[1], "Volaro_Europe [club].bak");
    EXPECT_EQ(files[2], "Volaro_Europe [second].bak");
    EXPECT_TRUE(files[0].startsWith("Volaro_Europe [club] ")) << files[0].toStdString();
    // Both of the first club's files hold its data and the second club's file holds the second
    // club, so no start overwrote the other club's backup.
    EXPECT_EQ(clubIn(backupDir + "/" + files[0]), "Demo Club");
    EXPECT_EQ(clubIn(backupDir + "/" + files[1]), "Demo Club");
    EXPECT_EQ(clubIn(backupDir + "/" + files[2]), "Second Club");
}

} // namespace
