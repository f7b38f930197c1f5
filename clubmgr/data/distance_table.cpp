/*
 * Reads and writes the LCX_LoftLibPointDist rows of one liberation site through DataSql, keyed by
 * site code and loft number. Every insert names that key in ON CONFLICT, so inserting placeholder
 * rows never overwrites a distance already held, while writeDistanceRows replaces them in batches.
 * nullableInt turns empty input into a typed NULL both when reading rows and when hand-editing
 * one.
 */
#include "distance_table.h"

#include "bound_text.h"
#include "data_sql.h"
#include "dm_lcxs.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>

namespace {

// A null value or an empty string becomes a null Int; any other value is read with toInt, which
// gives 0 for text that is not a number.
QVariant nullableInt(const QVariant& v)
{
    if (v.isNull() || (v.metaType().id() == QMetaType::QString && v.toString().isEmpty()))
        return QVariant(QMetaType(QMetaType::Int));
    return QVariant(v.toInt());
}

} // namespace

QList<DistanceRow> selectDistanceRows(TdmLCXS& dm, const QString& liberCode)
{
    // The loft's name from a sub-query: a loft number held twice in the register never
    // repeats a row.
    QSqlQuery q = DataSql::exec(dm, "SELECT d.LoftNo, "
                          "(SELECT l.LoftName FROM LCX_LoftData l WHERE l.LoftNo = d.LoftNo LIMIT 1), "
                          "d.Miles, d.Yards FROM LCX_LoftLibPointDist d WHERE d.LiberCode = ?",
                          {liberCode});
    QList<DistanceRow> rows;
    // Rows come in the engine's order, as no ORDER BY is given.
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toString(), nullableInt(q.value(2)), nullableInt(q.value(3))});
    return rows;
}

std::optional<int> distanceYards(TdmLCXS& dm, const QString& liberCode, const QString& loftNo)
{
    const QVariant v =
        DataSql::scalar(dm, "SELECT Yards FROM LCX_LoftLibPointDist WHERE LiberCode = ? AND LoftNo = ?", {liberCode, loftNo});
    // A missing row and a NULL Yards both come back null, so both give nullopt.
    if (v.isNull())
        return std::nullopt;
    return v.toInt();
}

void insertDistanceRowsForAllLofts(TdmLCXS& dm, const QString& liberCode)
{
    // DISTINCT inserts one row for a loft number the register holds twice, and DO NOTHING keeps
    // any distance already entered.
    DataSql::exec(dm, "INSERT INTO LCX_LoftLibPointDist (LiberCode, LoftNo, Miles, Yards) "
            "SELECT DISTINCT ?, LoftNo, 0, 0 FROM LCX_LoftData WHERE LoftNo IS NOT NULL "
            "ON CONFLICT (LiberCode, LoftNo) DO NOTHING",
            {liberCode});
}

void insertLoftDistanceRow(TdmLCXS& dm, const QString& liberCode, const QString& loftNo)
{
    DataSql::exec(dm, QStringLiteral("INSERT INTO LCX_LoftLibPointDist (LiberCode, LoftNo, Miles, Yards) VALUES (?,?,0,0) "
                           "ON CONFLICT (LiberCode, LoftNo) DO NOTHING"),
            {boundText(liberCode), boundText(loftNo)});
}

void writeDistanceRows(TdmLCXS& dm, const QString& liberCode, const QList<LoftDistance>& rows)
{
    // One statement may not name a row twice (PostgreSQL refuses a second ON CONFLICT update
    // of the same row), so only the last entry of a loft is written.
    QHash<QString, qsizetype> last;
    for (qsizetype i = 0; i < rows.size(); ++i)
        last.insert(rows[i].loftNo, i);
    QList<const LoftDistance*> unique;
    // For lofts A, B, A the last index of A is 2, so only B and the second A are kept, in list
    // order.
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (last.value(rows[i].loftNo) == i)
            unique.append(&rows[i]);
    // 4 parameters a row stays far below both engines' limit on bound parameters.
    constexpr qsizetype kRowsPerStatement = 250;
    // 600 unique lofts go out as three statements of 250, 250 and 100 rows.
    for (qsizetype from = 0; from < unique.size(); from += kRowsPerStatement) {
        const qsizetype n = std::min(kRowsPerStatement, unique.size() - from);
        QStringList marks;
        QVariantList params;
        for (qsizetype i = from; i < from + n; ++i) {
            marks << "(?, ?, ?, ?)";
            params << liberCode << unique[i]->loftNo << unique[i]->miles << unique[i]->yards;
        }
        DataSql::exec(dm, "INSERT INTO LCX_LoftLibPointDist (LiberCode, LoftNo, Miles, Yards) VALUES " + marks.join(", ")
                    + " ON CONFLICT (LiberCode, LoftNo) DO UPDATE SET Miles = excluded.Miles, Yards = excluded.Yards",
                params);
    }
}

void updateDistanceRow(TdmLCXS& dm, const QString& liberCode, const QString& loftNo, const QVariant& miles,
                       const QVariant& yards)
{
    // Empty edit fields are stored as NULL, not 0.
    DataSql::exec(dm, "UPDATE LCX_LoftLibPointDist SET Miles = ?, Yards = ? WHERE LiberCode = ? AND LoftNo = ?",
            {nullableInt(miles), nullableInt(yards), liberCode, loftNo});
}

int deleteDistanceRows(TdmLCXS& dm, const QString& liberCode)
{
    // Returns the count the engine reports for the removed rows.
    return DataSql::execute(dm, "DELETE FROM LCX_LoftLibPointDist WHERE LiberCode = ?", {liberCode});
}

int deleteLoftDistanceRows(TdmLCXS& dm, const QString& loftNo)
{
    return DataSql::execute(dm, QStringLiteral("DELETE FROM LCX_LoftLibPointDist WHERE LoftNo = ?"), {boundText(loftNo)});
}
