#pragma once

#include <QString>

// The steps of program start that are not windows.

// The club folder: the --club option when given, else CLUBMGR_HOME, else the folder of
// the program file. Returned absolute.
QString resolveClubDir(const QString& clubOption, const QString& programDir);

// Makes the club folder the working directory, so LCXS.udl is found as "FILE NAME=.\LCXS.udl".
bool enterClubFolder(const QString& clubDir, QString* error);

class TdmLCXS;

// --init-db [--demo] [--udl TEXT]: a new club, optionally filled with the demo club.
//  - with udlText: LCXS.udl is written from it (refused when one exists) once the tables
//    are created in the database it names;
//  - else with an existing LCXS.udl: the tables are created in the database it names, and
//    the file is left as it is;
//  - else: a new SQLite club (Volaro_Europe.mdb) with LCXS.udl and LCXS.ini.
// A database that already holds tables is never touched. Prints what it did or why not;
// returns the process exit code.
int initClubCommand(const QString& clubDir, bool withDemo, const QString& udlText = {});

// --copy-to UDLFILE: copies the open club into the empty database UDLFILE names and
// prints every table's row count and checksum. Returns the process exit code.
int copyClubCommand(TdmLCXS& dm, const QString& targetUdl);

// Shows a start-up failure: on standard error and, when a screen is there, in a box.
void reportStartError(const QString& text);
