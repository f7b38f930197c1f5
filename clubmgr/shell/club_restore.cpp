/*
 * Carries out a backup restore in a fixed order: the backup file is checked and summarised, the
 * open club is summarised, the secretary is asked, the open club is copied to a safety backup, and
 * only then is the club replaced. Every failure shows "recovery failed, please try again!" with
 * its reason. A No answer, or any failure before restoreDatabase, leaves the club as it was. The
 * safety name is chosen before the question, so the question can name the exact file that will be
 * written.
 */
#include "club_restore.h"

#include "db_backup.h"
#include "db_error.h"
#include "prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString withReason(const QString& text, const QString& reason)
{
    // The reason goes on its own line under the fixed failure text; a blank reason adds nothing.
    return reason.trimmed().isEmpty() ? text : text + '\n' + reason.trimmed();
}

const char* const kFailed = "recovery failed, please try again!";

// Never an existing file: that may be the very backup being loaded (a safety copy loaded
// back within the same second).
QString freeSafetyName(const ClubPaths& paths, const QDateTime& now)
{
    const QString first = paths.safetyBackup(now);
    QString name = first;
    // Example: if "... before restore 20261201-101500.bak" exists, "... before restore
    // 20261201-101500 (2).bak" is tried, then (3), until a name is free; chopped(4) strips ".bak".
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = first.chopped(4) + QString(" (%1).bak").arg(n);
    return name;
}

} // namespace

QString restoreQuestion(const QString& backupFile, const ClubSummary& backup, const ClubSummary& open,
                        const QString& safetyCopy)
{
    const bool other = !backup.sameClubAs(open);
    QString text;
    if (other)
        text = backup.named() && open.named()
                   ? QString("This backup holds ANOTHER club than the one open now.\n\n")
                   : QString("This backup may hold ANOTHER club than the one open now: the clubs have no club "
                             "settings to tell them apart.\n\n");
    text += QString("Backup %1, of %2:\n    %3\nThe club open now:\n    %4\n\n")
                .arg(QDir::toNativeSeparators(backupFile), backup.date.toString("yyyy/MM/dd HH:mm"), backup.describe(),
                     open.describe());
    text += QString("Loading it replaces all of the open club's data. A copy of the club as it is now is kept first in "
                    "%1.\n\n")
                .arg(QDir::toNativeSeparators(safetyCopy));
    text += other ? "Load the other club's backup into this club?" : "Load this backup?";
    return text;
}

bool restoreClubFromBackup(TdmLCXS& dm, const ClubPaths& paths, const QString& backupFile, Prompter& prompter,
                           const QDateTime& now)
{
    const QString problem = checkBackupFile(backupFile);
    if (!problem.isEmpty()) {
        prompter.message(withReason(kFailed, problem));
        return false;
    }
    ClubSummary backup, open;
    QString error;
    if (!summarizeBackup(backupFile, &backup, &error)) {
        prompter.message(withReason(kFailed, error));
        return false;
    }
    try {
        // summarizeClub reports database failures by throwing DbError, which is caught here and
        // shown with the same failure text.
        open = summarizeClub(dm);
    } catch (const DbError& e) {
        prompter.message(withReason(kFailed, e.message()));
        return false;
    }
    const QString safety = freeSafetyName(paths, now);
    if (!prompter.question(restoreQuestion(backupFile, backup, open, safety)))
        return false;

    if (!QDir().mkpath(paths.backupDir())) {
        prompter.message(withReason(kFailed, QString("cannot create %1 for the safety copy of the club").arg(paths.backupDir())));
        return false;
    }
    if (!backupDatabase(dm, safety, &error)) {
        prompter.message(withReason(kFailed, "the club could not be copied first, so nothing was loaded: " + error));
        return false;
    }
    if (!restoreDatabase(dm, backupFile, &error)) {
        // The club is as it was: its copy would only be one more file to wonder about.
        QFile::remove(safety);
        prompter.message(withReason(kFailed, error));
        return false;
    }
    prompter.message(QString("successful recovery of data!\nThe club as it was before is kept in %1.")
                         .arg(QDir::toNativeSeparators(safety)));
    return true;
}
