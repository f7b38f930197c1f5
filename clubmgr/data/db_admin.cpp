/*
 * Schema housekeeping runs each statement on a short-lived connection of its own; the schema name
 * is checked first because it is placed into the SQL text.
 */
#include "db_admin.h"

#include "data_sql.h"
#include "db_connect.h"
#include "dm_lcxs.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace {

bool plainIdentifier(const QString& name)
{
    // Identifiers cannot be bound as parameters, so only plain names are let into the statement
    // text.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

// Runs one statement on its own connection to the server.
bool onServer(ConnectionSettings server, const QString& sql, QString* error)
{
    // The settings' schema is cleared so the connection is not set to the schema being created or
    // dropped.
    server.schema.clear();
    const QString connection = QStringLiteral("club_admin");
    bool ok = openClubConnection(connection, server, error);
    if (ok) {
        QSqlQuery q(QSqlDatabase::database(connection, false));
        ok = q.exec(sql);
        if (!ok)
            *error = sqlErrorText(q.lastError());
    }
    // The connection is dropped whether or not the statement ran; the query lived only inside the
    // block above.
    dropClubConnection(connection);
    return ok;
}

} // namespace

bool createPostgresSchema(const ConnectionSettings& server, const QString& schema, QString* error)
{
    if (!plainIdentifier(schema)) {
        *error = QStringLiteral("\"%1\" is not a plain schema name.").arg(schema);
        return false;
    }
    return onServer(server, QStringLiteral("CREATE SCHEMA %1").arg(schema), error);
}

void dropPostgresSchema(const ConnectionSettings& server, const QString& schema)
{
    QString ignored;
    if (plainIdentifier(schema))
        onServer(server, QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema), &ignored);
}

void analyzeClubTables(TdmLCXS& dm)
{
    DataSql::exec(dm, QStringLiteral("ANALYZE"));
}
