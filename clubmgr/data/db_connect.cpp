#include "db_connect.h"

#include "club_schema.h"
#include "db_error.h"

#include <QRegularExpression>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// libpq option value in single quotes (Qt turns the ";" between options into spaces).
QString libpqQuoted(QString v)
{
    v.replace('\\', "\\\\");
    v.replace('\'', "\\'");
    return '\'' + v + '\'';
}

} // namespace

QString postgresConnectOptions(const ConnectionSettings& s)
{
    // A lost server or network is told within about 10 s instead of the system's two hours:
    // the connection attempt is bounded, idle connections are probed after 5 s (3 probes,
    // 2 s apart), and data the server's host does not acknowledge fails after 10 s. A
    // server that is busy (a long backup) still answers the probes, so long work goes on.
    QStringList o{"connect_timeout=10", "keepalives=1", "keepalives_idle=5", "keepalives_interval=2",
                  "keepalives_count=3", "tcp_user_timeout=10000", "application_name=clubmgr"};
    if (s.readOnly)
        o << "options='-c default_transaction_read_only=on'";
    if (!s.sslMode.isEmpty())
        o << "sslmode=" + s.sslMode;
    if (!s.sslRootCert.isEmpty())
        o << "sslrootcert=" + libpqQuoted(s.sslRootCert);
    return o.join(';');
}

QString describeDatabase(const ConnectionSettings& s)
{
    if (s.engine == DbEngine::SQLite)
        return s.databaseFile;
    const QString schema = s.schema.isEmpty() ? QString() : QString(" (schema %1)").arg(s.schema);
    return QString("%1%2 on %3:%4").arg(s.databaseName, schema, s.host).arg(s.port);
}

QString sqlErrorText(const QSqlError& e)
{
    // PostgreSQL refuses a text longer than its column (SQLSTATE 22001); say so in the
    // program's words rather than the server's.
    if (e.nativeErrorCode() == QLatin1String("22001")) {
        static const QRegularExpression width(QStringLiteral("\\((\\d+)\\)"));
        const QRegularExpressionMatch m = width.match(e.databaseText());
        return m.hasMatch()
            ? QString("A text is longer than the database keeps for it (at most %1 characters); nothing was saved.").arg(m.captured(1))
            : QString("A text is longer than the database keeps for it; nothing was saved.");
    }
    QString t = e.databaseText().trimmed();
    if (t.isEmpty())
        t = e.text().trimmed();
    if (t.isEmpty())
        t = e.driverText().trimmed();
    return t;
}

QString maskPassword(const QString& text, const QString& password)
{
    // Only a value: "password=..." as a connection text writes it, and a password of six
    // characters or more where it stands as a word of its own. A short password is an
    // ordinary word ("on"): cutting it out of the message would garble it and reveal the
    // password by its gaps.
    static const QRegularExpression keyValue(QStringLiteral("\\b(password|pwd)(\\s*=\\s*)('(?:[^'\\\\]|\\\\.)*'|\"(?:[^\"]|\"\")*\"|[^\\s;]*)"),
                                             QRegularExpression::CaseInsensitiveOption);
    QString out = text;
    out.replace(keyValue, QStringLiteral("\\1\\2********"));
    if (password.size() >= 6) {
        const QRegularExpression word(QStringLiteral("(?<![\\w])%1(?![\\w])").arg(QRegularExpression::escape(password)));
        out.replace(word, QStringLiteral("********"));
    }
    return out;
}

bool isNotADatabase(const QSqlError& e)
{
    // SQLITE_NOTADB; the text as well, in case a driver reports an extended code.
    return e.nativeErrorCode() == QLatin1String("26") || e.databaseText().contains(QLatin1String("file is not a database"));
}

QString postgresConnectFailure(const ConnectionSettings& s, const QString& engineText)
{
    const QString where = QString("the PostgreSQL server at %1, port %2, database %3").arg(s.host).arg(s.port).arg(s.databaseName);
    // libpq never repeats the password, but a message must not carry it even if some
    // driver did.
    QString text = maskPassword(engineText, s.password);
    const QString l = text.toLower();
    QString why;
    // libpq words every failure "connection to server ... failed: ...", so the login and
    // database checks come before the unreachable server.
    if (l.contains("ssl")
        && (l.contains("does not support ssl") || l.contains("certificate") || l.contains("ssl error")
            || l.contains("root cert") || l.contains("sslmode")))
        why = l.contains("does not support ssl")
            ? QString("the server does not offer SSL, which the connection file asks for (SSL Mode=%1)").arg(s.sslMode)
            : QString("the server's certificate could not be checked (SSL Mode=%1)").arg(s.sslMode);
    else if (l.contains("authentication failed") || l.contains("no password supplied") || l.contains("no pg_hba.conf entry")
        || (l.contains("role") && l.contains("does not exist")))
        why = QString("the server refused the login of user \"%1\"").arg(s.user);
    else if (l.contains("database") && l.contains("does not exist"))
        why = "the database does not exist on that server";
    else if (l.contains("connection refused") || l.contains("timeout expired") || l.contains("no route to host")
             || l.contains("could not translate host name") || l.contains("network is unreachable")
             || l.contains("is the server running") || l.contains("could not connect"))
        why = "the server is not running or cannot be reached";
    else
        why = "the connection failed";
    text = text.simplified();
    return QString("Cannot connect to %1: %2 (%3).").arg(where, why, text);
}

