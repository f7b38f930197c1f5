// Two programs on one SQLite club file: `clubmgr --serve` reading it with a connection per
// server thread, and this test writing it the way a second seat does (open, write, close).
// The server must keep SQLite's locks however many connections it opens: a process that
// lost them lets the writer's close believe it was the last, checkpoint and delete the
// write-ahead log under the server, which then serves stale pages from deleted files.
#include "html_table.h"
#include "web_fixture.h"

#include "raw_sql.h"

#include <httplib.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <sys/stat.h>

#include <thread>
#include <vector>

namespace {

// The POSIX locks /proc/locks lists for a process on a file (by its inode).
int locksHeld(qint64 pid, const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    QFile f("/proc/locks");
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // "1: POSIX  ADVISORY  READ 12345 08:01:123456 128 128"
    const QString inode = ':' + QString::number(st.st_ino);
    int held = 0;
    for (const QString& line : QString::fromLatin1(f.readAll()).split('\n')) {
        const QStringList w = line.simplified().split(' ');
        if (w.size() >= 6 && w[1] == "POSIX" && w[4] == QString::number(pid) && w[5].endsWith(inode))
            ++held;
    }
    return held;
}

// The files the process still holds open although they were deleted.
QStringList deletedFilesHeld(qint64 pid)
{
    QStringList out;
    const QDir fds(QString("/proc/%1/fd").arg(pid));
    for (const QString& fd : fds.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        if (target.endsWith(" (deleted)"))
            out << target;
    }
    QFile maps(QString("/proc/%1/maps").arg(pid));
    if (maps.open(QIODevice::ReadOnly))
        for (const QString& line : QString::fromLatin1(maps.readAll()).split('\n'))
            if (line.endsWith(" (deleted)") && line.contains("-shm"))
                out << line.section(' ', -2);
    return out;
}

class TwoPrograms : public WebClub {
protected:
    void SetUp() override
    {
        WebClub::SetUp();
        handMadeRace();
        clock("AB12", day, "L1", QDateTime(day, QTime(20, 15)));
        clock("AB12", day, "L2", QVariant());
        // From here on this process is only a writer that comes and goes.
        dm().close();
    }
    void TearDown() override
    {
        if (server.state() != QProcess::NotRunning) {
            server.terminate();
            server.waitForFinished(10000);
        }
    }

    void startServer()
    {
        server.setProgram(CLUBMGR_EXE);
        server.setArguments({"--club", club.paths().clubDir, "--serve", "--port", "0"});
        server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server.start();
        ASSERT_TRUE(server.waitForStarted(10000));
        static const QRegularExpression serving(":(\\d+)/");
        QByteArray said;
        while (!said.contains('\n') && server.waitForReadyRead(30000))
            said += server.readAllStandardOutput();
        const QRegularExpressionMatch m = serving.match(QString::fromUtf8(said));
        ASSERT_TRUE(m.hasMatch()) << said.constData();
        port = m.captured(1).toInt();
    }

    QString get(const std::string& path)
    {
        httplib::Client c("127.0.0.1", port);
        c.set_read_timeout(30, 0);
        const auto res = c.Get(path.c_str());
        EXPECT_TRUE(res && res->status == 200) << path;
        return res ? QString::fromStdString(res->body) : QString();
    }

    // Requests side by side, so that every server thread opens its own connection.
    void crowd(int clients, int each)
    {
        std::vector<std::thread> threads;
        for (int i = 0; i < clients; ++i)
            threads.emplace_back([&] {
                httplib::Client c("127.0.0.1", port);
                c.set_read_timeout(30, 0);
                c.set_keep_alive(false);
                for (int k = 0; k < each; ++k)
                    c.Get(result.c_str());
            });
        for (std::thread& t : threads)
            t.join();
    }

    const std::string result = "/races/2014-08-19-AB12/result.html";
    QProcess server;
    int port = 0;
};

TEST_F(TwoPrograms, TheServerKeepsItsLocksAndSeesEveryWriteOnTheNextRequest)
{
    startServer();
    const QString file = club.paths().databaseFile();
    const qint64 pid = server.processId();
    EXPECT_TRUE(get(result).contains("last read-out 2014/08/19 20:15:00."));

    for (int round = 1; round <= 5; ++round) {
        SCOPED_TRACE(round);
        crowd(16, 4);
        // In WAL mode every open connection keeps a shared lock on the database file.
        EXPECT_GT(locksHeld(pid, file), 0) << "the server holds no lock on the club file";

        // A second seat writes a read-out and closes: with the server's locks in place it
        // is not the last connection and leaves the log where the server reads it.
        {
            TdmLCXS writer(club.paths().udlFile());
            ASSERT_TRUE(writer.isOpen()) << writer.openError().toStdString();
            RawSql::exec(writer, "UPDATE LCX_RaceClockTime SET ULMasterTime = ? WHERE LoftNo = 'L1'",
                         {QDateTime(day, QTime(20, 15 + round))});
        }
        EXPECT_TRUE(QFileInfo::exists(file + "-wal"));
        const QStringList deleted = deletedFilesHeld(pid);
        EXPECT_TRUE(deleted.isEmpty()) << "the server reads deleted files: " << deleted.join(", ").toStdString();
        const QString expected = QString("last read-out 2014/08/19 20:%1:00.").arg(15 + round);
        EXPECT_TRUE(get(result).contains(expected)) << expected.toStdString();
    }
}

} // namespace
