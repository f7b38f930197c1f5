/*
 * Builds the member list, the ring list of one loft and the members' distance list as
 * ReportDocuments. All three start from memberLayout, which gives them the same grid frame, bold
 * column titles and club address. They differ only in their titles, their columns and how each
 * input row is turned into cell texts, which follow the input order.
 */
#include "member_printouts.h"

#include "report_format.h"

namespace club::reports {
namespace {

ReportDocument memberLayout(const QString& title, const ClubAddress& club)
{
    ReportDocument doc;
    // The ring list's title begins with a space. The title keeps that space as shown, while
    // documentName, used for the PDF and preview titles, drops it.
    doc.documentName = title.trimmed();
    doc.title = title;
    doc.addressLines = club.lines();
    doc.frame = DetailFrame::Grid;
    doc.boldColumnTitles = true;
    return doc;
}

}  // namespace

ReportDocument TfrmPrtMemList::document() const
{
    ReportDocument doc = memberLayout(QStringLiteral("Member List"), in_.club);
    doc.columns = {{QStringLiteral("Name"), 5},
                   {QStringLiteral("LoftNo"), 2},
                   {QStringLiteral("No. of Clocks"), 1.6, Qt::AlignHCenter}};
    for (const MemListRow& r : in_.rows)
        doc.rows.append({r.loftName, r.loftNo, QString::number(r.clockCnt)});
    return doc;
}

ReportDocument TfrmPrtMemRingList::document() const
{
    // For example, a loft named "Smith" with number "12" gives the title " Ring list of Smith( 12
    // )" and the document name "Ring list of Smith( 12 )".
    ReportDocument doc = memberLayout(
        QStringLiteral(" Ring list of ") + in_.loftName + QStringLiteral("( ") + in_.loftNo + QStringLiteral(" )"),
        in_.club);
    doc.columns = {{QStringLiteral("Life Ring Number"), 2.3},
                   {QStringLiteral("Sex of bird"), 1.6},
                   {QStringLiteral("e_Ring Assign."), 2.1},
                   {QStringLiteral("Color"), 2.2},
                   {QStringLiteral("Create Date"), 1.8},
                   {QStringLiteral("Assign Date"), 1.8},
                   {QStringLiteral("Last Update date"), 2.4}};
    for (const MemRingRow& r : in_.rows)
        doc.rows.append({r.pRingNo, sexName(r.sex), r.eRing, colourName(r.colorType, in_.colourNames),
                         dateText(r.createDate), dateText(r.assignDate), monthDayTimeText(r.updateTime)});
    return doc;
}

ReportDocument TfrmPrtMemDist::document() const
{
    ReportDocument doc = memberLayout(in_.title, in_.club);
    // The distance method gets a title-field line only when it is given. Otherwise the title band
    // holds just the title and the address.
    if (!in_.distanceMethod.isEmpty())
        doc.titleFields.append({{QStringLiteral("Distances :"), in_.distanceMethod}});
    const bool imperial = in_.mode == DistanceMode::Imperial;
    // The fields are named miles and yards, but under the metric mode the same two values print
    // under "KM" and "M".
    doc.columns = {{QStringLiteral("Member"), 4},
                   {QStringLiteral("Loft Number"), 2, Qt::AlignHCenter},
                   {imperial ? QStringLiteral("Miles") : QStringLiteral("KM"), 1.6, Qt::AlignHCenter},
                   {imperial ? QStringLiteral("Yards") : QStringLiteral("M"), 1.8, Qt::AlignHCenter}};
    for (const MemDistRow& r : in_.rows)
        doc.rows.append({r.loftName, r.loftNo, groupedNumber(r.miles), groupedNumber(r.yards)});
    return doc;
}

}  // namespace club::reports
