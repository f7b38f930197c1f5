/*
 * Carries the start-up steps that come before the window: choosing the club folder and entering
 * it, the --init-db and --copy-to commands, and showing start-up errors. The two commands return
 * process exit codes and report failures through fail, which prints to standard error and yields
 * 1. initClubCommand picks its connection settings from the --udl text, an existing LCXS.udl or a
 * new SQLite file. When a database is named, it creates the tables before writing LCXS.udl or
 * LCXS.ini, so a failed creation leaves no new settings files behind.
 */
#include "club_start.h"

#include "atomic_file.h"
#include "club_copy.h"
#include "club_create.h"
#include "club_folder.h"
#include "db_connect.h"
#include "demo_club.h"
#include "dm_lcxs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>

#include <cstdio>

QString resolveClubDir(const QString& clubOption, const QString& programDir)
{
    QString dir = clubOption;
    if (dir.isEmpty())
        dir = qEnvironmentVariable("CLUBMGR_HOME");
    if (dir.isEmpty())
        dir = programDir;
    // A relative value is resolved against the current working directory and then cleaned. For
    // example, "data/../club" in working folder W becomes W/club.
    return QDir::cleanPath(QDir::current().absoluteFilePath(dir));
}

bool enterClubFolder(const QString& clubDir, QString* error)
{
    if (!QDir(clubDir).exists()) {
        *error = QString("The club folder %1 does not exist. Create a club with: clubmgr --club %1 --init-db").arg(clubDir);
        return false;
    }
    if (!QDir::setCurrent(clubDir)) {
        *error = QString("Cannot enter the club folder %1.").arg(clubDir);
        return false;
    }
    return true;
}

namespace {

// Returns 1 so callers can write "return fail(...)" as their exit code.
int fail(const QString& text)
{
    std::fprintf(stderr, "clubmgr: %s\n", qPrintable(text));
    return 1;
}

// Writes LCXS.udl from the text given with --udl; never replaces an existing one.
bool writeUdlFile(const QString& path, const QString& udlText, QString* error)
{
    // The text goes to the name temporaryNameFor gives. It reaches path only through
    // commitTemporaryFile, after the write has succeeded and path has been checked to be absent.
    const QString temp = temporaryNameFor(path);
    QFile f(temp);
    // The file starts with the "[oledb]" header and its comment line, using CRLF line ends; the
    // trimmed connection text follows.
    const QByteArray bytes = QString("[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n%1\r\n")
                                 .arg(udlText.trimmed()).toUtf8();
    // A file holding a password is readable by its owner only, from its first byte on.
    const bool secret = udlTextHoldsPassword(udlText);
    // Any failed step removes the partly written temporary file before reporting.
    if (!f.open(QIODevice::WriteOnly)
        || (secret && !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        || f.write(bytes) != bytes.size()) {
        QFile::remove(temp);
        *error = QString("cannot write %1").arg(path);
        return false;
    }
    f.close();
    // The existence check comes after the temporary file is complete; when path is there, the new
    // text is discarded rather than replacing it.
    if (QFileInfo::exists(path)) {
        QFile::remove(temp);
        *error = QString("%1 already exists; it is not rewritten").arg(path);
        return false;
    }
    return commitTemporaryFile(temp, path, error);
}

} // namespace

int initClubCommand(const QString& clubDir, bool withDemo, const QString& udlText)
{
    QString error;
    const QString udlPath = QDir(clubDir).absoluteFilePath("LCXS.udl");
    ConnectionSettings settings;
    // Only when a database is named does the block below create folder, tables, LCXS.udl and
    // LCXS.ini. The new-folder branch leaves all that to initClubFolder.
    const bool namedDatabase = !udlText.isEmpty() || QFileInfo::exists(udlPath);
    if (!udlText.isEmpty()) {
        // An existing LCXS.udl is refused before the text is parsed, so nothing is created.
        if (QFileInfo::exists(udlPath))
            return fail(QString("%1 already exists; it is not rewritten (leave out --udl to create the club in the database it names).").arg(udlPath));
        if (!parseUdlText(udlText, clubDir, &settings, &error))
            return fail(QString("The --udl text is not usable: %1.").arg(error));
    } else if (QFileInfo::exists(udlPath)) {
        // The club folder says where the database lives; LCXS.udl stays as it is.
        if (!readUdlFile(udlPath, &settings, &error))
            return fail(QString("Cannot create the club: %1.").arg(error));
    } else {
        if (!initClubFolder(clubDir, &error))
            return fail(error);
        // The demo fill below uses these settings, which point at a SQLite file in the club
        // folder.
        settings = sqliteSettings(QDir(clubDir).absoluteFilePath("Volaro_Europe.mdb"));
    }
    if (namedDatabase) {
        // mkpath also succeeds when the folder already exists. With --udl, the folder may not
        // exist yet.
        if (!QDir().mkpath(clubDir))
            return fail(QString("cannot create the folder %1").arg(clubDir));
        if (!createClubDatabase(settings, &error))
            return fail(QString("Cannot create the club: %1.").arg(error));
        // The tables are created before LCXS.udl is written. If the write fails, the message says
        // the tables already exist and where.
        if (!udlText.isEmpty() && !writeUdlFile(udlPath, udlText, &error))
            return fail(QString("The club tables were created in %1, but %2.").arg(describeDatabase(settings), error));
        if (!writeDefaultClubIni(clubDir, &error))
            return fail(error);
    }
    if (withDemo) {
        // The demo data goes through a new data module opened on the same settings. A DbError
        // while filling becomes exit code 1.
        TdmLCXS dm(settings);
        if (!dm.isOpen())
            return fail(dm.openError());
        try {
            fillDemoClub(dm);
        } catch (const DbError& e) {
            return fail(QString("the demo club could not be written: %1").arg(e.message()));
        }
    }
    std::printf("Club folder %s created%s; the club database is %s.\n", qPrintable(clubDir),
                withDemo ? " with the demo club" : "", qPrintable(describeDatabase(settings)));
    return 0;
}

int copyClubCommand(TdmLCXS& dm, const QString& targetUdl)
{
    ConnectionSettings target;
    QString error;
    if (!readUdlFile(targetUdl, &target, &error))
        return fail(QString("Cannot copy the club: %1.").arg(error));
    std::printf("Copying the club from %s to %s ...\n", qPrintable(dm.describe()), qPrintable(describeDatabase(target)));
    // Flushing makes the line appear before the copy, which may take long.
    std::fflush(stdout);
    QList<TableDigest> copied;
    if (!copyClubTo(dm, target, &copied, &error))
        return fail(error);
    qint64 rows = 0;
    // Prints each table with its checksum cut to 16 characters and sums the rows over all tables.
    for (const TableDigest& t : copied) {
        std::printf("  %-22s %8lld rows  checksum %s\n", qPrintable(t.table), static_cast<long long>(t.rows),
                    t.checksum.left(16).constData());
        rows += t.rows;
    }
    std::printf("Copied %lld tables, %lld rows; every table's row count and checksum match.\n"
                "To work on the copy, put %s in the club folder as LCXS.udl (keep the old one).\n",
                static_cast<long long>(copied.size()), static_cast<long long>(rows), qPrintable(targetUdl));
    return 0;
}

void reportStartError(const QString& text)
{
    std::fprintf(stderr, "clubmgr: %s\n", qPrintable(text));
    // Standard error always gets the text. The box is shown only on a platform other than
    // offscreen or minimal.
    if (QGuiApplication::platformName() != "offscreen" && QGuiApplication::platformName() != "minimal")
        QMessageBox::critical(nullptr, "Volaro Club Management V6", text);
}
