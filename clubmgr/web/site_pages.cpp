/*
 * Builds the result site's HTML pages and returns each as UTF-8 bytes. A Page writes the shared
 * head (title, club name, and style sheet and script links under a root), and each page function
 * then adds navigation, race facts, a filter box and a sortable table. Numeric cells carry a
 * data-v sort key made here. finish() closes the page with a footer that differs for the live view
 * and for a published site. Race pages use the root "../../" because they sit in races/<folder>/.
 * Text goes through html() or appendHtml, while ids, sort keys, folders and roots are inserted as
 * they are.
 */
#include "site_pages.h"

#include "distance_table.h"
#include "flight_math.h"
#include "race_queries.h"
#include "web_text.h"

#include <QFile>

namespace club::web {
namespace {

// Used for the published footer and for the last read-out time.
const char* kStamp = "yyyy/MM/dd HH:mm:ss";

QString speedUnit(int mode) { return SpeedColumnTitle(mode); }
// Mode 1 is yards; any other mode is metres.
QString smallUnit(int mode) { return mode == 1 ? QStringLiteral("yds") : QStringLiteral("m"); }

// Flying time "h:m:s" as seconds, for sorting; the text stays as stored.
qint64 flySeconds(const QString& flyTime)
{
    const QStringList parts = flyTime.split(QLatin1Char(':'));
    // Worked example: "2:05:09" gives 2, then 2*60+5 = 125, then 125*60+9 = 7509. Any text without
    // exactly three numeric parts gives -1, so in an ascending sort such rows come before every
    // valid time.
    if (parts.size() != 3) return -1;
    qint64 s = 0;
    for (const QString& p : parts) {
        bool ok = false;
        // Spaces around each part are allowed.
        const int v = p.trimmed().toInt(&ok);
        if (!ok) return -1;
        s = s * 60 + v;
    }
    return s;
}

class Page {
public:
    // ctx_ is held by reference, so the PageContext must outlive the Page; every page function
    // here keeps both on its own stack. root_ prefixes the style sheet and script links.
    Page(const PageContext& ctx, const QString& title, const QString& root) : ctx_(ctx), root_(root)
    {
        out_.reserve(4096);
        out_ += QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                               "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                               "<meta name=\"generator\" content=\"clubmgr\">\n");
        out_ += QStringLiteral("<title>") + html(title) + QStringLiteral("</title>\n");
        // No favicon request: the site has no external or missing resources.
        out_ += QStringLiteral("<link rel=\"icon\" href=\"data:,\">\n<link rel=\"stylesheet\" href=\"") + root_ +
                QStringLiteral("site.css\">\n<script src=\"") + root_ +
                QStringLiteral("site.js\" defer></script>\n</head>\n<body>\n<header>\n");
        // With no club name, no club line is written.
        if (!ctx.club.clubName.isEmpty())
            out_ += QStringLiteral("<p class=\"club\">") + html(ctx.club.clubName) + QStringLiteral("</p>\n");
        out_ += QStringLiteral("<h1>") + html(title) + QStringLiteral("</h1>\n");
    }

    QString& text() { return out_; }
    const QString& root() const { return root_; }

    // Besides the links, nav closes the header and opens main. Each page therefore calls it
    // exactly once, right after the constructor and before any body text, which is why the index
    // calls nav({}).
    void nav(const QList<QPair<QString, QString>>& links)
    {
        out_ += QStringLiteral("<nav>");
        // Both the href and the link text go through html().
        for (const auto& l : links)
            out_ += QStringLiteral("<a href=\"") + html(l.first) + QStringLiteral("\">") + html(l.second) +
                    QStringLiteral("</a>");
        out_ += QStringLiteral("</nav>\n</header>\n<main>\n");
    }

