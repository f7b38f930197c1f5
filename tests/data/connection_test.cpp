/*
 * Checks how the data module handles PostgreSQL connection failures: a lost backend is reconnected
 * and the statement runs, work in a transaction on a lost connection is reported as not saved, and
 * refused logins, SSL refusals and a stopped server give messages that name host, port and
 * database but never the password. The fixture skips unless CLUB_TEST_PG is set and makes a fresh
 * PostgreSQL club for each test. cutConnection ends the club module's backend from a second module
 * opened on the same udl file. maskPassword is checked without a server, and one test starts and
 * stops a server of its own through the script.
 */
#include "club_create.h"
#include "db_connect.h"
#include "db_transaction.h"
#include "raw_sql.h"
#include "temp_club.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

class PgConnection : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TempClub::postgresAvailable())
            GTEST_SKIP() << "CLUB_TEST_PG is not set (scripts/pg-server.sh start)";
        club_ = std::make_unique<TempClub>(DbEngine::PostgreSQL);
        ASSERT_TRUE(club_->ok()) << club_->error().toStdString();
    }
    // Ends the data module's server connection from another one, as a server restart or
    // a network cut would.
    void cutConnection()
    {
        TdmLCXS admin(club_->paths().udlFile());
        ASSERT_TRUE(admin.isOpen());
        // The pid is read through the club's own module, so this query runs on the very connection
        // that the admin connection then terminates.
        const QVariant pid = RawSql::scalar(club_->dm(), "SELECT pg_backend_pid()");
        // pg_terminate_backend returns true only when the backend was signalled, so a false here
        // means nothing was cut.
        ASSERT_TRUE(RawSql::scalar(admin, "SELECT pg_terminate_backend(?)", {pid}).toBool());
    }
    std::unique_ptr<TempClub> club_;
};

TEST_F(PgConnection, LostConnectionIsMadeAgainOnceAndTheStatementRuns)
{
    TdmLCXS& dm = club_->dm();
    dm.insertRow("LCX_LoftData", {{"LoftNo", "1"}});
    const int before = RawSql::scalar(dm, "SELECT pg_backend_pid()").toInt();
    cutConnection();
    // A count of 1 shows the statement ran after reconnecting and the earlier insert survived; a
    // new pid shows it is a new backend.
    EXPECT_EQ(RawSql::scalar(dm, "SELECT count(*) FROM LCX_LoftData").toInt(), 1);
    EXPECT_NE(RawSql::scalar(dm, "SELECT pg_backend_pid()").toInt(), before);
    // A second cut, followed by an insert rather than a select, shows a write is also rerun on a
    // fresh connection.
    cutConnection();
    dm.insertRow("LCX_LoftData", {{"LoftNo", "2"}});
    EXPECT_EQ(RawSql::scalar(dm, "SELECT count(*) FROM LCX_LoftData").toInt(), 2);
}

// Work inside a transaction went with the old connection: the user is told it was not
// saved (never a half-saved change), and the next action works.
TEST_F(PgConnection, LostTransactionIsReportedNotSilentlyHalfDone)
{
    TdmLCXS& dm = club_->dm();
    try {
        DbTransaction tx(dm);
        dm.insertRow("LCX_LoftData", {{"LoftNo", "1"}});
        cutConnection();
        // The first row went with the old connection, so this insert or the commit must throw;
        // FAIL is reached only if neither does.
        dm.insertRow("LCX_LoftData", {{"LoftNo", "2"}});
        tx.commit();
        FAIL() << "the lost transaction was not reported";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains("was lost")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("not saved")) << e.message().toStdString();
    }
    // Zero rows means neither insert survived, not even the second one on the new connection.
    EXPECT_EQ(RawSql::scalar(dm, "SELECT count(*) FROM LCX_LoftData").toInt(), 0);
    dm.insertRow("LCX_LoftData", {{"LoftNo", "3"}});
    EXPECT_EQ(RawSql::scalar(dm, "SELECT count(*) FROM LCX_LoftData").toInt(), 1);
}

TEST_F(PgConnection, RefusedLoginNamesTheServerButNeverThePassword)
{
    ConnectionSettings s = postgresFromConnInfo(qEnvironmentVariable("CLUB_TEST_PG"));
    s.user = "nosuchclerk";
    s.password = "Pw-3xq9-secret";
    TdmLCXS dm(s);
    ASSERT_FALSE(dm.isOpen());
    const QString m = dm.openError();
    EXPECT_TRUE(m.contains("refused the login")) << m.toStdString();
    // Every part of the server's address must appear so the user can tell which server refused.
    EXPECT_TRUE(m.contains(s.host) && m.contains(QString::number(s.port)) && m.contains(s.databaseName)) << m.toStdString();
    EXPECT_FALSE(m.contains(s.password)) << m.toStdString();
}

