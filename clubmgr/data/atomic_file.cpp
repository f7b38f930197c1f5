/*
 * Writes files through a temporary sibling and a rename, so the target is replaced whole or not at
 * all, and it clears away temporaries that an interrupted run left behind. copyFileAtomically gets
 * a name from temporaryNameFor and hands the filled file to commitTemporaryFile. That function
 * fsyncs the data, consults the test hook, renames over the target and fsyncs the folder; each
 * failure after the temporary exists removes it. removeStaleTemporaryFiles reads the writer's
 * process id back out of each temporary name and deletes a file only when that process is gone or
 * is a newer process that reuses the number. The hook and the name counter are function-local
 * statics shared by all calls.
 */
#include "atomic_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::function<bool(const QString&)>& beforeCommitHook()
{
    // Empty until a test installs one; commitTemporaryFile skips the call while it is empty.
    static std::function<bool(const QString&)> hook;
    return hook;
}

bool syncPath(const QString& path, bool directory)
{
    // A directory needs O_DIRECTORY to be opened for fsync; a path that cannot be opened counts as
    // not synced.
    const int fd = ::open(QFile::encodeName(path).constData(), directory ? O_RDONLY | O_DIRECTORY : O_RDONLY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Seconds since the epoch at which process pid started; -1 when that cannot be told.
qint64 processStartTime(qint64 pid)
{
    // Both are procfs files; where they cannot be opened the start time is unknown, and
    // writerMayBeRunning then treats the writer as possibly alive.
    QFile statFile(QString("/proc/%1/stat").arg(pid));
    QFile bootFile("/proc/stat");
    if (!statFile.open(QIODevice::ReadOnly) || !bootFile.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = statFile.readAll();
    // The command name in parentheses may hold spaces; the fields after it are plain.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 20)
        return -1;
    bool ok = false;
    const qint64 ticks = fields[19].toLongLong(&ok);  // field 22, start time after boot
    if (!ok)
        return -1;
    qint64 bootTime = -1;
    for (const QByteArray& line : bootFile.readAll().split('\n'))
        if (line.startsWith("btime "))
            bootTime = line.mid(6).trimmed().toLongLong();
    const long hz = ::sysconf(_SC_CLK_TCK);
    if (bootTime < 0 || hz <= 0)
        return -1;
    // Example: btime 1000 and 500 ticks at 100 ticks per second give 1005; integer division drops
    // the fraction of a second.
    return bootTime + ticks / hz;
}

// Whether the process that named a temporary file may still be writing it.
bool writerMayBeRunning(qint64 pid, const QString& path)
{
    // Numbers outside pid_t's positive range cannot name a live process, so the file counts as
    // abandoned.
    if (pid <= 0 || pid > INT_MAX)
        return false;
    // Signal 0 only probes. ESRCH means there is no such process, while other errors such as EPERM
    // mean one exists, so those cases fall through to the age check.
    if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
        return false;
    struct stat st {};
    // A file that cannot be stat'ed is kept rather than removed on a guess.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return true;
    // Example: with a file last changed at 5000, a process started at 5001 still counts as the
    // possible writer because of the one-second margin; one started at 5002 does not.
    const qint64 started = processStartTime(pid);
    // A process with that number that started after the file's last change (its inode
    // change time, which no one can set back) cannot have written it: the number was
    // reused. Boot time is known to the second, hence the margin.
    return started < 0 || started <= qint64(st.st_ctime) + 1;
}

} // namespace

int removeStaleTemporaryFiles(const QString& folder, const std::function<bool(const QString&)>& ours)
{
    // A new SQLite file is itself written under a temporary name first, hence the nesting
    // ("<name>.<pid>-<n>.part.<pid>-<m>.part"); SQLite's companions carry the name and a suffix.
    static const QRegularExpression pattern("^(.+?)(?:\\.\\d+-\\d+\\.part)*\\.(\\d+)-\\d+\\.part(?:-journal|-wal|-shm)?$");
    int removed = 0;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({"*.part", "*.part-journal", "*.part-wal", "*.part-shm"},
                                             QDir::Files | QDir::Hidden | QDir::System)) {
        // Example: "club.db.123-1.part.456-2.part-wal" gives base "club.db", because the lazy
        // first group stops where the part suffixes begin, and pid 456, the writer of the
        // outermost temporary.
        const auto m = pattern.match(name);
        // Names that do not fit the pattern, or whose base belongs to another file, are left
        // alone.
        if (!m.hasMatch() || !ours(m.captured(1)))
            continue;
        const QString path = dir.filePath(name);
        if (writerMayBeRunning(m.captured(2).toLongLong(), path))
            continue;
        // A failed removal is skipped and not counted.
        if (QFile::remove(path))
            ++removed;
    }
    return removed;
}

int removeStaleTemporaryFilesOf(const QString& target)
{
    const QFileInfo info(target);
    const QString name = info.fileName();
    // Only file names are compared, because the folder is fixed to the target's; the lambda is
    // used only during this call, so capturing name by reference holds.
    return removeStaleTemporaryFiles(info.absolutePath(), [&](const QString& base) { return base == name; });
}

void setBeforeCommitHookForTesting(std::function<bool(const QString&)> hook)
{
    beforeCommitHook() = std::move(hook);
}

QString temporaryNameFor(const QString& target)
{
    // The counter keeps names from one process distinct, and the process id keeps processes apart
    // and is what removeStaleTemporaryFiles reads back. Example: the second call for "a.db" in
    // process 42 gives "a.db.42-2.part".
    static int counter = 0;
    return QString("%1.%2-%3.part").arg(target).arg(QCoreApplication::applicationPid()).arg(++counter);
}

void removeTemporaryFile(const QString& tempPath)
{
    // The empty suffix removes the temporary file itself; companions that do not exist simply fail
    // to remove.
    for (const QString& suffix : {QString(), QString("-journal"), QString("-wal"), QString("-shm")})
        QFile::remove(tempPath + suffix);
}

bool commitTemporaryFile(const QString& tempPath, const QString& target, QString* error)
{
    auto fail = [&](const QString& reason) {
        removeTemporaryFile(tempPath);
        if (error)
            *error = reason;
        return false;
    };
    // The data must reach the disk before the rename, or a crash could leave the target name on an
    // incomplete file.
    if (!syncPath(tempPath, false))
        return fail(QString("cannot write %1 to disk").arg(tempPath));
    if (beforeCommitHook() && !beforeCommitHook()(tempPath))
        return fail("interrupted");
    // The temporary sits in the target's folder, so this is a same-filesystem rename that swaps
    // the name in one step.
    if (::rename(QFile::encodeName(tempPath).constData(), QFile::encodeName(target).constData()) != 0)
        return fail(QString("cannot replace %1: %2").arg(target, QString::fromLocal8Bit(std::strerror(errno))));
    // Syncing the folder makes the new directory entry itself durable.
    syncPath(QFileInfo(target).absolutePath(), true);
    return true;
}

bool setFileModificationTime(const QString& path, const QDateTime& time)
{
    QFile f(path);
    // setFileTime works on an open file, hence the open.
    if (!f.open(QIODevice::ReadWrite))
        return false;
    return f.setFileTime(time, QFileDevice::FileModificationTime);
}

bool copyFileAtomically(const QString& source, const QString& target, bool keepTime, QString* error)
{
    const QFileInfo info(source);
    if (!info.isFile()) {
        if (error)
            *error = QString("%1 does not exist").arg(source);
        return false;
    }
    const QString temp = temporaryNameFor(target);
    QFile in(source);
    QFile out(temp);
    // If in opened, the failure was out's, so out's error text is reported; otherwise it is in's.
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        QFile::remove(temp);
        if (error)
            *error = QString("cannot copy %1 to %2: %3").arg(source, target, in.isOpen() ? out.errorString() : in.errorString());
        return false;
    }
    // The copy runs in 64 KiB chunks on the stack; a short read is fine, and only n == 0 ends the
    // loop.
    char buffer[1 << 16];
    bool ok = true;
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0) { ok = false; break; }
        if (n == 0) break;
        if (out.write(buffer, n) != n) { ok = false; break; }
    }
    // Flush runs even after a failed copy, so buffered data is settled before close; an earlier
    // failure still makes ok false.
    ok = out.flush() && ok;
    if (ok && keepTime)
        ok = out.setFileTime(info.lastModified(), QFileDevice::FileModificationTime);
    out.close();
    if (!ok) {
        // A plain copy has no SQLite companions, so only the file itself is removed.
        QFile::remove(temp);
        if (error)
            *error = QString("cannot copy %1 to %2").arg(source, target);
        return false;
    }
    // From here commitTemporaryFile handles cleanup and removes temp on its own failures.
    return commitTemporaryFile(temp, target, error);
}
