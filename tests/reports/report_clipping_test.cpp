// No printed text is ever cut: every report of a club whose values have the longest
// lengths the entry fields allow is printed by the program, and the words of the PDF
// (pdftotext -bbox-layout) are checked against the page and the ruled lines of the
// tables (pdftocairo -svg). Plain pdftotext is not enough: it returns a clipped or
// overflowing text whole.
#include "pdf_geometry.h"
#include "temp_club.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The longest ring numbers the ring panel composes: FRANCE with five letters and seven
// digits (23 characters), NEHU with the same (20).
const QString kFranceRing = QStringLiteral("FRANCE-14-WMWMW.1234567");
const QString kNehuRing = QStringLiteral("NEHU2014WMWMW1234567");
const QString kLoftName = QStringLiteral("Wim Maarten Van Wemmelhoven-W");     // 29 + 1 below
const QString kLoftNo = QStringLiteral("WM0123456789");                       // 12
const QString kClubName = QStringLiteral("Koninklijke Maatschappij Wemmel Wervik Waasmunster");  // 50
const QString kSite = QStringLiteral("Montmorillon-Wemmel");                  // 19
const QString kClock = QStringLiteral("WMWMWMWMWM");                          // 10

// Inserts one club, one liberation site and race on 2026-08-19 with race code FFFF0819, one loft
// with one clock and its distance, and both pigeons entered in the race; the rows are tied
// together by the ClubID, LiberCode, LiberDate, LoftNo, ClockID and PRingNo values they share.
void fillLongestClub(TdmLCXS& dm)
{
    // The stored loft name is 30 characters long.
    const QString loftName = kLoftName + "M";
    dm.insertRow("LCX_ClubData", {{"ClubID", "WMWMWMWMWM"}, {"ClubName", kClubName},
                                  {"Street", "Wemmelsesteenweg Wervikstraat Waasmunsterlaan 1234"},
                                  {"City", "Sint-Martens-Wemmelhoven-Wervik"}, {"PostCode", "WM-1234567"},
                                  {"AssociationCode", "WMWMWMWMWM"}, {"Mode", 0}});
    dm.insertRow("LCX_ClubMap", {{"ClubID", "WMWMWMWMWM"}, {"ClubName", kClubName}});
    dm.insertRow("LCX_FeatherColor", {{"ColorType", "WMWM"}, {"FeathColor", "Dark Wemmel Chequered"}});
    dm.insertRow("LCX_LiberateSite", {{"LiberCode", "FFFF"}, {"LiberSite", kSite}, {"LiberSiteAbbr", "WMWMWMWMWM"},
                                      {"LiberLon", "W179'59:59"}, {"LiberLat", "S089'59:59"}});
    dm.insertRow("LCX_RaceData", {{"ClubID", "WMWMWMWMWM"}, {"LiberCode", "FFFF"}, {"LiberSite", kSite},
                                  {"LiberSiteAbbr", "WMWMWMWMWM"}, {"LiberDate", QDate(2026, 8, 19)},
                                  {"LiberTime", QTime(6, 30)}, {"LiberLon", "W179'59:59"}, {"LiberLat", "S089'59:59"},
                                  {"RaceCode", "FFFF0819"}});
    dm.insertRow("LCX_LoftData", {{"AssociationCode", "WMWMWMWMWM"}, {"LoftNo", kLoftNo}, {"LoftName", loftName},
                                  {"Street", "Wemmelsesteenweg Wervikstraat Waasmunsterlaan 1234"},
                                  {"City", "Sint-Martens-Wemmelhoven-Wervik"}, {"PostCode", "WM-1234567"},
                                  {"PhoneNo", "+32 499 999 999"}, {"LoftLat", "S089'59:59.99"},
                                  {"LoftLon", "W179'59:59.99"}});
    dm.insertRow("LCX_LoftClocks", {{"LoftNo", kLoftNo}, {"ClockID", kClock}});
    struct Pigeon { QString ring, country, year, letters, number; };
    // Each ring is stored whole and by its parts, which the result reports print separately.
    const Pigeon pigeons[] = {{kFranceRing, "FRANCE", "2014", "WMWMW", "1234567"},
                              {kNehuRing, "NEHU", "2014", "WMWMW", "1234567"}};
    int i = 0;
    for (const Pigeon& p : pigeons) {
        dm.insertRow("LCX_PigData", {{"LoftNo", kLoftNo}, {"PRingNo", p.ring}, {"RCountry", p.country},
                                     {"RYear", p.year}, {"RRegLetter", p.letters}, {"RRegNumber", p.number},
                                     {"Sex", "H"}, {"ColorType", "WMWM"}, {"E_Ring", "FFFFFFFF"}, {"UID", "E0040FFF"},
                                     {"Team", "W"}, {"CreateDate", QDate(2026, 12, 31)},
                                     {"AssignDate", QDate(2026, 12, 31)},
                                     {"Updatetime", QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59))}});
        // FlySpeed minus i gives the two entries speeds one apart: 99999.999 and 99998.999.
        dm.insertRow("LCX_PigRaceData", {{"ClubID", "WMWMWMWMWM"}, {"LiberCode", "FFFF"}, {"LiberDate", QDate(2026, 8, 19)},
                                         {"PRingNo", p.ring}, {"RandomCode", 255}, {"ClockID", kClock},
                                         {"MarkedTime", QDateTime(QDate(2026, 8, 18), QTime(23, 59, 59))},
                                         {"BackTime", "2026/08/21 23:59:59.999"}, {"FlyTime", "999:59:59"},
                                         {"FlySpeed", 99999.999 - i}, {"Dist", 99999999}, {"TimeVari", -99999},
                                         {"UID_Real", "E0040FFF"}, {"RealRandom", "FF"}});
        ++i;
    }
    dm.insertRow("LCX_RaceClockTime", {{"LiberCode", "FFFF"}, {"LiberDate", QDate(2026, 8, 19)}, {"LoftNo", kLoftNo},
                                       {"ClockID", kClock}, {"DLMarkedTime", QDateTime(QDate(2026, 8, 18), QTime(23, 59, 59))},
                                       {"ULMasterTime", QDateTime(QDate(2026, 8, 21), QTime(23, 59, 59))},
                                       {"ULClockTime", QDateTime(QDate(2026, 8, 21), QTime(23, 59, 58))}});
    dm.insertRow("LCX_LoftLibPointDist", {{"LiberCode", "FFFF"}, {"LoftNo", kLoftNo}, {"Miles", 99999}, {"Yards", 99999999}});
}

} // namespace

