// The main of the benchmark programs: a Qt application object (widgets on the offscreen
// platform for the page benchmarks) and settings in a temporary folder, never the user's.
#ifdef BENCH_WIDGETS
#include <QApplication>
#else
#include <QCoreApplication>
#endif
#include <QTemporaryDir>

#ifdef BENCH_CLUBDATA
#include "db_values.h"
#endif

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
#ifdef BENCH_CLUBDATA
    pinLocalTimeZone();   // as the program does
#endif
    QTemporaryDir settings;  // e.g. never the user's remembered grid widths
    qputenv("XDG_CONFIG_HOME", settings.path().toUtf8());
#ifdef BENCH_WIDGETS
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
