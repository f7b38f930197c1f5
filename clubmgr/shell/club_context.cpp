/*
 * Derives the shared Backup folder from the club folder's parent (/clubs/Demo gives /clubs/Backup)
 * and the stem "Volaro_Europe [Demo]".
 */
#include "club_context.h"

#include <QDir>

QString ClubPaths::backupDir() const
{
    return QDir::cleanPath(QDir(clubDir).absoluteFilePath("..")) + "/Backup";
}

QString ClubPaths::backupStem() const
{
    const QString folder = QDir(clubDir).dirName();
    if (folder.isEmpty() || folder == "." || folder == "/")
        return "Volaro_Europe";
    return "Volaro_Europe [" + folder + "]";
}
