/*
 * Reads the first worksheet of an .xlsx file into SheetData through a fixed sequence of streamed
 * passes. readFirstWorksheet opens the package and finds the workbook part from the package
 * relationships. findFirstWorksheet then picks the first worksheet tab and the shared strings
 * part. readWorksheet reads the shared strings once for emptiness, walks the worksheet cells into
 * a SheetBuilder, and reads the shared strings a second time to fetch only the texts the kept
 * cells refer to. Every part is read under a ReadLimits cap, and each failure becomes one message
 * for the caller.
 */
#include "xlsx_reader.h"

#include "xlsx_cell_text.h"
#include "xlsx_package.h"
#include "xlsx_sheet_builder.h"

#include <QFileInfo>
#include <QHash>
#include <QLocale>

#include <algorithm>
#include <limits>

namespace xlsx {

using detail::Package;
using detail::XmlPart;

namespace {

// Relationship types are matched by their ending, so these hold only the part from the last slash
// on.
const QString kOfficeDocument = QStringLiteral("/officeDocument");
const QString kWorksheet = QStringLiteral("/worksheet");
const QString kSharedStrings = QStringLiteral("/sharedStrings");

// A spreadsheet cell holds at most this many characters; longer texts are cut.
constexpr qsizetype kMaxCellChars = 32767;

struct Relationship {
    QString type;
    QString target;
};

// The relationships of a part whose type ends with one of `types` (the others are not
// kept: a hostile part may list millions).
bool readRelationships(const Package& pkg, const QString& part, const QStringList& types, qint64 cap,
                       QHash<QString, Relationship>* rels, QString* error)
{
    XmlPart xml;
    if (!xml.open(pkg, part, cap, error))
        return false;
    // QHash::insert replaces the entry, so for a repeated Id the last Relationship in the part is
    // kept.
    while (xml.next() != QXmlStreamReader::Invalid) {
        const QXmlStreamReader& r = xml.reader();
        if (!r.isStartElement() || r.name() != QLatin1String("Relationship"))
            continue;
        const auto a = r.attributes();
        const QString type = a.value(QLatin1String("Type")).toString();
        if (std::any_of(types.begin(), types.end(), [&](const QString& t) { return type.endsWith(t); }))
            rels->insert(a.value(QLatin1String("Id")).toString(),
                         Relationship{type, a.value(QLatin1String("Target")).toString()});
    }
    return xml.finish(error);
}

// Walks what lies inside the element the reader stands on, to its end tag. `child` sees
// each start tag inside and either consumes that element (reads or skips it to its end)
// and returns true, or returns false to walk into it too. False when the part ends early.
template <class Child>
bool walkChildren(XmlPart& xml, Child child)
{
    int depth = 1;
    while (depth > 0) {
        const auto token = xml.next();
        if (token == QXmlStreamReader::Invalid)
            return false;
        if (token == QXmlStreamReader::EndElement)
            --depth;
        else if (token == QXmlStreamReader::StartElement && !child(xml.reader().name()))
            ++depth;
    }
    return true;
}

// Text of a string item (<si> or <is>): its <t>, or the <t> of every run; phonetic
// guides (<rPh>) are not part of the value. The reader stands on the item's start.
QString readStringItem(XmlPart& xml)
{
    QString text;
    // An early end is not reported here: the caller's next call to next() meets the same Invalid
    // token, and finish() explains it.
    walkChildren(xml, [&](QStringView name) {
        if (name == QLatin1String("rPh")) {
            xml.skipElement();
            return true;
        }
        if (name == QLatin1String("t")) {
            const QString piece = xml.elementText(kMaxCellChars);
            // Each <t> is cut to the cap on its own, then the sum is cut again: runs of 30000 and
            // 5000 characters give 30000 plus 2767.
            text += QStringView(piece).left(std::max<qsizetype>(0, kMaxCellChars - text.size()));
            return true;
        }
        // Other children, such as a run <r>, are walked into so that their <t> is found.
        return false;  // a run <r>: its <t> counts
    });
    return text;
}

// The shared strings part, read twice: first to learn which strings are empty (one bit
// each), then, after the worksheet, to fetch only the strings its kept cells use.
class SharedStrings {
public:
    SharedStrings(const Package& pkg, QString part, qint64 cap) : m_pkg(pkg), m_part(std::move(part)), m_cap(cap) {}

