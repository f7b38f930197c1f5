// Any bytes as a backup file to restore: the check must refuse them with one sentence, or
// accept only a file that SQLite reads with every club table and column.
#include "db_backup.h"
#include "fuzz_file.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzzing::writeScratchFile(".bak", data, size);
    const QString problem = checkBackupFile(path);
    if (!problem.isEmpty() && (!problem.contains(path) || problem.contains(QLatin1Char('\n'))))
        std::abort();
    return 0;
}
