// A combined list (the club's race ranked with other clubs') published into the result
// site: its page and files beside the race's own, linked from the index, kept by later
// publishing of the club's site, and a refused or cancelled publishing leaves the site as
// it was.
#include "html_table.h"
#include "web_fixture.h"

#include "club_ini.h"
#include "combined_result.h"
#include "frm_race.h"
#include "race_page_parts.h"
#include "raw_sql.h"
#include "site_publish.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTableView>

using namespace club;
using namespace club::web;

namespace {

const QString kRace = "races/2014-08-19-AB12/";

// The hand-made race AB12 as three clubs flew it (the other clubs' names are hostile on
// purpose: markup, and a text a spreadsheet would run).
federation::CombinedResult combinedAB12()
{
    federation::CombinedResult r;
    r.liberCode = "AB12";
    r.liberSite = "Orleans";
    r.liberDate = QDate(2014, 8, 19);
    r.liberTime = QTime(6, 30);
    r.clubs = {"Our Club", "<b>Beta</b> & Co", "=Gamma"};
    r.birdsSent = 9;
    r.rows = {{1, "Our Club", "Ann", "L1", "BE 2014 A 11", "R1", 252105, "3:30:0", 1200.5},
              {1, "<b>Beta</b> & Co", "Bert", "B7", "BE 2014 B 7", "B7R", 260000, "3:36:35", 1200.5},
              {3, "=Gamma", "Cid", "G1", "NL 2014 C 1", "G1R", 255000, "3:50:0", 1108.696}};
    return r;
}

// Every file of the site and its bytes.
QMap<QString, QByteArray> siteFiles(const QString& dir)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        files.insert(QDir(dir).relativeFilePath(path), f.readAll());
    }
    return files;
}

PublishOutcome publishCombined(TdmLCXS& dm, const QString& dir, const federation::CombinedResult& result,
                               const PublishProgress& progress = {})
{
    PublishRequest request;
    request.combined = &result;
    request.progress = progress;
    return publishSite(dm, dir, request);
}

TEST_F(WebClub, CombinedListIsPublishedBesideTheRaceAndKeptByLaterPublishing)
{
    handMadeRace();
    race("EMP1", QDate(2014, 9, 1), QTime(7, 0), "Empty");
    ASSERT_TRUE(publishSite(dm(), site()).ok);
    const QByteArray otherRace = read("races/2014-09-01-EMP1/result.html").toUtf8();
    const QString combinedLink = "<a href=\"combined.html\">Combined</a>";
    EXPECT_FALSE(read(kRace + "result.html").contains(combinedLink));

    const federation::CombinedResult combined = combinedAB12();
    const PublishOutcome out = publishCombined(dm(), site(), combined);
    ASSERT_TRUE(out.ok) << out.error.toStdString();
    ASSERT_EQ(out.published.size(), 1);
    EXPECT_EQ(out.published[0].folder, "2014-08-19-AB12");

    const QString page = read(kRace + "combined.html");
    EXPECT_TRUE(page.contains("<title>Combined Result for Orleans</title>"));
    EXPECT_TRUE(page.contains("<link rel=\"stylesheet\" href=\"../../site.css\">"));
    EXPECT_TRUE(page.contains("Clubs: Our Club, &lt;b&gt;Beta&lt;/b&gt; &amp; Co, =Gamma"));
    EXPECT_FALSE(page.contains("<b>Beta"));
    const QList<QStringList> expected{
        {"1", "Our Club", "Ann", "BE 2014 A 11", "252,105", "3:30:0", "1,200.500"},
        {"1", "<b>Beta</b> & Co", "Bert", "BE 2014 B 7", "260,000", "3:36:35", "1,200.500"},
        {"3", "=Gamma", "Cid", "NL 2014 C 1", "255,000", "3:50:0", "1,108.696"},
    };
    EXPECT_EQ(tableRows(page, "combined"), expected);
    EXPECT_EQ(read(kRace + "combined.csv"),
              "position,club,loftNo,member,ringNo,pigeon,flyingTime,distance,speed\r\n"
              "1,Our Club,L1,Ann,R1,BE 2014 A 11,3:30:0,252105,1200.500\r\n"
              "1,<b>Beta</b> & Co,B7,Bert,B7R,BE 2014 B 7,3:36:35,260000,1200.500\r\n"
              "3,'=Gamma,G1,Cid,G1R,NL 2014 C 1,3:50:0,255000,1108.696\r\n");
    const QJsonObject json = QJsonDocument::fromJson(read(kRace + "combined.json").toUtf8()).object();
    EXPECT_EQ(json["raceCode"].toString(), "AB120819");
    EXPECT_EQ(json["liberationTime"].toString(), "06:30:00");
    EXPECT_EQ(json["distanceMethod"].toString(), "club formula");
    EXPECT_EQ(json["clubs"].toArray().size(), 3);
    EXPECT_EQ(json["clubs"].toArray()[2].toString(), "=Gamma");   // JSON keeps every text exactly
    EXPECT_EQ(json["birdsSent"].toInt(), 9);
    EXPECT_EQ(json["birdsClocked"].toInt(), 3);
    const QJsonObject last = json["rows"].toArray()[2].toObject();
    EXPECT_EQ(last["position"].toInt(), 3);
    EXPECT_EQ(last["ringNo"].toString(), "G1R");
    EXPECT_DOUBLE_EQ(last["speed"].toDouble(), 1108.696);

    // The race's own pages are written with it, the other race's stay as published; the
    // index links the combined list of that race only.
    EXPECT_EQ(tableRows(read(kRace + "result.html"), "result").size(), 4);
    for (const char* name : {"result.html", "members.html", "distances.html"})
        EXPECT_TRUE(read(kRace + name).contains(combinedLink)) << name;
    EXPECT_EQ(read("races/2014-09-01-EMP1/result.html").toUtf8(), otherRace);
    const QString index = read("index.html");
    EXPECT_TRUE(index.contains("href=\"races/2014-08-19-AB12/combined.html\">combined</a>"));
    EXPECT_EQ(index.count("combined.html"), 1);

    // Publishing the club's site again, whole or one race, keeps the combined list.
    const QMap<QString, QByteArray> before = siteFiles(site());
    for (const QString& raceCode : {QString(), QStringLiteral("AB120819")}) {
        ASSERT_TRUE(publishSite(dm(), site(), raceCode).ok);
        const QMap<QString, QByteArray> after = siteFiles(site());
        for (const char* name : {"combined.html", "combined.csv", "combined.json"})
            EXPECT_EQ(after.value(kRace + QString(name)), before.value(kRace + QString(name))) << name << raceCode.toStdString();
        EXPECT_TRUE(read("index.html").contains("href=\"races/2014-08-19-AB12/combined.html\">combined</a>"));
        EXPECT_TRUE(read(kRace + "result.html").contains(combinedLink));
        EXPECT_FALSE(read("races/2014-09-01-EMP1/result.html").contains(combinedLink));
    }

    // A race deleted from the club goes from the site with its combined list.
    RawSql::exec(dm(), "DELETE FROM LCX_RaceData WHERE LiberCode = 'AB12'");
    ASSERT_TRUE(publishSite(dm(), site()).ok);
    EXPECT_FALSE(QFileInfo::exists(site() + "/" + kRace));
    EXPECT_FALSE(read("index.html").contains("combined"));
}

