/*
 * Moves the pigeon register between the database and an .xlsx workbook. exportPigeons writes a
 * header row and one nine-column row per pigeon that selectPigeonsForExport returns. importPigeons
 * reads the first worksheet and lets sheetLayout choose the hand-made (seven columns) or exported
 * (nine columns) layout. It turns each filled row into an ImportAction and sets aside rows that
 * rowProblem refuses or whose ring another loft holds. It then writes the remaining actions
 * through writeBatch. The result structs carry counts and row lists, which importSummary and the
 * three message functions turn into user text, each list capped by listedRows.
 */
#include "pigeon_exchange.h"

#include "batch_write.h"
#include "club_schema.h"
#include "loft_table.h"
#include "pigeon_codes.h"
#include "pigeon_table.h"
#include "ring_number.h"
#include "xlsx_reader.h"
#include "xlsx_writer.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>

#include <optional>
#include <vector>

namespace members {

namespace {

// Positions matter: index c is sheet column c (A to I). The first seven names are the hand-made
// header, and all nine are the exported header and the number of columns an import reads.
const QStringList kColumns{"LoftNo",     "RCountry", "RYear",     "RRegLetter", "RRegNumber",
                           "Sex",        "ColorType", "PRingNo",  "E_Ring"};
// At most this many rows are named in one message; the rest are only counted.
constexpr int kListedInMessage = 20;

// One row of the sheet turned into what it asks of the database.
struct ImportAction {
    // Kept so a failure in the batch, which reports an index into the action list, can be turned
    // back into a sheet row for the user.
    int sheetRow;  // from 1
    // True when the ring is already known for this same loft, either stored before the import or
    // inserted by an earlier row of the same sheet. Example: two rows with ring X and loft 001
    // give an insert, then an update.
    bool update;
    NewPigeon pigeon;
    // Left empty for the hand-made layout, so the update is given no E_Ring value there.
    std::optional<QString> eRing;  // only in the exported layout
};

enum class Layout { HandMade, Exported, Neither };

Layout sheetLayout(const xlsx::SheetData& sheet)
{
    // At least nine entries, so header[7] and header[8] can be indexed even when the sheet is
    // narrower.
    const int width = std::max(9, sheet.columnCount());
    QStringList header;
    for (int c = 0; c < width; ++c)
        header << sheet.text(0, c).trimmed();
    auto named = [&](int c) { return header[c].compare(kColumns[c], Qt::CaseInsensitive) == 0; };
    auto emptyFrom = [&](int first) {
        for (int c = first; c < width; ++c)
            if (!header[c].isEmpty())
                return false;
        return true;
    };
    bool anyName = false;
    // A single recognised name anywhere in row 1, in any column and in any letter case, makes that
    // row a header row.
    for (const QString& h : header)
        anyName = anyName || kColumns.contains(h, Qt::CaseInsensitive);
    // Example without a header: exactly 7 used columns gives HandMade, while 5 or 9 gives
    // Exported.
    if (!anyName)   // no header row: the count of used columns decides
        return sheet.columnCount() == 7 ? Layout::HandMade : Layout::Exported;
    // With a header, A to G must carry the first seven names in order, or the sheet is refused.
    for (int c = 0; c < 7; ++c)
        if (!named(c))
            return Layout::Neither;
    if (emptyFrom(7))
        return Layout::HandMade;
    return named(7) && named(8) && emptyFrom(9) ? Layout::Exported : Layout::Neither;
}

// Names both expected header lists, built from kColumns so the message stays in step with the
// check.
QString layoutError()
{
    return QStringLiteral("The sheet's first row matches neither pigeon layout; nothing was imported. Expected "
                          "the headers %1 (hand-made sheet) or %2 (exported sheet).")
        .arg(kColumns.mid(0, 7).join(QStringLiteral(", ")), kColumns.join(QStringLiteral(", ")));
}

// Why a row cannot be stored as it is, empty when it can.
QString rowProblem(const NewPigeon& p)
{
    // A blank ring is reported before any length, because such a row can never be stored.
    if (p.pRingNo.trimmed().isEmpty())
        return QStringLiteral("no ring number");
    // Sex is not in this list and its length is not checked here.
    const std::pair<const char*, const QString*> fields[] = {
        {"LoftNo", &p.loftNo},         {"PRingNo", &p.pRingNo},       {"RCountry", &p.rCountry},
        {"RYear", &p.rYear},           {"RRegLetter", &p.rRegLetter}, {"RRegNumber", &p.rRegNumber},
        {"ColorType", &p.colorType},   {"E_Ring", &p.eRing}};
    for (const auto& [column, value] : fields) {
        // A width of zero or less is taken as no limit. Example: RRegNumber with width 7 and value
        // "12345678" gives RRegNumber "12345678" is longer than 7 characters.
        const int width = columnWidth(QStringLiteral("LCX_PigData"), QLatin1String(column));
        if (width > 0 && value->size() > width)
            return QStringLiteral("%1 \"%2\" is longer than %3 characters").arg(QLatin1String(column), *value).arg(width);
    }
    // An empty string means the row can be stored.
    return QString();
}

// Empty when there is nothing to list. Example: 25 rows give 20 lines and then "... and 5 more".
// The title carries its own trailing newline.
QString listedRows(const QString& title, const QStringList& rows)
{
    if (rows.isEmpty())
        return QString();
    QStringList shown = rows.mid(0, kListedInMessage);
    if (rows.size() > kListedInMessage)
        shown << QStringLiteral("... and %1 more").arg(rows.size() - kListedInMessage);
    return title + shown.join('\n');
}

}  // namespace

ExportResult exportPigeons(TdmLCXS& dm, const QString& path)
{
    ExportResult result;
    const QList<PigeonRow> pigeons = selectPigeonsForExport(dm);
    xlsx::WorkbookWriter book;
    const int sheet = book.addSheet(QStringLiteral("Sheet1"));
    // Columns C (RYear) and E (RRegNumber) get the text style, so values such as years and
    // registration numbers keep their leading zeros.
    book.setColumn(sheet, 2, -1, xlsx::CellStyle::text());
    book.setColumn(sheet, 4, -1, xlsx::CellStyle::text());
    // All nine names in row 1, the header that sheetLayout recognises as the exported layout when
    // the file is read back.
    book.setRow(sheet, 0, kColumns);
    int row = 1;
    for (const PigeonRow& p : pigeons) {
        book.setRow(sheet, row++,
                    {p.loftNo, p.rCountry, exportYear(p.rCountry, p.rYear), p.rRegLetter, p.rRegNumber,
                     exportSexText(p.sex), p.colorType, p.pRingNo, p.eRing});
    }
    QString error;
    // On a failed save, ok stays false and pigeons stays 0, and only the prefixed writer error is
    // reported.
    if (!book.save(path, &error)) {
        result.error = QStringLiteral("Data transfer error: ") + error;
        return result;
    }
    result.ok = true;
    result.pigeons = int(pigeons.size());
    return result;
}

ImportResult importPigeons(TdmLCXS& dm, const QString& path, const QDateTime& now)
{
    ImportResult result;
    xlsx::SheetData sheet;
    xlsx::ReadLimits limits;
    limits.columns = kColumns.size();  // values beyond column I are not read...
    limits.headerRows = 1;             // ...but a header there decides the layout
    // If the reader fails, opened stays false and the error comes from the reader, so
    // importSummary returns an empty text.
    if (!xlsx::readFirstWorksheet(path, &sheet, &result.error, limits))
        return result;
    result.opened = true;

    const Layout layout = sheetLayout(sheet);
    // The file was opened, but nothing is written when the header row matches neither layout.
    if (layout == Layout::Neither) {
        result.error = layoutError();
        return result;
    }
    const bool seven = layout == Layout::HandMade;
    // Maps ring number to loft for every stored ring. Accepted rows are added to it, so duplicates
    // inside the sheet are judged like stored rings.
    QHash<QString, QString> ringLofts = selectRingLofts(dm);
    std::vector<ImportAction> actions;
    // Rows with nothing in columns A to I are no pigeon, and are not even visited.
    for (const int r : sheet.filledRows()) {
        if (r == 0)
            continue;  // the column names
        QStringList cell;
        for (int c = 0; c < kColumns.size(); ++c)
            cell << sheet.text(r, c);

        const RingParts parts{cell[1], cell[2], cell[3], cell[4]};
        // In the exported layout a filled column H is taken verbatim; otherwise the ring is
        // composed from columns B to E.
        const QString ringNo = !seven && !cell[7].isEmpty() ? cell[7] : composeImportRing(parts);
        const QString loftNo = cell[0];
        ImportAction action{r + 1, false,
                            NewPigeon{loftNo, ringNo, parts.country, parts.year, parts.letters, parts.number,
                                      sexCode(cell[5]), cell[6], QString(), QString(), seven ? QString() : cell[8]},
                            seven ? std::nullopt : std::optional<QString>(cell[8])};
        if (const QString problem = rowProblem(action.pigeon); !problem.isEmpty()) {
            result.refused << QStringLiteral("row %1: %2").arg(r + 1).arg(problem);
            continue;
        }
        // Example: ring X is stored for loft 002 and the row names loft 001, which gives "row 5: X
        // (loft 002)" and no write.
        const auto owner = ringLofts.constFind(ringNo);
        if (owner != ringLofts.constEnd() && *owner != loftNo) {
            result.otherLoft << QStringLiteral("row %1: %2 (loft %3)").arg(r + 1).arg(ringNo, *owner);
            continue;
        }
        action.update = owner != ringLofts.constEnd();
        // Recording the new ring means a later row with the same ring becomes an update for the
        // same loft, or an otherLoft entry for a different one.
        if (!action.update)
            ringLofts.insert(ringNo, loftNo);
        actions.push_back(std::move(action));
    }

    // Runs the callback once per action index. An update only passes sex, colour and the optional
    // E_Ring, so the other stored fields of that pigeon stay as they are.
    const BatchOutcome out = writeBatch(dm, int(actions.size()), [&](int i) {
        const ImportAction& a = actions[i];
        if (a.update)
            updateImportedPigeon(dm, a.pigeon.pRingNo, a.pigeon.sex, a.pigeon.colorType, a.eRing, now);
        else
            insertPigeon(dm, a.pigeon, now);
    });
    // The first out.written actions are counted as the stored ones, split into inserted and
    // updated.
    for (int i = 0; i < out.written; ++i)
        (actions[i].update ? result.updated : result.inserted) += 1;
    // Kept as stored files and habits expect, but said: such pigeons belong to no member yet.
    QSet<QString> registered;
    for (const LoftListRow& loft : selectLoftList(dm))
        registered.insert(loft.loftNo);
    // Counts stored pigeons whose loft is not in the register. The linear search keeps lofts in
    // the order the sheet first names them.
    for (int i = 0; i < out.written; ++i) {
        const QString& loftNo = actions[i].pigeon.loftNo;
        if (registered.contains(loftNo))
            continue;
        auto known = std::find_if(result.unknownLofts.begin(), result.unknownLofts.end(),
                                  [&](const QPair<QString, int>& l) { return l.first == loftNo; });
        if (known == result.unknownLofts.end())
            result.unknownLofts.append({loftNo, 1});
        else
            ++known->second;
    }
    // A failedAt below zero has no row to name, so the batch error is shown as it is. Otherwise
    // the index is turned back into its sheet row.
    if (out.failed) {
        result.error = out.error;
        if (out.failedAt >= 0) {
            result.failedRow = actions[out.failedAt].sheetRow;
            result.error = QStringLiteral("Row %1: %2").arg(result.failedRow).arg(out.error);
        }
    }
    return result;
}

namespace {

// Singular only for exactly one.
QString pigeons(int n)
{
    return n == 1 ? QStringLiteral("1 pigeon") : QStringLiteral("%1 pigeons").arg(n);
}

}  // namespace

QString importSummary(const ImportResult& result)
{
    // Unread file gives empty text; the caller then shows only the error.
    if (!result.opened)
        return QString();
    // Nothing written, nothing skipped and no error, as with a sheet that holds only its header
    // row.
    if (result.inserted == 0 && result.updated == 0 && result.otherLoft.isEmpty() && result.refused.isEmpty() &&
        result.error.isEmpty())
        return QStringLiteral("The first sheet of the workbook holds no pigeons; nothing was imported.");
    // Example: "3 pigeons added, 1 updated, 2 skipped (they cannot be stored as they are)." The
    // detailed lists follow on separate lines.
    QString text = QStringLiteral("%1 added, %2 updated").arg(pigeons(result.inserted)).arg(result.updated);
    if (!result.otherLoft.isEmpty())
        text += QStringLiteral(", %1 skipped (the ring number belongs to another loft)").arg(result.otherLoft.size());
    if (!result.refused.isEmpty())
        text += QStringLiteral(", %1 skipped (they cannot be stored as they are)").arg(result.refused.size());
    text += QLatin1Char('.');
    if (!result.otherLoft.isEmpty())
        text += QLatin1Char('\n') + otherLoftMessage(result.otherLoft);
    if (!result.refused.isEmpty())
        text += QLatin1Char('\n') + refusedRowsMessage(result.refused);
    if (!result.unknownLofts.isEmpty())
        text += QLatin1Char('\n') + unknownLoftMessage(result.unknownLofts);
    return text;
}

QString exportSummary(const ExportResult& result, const QString& path)
{
    // Only the file name is shown, not the folder.
    return QStringLiteral("%1 written to %2.").arg(pigeons(result.pigeons), QFileInfo(path).fileName());
}

QString otherLoftMessage(const QStringList& rows)
{
    return listedRows(QStringLiteral("These rows were not imported, their ring numbers belong to another loft:\n"), rows);
}

QString unknownLoftMessage(const QList<QPair<QString, int>>& lofts)
{
    QStringList lines;
    for (const auto& [loftNo, count] : lofts)
        lines << QStringLiteral("loft %1: %2").arg(loftNo.isEmpty() ? QStringLiteral("(empty)") : loftNo, pigeons(count));
    return listedRows(QStringLiteral("These loft numbers are not in the member register; their pigeons were stored "
                                     "but show on no Member page until the member is added with these loft numbers:\n"),
                      lines);
}

QString refusedRowsMessage(const QStringList& rows)
{
    return listedRows(QStringLiteral("These rows were not imported:\n"), rows);
}

}  // namespace members