#ifdef CLUBMGR_PROGRAM
// Compiled only when CLUBMGR_PROGRAM names the program's path, and skipped when that file is
// missing. Each report runs as a separate process that must write its PDF and exit with 0 within
// 60 s; an ASSERT failing inside the loop ends the whole test, so later reports are then not
// checked.
TEST(ReportClipping, NoTextOfAnyReportLeavesItsColumnOrPage)
{
    if (!QFile::exists(CLUBMGR_PROGRAM)) GTEST_SKIP() << "clubmgr is not built";
    TempClub club;
    // A failed temporary club stops the test before any row is inserted.
    ASSERT_TRUE(club.ok());
    fillLongestClub(club.dm());
    QTemporaryDir out;
    // whole holds texts that must come out as single words of the PDF; a string broken over two
    // lines or cut short would not match.
    struct Case { const char* name; QStringList args; QStringList whole; };
    const QStringList rings{kFranceRing, kNehuRing};
    // The result papers show a ring by its parts: country, year, letters, number.
    const QStringList parts{"FRANCE", "NEHU", "WMWMW", "1234567"};
    // The --race and --loft values are the race code and loft number written by fillLongestClub,
    // so each report finds the filled rows.
    const Case cases[] = {
        {"member-list", {}, {kLoftNo}},
        {"ring-list", {"--loft", kLoftNo}, rings},
        {"member-dist", {"--race", "FFFF0819"}, {kLoftNo}},
        {"race-list", {}, {"WMWMWMWMWM"}},
        {"race-stat", {"--race", "FFFF0819"}, {kClock}},
        {"race-result", {"--race", "FFFF0819"}, parts},
        {"race-entry", {"--race", "FFFF0819", "--loft", kLoftNo}, rings},
        {"race-official", {"--race", "FFFF0819", "--loft", kLoftNo}, parts},
        {"race-ranking", {"--race", "FFFF0819"}, parts},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = out.filePath(QStringLiteral("%1.pdf").arg(c.name));
        QProcess p;
        p.start(CLUBMGR_PROGRAM, QStringList{"--club", club.paths().clubDir, "--report", c.name} + c.args
                                     + QStringList{"--pdf", file});
        // A report that hangs fails here after 60 s instead of blocking the run.
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        const PdfGeometry pdf = readPdfGeometry(file);
        ASSERT_FALSE(pdf.pages.isEmpty());
        // hasWord looks through every page, so each listed string must appear unbroken somewhere
        // in the document.
        for (const QString& whole : c.whole)
            EXPECT_TRUE(pdf.hasWord(whole)) << whole.toStdString() << " is not printed whole";
        // Each cut, overflow or overlap is its own failure message, so all problems of one report
        // show in a single run.
        for (const QString& problem : pdf.problems())
            ADD_FAILURE() << problem.toStdString();
    }
}
#endif
