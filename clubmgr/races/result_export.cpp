/*
 * Writes a race's result rows into a one-sheet workbook and settles the file's name.
 * ExportRaceResult sets column widths and formats, writes the header in row 0 and one
 * ResultExportRow per row from row 1, then saves, passing any save failure back as text through
 * `error`. ExportFileName makes the name the user chose end in ".xlsx".
 */
#include "result_export.h"

#include "xlsx_writer.h"

#include <QFileInfo>

namespace club {

bool ExportRaceResult(const QString& path, const QVector<ResultExportRow>& rows, QString* error) {
    xlsx::WorkbookWriter book;
    const int sheet = book.addSheet(QStringLiteral("Sheet1"));
    // Widths in characters; -1 keeps the standard width of A, B and E.
    book.setColumn(sheet, 2, 20, xlsx::CellStyle::text());
    book.setColumn(sheet, 3, 25, xlsx::CellStyle::text());
    // The FlySpeed column gets a number format with three decimals.
    book.setColumn(sheet, 5, 10, xlsx::CellStyle::number(QStringLiteral("0.000")));
    book.setColumn(sheet, 6, 10);
    book.setColumn(sheet, 7, 20);

    book.setRow(sheet, 0,
                {QStringLiteral("Pos"), QStringLiteral("LiberCode"), QStringLiteral("PRingNo"),
                 QStringLiteral("BackTime"), QStringLiteral("FlyTime"), QStringLiteral("FlySpeed"),
                 QStringLiteral("Dist"), QStringLiteral("LoftNo")});
    int r = 1;
    for (const ResultExportRow& row : rows) {
        book.setNumber(sheet, r, 0, row.pos);
        book.setText(sheet, r, 1, row.liberCode);
        book.setText(sheet, r, 2, row.pRingNo);
        book.setText(sheet, r, 3, row.backTime);
        book.setText(sheet, r, 4, row.flyTime);
        // A missing speed or distance leaves the cell blank instead of writing 0.
        if (row.flySpeed) book.setNumber(sheet, r, 5, *row.flySpeed);
        if (row.dist) book.setNumber(sheet, r, 6, double(*row.dist));
        book.setText(sheet, r, 7, row.loftNo);
        ++r;
    }
    QString why;
    if (!book.save(path, &why)) {
        // `error` may be null; the failure is then reported only by the false result.
        if (error) *error = QStringLiteral("Data transfer error: ") + why;
        return false;
    }
    return true;
}

QString ExportFileName(const QString& chosen) {
    // An empty name is returned as it is, so the caller can treat it as no file chosen.
    if (chosen.isEmpty()) return chosen;
    const QString suffix = QFileInfo(chosen).suffix();
    // The file is a workbook of the newer format; an ".xls" name would make Excel refuse it.
    if (suffix.compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0)
        return chosen.left(chosen.size() - suffix.size()) + QStringLiteral("xlsx");
    // Any other suffix, such as ".csv", is kept unchanged.
    if (!suffix.isEmpty()) return chosen;
    return chosen + QStringLiteral(".xlsx");
}

}  // namespace club
