// The live view over HTTP on loopback, against a real club file: read-outs written while it
// runs appear on the next request, only GET and HEAD are answered, a busy database gives a
// 503 page and the server goes on, and the database file is never changed by it.
#include "html_table.h"
#include "web_fixture.h"

#include "live_server.h"
#include "raw_sql.h"

#include <httplib.h>

#include <QCryptographicHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <thread>
#include <vector>

using namespace club::web;

namespace {

// Each test starts from the hand-made race with L1's clock read at 20:15 and L2's not read, so the
// result page is provisional with "1 of 2 clocks read" until a test changes the clock table.
class LiveView : public WebClub {
protected:
    void SetUp() override
    {
        WebClub::SetUp();
        handMadeRace();
        clock("AB12", day, "L1", QDateTime(day, QTime(20, 15)));
        clock("AB12", day, "L2", QVariant());
    }
    // Stopping here also covers a test that failed before calling stop(); destroying a std::thread
    // that was never joined would call std::terminate.
    void TearDown() override { stop(); }

    void start()
    {
        server = std::make_unique<LiveServer>(dm().settings());
        QString error;
        // Port 0 lets the system pick a free port; the value returned is the one the client
        // connects to, and a value that is not positive fails the test with the reported error.
        port = server->bind("127.0.0.1", 0, &error);
        ASSERT_GT(port, 0) << error.toStdString();
        // run() serves until stop() is called, so it gets its own thread while the test thread
        // acts as the client; stop() must join it before the fixture is destroyed.
        runner = std::thread([this] { server->run(); });
        client = std::make_unique<httplib::Client>("127.0.0.1", port);
        client->set_read_timeout(30, 0);
    }
    void stop()
    {
        // stop() may run twice, once from the test and once from TearDown; the null check makes
        // the second call do nothing, and the server is reset only after its thread has been
        // joined.
        if (!server) return;
        server->stop();
        runner.join();
        server.reset();
    }
    QString get(const std::string& path, int expectedStatus = 200)
    {
        const auto res = client->Get(path.c_str());
        EXPECT_TRUE(res) << path;
        // A request with no response has already failed the test; returning an empty text lets the
        // later checks fail on their own without touching a null result.
        if (!res) return {};
        EXPECT_EQ(res->status, expectedStatus) << path;
        return QString::fromStdString(res->body);
    }
    QByteArray fileChecksum()
    {
        QFile f(dm().databaseFile());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        // A SHA-256 of the whole file, taken before and after serving, shows whether any byte
        // changed.
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }

