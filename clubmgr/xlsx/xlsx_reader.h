#pragma once
// Reads the first worksheet of an .xlsx workbook, every cell as the text a user sees in
// plain cells: shared strings, inline strings and formula results as they are; numbers
// without a needless fraction (a stored 2014 or 2014.0 reads "2014", 12.5 reads "12.5");
// booleans "TRUE"/"FALSE".
//
//   xlsx::SheetData sheet;
//   QString error;
//   xlsx::ReadLimits limits;
//   limits.columns = 9;                      // only A to I are needed
//   if (!xlsx::readFirstWorksheet(path, &sheet, &error, limits)) { show(error); return; }
//   for (int row : sheet.filledRows()) use(sheet.text(row, 0));
//
// Rows and columns count from 0. The used area runs from A1 to the last row and the last
// column that hold a non-empty value, in any column; cells that only carry formatting do
// not count. Only the texts of the first `columns` columns are kept, and only non-empty
// ones, so a sheet costs memory for the values a caller reads, not for its area.
//
// Hostile files are refused with a message instead of costing unbounded memory or time:
// see ReadLimits (docs/workbook-import.md).

#include <QString>

#include <cstdint>
#include <vector>

namespace xlsx {

struct ReadLimits {
    int columns = 16384;                              // texts kept for columns 0 .. columns-1
    int headerRows = 0;                               // first rows kept in every column (a header)
    qint64 maxSheetBytes = 64LL * 1024 * 1024;       // the worksheet and shared strings parts, unpacked
    qint64 maxStructureBytes = 4LL * 1024 * 1024;    // relationship parts and the workbook part
    qint64 maxCells = 4'000'000;                      // non-empty cells kept
    qint64 maxTextChars = 32'000'000;                 // characters of the kept texts
};

class SheetData {
public:
    QString name;  // the sheet's name as the workbook lists it

    int rowCount() const { return m_rowCount; }
    int columnCount() const { return m_columnCount; }
    // Empty text for a cell that is absent, empty, outside the used area or in a column
    // that was not kept.
    QString text(int row, int column) const;
    // The rows that hold a kept non-empty text, in ascending order; every other row reads
    // as empty.
    std::vector<int> filledRows() const;

    // Sets one cell; cells may come in any order. An empty text is not stored.
    void setText(int row, int column, const QString& text);

private:
    friend class SheetBuilder;
    struct Cell {
        int32_t row;
        int32_t column;
        uint32_t offset;  // into m_texts
        uint32_t length;
    };
    const Cell* find(int row, int column) const;

    std::vector<Cell> m_cells;  // sorted by row, then column; one per cell
    QString m_texts;            // every kept text, one after the other
    int m_rowCount = 0;
    int m_columnCount = 0;
};

// false with a message in *error when the file is missing, is not a workbook, is damaged
// or is over one of the limits; *sheet is then left as it was.
bool readFirstWorksheet(const QString& path, SheetData* sheet, QString* error, const ReadLimits& limits = {});

}  // namespace xlsx
