// One seat of a club for the several-seats test: opens the club from LCXS.udl and makes
// COUNT edits to its own lofts, pigeons and race results with the program's own writers,
// adding a pigeon every tenth edit. Edit k writes the text "k" so the test can tell which
// edit each row holds at the end. Prints every failure; the exit code is their number.
//
//   seat_writer UDLFILE SEAT COUNT
#include "clockop_queries.h"
#include "db_transaction.h"
#include "dm_lcxs.h"
#include "member_queries.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: seat_writer UDLFILE SEAT COUNT\n");
        return 100;
    }
    const QString seat = QString::fromLocal8Bit(argv[2]);
    const int count = QString::fromLocal8Bit(argv[3]).toInt();
    TdmLCXS dm(QString::fromLocal8Bit(argv[1]));
    if (!dm.isOpen()) {
        std::fprintf(stderr, "%s\n", qPrintable(dm.openError()));
        return 100;
    }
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
                updateLoft(dm, loft, now);
                break;
            }
            case 1:
                updatePigeonDetails(dm, "P" + row, "C", "BB", value, "", now);
                break;
            default: {
                clockq::ResultWrite r;
                r.flyTime = value;
                r.backTime = now.toString("yyyy/MM/dd HH:mm:ss.zzz");
                clockq::writeResult(dm, "R1", QDate(2026, 5, 9), "P" + row, r);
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