    bool readEmptiness(QString* error)
    {
        // Without a shared strings part the count stays 0, so any "s" cell is later out of range.
        if (m_part.isEmpty())
            return true;
        return forEach(error, [this](uint32_t, const QString& text) {
            // One bit per string keeps this first pass small; the texts themselves are dropped.
            m_empty.push_back(text.isEmpty());
            return true;
        });
    }
    uint32_t count() const { return uint32_t(m_empty.size()); }
    bool isEmpty(uint32_t index) const { return m_empty[index]; }

    bool fetch(SheetBuilder& builder, QString* error)
    {
        // The match moves through wanted as the string indexes rise, so wanted is taken in
        // ascending order without repeats. setSharedText receives the position in wanted, not the
        // string index.
        const std::vector<uint32_t>& wanted = builder.collectSharedIndexes();
        if (wanted.empty())
            return true;
        size_t next = 0;
        return forEach(error, [&](uint32_t index, const QString& text) {
            if (index == wanted[next])
                builder.setSharedText(next++, text);
            // Returning false stops forEach after the last wanted string, so the rest of the part
            // is never unpacked.
            return next < wanted.size();
        });
    }

private:
    template <typename Use>
    bool forEach(QString* error, Use use)
    {
        XmlPart xml;
        if (!xml.open(m_pkg, m_part, m_cap, error))
            return false;
        uint32_t index = 0;
        while (xml.next() != QXmlStreamReader::Invalid) {
            const QXmlStreamReader& r = xml.reader();
            if (r.isStartElement() && r.name() == QLatin1String("si")) {
                // Refuses a further item rather than let the uint32_t index wrap to 0.
                if (index == std::numeric_limits<uint32_t>::max()) {
                    *error = QStringLiteral("The workbook has too many shared strings.");
                    return false;
                }
                // After a break the reader is mid-document, yet finish() still reports any cap,
                // item or zip error met so far.
                if (!use(index++, readStringItem(xml)))
                    break;
            }
        }
        return xml.finish(error);
    }

    const Package& m_pkg;
    QString m_part;
    qint64 m_cap;
    std::vector<bool> m_empty;
};

struct FirstSheet {
    QString name;
    QString part;
    QString sharedStringsPart;  // empty when the workbook has none
};

bool findFirstWorksheet(const Package& pkg, const QString& workbookPart, const ReadLimits& limits,
                        FirstSheet* first, QString* error)
{
    QHash<QString, Relationship> rels;
    if (!readRelationships(pkg, detail::relationshipsPart(workbookPart), {kWorksheet, kSharedStrings},
                           limits.maxStructureBytes, &rels, error))
        return false;
    // QHash iteration has no set order, so with several shared strings relationships the last one
    // visited that names a present part wins.
    for (const Relationship& rel : std::as_const(rels)) {
        if (rel.type.endsWith(kSharedStrings)) {
            const QString part = detail::resolveTarget(workbookPart, rel.target);
            if (pkg.has(part))
                first->sharedStringsPart = part;
        }
    }
    XmlPart xml;
    if (!xml.open(pkg, workbookPart, limits.maxStructureBytes, error))
        return false;
    while (xml.next() != QXmlStreamReader::Invalid) {
        const QXmlStreamReader& r = xml.reader();
        if (!r.isStartElement() || r.name() != QLatin1String("sheet"))
            continue;
        const auto attributes = r.attributes();
        QString id;
        for (const auto& a : attributes)
            if (a.name() == QLatin1String("id"))  // r:id, whatever the prefix
                id = a.value().toString();
        const auto rel = rels.constFind(id);
        // Tab order is document order; chart sheets and dialog sheets are skipped.
        if (rel != rels.constEnd() && rel->type.endsWith(kWorksheet)) {
            first->name = attributes.value(QLatin1String("name")).toString();
            first->part = detail::resolveTarget(workbookPart, rel->target);
            // Stops at the first worksheet in tab order, but still lets finish() report anything
            // wrong seen so far.
            return xml.finish(error);
        }
    }
    if (!xml.finish(error))
        return false;
    *error = QStringLiteral("The workbook has no worksheet.");
    return false;
}

enum class CellProblem { None, BadReference, BadSharedString, TooManyCells, TooMuchText };

// Reads the worksheet's cells into the builder: kept columns with their texts, the others
// only widening the used area.
class WorksheetReader {
public:
    WorksheetReader(XmlPart& xml, const SharedStrings& shared, const ReadLimits& limits, SheetBuilder& builder)
        : m_xml(xml), m_shared(shared), m_limits(limits), m_builder(builder)
    {
    }

