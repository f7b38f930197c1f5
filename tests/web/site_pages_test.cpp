// The published result site over real club files: rankings as the Races page shows them,
// hostile texts kept as text, empty races, the provisional state, and a safe replacement
// of the site on disk.
#include "html_table.h"
#include "web_fixture.h"

#include "club_ini.h"
#include "demo_club.h"
#include "frm_race.h"
#include "race_page_parts.h"
#include "race_table.h"
#include "raw_sql.h"
#include "result_panel.h"
#include "site_publish.h"
#include "web_text.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QRegularExpression>
#include <QStandardItemModel>

using namespace club;
using namespace club::web;

namespace {

// The race folder is the liberation date followed by the liber code.
const QString kHandRace = "races/2014-08-19-AB12/";

// An ASSERT inside a void helper returns only from this helper, so the calling test goes on after
// a failed publish and fails later on its reads.
void publish(TdmLCXS& dm, const QString& dir, const QString& race = {})
{
    const PublishOutcome o = publishSite(dm, dir, race);
    ASSERT_TRUE(o.ok) << o.error.toStdString();
}

QString summaryOf(const QString& page)
{
    // The capture stops at the first '<', so the summary must be plain text; when nothing matches,
    // the result is an empty string.
    const QRegularExpression re("id=\"summary\">([^<]*)<");
    return decodeEntities(re.match(page).captured(1));
}

TEST_F(WebClub, HandMadeRaceIsRankedAsTheTable)
{
    handMadeRace();
    publish(dm(), site());
    // Ann's R1 and Bob's R3 tie at 1200.5, so both are ranked 1 and the next bird is ranked 3.
    // XX-99 has no member and no distance, so those cells are empty.
    const QList<QStringList> expected{
        {"1", "Ann", "BE 2014 A 11", "2014/08/19 10:00:00.000", "3:30:0", "1,200.500", "252,105"},
        {"1", "Bob", "BE 2014 A 31", "2014/08/19 10:06:35.000", "3:36:35", "1,200.500", "260,000"},
        {"3", "Ann", "BE 2014 A 12", "2014/08/19 10:19:11.000", "3:49:11", "1,100.000", "252,105"},
        {"4", "", "XX-99", "2014/08/19 11:00:00.000", "4:30:0", "900.250", ""},
    };
    const QString page = read(kHandRace + "result.html");
    EXPECT_EQ(tableRows(page, "result"), expected);
    EXPECT_EQ(summaryOf(page), "3 Members sent 5 birds of which 4 were clocked");

    // In the CSV, the pigeon column falls back to the ring number for XX-99, while its loft,
    // member and distance are left empty.
    EXPECT_EQ(read(kHandRace + "result.csv"),
              "position,loftNo,member,ringNo,pigeon,arrival,flyingTime,distance,speed\r\n"
              "1,L1,Ann,R1,BE 2014 A 11,2014/08/19 10:00:00.000,3:30:0,252105,1200.500\r\n"
              "1,L2,Bob,R3,BE 2014 A 31,2014/08/19 10:06:35.000,3:36:35,260000,1200.500\r\n"
              "3,L1,Ann,R2,BE 2014 A 12,2014/08/19 10:19:11.000,3:49:11,252105,1100.000\r\n"
              "4,,,XX-99,XX-99,2014/08/19 11:00:00.000,4:30:0,,900.250\r\n");

    const QJsonObject json = QJsonDocument::fromJson(read(kHandRace + "result.json").toUtf8()).object();
    EXPECT_EQ(json["raceCode"].toString(), "AB120819");
    EXPECT_EQ(json["birdsSent"].toInt(), 5);
    EXPECT_EQ(json["birdsClocked"].toInt(), 4);
    EXPECT_EQ(json["liberationTime"].toString(), "06:30:00");
    const QJsonArray rows = json["rows"].toArray();
    ASSERT_EQ(rows.size(), 4);
    // The second row shares position 1 with the first and is Bob's ring R3.
    EXPECT_EQ(rows[1].toObject()["position"].toInt(), 1);
    EXPECT_EQ(rows[1].toObject()["ringNo"].toString(), "R3");
    EXPECT_DOUBLE_EQ(rows[2].toObject()["speed"].toDouble(), 1100.0);
    // A missing distance is written as JSON null, not as 0.
    EXPECT_TRUE(rows[3].toObject()["distance"].isNull());

    // The index counts as the result does. The statistics count as the race statistics
    // printout: "Sent" are the entries whose pigeon is in the register.
    const QList<QStringList> index = tableRows(read("index.html"), "races-2014");
    ASSERT_EQ(index.size(), 1);
    EXPECT_EQ(index[0].mid(1, 3), (QStringList{"Orleans", "AB120819", "C01"}));
    EXPECT_EQ(index[0].mid(5, 2), (QStringList{"5", "4"}));
    EXPECT_TRUE(read("index.html").contains("href=\"" + kHandRace + "result.html\""));
    EXPECT_EQ(tableRows(read(kHandRace + "members.html"), "members"),
              (QList<QStringList>{{"", "", "", "0", "1"}, {"Ann", "L1", "", "2", "2"}, {"Bob", "L2", "", "2", "1"}}));
}

// Every race of the demo club: the published ranking is the Races page's result list,
// row by row (positions, members, pigeons, speeds, order), with the same summary.
TEST_F(WebClub, DemoClubRankingsEqualTheRacesPageResultList)
{
    // Both club tables are emptied first, so the demo club filled in next is the only club whose
    // races are published and compared.
    RawSql::exec(dm(), "DELETE FROM LCX_ClubMap");
    RawSql::exec(dm(), "DELETE FROM LCX_ClubData");
    fillDemoClub(dm());
    publish(dm(), site());
    QString sortText;
    ResultPanel panel(club.context(), &sortText);
    int races = 0;
    for (const auto& r : selectRaces(dm())) {
        // The same selection the Races page would pass, so the panel builds its grid exactly as
        // the page shows it.
        SelectedRace selected{true, r.clubId, r.liberCode, r.liberSiteAbbr, r.liberSite, r.liberDate, r.liberTime};
        panel.open(selected);
        QStandardItemModel* model = panel.grid().model;
        const QString page = read("races/" + raceFolderName(r.liberCode, r.liberDate) + "/result.html");
        const QList<QStringList> rows = tableRows(page, "result");
        // The row-count floor keeps the comparison from passing on an empty or near-empty race.
        ASSERT_GT(model->rowCount(), 10);
        ASSERT_EQ(rows.size(), model->rowCount()) << r.raceCode.toStdString();
        for (int i = 0; i < model->rowCount(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(rows[i][0], model->item(i, 0)->text());
            EXPECT_EQ(rows[i][1], model->item(i, 1)->text());
            EXPECT_EQ(rows[i][2], model->item(i, 2)->text());
            // The web page shows the arrival with its date, while the grid shows only the time:
            // "2014/08/19 10:00:00.000".mid(11) gives "10:00:00.000".
            EXPECT_EQ(rows[i][3].mid(11), model->item(i, 3)->text());
            EXPECT_EQ(rows[i][4], model->item(i, 4)->text());
            // The grid's speed text is trimmed before comparing, because the page's cell has no
            // surrounding spaces.
            EXPECT_EQ(rows[i][5], model->item(i, 5)->text().trimmed());
            EXPECT_EQ(rows[i][6], model->item(i, 6)->text());
        }
        EXPECT_EQ(summaryOf(page), panel.summary());
        ++races;
    }
    // The demo club must yield exactly two races, so this loop cannot pass by skipping races.
    EXPECT_EQ(races, 2);
}

TEST_F(WebClub, HostileTextsStayText)
{
    const QString script = "<script>alert('x')</script>";
    const QString formula = "=HYPERLINK(\"http://x\",\"y\")";
    loft("L1", script);
    loft("L2", formula);
    pigeon("L1", "R1", "<b>1</b>");
    pigeon("L2", "R2", "2");
    RawSql::exec(dm(), "UPDATE LCX_ClubData SET ClubName = ?", {"Tom & \"Jerry\" <i>"});
    // A liber code holding "..", "/" and a quote; the folder name below replaces each such
    // character with '_' and its hex code ('.' 2E, '/' 2F, '"' 22), so it stays one harmless
    // folder inside races.
    const QString code = "../E\"v";
    race(code, day, QTime(6, 30), "<img src=x onerror=alert(1)>");
    entry(code, day, "R1", "2014/08/19 10:00:00.000", "3:30:0", 1200.5, 252105);
    entry(code, day, "R2", "2014/08/19 10:10:00.000", "3:40:0", 1100.0, 252105);
    publish(dm(), site());

    const QString folder = raceFolderName(code, day);
    EXPECT_EQ(folder, "2014-08-19-_2E_2E_2FE_22v");
    QDirIterator it(site(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    int pages = 0;
    while (it.hasNext()) {
        const QString file = it.next();
        // The canonical path of every written file must lie inside the site folder, so no file
        // lands outside it.
        EXPECT_TRUE(QFileInfo(file).canonicalFilePath().startsWith(QFileInfo(site()).canonicalFilePath()));
        if (!file.endsWith(".html")) continue;
        ++pages;
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        for (const char* raw : {"<script>alert", "<img src=x", "<b>1</b>", "<i>"})
            EXPECT_FALSE(text.contains(raw)) << file.toStdString() << ": " << raw;
    }
    // Four pages are expected: the index, plus the result, members and distances pages of the
    // single race.
    EXPECT_EQ(pages, 4);
    const QString result = read("races/" + folder + "/result.html");
    const QList<QStringList> rows = tableRows(result, "result");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][1], script);
    // The pigeon's name comes back as "<b>1</b>" only after decoding, so the page held it as
    // escaped text.
    EXPECT_EQ(rows[0][2], "BE 2014 A <b>1</b>");
    EXPECT_TRUE(result.contains("&lt;img src=x onerror=alert(1)&gt;"));
    EXPECT_TRUE(result.contains("Tom &amp; &quot;Jerry&quot; &lt;i&gt;"));
    // A spreadsheet opening the CSV sees the formula as text; JSON keeps the name as it is.
    EXPECT_TRUE(read("races/" + folder + "/result.csv").contains(",\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\","));
    const QJsonArray json =
        QJsonDocument::fromJson(read("races/" + folder + "/result.json").toUtf8()).object()["rows"].toArray();
    // The second row is L2's slower entry; JSON keeps that member's formula text unchanged, with
    // no quote added in front.
    EXPECT_EQ(json[1].toObject()["member"].toString(), formula);
}

TEST_F(WebClub, EmptyRaceAndRaceWithoutLiberationTimeRender)
{
    handMadeRace();
    race("EMP1", QDate(2014, 9, 1), QTime(7, 0), "Empty");
    // An empty QVariant stores the race without a liberation time; its single entry counts as sent
    // but not clocked.
    race("NOT1", QDate(2014, 9, 8), QVariant(), "Untimed");
    entry("NOT1", QDate(2014, 9, 8), "R1");
    publish(dm(), site());

    const QString empty = read("races/2014-09-01-EMP1/result.html");
    EXPECT_TRUE(tableRows(empty, "result").isEmpty());
    EXPECT_TRUE(empty.contains("No pigeon has been clocked in this race yet."));
    EXPECT_EQ(summaryOf(empty), "0 Members sent 0 birds of which 0 were clocked");
    EXPECT_TRUE(read("races/2014-09-01-EMP1/members.html").contains("No pigeon has been entered."));
    EXPECT_EQ(read("races/2014-09-01-EMP1/result.csv"),
              "position,loftNo,member,ringNo,pigeon,arrival,flyingTime,distance,speed\r\n");

    const QString untimed = read("races/2014-09-08-NOT1/result.html");
    EXPECT_TRUE(untimed.contains("Liberation: 2014/09/08, no liberation time yet"));
    EXPECT_EQ(summaryOf(untimed), "1 Members sent 1 birds of which 0 were clocked");
    EXPECT_TRUE(QJsonDocument::fromJson(read("races/2014-09-08-NOT1/result.json").toUtf8())
                    .object()["liberationTime"]
                    .isNull());
    // Newest first in the index, every race linked.
    const QList<QStringList> index = tableRows(read("index.html"), "races-2014");
    // The index lists races newest first: 2014/09/08, then 2014/09/01, then 2014/08/19.
    ASSERT_EQ(index.size(), 3);
    EXPECT_EQ(index[0][1], "Untimed");
    EXPECT_EQ(index[1][1], "Empty");
    EXPECT_EQ(index[2][1], "Orleans");
    EXPECT_EQ(read("index.html").count("/result.html\""), 3);
}

TEST_F(WebClub, ProvisionalUntilEveryClockIsRead)
{
    handMadeRace();
    const QString json = kHandRace + "result.json";
    struct Case {
        QVariant readL1, readL2;
        QString state;
        bool provisional;
    } cases[] = {
        {QVariant(), QVariant(), "Provisional result: 0 of 2 clocks read, none read out yet.", true},
        {QDateTime(day, QTime(20, 15)), QVariant(), "Provisional result: 1 of 2 clocks read, last read-out 2014/08/19 20:15:00.", true},
        {QDateTime(day, QTime(20, 15)), QDateTime(day, QTime(19, 5, 30)), "All clocks read.", false},
    };
    for (const Case& c : cases) {
        // The clock table is emptied before each case, so an earlier case's read-outs cannot carry
        // over.
        RawSql::exec(dm(), "DELETE FROM LCX_RaceClockTime");
        clock("AB12", day, "L1", c.readL1);
        clock("AB12", day, "L2", c.readL2);
        publish(dm(), site());
        const QString page = read(kHandRace + "result.html");
        // The state must be the whole text of the state element, bounded by its id and the next
        // '<'.
        EXPECT_TRUE(page.contains("id=\"state\">" + c.state + "<")) << c.state.toStdString();
        EXPECT_EQ(QJsonDocument::fromJson(read(json).toUtf8()).object()["provisional"].toBool(), c.provisional);
        // Column 7 of the index reads "Provisional" or stays empty.
        EXPECT_EQ(tableRows(read("index.html"), "races-2014")[0][7], c.provisional ? "Provisional" : "");
    }
}

TEST_F(WebClub, PublishingReplacesOnlyASiteOfOurs)
{
    handMadeRace();
    race("EMP1", QDate(2014, 9, 1), QTime(7, 0), "Empty");

    // A folder with other files is never replaced.
    QDir().mkpath(site());
    QFile own(site() + "/letter.txt");
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("mine");
    own.close();
    // The folder already holds a file the site did not write, so publishing is refused and that
    // file is left in place.
    const PublishOutcome refused = publishSite(dm(), site());
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.error.contains("holds other files")) << refused.error.toStdString();
    EXPECT_TRUE(QFile::exists(site() + "/letter.txt"));
    QFile::remove(site() + "/letter.txt");

    publish(dm(), site());
    EXPECT_TRUE(QFile::exists(site() + "/races/2014-09-01-EMP1/result.html"));

    // One race again: the others' pages stay as published, the index is made anew.
    const QString before = read(kHandRace + "result.html");
    entry("EMP1", QDate(2014, 9, 1), "R1", "2014/09/01 09:00:00.000", "2:0:0", 1000.0, 120000);
    // AB12's speeds are changed in the database but not published, so an unchanged AB12 page shows
    // the one-race publish did not rewrite it.
    RawSql::exec(dm(), "UPDATE LCX_PigRaceData SET FlySpeed = 1 WHERE LiberCode = 'AB12'");
    // The race code is the liber code followed by month and day: EMP1 flown on 09/01 gives
    // "EMP10901", just as AB12 on 08/19 gives "AB120819".
    publish(dm(), site(), "EMP10901");
    EXPECT_EQ(read(kHandRace + "result.html"), before);
    EXPECT_EQ(tableRows(read("races/2014-09-01-EMP1/result.html"), "result").size(), 1);
    // The index is rebuilt even on a one-race publish, so EMP1 now shows 1 clocked bird.
    EXPECT_EQ(tableRows(read("index.html"), "races-2014")[0][6], "1");
    EXPECT_FALSE(publishSite(dm(), site(), "NONE0101").ok);

    // Cancelled: the site stays as it was.
    const PublishOutcome cancelled = publishSite(dm(), site(), {}, [](int, int) { return false; });
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_EQ(read(kHandRace + "result.html"), before);

    // The whole site again: a deleted race's pages go with it; nothing is left beside it.
    RawSql::exec(dm(), "DELETE FROM LCX_RaceData WHERE LiberCode = 'EMP1'");
    publish(dm(), site());
    EXPECT_FALSE(QFile::exists(site() + "/races/2014-09-01-EMP1"));
    // A whole publish also rewrites AB12 with its changed speeds, so its page now differs from the
    // saved one.
    EXPECT_NE(read(kHandRace + "result.html"), before);
    // Only one entry in the club folder has "site" in its name, so no spare copy of the site is
    // left beside it.
    EXPECT_EQ(QDir(club.root()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot).filter("site").size(), 1);
}

// "Publish…" on the Races page: the folder is asked for, starting where the club published
// last time, and the same site is written there.
TEST_F(WebClub, PublishButtonOfTheRacesPageWritesTheSiteAndRemembersTheFolder)
{
    handMadeRace();
    TfrmRace page(club.context());
    page.show();
    auto* publishButton = page.findChild<QPushButton*>("btnPublish");
    ASSERT_TRUE(publishButton);
    EXPECT_EQ(publishButton->text(), "Publish…");

    // answerFile also answers the folder dialog, which shares the file queue.
    club.prompter().answerFile(site());
    QTest::mouseClick(publishButton, Qt::LeftButton);
    EXPECT_EQ(tableRows(read(kHandRace + "result.html"), "result").size(), 4);
    EXPECT_TRUE(club.prompter().last().startsWith("The result site of 1 race(s) is in ")) << club.prompter().last().toStdString();
    // The chosen folder is saved in the ini file under Web/PublishFolder.
    EXPECT_EQ(readIniValue(club.paths().iniFile(), "Web", "PublishFolder"), site());

    club.prompter().clear();
    club.prompter().answerFile("");  // cancelled: nothing written, nothing said
    QTest::mouseClick(publishButton, Qt::LeftButton);
    // A cancelled folder dialog is the only thing shown, and it opened at the folder saved by the
    // first publish.
    ASSERT_EQ(club.prompter().shown().size(), 1);
    EXPECT_EQ(club.prompter().shown()[0].kind, ScriptedPrompter::Kind::Folder);
    EXPECT_EQ(club.prompter().shown()[0].text, site());

    // A folder of other files is refused with the reason.
    club.prompter().clear();
    // The club's own folder holds files the site did not write, such as LCXS.udl, so it is refused
    // with one error and that file is left in place.
    const QString other = club.root() + "/club";
    club.prompter().answerFile(other);
    QTest::mouseClick(publishButton, Qt::LeftButton);
    EXPECT_EQ(club.prompter().errors().size(), 1);
    EXPECT_TRUE(QFile::exists(other + "/LCXS.udl"));
}

}  // namespace
