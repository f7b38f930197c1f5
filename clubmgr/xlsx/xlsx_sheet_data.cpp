/*
 * Stores a sheet's kept texts as one concatenated QString plus a table of cells sorted by row,
 * then column, so a lookup is a binary search and a text is a slice of that string.
 * SheetData::setText keeps the order on each call by inserting in place. SheetBuilder instead
 * appends cells as they arrive, marks a cell that names a shared string with length kShared and
 * the string's index in offset, and leaves resolving and sorting to finish(). A builder is used in
 * this order: addText, addShared and noteValue for the cells, then collectSharedIndexes, then
 * setSharedText for the indexes, then finish.
 */
#include "xlsx_reader.h"
#include "xlsx_sheet_builder.h"

#include <algorithm>

namespace xlsx {

namespace {

// Row-major order used by every sort and search here: (2,5) comes before (3,0), and (3,0) before
// (3,1).
bool before(int rowA, int columnA, int rowB, int columnB)
{
    return rowA < rowB || (rowA == rowB && columnA < columnB);
}

}  // namespace

// --- SheetData -------------------------------------------------------------------------

const SheetData::Cell* SheetData::find(int row, int column) const
{
    // The comparator weighs a cell against a (row, column) key, so lower_bound finds the first
    // cell not before the key; only an exact match on both coordinates counts as found.
    const auto it = std::lower_bound(m_cells.begin(), m_cells.end(), std::pair(row, column),
                                     [](const Cell& c, std::pair<int, int> key) {
                                         return before(c.row, c.column, key.first, key.second);
                                     });
    return it != m_cells.end() && it->row == row && it->column == column ? &*it : nullptr;
}

QString SheetData::text(int row, int column) const
{
    const Cell* c = find(row, column);
    // Offsets and lengths count QChar units of m_texts.
    return c ? m_texts.mid(c->offset, c->length) : QString();
}

std::vector<int> SheetData::filledRows() const
{
    std::vector<int> rows;
    // Cells are sorted by row, so equal rows sit next to each other and comparing with the last
    // pushed row yields each row once, ascending.
    for (const Cell& c : m_cells)
        if (rows.empty() || rows.back() != c.row)
            rows.push_back(c.row);
    return rows;
}

void SheetData::setText(int row, int column, const QString& text)
{
    // Negative coordinates and empty texts are dropped without widening the used area.
    if (row < 0 || column < 0 || text.isEmpty())
        return;
    // Replacing a cell leaves its earlier text in m_texts; only the cell's offset and length
    // change.
    const Cell cell{row, column, uint32_t(m_texts.size()), uint32_t(text.size())};
    m_texts += text;
    const auto it = std::lower_bound(m_cells.begin(), m_cells.end(), cell, [](const Cell& a, const Cell& b) {
        return before(a.row, a.column, b.row, b.column);
    });
    if (it != m_cells.end() && it->row == row && it->column == column)
        *it = cell;
    else
        m_cells.insert(it, cell);
    // The counts are one past the highest row and column stored.
    m_rowCount = std::max(m_rowCount, row + 1);
    m_columnCount = std::max(m_columnCount, column + 1);
}

// --- SheetBuilder ----------------------------------------------------------------------

void SheetBuilder::noteValue(int row, int column)
{
    // Widens the used area without storing anything, so a value in a column that is not kept still
    // counts: a value at row 9, column 20 gives at least 10 rows and 21 columns.
    m_sheet->m_rowCount = std::max(m_sheet->m_rowCount, row + 1);
    m_sheet->m_columnCount = std::max(m_sheet->m_columnCount, column + 1);
}

SheetData::Cell& SheetBuilder::place(int row, int column)
{
    auto& cells = m_sheet->m_cells;
    if (!cells.empty()) {
        const SheetData::Cell& last = cells.back();
        // The same cell again right after itself replaces it at once.
        if (last.row == row && last.column == column)
            return cells.back();
        // m_inOrder turns false once a cell does not come strictly after the previous one, and
        // finish() then sorts.
        if (!before(last.row, last.column, row, column))
            m_inOrder = false;
    }
    return cells.emplace_back();
}

void SheetBuilder::addText(int row, int column, QStringView text)
{
    place(row, column) = {row, column, uint32_t(m_sheet->m_texts.size()), uint32_t(text.size())};
    m_sheet->m_texts += text;
}

void SheetBuilder::addShared(int row, int column, uint32_t sharedIndex)
{
    // Until finish(), offset holds the shared string index and length the kShared mark.
    place(row, column) = {row, column, sharedIndex, kShared};
}

const std::vector<uint32_t>& SheetBuilder::collectSharedIndexes()
{
    // Each referenced index is kept once, so each shared text is copied once; every slot starts
    // empty, so an index never given a text resolves to an empty text.
    m_sharedIndexes.clear();
    for (const SheetData::Cell& c : m_sheet->m_cells)
        if (c.length == kShared)
            m_sharedIndexes.push_back(c.offset);
    std::sort(m_sharedIndexes.begin(), m_sharedIndexes.end());
    m_sharedIndexes.erase(std::unique(m_sharedIndexes.begin(), m_sharedIndexes.end()), m_sharedIndexes.end());
    m_sharedTexts.assign(m_sharedIndexes.size(), SheetData::Cell{0, 0, 0, 0});
    return m_sharedIndexes;
}

void SheetBuilder::setSharedText(size_t i, QStringView text)
{
    m_sharedTexts[i].offset = uint32_t(m_sheet->m_texts.size());
    m_sharedTexts[i].length = uint32_t(text.size());
    m_sheet->m_texts += text;
}

void SheetBuilder::finish()
{
    auto& cells = m_sheet->m_cells;
    for (SheetData::Cell& c : cells) {
        if (c.length != kShared)
            continue;
        // Relies on collectSharedIndexes having run after the last cell, so every marked cell's
        // index is present and lower_bound lands on its own slot.
        const auto at = std::lower_bound(m_sharedIndexes.begin(), m_sharedIndexes.end(), c.offset);
        const SheetData::Cell& text = m_sharedTexts[size_t(at - m_sharedIndexes.begin())];
        c.offset = text.offset;
        c.length = text.length;
    }
    // Cells that came strictly increasing are already sorted and unique, since place() absorbed
    // direct repeats. Otherwise stable_sort keeps arrival order within a position: (1,0)"a",
    // (0,0)"b", (1,0)"c" sort to (0,0)"b", (1,0)"a", (1,0)"c", and the pass below keeps (0,0)"b"
    // and (1,0)"c".
    if (!m_inOrder) {
        std::stable_sort(cells.begin(), cells.end(), [](const SheetData::Cell& a, const SheetData::Cell& b) {
            return before(a.row, a.column, b.row, b.column);
        });
        // Of equal cells the last one written stays.
        std::vector<SheetData::Cell> kept;
        kept.reserve(cells.size());
        for (const SheetData::Cell& c : cells) {
            if (!kept.empty() && kept.back().row == c.row && kept.back().column == c.column)
                kept.back() = c;
            else
                kept.push_back(c);
        }
        cells.swap(kept);
    }
    // Releases the spare capacity that appending left behind.
    cells.shrink_to_fit();
    m_sheet->m_texts.squeeze();
}

}  // namespace xlsx
