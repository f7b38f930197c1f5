/*
 * Describes the extra federation tables as TableDef values and adds any of them that a database
 * lacks. createFederationTables probes each table with a statement that returns no rows and runs
 * the statements from tableStatements only when that probe fails. federationTableExists runs the
 * same probe through the module's connection, but only for a name found in the list.
 */
#include "federation_schema.h"

#include "data_sql.h"
#include "db_error.h"
#include "dm_lcxs.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

const QList<TableDef>& federationTables()
{
    using T = ColumnType;
    // Built once on the first call; each entry gives the table name, its columns with type and,
    // for text, a length, then one or more lists of column names.
    static const QList<TableDef> tables = {
        {"LCX_ClubOption", {{"OptName", T::Text, 40}, {"OptValue", T::Text, 100}}, {{"OptName"}}},
        {"LCX_RaceLock",
         {{"LiberCode", T::Text, 10}, {"LiberDate", T::DateTime}, {"LockedAt", T::DateTime},
          {"LockedBy", T::Text, 64}, {"Reason", T::Memo}},
         {{"LiberCode", "LiberDate"}}},
        {"LCX_RaceAudit",
         {{"LiberCode", T::Text, 10}, {"LiberDate", T::DateTime}, {"SeqNo", T::Integer},
          {"ChangedAt", T::DateTime}, {"UserName", T::Text, 64}, {"Action", T::Text, 20},
          {"PRingNo", T::Text, 25}, {"Field", T::Memo}, {"OldValue", T::Memo}, {"NewValue", T::Memo}},
         {{"LiberCode", "LiberDate", "SeqNo"}}},
    };
    return tables;
}

void createFederationTables(QSqlDatabase& db, DbEngine engine)
{
    QSqlQuery q(db);
    for (const TableDef& t : federationTables()) {
        // Present already: nothing to write (no write lock taken at every start).
        if (q.exec(QString("SELECT * FROM %1 WHERE 1=0").arg(QLatin1String(t.name))))
            continue;
        for (const QString& sql : tableStatements(t, engine, true))
            if (!q.exec(sql))
                throw DbError(QString("Cannot add table %1: %2").arg(QLatin1String(t.name), q.lastError().text()));
    }
}

bool federationTableExists(TdmLCXS& dm, const QString& table)
{
    const TableDef* known = nullptr;
    // The match ignores case and only names from the list are accepted, so the statement is built
    // from the list's own spelling, never from the caller's text.
    for (const TableDef& t : federationTables())
        if (table.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
            known = &t;
    if (!known)
        return false;
    QSqlQuery q(DataSql::database(dm));
    // True only when the zero-row select runs without error.
    return q.exec(QString("SELECT * FROM %1 WHERE 1=0").arg(QLatin1String(known->name)));
}
