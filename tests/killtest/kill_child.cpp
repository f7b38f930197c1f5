// The child of the kill test: runs one write path of the club program on a club folder,
// through the program's own workflows, and exits 0 when it is done. The test kills it at
// chosen moments and checks what the club holds afterwards.
//
//   kill_child prepare CLUBDIR ROWS   builds the prepared club (and its workbook and backup)
//   kill_child PATH CLUBDIR ROWS      runs one path on a copy of it
//
// When SQLite starts committing a transaction (sqlite3_commit_hook, inside COMMIT) the child
// writes "C" on its standard output, and "W" once the commit is in the write-ahead log
// (sqlite3_wal_hook), so the test can time kills within the commit.
#include "clock_device.h"
#include "clock_readout.h"
#include "clockop_shared.h"
#include "club_folder.h"
#include "club_restore.h"
#include "prompter.h"
#include "db_backup.h"
#include "db_transaction.h"
#include "distance_update.h"
#include "dm_lcxs.h"
#include "pigeon_exchange.h"
#include "pigeon_register.h"
#include "race_editing.h"
#include "race_result.h"
#include "raw_sql.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlDriver>

#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>

namespace {

const QDate kDay(2014, 8, 19);
const QString kCode = QStringLiteral("AB12");
constexpr int kPigeonsPerLoft = 4;

// Answers Yes; remembers the last message.
struct YesPrompter : Prompter {
    QString said;
    void message(const QString& text) override { said = text; }
    bool question(const QString&) override { return true; }
    void error(const QString& text) override { said = text; }
    void information(const QString&, int) override {}
    QString openFileName(const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&) override { return {}; }
};

int fail(const QString& why)
{
    std::fprintf(stderr, "kill_child: %s\n", qPrintable(why));
    return 2;
}

QString loftNo(int i) { return QStringLiteral("L%1").arg(i, 5, 10, QLatin1Char('0')); }
QString ringNo(int i) { return QStringLiteral("R%1").arg(i, 6, 10, QLatin1Char('0')); }
QString eRing(int i) { return QStringLiteral("%1").arg(0x10000000 + i, 8, 16, QLatin1Char('0')).toUpper(); }

// A clock date-time: year-2000, month, day, hour, minute, second, milliseconds (LE).
QString clockTime(const QDateTime& utc)
{
    const int ms = utc.time().msec();
    const int b[8] = {utc.date().year() - 2000, utc.date().month(), utc.date().day(), utc.time().hour(),
                      utc.time().minute(), utc.time().second(), ms & 0xff, ms >> 8};
    QString hex;
    for (int v : b)
        hex += QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper();
    return hex;
}

// The prepared club: ROWS pigeons in ROWS/4 lofts with coordinates, one race with an entry
// and an arrival for every pigeon, its sun table and distance rows; beside it a backup of the
// club without entries (for the restore) and a workbook of ROWS new pigeons (for the import).
int prepare(const QString& dir, int rows)
{
    QString error;
    if (!initClubFolder(dir, &error))
        return fail(error);
    TdmLCXS dm(dir + QStringLiteral("/LCXS.udl"));
    if (!dm.isOpen())
        return fail(dm.openError());
    const int lofts = std::max(2, rows / kPigeonsPerLoft);
    {
        DbTransaction tx(dm);
        dm.insertRow("LCX_ClubData", {{"ClubID", "C01"}, {"ClubName", "Kill Club"}, {"AssociationCode", "NPO"},
                                      {"Mode", 0}});
        dm.insertRow("LCX_ClubMap", {{"ClubID", "C01"}, {"ClubName", "Kill Club"}});
        dm.insertRow("LCX_LiberateSite", {{"LiberCode", kCode}, {"LiberSite", "Orleans"}, {"LiberSiteAbbr", "ORL"},
                                          {"LiberLon", "E001'50:00"}, {"LiberLat", "N047'50:00"}});
        dm.insertRow("LCX_RaceData", {{"ClubID", "C01"}, {"LiberCode", kCode}, {"LiberSite", "Orleans"},
                                      {"LiberSiteAbbr", "ORL"}, {"LiberDate", kDay}, {"LiberTime", QTime(6, 30)},
                                      {"LiberLon", "E001'50:00"}, {"LiberLat", "N047'50:00"},
                                      {"RaceCode", "AB120819"}});
        dm.insertRow("LCX_SunSet_SunRise", {{"RaceCode", "AB120819"}, {"RaceDate", kDay}, {"SunSet", QTime(21, 0)},
                                            {"SunRise", QTime(6, 0)}, {"Location", "Orleans"}});
        for (int l = 0; l < lofts; ++l) {
            dm.insertRow("LCX_LoftData", {{"LoftNo", loftNo(l)}, {"LoftName", "Loft " + loftNo(l)},
                                          {"LoftLon", QStringLiteral("E00%1'%2:00").arg(3 + l % 5).arg(l % 60, 2, 10, QLatin1Char('0'))},
                                          {"LoftLat", QStringLiteral("N051'%1:00").arg(l % 60, 2, 10, QLatin1Char('0'))}});
            dm.insertRow("LCX_LoftLibPointDist", {{"LiberCode", kCode}, {"LoftNo", loftNo(l)}, {"Miles", 0},
                                                  {"Yards", 0}});
        }
        for (int i = 0; i < rows; ++i)
            dm.insertRow("LCX_PigData", {{"LoftNo", loftNo(i % lofts)}, {"PRingNo", ringNo(i)}, {"RCountry", "BE"},
                                         {"RYear", "2014"}, {"RRegLetter", "A"}, {"RRegNumber", QString::number(i)},
                                         {"E_Ring", eRing(i)}, {"UID", eRing(i)}, {"RandomCode", 0x21}});
        tx.commit();
    }
    if (!backupDatabase(dm, dir + QStringLiteral("/../restore.bak"), &error))
        return fail(error);
    {
        DbTransaction tx(dm);
        for (int i = 0; i < rows; ++i)
            dm.insertRow("LCX_PigRaceData", {{"ClubID", "C01"}, {"LiberCode", kCode}, {"LiberDate", kDay},
                                             {"PRingNo", ringNo(i)}, {"TimeVari", 0}, {"RandomCode", 0x21},
                                             {"BackTime", QDateTime(kDay, QTime(10, 0)).addSecs(i)
                                                              .toString("yyyy/MM/dd HH:mm:ss")}});
        // The workbook's pigeons exist only while it is written.
        for (int i = 0; i < rows; ++i)
            dm.insertRow("LCX_PigData", {{"LoftNo", loftNo(i % lofts)}, {"PRingNo", "W" + ringNo(i)},
                                         {"RCountry", "NL"}, {"RYear", "2015"}, {"RRegLetter", "B"},
                                         {"RRegNumber", QString::number(i)}, {"Sex", "H"}});
        tx.commit();
    }
    const members::ExportResult exported = members::exportPigeons(dm, dir + QStringLiteral("/../import.xlsx"));
    if (!exported.ok)
        return fail(exported.error);
    // The import adds them again.
    RawSql::exec(dm, "DELETE FROM LCX_PigData WHERE PRingNo LIKE 'W%'");
    return 0;
}

clockops::ReadOutcome readOutOf(int rows)
{
    clockops::ReadOutcome read;
    read.connect = clockops::ConnectResult::Accepted;
    read.deviceNo = QStringLiteral("00C10C01");
    read.t2Auth = QDateTime(kDay, QTime(20, 0));
    read.t2Device = QDateTime(kDay, QTime(20, 0, 2));
    for (int i = 0; i < rows; ++i) {
        clockops::ArrivalEntry e;
        e.filled = true;
        e.ringId = eRing(i) + QStringLiteral("21");
        e.tagRandom = e.realRandom = QStringLiteral("21");
        e.uidReal = eRing(i);
        e.arrival = clockTime(QDateTime(kDay, QTime(9, 0), Qt::UTC).addMSecs(qint64(i) * 1250));
        read.table << e;
    }
    read.accepted = read.total = rows;
    return read;
}

int runPath(const QString& path, const QString& dir, int rows)
{
    TdmLCXS dm(dir + QStringLiteral("/LCXS.udl"));
    if (!dm.isOpen())
        return fail(dm.openError());
    const QVariant handle = RawSql::database(dm).driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return fail(QStringLiteral("not a SQLite club"));
    sqlite3* db = *static_cast<sqlite3* const*>(handle.data());
    sqlite3_commit_hook(db, [](void*) {
        const ssize_t ignored = ::write(STDOUT_FILENO, "C", 1);
        (void)ignored;
        return 0;
    }, nullptr);
    // The WAL hook is also where SQLite checkpoints by itself: done here as it would be.
    sqlite3_wal_hook(db, [](void*, sqlite3* conn, const char* name, int frames) {
        const ssize_t ignored = ::write(STDOUT_FILENO, "W", 1);
        (void)ignored;
        if (frames >= 1000)
            sqlite3_wal_checkpoint(conn, name);
        return SQLITE_OK;
    }, nullptr);
    const QDateTime now(QDate(2026, 5, 1), QTime(12, 0));

    if (path == QLatin1String("import")) {
        const members::ImportResult r = members::importPigeons(dm, dir + QStringLiteral("/../import.xlsx"), now);
        if (!r.error.isEmpty())
            return fail(r.error);
    } else if (path == QLatin1String("loftdist")) {
        club::UpdateLoftDistances(dm, "C01", kCode, kDay);
    } else if (path == QLatin1String("recalc")) {
        club::RecalculateRace(dm, kCode, kDay, QDateTime(kDay, QTime(6, 30)));
    } else if (path == QLatin1String("readout")) {
        clockops::ClockOpShared shared;
        shared.context.dm = &dm;
        shared.values.CurLoftNo = loftNo(0);
        shared.values.CurLiberCode = kCode;
        shared.values.CurLiberDate = kDay;
        shared.values.CurRaceCode = QStringLiteral("AB120819");
        shared.values.CurClubID = QStringLiteral("C01");
        clockops::WriteReadOut(shared, readOutOf(rows));
    } else if (path == QLatin1String("restore")) {
        // As "Load Backup" does it: the safety copy of the club first, then the restore.
        YesPrompter prompter;
        if (!restoreClubFromBackup(dm, ClubPaths{QDir(dir).absolutePath()}, dir + QStringLiteral("/../restore.bak"), prompter))
            return fail(prompter.said);
    } else if (path == QLatin1String("ringrange")) {
        members::PigeonEntry entry;
        entry.parts = {QStringLiteral("BE"), QStringLiteral("2016"), QString(), QStringLiteral("1")};
        entry.upper = QString::number(std::min(rows, members::maxRangeRings));
        entry.sexText = QStringLiteral("Hen");
        const members::PigeonSaveResult r = members::savePigeon(dm, loftNo(0), entry, members::loadColours(dm), {}, now);
        if (!r.ok)
            return fail(r.error + r.storeError);
    } else if (path == QLatin1String("deletepoint")) {
        club::DeleteRace(dm, "C01", kCode, kDay);
    } else {
        return fail(QStringLiteral("unknown path ") + path);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return fail(QStringLiteral("usage: kill_child prepare|PATH CLUBDIR ROWS"));
    const QString dir = QDir(args[2]).absolutePath();
    const int rows = args[3].toInt();
    try {
        return args[1] == QLatin1String("prepare") ? prepare(dir, rows) : runPath(args[1], dir, rows);
    } catch (const DbError& e) {
        return fail(e.message());
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }
}
