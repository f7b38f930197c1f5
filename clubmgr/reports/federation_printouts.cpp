/*
 * Builds the report documents for the combined result of several clubs and for the audit trail of
 * one race. Each document() call copies its input into a fresh ReportDocument: title, address
 * lines, title fields, columns and one text row per input line. The renderer then lays that
 * document out. The audit trail passes its joined old and new values through auditValuesText, so
 * that missing values print as words instead of bare separators.
 */
#include "federation_printouts.h"

#include "report_format.h"

#include <algorithm>

namespace club::reports {

namespace {

// Several fields' values are stored joined by "; ". A field that had no value reads
// "(empty)", and a change from no value at all "(none)", not a row of bare separators.
QString auditValuesText(const QString& joined)
{
    // The text is split on ';' alone and each part is trimmed. For example, "a;;b" becomes "a",
    // "", "b" and is printed as "a; (empty); b".
    QStringList parts = joined.split(QLatin1Char(';'));
    for (QString& p : parts)
        p = p.trimmed();
    // An empty text splits into one empty part, and " ; " into two. Both reach this test and print
    // as "(none)" rather than "(empty)" or "(empty); (empty)".
    if (std::all_of(parts.cbegin(), parts.cend(), [](const QString& p) { return p.isEmpty(); }))
        return QStringLiteral("(none)");
    for (QString& p : parts)
        if (p.isEmpty())
            p = QStringLiteral("(empty)");
    return parts.join(QStringLiteral("; "));
}

}  // namespace

ReportDocument TfrmPrtCombined::document() const
{
    ReportDocument doc;
    // The same text serves as the printed title and as documentName, which the renderer uses for
    // the PDF title and the preview window's title.
    doc.title = QStringLiteral("Combined Result for ") + in_.siteName;
    doc.documentName = doc.title;
    doc.addressLines = in_.club.lines();
    doc.frame = DetailFrame::Outline;
    // Each inner list is one line of the title band. The renderer splits a line into equal cells,
    // so the first and third lines show two fields side by side.
    doc.titleFields = {
        {{QStringLiteral("Race :"), in_.raceCode},
         {QStringLiteral("Liberated :"), dateText(in_.liberDate) + QLatin1Char(' ') + timeText(in_.liberTime)}},
        {{QStringLiteral("Clubs :"), in_.clubs.join(QStringLiteral(", "))}},
        {{QStringLiteral("Distances :"), in_.distanceMethod},
         {QStringLiteral("Birds :"), QStringLiteral("%1 sent, %2 clocked").arg(in_.birdsSent).arg(in_.rows.size())}},
    };
    // Only Imperial switches the distance and speed headings; every other mode gets the metric
    // titles.
    const bool imperial = in_.mode == DistanceMode::Imperial;
    doc.columns = {{QStringLiteral("Pos."), 0.8, Qt::AlignRight},
                   {QStringLiteral("Club"), 2.0},
                   {QStringLiteral("Member"), 2.6},
                   {QStringLiteral("Pigeon"), 2.8},
                   {imperial ? QStringLiteral("Yards") : QStringLiteral("M"), 1.4, Qt::AlignRight},
                   {QStringLiteral("Flying Time"), 1.6},
                   {imperial ? QStringLiteral("Yards/min") : QStringLiteral("M/min"), 1.6, Qt::AlignRight}};
    // Rows print in the order given, and each cell follows the column order above.
    for (const CombinedLine& r : in_.rows)
        doc.rows.append({QString::number(r.pos), r.club, r.member, r.pigeon, groupedNumber(r.dist), r.flyTime,
                         speedText(r.speed)});
    return doc;
}

ReportDocument TfrmPrtAuditTrail::document() const
{
    ReportDocument doc;
    doc.title = QStringLiteral("Audit trail of ") + in_.raceCode + QStringLiteral(" ") + in_.siteName;
    doc.documentName = doc.title;
    doc.addressLines = in_.club.lines();
    doc.frame = DetailFrame::Grid;
    doc.titleFields = {{{QStringLiteral("Race date :"), dateText(in_.liberDate)},
                        {QStringLiteral("Results :"), in_.lockState}}};
    // This is a smaller type than the default for a seven-column grid. The renderer can still
    // shrink it further, down to its least size, when the texts do not fit.
    doc.cellPoints = 8.0;
    doc.columns = {{QStringLiteral("When"), 2.2},  {QStringLiteral("User"), 1.3},   {QStringLiteral("What"), 1.5},
                   {QStringLiteral("Pigeon"), 2.0}, {QStringLiteral("Field"), 1.2}, {QStringLiteral("Old value"), 2.4},
                   {QStringLiteral("New value"), 2.4}};
    for (const AuditLine& r : in_.rows)
        doc.rows.append({dateTimeText(r.changedAt), r.userName, r.action, r.pRingNo, r.field, auditValuesText(r.oldValue),
                         auditValuesText(r.newValue)});
    // With no changes, the one summary line keeps the printout from ending at a bare column
    // header.
    if (in_.rows.isEmpty())
        doc.summary = {{QStringLiteral("No change recorded."), QString()}};
    return doc;
}

}  // namespace club::reports
