/*
 * Builds a one-sheet workbook from a CombinedResult: column widths and styles, a title in row 0,
 * headers in row 1, then one row per CombinedRow from row 2 in the result's order. The only
 * failure is the save, whose reason is prefixed and passed back through `error`.
 */
#include "combined_export.h"

#include "xlsx_writer.h"

namespace club::federation {

bool ExportCombinedResult(const QString& path, const CombinedResult& result, QString* error) {
    xlsx::WorkbookWriter book;
    const int sheet = book.addSheet(QStringLiteral("Combined"));
    const bool imperial = result.unit == DistanceUnit::Imperial;
    // Column 0 (Pos) keeps the default width. Columns 3, 4 and 6 are styled as text, so loft
    // numbers, pigeons and fly times are written as typed.
    book.setColumn(sheet, 1, 20);
    book.setColumn(sheet, 2, 24);
    book.setColumn(sheet, 3, 12, xlsx::CellStyle::text());
    book.setColumn(sheet, 4, 22, xlsx::CellStyle::text());
    book.setColumn(sheet, 5, 10);
    book.setColumn(sheet, 6, 10, xlsx::CellStyle::text());
    // Speeds show three decimals, e.g. 1234.5678 displays as 1234.568.
    book.setColumn(sheet, 7, 10, xlsx::CellStyle::number(QStringLiteral("0.000")));
    book.setText(sheet, 0, 0,
                 QStringLiteral("Combined result %1 %2, liberated %3 %4; clubs: %5; distances: %6")
                     .arg(result.raceCode(), result.liberSite, result.liberDate.toString(QStringLiteral("yyyy/MM/dd")),
                          result.liberTime.toString(QStringLiteral("HH:mm:ss")), result.clubs.join(QStringLiteral(", ")),
                          DistanceMethodName(result.method)));
    // The distance and speed headings follow result.unit: yards and Yds/Min for imperial,
    // otherwise metres and MPM.
    book.setRow(sheet, 1,
                {QStringLiteral("Pos"), QStringLiteral("Club"), QStringLiteral("Member"), QStringLiteral("LoftNo"),
                 QStringLiteral("Pigeon"), imperial ? QStringLiteral("Yards") : QStringLiteral("Metres"),
                 QStringLiteral("FlyTime"), imperial ? QStringLiteral("Yds/Min") : QStringLiteral("MPM")});
    // Data starts below the title (row 0) and the header (row 1).
    int r = 2;
    for (const CombinedRow& row : result.rows) {
        book.setNumber(sheet, r, 0, row.pos);
        book.setText(sheet, r, 1, row.club);
        book.setText(sheet, r, 2, row.member);
        book.setText(sheet, r, 3, row.loftNo);
        book.setText(sheet, r, 4, row.pigeon);
        // dist is a qint64 and is converted to double because the cell takes a number.
        book.setNumber(sheet, r, 5, double(row.dist));
        book.setText(sheet, r, 6, row.flyTime);
        book.setNumber(sheet, r, 7, row.speed);
        ++r;
    }
    // `error` may be null; the reason is then dropped and only false is returned.
    QString why;
    if (!book.save(path, &why)) {
        if (error) *error = QStringLiteral("The combined result could not be written: ") + why;
        return false;
    }
    return true;
}

}  // namespace club::federation
