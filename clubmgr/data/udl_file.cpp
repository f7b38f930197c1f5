/*
 * Reads the text of a .udl connection file and turns it into ConnectionSettings, and writes such
 * text back. readUdlFile checks the file and decodes its bytes with decodeUdl, then hands the text
 * to parseUdlText. parseUdlText drops section and comment lines with initString and cuts the rest
 * into pairs with splitPairs. The provider decides the engine, and firstOf picks each setting from
 * its alternative keys. udlTextForPostgres quotes values through quoteValue so that splitPairs
 * reads them back unchanged. postgresFromConnInfo reads the separate libpq key=value form and
 * shares none of this parsing.
 */
#include "udl_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {

QString decodeUdl(const QByteArray& bytes)
{
    // The three byte-order marks are UTF-16 LE, UTF-16 BE and UTF-8. encodingForData tells them
    // apart, and UTF-8 is the fallback if it names none.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF") || bytes.startsWith("\xEF\xBB\xBF")) {
        auto encoding = QStringConverter::encodingForData(bytes);
        QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
        QString text = decoder(bytes);
        if (!text.isEmpty() && text.front() == QChar(0xFEFF))
            text.remove(0, 1);
        return text;
    }
    // UTF-16 without a byte-order mark still shows as every second byte zero.
    if (bytes.size() >= 4 && bytes[1] == '\0' && bytes[3] == '\0') {
        // Only little-endian is assumed here, which is the order Windows writes. Four bytes are
        // required so that bytes[3] exists.
        QStringDecoder decoder(QStringConverter::Utf16LE);
        return decoder(bytes);
    }
    // Anything else, including a file of under four bytes, is read as UTF-8.
    return QString::fromUtf8(bytes);
}

struct KeyValue {
    QString key;   // lower case, trimmed
    QString value;
};

// Splits "key=value;key=value" as OLE DB does: a value starting with " or ' runs to the
// matching quote (doubled inside), so it may hold ";" or "=".
QList<KeyValue> splitPairs(const QString& text)
{
    QList<KeyValue> out;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const qsizetype eq = text.indexOf('=', i);
        const qsizetype semi = text.indexOf(';', i);
        // The next ";" comes before any "=", or there is no "=" left. Either way this part has no
        // key, and the scan moves past it or stops at the end of the text.
        if (eq < 0 || (semi >= 0 && semi < eq)) {
            // A part without "=" carries nothing.
            if (semi < 0)
                break;
            i = semi + 1;
            continue;
        }
        // The key runs from the part's start to its first "=". Any later "=" belongs to the value,
        // so "a=b=c" gives key "a" and value "b=c".
        KeyValue kv{text.mid(i, eq - i).trimmed().toLower(), {}};
        i = eq + 1;
        while (i < n && text[i].isSpace())
            ++i;
        if (i < n && (text[i] == '"' || text[i] == '\'')) {
            const QChar quote = text[i++];
            QString value;
            bool closed = false;
            while (i < n) {
                if (text[i] == quote) {
                    // A doubled quote inside the value stands for one quote character, so "a""b"
                    // reads as a"b.
                    if (i + 1 < n && text[i + 1] == quote) {
                        value += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                value += text[i++];
            }
            const qsizetype end = text.indexOf(';', i);
            // Text after the closing quote (other than spaces) means it was not a quoted value.
            const QString rest = text.mid(i, (end < 0 ? n : end) - i).trimmed();
            // The quoted form is kept only if the closing quote was found and nothing but spaces
            // follows it before the next ";". For example, Password="x;y";User=u gives x;y.
            if (closed && rest.isEmpty()) {
                kv.value = value;
                i = end < 0 ? n : end + 1;
                if (!kv.key.isEmpty())
                    out << kv;
                continue;
            }
            // Otherwise the scan goes back to just after "=" and reads the value raw, quotes
            // included. For example, Data Source="a"b gives "a"b, and an unclosed quote takes the
            // rest of the part.
            i = eq + 1;
        }
        const qsizetype end = text.indexOf(';', i);
        kv.value = text.mid(i, (end < 0 ? n : end) - i).trimmed();
        i = end < 0 ? n : end + 1;
        // A pair with an empty key, such as "=x", is dropped. Duplicate keys are all kept here, in
        // order.
        if (!kv.key.isEmpty())
            out << kv;
    }
    return out;
}

// The key=value text of a .udl file: comment and section lines left out, lines joined.
QString initString(const QString& text)
{
    QString joined;
    // Blank lines and CR/LF runs split alike. Each kept line becomes one more ";"-separated part,
    // so a line break ends a value unless the value is quoted.
    for (QString line : text.split(QRegularExpression("[\r\n]+"))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('[') || line.startsWith(';'))
            continue;
        if (!joined.isEmpty())
            joined += ';';
        joined += line;
    }
    return joined;
}

