/*
 * Runs the command-line forms of the web feature: --publish writes the site once, and --serve runs
 * the live server until a signal ends it. Both read connection settings from LCXS.udl marked
 * read-only. publish may reopen the database when the club locks published races, passing a
 * PublishLocks as the commit step. runWebCommand rejects giving both options and dispatches to one
 * of them. Exit codes are 2 for misused options, 1 for failures, and 0 for success.
 */
#include "web_command.h"

#include "command_line.h"
#include "db_error.h"
#include "dm_lcxs.h"
#include "live_server.h"
#include "club_options.h"
#include "publish_lock.h"
#include "site_publish.h"

#include <QCommandLineParser>
#include <QDir>
#include <QTextStream>

#include <csignal>
#include <memory>
#include <pthread.h>
#include <thread>

namespace club::web {
namespace {

const QCommandLineOption& publishOption()
{
    static const QCommandLineOption o(
        QStringLiteral("publish"),
        QStringLiteral("Write the result site (HTML, CSV, JSON) into this folder; with --race only that race; "
                       "with --combine the combined result into the race's folder of the site."),
        QStringLiteral("OUTDIR"));
    return o;
}
const QCommandLineOption& serveOption()
{
    static const QCommandLineOption o(QStringLiteral("serve"),
                                      QStringLiteral("Serve the result pages live from the club database (read-only)."));
    return o;
}
const QCommandLineOption& bindOption()
{
    static const QCommandLineOption o(QStringLiteral("bind"),
                                      QStringLiteral("With --serve: the address to listen on (default 127.0.0.1)."),
                                      QStringLiteral("ADDR"));
    return o;
}
const QCommandLineOption& portOption()
{
    static const QCommandLineOption o(QStringLiteral("port"),
                                      QStringLiteral("With --serve: the port (default 8080; 0 takes a free one)."),
                                      QStringLiteral("N"));
    return o;
}

using cli::printError;

bool readOnlySettings(ConnectionSettings* settings)
{
    QString reason;
    if (!readUdlFile(QStringLiteral("LCXS.udl"), settings, &reason)) {
        printError(QStringLiteral("Cannot open the club database: %1.").arg(reason));
        return false;
    }
    // The flag is set after the file is read, so it overrides whatever the file says.
    settings->readOnly = true;
    return true;
}

int publish(const QCommandLineParser& parser)
{
    ConnectionSettings settings;
    if (!readOnlySettings(&settings)) return 1;
    auto dm = std::make_unique<TdmLCXS>(settings);
    if (!dm->isOpen()) {
        printError(dm->openError());
        return 1;
    }
    // The folder is resolved against the start folder recorded in addWebOptions.
    const QString out = cli::fromStartFolder(parser.value(publishOption()));
    try {
        // A club that locks what it publishes needs its database open for writing.
        if (clubopt::lockOnPublish(*dm)) {
            // This second connection is opened straight from LCXS.udl instead of from the
            // read-only settings, and replaces the first.
            dm = std::make_unique<TdmLCXS>(QStringLiteral("LCXS.udl"));
            if (!dm->isOpen()) {
                printError(dm->openError());
                return 1;
            }
        }
        PublishLocks locks(*dm);
        PublishRequest request;
        request.raceCodeText = parser.value(QStringLiteral("race"));
        request.commit = &locks;
        // Only --race is passed on; the request here never carries a combined list.
        const PublishOutcome o = publishSite(*dm, out, request);
        if (!o.ok) {
            printError(o.error);
            return 1;
        }
        QTextStream(stdout) << QStringLiteral("Published %1 race(s) to %2").arg(o.races).arg(QDir::toNativeSeparators(out))
                            << Qt::endl;
        // Even after a successful publish, the exit code turns 1 when locking failed.
        return reportLocks(locks);
    } catch (const DbError& e) {
        printError(QStringLiteral("The site was not published: %1").arg(e.message()));
        return 1;
    }
}

int serve(const QCommandLineParser& parser)
{
    const QString address = parser.isSet(bindOption()) ? parser.value(bindOption()) : QStringLiteral("127.0.0.1");
    bool ok = true;
    // toInt clears ok for text that is not a number, e.g. "80a", which gets the same message as an
    // out-of-range port.
    const int port = parser.isSet(portOption()) ? parser.value(portOption()).toInt(&ok) : 8080;
    if (!ok || port < 0 || port > 65535) {
        printError(QStringLiteral("--port takes a number from 0 to 65535."));
        return 2;
    }
    ConnectionSettings settings;
    if (!readOnlySettings(&settings)) return 1;
    {
        // Say now, not on the first request, when the database cannot be opened at all.
        TdmLCXS probe(settings);
        if (!probe.isOpen()) {
            printError(probe.openError());
            return 1;
        }
    }
    // The signals that end the server are taken by this thread alone (sigwait below); the
    // server's threads, started after this, inherit the mask.
    sigset_t ending;
    sigemptyset(&ending);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&ending, s);
    // Blocking has to happen before LiveServer and the listener thread exist, so no thread they
    // start receives these signals.
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);