    CellProblem read()
    {
        while (m_problem == CellProblem::None && m_xml.next() != QXmlStreamReader::Invalid) {
            const QXmlStreamReader& r = m_xml.reader();
            if (!r.isStartElement())
                continue;
            if (r.name() == QLatin1String("row"))
                startRow();
            else if (r.name() == QLatin1String("c"))
                readCell();
        }
        return m_problem;
    }

private:
    void startRow()
    {
        // The row number may be left out; it then follows the previous row.
        const auto r = m_xml.reader().attributes().value(QLatin1String("r"));
        bool ok = false;
        // A missing r follows the previous row: after index 4 (row "5") it becomes 4 + 2 = 6, that
        // is index 5. The first row defaults to 1 because m_row starts at -1.
        const int n = r.isEmpty() ? m_row + 2 : r.toInt(&ok);
        if ((!r.isEmpty() && !ok) || n < 1 || n > detail::maxRows) {
            m_problem = CellProblem::BadReference;
            return;
        }
        m_row = n - 1;
        // A new row resets the column, so a cell without r starts at column 0.
        m_column = -1;
    }

    void readCell()
    {
        const auto attributes = m_xml.reader().attributes();
        const auto ref = attributes.value(QLatin1String("r"));
        // A reference overrides the running position. Without one, the cell follows the previous
        // cell in its row, and a cell before any <row> lands on row 0.
        int row = m_row < 0 ? 0 : m_row;
        int column = m_column + 1;
        if (!ref.isEmpty() && !detail::parseCellRef(ref, &row, &column)) {
            m_problem = CellProblem::BadReference;
            return;
        }
        if (column >= detail::maxColumns) {
            m_problem = CellProblem::BadReference;
            return;
        }
        m_row = row;
        m_column = column;
        const QString type = attributes.value(QLatin1String("t")).toString();

        QString value;
        bool haveValue = false;
        // The callback consumes every child, so elements nested below a child of <c> are never
        // walked into.
        const bool whole = walkChildren(m_xml, [&](QStringView name) {
            if (name == QLatin1String("v")) {
                value = m_xml.elementText(kMaxCellChars);
                haveValue = true;
            } else if (name == QLatin1String("is")) {
                value = readStringItem(m_xml);
                haveValue = true;
            } else {
                m_xml.skipElement();  // <f> formulas and extensions
            }
            return true;
        });
        // An early end sets no problem; the Invalid token also ends read(), and finish() in
        // readWorksheet reports it.
        if (!whole)
            return;
        if (!haveValue)
            return;
        // With columns 5 and headerRows 2, the cell at row 0, column 9 is kept, while the one at
        // row 3, column 9 only widens the used area.
        const bool kept = column < m_limits.columns || row < m_limits.headerRows;
        if (type == QLatin1String("s")) {
            bool ok = false;
            const uint index = value.trimmed().toUInt(&ok);
            if (!ok || index >= m_shared.count()) {
                m_problem = CellProblem::BadSharedString;
                return;
            }
            // Empty shared strings count as no value. This is why their emptiness is read before
            // the worksheet: they must not widen the used area.
            if (m_shared.isEmpty(index))
                return;
            m_builder.noteValue(row, column);
            // A shared text's length is unknown until fetch, so only the cell count is checked
            // here.
            if (kept && room(0))
                m_builder.addShared(row, column, index);
            return;
        }
        const QString text = cellText(type, value);
        if (text.isEmpty())
            return;
        // noteValue comes before the room check, so a value widens the used area even when it is
        // not stored.
        m_builder.noteValue(row, column);
        if (kept && room(text.size()))
            m_builder.addText(row, column, text);
    }

    static QString cellText(const QString& type, const QString& value)
    {
        if (type == QLatin1String("inlineStr") || type == QLatin1String("str") || type == QLatin1String("e")
            || type == QLatin1String("d"))
            return value;
        if (type == QLatin1String("b"))
            return value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        // Any other type, including none, is taken as a number and passed through numberText.
        return detail::numberText(value);
    }

