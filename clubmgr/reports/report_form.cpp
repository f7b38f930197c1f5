/*
 * Turns the club's address into title lines and connects TReportForm's three outputs to the
 * renderer. Each output calls document() afresh, so a page count followed by a preview builds the
 * document twice.
 */
#include "report_form.h"

#include "report_renderer.h"

namespace club::reports {

QStringList ClubAddress::lines() const
{
    QStringList out;
    // Each part is trimmed and blank parts are dropped. For example, a city of "  " leaves three
    // lines.
    for (const QString& s : {clubName, street, city, postCode})
        if (!s.trimmed().isEmpty()) out << s.trimmed();
    return out;
}

bool TReportForm::preview(QWidget* parent) const { return previewReport(document(), parent); }

bool TReportForm::writePdf(const QString& path, QString* error) const
{
    return writeReportPdf(document(), path, error);
}

int TReportForm::pageCount() const { return countPages(document()); }

}  // namespace club::reports
