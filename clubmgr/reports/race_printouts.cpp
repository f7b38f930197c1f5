/*
 * Builds the race list, a race's status and a club's race result as ReportDocuments. All three use
 * raceLayout's outline frame, which draws no lines between columns. The status and result titles
 * are built from the site name and the liberation date and time. The result also adds the club id
 * and a summary line, and picks its speed heading from the distance mode.
 */
#include "race_printouts.h"

#include "report_format.h"

namespace club::reports {
namespace {

ReportDocument raceLayout(const QString& title, const ClubAddress& club)
{
    ReportDocument doc;
    // The status title begins with a space. documentName drops it, while the printed title keeps
    // it.
    doc.documentName = title.trimmed();
    doc.title = title;
    doc.addressLines = club.lines();
    doc.frame = DetailFrame::Outline;
    return doc;
}

}  // namespace

ReportDocument TfrmPrtRaceList::document() const
{
    ReportDocument doc = raceLayout(QStringLiteral("Race List"), in_.club);
    doc.columns = {{QStringLiteral("Club"), 1.3},        {QStringLiteral("Code"), 1.3},
                   {QStringLiteral("Lib.Site Abbr."), 1.7}, {QStringLiteral("Liberation Site"), 3.2},
                   {QStringLiteral("Lib Date"), 1.6},    {QStringLiteral("Lib Time"), 1.4}};
    for (const RaceListRow& r : in_.rows)
        doc.rows.append({r.clubId, r.liberCode, r.liberSiteAbbr, r.liberSite, dateText(r.liberDate),
                         timeText(r.liberTime)});
    return doc;
}

namespace {

// "08/19 06:30:00"; a race without a liberation time shows its date alone.
QString liberationText(const QDate& date, const QString& dateFormat, const QTime& time)
{
    const QString day = date.toString(dateFormat);
    // An invalid time, such as a race without a liberation time, leaves only the formatted date.
    // The date format comes from the caller, so the status and result titles can differ.
    return time.isValid() ? day + ' ' + timeText(time) : day;
}

}  // namespace

QString TfrmPrtRaceStat::title() const
{
    // For example, site "Arras" gives " Status for Arras (08/19 06:30:00)", with a slash in the
    // date.
    return QStringLiteral(" Status for ") + in_.siteName + QStringLiteral(" (") +
           liberationText(in_.liberDate, QStringLiteral("MM/dd"), in_.liberTime) + ')';
}

ReportDocument TfrmPrtRaceStat::document() const
{
    ReportDocument doc = raceLayout(title(), in_.club);
    doc.columns = {{QStringLiteral("Member"), 4},
                   {QStringLiteral("Clock"), 2.2},
                   {QStringLiteral("Birds Marked"), 1.6, Qt::AlignRight},
                   {QStringLiteral("Birds arrived"), 1.6, Qt::AlignRight}};
    for (const RaceStatRow& r : in_.rows)
        doc.rows.append({r.member, r.clockId, QString::number(r.markedCnt), QString::number(r.arriveCnt)});
    return doc;
}

QString TfrmPrtRaceResult::title() const
{
    // Unlike the status title, this one uses a dash in the date, begins with the club id and adds
    // summaryLine in a second pair of brackets.
    return in_.clubId + QStringLiteral(" Result for ") + in_.siteName + QStringLiteral(" (") +
           liberationText(in_.liberDate, QStringLiteral("MM-dd"), in_.liberTime) + QStringLiteral(") (") + in_.summaryLine + ')';
}

ReportDocument TfrmPrtRaceResult::document() const
{
    ReportDocument doc = raceLayout(title(), in_.club);
    // Only Imperial gives "Yards/min"; any other mode prints "M/min".
    const QString speedTitle =
        in_.mode == DistanceMode::Imperial ? QStringLiteral("Yards/min") : QStringLiteral("M/min");
    doc.columns = {{QStringLiteral("Pos."), 0.8, Qt::AlignRight},
                   {QStringLiteral("Member"), 2.7},
                   {QStringLiteral("Pigeon"), 2.9},
                   {QStringLiteral("Clocked"), 1.8},
                   {QStringLiteral("Flying Time"), 1.8},
                   {speedTitle, 1.6, Qt::AlignRight},
                   {QStringLiteral("Dist."), 1.4, Qt::AlignRight}};
    for (const RaceResultRow& r : in_.rows)
        doc.rows.append({QString::number(r.pos), r.member,
                         ringText(r.rCountry, r.rYear, r.rRegLetter, r.rRegNumber, r.pRingNo),
                         backTimeOfDay(r.backTime), r.flyTime, speedText(r.flySpeed), groupedNumber(r.dist)});
    return doc;
}

}  // namespace club::reports
