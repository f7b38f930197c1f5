/*
 * Reads and writes the feather colour table LCX_FeatherColor through DataSql, binding every text
 * with boundText so a null string is stored as ''. Rows come back in the order sqlTableOrder
 * appends, and featherColourNames builds its map from that same list.
 */
#include "feather_colour_table.h"

#include "bound_text.h"
#include "data_sql.h"
#include "dm_lcxs.h"
#include "table_order.h"

#include <QSqlQuery>

QList<FeatherColorRow> selectFeatherColors(TdmLCXS& dm)
{
    QSqlQuery q = DataSql::exec(dm, QStringLiteral("SELECT ColorType, FeathColor FROM LCX_FeatherColor") + sqlTableOrder(dm));
    QList<FeatherColorRow> rows;
    while (q.next())
        rows << FeatherColorRow{q.value(0).toString(), q.value(1).toString()};
    return rows;
}

// With rows (B, Blue) then (B, Bar) the map holds B -> Blue, since later names of a code are
// skipped; iterating the QMap then gives codes in sorted key order, not table order.
QMap<QString, QString> featherColourNames(TdmLCXS& dm)
{
    QMap<QString, QString> out;
    for (const FeatherColorRow& c : selectFeatherColors(dm))
        if (!out.contains(c.colorType))
            out.insert(c.colorType, c.feathColor);
    return out;
}

void insertFeatherColor(TdmLCXS& dm, const QString& colorType, const QString& feathColor)
{
    DataSql::exec(dm, QStringLiteral("INSERT INTO LCX_FeatherColor (ColorType, FeathColor) VALUES (?,?)"),
            {boundText(colorType), boundText(feathColor)});
}

int deleteFeatherColorsNamed(TdmLCXS& dm, const QString& feathColor)
{
    return DataSql::execute(dm, QStringLiteral("DELETE FROM LCX_FeatherColor WHERE FeathColor = ?"), {boundText(feathColor)});
}
