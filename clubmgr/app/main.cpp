// clubmgr: the club program.
//
//   clubmgr [--club DIR]                 run on the club folder DIR (else CLUBMGR_HOME,
//                                        else the program's folder)
//   clubmgr --club DIR --init-db [--demo] [--udl TEXT]   create a new club (with the demo club)
//                                        in a new folder, in the database an existing LCXS.udl
//                                        names, or in the database TEXT names (written as LCXS.udl)
//   clubmgr --club DIR --copy-to UDLFILE  copy the club into the empty database UDLFILE names
//   clubmgr --page NAME                  open a page at start (home, clock, member, races, setup)
//   clubmgr --demo-devices              emulate the race clock and the ring reader on
//                                        pseudo-terminals, with a control window (see README)
//   clubmgr --report NAME [--race CODE] [--loft LOFTNO] [--device NO] [--pdf FILE]
//                                        print a report to a PDF file, or preview it (see README)
//   clubmgr --help | --version           every option (from the parser's list) | the version
//   clubmgr --publish OUTDIR [--race CODE]  write the result web site (see README)
//   clubmgr --serve [--bind ADDR] [--port N]  serve the results live, read-only (see README)
//   clubmgr --combine OTHER [OTHER...] --race CODE [--pdf FILE] [--xlsx FILE] [--publish SITE]
//                                        rank the race with other clubs' (docs/federation.md)
//   clubmgr --lock-results | --unlock-results REASON  --race CODE    (docs/federation.md)
#include "club_pages.h"
#include "command_line.h"
#include "club_start.h"
#include "demo_devices.h"
#include "club_ini.h"
#include "combine_command.h"
#include "lock_command.h"
#include "db_values.h"
#include "dm_lcxs.h"
#include "menu_window.h"
#include "prompter.h"
#include "report_command.h"
#include "web_command.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

