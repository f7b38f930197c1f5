// The main window on the demo club, page by page and panel by panel, and the Demo devices
// window, rendered to PNG like the other screens (CLUB_SCREENS_DIR, default /tmp/club-screens).
#include "club_pages.h"
#include "demo_club.h"
#include "demo_devices.h"
#include "loft_list_panel.h"
#include "member_page.h"
#include "menu_window.h"
#include "temp_club.h"

#include <QApplication>
#include <QDir>

#include <gtest/gtest.h>

namespace {

// Lets pending events run so the grab shows the laid-out, painted window. It then writes the PNG
// into CLUB_SCREENS_DIR, creating the folder if needed.
void save(QWidget *w, const QString &name)
{
    QApplication::processEvents();
    const QString dir = qEnvironmentVariable("CLUB_SCREENS_DIR", "/tmp/club-screens");
    QDir().mkpath(dir);
    EXPECT_TRUE(w->grab().save(dir + "/" + name + ".png")) << name.toStdString();
}

} // namespace

TEST(Screens, MainWindowOnTheDemoClub)
{
    TempClub club;
    ASSERT_TRUE(club.ok());
    fillDemoClub(club.dm());
    TfrmMenu_UTC window(club.context());
    // Turns off the backup that the first show would otherwise run, so the pictures show only the
    // pages.
    window.setStartupBackupEnabled(false);
    installClubPages(window);
    window.resize(1100, 720);
    window.show();
    save(&window, "main-00-start");
    window.openPage(PageKind::Home);
    save(&window, "main-01-home");
    auto *member = qobject_cast<TfrmMember *>(window.openPage(PageKind::Member));
    ASSERT_NE(member, nullptr);
    save(&window, "main-02-member-lofts");
    // The loft list's signals are emitted directly to open the rings, clocks and edit panels for
    // demo lofts given by number and name.
    emit member->loftList()->ringsRequested("1001", "Jan de Vries");
    save(&window, "main-03-member-rings");
    member->refresh();
    emit member->loftList()->clocksRequested("1003", "Marie Peeters");
    save(&window, "main-04-member-clocks");
    member->refresh();
    emit member->loftList()->editRequested("1011");
    save(&window, "main-05-member-loft");
    window.openPage(PageKind::Setup);
    save(&window, "main-06-setup");
    window.openPage(PageKind::Races);
    save(&window, "main-07-races");

    // The demo devices window adds an action to the main window, so the main window is saved again
    // after it.
    clockops::DemoDevices devices("00000001");
    clockops::TfrmDemoDevices demo(devices, club.dm());
    demo.addOpenAction(&window);
    demo.show();
    save(&demo, "demo-devices");
    save(&window, "main-08-with-demo-action");
}