// The test server offers no SSL: a connection file that requires it is refused with the
// reason, never connected without it; "prefer" connects.
TEST_F(PgConnection, SslModeIsAppliedNotDropped)
{
    ConnectionSettings s = postgresFromConnInfo(qEnvironmentVariable("CLUB_TEST_PG"));
    QString error;
    s.sslMode = "require";
    EXPECT_FALSE(openClubConnection("ssl_required", s, &error));
    // Dropped after the failed open too, so the named connection does not stay registered.
    dropClubConnection("ssl_required");
    EXPECT_TRUE(error.contains("does not offer SSL")) << error.toStdString();
    EXPECT_TRUE(error.contains(s.host) && error.contains(QString::number(s.port))) << error.toStdString();
    s.sslMode = "prefer";
    // The error from the refused attempt is still in the variable and is printed only if this open
    // fails.
    EXPECT_TRUE(openClubConnection("ssl_preferred", s, &error)) << error.toStdString();
    dropClubConnection("ssl_preferred");
}

// Only the password's value is masked; the rest of a message stays as the server wrote it.
TEST(PgMessages, OnlyThePasswordIsMasked)
{
    // The first case keeps a bare "on" that is not a password value. The others mask values after
    // a password key, including a single-quoted value with a space and a semicolon and a
    // double-quoted value with a doubled quote. The last masks the password where it stands alone.
    const struct {
        const char* text;
        const char* password;
        const char* masked;
    } cases[] = {
        {"connection to server on socket failed", "on", "connection to server on socket failed"},
        {"bad option Password=on in connection", "on", "bad option Password=******** in connection"},
        {"host=h password='a b;c' user=u", "a b;c", "host=h password=******** user=u"},
        {"PWD=\"x\"\"y\";Host=h", "x\"y", "PWD=********;Host=h"},
        {"login Pw-3xq9-secret refused", "Pw-3xq9-secret", "login ******** refused"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(maskPassword(QString::fromUtf8(c.text), QString::fromUtf8(c.password)), QString::fromUtf8(c.masked)) << c.text;
}

// A server of its own, stopped while the program works on it.
TEST(PgServerStopped, StatementsFailWithAClearMessage)
{
    if (!TempClub::postgresAvailable())
        GTEST_SKIP() << "CLUB_TEST_PG is not set (scripts/pg-server.sh start)";
    // A folder named after this process id keeps parallel test runs from sharing one server.
    const QString dir = QDir::temp().filePath(QString("clubmgr-pg-stopped-%1").arg(QCoreApplication::applicationPid()));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("CLUB_PG_DIR", dir);
    auto script = [&](const QString& command) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start("bash", {CLUB_SOURCE_DIR "/scripts/pg-server.sh", command});
        p.waitForFinished(120000);
        return QString::fromLocal8Bit(p.readAllStandardOutput());
    };
    // The start command prints the new server's connection string as CLUB_TEST_PG='...'; capture 1
    // is the text inside the quotes.
    const QRegularExpressionMatch m = QRegularExpression("CLUB_TEST_PG='([^']*)'").match(script("start"));
    ASSERT_TRUE(m.hasMatch());
    ConnectionSettings s = postgresFromConnInfo(m.captured(1));
    s.password = "Pw-3xq9-secret";   // the test server trusts every login; the text must still never show it
    // Stopped (and removed) at the end whatever happens.
    std::shared_ptr<void> stopAtEnd(nullptr, [&](void*) { script("stop"); });
    QString error;
    ASSERT_TRUE(createClubDatabase(s, &error)) << error.toStdString();
    TdmLCXS dm(s);
    ASSERT_TRUE(dm.isOpen()) << dm.openError().toStdString();
    dm.insertRow("LCX_LoftData", {{"LoftNo", "1"}});

    // The server stops after the module is open, so the failure comes from a statement and not
    // from opening.
    script("stop");
    QString message;
    try {
        RawSql::scalar(dm, "SELECT count(*) FROM LCX_LoftData");
    } catch (const DbError& e) {
        message = e.message();
    }
    // If no DbError is thrown, message stays empty and these checks fail.
    EXPECT_TRUE(message.contains("not running or cannot be reached")) << message.toStdString();
    EXPECT_TRUE(message.contains(s.host) && message.contains(QString::number(s.port)) && message.contains(s.databaseName))
        << message.toStdString();
    EXPECT_FALSE(message.contains(s.password));

    // A module opened after the stop fails at open with the same wording.
    TdmLCXS later(s);
    EXPECT_FALSE(later.isOpen());
    EXPECT_TRUE(later.openError().contains("not running or cannot be reached")) << later.openError().toStdString();
    EXPECT_FALSE(later.openError().contains(s.password));
}

} // namespace
