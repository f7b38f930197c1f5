#include "db_backup.h"
#include "raw_sql.h"
#include "table_copy.h"
#include "temp_club.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// The club program on PostgreSQL from the command line: --init-db into the database an
// existing LCXS.udl names, --udl, the demo club, --copy-to both ways, backups between the
// engines, and a server that is not there.
namespace {

struct ProgramRun {
    int code;
    QString out;
};

ProgramRun clubmgr(const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(CLUBMGR_EXE, args);
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return {-1, "timed out"};
    }
    return {p.exitCode(), QString::fromLocal8Bit(p.readAll())};
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A loopback port nobody listens on (the kernel's pick, released again).
int unusedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = -1;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

QList<TableDigest> digestOf(const QString& udlFile)
{
    TdmLCXS dm(udlFile);
    if (!dm.isOpen())
        throw DbError(dm.openError());
    return digestClubTables(RawSql::database(dm));
}

// Empty schemas on the test server, each standing for an empty database; dropped at the end.
class PgPrograms : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TempClub::postgresAvailable())
            GTEST_SKIP() << "CLUB_TEST_PG is not set (scripts/pg-server.sh start)";
        server_ = postgresFromConnInfo(qEnvironmentVariable("CLUB_TEST_PG"));
        QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "pg_programs_admin");
        db.setHostName(server_.host);
        db.setPort(server_.port);
        db.setDatabaseName(server_.databaseName);
        db.setUserName(server_.user);
        ASSERT_TRUE(db.open());
    }
    void TearDown() override
    {
        if (QSqlDatabase::contains("pg_programs_admin")) {
            {
                QSqlDatabase db = QSqlDatabase::database("pg_programs_admin");
                QSqlQuery q(db);
                q.exec("SET client_min_messages TO WARNING");
                for (const QString& s : schemas_)
                    q.exec(QString("DROP SCHEMA %1 CASCADE").arg(s));
                db.close();
            }
            QSqlDatabase::removeDatabase("pg_programs_admin");
        }
    }
    // The LCXS.udl text for a new empty schema.
    QString emptyDatabase()
    {
        const QString name = QString("club_p%1_%2").arg(QCoreApplication::applicationPid()).arg(QRandomGenerator::global()->bounded(1000000));
        QSqlQuery q(QSqlDatabase::database("pg_programs_admin"));
        EXPECT_TRUE(q.exec(QString("CREATE SCHEMA %1").arg(name)));
        schemas_ << name;
        return QString("Provider=PostgreSQL;Host=%1;Port=%2;Database=%3;User ID=%4;Password=Pw-3xq9-secret;Schema=%5")
            .arg(server_.host).arg(server_.port).arg(server_.databaseName, server_.user, name);
    }
    // A demo club made by the program in `folder`, with its race locked: the lock and its
    // audit row must travel with the club. Returns the club's digest.
    QList<TableDigest> lockedDemoClub(const QString& folder)
    {
        ProgramRun r = clubmgr({"--club", path(folder), "--init-db", "--demo"});
        EXPECT_EQ(r.code, 0) << r.out.toStdString();
        r = clubmgr({"--club", path(folder), "--lock-results", "--race", "1A030613"});
        EXPECT_EQ(r.code, 0) << r.out.toStdString();
        const QList<TableDigest> digest = digestOf(path(folder + "/LCXS.udl"));
        for (const QString table : {"LCX_RaceLock", "LCX_RaceAudit"}) {
            const auto it = std::find_if(digest.begin(), digest.end(), [&](const TableDigest& d) { return d.table == table; });
            EXPECT_TRUE(it != digest.end() && it->rows >= 1) << table.toStdString();
        }
        return digest;
    }
    QString path(const QString& rel) { return dir_.filePath(rel); }

    QTemporaryDir dir_;
    ConnectionSettings server_;
    QStringList schemas_;
};

TEST_F(PgPrograms, InitDbFillsTheEmptyDatabaseTheUdlNamesAndNeverAnother)
{
    const QByteArray udl = "[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n" + emptyDatabase().toUtf8() + "\r\n";
    writeFile(path("club/LCXS.udl"), udl);
    ProgramRun r = clubmgr({"--club", path("club"), "--init-db", "--demo"});
    ASSERT_EQ(r.code, 0) << r.out.toStdString();
    EXPECT_EQ(readFile(path("club/LCXS.udl")), udl);
    EXPECT_FALSE(QFileInfo::exists(path("club/Volaro_Europe.mdb")));
    EXPECT_FALSE(r.out.contains("Pw-3xq9-secret"));
    const QList<TableDigest> demo = digestOf(path("club/LCXS.udl"));
    EXPECT_EQ(demo[0].table, "LCX_LoftData");
    EXPECT_EQ(demo[0].rows, 12);

    // A database that holds tables is never touched.
    r = clubmgr({"--club", path("club"), "--init-db"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.contains("already holds tables")) << r.out.toStdString();
    EXPECT_EQ(digestOf(path("club/LCXS.udl")), demo);
    EXPECT_EQ(readFile(path("club/LCXS.udl")), udl);

    // --udl writes LCXS.udl for a new club once its tables exist; never over an existing one.
    const QString text = emptyDatabase();
    r = clubmgr({"--club", path("new"), "--init-db", "--udl", text});
    ASSERT_EQ(r.code, 0) << r.out.toStdString();
    ConnectionSettings written;
    QString error;
    ASSERT_TRUE(readUdlFile(path("new/LCXS.udl"), &written, &error)) << error.toStdString();
    EXPECT_EQ(written.schema, schemas_.last());
    EXPECT_EQ(digestOf(path("new/LCXS.udl"))[0].rows, 0);
    EXPECT_TRUE(QFileInfo::exists(path("new/LCXS.ini")));
    // It holds the password: readable by its owner only.
    EXPECT_EQ(QFileInfo(path("new/LCXS.udl")).permissions() & 0x0077, QFileDevice::Permissions());
    r = clubmgr({"--club", path("club"), "--init-db", "--udl", text});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.contains("not rewritten")) << r.out.toStdString();
    EXPECT_EQ(readFile(path("club/LCXS.udl")), udl);
}

