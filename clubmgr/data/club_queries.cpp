/*
 * Reads and writes the club's settings row in LCX_ClubData, the club list in LCX_ClubMap, and the
 * clock list joined with loft names. Each function runs one statement, or a short DbTransaction,
 * through DataSql. Columns are read by position, so each SELECT's column order must match the
 * indexes read after it. Missing rows come back as std::nullopt, 0 or false rather than as an
 * error.
 */
#include "club_queries.h"

#include "data_sql.h"
#include "db_transaction.h"
#include "dm_lcxs.h"
#include "table_order.h"

QList<HomeClockRow> selectHomeClocks(TdmLCXS& dm)
{
    // LEFT JOIN keeps clocks whose LoftNo has no LCX_LoftData row; their LoftName is null and
    // toString gives an empty string.
    QSqlQuery q = DataSql::exec(dm, "select ClockID,LoftName,LastSynchDate from  LCX_LoftClocks a "
                          "LEFT Join LCX_LoftData b on a.LoftNo=b.LoftNo ");
    QList<HomeClockRow> rows;
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toString(), dbDateTime(q.value(2))});
    return rows;
}

std::optional<ClubDataRow> firstClubData(TdmLCXS& dm)
{
    // LIMIT 1 takes whichever row the database returns first when several exist.
    QSqlQuery q = DataSql::exec(dm, "SELECT ClubID, ClubName, Street, City, PostCode, AssociationCode, "
                          "Language, Mode, DBBackupDays FROM LCX_ClubData LIMIT 1");
    if (!q.next())
        return std::nullopt;
    ClubDataRow r;
    r.clubId = q.value(0).toString();
    r.clubName = q.value(1).toString();
    r.street = q.value(2).toString();
    r.city = q.value(3).toString();
    r.postCode = q.value(4).toString();
    r.associationCode = q.value(5).toString();
    r.language = q.value(6).toInt();
    r.mode = q.value(7).toInt();
    // A null column stays a null QVariant, so an empty backup age is told apart from a stored 0.
    r.dbBackupDays = q.value(8).isNull() ? QVariant() : QVariant(q.value(8).toInt());
    return r;
}

int clubBackupDays(TdmLCXS& dm)
{
    const auto row = firstClubData(dm);
    // Both a missing row and a null dbBackupDays give 0, the latter through toInt on a null
    // QVariant.
    return row ? row->dbBackupDays.toInt() : 0;
}

QString clubAssociationCode(TdmLCXS& dm)
{
    return DataSql::scalar(dm, QStringLiteral("SELECT AssociationCode FROM LCX_ClubData")).toString();
}

int clubMode(TdmLCXS& dm)
{
    return DataSql::scalar(dm, "SELECT Mode FROM LCX_ClubData LIMIT 1").toInt();
}

bool clubDataExists(TdmLCXS& dm, const QString& associationCode, const QString& clubId)
{
    // True when at least one row matches both keys; duplicates count as found.
    return DataSql::scalar(dm, "SELECT count(*) FROM LCX_ClubData WHERE AssociationCode = ? AND ClubID = ?",
                     {associationCode, clubId}).toInt() > 0;
}

void updateClubData(TdmLCXS& dm, const ClubDataRow& row)
{
    // A null dbBackupDays is bound as a typed null integer, so the column is emptied. The WHERE
    // uses the row's association code and club ID, so those and ClubName are not changed.
    DataSql::exec(dm, "UPDATE LCX_ClubData SET Street = ?, City = ?, PostCode = ?, Language = ?, Mode = ?, "
            "DBBackupDays = ? WHERE AssociationCode = ? AND ClubID = ?",
            {row.street, row.city, row.postCode, row.language, row.mode,
             row.dbBackupDays.isNull() ? QVariant(QMetaType(QMetaType::Int)) : row.dbBackupDays,
             row.associationCode, row.clubId});
}

void replaceClubData(TdmLCXS& dm, const ClubDataRow& row)
{
    DbTransaction tx(dm);
    // The delete and the insert share one transaction, committed only after the insert ran; the
    // count skips the DELETE on an empty table.
    if (DataSql::scalar(dm, "SELECT count(*) FROM LCX_ClubData").toInt() > 0)
        DataSql::exec(dm, "delete from LCX_ClubData");
    DataSql::exec(dm, "INSERT INTO LCX_ClubData (ClubID, ClubName, Street, City, PostCode, Language, Mode, "
            "AssociationCode, DBBackupDays) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {row.clubId, row.clubName, row.street, row.city, row.postCode, row.language, row.mode,
             row.associationCode,
             row.dbBackupDays.isNull() ? QVariant(QMetaType(QMetaType::Int)) : row.dbBackupDays});
    tx.commit();
}

QList<ClubMapRow> selectClubMap(TdmLCXS& dm)
{
    // The ORDER BY suffix comes from sqlTableOrder for this connection.
    QSqlQuery q = DataSql::exec(dm, "SELECT ClubID, ClubName FROM LCX_ClubMap" + sqlTableOrder(dm));
    QList<ClubMapRow> rows;
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toString()});
    return rows;
}

bool clubMapHasId(TdmLCXS& dm, const QString& clubId)
{
    return DataSql::scalar(dm, "SELECT count(*) FROM LCX_ClubMap WHERE ClubID = ?", {clubId}).toInt() > 0;
}

void insertClubMap(TdmLCXS& dm, const QString& clubId, const QString& clubName)
{
    // No column list is given, so the values fill the table's columns in their stored order,
    // ClubID then ClubName.
    DataSql::exec(dm, "INSERT INTO LCX_ClubMap VALUES (?, ?)", {clubId, clubName});
}

std::optional<QString> clubIdForName(TdmLCXS& dm, const QString& clubName)
{
    // Several clubs may share a name; only the first row returned is used.
    QSqlQuery q = DataSql::exec(dm, "SELECT ClubID FROM LCX_ClubMap WHERE ClubName = ?", {clubName});
    if (!q.next())
        return std::nullopt;
    return q.value(0).toString();
}

std::optional<QString> clubNameForId(TdmLCXS& dm, const QString& clubId)
{
    QSqlQuery q = DataSql::exec(dm, "SELECT ClubName FROM LCX_ClubMap WHERE ClubID = ?", {clubId});
    if (!q.next())
        return std::nullopt;
    return q.value(0).toString();
}

int deleteClubsNamed(TdmLCXS& dm, const QString& clubName)
{
    // Removes every club with that name, not only the one clubIdForName would find.
    return DataSql::execute(dm, "DELETE FROM LCX_ClubMap WHERE ClubName = ?", {clubName});
}
