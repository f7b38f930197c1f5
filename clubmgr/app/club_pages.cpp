/*
 * Registers the main window's pages. Each of five page kinds gets a factory lambda that constructs
 * that page from the club context and the parent widget the window hands it.
 */
#include "club_pages.h"

#include "clockop_window.h"
#include "frm_race.h"
#include "home_page.h"
#include "member_page.h"
#include "menu_window.h"
#include "setup_page.h"

// This only stores factories; no page is built here, because each lambda runs only when the window
// calls it.
void installClubPages(TfrmMenu_UTC& window)
{
    window.setPageFactory(PageKind::Home, [](const ClubContext& c, QWidget* p) { return new TfrmHome(c, p); });
    window.setPageFactory(PageKind::Setup, [](const ClubContext& c, QWidget* p) { return new TfrmSetup(c, p); });
    window.setPageFactory(PageKind::ClockOperation,
                          [](const ClubContext& c, QWidget* p) { return new TfrmClockOP_UTC(c, p); });
    window.setPageFactory(PageKind::Races, [](const ClubContext& c, QWidget* p) { return new TfrmRace(c, p); });
    window.setPageFactory(PageKind::Member, [](const ClubContext& c, QWidget* p) { return new TfrmMember(c, p); });
}