namespace {

bool openSqlite(QSqlDatabase& db, const ConnectionSettings& s, QString* error, bool clubOnly)
{
    const QString file = s.databaseFile;
    const QFileInfo info(file);
    auto fail = [&](const QString& reason) {
        *error = QString("Cannot open the club database %1: %2.").arg(file, reason);
        db.close();
        return false;
    };
    // The SQLite driver would quietly create a missing file; the club file must exist.
    if (!info.exists())
        return fail("the file does not exist");
    if (!info.isFile())
        return fail("it is not a file");
    if (!info.isReadable())
        return fail("the file cannot be read (no permission)");
    // The file is never opened here except through SQLite: closing any other descriptor of
    // it would drop every POSIX lock this process holds on it, SQLite's own included, and
    // leave another connection of ours reading without a lock. Its size comes from stat();
    // its header is judged by SQLite's first read.
    if (clubOnly && info.size() == 0)
        return fail("the file is empty, not a club database");
    db.setDatabaseName(file);
    db.setConnectOptions(s.readOnly ? "QSQLITE_BUSY_TIMEOUT=2000;QSQLITE_OPEN_READONLY" : "QSQLITE_BUSY_TIMEOUT=10000");
    if (!db.open())
        return fail(sqlErrorText(db.lastError()));
    QSqlQuery q(db);
    // The first real read tells whether this is a database at all; nothing has been
    // written yet, so a refused file keeps its bytes.
    if (!q.exec("SELECT count(*) FROM sqlite_master"))
        return fail(isNotADatabase(q.lastError()) ? QString("the file is not a database") : sqlErrorText(q.lastError()));
    q.finish();
    if (clubOnly) {
        const QString problem = checkClubSchema(db);
        if (!problem.isEmpty())
            return fail("it is not a club database (" + problem + ")");
    }
    if (s.readOnly) {
        // Nothing is written, not even the journal mode.
        q.exec("PRAGMA query_only=1");
        return true;
    }
    if (!q.exec("PRAGMA journal_mode=WAL"))
        return fail(sqlErrorText(q.lastError()));
    q.finish();
    q.exec("PRAGMA synchronous=NORMAL");
    return true;
}

bool openPostgres(QSqlDatabase& db, const ConnectionSettings& s, QString* error)
{
    db.setHostName(s.host);
    db.setPort(s.port);
    db.setDatabaseName(s.databaseName);
    db.setUserName(s.user);
    db.setPassword(s.password);
    db.setConnectOptions(postgresConnectOptions(s));
    if (!db.open()) {
        *error = postgresConnectFailure(s, sqlErrorText(db.lastError()));
        return false;
    }
    QSqlQuery q(db);
    // Notices (e.g. "table does not exist, skipping") would only fill the log.
    q.exec("SET client_min_messages TO WARNING");
    if (!s.schema.isEmpty()) {
        // The schema name comes from the club's own configuration; quote it as an identifier.
        QString ident = s.schema;
        ident.replace('"', "\"\"");
        if (!q.exec(QString("SET search_path TO \"%1\"").arg(ident))) {
            *error = QString("Cannot open the club database %1: %2.").arg(describeDatabase(s), sqlErrorText(q.lastError()));
            db.close();
            return false;
        }
    }
    if (s.readOnly && !q.exec("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY")) {
        *error = QString("Cannot open the club database %1: %2.").arg(describeDatabase(s), sqlErrorText(q.lastError()));
        db.close();
        return false;
    }
    return true;
}

} // namespace

bool openClubConnection(const QString& name, const ConnectionSettings& s, QString* error, bool clubOnly)
{
    const bool sqlite = s.engine == DbEngine::SQLite;
    QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                   : QSqlDatabase::addDatabase(sqlite ? "QSQLITE" : "QPSQL", name);
    return sqlite ? openSqlite(db, s, error, clubOnly) : openPostgres(db, s, error);
}

void dropClubConnection(const QString& name)
{
    if (!QSqlDatabase::contains(name))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

QStringList existingTables(QSqlDatabase& db, DbEngine engine)
{
    QSqlQuery q(db);
    const QString sql = engine == DbEngine::SQLite
        ? "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name"
        : "SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema() ORDER BY table_name";
    if (!q.exec(sql))
        throw DbError(QString("Cannot read the list of tables: %1").arg(sqlErrorText(q.lastError())));
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}
