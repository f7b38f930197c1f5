/*
 * Runs a report from the command line. Each option is a function-local static, so the same object
 * is registered with the parser and later queried. commands() maps each report name to what it
 * needs and to a factory that reads its input from the database. runReportCommand checks the name,
 * race and loft, builds the report, then opens the preview or writes a PDF, returning 0, 1 or 2.
 * addReportOptions must run before the working folder changes, since it remembers the start folder
 * used for relative --pdf paths.
 */
#include "report_command.h"

#include "command_line.h"
#include "db_error.h"
#include "race_option.h"
#include "report_sources.h"

#include <QCommandLineParser>
#include <QDir>
#include <QTextStream>

#include <functional>
#include <memory>

namespace club::reports {
namespace {

const QCommandLineOption& reportOption()
{
    // The help text lists the names from reportCommandNames, so help and the error messages show
    // the same list.
    static const QCommandLineOption o(QStringLiteral("report"),
                                      QStringLiteral("Print a report: %1.").arg(reportCommandNames().join(", ")),
                                      QStringLiteral("NAME"));
    return o;
}
const QCommandLineOption& raceOption()
{
    static const QCommandLineOption o(QStringLiteral("race"),
                                      QStringLiteral("With --report: the race, by its code (1A2B0819 or \"1A2B / 0819\")."),
                                      QStringLiteral("CODE"));
    return o;
}
const QCommandLineOption& loftOption()
{
    static const QCommandLineOption o(QStringLiteral("loft"), QStringLiteral("With --report: the loft number."),
                                      QStringLiteral("LOFTNO"));
    return o;
}
const QCommandLineOption& deviceOption()
{
    static const QCommandLineOption o(
        QStringLiteral("device"),
        QStringLiteral("With --report race-entry or race-official: the clock's device number (default: the clock "
                       "recorded for the loft in the race)."),
        QStringLiteral("NO"));
    return o;
}
const QCommandLineOption& pdfOption()
{
    static const QCommandLineOption o(QStringLiteral("pdf"),
                                      QStringLiteral("With --report: write the report to this PDF file instead of "
                                                     "opening the print preview."),
                                      QStringLiteral("FILE"));
    return o;
}

using cli::printError;

// What a report needs besides the database: a race, a loft, or both.
struct Command {
    // When set, runReportCommand refuses to go on without a --race text that parseRaceOption
    // accepts.
    bool needsRace = false;
    // When set, an empty --loft is refused. When not set, --loft is still read but the factory
    // ignores it.
    bool needsLoft = false;
    // The factory receives the parsed race code, the upper-cased loft and the trimmed device,
    // which may be empty. It returns null when its source finds no data.
    std::function<std::unique_ptr<TReportForm>(TdmLCXS&, const QString& race, const QString& loft,
                                               const QString& device)>
        make;
};

// Wraps an optional input from a source into a report. An empty optional gives nullptr, which
// runReportCommand reports as an unknown race or loft.
template <typename Report, typename Input>
std::unique_ptr<TReportForm> made(std::optional<Input> in)
{
    if (!in) return nullptr;
    return std::make_unique<Report>(std::move(*in));
}

const QMap<QString, Command>& commands()
{
    using R = std::unique_ptr<TReportForm>;
    // The keys must match reportCommandNames: a listed name missing here is answered as an unknown
    // report. member-list and race-list always build a report, since their sources return a plain
    // input.
    static const QMap<QString, Command> table{
        {"member-list",
         {false, false, [](TdmLCXS& dm, auto&, auto&, auto&) -> R { return std::make_unique<TfrmPrtMemList>(memberListFrom(dm)); }}},
        {"ring-list",
         {false, true, [](TdmLCXS& dm, auto&, auto& loft, auto&) { return made<TfrmPrtMemRingList>(ringListFrom(dm, loft)); }}},
        {"member-dist",
         {true, false, [](TdmLCXS& dm, auto& race, auto&, auto&) { return made<TfrmPrtMemDist>(distanceListFrom(dm, race)); }}},
        {"race-list",
         {false, false, [](TdmLCXS& dm, auto&, auto&, auto&) -> R { return std::make_unique<TfrmPrtRaceList>(raceListFrom(dm)); }}},
        {"race-stat",
         {true, false, [](TdmLCXS& dm, auto& race, auto&, auto&) { return made<TfrmPrtRaceStat>(raceStatFrom(dm, race)); }}},
        {"race-result",
         {true, false, [](TdmLCXS& dm, auto& race, auto&, auto&) { return made<TfrmPrtRaceResult>(raceResultFrom(dm, race)); }}},
        {"race-entry",
         {true, true,
          [](TdmLCXS& dm, auto& race, auto& loft, auto& device) {
              return made<TfrmDLRaceRpt_UTC>(raceEntryFrom(dm, race, loft, device));
          }}},
        {"race-official",
         {true, true,
          [](TdmLCXS& dm, auto& race, auto& loft, auto& device) {
              return made<TfrmULRaceRpt_UTC>(officialListFrom(dm, race, loft, device));
          }}},
        {"race-ranking",
         {true, false, [](TdmLCXS& dm, auto& race, auto&, auto&) { return made<TfrmRaceRankRpt_UTC>(rankingFrom(dm, race)); }}},
        {"audit-trail",
         {true, false, [](TdmLCXS& dm, auto& race, auto&, auto&) { return made<TfrmPrtAuditTrail>(auditTrailFrom(dm, race)); }}},
    };
    return table;
}

}  // namespace

QStringList reportCommandNames()
{
    // This order is the one printed in the help text and in the unknown-report message.
    return {"member-list", "ring-list",   "member-dist",   "race-list",   "race-stat",
            "race-result", "race-entry", "race-official", "race-ranking", "audit-trail"};
}

void addReportOptions(QCommandLineParser& parser)
{
    parser.addOptions({reportOption(), raceOption(), loftOption(), deviceOption(), pdfOption()});
    cli::rememberStartFolder();
}

bool reportRequested(const QCommandLineParser& parser) { return parser.isSet(reportOption()); }

bool reportCommandInArgs(int argc, char* argv[])
{
    // The raw arguments are checked before any parser exists. The result is true only when both
    // --report and --pdf appear.
    return cli::argGiven(argc, argv, "report") && cli::argGiven(argc, argv, "pdf");
}

int runReportCommand(const QCommandLineParser& parser, TdmLCXS& dm)
{
    // Names are trimmed and lower-cased, so " Race-List " finds race-list.
    const QString name = parser.value(reportOption()).trimmed().toLower();
    const auto it = commands().constFind(name);
    if (it == commands().constEnd()) {
        printError(QStringLiteral("Unknown report \"%1\" (use %2).").arg(name, reportCommandNames().join(", ")));
        return 2;
    }
    QString race;
    // Loft numbers are stored in upper case, as the Member page types them.
    const QString loft = parser.value(loftOption()).trimmed().toUpper();
    // A missing or blank --race gets its own message here, before parseRaceOption would give its
    // more general one.
    if (it->needsRace && parser.value(raceOption()).trimmed().isEmpty()) {
        printError(QStringLiteral("The report %1 needs --race CODE.").arg(name));
        return 2;
    }
    if (it->needsRace) {
        QString error;
        if (!parseRaceOption(parser.value(raceOption()), &race, &error)) {
            printError(error);
            return 2;
        }
    }
    if (it->needsLoft && loft.isEmpty()) {
        printError(QStringLiteral("The report %1 needs --loft LOFTNO.").arg(name));
        return 2;
    }
    std::unique_ptr<TReportForm> report;
    // A database error while reading the input ends the run with exit code 1 and the error's
    // message.
    try {
        report = it->make(dm, race, loft, parser.value(deviceOption()).trimmed());
    } catch (const DbError& e) {
        printError(e.message());
        return 1;
    }
    if (!report) {
        // The message follows what the report needs. ring-list, which needs only a loft, falls
        // through to the loft message.
        if (it->needsRace && it->needsLoft)
            printError(QStringLiteral("No race %1 with loft %2 in this club.").arg(race, loft));
        else if (it->needsRace)
            printError(QStringLiteral("No race with the code %1 in this club.").arg(race));
        else
            printError(QStringLiteral("No loft with the number %1 in this club.").arg(loft));
        return 1;
    }
    // Without --pdf the preview opens. Whether it was printed is ignored and the exit code is 0.
    if (!parser.isSet(pdfOption())) {
        report->preview(nullptr);
        return 0;
    }
    QString error;
    // A relative --pdf path is resolved from the folder remembered when the options were added.
    if (!report->writePdf(cli::fromStartFolder(parser.value(pdfOption())), &error)) {
        printError(error);
        return 1;
    }
    return 0;
}

}  // namespace club::reports
