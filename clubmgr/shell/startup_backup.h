#pragma once

#include "club_context.h"
#include "table_copy.h"

#include <QDateTime>

// The automatic backup made when the main window is first shown.
//
// With no current backup (Backup/Volaro_Europe [<club folder>].bak, see ClubPaths) the
// database is copied there. Else, once the current backup is DBBackupDays old by calendar
// date (0 or empty: every start), it is kept under its own date ("... yyyymmdd.bak",
// replacing one of that date) and a fresh copy of the database becomes the current backup.
//
// A current backup an older program left under the name every club shared
// (Backup/Volaro_Europe.bak) becomes this club's current backup when it holds this club (the
// same club settings); one of another club, or of a club without settings, is left alone
// (it stays loadable, and is never written again).
//
// Every file is written under a temporary name and renamed into place, so a failure never
// leaves a half file; when keeping the old backup fails, it is not replaced either.

enum class StartupBackupAction { FirstCopy, Skip, Rotate };

// The rule itself. currentBackupTime is the current backup's last-modification time.
StartupBackupAction decideStartupBackup(bool currentExists, int backupDays, const QDateTime& now,
                                        const QDateTime& currentBackupTime);

struct StartupBackupResult {
    StartupBackupAction action = StartupBackupAction::Skip;
    bool ok = true;
    QString error;
};

// Renames the shared current backup to this club's own when it holds this club and the club
// has no own current backup yet; true when it did.
bool adoptSharedBackup(TdmLCXS& dm, const ClubPaths& paths);

// Runs the rule on the club's files. Never throws; nothing is shown to the user.
// progress is told how far the copy is and can stop it (see backupDatabase).
StartupBackupResult runStartupBackup(TdmLCXS& dm, const ClubPaths& paths,
                                     const QDateTime& now = QDateTime::currentDateTime(),
                                     const CopyProgress& progress = {});
