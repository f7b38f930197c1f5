#include "combine_command.h"

#include "combine_workflow.h"
#include "combined_export.h"
#include "db_error.h"
#include "dm_lcxs.h"
#include "report_format.h"
#include "report_queries.h"

#include <QCommandLineParser>
#include <QDir>
#include <QTextStream>

#include <cstring>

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

// Relative paths mean the caller's folder; the program moves into the club folder first.
QString& startFolder()
{
    static QString folder;
    return folder;
}
QString fromStart(const QString& path) { return QDir(startFolder()).absoluteFilePath(path); }

void complain(const QString& text) { QTextStream(stderr) << text << Qt::endl; }

}  // namespace

void addCombineOptions(QCommandLineParser& parser)
{
    parser.addOptions({combineOption(), xlsxOption()});
    parser.addPositionalArgument(QStringLiteral("OTHER"), QStringLiteral("With --combine: further club folders."),
                                 QStringLiteral("[OTHER...]"));
    startFolder() = QDir::currentPath();
}

bool combineRequested(const QCommandLineParser& parser) { return parser.isSet(combineOption()); }

bool combineWritesFile(int argc, char* argv[])
{
    bool combine = false, file = false;
    for (int i = 1; i < argc; ++i) {
        combine = combine || std::strcmp(argv[i], "--combine") == 0 || std::strncmp(argv[i], "--combine=", 10) == 0;
        file = file || std::strcmp(argv[i], "--pdf") == 0 || std::strncmp(argv[i], "--pdf=", 6) == 0 ||
               std::strcmp(argv[i], "--xlsx") == 0 || std::strncmp(argv[i], "--xlsx=", 7) == 0;
    }
    return combine && file;
}

int runCombineCommand(const QCommandLineParser& parser, TdmLCXS& dm, const QString& clubDir)
{
    const QString raceText = parser.value(QStringLiteral("race")).trimmed();
    if (raceText.isEmpty()) {
        complain(QStringLiteral("--combine needs --race CODE."));
        return 2;
    }
    if (parser.isSet(QStringLiteral("report"))) {
        complain(QStringLiteral("--combine prints the combined result; it does not go with --report."));
        return 2;
    }
    QStringList others;
    for (const QString& f : parser.values(combineOption()) + parser.positionalArguments())
        others.append(fromStart(f));
    try {
        const auto race = reportq::raceByCode(dm, reports::raceCodeFromText(raceText));
        if (!race) {
            complain(QStringLiteral("No race with the code %1 in this club.").arg(raceText));
            return 1;
        }
        const CombineOutcome outcome = CombineWithFolders(dm, clubDir, others, race->liberCode, race->liberDate);
        if (!outcome.ok) {
            complain(outcome.error);
            return 1;
        }
        if (parser.isSet(xlsxOption())) {
            QString error;
            if (!ExportCombinedResult(fromStart(parser.value(xlsxOption())), outcome.result, &error)) {
                complain(error);
                return 1;
            }
        }
        const reports::TfrmPrtCombined report(CombinedPrintInput(dm, outcome.result));
        if (parser.isSet(QStringLiteral("pdf"))) {
            QString error;
            if (!report.writePdf(fromStart(parser.value(QStringLiteral("pdf"))), &error)) {
                complain(error);
                return 1;
            }
        } else if (!parser.isSet(xlsxOption())) {
            report.preview(nullptr);
        }
    } catch (const DbError& e) {
        complain(e.message());
        return 1;
    }
    return 0;
}

}  // namespace club::federation
