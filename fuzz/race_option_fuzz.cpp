// Any text as the --race option: a race code of at most eight printable characters, or a
// one-line reason.
#include "race_option.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    QString code;
    QString error;
    if (club::reports::parseRaceOption(text, &code, &error)) {
        if (code.isEmpty() || code.size() > club::reports::kMaxRaceCodeLength || code.contains(QLatin1Char('/')))
            std::abort();
        for (const QChar c : code)
            if (c.category() == QChar::Other_Control)
                std::abort();
    } else if (error.isEmpty() || error.contains(QLatin1Char('\n'))) {
        std::abort();
    }
    return 0;
}
