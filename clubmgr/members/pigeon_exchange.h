#pragma once
// Moving the pigeon register to and from a spreadsheet workbook (.xlsx).

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class TdmLCXS;

namespace members {

// The file dialogs' filter of both buttons.
inline QString workbookFilter()
{
    return QStringLiteral("Excel File|*.xlsx");
}

struct ExportResult {
    bool ok = false;
    int pigeons = 0;
    QString error;  // "Data transfer error: ..." when not ok
};

// Every pigeon of every loft, ordered by loft and ring number, to sheet "Sheet1" with the
// nine columns LoftNo .. E_Ring; columns C and E are text so leading zeros stay.
// A failed export leaves an existing file untouched. Throws DbError.
ExportResult exportPigeons(TdmLCXS& dm, const QString& path);

struct ImportResult {
    bool opened = false;     // false: the file could not be read, nothing changed
    int inserted = 0;
    int updated = 0;
    QStringList otherLoft;   // "row 5: AU14-B-0007 (loft 002)": ring taken by another loft, not imported
    QStringList refused;     // "row 6: no ring number", "row 7: RRegNumber ... is longer than 7 characters"
    // Loft numbers of stored pigeons that the member register does not hold, in sheet order,
    // with how many pigeons each: they are stored all the same, but no Member page shows them.
    QList<QPair<QString, int>> unknownLofts;
    QString error;           // why the import stopped (nothing read, or the failing row)
    int failedRow = 0;       // sheet row (from 1) that stopped the import, 0 when none
};

// Reads the first worksheet. A header row (row 1 holding any of the column names) decides the
// layout: LoftNo .. ColorType is the hand-made one, followed by PRingNo and E_Ring the
// exported one (ring number from H when filled, E_Ring from I); a sheet whose header row is
// neither is refused, naming the expected headers, and nothing is imported. Without a header
// row, exactly seven used columns is the hand-made layout and any other count the exported
// one. Rows 2 to the last used row; a row with no value in columns A to I is
// passed over. A row with no
// ring number or with a value longer than its column is not imported and listed. A ring
// number of the same loft updates sex, colour (and E_Ring); a free one inserts the pigeon;
// one that another loft holds is not imported and listed. One transaction; a failing row
// stops the import and the rows before it stay stored.
ImportResult importPigeons(TdmLCXS& dm, const QString& path, const QDateTime& now);

// The one message after an import that passed over rows of other lofts; empty when none.
QString otherLoftMessage(const QStringList& rows);
// The one message after an import that stored pigeons of loft numbers missing from the
// register; empty when none.
QString unknownLoftMessage(const QList<QPair<QString, int>>& lofts);
// The one message after an import that refused rows (no ring number, values too long).
QString refusedRowsMessage(const QStringList& rows);

// What an import did, for the message that ends it: pigeons added, updated and skipped
// with the reason, or that the first sheet holds none. Empty when the file was not read.
QString importSummary(const ImportResult& result);
// "12 pigeons written to register.xlsx."
QString exportSummary(const ExportResult& result, const QString& path);

}  // namespace members
