// One seat of a club for the several-seats test: opens the club from LCXS.udl and makes
// COUNT edits to its own lofts, pigeons and race results with the program's own writers,
// adding a pigeon every tenth edit. Edit k writes the text "k" so the test can tell which
// edit each row holds at the end. Prints every failure; the exit code is their number.
//
// With "same" both seats edit the same rows as the pages do: read the row, then save only
// while it is as read. Every edit prints one line on stdout, "applied KIND ROW READ WRITTEN"
// or "refused KIND ROW", so the test can check that no applied edit was lost.
//
//   seat_writer UDLFILE SEAT COUNT [same]
#include "race_entry_results.h"
#include "db_transaction.h"
#include "dm_lcxs.h"
#include "loft_table.h"
#include "pigeon_table.h"
#include "race_entry_table.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cstdio>

namespace {

// Edit k of a seat in "same" mode: one of two shared rows of a kind. Returns whether the
// save went through; read and written are the values the row held before and after.
bool editSameRow(TdmLCXS& dm, int kind, const QString& row, const QString& value, QString& read)
{
    const QDateTime now = QDateTime::currentDateTime();
    switch (kind) {
    case 0: {
        const std::optional<LoftRow> asRead = findLoft(dm, "L" + row);
        read = asRead ? asRead->loftName : QString();
        LoftRow loft = *asRead;
        loft.loftName = value;
        DbTransaction tx(dm);
        if (!updateLoft(dm, loft, *asRead, now))
            return false;
        tx.commit();
        return true;
    }
    case 1: {
        const PigeonDetails asRead = detailsOf(*findPigeon(dm, "L" + row, "P" + row));
        read = asRead.comment;
        DbTransaction tx(dm);
        if (!updatePigeonDetails(dm, "P" + row, {"C", "BB", value, ""}, asRead, now))
            return false;
        tx.commit();
        return true;
    }
    default: {
        const entryq::ArrivalAsRead asRead{entryq::entryBackTime(dm, "R1", QDate(2026, 5, 9), "P" + row)};
        read = asRead.backTime.value_or(QString());
        DbTransaction tx(dm);
        if (!entryq::writeEntryArrival(dm, "R1", QDate(2026, 5, 9), "P" + row, {"C01", value, "1:0:0", 1000, 60000},
                                      asRead))
            return false;
        tx.commit();
        return true;
    }
    }
}

int sameRows(TdmLCXS& dm, const QString& seat, int count)
{
    int failures = 0;
    for (int k = 0; k < count; ++k) {
        const int kind = k % 3;
        const QString row = QString("S%1").arg((k / 3) % 2);
        const QString value = seat + QString::number(k);
        QString read;
        try {
            if (editSameRow(dm, kind, row, value, read))
                std::printf("applied %d %s %s %s\n", kind, qPrintable(row), qPrintable(read), qPrintable(value));
            else
                std::printf("refused %d %s\n", kind, qPrintable(row));
        } catch (const DbError& e) {
            ++failures;
            std::fprintf(stderr, "edit %d: %s\n", k, qPrintable(e.message()));
        }
    }
    return failures > 99 ? 99 : failures;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: seat_writer UDLFILE SEAT COUNT [same]\n");
        return 100;
    }
    const QString seat = QString::fromLocal8Bit(argv[2]);
    const int count = QString::fromLocal8Bit(argv[3]).toInt();
    TdmLCXS dm(QString::fromLocal8Bit(argv[1]));
    if (!dm.isOpen()) {
        std::fprintf(stderr, "%s\n", qPrintable(dm.openError()));
        return 100;
    }
    if (argc == 5)
        return sameRows(dm, seat, count);
    int failures = 0;
    for (int k = 0; k < count; ++k) {
        const QString row = QString("%1%2").arg(seat).arg((k / 3) % 10);
        const QString value = QString::number(k);
        const QDateTime now = QDateTime::currentDateTime();
        try {
            DbTransaction tx(dm);   // as the pages save: one transaction per action
            switch (k % 3) {
            case 0: {
                LoftRow loft;
                loft.loftNo = "L" + row;
                loft.loftName = value;
                const std::optional<LoftRow> read = findLoft(dm, loft.loftNo);
                if (read)
                    updateLoft(dm, loft, *read, now);
                break;
            }
            case 1:
                updatePigeonDetails(dm, "P" + row, {"C", "BB", value, ""}, std::nullopt, now);
                break;
            default: {
                entryq::ResultWrite r;
                r.flyTime = value;
                r.backTime = now.toString("yyyy/MM/dd HH:mm:ss.zzz");
                entryq::writeResult(dm, "R1", QDate(2026, 5, 9), "P" + row, r);
                break;
            }
            }
            if (k % 10 == 9) {
                NewPigeon p;
                p.loftNo = "L" + row;
                p.pRingNo = QString("N%1-%2").arg(seat).arg(k);
                insertPigeon(dm, p, now);
            }
            tx.commit();
        } catch (const DbError& e) {
            ++failures;
            std::fprintf(stderr, "edit %d: %s\n", k, qPrintable(e.message()));
        }
    }
    return failures > 99 ? 99 : failures;
}