// The demo club made on SQLite goes to PostgreSQL through a backup and comes back through
// a PostgreSQL backup, identical table by table.
TEST_F(PgPrograms, DemoClubRoundTripThroughBackups)
{
    const QList<TableDigest> demo = lockedDemoClub("sqlite");
    ASSERT_FALSE(HasFailure());
    ProgramRun r;
    writeFile(path("pg/LCXS.udl"), emptyDatabase().toUtf8());
    r = clubmgr({"--club", path("pg"), "--init-db"});
    ASSERT_EQ(r.code, 0) << r.out.toStdString();

    QString error;
    {
        TdmLCXS sqlite(path("sqlite/LCXS.udl"));
        ASSERT_TRUE(backupDatabase(sqlite, path("sqlite.Bak"), &error)) << error.toStdString();
        TdmLCXS pg(path("pg/LCXS.udl"));
        ASSERT_TRUE(restoreDatabase(pg, path("sqlite.Bak"), &error)) << error.toStdString();
        EXPECT_EQ(digestClubTables(RawSql::database(pg)), demo);
        ASSERT_TRUE(backupDatabase(pg, path("pg.Bak"), &error)) << error.toStdString();
    }
    TempClub back;
    ASSERT_TRUE(back.ok());
    ASSERT_TRUE(restoreDatabase(back.dm(), path("pg.Bak"), &error)) << error.toStdString();
    back.reopen();
    EXPECT_EQ(digestClubTables(RawSql::database(back.dm())), demo);
}

TEST_F(PgPrograms, CopyToMovesTheClubBothWaysAndChecksIt)
{
    const QList<TableDigest> demo = lockedDemoClub("sqlite");
    ASSERT_FALSE(HasFailure());
    ProgramRun r;

    writeFile(path("server.udl"), emptyDatabase().toUtf8());
    r = clubmgr({"--club", path("sqlite"), "--copy-to", path("server.udl")});
    ASSERT_EQ(r.code, 0) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("row count and checksum match")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QString::fromLatin1(demo[4].checksum.left(16)))) << r.out.toStdString();
    EXPECT_EQ(digestOf(path("server.udl")), demo);

    // The target holds tables now: a second copy is refused and changes nothing.
    r = clubmgr({"--club", path("sqlite"), "--copy-to", path("server.udl")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.contains("already holds tables")) << r.out.toStdString();
    EXPECT_EQ(digestOf(path("server.udl")), demo);

    // And back from the server into a new SQLite file.
    ASSERT_TRUE(QDir().mkpath(path("pgclub")) && QFile::copy(path("server.udl"), path("pgclub/LCXS.udl")));
    writeFile(path("home/back.udl"), "Provider=SQLite;Data Source=.\\back.mdb\r\n");
    r = clubmgr({"--club", path("pgclub"), "--copy-to", path("home/back.udl")});
    ASSERT_EQ(r.code, 0) << r.out.toStdString();
    EXPECT_EQ(digestOf(path("home/back.udl")), demo);
    EXPECT_EQ(QDir(path("home")).entryList(QDir::Files), (QStringList{"back.mdb", "back.udl"}));
}

// Nothing listens on the port: the program says which server and why, never the
// password, and ends with exit code 1.
TEST_F(PgPrograms, ServerThatIsNotThereStopsTheProgramWithAClearMessage)
{
    const int port = unusedPort();
    ASSERT_GT(port, 0);
    writeFile(path("club/LCXS.udl"), QString("Provider=PostgreSQL;Host=127.0.0.1;Port=%1;Database=cluba;User ID=sec;Password=Pw-3xq9-secret\r\n")
                                         .arg(port).toUtf8());
    for (const QStringList& args : {QStringList{"--club", path("club")},
                                    QStringList{"--club", path("club"), "--copy-to", path("x.udl")},
                                    QStringList{"--club", path("club"), "--init-db"}}) {
        const ProgramRun r = clubmgr(args);
        EXPECT_EQ(r.code, 1) << r.out.toStdString();
        EXPECT_TRUE(r.out.contains("not running or cannot be reached")) << r.out.toStdString();
        EXPECT_TRUE(r.out.contains("127.0.0.1") && r.out.contains(QString::number(port)) && r.out.contains("cluba"))
            << r.out.toStdString();
        EXPECT_FALSE(r.out.contains("Pw-3xq9-secret")) << r.out.toStdString();
    }
}

} // namespace
