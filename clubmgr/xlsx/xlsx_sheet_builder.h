#pragma once
// Fills a SheetData while a worksheet is read: cells are appended in file order, texts of
// shared strings are filled in once the shared strings are read, and the cells are put in
// order once at the end (rows may come in any order). Internal to clubxlsx.

#include "xlsx_reader.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace xlsx {

class SheetBuilder {
public:
    explicit SheetBuilder(SheetData* sheet) : m_sheet(sheet) {}

    // A non-empty value somewhere in the sheet: widens the used area.
    void noteValue(int row, int column);
    // A kept cell with its text, or with the index of its shared string.
    void addText(int row, int column, QStringView text);
    void addShared(int row, int column, uint32_t sharedIndex);

    qint64 cellCount() const { return qint64(m_sheet->m_cells.size()); }
    qint64 textChars() const { return m_sheet->m_texts.size(); }

    // The shared strings the kept cells refer to, ascending, each once (call once, after
    // the last cell).
    const std::vector<uint32_t>& collectSharedIndexes();
    // The text of shared string collectSharedIndexes()[i].
    void setSharedText(size_t i, QStringView text);

    // Resolves the shared strings and puts the cells in order; a later cell of the same
    // row and column wins, as it did when the spreadsheet program wrote it.
    void finish();

private:
    SheetData::Cell& place(int row, int column);

    static constexpr uint32_t kShared = UINT32_MAX;  // length mark of a cell still waiting for its text

    SheetData* m_sheet;
    bool m_inOrder = true;
    std::vector<uint32_t> m_sharedIndexes;
    std::vector<SheetData::Cell> m_sharedTexts;  // offset and length per entry of m_sharedIndexes
};

}  // namespace xlsx
