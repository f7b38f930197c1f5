#pragma once

#include "dm_lcxs.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

// Raw statements for tests only: crafting states the program never writes itself (a
// duplicate row of an older file, a deleted site) and reading a table back as it is.
// TdmLCXS befriends this class; the program has no such class, so outside clubmgr/data it
// can only read and write through the table modules.
class RawSql {
public:
    static QSqlQuery exec(TdmLCXS& dm, const QString& sql, const QVariantList& params = {})
    {
        return dm.exec(sql, params);
    }
    static QVariant scalar(TdmLCXS& dm, const QString& sql, const QVariantList& params = {})
    {
        return dm.scalar(sql, params);
    }
    static int execute(TdmLCXS& dm, const QString& sql, const QVariantList& params = {})
    {
        return dm.execute(sql, params);
    }
    static QSqlDatabase database(TdmLCXS& dm) { return dm.database(); }
};
