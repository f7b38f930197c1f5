#pragma once

#include "backup_summary.h"
#include "club_context.h"

#include <QDateTime>

// "Load Backup" of a chosen file, shown through the prompter:
//  1. a file that is no club database is refused ("recovery failed, please try again!" and why);
//  2. the secretary sees whose club the backup holds (club, lofts, pigeons, the backup's
//     date) beside the open club, and answers Yes or No; a backup of another club (or of a
//     club that cannot be told apart from another: no club settings) is announced as such.
//     No leaves everything as it was;
//  3. the open club is copied to a safety backup in the Backup folder (paths.safetyBackup),
//     so a wrong restore can be undone by loading that copy; when the copy fails, nothing
//     is restored;
//  4. the backup replaces the club (restoreDatabase: all or nothing, also when the program
//     is killed meanwhile): "successful recovery of data!" naming the safety copy, or
//     "recovery failed, please try again!" and why (the club is unchanged and the safety copy
//     is removed again).
// True when the club was replaced (the program then ends).
bool restoreClubFromBackup(TdmLCXS& dm, const ClubPaths& paths, const QString& backupFile, Prompter& prompter,
                           const QDateTime& now = QDateTime::currentDateTime());

// The question of step 2.
QString restoreQuestion(const QString& backupFile, const ClubSummary& backup, const ClubSummary& open,
                        const QString& safetyCopy);
