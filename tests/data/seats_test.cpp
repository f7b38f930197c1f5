#include "engine_param.h"
#include "raw_sql.h"

#include <QMap>
#include <QProcess>

#include <cstdio>
#include <memory>
#include <vector>

// Several seats on one club: two writer programs, each making 1,000 edits to its own
// lofts, pigeons and results at the same time, lose none and see no errors.
namespace {

class Seats : public EngineTest {
protected:
    // A loft, its pigeon and the pigeon's entry in race R1, all named after row.
    void addRows(const QString& row)
    {
        dm().insertRow("LCX_LoftData", {{"LoftNo", "L" + row}, {"LoftName", "-"}});
        dm().insertRow("LCX_PigData", {{"LoftNo", "L" + row}, {"PRingNo", "P" + row}, {"Comment", "-"}});
        dm().insertRow("LCX_PigRaceData", {{"LiberCode", "R1"}, {"LiberDate", QDate(2026, 5, 9)}, {"PRingNo", "P" + row}});
    }
    // Runs one writer per seat at the same time; the output of each, once all have ended
    // without a failure.
    QStringList runWriters(const QStringList& seats, int edits, const QStringList& mode = {})
    {
        std::vector<std::unique_ptr<QProcess>> writers;
        for (const QString& seat : seats) {
            writers.push_back(std::make_unique<QProcess>());
            writers.back()->start(SEAT_WRITER_EXE, QStringList{club().paths().udlFile(), seat, QString::number(edits)} + mode);
        }
        QStringList outputs;
        for (const auto& p : writers) {
            EXPECT_TRUE(p->waitForFinished(240000));
            EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
            outputs << QString::fromUtf8(p->readAllStandardOutput());
        }
        return outputs;
    }
};

TEST_P(Seats, TwoWritersInterleavedLoseNoEdit)
{
    const int edits = 1000;
    const QStringList seats{"A", "B"};
    for (const QString& seat : seats)
        for (int j = 0; j < 10; ++j)
            addRows(QString("%1%2").arg(seat).arg(j));
    runWriters(seats, edits);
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
            EXPECT_EQ(RawSql::scalar(dm(), "SELECT LoftName FROM LCX_LoftData WHERE LoftNo = ?", {"L" + row}).toString(), lastEdit(0, j));
            EXPECT_EQ(RawSql::scalar(dm(), "SELECT Comment FROM LCX_PigData WHERE PRingNo = ?", {"P" + row}).toString(), lastEdit(1, j));
            EXPECT_EQ(RawSql::scalar(dm(), "SELECT FlyTime FROM LCX_PigRaceData WHERE PRingNo = ?", {"P" + row}).toString(), lastEdit(2, j));
        }
        EXPECT_EQ(RawSql::scalar(dm(), "SELECT count(*) FROM LCX_PigData WHERE PRingNo LIKE ?", {"N" + seat + "-%"}).toInt(), edits / 10);
    }
}

// Both writers edit the same rows, each save checked against the row as read: every edit is
// applied or reported, and the applied ones form one chain per row (each read what the
// previous one wrote), ending in the stored value: none was overwritten unseen.
TEST_P(Seats, TwoWritersOnTheSameRowsApplyOrReportEveryEdit)
{
    const int edits = 300;
    const QStringList seats{"A", "B"};
    for (int j = 0; j < 2; ++j)
        addRows(QString("S%1").arg(j));
    const QStringList outputs = runWriters(seats, edits, {"same"});
    // (kind, row) -> value read -> value written, of every applied edit.
    QMap<QString, QMap<QString, QString>> chains;
    int applied = 0;
    int refused = 0;
    for (const QString& output : outputs) {
        const QStringList lines = output.split('\n', Qt::SkipEmptyParts);
        EXPECT_EQ(lines.size(), edits);
        for (const QString& line : lines) {
            const QStringList f = line.split(' ');
            if (f[0] == "refused") {
                ++refused;
                continue;
            }
            ASSERT_EQ(f.size(), 5) << line.toStdString();
            ++applied;
            QMap<QString, QString>& chain = chains[f[1] + f[2]];
            EXPECT_FALSE(chain.contains(f[3])) << "two saves read " << f[3].toStdString() << ": one was lost";
            chain.insert(f[3], f[4]);
        }
    }
    EXPECT_EQ(applied + refused, 2 * edits);
    std::printf("same rows: %d edits applied, %d reported as changed by the other seat\n", applied, refused);
    const QString stored[3] = {"SELECT LoftName FROM LCX_LoftData WHERE LoftNo = ?",
                               "SELECT Comment FROM LCX_PigData WHERE PRingNo = ?",
                               "SELECT BackTime FROM LCX_PigRaceData WHERE PRingNo = ?"};
    const QString initial[3] = {"-", "-", ""};
    for (int kind = 0; kind < 3; ++kind) {
        for (int j = 0; j < 2; ++j) {
            const QString row = QString("S%1").arg(j);
            const QMap<QString, QString>& chain = chains[QString::number(kind) + row];
            QString value = initial[kind];
            int steps = 0;
            while (chain.contains(value) && steps <= chain.size()) {
                value = chain[value];
                ++steps;
            }
            EXPECT_EQ(steps, chain.size()) << "kind " << kind << " row " << row.toStdString();
            EXPECT_EQ(RawSql::scalar(dm(), stored[kind], {(kind == 0 ? "L" : "P") + row}).toString(), value);
        }
    }
}

INSTANTIATE_ON_ENGINES(Seats);

} // namespace
