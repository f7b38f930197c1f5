#include "settings_file.h"

#include "club_ini.h"

#include <QCoreApplication>
#include <QDir>

namespace clockops {

namespace {
QString &folderOverride()
{
    static QString folder;
    return folder;
}
} // namespace

void SetSettingsFolder(const QString &folder)
{
    folderOverride() = folder;
}

QString SettingsFolder()
{
    if (!folderOverride().isEmpty())
        return folderOverride();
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

} // namespace clockops
