// Any bytes as LCXS.udl: the reader refuses with a message naming the file, or gives
// settings that name a database.
#include "fuzz_file.h"
#include "udl_file.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzzing::writeScratchFile(".udl", data, size);
    ConnectionSettings s;
    QString error;
    if (!readUdlFile(path, &s, &error)) {
        if (!error.contains(path) || error.contains(QChar(0)))
            std::abort();
        return 0;
    }
    if (s.engine == DbEngine::SQLite ? s.databaseFile.isEmpty() : (s.databaseName.isEmpty() || s.port <= 0 || s.port > 65535))
        std::abort();
    return 0;
}