    LiveServer server(settings);
    QString error;
    // The return value is the port actually bound, which differs from the request when port 0 is
    // given. A negative value means failure, with the reason in error.
    const int bound = server.bind(address, port, &error);
    if (bound < 0) {
        printError(error);
        return 1;
    }
    // An address containing ':' is taken as IPv6 and bracketed for the URL, e.g. "::1" becomes
    // "[::1]".
    const QString shown = address.contains(QLatin1Char(':')) ? QLatin1Char('[') + address + QLatin1Char(']') : address;
    const bool loopback = address.startsWith(QLatin1String("127.")) || address == QLatin1String("::1") ||
                          address == QLatin1String("localhost");
    QTextStream(stdout) << QStringLiteral("Serving the results read-only at http://%1:%2/ (Ctrl+C ends)")
                               .arg(shown)
                               .arg(bound)
                        << Qt::endl;
    // The note goes to the error stream so it is seen even when stdout is redirected.
    if (!loopback)
        printError(QStringLiteral("Note: every computer that can reach %1 can read the results.").arg(address));
    std::thread listener([&server] { server.run(); });
    int received = 0;
    // The main thread waits here until SIGINT, SIGTERM or SIGHUP arrives, then stops the server
    // and joins the listener.
    sigwait(&ending, &received);
    server.stop();
    listener.join();
    QTextStream(stdout) << "Stopped." << Qt::endl;
    return 0;
}

}  // namespace

int reportLocks(const PublishLocks& locks)
{
    // A lock error outweighs any note and makes the exit code 1.
    if (!locks.error().isEmpty()) {
        printError(QStringLiteral("The site was published, but the results could not be locked: %1").arg(locks.error()));
        return 1;
    }
    if (!locks.note().isEmpty()) QTextStream(stdout) << locks.note() << Qt::endl;
    return 0;
}

void addWebOptions(QCommandLineParser& parser)
{
    cli::rememberStartFolder();
    parser.addOptions({publishOption(), serveOption(), bindOption(), portOption()});
}

bool webRequested(const QCommandLineParser& parser)
{
    return parser.isSet(publishOption()) || parser.isSet(serveOption());
}

bool webCommandInArgs(int argc, char* argv[])
{
    // Looks at the raw arguments, so the web command can be recognised before the parser runs.
    return cli::argGiven(argc, argv, "serve") || cli::argGiven(argc, argv, "publish");
}

int runWebCommand(const QCommandLineParser& parser)
{
    if (parser.isSet(publishOption()) && parser.isSet(serveOption())) {
        printError(QStringLiteral("--publish and --serve are separate commands; give one of them."));
        return 2;
    }
    // Any call without --publish goes to serve.
    return parser.isSet(publishOption()) ? publish(parser) : serve(parser);
}

}  // namespace club::web