TEST_F(WebClub, CombinedListThatCannotBePublishedLeavesTheSiteAsItWas)
{
    handMadeRace();
    ASSERT_TRUE(publishSite(dm(), site()).ok);
    const QMap<QString, QByteArray> before = siteFiles(site());

    federation::CombinedResult elsewhere = combinedAB12();
    elsewhere.liberDate = QDate(2014, 8, 20);   // not a race of this club
    const PublishOutcome missing = publishCombined(dm(), site(), elsewhere);
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.error, "There is no race AB120820 in this club.");

    const PublishOutcome cancelled = publishCombined(dm(), site(), combinedAB12(), [](int, int) { return false; });
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_EQ(siteFiles(site()), before);
    EXPECT_EQ(QDir(club.root()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot).filter("site").size(), 1);
}

// "Combine…" on the Races page, through to "Publish…": another club's folder is chosen, the
// preview shown, the workbook skipped, and the combined list goes into the club's site; the
// folder is asked for starting at the one the club publishes its site to.
TEST_F(WebClub, CombineOnTheRacesPageOffersToPublish)
{
    handMadeRace();
    TempClub other;
    ASSERT_TRUE(other.ok()) << other.error().toStdString();
    other.dm().insertRow("LCX_ClubData", {{"ClubID", "C02"}, {"ClubName", "Other Club"}, {"Mode", 0}});
    other.dm().insertRow("LCX_LoftData", {{"LoftNo", "M1"}, {"LoftName", "Max"}});
    other.dm().insertRow("LCX_PigData", {{"LoftNo", "M1"}, {"PRingNo", "M7"}, {"RCountry", "NL"}, {"RYear", "2014"},
                                         {"RRegLetter", "B"}, {"RRegNumber", "7"}});
    other.dm().insertRow("LCX_RaceData", {{"ClubID", "C02"}, {"LiberCode", "AB12"}, {"LiberSite", "Orleans"},
                                          {"LiberSiteAbbr", "ORL"}, {"LiberDate", day}, {"LiberTime", QTime(6, 30)},
                                          {"RaceCode", "AB120819"}});
    other.dm().insertRow("LCX_PigRaceData", {{"ClubID", "C02"}, {"LiberCode", "AB12"}, {"LiberDate", day},
                                             {"PRingNo", "M7"}, {"BackTime", "2014/08/19 10:10:00.000"},
                                             {"FlyTime", "3:40:0"}, {"FlySpeed", 1150.0}, {"Dist", 253000}});

    TfrmRace page(club.context());
    page.show();
    int previews = 0;
    page.setReportViewer([&previews](const reports::TReportForm&, QWidget*) {
        ++previews;
        return false;
    });
    page.raceGrid().view->setCurrentIndex(page.raceGrid().view->model()->index(0, 0));
    writeIniValue(club.paths().iniFile(), "Web", "PublishFolder", site());
    club.prompter().answerFile(other.paths().clubDir + "/LCXS.udl").answerNo();   // one other club
    club.prompter().answerFile("");                                               // no workbook
    club.prompter().answerYes().answerFile(site());                               // publish, there
    page.runAction(9);
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(club.prompter().questions(),
              (QStringList{"Add another club ?", "Publish the combined result with the web results ?"}));
    EXPECT_EQ(club.prompter().unusedAnswers(), 0);
    const auto shown = club.prompter().shown();
    const auto folder = std::find_if(shown.begin(), shown.end(),
                                     [](const auto& s) { return s.kind == ScriptedPrompter::Kind::Folder; });
    ASSERT_NE(folder, shown.end());
    EXPECT_EQ(folder->text, site());
    const QList<QStringList> rows = tableRows(read(kRace + "combined.html"), "combined");
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[2], (QStringList{"3", "Other Club", "Max", "NL 2014 B 7", "253,000", "3:40:0", "1,150.000"}));
    EXPECT_TRUE(club.prompter().last().startsWith("The combined result of AB120819 is in "))
        << club.prompter().last().toStdString();
}

}  // namespace
