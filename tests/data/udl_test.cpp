/*
 * Tests that connection texts become ConnectionSettings through parseUdlText and readUdlFile. For
 * SQLite, a data source is resolved against a base folder. For PostgreSQL, the host, port,
 * database, user, password and SSL fields are read, and texts that cannot be used are refused with
 * a reason. readUdlFile is run on real files in a temporary folder: UTF-16 with a byte-order mark,
 * a missing file, a NUL byte and an oversized file. Round trips check that whatever
 * udlTextForSqlite and udlTextForPostgres write, parseUdlText reads back unchanged.
 * udlTextHoldsPassword is checked against a commented-out password line.
 */
#include "udl_file.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(UdlFile, ReadsTheAcceptedForms)
{
    // Each row is one accepted text and what it must yield. Rows without a Port key still expect
    // 5432, so a missing port must come back as 5432. For SQLite rows, the host, port, database
    // and user columns are filler and are never compared.
    const struct {
        const char* text;
        DbEngine engine;
        const char* file;   // SQLite: relative to the base folder
        const char* host;
        int port;
        const char* database;
        const char* user;
    } cases[] = {
        {"[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n"
         "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=.\\Volaro_Europe.mdb;Persist Security Info=False\r\n",
         DbEngine::SQLite, "Volaro_Europe.mdb", "", 5432, "", ""},
        {"Provider=SQLite;Data Source=\"data/club.db\"", DbEngine::SQLite, "data/club.db", "", 5432, "", ""},
        {"data source=club.db", DbEngine::SQLite, "club.db", "", 5432, "", ""},
        {"[oledb]\nProvider=PostgreSQL;Host=db.example;Port=5433;Database=club;User ID=sec;Password=x",
         DbEngine::PostgreSQL, "", "db.example", 5433, "club", "sec"},
        {"Provider=PostgreSQL OLE DB Provider;Data Source=10.0.0.2;Initial Catalog=volaro;UID=a",
         DbEngine::PostgreSQL, "", "10.0.0.2", 5432, "volaro", "a"},
    };
    for (const auto& c : cases) {
        ConnectionSettings s;
        QString error;
        // ASSERT stops at the first refused text and prints both the text and the reason. The base
        // folder "/clubs/x" is what relative SQLite sources are resolved against.
        ASSERT_TRUE(parseUdlText(QString::fromLatin1(c.text), "/clubs/x", &s, &error)) << c.text << error.toStdString();
        EXPECT_EQ(s.engine, c.engine) << c.text;
        if (c.engine == DbEngine::SQLite) {
            // The expected path is the file column appended to the base and passed through
            // cleanPath. So ".\\Volaro_Europe.mdb" must come out as "/clubs/x/Volaro_Europe.mdb",
            // with the backslash and leading dot resolved.
            EXPECT_EQ(s.databaseFile, QDir::cleanPath(QString("/clubs/x/") + c.file)) << c.text;
        } else {
            EXPECT_EQ(s.host, c.host);
            EXPECT_EQ(s.port, c.port);
            EXPECT_EQ(s.databaseName, c.database);
            EXPECT_EQ(s.user, c.user);
        }
    }
}

TEST(UdlFile, RefusesWhatMakesNoSense)
{
    // One text per refusal: SQLite with no data source, a provider that is not handled, PostgreSQL
    // with a host but no database, a port that is not a number, and the empty text.
    for (const char* text : {"Provider=SQLite", "Provider=MSDAORA;Data Source=x", "Provider=PostgreSQL;Host=h",
                             "Provider=PostgreSQL;Database=d;Port=abc", ""}) {
        ConnectionSettings s;
        QString error;
        EXPECT_FALSE(parseUdlText(QString::fromLatin1(text), "/x", &s, &error)) << text;
        // A refusal is never silent: the error string must carry a reason.
        EXPECT_FALSE(error.isEmpty()) << text;
    }
}

// Windows writes .udl files in UTF-16 with a byte-order mark.
TEST(UdlFile, ReadsUtf16FilesAndNamesMissingOnes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("LCXS.udl");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Each line ends in CR LF and the second line is a ";" comment, the same shape as the first
    // accepted form.
    QStringEncoder enc(QStringConverter::Utf16LE, QStringEncoder::Flag::WriteBom);
    f.write(enc(QString("[oledb]\r\n; comment\r\nProvider=Microsoft.Jet.OLEDB.4.0;Data Source=.\\Volaro_Europe.mdb\r\n")));
    f.close();
    ConnectionSettings s;
    QString error;
    ASSERT_TRUE(readUdlFile(path, &s, &error)) << error.toStdString();
    // The relative data source is resolved against the folder that holds the .udl file, not the
    // working directory.
    EXPECT_EQ(s.databaseFile, dir.filePath("Volaro_Europe.mdb"));

    // s and error are reused; the message must name the missing file and state that it does not
    // exist.
    EXPECT_FALSE(readUdlFile(dir.filePath("none.udl"), &s, &error));
    EXPECT_TRUE(error.contains("none.udl"));
    EXPECT_TRUE(error.contains("does not exist"));
}

