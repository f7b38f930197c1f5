// Backups and copies of a club of about 600,000 rows (5,000 lofts, 300,000 pigeons, 300,000
// race entries), on both engines, each beside its baseline, the engines' own bulk tools:
//   BM_BackNow/<engine>            "Back Now": backupDatabase into a new SQLite file
//   BM_BackNowBaseline             psql \copy of every table to CSV + sqlite3 .import into
//                                  a new club file (no conversion, no check)
//   BM_CopyToPostgres              --copy-to into an empty PostgreSQL schema (copyClubTo)
//   BM_CopyToPostgresBaseline      sqlite3 CSV export of every table + psql making the
//                                  tables and \copy into them, in an empty schema
// PostgreSQL runs when CLUB_TEST_PG names a server (scripts/pg-server.sh start); the bulk
// tools are psql and sqlite3. BACKUPS_BENCH_LOFTS scales the club (default 5,000 lofts).
#include "club_copy.h"
#include "club_schema.h"
#include "db_admin.h"
#include "db_backup.h"
#include "db_connect.h"
#include "dm_lcxs.h"
#include "synthetic_club.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

namespace {

// The value travels as state.range(0) through the Arg calls, so kSQLite must stay 0 and
// kPostgreSQL must stay 1.
enum Engine { kSQLite = 0, kPostgreSQL = 1 };

benchclub::ClubPlan nationalClub()
{
    benchclub::ClubPlan p;
    // Sets 60 pigeons per loft and one entry per pigeon, so the default 5,000 lofts give 300,000
    // pigeons and 300,000 entries. If BACKUPS_BENCH_LOFTS is set but not a number, Qt reads it as
    // 0 and the club has no lofts.
    p.lofts = qEnvironmentVariableIsSet("BACKUPS_BENCH_LOFTS") ? qEnvironmentVariableIntValue("BACKUPS_BENCH_LOFTS") : 5000;
    p.pigeonsPerLoft = 60;
    p.entries = p.lofts * p.pigeonsPerLoft;
    return p;
}

ConnectionSettings server() { return postgresFromConnInfo(qEnvironmentVariable("CLUB_TEST_PG")); }

QString newSchemaName()
{
    static int n = 0;
    // The process id keeps names apart between concurrent runs, and the counter keeps them apart
    // within one run. In pid 4242 the second call gives bkbench_4242_2.
    return QString("bkbench_%1_%2").arg(QCoreApplication::applicationPid()).arg(++n);
}

// The club on SQLite, and the same club copied into a PostgreSQL schema (made once).
struct Clubs {
    benchclub::Club sqlite;
    // The sum of count(*) over every club table. It is filled once and reported by each benchmark
    // as its "rows" counter.
    qint64 rows = 0;
    // Stays null until a benchmark needs PostgreSQL; it is then made once and shared by every
    // later benchmark.
    std::unique_ptr<benchclub::PostgresCopy> pg;
};

Clubs& clubs(bool withPostgres)
{
    // The SQLite club is built and counted on the first call only. It lives in this static until
    // the program exits, so all benchmarks measure the same data.
    static std::unique_ptr<Clubs> c;
    if (!c) {
        c = std::make_unique<Clubs>();
        c->sqlite = benchclub::create(nationalClub());
        {
            // The counting uses a named connection so the default connection is not disturbed. The
            // handle goes out of scope at the end of the inner block, before removeDatabase, so Qt
            // can drop the connection without it still being in use.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "rowcount");
            db.setDatabaseName(c->sqlite.dm->databaseFile());
            db.open();
            for (const TableDef& t : clubTables()) {
                QSqlQuery q(db);
                // A count query that fails adds nothing rather than stopping the run.
                if (q.exec(QString("SELECT count(*) FROM %1").arg(QLatin1String(t.name))) && q.next())
                    c->rows += q.value(0).toLongLong();
            }
        }
        QSqlDatabase::removeDatabase("rowcount");
    }
    // Only the first request that needs PostgreSQL copies the club there. A run that touches only
    // SQLite never contacts the server.
    if (withPostgres && !c->pg)
        c->pg = benchclub::copyToPostgres(*c->sqlite.dm, newSchemaName());
    return *c;
}

bool noServer(benchmark::State& state)
{
    // When no server is named, the benchmark is marked as skipped with an error, and the caller
    // returns before its timing loop.
    if (qEnvironmentVariableIsEmpty("CLUB_TEST_PG")) {
        state.SkipWithError("CLUB_TEST_PG is not set (scripts/pg-server.sh start)");
        return true;
    }
    return false;
}

// Runs a tool; throws with its error output when it fails.
void run(const QString& program, const QStringList& args, const QString& schema = {})
{
    QProcess p;
    if (!schema.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // PGOPTIONS sets psql's search_path, so unqualified table names resolve to the given
        // schema.
        env.insert("PGOPTIONS", "-c search_path=" + schema);
        p.setProcessEnvironment(env);
    }
    p.start(program, args);
    // waitForFinished(-1) waits with no time limit. A start failure, a crash and a non-zero exit
    // code all throw, with the tool's stderr in the message.
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error((program + ": " + QString::fromLocal8Bit(p.readAllStandardError())).toStdString());
}

QString columnList(const TableDef& t)
{
    // Joins the column names in schema order, e.g. "LoftNo,LoftName". Export and import both use
    // it, so the CSV columns line up with the target table.
    QStringList cols;
    for (const ColumnDef& c : t.columns)
        cols << QLatin1String(c.name);
    return cols.join(',');
}

void BM_BackNow(benchmark::State& state)
{
    const Engine engine = Engine(state.range(0));
    if (engine == kPostgreSQL && noServer(state))
        return;
    state.SetLabel(engine == kSQLite ? "SQLite" : "PostgreSQL");
    Clubs& c = clubs(engine == kPostgreSQL);
    // On PostgreSQL the source is the copied schema; backupDatabase writes a SQLite file from
    // either engine, to the same path each iteration.
    TdmLCXS& dm = engine == kSQLite ? *c.sqlite.dm : *c.pg->dm;
    QTemporaryDir dir;
    for (auto _ : state) {
        QString error;
        if (!backupDatabase(dm, dir.filePath("club_261213.Bak"), &error))
            state.SkipWithError(error.toStdString().c_str());
    }
    state.counters["rows"] = double(c.rows);
}
BENCHMARK(BM_BackNow)->Arg(kSQLite)->Arg(kPostgreSQL)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

void BM_BackNowBaseline(benchmark::State& state)
{
    if (noServer(state))
        return;
    // The source is always the PostgreSQL copy, so this baseline pairs with BM_BackNow/PostgreSQL.
    Clubs& c = clubs(true);
    QTemporaryDir dir;
    for (auto _ : state) {
        const QString file = dir.filePath("baseline.bak");
        // Deleting the previous iteration's file makes each iteration build a new database.
        QFile::remove(file);
        QString error;
        if (!createSqliteClubDatabase(file, &error))
            throw std::runtime_error(error.toStdString());
        // With -bail, sqlite3 stops at the first failing command, so run() sees a non-zero exit.
        // The dot-commands given as arguments run in order on the opened file.
        QStringList imports{"-bail", file, ".mode csv"};
        for (const TableDef& t : clubTables()) {
            const QString csv = dir.filePath(QString("%1.csv").arg(QLatin1String(t.name)));
            // Each table gets its own psql process, which exports that table's columns to its own
            // CSV file.
            run("psql", {"-q", "-v", "ON_ERROR_STOP=1", qEnvironmentVariable("CLUB_TEST_PG"), "-c",
                         QString("\\copy (SELECT %1 FROM %2) TO '%3' CSV").arg(columnList(t), QLatin1String(t.name), csv)},
                c.pg->schema);
            imports << QString(".import %1 %2").arg(csv, QLatin1String(t.name));
        }
        // The tables already exist from createSqliteClubDatabase, so .import treats every CSV line
        // as data. That matches the headerless CSV that psql writes.
        run("sqlite3", imports);
    }
    state.counters["rows"] = double(c.rows);
}
BENCHMARK(BM_BackNowBaseline)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

void BM_CopyToPostgres(benchmark::State& state)
{
    if (noServer(state))
        return;
    Clubs& c = clubs(false);
    for (auto _ : state) {
        ConnectionSettings s = server();
        s.schema = newSchemaName();
        QString error;
        // Schema creation is timed here, together with copyClubTo, because it is part of the
        // copy's cost.
        if (!createPostgresSchema(s, s.schema, &error))
            throw std::runtime_error(error.toStdString());
        QList<TableDigest> copied;
        const bool ok = copyClubTo(*c.sqlite.dm, s, &copied, &error);
        // Only the drop is left out of the timing. The schema is dropped even when the copy
        // failed, so no schema is left behind.
        state.PauseTiming();
        dropPostgresSchema(server(), s.schema);
        state.ResumeTiming();
        if (!ok)
            state.SkipWithError(error.toStdString().c_str());
    }
    state.counters["rows"] = double(c.rows);
}
BENCHMARK(BM_CopyToPostgres)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

void BM_CopyToPostgresBaseline(benchmark::State& state)
{
    if (noServer(state))
        return;
    Clubs& c = clubs(false);
    QTemporaryDir dir;
    for (auto _ : state) {
        // In this baseline, creating the empty schema is kept out of the timing.
        state.PauseTiming();
        ConnectionSettings s = server();
        s.schema = newSchemaName();
        QString error;
        if (!createPostgresSchema(s, s.schema, &error))
            throw std::runtime_error(error.toStdString());
        state.ResumeTiming();
        QStringList exports{"-bail", c.sqlite.dm->databaseFile(), ".mode csv"};
        QStringList copies;
        for (const TableDef& t : clubTables()) {
            const QString csv = dir.filePath(QString("%1.csv").arg(QLatin1String(t.name)));
            // .once sends only the next query's output to the file, so each SELECT fills its own
            // CSV.
            exports << ".once " + csv << QString("SELECT %1 FROM %2;").arg(columnList(t), QLatin1String(t.name));
            copies << QString("\\copy %1 (%2) FROM '%3' CSV").arg(QLatin1String(t.name), columnList(t), csv);
        }
        run("sqlite3", exports);
        // The tables are made in the same run, as --copy-to makes them.
        QStringList args{"-q", "-v", "ON_ERROR_STOP=1", qEnvironmentVariable("CLUB_TEST_PG"), "-c", "BEGIN"};
        // All -c commands run in order in one psql session, so the BEGIN and COMMIT around them
        // make schema creation and the copies one transaction. ON_ERROR_STOP=1 ends psql with a
        // non-zero exit at the first error.
        for (const QString& sql : schemaStatements(DbEngine::PostgreSQL))
            args << "-c" << sql;
        for (const QString& copy : copies)
            args << "-c" << copy;
        args << "-c" << "COMMIT";
        // The search_path set through PGOPTIONS points the schema statements and every \copy at
        // the new schema.
        run("psql", args, s.schema);
        state.PauseTiming();
        dropPostgresSchema(server(), s.schema);
        state.ResumeTiming();
    }
    state.counters["rows"] = double(c.rows);
}
BENCHMARK(BM_CopyToPostgresBaseline)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

} // namespace
