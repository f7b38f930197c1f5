/*
 * Writes each fuzz input into one scratch file per process, named clubfuzz-<pid><suffix>, in
 * /dev/shm when it is writable, otherwise in TMPDIR or /tmp. Failing to open or to fully write the
 * file aborts the run.
 */
#include "fuzz_file.h"

#include <QFile>

#include <unistd.h>

#include <cstdlib>

namespace fuzzing {

QString writeScratchFile(const char* suffix, const uint8_t* data, size_t size)
{
    const char* dir = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
    const QString path = QStringLiteral("%1/clubfuzz-%2%3").arg(QString::fromLocal8Bit(dir)).arg(::getpid()).arg(QLatin1String(suffix));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        std::abort();
    return path;
}

}  // namespace fuzzing