    // The table head; `numeric` marks columns sorted as numbers (and aligned right).
    void tableHead(const QString& id, const QStringList& titles, const QList<int>& numeric)
    {
        // The id is written as given; callers pass fixed ids or races-<year>, which is made from a
        // number.
        out_ += QStringLiteral("<table class=\"sortable\" id=\"") + id + QStringLiteral("\">\n<thead><tr>");
        for (int i = 0; i < titles.size(); ++i) {
            // Numeric columns get class n and data-type num; all others get a plain th.
            out_ += numeric.contains(i) ? QStringLiteral("<th class=\"n\" data-type=\"num\">") : QStringLiteral("<th>");
            out_ += html(titles[i]) + QStringLiteral("</th>");
        }
        out_ += QStringLiteral("</tr></thead>\n<tbody>\n");
    }
    void tableEnd() { out_ += QStringLiteral("</tbody>\n</table>\n"); }

    void filter(const QString& tableId, int col, const QString& label)
    {
        // The input and the count span name the table by its id, and data-col gives the zero-based
        // column to filter on. The span is left empty here.
        out_ += QStringLiteral("<p class=\"filter\"><label>") + html(label) +
                QStringLiteral(" <input type=\"search\" id=\"filter-") + tableId + QStringLiteral("\" data-filter=\"") +
                tableId + QStringLiteral("\" data-col=\"") + QString::number(col) +
                QStringLiteral("\"></label> <span data-count-of=\"") + tableId + QStringLiteral("\"></span></p>\n");
    }

    void cell(const QString& text)
    {
        out_ += QLatin1String("<td>");
        appendHtml(out_, text);
        out_ += QLatin1String("</td>");
    }
    // `key` is the sort key, a number we made (no escaping needed).
    void numberCell(const QString& text, const QString& key)
    {
        // The key goes in as it is; the shown text goes through appendHtml.
        out_ += QLatin1String("<td class=\"n\" data-v=\"");
        out_ += key;
        out_ += QLatin1String("\">");
        appendHtml(out_, text);
        out_ += QLatin1String("</td>");
    }

