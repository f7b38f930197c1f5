/*
 * Decides on and carries out the automatic start-up backup. runStartupBackup first tries
 * adoptSharedBackup, then reads the club's backup age. decideStartupBackup chooses an action from
 * whether the current backup exists and when it was last modified. On Rotate, the old current
 * backup is copied under its own date before backupDatabase writes the new current one. Failures
 * come back in the result's ok and error fields.
 */
#include "startup_backup.h"

#include "atomic_file.h"
#include "backup_summary.h"
#include "club_queries.h"
#include "db_backup.h"
#include "dm_lcxs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

StartupBackupAction decideStartupBackup(bool currentExists, int backupDays, const QDateTime& now,
                                        const QDateTime& currentBackupTime)
{
    if (!currentExists)
        return StartupBackupAction::FirstCopy;
    // Compared as "yyyymmdd" texts: the age counts calendar days, not hours.
    const QString threshold = now.addDays(-backupDays).toString("yyyyMMdd");
    const QString backupDate = currentBackupTime.toString("yyyyMMdd");
    // Fixed-width "yyyyMMdd" texts sort in the same order as the dates they show.
    return threshold < backupDate ? StartupBackupAction::Skip : StartupBackupAction::Rotate;
}

bool adoptSharedBackup(TdmLCXS& dm, const ClubPaths& paths)
{
    const QString shared = paths.sharedCurrentBackup();
    const QString own = paths.currentBackup();
    // Nothing is adopted when both paths are the same, when the club already has its own backup,
    // or when there is no shared one.
    if (own == shared || QFileInfo::exists(own) || !QFileInfo::exists(shared))
        return false;
    ClubSummary backup;
    QString error;
    if (!summarizeBackup(shared, &backup, &error))
        return false;
    try {
        // A club that cannot be read counts as a different club, so the shared file is left where
        // it is.
        if (!backup.sameClubAs(summarizeClub(dm)))
            return false;
    } catch (const DbError&) {
        return false;
    }
    // A rename keeps the file's date, which the rotation rule reads.
    return QFile::rename(shared, own);
}

StartupBackupResult runStartupBackup(TdmLCXS& dm, const ClubPaths& paths, const QDateTime& now,
                                     const CopyProgress& progress)
{
    StartupBackupResult result;
    // The return value is not needed: the only effect is that the club's own current backup may
    // now exist.
    adoptSharedBackup(dm, paths);
    const QString current = paths.currentBackup();
    const QFileInfo currentInfo(current);
    int days = 0;
    try {
        days = clubBackupDays(dm);
    } catch (const DbError&) {
        // An unreadable age counts as 0, which rotates the backup at every start.
        days = 0;
    }
    // isFile makes a directory at that path count as no backup. The time is read before anything
    // below rewrites the file.
    result.action = decideStartupBackup(currentInfo.isFile(), days, now, currentInfo.lastModified());
    if (result.action == StartupBackupAction::Skip)
        return result;

    if (!QDir().mkpath(paths.backupDir())) {
        result.ok = false;
        result.error = QString("cannot create %1").arg(paths.backupDir());
        return result;
    }
    if (result.action == StartupBackupAction::Rotate) {
        const QString dated = paths.datedBackup(currentInfo.lastModified().date());
        // On failure this returns before the current backup is written, so the old backup stays in
        // place.
        if (!copyFileAtomically(current, dated, true, &result.error)) {
            result.ok = false;
            return result;
        }
    }
    // The copy carries the database's own last change as its date, as a file copy would.
    if (!backupDatabase(dm, current, &result.error, databaseLastModified(dm), progress))
        result.ok = false;
    return result;
}