    bool room(qsizetype chars)
    {
        // The check runs before the cell is added: with maxCells 100, the 101st kept cell sets
        // TooManyCells.
        if (m_builder.cellCount() >= m_limits.maxCells)
            m_problem = CellProblem::TooManyCells;
        else if (m_builder.textChars() + chars > m_limits.maxTextChars)
            m_problem = CellProblem::TooMuchText;
        return m_problem == CellProblem::None;
    }

    XmlPart& m_xml;
    const SharedStrings& m_shared;
    const ReadLimits& m_limits;
    SheetBuilder& m_builder;
    CellProblem m_problem = CellProblem::None;
    int m_row = -1;     // current row, from 0
    int m_column = -1;  // last cell's column in this row
};

bool readWorksheet(const Package& pkg, const FirstSheet& first, const ReadLimits& limits, SheetData* sheet,
                   QString* error)
{
    // Shared strings get the sheet's cap, not the smaller structure cap.
    SharedStrings shared(pkg, first.sharedStringsPart, limits.maxSheetBytes);
    if (!shared.readEmptiness(error))
        return false;

    SheetBuilder builder(sheet);
    XmlPart xml;
    if (!xml.open(pkg, first.part, limits.maxSheetBytes, error))
        return false;
    const CellProblem problem = WorksheetReader(xml, shared, limits, builder).read();
    // finish() comes before the cell problem, so damage or cap errors in the part are reported in
    // its place.
    if (!xml.finish(error))
        return false;
    switch (problem) {
    case CellProblem::None:
        break;
    case CellProblem::BadReference:
    case CellProblem::BadSharedString:
        *error = QStringLiteral("The workbook is damaged (%1: a cell reference or shared string is out of range).")
                     .arg(first.part);
        return false;
    case CellProblem::TooManyCells:
        *error = QStringLiteral("The workbook is too large to read: it has more than %1 filled cells in the "
                                "columns read.")
                     .arg(QLocale(QLocale::English).toString(limits.maxCells));
        return false;
    case CellProblem::TooMuchText:
        *error = QStringLiteral("The workbook is too large to read: its cells hold more than %1 characters.")
                     .arg(QLocale(QLocale::English).toString(limits.maxTextChars));
        return false;
    }
    // Runs only after the worksheet pass, once the builder holds every cell that refers to a
    // shared string.
    if (!shared.fetch(builder, error))
        return false;
    builder.finish();
    return true;
}

}  // namespace

bool readFirstWorksheet(const QString& path, SheetData* sheet, QString* error, const ReadLimits& limits)
{
    QString problem;
    // error may be null, so messages are built in a local string and copied out only on failure.
    auto fail = [&] {
        if (error)
            *error = problem;
        return false;
    };
    if (!QFileInfo(path).isFile()) {
        problem = QStringLiteral("The file %1 does not exist.").arg(path);
        return fail();
    }
    Package pkg;
    if (!pkg.open(path, &problem))
        return fail();

    // The package's own relationships name the workbook part; xl/workbook.xml is the usual one.
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    // Without package relationships the usual xl/workbook.xml is tried.
    if (pkg.has(QStringLiteral("_rels/.rels"))) {
        QHash<QString, Relationship> rels;
        if (!readRelationships(pkg, QStringLiteral("_rels/.rels"), {kOfficeDocument}, limits.maxStructureBytes,
                               &rels, &problem))
            return fail();
        for (const Relationship& rel : std::as_const(rels))
            workbookPart = detail::resolveTarget(QString(), rel.target);
    }
    if (!pkg.has(workbookPart)) {
        problem = QStringLiteral("%1 is not an Excel workbook (.xlsx).").arg(path);
        return fail();
    }

    FirstSheet first;
    if (!findFirstWorksheet(pkg, workbookPart, limits, &first, &problem))
        return fail();

    // Built in a local SheetData, so *sheet is changed only when the whole read succeeds.
    SheetData data;
    data.name = first.name;
    if (!readWorksheet(pkg, first, limits, &data, &problem))
        return fail();
    *sheet = std::move(data);
    return true;
}

}  // namespace xlsx