QString unquote(QString v)
{
    v = v.trimmed();
    // Only one matching pair of outer quotes is removed, and nothing doubled inside is undone. A
    // lone quote such as "x is left as it is.
    if (v.size() >= 2 && ((v.front() == '"' && v.back() == '"') || (v.front() == '\'' && v.back() == '\'')))
        v = v.mid(1, v.size() - 2);
    return v;
}

QString quoteValue(const QString& v)
{
    // Leading or trailing spaces also force quotes, because splitPairs trims an unquoted value.
    // Only '"' is doubled, since the value is always wrapped in '"'. For example, a;b becomes
    // "a;b" and say"x becomes "say""x".
    if (!v.contains(';') && !v.contains('"') && !v.contains('\'') && v == v.trimmed())
        return v;
    QString q = v;
    q.replace('"', "\"\"");
    return '"' + q + '"';
}

QString firstOf(const QHash<QString, QString>& kv, std::initializer_list<const char*> keys)
{
    // The first key in the list that is present wins, even if its value is empty. An empty Host=
    // therefore hides a Server= key, and the host then falls back to localhost.
    for (const char* k : keys) {
        auto it = kv.find(QString::fromLatin1(k));
        if (it != kv.end())
            return it.value();
    }
    return {};
}

bool isPostgresProvider(const QString& p)
{
    const QString l = p.toLower();
    return l.startsWith("postgresql") || l.startsWith("pgnp") || l == "qpsql" || l == "pgsql";
}

bool isSqliteProvider(const QString& p)
{
    const QString l = p.toLower();
    // An empty or missing provider counts as SQLite. The PostgreSQL test runs first in
    // parseUdlText, so a name matching both would count as PostgreSQL.
    return l.isEmpty() || l.startsWith("sqlite") || l.startsWith("microsoft.jet.oledb")
        || l.startsWith("microsoft.ace.oledb") || l == "qsqlite";
}

} // namespace

bool parseUdlText(const QString& text, const QString& baseDir, ConnectionSettings* out, QString* error)
{
    const QString joined = initString(text);
    QHash<QString, QString> kv;
    QStringList keys;
    for (const KeyValue& pair : splitPairs(joined)) {
        // With a duplicate key the last value wins in kv. Every occurrence stays in keys, so each
        // is checked against the known names.
        kv.insert(pair.key, pair.value);
        keys << pair.key;
    }

    const QString provider = kv.value("provider");
    ConnectionSettings s;
    if (isPostgresProvider(provider)) {
        s.engine = DbEngine::PostgreSQL;
        s.host = firstOf(kv, {"host", "server", "data source", "hostname"});
        const QString port = firstOf(kv, {"port"});
        if (!port.isEmpty()) {
            bool ok = false;
            s.port = port.toInt(&ok);
            // The port must parse as a whole number from 1 to 65535. With no port key, the 5432
            // default of ConnectionSettings stays.
            if (!ok || s.port <= 0 || s.port > 65535) {
                *error = QString("the port \"%1\" is not a valid port number").arg(port);
                return false;
            }
        }
        s.databaseName = firstOf(kv, {"database", "initial catalog", "dbname", "location"});
        s.user = firstOf(kv, {"user id", "user", "uid", "username"});
        s.password = firstOf(kv, {"password", "pwd"});
        s.schema = firstOf(kv, {"schema", "search path"});
        s.sslMode = firstOf(kv, {"ssl mode", "sslmode"}).trimmed().toLower();
        static const QStringList modes{"disable", "allow", "prefer", "require", "verify-ca", "verify-full"};
        // The mode is compared trimmed and in lower case, so "Require " passes. The error message
        // quotes the value as the file wrote it.
        if (!s.sslMode.isEmpty() && !modes.contains(s.sslMode)) {
            *error = QString("the SSL mode \"%1\" is not one of %2").arg(firstOf(kv, {"ssl mode", "sslmode"}), modes.join(", "));
            return false;
        }
        const QString rootCert = firstOf(kv, {"ssl root cert", "sslrootcert", "root certificate"});
        if (!rootCert.isEmpty()) {
            // The connection options reach libpq with ";" turned into spaces.
            if (rootCert.contains(';')) {
                *error = "the root certificate's path holds a \";\", which the connection cannot take";
                return false;
            }
            // Backslashes become "/" first, so a Windows relative path resolves against the .udl's
            // folder. An absolute path only gets cleaned.
            s.sslRootCert = QDir::cleanPath(QDir(baseDir).absoluteFilePath(QString(rootCert).replace('\\', '/')));
        }
        static const QStringList known{"provider", "host", "server", "data source", "hostname", "port", "database",
                                       "initial catalog", "dbname", "location", "user id", "user", "uid", "username",
                                       "password", "pwd", "schema", "search path", "ssl mode", "sslmode",
                                       "ssl root cert", "sslrootcert", "root certificate", "persist security info"};
        QStringList unknown;
        // Each unknown key is named once even if it appears several times. Persist Security Info
        // is accepted so that files written for OLE DB still load, but its value is ignored.
        for (const QString& k : keys)
            if (!known.contains(k) && !unknown.contains(k))
                unknown << k;
        if (!unknown.isEmpty()) {
            *error = QString("it holds %1 the program does not know: %2 (see the accepted keys in the manual)")
                         .arg(unknown.size() == 1 ? "a key" : "keys", unknown.join(", "));
            return false;
        }
        if (s.host.isEmpty())
            s.host = "localhost";
        if (s.databaseName.isEmpty()) {
            *error = "it names PostgreSQL but no database (Database=...)";
            return false;
        }
    } else if (isSqliteProvider(provider)) {
        s.engine = DbEngine::SQLite;
        // Only the file name is read for SQLite. Other keys are not checked on this path.
        QString file = firstOf(kv, {"data source", "database", "dbq", "file"});
        if (file.isEmpty()) {
            *error = "it names no database file (Data Source=...)";
            return false;
        }
        // Written on Windows as ".\Volaro_Europe.mdb".
        file.replace('\\', '/');
        s.databaseFile = QDir::cleanPath(QDir(baseDir).absoluteFilePath(file));
    } else {
        *error = QString("the provider \"%1\" is not supported (use SQLite or PostgreSQL)").arg(provider);
        return false;
    }
    *out = s;
    return true;
}

