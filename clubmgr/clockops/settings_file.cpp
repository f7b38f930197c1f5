/*
 * Holds the folder of LCXS.ini behind a mutex and reads or writes its [Parameter] section there.
 * ReadParameter and WriteParameter rebuild the path from SettingsFolder on every call, so a later
 * SetSettingsFolder changes where the next call looks.
 */
#include "settings_file.h"

#include "club_ini.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutex>

namespace clockops {

namespace {
// Set by the window's thread, read by the device sessions' workers: guarded.
QMutex folderLock;
QString folderOverride;
} // namespace

void SetSettingsFolder(const QString &folder)
{
    const QMutexLocker hold(&folderLock);
    folderOverride = folder;
}

QString SettingsFolder()
{
    {
        const QMutexLocker hold(&folderLock);
        // An empty override counts as unset, so setting an empty folder returns to the program
        // folder; the lock is released before that fallback.
        if (!folderOverride.isEmpty())
            return folderOverride;
    }
    return QCoreApplication::applicationDirPath();
}

QString ReadIniValue(const QString &iniPath, const QString &section, const QString &key,
                     const QString &fallback)
{
    return readIniValue(iniPath, section, key, fallback);
}

QString ReadParameter(const QString &key, const QString &fallback)
{
    return ReadIniValue(QDir(SettingsFolder()).filePath(QStringLiteral("LCXS.ini")),
                        QStringLiteral("Parameter"), key, fallback);
}

bool WriteParameter(const QString &key, const QString &value)
{
    return writeIniValue(QDir(SettingsFolder()).filePath(QStringLiteral("LCXS.ini")), QStringLiteral("Parameter"), key,
                         value);
}

} // namespace clockops
