// Any bytes as LCXS.ini through both of its readers, and a value written into it must read
// back, with the rest of the file kept.
#include "club_ini.h"
#include "fuzz_file.h"
#include "settings_file.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzzing::writeScratchFile(".ini", data, size);
    const QString before = readIniValue(path, QStringLiteral("Parameter"), QStringLiteral("CountryRingCode"));
    clockops::ReadIniValue(path, QStringLiteral("Parameter"), QStringLiteral("Port"));
    clockops::ReadIniValue(path, QStringLiteral("Parameter"), QStringLiteral("SysID"));

    if (!writeIniValue(path, QStringLiteral("Parameter"), QStringLiteral("SysID"), QStringLiteral("00000042")))
        return 0;
    if (readIniValue(path, QStringLiteral("Parameter"), QStringLiteral("SysID")) != QStringLiteral("00000042"))
        std::abort();
    // Another key of the section keeps its value, unless it was the one rewritten.
    if (readIniValue(path, QStringLiteral("Parameter"), QStringLiteral("CountryRingCode")) != before)
        std::abort();
    return 0;
}
