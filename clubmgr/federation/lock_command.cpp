/*
 * Implements the lock and unlock command-line options over LockRace and UnlockRace, plus the
 * automatic lock after an official PDF report. Both paths resolve the --race text to a race row
 * through raceNamed. runLockCommand checks the options before touching the database and maps the
 * outcome to exit codes. lockAfterOfficialReport acts only when a PDF of an official report was
 * asked for, and its errors are printed without affecting any exit status.
 */
#include "lock_command.h"

#include "command_line.h"
#include "db_error.h"
#include "dm_lcxs.h"
#include "race_lock.h"
#include "race_table.h"
#include "report_format.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace club::federation {
namespace {

// A function-local static, so the same option object is used both when it is added and when it is
// queried.
const QCommandLineOption& lockOption()
{
    static const QCommandLineOption o(QStringLiteral("lock-results"),
                                      QStringLiteral("Lock the results of --race: nothing changes its entries."));
    return o;
}
const QCommandLineOption& unlockOption()
{
    static const QCommandLineOption o(QStringLiteral("unlock-results"),
                                      QStringLiteral("Unlock the results of --race, giving the reason."),
                                      QStringLiteral("REASON"));
    return o;
}

std::optional<RaceRow> raceNamed(const QCommandLineParser& parser, TdmLCXS& dm)
{
    // The trimmed --race text is converted by raceCodeFromText before the lookup; an unknown code
    // gives no value.
    return findRaceByCode(dm, reports::raceCodeFromText(parser.value(QStringLiteral("race")).trimmed()));
}

}  // namespace

void addLockOptions(QCommandLineParser& parser) { parser.addOptions({lockOption(), unlockOption()}); }

bool lockRequested(const QCommandLineParser& parser) { return parser.isSet(lockOption()) || parser.isSet(unlockOption()); }

int runLockCommand(const QCommandLineParser& parser, TdmLCXS& dm)
{
    QTextStream err(stderr);
    // Both options together are an option error (2) and are caught before any database access.
    if (parser.isSet(lockOption()) && parser.isSet(unlockOption())) {
        err << "Give --lock-results or --unlock-results, not both." << Qt::endl;
        return 2;
    }
    if (parser.value(QStringLiteral("race")).trimmed().isEmpty()) {
        err << "--lock-results and --unlock-results need --race CODE." << Qt::endl;
        return 2;
    }
    try {
        const auto race = raceNamed(parser, dm);
        if (!race) {
            err << QStringLiteral("No race with the code %1 in this club.").arg(parser.value(QStringLiteral("race")))
                << Qt::endl;
            return 1;
        }
        // Locking uses a fixed reason. Unlocking passes the option's value, which UnlockRace
        // refuses when it is blank.
        const LockOutcome out =
            parser.isSet(lockOption())
                ? LockRace(dm, race->liberCode, race->liberDate, QStringLiteral("locked from the command line"))
                : UnlockRace(dm, race->liberCode, race->liberDate, parser.value(unlockOption()));
        QTextStream out_(stdout);
        (out.done ? out_ : err) << out.message << Qt::endl;
        return out.done ? 0 : 1;
    } catch (const DbError& e) {
        err << e.message() << Qt::endl;
        return 1;
    }
}

void lockAfterOfficialReport(const QCommandLineParser& parser, TdmLCXS& dm)
{
    // The report name is trimmed and lower-cased before comparing, so "Race-Result" also matches.
    static const QStringList official{"race-result", "race-ranking", "race-official"};
    if (!parser.isSet(QStringLiteral("pdf")) || !official.contains(parser.value(QStringLiteral("report")).trimmed().toLower()))
        return;
    try {
        const auto race = raceNamed(parser, dm);
        // LockWhenOfficial itself checks the club's setup choice and any existing lock; the
        // message prints only when it newly locked.
        if (race && LockWhenOfficial(dm, race->liberCode, race->liberDate))
            QTextStream(stdout) << QStringLiteral("The results of the race %1 are locked (printed as official).")
                                       .arg(race->raceCode.isEmpty() ? race->liberCode : race->raceCode)
                                << Qt::endl;
    } catch (const DbError& e) {
        cli::printError(e.message());
    }
}

}  // namespace club::federation
