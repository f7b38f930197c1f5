#pragma once

#include "udl_file.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

// Opening a connection to a club database without judging its content: used by the data
// module, by --init-db (the database is still empty) and by --copy-to (the target).

// Opens (or opens again) the Qt connection called name on the database the settings
// describe. SQLite: the file must exist; it is put in WAL mode with a busy time-out.
// PostgreSQL: the optional schema goes first on the search path. Returns false with a
// message in *error that names the file, or the server's host, port and database and why
// the connection failed; the password never appears in it.
// With clubOnly, a SQLite file is first checked to be a club database (its header, read
// through SQLite, then every table and column) and refused untouched otherwise: the switch to WAL mode would
// rewrite the header of any file, and SQLite would make an empty file a database.
bool openClubConnection(const QString& name, const ConnectionSettings& settings, QString* error,
                        bool clubOnly = false);

// Closes and forgets the Qt connection called name.
void dropClubConnection(const QString& name);

// A short text naming the database: the file, or "DB on HOST:PORT".
QString describeDatabase(const ConnectionSettings& settings);

// The engine's explanation of a failure: the database's own text when there is one.
QString sqlErrorText(const QSqlError& error);

// The text with a password taken out: "Password=<value>" (any case, quoted or not) and a
// password of six or more characters standing as a word of its own become "********";
// nothing else is changed.
QString maskPassword(const QString& text, const QString& password);

// The libpq options for a PostgreSQL connection: time-outs and keepalives, the program's
// name for the server's activity view, read-only sessions, SSL.
QString postgresConnectOptions(const ConnectionSettings& settings);

// True when SQLite refused a file because it is not a database (its header is not
// SQLite's): how a file's header is judged without opening the file outside SQLite.
bool isNotADatabase(const QSqlError& error);

// Why a PostgreSQL connection failed, in the words of a club secretary, naming host, port
// and database: the server down or unreachable, the login refused, the database missing.
QString postgresConnectFailure(const ConnectionSettings& settings, const QString& engineText);

// The names of the tables in the database (PostgreSQL: in the schema first on the search
// path). Empty for a new, empty database. Throws DbError when the list cannot be read.
QStringList existingTables(QSqlDatabase& db, DbEngine engine);
