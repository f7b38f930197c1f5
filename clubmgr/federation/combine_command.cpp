/*
 * Handles the --combine command line: it ranks one race of this club together with the same race
 * from other club folders. runCombineCommand finds the race by code and has CombineWithFolders
 * build the combined result. It then writes the workbook, the PDF or the preview, and finally
 * publishes. The options are built once in function-local statics, so addCombineOptions and the
 * isSet calls use the same objects. It returns 2 for a misused command line, 1 for any failure and
 * 0 otherwise.
 */
#include "combine_command.h"

#include "combine_workflow.h"
#include "combined_export.h"
#include "command_line.h"
#include "db_error.h"
#include "dm_lcxs.h"
#include "publish_lock.h"
#include "race_table.h"
#include "report_format.h"
#include "site_publish.h"
#include "web_command.h"

#include <QCommandLineParser>
#include <QDir>
#include <QTextStream>


namespace club::federation {
namespace {

const QCommandLineOption& combineOption()
{
    static const QCommandLineOption o(
        QStringLiteral("combine"),
        QStringLiteral("Rank --race together with the same race of another club folder (opened read-only); "
                       "more folders may follow as arguments."),
        QStringLiteral("OTHER"));
    return o;
}
const QCommandLineOption& xlsxOption()
{
    static const QCommandLineOption o(QStringLiteral("xlsx"),
                                      QStringLiteral("With --combine: write the combined result to this workbook."),
                                      QStringLiteral("FILE"));
    return o;
}

using cli::fromStartFolder;
using cli::printError;

// Into the club's result site, in the race's folder; locks the race in this club's own
// database when the club locks what it publishes.
int publishCombined(TdmLCXS& dm, const QString& site, const CombinedResult& result)
{
    // The locks are handed to publishSite as the request's commit step. reportLocks then decides
    // the exit code from what was locked.
    web::PublishLocks locks(dm);
    web::PublishRequest request;
    request.combined = &result;
    request.commit = &locks;
    const web::PublishOutcome o = web::publishSite(dm, site, request);
    if (!o.ok) {
        printError(o.error);
        return 1;
    }
    QTextStream(stdout) << QStringLiteral("Published the combined result of %1 to %2 (races/%3/combined.html)")
                               .arg(result.raceCode(), QDir::toNativeSeparators(site), o.published.value(0).folder)
                        << Qt::endl;
    return web::reportLocks(locks);
}

}  // namespace

void addCombineOptions(QCommandLineParser& parser)
{
    parser.addOptions({combineOption(), xlsxOption()});
    parser.addPositionalArgument(QStringLiteral("OTHER"), QStringLiteral("With --combine: further club folders."),
                                 QStringLiteral("[OTHER...]"));
    cli::rememberStartFolder();
}

bool combineRequested(const QCommandLineParser& parser) { return parser.isSet(combineOption()); }

bool combineWritesFile(int argc, char* argv[])
{
    // Looks at the raw argv, so it can answer before any parser exists. It is true only when
    // --combine comes with --pdf, --xlsx or --publish.
    return cli::argGiven(argc, argv, "combine") && (cli::argGiven(argc, argv, "pdf") || cli::argGiven(argc, argv, "xlsx") ||
                                                    cli::argGiven(argc, argv, "publish"));
}

int runCombineCommand(const QCommandLineParser& parser, TdmLCXS& dm, const QString& clubDir)
{
    const QString raceText = parser.value(QStringLiteral("race")).trimmed();
    if (raceText.isEmpty()) {
        printError(QStringLiteral("--combine needs --race CODE."));
        return 2;
    }
    if (parser.isSet(QStringLiteral("report"))) {
        printError(QStringLiteral("--combine prints the combined result; it does not go with --report."));
        return 2;
    }
    QStringList others;
    // Folders from repeated --combine values and from positional arguments are treated alike. Each
    // is resolved with fromStartFolder.
    for (const QString& f : parser.values(combineOption()) + parser.positionalArguments())
        others.append(fromStartFolder(f));
    try {
        const auto race = findRaceByCode(dm, reports::raceCodeFromText(raceText));
        if (!race) {
            printError(QStringLiteral("No race with the code %1 in this club.").arg(raceText));
            return 1;
        }
        // The race's own code and date from this club select the same race in the other folders.
        const CombineOutcome outcome = CombineWithFolders(dm, clubDir, others, race->liberCode, race->liberDate);
        if (!outcome.ok) {
            printError(outcome.error);
            return 1;
        }
        // The workbook is written before the PDF. A failure here returns before the PDF or the
        // publish step is attempted.
        if (parser.isSet(xlsxOption())) {
            QString error;
            if (!ExportCombinedResult(fromStartFolder(parser.value(xlsxOption())), outcome.result, &error)) {
                printError(error);
                return 1;
            }
        }
        const reports::TfrmPrtCombined report(CombinedPrintInput(dm, outcome.result));
        if (parser.isSet(QStringLiteral("pdf"))) {
            QString error;
            if (!report.writePdf(fromStartFolder(parser.value(QStringLiteral("pdf"))), &error)) {
                printError(error);
                return 1;
            }
        } else if (!parser.isSet(xlsxOption()) && !parser.isSet(QStringLiteral("publish"))) {
            report.preview(nullptr);
        }
        // Publishing comes last, and its exit code becomes the command's exit code.
        if (parser.isSet(QStringLiteral("publish")))
            return publishCombined(dm, fromStartFolder(parser.value(QStringLiteral("publish"))), outcome.result);
    } catch (const DbError& e) {
        printError(e.message());
        return 1;
    }
    return 0;
}

}  // namespace club::federation
