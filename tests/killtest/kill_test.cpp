// Kill test: every write path of the club program is all or nothing even when the program
// is killed (SIGKILL) at any moment. Each path runs in a child program (kill_child) on a
// copy of a prepared SQLite club; the child is killed at moments spread over the duration of
// an unkilled run, and at moments inside its commit. Afterwards:
//  - the club opens again with the program's data module (which clears what a killed run
//    leaves behind),
//  - PRAGMA integrity_check says ok,
//  - every table equals its state before the run or its state after an unkilled run (a
//    checksum of its rows in row order), all of them the same one: no mixed state,
//  - no temporary file (*.part), rollback journal or write-ahead log is left once closed.
//
// KILLTEST_KILLS (kills per path, default 3) and KILLTEST_ROWS (size of the club, default
// 2,000 pigeons) set the length; scripts/kill-test.sh runs the long version.
#include "dm_lcxs.h"
#include "udl_file.h"
#include "raw_sql.h"
#include "table_states.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

const char* const kPaths[] = {"import", "loftdist", "recalc", "readout", "restore", "ringrange", "deletepoint"};

int envInt(const char* name, int fallback)
{
    const QByteArray v = qgetenv(name);
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok && n > 0 ? n : fallback;
}

int kills() { return envInt("KILLTEST_KILLS", 3); }
int rows() { return envInt("KILLTEST_ROWS", 2000); }

bool copyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QFileInfo& f : QDir(from).entryInfoList(QDir::Files | QDir::Hidden))
        if (!QFile::copy(f.absoluteFilePath(), to + "/" + f.fileName()))
            return false;
    return true;
}

// A child started with fork/exec, its standard output on a pipe (the commit signal).
struct Child {
    pid_t pid = -1;
    int out = -1;

