// Long clock work with its progress dialog: a read-out of 2,000 records cancelled in the
// middle writes nothing and leaves the clock's records; read again, every record arrives.

#include "race_night.h"

#include "clock_session.h"
#include "db_transaction.h"

#include <QProgressDialog>
#include <QPushButton>

// Adds 2,000 pigeons to loft 01002 and enters each in race AB12 on the race date, so that a
// read-out takes long enough to be cancelled.
class BigClock : public RaceNight {
protected:
    static constexpr int kBirds = 2000;
    // Example for i = 255: ring BE-25-200255, E-ring 1A0000FF, UID E10000FF; the E-ring and UID
    // are six uppercase hex digits after their prefix.
    static QString bigRing(int i) { return QStringLiteral("BE-25-%1").arg(200000 + i); }
    static QString bigERing(int i) { return QStringLiteral("1A%1").arg(i, 6, 16, QLatin1Char('0')).toUpper(); }
    static QString bigUid(int i) { return QStringLiteral("E1%1").arg(i, 6, 16, QLatin1Char('0')).toUpper(); }

    void SetUp() override
    {
        RaceNight::SetUp();
        if (IsSkipped())
            return;
        TdmLCXS &dm = club->dm();
        // All 4,000 inserts go into one transaction, and the rows are committed together once the
        // loop ends.
        DbTransaction transaction(dm);
        for (int i = 0; i < kBirds; ++i) {
            dm.insertRow("LCX_PigData", {{"LoftNo", "01002"}, {"PRingNo", bigRing(i)}, {"RRegNumber", QString::number(i)},
                                         {"E_Ring", bigERing(i)}, {"UID", bigUid(i)}, {"RandomCode", i % 256}});
            dm.insertRow("LCX_PigRaceData", {{"ClubID", "C01"}, {"LiberCode", "AB12"}, {"LiberDate", raceDate()},
                                             {"PRingNo", bigRing(i)}, {"RandomCode", i % 256}});
        }
        transaction.commit();
    }
    void arriveAll()
    {
        // Arrivals are one second apart from 10:00:00; i = 1999 gives 10:33:19. The random code is
        // sent as i % 256 in decimal, the same value stored as RandomCode.
        for (int i = 0; i < kBirds; ++i)
            control(*clock, "arrive",
                    {bigERing(i).toStdString(),
                     QStringLiteral("2026-08-19T%1:%2:%3").arg(10 + i / 3600, 2, 10, QLatin1Char('0'))
                         .arg(i / 60 % 60, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0')).toStdString(),
                     std::to_string(i % 256), bigUid(i).toStdString()});
    }
    // Counts clocked rows across the whole table, not just this loft.
    int clocked() { return value("SELECT COUNT(*) FROM LCX_PigRaceData WHERE BackTime IS NOT NULL").toInt(); }
};

TEST_F(BigClock, CancelledReadOutWritesNothingAndTheClockCanBeReadAgain)
{
    loadBert();
    ASSERT_TRUE(club->prompter().errors().isEmpty()) << club->prompter().errors().join('|').toStdString();
    arriveAll();

    // Cancel is pressed once the dialog has counted 1,000 records. The clock answers a
    // little slower than the pseudo-terminal would, so half the records are still to come.
    QString shownWhenCancelled;
    // Queued, so the click runs from the event loop after the progress signal has returned, not
    // inside the session's emit. Skipping an already cancelled dialog makes the click happen only
    // once.
    QMetaObject::Connection pressCancel = QObject::connect(
        window->clockSession(), &clockops::ClockSession::progress, window.get(),
        [&](int done, int) {
            auto *dialog = window->findChild<QProgressDialog *>("dlgClockProgress");
            if (done < 1000 || !dialog || dialog->wasCanceled())
                return;
            shownWhenCancelled = dialog->labelText();
            QPushButton *cancel = dialog->findChild<QPushButton *>();
            // ASSERT_NE inside the lambda returns only from the lambda, not from the test.
            ASSERT_NE(cancel, nullptr);
            cancel->click();
        },
        Qt::QueuedConnection);
    // Slows the clock's answers so the read-out is still running when the cancel arrives.
    clock->arm({devsim::Fault::Delay, 1, -1});
    club->prompter().clear();
    readBack();
    // Disconnected before the second read-out, so that one runs to the end.
    QObject::disconnect(pressCancel);
    clock->clear_faults();
    // Cancelling at any count from 1,000 to 1,999 shows a label of the form "record 1,xxx of
    // 2,000".
    EXPECT_TRUE(shownWhenCancelled.startsWith("record 1,") && shownWhenCancelled.endsWith(" of 2,000"))
        << shownWhenCancelled.toStdString();
    EXPECT_TRUE(club->prompter().errors().isEmpty()) << club->prompter().errors().join('|').toStdString();
    EXPECT_EQ(club->prompter().messages(),
              QStringList{"Read-out cancelled: nothing was written; the clock keeps its 2,000 records and can be read again."});
    EXPECT_EQ(clocked(), 0);
    EXPECT_EQ(value("SELECT COUNT(*) FROM LCX_RaceClockTime WHERE ULMasterTime IS NOT NULL").toInt(), 0);
    EXPECT_EQ(control(*clock, "status", {}), "race=AB120819 state=3 records=2000 tags=2000"); // still open
    // The progress dialog is gone once the cancelled read-out has ended.
    EXPECT_EQ(window->findChild<QProgressDialog *>("dlgClockProgress"), nullptr);

    club->prompter().clear();
    readBack();
    // The second read-out shows nothing at all and clocks every one of the 2,000 birds.
    EXPECT_TRUE(club->prompter().shown().isEmpty()) << club->prompter().last().toStdString();
    EXPECT_EQ(clocked(), kBirds);
}
