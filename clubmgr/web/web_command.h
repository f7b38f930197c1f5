#pragma once
// The result site from the command line:
//
//   clubmgr --club DIR --publish OUTDIR [--race CODE]   write the static site into OUTDIR
//   clubmgr --club DIR --serve [--bind ADDR] [--port N]  serve the pages live (read-only)
//
// Both open the club database read-only; --publish opens it for writing when the club locks
// the results it publishes ("Lock results when published" on the Setup page).

class QCommandLineParser;

namespace club::web {

// Adds --publish, --serve, --bind and --port (--race comes with the report options). Call
// it before the program changes its working folder: a relative OUTDIR is taken from there.
void addWebOptions(QCommandLineParser& parser);
bool webRequested(const QCommandLineParser& parser);
// Whether the arguments ask for --publish or --serve (they need no screen).
bool webCommandInArgs(int argc, char* argv[]);

class PublishLocks;
// After publishing: says which races were locked (standard output), or why the locks
// could not be written although the site is out (standard error, exit code 1).
int reportLocks(const PublishLocks& locks);

// Runs the command in the club folder (the working directory, with LCXS.udl). Returns the
// exit code: 0 done (--serve: ended by SIGINT/SIGTERM), 1 the database, race or folder
// failed, 2 a usage error. Messages go to standard error; --serve prints its address on
// standard output.
int runWebCommand(const QCommandLineParser& parser);

}  // namespace club::web