bool readUdlFile(const QString& path, ConnectionSettings* out, QString* error)
{
    QFile f(path);
    if (!f.exists()) {
        *error = QString("the connection file %1 does not exist").arg(QFileInfo(path).absoluteFilePath());
        return false;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QString("the connection file %1 cannot be read: %2").arg(QFileInfo(path).absoluteFilePath(), f.errorString());
        return false;
    }
    const QString where = QFileInfo(path).absoluteFilePath();
    // A connection text is a line or two; anything far larger is not one.
    constexpr qint64 kMaxUdlBytes = 64 * 1024;
    // The size is checked before readAll, so an oversized file is never read into memory.
    if (f.size() > kMaxUdlBytes) {
        *error = QString("the connection file %1 is not usable: it is larger than 64 KB").arg(where);
        return false;
    }
    const QString text = decodeUdl(f.readAll());
    // A NUL would cut the file name short where the system takes it, and open another file.
    if (const qsizetype nul = text.indexOf(QChar(0)); nul >= 0) {
        *error = QString("the connection file %1 is not usable: it holds a NUL byte (at character %2)")
                     .arg(where)
                     .arg(nul + 1);
        return false;
    }
    QString reason;
    // Relative paths in the file resolve against the folder that holds the .udl, not the current
    // working folder.
    if (!parseUdlText(text, QFileInfo(path).absolutePath(), out, &reason)) {
        *error = QString("the connection file %1 is not usable: %2").arg(where, reason);
        return false;
    }
    return true;
}

QString udlTextForSqlite(const QString& databaseFileName)
{
    // The ".\" prefix is turned into "/" by parseUdlText and resolved against the .udl's folder.
    // The database file therefore has to sit next to the .udl. The file name is written without
    // quotes.
    return QString("[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n"
                   "Provider=SQLite;Data Source=.\\%1\r\n").arg(databaseFileName);
}

QString udlTextForPostgres(const ConnectionSettings& s)
{
    // The port is always written, the default included. The password, schema, SSL mode and root
    // certificate are appended only when they are set.
    QString t = QString("[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n"
                        "Provider=PostgreSQL;Host=%1;Port=%2;Database=%3;User ID=%4")
                    .arg(s.host).arg(s.port).arg(s.databaseName, s.user);
    if (!s.password.isEmpty())
        t += ";Password=" + quoteValue(s.password);
    if (!s.schema.isEmpty())
        t += ";Schema=" + quoteValue(s.schema);
    if (!s.sslMode.isEmpty())
        t += ";SSL Mode=" + s.sslMode;
    if (!s.sslRootCert.isEmpty())
        t += ";SSL Root Cert=" + quoteValue(s.sslRootCert);
    return t + "\r\n";
}

bool udlTextHoldsPassword(const QString& text)
{
    // The same parsing as parseUdlText is used here, so only what readUdlFile would see as a
    // password counts. An empty Password= does not count.
    for (const KeyValue& pair : splitPairs(initString(text)))
        if ((pair.key == "password" || pair.key == "pwd") && !pair.value.isEmpty())
            return true;
    return false;
}

ConnectionSettings postgresFromConnInfo(const QString& connInfo)
{
    ConnectionSettings s;
    s.engine = DbEngine::PostgreSQL;
    s.host = "localhost";
    // Each whitespace-separated part is one key=value pair. A part with no key before "=" is
    // skipped, and any key not listed below is ignored.
    for (const QString& part : connInfo.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts)) {
        const int eq = part.indexOf('=');
        if (eq <= 0)
            continue;
        const QString k = part.left(eq).toLower();
        const QString v = unquote(part.mid(eq + 1));
        if (k == "host" || k == "hostaddr")
            s.host = v;
        else if (k == "port")
            s.port = v.toInt();
        else if (k == "dbname")
            s.databaseName = v;
        else if (k == "user")
            s.user = v;
        else if (k == "password")
            s.password = v;
    }
    return s;
}
