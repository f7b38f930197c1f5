/*
 * Creates the club's tables in a database that holds none. A missing SQLite file goes straight to
 * createSqliteClubDatabase. An existing SQLite file is first opened read-only under a numbered
 * connection name to list its tables, and only an empty one is opened for writing. The write
 * connection lists tables again, then creates the schema in one transaction that is rolled back on
 * a DbError; that connection is dropped whether or not it opened.
 */
#include "club_create.h"

#include "club_schema.h"
#include "db_backup.h"
#include "db_connect.h"
#include "db_error.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlQuery>

bool createClubDatabase(const ConnectionSettings& settings, QString* error)
{
    if (settings.engine == DbEngine::SQLite && !QFileInfo::exists(settings.databaseFile))
        return createSqliteClubDatabase(settings.databaseFile, error);

    // Numbered names, e.g. clubcreate_0, keep concurrent calls on separate Qt connections; the
    // read-only one adds "_ro".
    static QAtomicInt counter;
    const QString name = QString("clubcreate_%1").arg(counter.fetchAndAddOrdered(1));
    if (settings.engine == DbEngine::SQLite) {
        // Looked at read-only first: opening for writing would already change the file.
        QStringList tables;
        QString reason;
        {
            // The inner block ends ro before dropClubConnection, so no QSqlDatabase handle to the
            // connection still lives when it is removed.
            QSqlDatabase ro = QSqlDatabase::addDatabase("QSQLITE", name + "_ro");
            ro.setDatabaseName(settings.databaseFile);
            // The 10000 ms busy timeout lets the open wait for another process's lock instead of
            // failing at once.
            ro.setConnectOptions("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=10000");
            if (!ro.open()) {
                reason = sqlErrorText(ro.lastError());
            } else {
                try {
                    tables = existingTables(ro, DbEngine::SQLite);
                } catch (const DbError& e) {
                    reason = e.message();
                }
            }
        }
        dropClubConnection(name + "_ro");
        // A non-empty reason covers both a failed open and a failed table listing.
        if (!reason.isEmpty()) {
            *error = QString("cannot read %1: %2").arg(settings.databaseFile, reason);
            return false;
        }
        if (!tables.isEmpty()) {
            *error = QString("%1 already exists and holds tables; it is not touched").arg(settings.databaseFile);
            return false;
        }
    }
    bool ok = false;
    if (openClubConnection(name, settings, error)) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        QSqlQuery q(db);
        bool begun = false;
        try {
            // Listed again through the write connection: for PostgreSQL this is the only check,
            // and for SQLite it catches tables added after the read-only look.
            const QStringList tables = existingTables(db, settings.engine);
            if (!tables.isEmpty())
                throw DbError(QString("the database %1 already holds tables (%2); it is not touched")
                                  .arg(describeDatabase(settings), tables.mid(0, 3).join(", ") + (tables.size() > 3 ? ", ..." : "")));
            if (!q.exec(settings.engine == DbEngine::SQLite ? "BEGIN IMMEDIATE" : "BEGIN"))
                throw DbError(sqlErrorText(q.lastError()));
            // Set only after BEGIN succeeded, so no ROLLBACK is sent when listing or BEGIN failed.
            begun = true;
            createClubSchema(db, settings.engine);
            if (!q.exec("COMMIT"))
                throw DbError(sqlErrorText(q.lastError()));
            ok = true;
        } catch (const DbError& e) {
            if (begun)
                q.exec("ROLLBACK");
            *error = e.message();
        }
    }
    dropClubConnection(name);
    return ok;
}
