#pragma once
// clubmgr --club DIR --combine OTHER [OTHER...] --race CODE [--pdf FILE] [--xlsx FILE]
//                                                            [--publish SITE]
//
// Ranks the race of the club in DIR together with the same race of the other club folders
// (opened read-only). --pdf writes the printout, --xlsx the workbook, --publish puts the
// combined list into the club's result site (races/<folder>/combined.*); with none of them
// the print preview opens. Exit status: 0 done, 1 refused (the message says why) or a file
// could not be written, 2 a wrong option.

class QCommandLineParser;
class TdmLCXS;
class QString;

namespace club::federation {

// Adds --combine and --xlsx; --race and --pdf are the report options.
void addCombineOptions(QCommandLineParser& parser);
bool combineRequested(const QCommandLineParser& parser);
// True when the arguments ask for a combined result written to a file (no screen needed).
bool combineWritesFile(int argc, char* argv[]);
int runCombineCommand(const QCommandLineParser& parser, TdmLCXS& dm, const QString& clubDir);

}  // namespace club::federation