// A NUL byte would cut the file name short where the system takes it: the file is refused
// with one sentence naming it and the reason, not opened as another database.
TEST(UdlFile, RefusesNulBytesAndOversizedFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("LCXS.udl");
    // The first case passes an explicit length so the bytes after the embedded NUL are kept;
    // without it QByteArray would stop at the NUL.
    struct Case {
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {QByteArray("Provider=SQLite;Data Source=.\\Volaro_Europe.mdb\0.bak\r\n", 48), "NUL byte"},
        {QByteArray("Provider=SQLite;Data Source=.\\Volaro_Europe.mdb\r\n") + QByteArray(70000, ';'),
         "larger than 64 KB"},
    };
    for (const Case& c : cases) {
        QFile f(path);
        // Both cases reuse one path, so Truncate leaves only the current case's bytes in the file.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        ConnectionSettings s;
        QString error;
        EXPECT_FALSE(readUdlFile(path, &s, &error)) << c.reason;
        // The refusal must hold the full path and the case's reason, and must fit on a single
        // line.
        EXPECT_TRUE(error.contains(path)) << error.toStdString();
        EXPECT_TRUE(error.contains(c.reason)) << error.toStdString();
        EXPECT_FALSE(error.contains('\n'));
    }
}

// Keys, quoting and SSL settings of a PostgreSQL connection text.
TEST(UdlFile, PostgresKeysQuotesAndSsl)
{
    const QString base = "Provider=PostgreSQL;Host=h;Database=d;";
    // A null password marks a row that must be refused. Double-quoted values double an inner
    // quote, so "a;b""c" gives a;b"c. Single quotes let "=" and ";" stand inside a value. SSL Mode
    // comes back lowercased. A relative SSL Root Cert is resolved against the base folder. Unknown
    // keys are reported lowercased and comma-separated in the order given, with a singular phrase
    // for one key.
    const struct {
        const char* rest;
        const char* password;     // expected; nullptr: refused
        const char* sslMode;
        const char* sslRootCert;
        const char* refusal;      // part of the reason when refused
    } cases[] = {
        {"Password=\"a;b\"\"c\";User ID=u", "a;b\"c", "", "", nullptr},
        {"Password='x=y; z'", "x=y; z", "", "", nullptr},
        {"Password=plain;Persist Security Info=False", "plain", "", "", nullptr},
        {"SSL Mode=Require;SSL Root Cert=certs/root.crt", "", "require", "/clubs/x/certs/root.crt", nullptr},
        {"sslmode=verify-full", "", "verify-full", "", nullptr},
        {"SSL Mode=Requir", nullptr, "", "", "SSL mode \"Requir\""},
        {"SSL_Mode=require", nullptr, "", "", "a key the program does not know: ssl_mode"},
        {"Timeout=5;Encrypt=yes", nullptr, "", "", "keys the program does not know: timeout, encrypt"},
    };
    for (const auto& c : cases) {
        ConnectionSettings s;
        QString error;
        const bool ok = parseUdlText(base + QString::fromUtf8(c.rest), "/clubs/x", &s, &error);
        if (!c.password) {
            EXPECT_FALSE(ok) << c.rest;
            // The reason is matched without regard to case.
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.refusal), Qt::CaseInsensitive)) << c.rest << ": " << error.toStdString();
            continue;
        }
        ASSERT_TRUE(ok) << c.rest << ": " << error.toStdString();
        EXPECT_EQ(s.password, QString::fromUtf8(c.password)) << c.rest;
        EXPECT_EQ(s.sslMode, QString::fromUtf8(c.sslMode)) << c.rest;
        EXPECT_EQ(s.sslRootCert, QString::fromUtf8(c.sslRootCert)) << c.rest;
    }
    // A Jet connection text keeps its OLE DB keys: Windows writes them.
    ConnectionSettings s;
    QString error;
    // Keys such as Mode and Jet OLEDB:Engine Type must not trigger the unknown-key refusal that
    // PostgreSQL texts get.
    EXPECT_TRUE(parseUdlText("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a.mdb;Mode=Share Deny None;Jet OLEDB:Engine Type=5",
                             "/c", &s, &error)) << error.toStdString();
    // The ";" comment line is not counted, so only the quoted PWD value makes the first text hold
    // a password.
    EXPECT_TRUE(udlTextHoldsPassword("[oledb]\r\n; Password=not this\r\nProvider=PostgreSQL;PWD=\"p;w\""));
    EXPECT_FALSE(udlTextHoldsPassword("[oledb]\r\n; Password=not this\r\nProvider=PostgreSQL;Host=h"));
}

TEST(UdlFile, WrittenTextsReadBack)
{
    ConnectionSettings s;
    QString error;
    // The text written for a bare file name, read with base "/c", must give
    // "/c/Volaro_Europe.mdb".
    ASSERT_TRUE(parseUdlText(udlTextForSqlite("Volaro_Europe.mdb"), "/c", &s, &error));
    EXPECT_EQ(s.databaseFile, "/c/Volaro_Europe.mdb");

    // Connection fields come from a space-separated key=value text. The schema is set separately
    // and must survive the written text too.
    ConnectionSettings pg = postgresFromConnInfo("host=127.0.0.1 port=40000 dbname=clubtest user=postgres");
    pg.schema = "club_1";
    ASSERT_TRUE(parseUdlText(udlTextForPostgres(pg), "/c", &s, &error));
    EXPECT_EQ(s.engine, DbEngine::PostgreSQL);
    EXPECT_EQ(s.host, "127.0.0.1");
    EXPECT_EQ(s.port, 40000);
    EXPECT_EQ(s.databaseName, "clubtest");
    EXPECT_EQ(s.user, "postgres");
    EXPECT_EQ(s.schema, "club_1");

    // A password with the separator and quotes, and SSL settings, come back as they were.
    pg.password = " p;a\"ss'w ";
    pg.sslMode = "verify-ca";
    pg.sslRootCert = "/etc/club/root cert.crt";
    ASSERT_TRUE(parseUdlText(udlTextForPostgres(pg), "/c", &s, &error)) << error.toStdString();
    EXPECT_EQ(s.password, pg.password);
    EXPECT_EQ(s.sslMode, "verify-ca");
    EXPECT_EQ(s.sslRootCert, pg.sslRootCert);
}

} // namespace
