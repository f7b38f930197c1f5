#pragma once
// Locked results from the command line:
//
//   clubmgr --club DIR --lock-results --race CODE
//   clubmgr --club DIR --unlock-results REASON --race CODE
//
// and the lock that follows an official printout (--report race-result, race-ranking or
// race-official written with --pdf) when the club chose "Lock results when printed as
// official" on the Setup page. Exit status: 0 done, 1 refused (the message says why),
// 2 a wrong option.

class QCommandLineParser;
class TdmLCXS;

namespace club::federation {

void addLockOptions(QCommandLineParser& parser);
bool lockRequested(const QCommandLineParser& parser);
int runLockCommand(const QCommandLineParser& parser, TdmLCXS& dm);
// After a report command that succeeded: locks the race of an official printout when the
// club chose so, and says so on standard output.
void lockAfterOfficialReport(const QCommandLineParser& parser, TdmLCXS& dm);

}  // namespace club::federation
