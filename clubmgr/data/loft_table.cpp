/*
 * Holds the statements on the loft register LCX_LoftData, run through DataSql. Single-loft reads
 * share the column list kSelectLoft and turn the first result row into a LoftRow with firstLoft.
 * List reads follow sqlTableOrder, except the loft list, which is ordered by loft number. Writes
 * bind every text with boundText, and updateLoft changes a row only while its stored values still
 * match those the form read.
 */
#include "loft_table.h"

#include "bound_text.h"
#include "data_sql.h"
#include "dm_lcxs.h"
#include "table_order.h"

#include <QSqlQuery>

namespace {

// The column order is the field order of LoftRow, which firstLoft fills by position.
const char* const kSelectLoft =
    "SELECT AssociationCode, LoftNo, LoftName, Street, City, PostCode, PhoneNo, LoftLon, LoftLat, Notes "
    "FROM LCX_LoftData";

// Only the first row is read, so if two lofts share a name the second is never seen; nullopt when
// there is no row.
std::optional<LoftRow> firstLoft(QSqlQuery q)
{
    if (!q.next())
        return std::nullopt;
    auto s = [&q](int i) { return q.value(i).toString(); };
    return LoftRow{s(0), s(1), s(2), s(3), s(4), s(5), s(6), s(7), s(8), s(9)};
}

// A NULL coordinate stays a null QVariant of string type; any stored value, number or text,
// becomes its text form.
QVariant nullableText(const QVariant& v)
{
    return v.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(v.toString());
}

} // namespace

std::optional<LoftRow> findLoft(TdmLCXS& dm, const QString& loftNo)
{
    return firstLoft(DataSql::exec(dm, QString::fromLatin1(kSelectLoft) + " WHERE LoftNo = ?", {boundText(loftNo)}));
}

std::optional<LoftRow> findLoftByName(TdmLCXS& dm, const QString& loftName)
{
    return firstLoft(DataSql::exec(dm, QString::fromLatin1(kSelectLoft) + " WHERE LoftName = ?", {loftName}));
}

QStringList selectLoftNames(TdmLCXS& dm)
{
    return DataSql::texts(dm, QStringLiteral("SELECT LoftName FROM LCX_LoftData") + sqlTableOrder(dm));
}

// Only the first matching row's number is returned; with duplicate names, the engine decides which
// row comes first.
std::optional<QString> loftNoForName(TdmLCXS& dm, const QString& loftName)
{
    QSqlQuery q = DataSql::exec(dm, "SELECT LoftNo FROM LCX_LoftData WHERE LoftName = ?", {loftName});
    if (!q.next())
        return std::nullopt;
    return q.value(0).toString();
}

bool loftNameExists(TdmLCXS& dm, const QString& loftName)
{
    return DataSql::scalar(dm, QStringLiteral("SELECT COUNT(*) FROM LCX_LoftData WHERE LoftName = ?"), {boundText(loftName)}).toInt()
           > 0;
}

QString loftNameOf(TdmLCXS& dm, const QString& loftNo)
{
    // scalar gives a null QVariant when no loft has this number, and toString turns that into
    // empty text.
    return DataSql::scalar(dm, QStringLiteral("SELECT LoftName FROM LCX_LoftData WHERE LoftNo = ?"), {boundText(loftNo)}).toString();
}

QList<LoftCoordinates> selectLoftCoordinates(TdmLCXS& dm)
{
    QSqlQuery q = DataSql::exec(dm, "SELECT LoftNo, LoftLon, LoftLat FROM LCX_LoftData" + sqlTableOrder(dm));
    QList<LoftCoordinates> rows;
    while (q.next())
        rows.append({q.value(0).toString(), nullableText(q.value(1)), nullableText(q.value(2))});
    return rows;
}

QList<LoftListRow> selectLoftList(TdmLCXS& dm)
{
    // The LEFT JOIN keeps lofts without clocks, and COUNT(b.ClockID) skips the NULLs it yields for
    // them, so such a loft shows 0 rather than 1.
    QSqlQuery q = DataSql::exec(dm, QStringLiteral(
        "SELECT a.AssociationCode, a.LoftNo, a.LoftName, COUNT(b.ClockID) AS clockCnt "
        "FROM LCX_LoftData a LEFT JOIN LCX_LoftClocks b ON a.LoftNo = b.LoftNo "
        "GROUP BY a.AssociationCode, a.LoftNo, a.LoftName ORDER BY a.LoftNo"));
    QList<LoftListRow> rows;
    while (q.next())
        rows << LoftListRow{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toInt()};
    return rows;
}

void insertLoft(TdmLCXS& dm, const LoftRow& l, const QDateTime& now)
{
    // The eleven values follow the column list in order; UpdateTime takes the caller's now.
    DataSql::exec(dm, QStringLiteral("INSERT INTO LCX_LoftData (AssociationCode, LoftNo, LoftName, Street, City, PostCode, "
                           "PhoneNo, LoftLon, LoftLat, Notes, UpdateTime) VALUES (?,?,?,?,?,?,?,?,?,?,?)"),
            {boundText(l.associationCode), boundText(l.loftNo), boundText(l.loftName), boundText(l.street),
             boundText(l.city), boundText(l.postCode), boundText(l.phoneNo), boundText(l.loftLon),
             boundText(l.loftLat), boundText(l.notes), now});
}

bool updateLoft(TdmLCXS& dm, const LoftRow& l, const LoftRow& r, const QDateTime& now)
{
    // The check sits in the statement itself: on PostgreSQL a save waiting for another
    // seat's row lock sees that seat's values once it gets the row.
    static const QString sql =
        QStringLiteral("UPDATE LCX_LoftData SET AssociationCode = ?, LoftName = ?, Street = ?, City = ?, "
                       "PostCode = ?, PhoneNo = ?, LoftLon = ?, LoftLat = ?, Notes = ?, UpdateTime = ? "
                       "WHERE LoftNo = ? AND ")
        + sqlUnchanged({"AssociationCode", "LoftName", "Street", "City", "PostCode", "PhoneNo", "LoftLon", "LoftLat",
                        "Notes"});
    // A count of 0 means the loft is gone or one of the tested fields differs, and the function
    // returns false.
    return DataSql::execute(dm, sql, {boundText(l.associationCode), boundText(l.loftName), boundText(l.street),
                            boundText(l.city), boundText(l.postCode), boundText(l.phoneNo), boundText(l.loftLon),
                            boundText(l.loftLat), boundText(l.notes), now, boundText(l.loftNo),
                            boundText(r.associationCode), boundText(r.loftName), boundText(r.street),
                            boundText(r.city), boundText(r.postCode), boundText(r.phoneNo), boundText(r.loftLon),
                            boundText(r.loftLat), boundText(r.notes)})
           > 0;
}

int deleteLoftRow(TdmLCXS& dm, const QString& loftNo)
{
    return DataSql::execute(dm, QStringLiteral("DELETE FROM LCX_LoftData WHERE LoftNo = ?"), {boundText(loftNo)});
}
