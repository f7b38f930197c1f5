#include "data_sql.h"

#include "dm_lcxs.h"

QSqlQuery DataSql::exec(TdmLCXS& dm, const QString& sql, const QVariantList& params)
{
    return dm.exec(sql, params);
}

QVariant DataSql::scalar(TdmLCXS& dm, const QString& sql, const QVariantList& params)
{
    return dm.scalar(sql, params);
}

QStringList DataSql::texts(TdmLCXS& dm, const QString& sql, const QVariantList& params)
{
    QSqlQuery q = dm.exec(sql, params);
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

int DataSql::execute(TdmLCXS& dm, const QString& sql, const QVariantList& params)
{
    return dm.execute(sql, params);
}

QSqlDatabase DataSql::database(TdmLCXS& dm)
{
    return dm.database();
}