// Commands that need no screen run on the offscreen platform, so they work over ssh and
// in scripts.
bool runsWithoutScreen(int argc, char* argv[])
{
    for (const char* option : {"init-db", "copy-to", "help", "version", "lock-results", "unlock-results"})
        if (club::cli::argGiven(argc, argv, option))
            return true;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "-v") == 0)
            return true;
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    pinLocalTimeZone();
    if ((runsWithoutScreen(argc, argv) || club::reports::reportCommandInArgs(argc, argv) ||
         club::web::webCommandInArgs(argc, argv) || club::federation::combineWritesFile(argc, argv)) &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName("clubmgr");
    QApplication::setApplicationDisplayName("Volaro Club Management V6");
    QApplication::setApplicationVersion(CLUBMGR_VERSION);

    QCommandLineParser parser;
    parser.setApplicationDescription("Volaro club management: members, pigeons, races and clocks.");
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption clubOption("club", "The club folder (default: CLUBMGR_HOME, else the program's folder).", "DIR");
    const QCommandLineOption initOption("init-db", "Create a new club folder with an empty database, LCXS.udl and LCXS.ini.");
    const QCommandLineOption demoOption("demo", "With --init-db: fill the new club with a demo club.");
    const QCommandLineOption pageOption("page", "Open this page at start: home, clock, member, races or setup.", "NAME");
    const QCommandLineOption demoDevicesOption(
        "demo-devices", "Emulate the race clock and the ring reader on pseudo-terminals, with a control window.");
    const QCommandLineOption udlOption(
        "udl", "With --init-db: the connection text for LCXS.udl, e.g. \"Provider=PostgreSQL;Host=srv;Database=club;User ID=sec\".",
        "TEXT");
    const QCommandLineOption copyToOption("copy-to", "Copy the club into the empty database that UDLFILE names, and verify it.",
                                          "UDLFILE");
    parser.addOptions({clubOption, initOption, demoOption, pageOption, demoDevicesOption, udlOption, copyToOption});
    club::reports::addReportOptions(parser);
    club::web::addWebOptions(parser);
    club::federation::addCombineOptions(parser);
    club::federation::addLockOptions(parser);
    // Further options: add them here and handle them below, before the window is made.
    parser.process(app);

    if (!parser.positionalArguments().isEmpty() && !club::federation::combineRequested(parser)) {
        reportStartError(QString("Unexpected argument \"%1\".").arg(parser.positionalArguments().first()));
        return 2;
    }
    const QString clubDir = resolveClubDir(parser.value(clubOption), QCoreApplication::applicationDirPath());
    if (parser.isSet(initOption))
        return initClubCommand(clubDir, parser.isSet(demoOption), parser.value(udlOption));
    if (parser.isSet(udlOption)) {
        reportStartError("--udl names the database of a new club and goes with --init-db.");
        return 2;
    }
    const QString copyTo = parser.isSet(copyToOption) ? QDir::current().absoluteFilePath(parser.value(copyToOption)) : QString();
    if (parser.isSet(demoOption)) {
        reportStartError("--demo fills a new club and goes with --init-db.");
        return 2;
    }

    QString error;
    if (!enterClubFolder(clubDir, &error)) {
        reportStartError(error);
        return 1;
    }
    // The result site opens the database read-only, without the data module (--publish with
    // --combine publishes the combined list, below).
    if (club::web::webRequested(parser) && !club::federation::combineRequested(parser))
        return club::web::runWebCommand(parser);
    // 1. The data module with the connection.
    TdmLCXS dm("LCXS.udl");
    if (!dm.isOpen()) {
        reportStartError(dm.openError());
        return 1;
    }
    // What opening repaired in an older club file is said once, at start.
    for (const QString& note : dm.openNotes())
        std::fprintf(stderr, "clubmgr: %s\n", qPrintable(note));
    if (!copyTo.isEmpty())
        return copyClubCommand(dm, copyTo);
    if (club::federation::combineRequested(parser))
        return club::federation::runCombineCommand(parser, dm, clubDir);
    if (club::federation::lockRequested(parser))
        return club::federation::runLockCommand(parser, dm);
    if (club::reports::reportRequested(parser)) {
        const int status = club::reports::runReportCommand(parser, dm);
        if (status == 0)
            club::federation::lockAfterOfficialReport(parser, dm);
        return status;
    }

    // 2. The main window with its pages.
    QtPrompter prompter;
    ClubContext context{&dm, &prompter, ClubPaths{clubDir},
                        [] { QTimer::singleShot(0, qApp, &QCoreApplication::quit); },
                        {}};  // stopBackgroundWork: set by the main window
    TfrmMenu_UTC window(context);
    prompter.setParentWindow(&window);
    installClubPages(window);

    // Demo devices: the clock-operation modules open the emulators instead of real ports.
    std::unique_ptr<clockops::DemoDevices> demoDevices;
    std::unique_ptr<clockops::TfrmDemoDevices> demoWindow;
    if (parser.isSet(demoDevicesOption)) {
        try {
            demoDevices = std::make_unique<clockops::DemoDevices>(
                readIniValue(context.paths.iniFile(), "Parameter", "SysID"));
            demoWindow = std::make_unique<clockops::TfrmDemoDevices>(*demoDevices, dm);
        } catch (const std::exception& e) {
            reportStartError(QString("The demo devices cannot start: %1").arg(e.what()));
            return 1;
        }
    }

    // 3. Show the window (the start-up backup runs once it is shown) and run.
    window.show();
    if (!dm.openNotes().isEmpty())
        QTimer::singleShot(0, &window, [&prompter, notes = dm.openNotes()] { prompter.message(notes.join('\n')); });
    if (demoWindow) {
        demoWindow->addOpenAction(&window);
        demoWindow->show();
    }
    const QString page = parser.value(pageOption).toLower();
    const QMap<QString, PageKind> pages{{"home", PageKind::Home}, {"clock", PageKind::ClockOperation},
                                        {"member", PageKind::Member}, {"races", PageKind::Races},
                                        {"setup", PageKind::Setup}};
    if (!page.isEmpty()) {
        if (!pages.contains(page)) {
            reportStartError(QString("Unknown page \"%1\" (use home, clock, member, races or setup).").arg(page));
            return 2;
        }
        QObject::connect(&window, &TfrmMenu_UTC::startupBackupDone, &window, [&window, &pages, page] {
            window.openPage(pages.value(page));
        });
    }
    // The clock window's sessions close their ports when the window goes.
    return app.exec();
}
