/*
 * Keeps named club options as rows of LCX_ClubOption; an option without a row has its default.
 * Reads fetch every row and pick one by name. Writes delete the name's row and insert the new
 * value inside one DbTransaction, so an empty value only removes it. The distance method is set
 * when its value equals the WGS84 constant, and each lock is set when its value equals "1".
 */
#include "club_options.h"

#include "data_sql.h"
#include "db_transaction.h"
#include "dm_lcxs.h"
#include "federation_schema.h"

namespace clubopt {

QList<ClubOptionRow> selectClubOptions(TdmLCXS& dm)
{
    QList<ClubOptionRow> rows;
    // A club opened read-only from an older program has no option table: all defaults.
    if (!federationTableExists(dm, QStringLiteral("LCX_ClubOption")))
        return rows;
    QSqlQuery q = DataSql::exec(dm, "SELECT OptName, OptValue FROM LCX_ClubOption ORDER BY OptName");
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toString()});
    return rows;
}

std::optional<QString> readClubOption(TdmLCXS& dm, const QString& name)
{
    // Linear search over all rows on each call; a missing option table gives an empty list and so
    // nullopt.
    for (const ClubOptionRow& r : selectClubOptions(dm))
        if (r.name == name)
            return r.value;
    return std::nullopt;
}

void writeClubOption(TdmLCXS& dm, const QString& name, const QString& value)
{
    // Deleting first makes a second write replace the value instead of adding a duplicate row;
    // commit is reached only after both statements ran.
    DbTransaction tx(dm);
    DataSql::exec(dm, "DELETE FROM LCX_ClubOption WHERE OptName = ?", {name});
    if (!value.isEmpty())
        DataSql::exec(dm, "INSERT INTO LCX_ClubOption (OptName, OptValue) VALUES (?, ?)", {name, value});
    tx.commit();
}

bool clubDistanceOnEllipsoid(TdmLCXS& dm)
{
    // An unset option compares nullopt with the string and so gives false.
    return readClubOption(dm, QString::fromLatin1(kDistanceMethod)) == QString::fromLatin1(kDistanceWgs84);
}

void setClubDistanceOnEllipsoid(TdmLCXS& dm, bool ellipsoid)
{
    writeClubOption(dm, QString::fromLatin1(kDistanceMethod), ellipsoid ? QString::fromLatin1(kDistanceWgs84) : QString());
}

bool lockOnOfficial(TdmLCXS& dm)
{
    return readClubOption(dm, QString::fromLatin1(kLockOnOfficial)) == QStringLiteral("1");
}

void setLockOnOfficial(TdmLCXS& dm, bool on)
{
    writeClubOption(dm, QString::fromLatin1(kLockOnOfficial), on ? QStringLiteral("1") : QString());
}

bool lockOnPublish(TdmLCXS& dm)
{
    return readClubOption(dm, QString::fromLatin1(kLockOnPublish)) == QStringLiteral("1");
}

void setLockOnPublish(TdmLCXS& dm, bool on)
{
    writeClubOption(dm, QString::fromLatin1(kLockOnPublish), on ? QStringLiteral("1") : QString());
}

}  // namespace clubopt