    const std::string result = "/races/2014-08-19-AB12/result.html";
    std::unique_ptr<LiveServer> server;
    std::thread runner;
    std::unique_ptr<httplib::Client> client;
    int port = 0;
};

TEST_F(LiveView, ReadOutWrittenWhileServingAppearsOnTheNextRequest)
{
    start();
    QString page = get(result);
    EXPECT_EQ(tableRows(page, "result").size(), 4);
    EXPECT_TRUE(page.contains("Provisional result: 1 of 2 clocks read, last read-out 2014/08/19 20:15:00."));

    // Bob's clock is read back: R4 arrived, the fastest.
    RawSql::exec(dm(), "UPDATE LCX_PigRaceData SET BackTime = ?, FlyTime = ?, FlySpeed = ?, Dist = ? WHERE PRingNo = 'R4'",
              {"2014/08/19 09:50:00.000", "3:20:0", 1300.0, 260000});
    // Both updates go through the test's own connection while the server is running; reading L2's
    // clock as well turns the state into "All clocks read" on the next request.
    RawSql::exec(dm(), "UPDATE LCX_RaceClockTime SET ULMasterTime = ? WHERE LoftNo = 'L2'", {QDateTime(day, QTime(20, 40))});
    page = get(result);
    const QList<QStringList> rows = tableRows(page, "result");
    ASSERT_EQ(rows.size(), 5);
    // R4 at 1300 is now faster than the two birds tied at 1200.5, so Bob ranks first, the tie
    // moves down to position 2, and five clocked rows are listed.
    EXPECT_EQ(rows[0].mid(0, 3), (QStringList{"1", "Bob", "BE 2014 A 32"}));
    EXPECT_EQ(rows[1][0], "2");
    EXPECT_TRUE(page.contains("All clocks read."));
    // The index shows the clocked count going from 4 to 5.
    EXPECT_TRUE(get("/index.html").contains(">5<"));
    EXPECT_TRUE(get("/races/2014-08-19-AB12/result.json").contains("\"birdsClocked\": 5"));
}

TEST_F(LiveView, AnswersOnlyGetAndHeadAndKnownPages)
{
    start();
    for (const char* method : {"POST", "PUT", "DELETE", "PATCH", "OPTIONS"}) {
        httplib::Request req;
        req.method = method;
        req.path = result;
        // The body looks like an update; each method must get 405 with Allow "GET, HEAD", and the
        // table still has 4 rows afterwards.
        req.body = "FlySpeed=9999";
        const auto res = client->send(req);
        ASSERT_TRUE(res) << method;
        EXPECT_EQ(res->status, 405) << method;
        EXPECT_EQ(res->get_header_value("Allow"), "GET, HEAD") << method;
    }
    const auto head = client->Head(result.c_str());
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    // HEAD gets the same status as GET but an empty body.
    EXPECT_TRUE(head->body.empty());

    struct Case {
        std::string path;
        int status;
        const char* type;
    } cases[] = {
        {"/", 200, "text/html; charset=utf-8"},
        {"/site.css", 200, "text/css; charset=utf-8"},
        {"/site.js", 200, "text/javascript; charset=utf-8"},
        {"/races/2014-08-19-AB12/members.html", 200, "text/html; charset=utf-8"},
        {"/races/2014-08-19-AB12/distances.html", 200, "text/html; charset=utf-8"},
        {"/races/2014-08-19-AB12/result.csv", 200, "text/csv; charset=utf-8"},
        {"/races/2014-08-19-AB12/result.json", 200, "application/json"},
        {"/races/2014-08-19-AB12/../../etc/passwd", 404, "text/html; charset=utf-8"},
        {"/races/2099-01-01-NONE/result.html", 404, "text/html; charset=utf-8"},
        {"/nothing", 404, "text/html; charset=utf-8"},
    };
    // Every answer, the 404 pages included, must carry Cache-Control no-store, and the path that
    // climbs out of the race folder with ".." is answered like any unknown page.
    for (const Case& c : cases) {
        const auto res = client->Get(c.path.c_str());
        ASSERT_TRUE(res) << c.path;
        EXPECT_EQ(res->status, c.status) << c.path;
        EXPECT_EQ(res->get_header_value("Content-Type"), c.type) << c.path;
        EXPECT_EQ(res->get_header_value("Cache-Control"), "no-store") << c.path;
    }
    EXPECT_EQ(tableRows(get(result), "result").size(), 4);

    // A browser's request gets the page as it is (httplib's Brotli would take seconds on a
    // big result).
    const auto plain = client->Get(result.c_str(), httplib::Headers{{"Accept-Encoding", "gzip, deflate, br"}});
    ASSERT_TRUE(plain);
    // The client offers gzip, deflate and br, yet the page comes back without a Content-Encoding
    // header and with the same 4 rows.
    EXPECT_FALSE(plain->has_header("Content-Encoding"));
    EXPECT_EQ(tableRows(QString::fromStdString(plain->body), "result").size(), 4);
}

TEST_F(LiveView, DatabaseFileIsNeverModified)
{
    // The club program closes; its WAL is written back into the file.
    club.dm().close();
    // The checksum and the modification time are both taken before the server starts, and both
    // must be unchanged once serving has stopped.
    const QByteArray before = fileChecksum();
    const auto modified = QFileInfo(dm().databaseFile()).lastModified();
    start();
    for (const std::string& path : std::vector<std::string>{"/", "/index.html", result,
                                                            "/races/2014-08-19-AB12/members.html",
                                                            "/races/2014-08-19-AB12/result.json"})
        get(path);
    EXPECT_EQ(tableRows(get(result), "result").size(), 4);
    // Serving is stopped before the file is compared, so no request is still running during the
    // check.
    stop();
    EXPECT_EQ(fileChecksum(), before);
    EXPECT_EQ(QFileInfo(dm().databaseFile()).lastModified(), modified);
}

TEST_F(LiveView, BusyDatabaseGivesAPageThatSaysSoAndServingGoesOn)
{
    // With the club's own connection closed, the writer below is the only other user of the file.
    club.dm().close();
    start();
    {
        // Another program holds the file locked for itself.
        QSqlDatabase writer = QSqlDatabase::addDatabase("QSQLITE", "busy-writer");
        writer.setDatabaseName(dm().databaseFile());
        ASSERT_TRUE(writer.open());
        QSqlQuery q(writer);
        // Exclusive locking mode, an exclusive transaction and an uncommitted write keep the file
        // locked, so the server cannot read it while the transaction is open.
        ASSERT_TRUE(q.exec("PRAGMA locking_mode=EXCLUSIVE"));
        ASSERT_TRUE(q.exec("BEGIN EXCLUSIVE")) << q.lastError().text().toStdString();
        ASSERT_TRUE(q.exec("UPDATE LCX_ClubData SET ClubName = 'Locked'"));
        const QString page = get(result, 503);
        EXPECT_TRUE(page.contains("The club database cannot be read at the moment")) << page.toStdString();
        // The rollback leaves the club name as it was.
        ASSERT_TRUE(q.exec("ROLLBACK"));
        q.finish();
        writer.close();
    }
    // The query and the connection live in the block above, so they are gone before the named
    // connection is removed, as Qt requires.
    QSqlDatabase::removeDatabase("busy-writer");
    // Once the lock is released, the same server answers normally again, showing it kept running
    // after the 503.
    EXPECT_EQ(tableRows(get(result), "result").size(), 4);
}

}  // namespace