    QByteArray finish()
    {
        // Published pages carry ctx_.made in kStamp form; ctx_.live chooses which footer text is
        // written.
        out_ += QStringLiteral("</main>\n<footer>");
        // The live pages are kept while the database is unchanged: no time of making on them.
        out_ += ctx_.live ? QStringLiteral("Live view of the club database: load the page again for the latest results.")
                          : QStringLiteral("Published ") + ctx_.made.toString(QString::fromLatin1(kStamp)) + QLatin1Char('.');
        out_ += QStringLiteral("</footer>\n</body>\n</html>\n");
        // The whole page is encoded to UTF-8 once, here.
        return out_.toUtf8();
    }

private:
    const PageContext& ctx_;
    QString root_;
    QString out_;
};

QString liberationText(const SiteRace& race)
{
    QString t = QStringLiteral("Liberation: ") + race.liberDate.toString(QStringLiteral("yyyy/MM/dd"));
    // Without a time, the date is followed by ", no liberation time yet".
    t += race.liberTime.isValid() ? QLatin1Char(' ') + race.liberTime.toString(QStringLiteral("HH:mm:ss"))
                                  : QStringLiteral(", no liberation time yet");
    return t;
}

void raceNav(Page& page, const SiteRace& race, const QString& current)
{
    // All races uses the root, the race's own links are relative to its folder, and the current
    // page is left out. Combined is added only when the race is marked combined. On members.html,
    // for example, the nav is All races, Result, Distances, result.csv, result.json.
    QList<QPair<QString, QString>> links{{page.root() + QStringLiteral("index.html"), QStringLiteral("All races")}};
    const QList<QPair<QString, QString>> own{{QStringLiteral("result.html"), QStringLiteral("Result")},
                                             {QStringLiteral("members.html"), QStringLiteral("Members")},
                                             {QStringLiteral("distances.html"), QStringLiteral("Distances")},
                                             {QStringLiteral("result.csv"), QStringLiteral("result.csv")},
                                             {QStringLiteral("result.json"), QStringLiteral("result.json")}};
    for (const auto& l : own)
        if (l.first != current) links.append(l);
    if (race.combined) links.append({QStringLiteral("combined.html"), QStringLiteral("Combined")});
    page.nav(links);
}

void raceFacts(Page& page, const SiteRace& race, const ClockState* clocks, const QString& summary)
{
    page.text() += QStringLiteral("<p class=\"facts\">") + html(liberationText(race)) + QStringLiteral(" &middot; ") +
                   html(race.raceCode) + QStringLiteral("</p>\n");
    if (!summary.isEmpty())
        page.text() += QStringLiteral("<p class=\"facts\" id=\"summary\">") + html(summary) + QStringLiteral("</p>\n");
    // Without clocks (the distances page) there is no state line. Otherwise a provisional text
    // wins. A race with zero clocks is never provisional, and for it nothing is said, not "All
    // clocks read".
    if (clocks) {
        const QString p = provisionalText(*clocks);
        if (!p.isEmpty())
            page.text() += QStringLiteral("<p class=\"provisional\" id=\"state\">") + html(p) + QStringLiteral("</p>\n");
        else if (clocks->read.clocks > 0)
            page.text() += QStringLiteral("<p class=\"final\" id=\"state\">All clocks read.</p>\n");
    }
}

QString raceTitle(const SiteRace& race, const QString& what)
{
    // For example, club id ABC, what "Statistics" and site Xyz give "ABC Statistics for Xyz".
    return race.clubId + QLatin1Char(' ') + what + QStringLiteral(" for ") + race.liberSite;
}

QString distanceRange(const webq::RaceOverview& o, int mode)
{
    // Empty when the race has no distances. Equal bounds print once; otherwise it prints low –
    // high, both through GroupedInteger, followed by the unit of the club mode.
    if (o.minDistance.isNull()) return {};
    const QString lo = GroupedInteger(o.minDistance.toLongLong());
    const QString hi = GroupedInteger(o.maxDistance.toLongLong());
    return (lo == hi ? lo : lo + QStringLiteral(" – ") + hi) + QLatin1Char(' ') + smallUnit(mode);
}

QByteArray resource(const QString& path)
{
    // A resource that cannot be opened gives empty bytes.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

QString provisionalText(const ClockState& clocks)
{
    // Empty unless provisional. Worked example: 3 of 5 clocks read and no read-out time gives
    // "Provisional result: 3 of 5 clocks read, none read out yet."
    if (!clocks.provisional()) return {};
    QString t = QStringLiteral("Provisional result: %1 of %2 clocks read").arg(clocks.read.read).arg(clocks.read.clocks);
    t += clocks.read.lastReadOut.isValid()
             ? QStringLiteral(", last read-out ") + clocks.read.lastReadOut.toString(QString::fromLatin1(kStamp))
             : QStringLiteral(", none read out yet");
    return t + QLatin1Char('.');
}

QByteArray indexPage(const PageContext& ctx, const QList<IndexLine>& lines,
                     const std::function<bool(const SiteRace&)>& hasPages,
                     const std::function<bool(const SiteRace&)>& hasCombined)
{
    // The index sits at the site root, so its root is empty and race links take the form
    // races/<folder>/result.html.
    Page page(ctx, QStringLiteral("Race results"), QString());
    page.nav({});
    if (lines.isEmpty()) page.text() += QStringLiteral("<p class=\"empty\">No races yet.</p>\n");
    int season = -1;
    int table = 0;
    for (const IndexLine& l : lines) {
        // A race without a valid date counts as year 0 and falls under "Races without a date". A
        // heading and a table start whenever the year differs from the previous line's, and for
        // the first line through table == 0. Each year's lines must therefore be adjacent to share
        // one table.
        const int year = l.race.liberDate.isValid() ? l.race.liberDate.year() : 0;
        if (year != season || table == 0) {
            // The previous season's table is closed first.
            if (table > 0) page.tableEnd();
            season = year;
            ++table;
            page.text() += QStringLiteral("<h2>") +
                           (year ? QStringLiteral("Season %1").arg(year) : QStringLiteral("Races without a date")) +
                           QStringLiteral("</h2>\n");
            page.tableHead(QStringLiteral("races-%1").arg(year),
                           {QStringLiteral("Date"), QStringLiteral("Race"), QStringLiteral("Code"),
                            QStringLiteral("Club"), QStringLiteral("Distance"), QStringLiteral("Sent"),
                            QStringLiteral("Clocked"), QStringLiteral("State")},
                           {5, 6});
        }
        QString& t = page.text();
        t += QStringLiteral("<tr>");
        // Shown as yyyy/MM/dd and sorted by yyyyMMdd as a number.
        page.numberCell(l.race.liberDate.toString(QStringLiteral("yyyy/MM/dd")),
                        l.race.liberDate.toString(QStringLiteral("yyyyMMdd")));
        // Only races that hasPages accepts get a link. hasCombined may be empty, so it is tested
        // before it is called.
        if (hasPages(l.race)) {
            t += QStringLiteral("<td><a href=\"races/") + l.race.folder + QStringLiteral("/result.html\">") +
                 html(l.race.liberSite) + QStringLiteral("</a>");
            if (hasCombined && hasCombined(l.race))
                t += QStringLiteral(" <a class=\"combined\" href=\"races/") + l.race.folder +
                     QStringLiteral("/combined.html\">combined</a>");
            t += QStringLiteral("</td>");
        } else
            page.cell(l.race.liberSite);
        page.cell(l.race.raceCode);
        page.cell(l.race.clubId);
        // The sort key is the smallest distance, or -1 when there is none, so such races come
        // first in an ascending sort.
        page.numberCell(distanceRange(l.overview, ctx.club.mode),
                        l.overview.minDistance.isNull() ? QStringLiteral("-1") : l.overview.minDistance.toString());
        page.numberCell(QString::number(l.overview.birdsSent), QString::number(l.overview.birdsSent));
        page.numberCell(QString::number(l.overview.birdsClocked), QString::number(l.overview.birdsClocked));
        // The state cell is blank once the race is not provisional.
        page.cell(l.clocks.provisional() ? QStringLiteral("Provisional") : QString());
        t += QStringLiteral("</tr>\n");
    }
    // With no lines there is no table, only the "No races yet" notice.
    if (table > 0) page.tableEnd();
    return page.finish();
}

QByteArray resultPage(const PageContext& ctx, const RaceResultData& data)
{
    Page page(ctx, ResultTitle(data.race.clubId, data.race.liberSite), QStringLiteral("../../"));
    raceNav(page, data.race, QStringLiteral("result.html"));
    raceFacts(page, data.race, &data.clocks, SummaryLine(data.result));
    // The notice comes before the filter and the empty table, which are still written.
    if (data.result.rows.isEmpty()) {
        page.text() += QStringLiteral("<p class=\"empty\">No pigeon has been clocked in this race yet.</p>\n");
    }
    page.filter(QStringLiteral("result"), 1, QStringLiteral("Member:"));
    // Numeric columns are position, flying time, speed and distance.
    page.tableHead(QStringLiteral("result"),
                   {QStringLiteral("Pos."), QStringLiteral("Member"), QStringLiteral("Pigeon"), QStringLiteral("Arrival"),
                    QStringLiteral("Flying Time"), speedUnit(ctx.club.mode), QStringLiteral("Dist.")},
                   {0, 4, 5, 6});
    QString& t = page.text();
    // Reserves about 330 characters per row.
    t.reserve(t.size() + data.result.rows.size() * 330);
    for (const ResultRow& r : data.result.rows) {
        const raceq::ResultEntry& e = r.entry;
        t += QStringLiteral("<tr>");
        page.numberCell(QString::number(r.pos), QString::number(r.pos));
        page.cell(e.loftName);
        page.cell(PigeonText(e));
        page.cell(e.backTime);
        // Shown as stored and sorted by flySeconds.
        page.numberCell(e.flyTime, QString::number(flySeconds(e.flyTime)));
        // Shown in SpeedText's form with its padding trimmed, and sorted by the speed to three
        // decimals.
        page.numberCell(SpeedText(r.speed).trimmed(), QString::number(r.speed, 'f', 3));
        // A null distance shows empty, with sort key -1.
        page.numberCell(e.dist.isNull() ? QString() : GroupedInteger(e.dist.toLongLong()),
                        e.dist.isNull() ? QStringLiteral("-1") : QString::number(e.dist.toLongLong()));
        t += QStringLiteral("</tr>\n");
    }
    page.tableEnd();
    return page.finish();
}

QByteArray combinedPage(const PageContext& ctx, const federation::CombinedResult& result)
{
    Page page(ctx, QStringLiteral("Combined Result for ") + result.liberSite, QStringLiteral("../../"));
    // The combined page builds its own nav rather than using raceNav: it links back to the club
    // result and to its own files.
    page.nav({{QStringLiteral("../../index.html"), QStringLiteral("All races")},
              {QStringLiteral("result.html"), QStringLiteral("Club result")},
              {QStringLiteral("combined.csv"), QStringLiteral("combined.csv")},
              {QStringLiteral("combined.json"), QStringLiteral("combined.json")}});
    QString& t = page.text();
    t += QStringLiteral("<p class=\"facts\" id=\"clubs\">Clubs: ") + html(result.clubs.join(QStringLiteral(", "))) +
         QStringLiteral("</p>\n");
    // Unlike liberationText, a missing time adds nothing here.
    QString liberation = QStringLiteral("Liberation: ") + result.liberDate.toString(QStringLiteral("yyyy/MM/dd"));
    if (result.liberTime.isValid()) liberation += QLatin1Char(' ') + result.liberTime.toString(QStringLiteral("HH:mm:ss"));
    t += QStringLiteral("<p class=\"facts\">") + html(liberation) + QStringLiteral(" &middot; ") +
         html(result.raceCode()) + QStringLiteral(" &middot; Distances: ") + html(DistanceMethodName(result.method)) +
         QStringLiteral("</p>\n<p class=\"facts\" id=\"summary\">") +
         html(QStringLiteral("%1 clubs sent %2 birds of which %3 were clocked")
                  .arg(result.clubs.size())
                  .arg(result.birdsSent)
                  .arg(result.rows.size())) +
         QStringLiteral("</p>\n");
    if (result.rows.isEmpty())
        t += QStringLiteral("<p class=\"empty\">No pigeon has been clocked in this race yet.</p>\n");
    // The combined result carries its own unit, which is used instead of the club mode.
    const int mode = result.unit == DistanceUnit::Imperial ? 1 : 0;
    // Filters on column 1, the club.
    page.filter(QStringLiteral("combined"), 1, QStringLiteral("Club:"));
    page.tableHead(QStringLiteral("combined"),
                   {QStringLiteral("Pos."), QStringLiteral("Club"), QStringLiteral("Member"), QStringLiteral("Pigeon"),
                    QStringLiteral("Dist."), QStringLiteral("Flying Time"), speedUnit(mode)},
                   {0, 4, 5, 6});
    for (const federation::CombinedRow& r : result.rows) {
        t += QStringLiteral("<tr>");
        page.numberCell(QString::number(r.pos), QString::number(r.pos));
        page.cell(r.club);
        page.cell(r.member);
        page.cell(r.pigeon);
        // The distance is always a number here.
        page.numberCell(GroupedInteger(r.dist), QString::number(r.dist));
        page.numberCell(r.flyTime, QString::number(flySeconds(r.flyTime)));
        page.numberCell(SpeedText(r.speed).trimmed(), QString::number(r.speed, 'f', 3));
        t += QStringLiteral("</tr>\n");
    }
    page.tableEnd();
    return page.finish();
}

QByteArray memberStatsPage(const PageContext& ctx, const SiteRace& race, const ClockState& clocks,
                           const QList<raceq::StatusLine>& lines)
{
    Page page(ctx, raceTitle(race, QStringLiteral("Statistics")), QStringLiteral("../../"));
    raceNav(page, race, QStringLiteral("members.html"));
    raceFacts(page, race, &clocks, {});
    // The notice is followed by an empty table, which is still written.
    if (lines.isEmpty()) page.text() += QStringLiteral("<p class=\"empty\">No pigeon has been entered.</p>\n");
    // Filters on the member name, column 0.
    page.filter(QStringLiteral("members"), 0, QStringLiteral("Member:"));
    page.tableHead(QStringLiteral("members"),
                   {QStringLiteral("Member"), QStringLiteral("Loft No."), QStringLiteral("Clock"),
                    QStringLiteral("Sent"), QStringLiteral("Clocked")},
                   {3, 4});
    for (const raceq::StatusLine& s : lines) {
        page.text() += QStringLiteral("<tr>");
        page.cell(s.loftName);
        page.cell(s.loftNo);
        page.cell(s.clockId);
        page.numberCell(QString::number(s.markedCnt), QString::number(s.markedCnt));
        page.numberCell(QString::number(s.arriveCnt), QString::number(s.arriveCnt));
        page.text() += QStringLiteral("</tr>\n");
    }
    page.tableEnd();
    return page.finish();
}

QByteArray distancesPage(const PageContext& ctx, const SiteRace& race, const QList<DistanceRow>& lines)
{
    Page page(ctx, raceTitle(race, QStringLiteral("Distances")), QStringLiteral("../../"));
    raceNav(page, race, QStringLiteral("distances.html"));
    raceFacts(page, race, nullptr, {});
    if (lines.isEmpty()) page.text() += QStringLiteral("<p class=\"empty\">No distances for this site.</p>\n");
    page.filter(QStringLiteral("distances"), 0, QStringLiteral("Member:"));
    // Headings follow the club mode; the two number columns take d.miles and d.yards, in that
    // order.
    const bool imperial = ctx.club.mode == 1;
    page.tableHead(QStringLiteral("distances"),
                   {QStringLiteral("Member"), QStringLiteral("Loft No."),
                    imperial ? QStringLiteral("Miles") : QStringLiteral("Km"),
                    imperial ? QStringLiteral("Yards") : QStringLiteral("Metres")},
                   {2, 3});
    for (const DistanceRow& d : lines) {
        page.text() += QStringLiteral("<tr>");
        page.cell(d.loftName);
        page.cell(d.loftNo);
        // Each null value shows empty, with sort key -1.
        for (const QVariant& v : {d.miles, d.yards})
            page.numberCell(v.isNull() ? QString() : GroupedInteger(v.toLongLong()),
                            v.isNull() ? QStringLiteral("-1") : QString::number(v.toLongLong()));
        page.text() += QStringLiteral("</tr>\n");
    }
    page.tableEnd();
    return page.finish();
}

QByteArray messagePage(const PageContext& ctx, const QString& title, const QString& text, const QString& cssClass)
{
    // The root "/" makes the style sheet, script and index links absolute, so the page works at
    // any path depth. cssClass is inserted as it is.
    Page page(ctx, title, QStringLiteral("/"));
    page.nav({{QStringLiteral("/index.html"), QStringLiteral("All races")}});
    page.text() += QStringLiteral("<p class=\"") + cssClass + QStringLiteral("\">") + html(text) +
                   QStringLiteral("</p>\n");
    return page.finish();
}

// Both are read from the Qt resource system and come back empty when missing.
QByteArray siteCss() { return resource(QStringLiteral(":/web/site.css")); }
QByteArray siteJs() { return resource(QStringLiteral(":/web/site.js")); }

}  // namespace club::web
