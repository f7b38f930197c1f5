#pragma once
// What the command-line commands (--report, --publish/--serve, --combine, --lock-results)
// share.

#include <QString>

namespace club::cli {

// True when argv holds "--name" or "--name=VALUE". For decisions taken before the
// application object exists (such as running without a screen).
bool argGiven(int argc, char* argv[], const char* name);

// The program moves into the club folder before a command runs; a relative path on the
// command line means the folder it was started in. Remember it while adding the options.
void rememberStartFolder();
QString fromStartFolder(const QString& path);

// One line on standard error.
void printError(const QString& text);

}  // namespace club::cli