    static Child start(const QString& path, const QString& clubDir)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return {};
        const QByteArray exe = KILL_CHILD_EXE, p = path.toUtf8(), dir = clubDir.toUtf8(),
                         n = QByteArray::number(rows());
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(fds[1], STDOUT_FILENO);
            close(fds[0]);
            close(fds[1]);
            execl(exe.constData(), exe.constData(), p.constData(), dir.constData(), n.constData(), nullptr);
            _exit(127);
        }
        close(fds[1]);
        return {pid, fds[0]};
    }
    // Waits up to ms for the signal: 'C' a commit starts, 'W' it is done; false when none
    // came (or the child ended).
    bool waitFor(char signal, int ms) const
    {
        pollfd p{out, POLLIN, 0};
        char c = 0;
        while (poll(&p, 1, ms) == 1 && read(out, &c, 1) == 1)
            if (c == signal)
                return true;
        return false;
    }
    bool running() const { return waitpid(pid, nullptr, WNOHANG) == 0; }
    // Kills the child (if it still runs) and reaps it; true when the kill stopped it.
    bool killAndReap()
    {
        int status = 0;
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        close(out);
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }
    int finish()
    {
        int status = 0;
        waitpid(pid, &status, 0);
        close(out);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

struct Figures {
    int killed = 0, asBefore = 0, asAfter = 0, mixed = 0, leftovers = 0, notOpening = 0;
};

class KillTest : public ::testing::TestWithParam<const char*> {
protected:
    static void SetUpTestSuite()
    {
        root_ = new QTemporaryDir();
        prepared_ = root_->path() + "/prepared/club";
        QDir().mkpath(prepared_);
        QProcess p;
        p.start(KILL_CHILD_EXE, {"prepare", prepared_, QString::number(rows())});
        p.waitForFinished(-1);
        prepareError_ = p.exitCode() == 0 ? QString() : QString::fromUtf8(p.readAllStandardError());
    }
    static void TearDownTestSuite()
    {
        delete root_;
        root_ = nullptr;
    }

    // A fresh copy of the prepared club (with its workbook and backup beside it).
    QString copy(const QString& name)
    {
        const QString base = root_->path() + "/" + name;
        QDir(base).removeRecursively();
        const QString club = base + "/club";
        EXPECT_TRUE(copyFolder(prepared_, club));
        EXPECT_TRUE(copyFolder(prepared_ + "/..", base));
        return club;
    }

    static QTemporaryDir* root_;
    static QString prepared_;
    static QString prepareError_;
};

QTemporaryDir* KillTest::root_ = nullptr;
QString KillTest::prepared_;
QString KillTest::prepareError_;

// Opens the club as the program does, then reads its integrity and its tables.
struct Inspection {
    bool opens = false;
    QString integrity;
    QMap<QString, QByteArray> tables;
};

Inspection inspectDm(TdmLCXS& dm)
{
    Inspection r;
    r.opens = dm.isOpen();
    if (!r.opens)
        return r;
    r.integrity = RawSql::scalar(dm, "PRAGMA integrity_check").toString();
    // The audit trail notes the moment of each change: an unkilled run of its own.
    r.tables = tableStates(RawSql::database(dm), RowOrder::Stored, {"ChangedAt"});
    return r;
}

Inspection inspect(const QString& club)
{
    TdmLCXS dm(club + "/LCXS.udl");
    return inspectDm(dm);
}

// The safety copies a restore keeps of the club it replaces, in the Backup folder beside it.
QStringList safetyCopies(const QString& club)
{
    QStringList out;
    const QDir backups(club + "/../Backup");
    for (const QString& name : backups.entryList({"* before restore *.bak"}, QDir::Files))
        out << backups.absoluteFilePath(name);
    return out;
}

QStringList leftovers(const QString& club)
{
    return QDir(club).entryList({"*.part", "*-journal", "*-wal"}, QDir::Files | QDir::Hidden);
}

TEST_P(KillTest, EveryKillLeavesTheClubBeforeOrAfter)
{
    ASSERT_TRUE(prepareError_.isEmpty()) << prepareError_.toStdString();
    const QString path = QString::fromLatin1(GetParam());

    const Inspection before = inspect(copy("before"));
    ASSERT_TRUE(before.opens);

    // The unkilled run: its duration, and the start and the length of its first commit.
    const QString done = copy("after");
    QElapsedTimer clock;
    clock.start();
    Child c = Child::start(path, done);
    const bool committed = c.waitFor('C', 600000);
    const qint64 commitAt = clock.nsecsElapsed();
    const qint64 commitTime = committed && c.waitFor('W', 600000) ? clock.nsecsElapsed() - commitAt : 0;
    ASSERT_EQ(c.finish(), 0) << "the path " << GetParam() << " failed without a kill";
    const qint64 duration = clock.nsecsElapsed();
    const Inspection after = inspect(done);
    ASSERT_TRUE(after.opens);
    const QStringList written = changedTables(before.tables, after.tables);
    ASSERT_FALSE(written.isEmpty()) << "the path changed nothing";

    Figures f;
    const int n = kills();
    for (int k = 0; k < n; ++k) {
        const QString club = copy("killed");
        // Every other kill (the first one among them) falls inside the commit: after its
        // start, spread over the time the unkilled run's commit took. The others are spread
        // over the whole run.
        const bool inCommit = committed && k % 2 == 0;
        const qint64 delay = inCommit ? commitTime * (k / 2) / ((n + 1) / 2) : duration * (k + 1) / (n + 1);
        QElapsedTimer t;
        t.start();
        c = Child::start(path, club);
        if (inCommit)
            c.waitFor('C', 600000);
        std::this_thread::sleep_for(std::chrono::nanoseconds(delay));
        if (c.killAndReap())
            ++f.killed;

        const Inspection got = inspect(club);
        if (!got.opens) {
            ++f.notOpening;
            ADD_FAILURE() << GetParam() << " kill " << k << ": the club does not open";
            continue;
        }
        EXPECT_EQ(got.integrity.toStdString(), "ok") << GetParam() << " kill " << k;
        if (got.tables == before.tables) {
            ++f.asBefore;
        } else if (got.tables == after.tables) {
            ++f.asAfter;
            if (path == QLatin1String("restore")) {
                // Replaced: the copy kept first brings back the club as it was.
                const QStringList kept = safetyCopies(club);
                EXPECT_EQ(kept.size(), 1) << "restore kill " << k;
                if (!kept.isEmpty()) {
                    TdmLCXS copyDm(sqliteSettings(kept[0]));
                    EXPECT_TRUE(inspectDm(copyDm).tables == before.tables) << "restore kill " << k << ": the safety copy";
                }
            }
        } else {
            ++f.mixed;
            ADD_FAILURE() << GetParam() << " kill " << k << " after " << delay / 1000000 << " ms"
                          << (inCommit ? " (in the commit)" : "") << ": tables neither before nor after: "
                          << changedTables(before.tables, got.tables).join(", ").toStdString() << " differ from before, "
                          << changedTables(after.tables, got.tables).join(", ").toStdString() << " from after";
        }
        if (const QStringList left = leftovers(club); !left.isEmpty()) {
            ++f.leftovers;
            ADD_FAILURE() << GetParam() << " kill " << k << ": left behind " << left.join(", ").toStdString();
        }
    }
    std::printf("kill test %-12s rows %d, unkilled run %.2f s (commit at %.2f s for %.1f ms), tables written %lld; "
                "kills %d (child killed %d): as before %d, as after %d, mixed %d, leftovers %d, not opening %d\n",
                GetParam(), rows(), duration / 1e9, commitAt / 1e9, commitTime / 1e6, static_cast<long long>(written.size()), n,
                f.killed, f.asBefore, f.asAfter, f.mixed, f.leftovers, f.notOpening);
    std::fflush(stdout);
}

INSTANTIATE_TEST_SUITE_P(Paths, KillTest, ::testing::ValuesIn(kPaths),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

}  // namespace
