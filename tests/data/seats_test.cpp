#include "engine_param.h"

#include <QProcess>

// Several seats on one club: two writer programs, each making 1,000 edits to its own
// lofts, pigeons and results at the same time, lose none and see no errors.
namespace {

class Seats : public EngineTest {};

TEST_P(Seats, TwoWritersInterleavedLoseNoEdit)
{
    const int edits = 1000;
    const QStringList seats{"A", "B"};
    for (const QString& seat : seats) {
        for (int j = 0; j < 10; ++j) {
            const QString row = QString("%1%2").arg(seat).arg(j);
            dm().insertRow("LCX_LoftData", {{"LoftNo", "L" + row}, {"LoftName", "-"}});
            dm().insertRow("LCX_PigData", {{"LoftNo", "L" + row}, {"PRingNo", "P" + row}, {"Comment", "-"}});
            dm().insertRow("LCX_PigRaceData", {{"LiberCode", "R1"}, {"LiberDate", QDate(2026, 5, 9)}, {"PRingNo", "P" + row}});
        }
    }
    QList<QProcess*> writers;
    for (const QString& seat : seats) {
        auto* p = new QProcess;
        p->start(SEAT_WRITER_EXE, {club().paths().udlFile(), seat, QString::number(edits)});
        writers << p;
    }
    for (QProcess* p : writers) {
        ASSERT_TRUE(p->waitForFinished(240000));
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        delete p;
    }
    // Row j of a kind last got the highest edit k with that kind and (k / 3) % 10 == j.
    auto lastEdit = [&](int kind, int j) {
        int last = -1;
        for (int k = 0; k < edits; ++k)
            if (k % 3 == kind && (k / 3) % 10 == j)
                last = k;
        return QString::number(last);
    };
    for (const QString& seat : seats) {
        for (int j = 0; j < 10; ++j) {
            const QString row = QString("%1%2").arg(seat).arg(j);
            EXPECT_EQ(dm().scalar("SELECT LoftName FROM LCX_LoftData WHERE LoftNo = ?", {"L" + row}).toString(), lastEdit(0, j));
            EXPECT_EQ(dm().scalar("SELECT Comment FROM LCX_PigData WHERE PRingNo = ?", {"P" + row}).toString(), lastEdit(1, j));
            EXPECT_EQ(dm().scalar("SELECT FlyTime FROM LCX_PigRaceData WHERE PRingNo = ?", {"P" + row}).toString(), lastEdit(2, j));
        }
        EXPECT_EQ(dm().scalar("SELECT count(*) FROM LCX_PigData WHERE PRingNo LIKE ?", {"N" + seat + "-%"}).toInt(), edits / 10);
    }
}

INSTANTIATE_ON_ENGINES(Seats);

} // namespace
