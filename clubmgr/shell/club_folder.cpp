/*
 * Creates a club folder in order: the folder, a fresh SQLite database, LCXS.udl written under a
 * temporary name and then committed, and finally the missing LCXS.ini defaults. Each step stops at
 * the first failure, fills *error and returns false, so files from earlier steps can remain.
 * writeDefaultClubIni only fills keys whose value reads empty and keeps the others.
 */
#include "club_folder.h"

#include "atomic_file.h"
#include "club_context.h"
#include "club_ini.h"
#include "db_backup.h"
#include "udl_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString defaultCountryRingCodes()
{
    return "GB,NL,BE,AU,FRANCE,MALTA,NEHU";
}

QString defaultSysId()
{
    return "00000001";
}

bool initClubFolder(const QString& clubDir, QString* error)
{
    if (!QDir().mkpath(clubDir)) {
        *error = QString("cannot create the folder %1").arg(clubDir);
        return false;
    }
    ClubPaths paths{QDir(clubDir).absolutePath()};
    // Checked before anything is written into the folder, so an existing club database is never
    // replaced.
    if (QFileInfo::exists(paths.databaseFile())) {
        *error = QString("%1 already exists; it is not overwritten").arg(paths.databaseFile());
        return false;
    }
    if (!createSqliteClubDatabase(paths.databaseFile(), error))
        return false;

    const QString temp = temporaryNameFor(paths.udlFile());
    QFile udl(temp);
    if (!udl.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || udl.write(udlTextForSqlite("Volaro_Europe.mdb").toUtf8()) < 0) {
        // A failed open or write removes the temporary file before reporting, and LCXS.udl itself
        // is not touched.
        QFile::remove(temp);
        *error = QString("cannot write %1").arg(paths.udlFile());
        return false;
    }
    udl.close();
    if (!commitTemporaryFile(temp, paths.udlFile(), error))
        return false;

    return writeDefaultClubIni(clubDir, error);
}

bool writeDefaultClubIni(const QString& clubDir, QString* error)
{
    // An existing LCXS.ini keeps its values; missing ones get the defaults.
    const QString ini = ClubPaths{QDir(clubDir).absolutePath()}.iniFile();
    // A key present with a blank value, e.g. "SysID=", reads as empty too and is overwritten with
    // the default.
    if (readIniValue(ini, "Parameter", "CountryRingCode").isEmpty()
        && !writeIniValue(ini, "Parameter", "CountryRingCode", defaultCountryRingCodes())) {
        *error = QString("cannot write %1").arg(ini);
        return false;
    }
    if (readIniValue(ini, "Parameter", "SysID").isEmpty() && !writeIniValue(ini, "Parameter", "SysID", defaultSysId())) {
        *error = QString("cannot write %1").arg(ini);
        return false;
    }
    return true;
}
