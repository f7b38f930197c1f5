/*
 * Describes the club database as a fixed list of tables, each with columns, plain indexes and
 * unique keys, and turns it into CREATE statements for SQLite or PostgreSQL. buildTables runs once
 * to fill a function-local static that clubTables returns, so the pointers from findTable and
 * findColumn stay valid for the program's life. createClubSchema executes every statement in list
 * order and stops at the first failure. checkClubSchema tests an open database for each table and
 * for every column not marked as added later.
 */
#include "club_schema.h"

#include "db_error.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

using T = ColumnType;

// Widths follow the entry fields: loft numbers take 12 characters, country ring codes
// such as "FRANCE" 6, and a composed ring number up to 23, so those columns are wider
// than the historical file had them.
constexpr int kLoftNo = 12;
// Used for every PRingNo column, in LCX_PigRaceData and LCX_PigData alike.
constexpr int kRingNo = 25;

QList<TableDef> buildTables()
{
    // Each entry gives the table name, its columns as name, type and width (width only matters for
    // Text), its plain indexes and, where present, its unique keys. A fourth column field of true,
    // as on OtherVari, marks a column that checkClubSchema does not require. List order is the
    // order of creation.
    return {
        {"LCX_LoftData",
         {{"AssociationCode", T::Text, 10}, {"LoftNo", T::Text, kLoftNo}, {"LoftName", T::Text, 30},
          {"Street", T::Text, 50}, {"City", T::Text, 30}, {"PostCode", T::Text, 10},
          {"PhoneNo", T::Text, 15}, {"EMail", T::Text, 50}, {"LoftLon", T::Text, 15},
          {"LoftLat", T::Text, 15}, {"Notes", T::Memo}, {"UpdateTime", T::DateTime}},
         {{"LoftNo"}, {"LoftName"}}},
        {"LCX_LoftClocks",
         {{"LoftNo", T::Text, kLoftNo}, {"ClockID", T::Text, 10}, {"LastSynchDate", T::DateTime},
          {"SynchStat", T::Small}},
         {{"LoftNo", "ClockID"}, {"ClockID"}}},
        {"LCX_RaceData",
         {{"ClubID", T::Text, 10}, {"LiberCode", T::Text, 8}, {"LiberSite", T::Text, 20},
          {"LiberSiteAbbr", T::Text, 10}, {"LiberDate", T::DateTime}, {"LiberTime", T::DateTime},
          {"LiberLon", T::Text, 10}, {"LiberLat", T::Text, 10}, {"Updatetime", T::DateTime},
          {"SynchFlag", T::Boolean}, {"RaceCode", T::Text, 8}},
         {{"LiberCode", "LiberDate"}, {"RaceCode"}}},
        {"LCX_PigRaceData",
         {{"ClubID", T::Text, 10}, {"LiberCode", T::Text, 8}, {"LiberDate", T::DateTime},
          {"PRingNo", T::Text, kRingNo}, {"BackTime", T::Text, 25}, {"FlyTime", T::Text, 10},
          {"FlySpeed", T::Float}, {"Dist", T::Integer}, {"RandomCode", T::Small},
          {"ClockID", T::Text, 10}, {"UID_Real", T::Text, 8}, {"TimeVari", T::Integer},
          {"MarkedTime", T::DateTime}, {"RealRandom", T::Text, 2},
          // The deviation typed with an other-clock arrival (member's check minus master's),
          // kept so a recalculation applies it again; null for arrivals read from a clock.
          {"OtherVari", T::Integer, 0, true}},
         {{"LiberCode", "LiberDate", "PRingNo"}, {"PRingNo"}}},
        {"LCX_PigData",
         {{"LoftNo", T::Text, kLoftNo}, {"PRingNo", T::Text, kRingNo}, {"RCountry", T::Text, 6},
          {"RYear", T::Text, 4}, {"RRegNumber", T::Text, 7}, {"Sex", T::Text, 1},
          {"E_Ring", T::Text, 8}, {"ColorType", T::Text, 4}, {"Comment", T::Memo},
          {"ActiveStat", T::Boolean}, {"Updatetime", T::DateTime}, {"SynchFlag", T::Boolean},
          {"RandomCode", T::Small}, {"UID", T::Text, 8}, {"CreateDate", T::DateTime},
          {"AssignDate", T::DateTime}, {"RRegLetter", T::Text, 5}, {"Team", T::Text, 1}},
         {{"PRingNo"}, {"LoftNo", "PRingNo"}, {"UID"}, {"E_Ring"}}},
        {"LCX_ClubData",
         {{"ClubID", T::Text, 10}, {"ClubName", T::Text, 50}, {"Street", T::Text, 50},
          {"City", T::Text, 30}, {"PostCode", T::Text, 10}, {"AssociationCode", T::Text, 10},
          {"Logo", T::Text, 100}, {"Language", T::Small}, {"Mode", T::Small},
          {"DBBackupDays", T::Small}},
         {}},
        {"LCX_SunSet_SunRise",
         {{"RaceCode", T::Text, 8}, {"RaceDate", T::DateTime}, {"SunSet", T::DateTime},
          {"SunRise", T::DateTime}, {"Location", T::Text, 30}},
         {{"RaceCode"}}},
        {"LCX_FeatherColor", {{"ColorType", T::Text, 4}, {"FeathColor", T::Text, 20}}, {{"ColorType"}}},
        {"LCX_ClubMap", {{"ClubID", T::Text, 10}, {"ClubName", T::Text, 50}}, {{"ClubID"}}},
        {"LCX_LiberateSite",
         {{"LiberCode", T::Text, 8}, {"LiberSite", T::Text, 50}, {"LiberSiteAbbr", T::Text, 20},
          {"LiberLon", T::Text, 10}, {"LiberLat", T::Text, 10}},
         {{"LiberCode"}}},
        {"LCX_LoftLibPointDist",
         {{"LiberCode", T::Text, 8}, {"LoftNo", T::Text, kLoftNo}, {"Miles", T::Integer},
          {"Yards", T::Integer}, {"LoftName", T::Text, 30}},
         {{"LoftNo"}},
         // One distance per site and loft: a second row would list every entry twice.
         {{"LiberCode", "LoftNo"}}},
        {"LCX_RaceClockTime",
         {{"LiberCode", T::Text, 10}, {"LiberDate", T::DateTime}, {"LoftNo", T::Text, kLoftNo},
          {"ClockID", T::Text, 10}, {"DLMarkedTime", T::DateTime}, {"ULMasterTime", T::DateTime},
          {"ULClockTime", T::DateTime}},
         {{"LiberCode", "LiberDate", "LoftNo"}, {"LiberCode", "LiberDate", "ClockID"}}},
    };
}

} // namespace

QString columnTypeText(const ColumnDef& c, DbEngine engine)
{
    const bool pg = engine == DbEngine::PostgreSQL;
    switch (c.type) {
    // Text takes its width as the VARCHAR length, e.g. LoftNo gives VARCHAR(12); Memo becomes TEXT
    // without a width.
    case T::Text: return QString("VARCHAR(%1)").arg(c.size);
    case T::Memo: return "TEXT";
    // Only DateTime and Float differ between the engines: PostgreSQL gets TIMESTAMP and DOUBLE
    // PRECISION.
    case T::DateTime: return pg ? "TIMESTAMP" : "DATETIME";
    case T::Integer: return "INTEGER";
    case T::Small: return "SMALLINT";
    case T::Float: return pg ? "DOUBLE PRECISION" : "DOUBLE";
    case T::Boolean: return "BOOLEAN";
    }
    // Reached only for a value outside the listed enumerators, giving an empty type.
    return {};
}

const QList<TableDef>& clubTables()
{
    // Built on first use; C++ makes that initialisation thread-safe.
    static const QList<TableDef> tables = buildTables();
    return tables;
}

const TableDef* findTable(const QString& name)
{
    // Matched without regard to case, so "lcx_loftdata" finds LCX_LoftData; the pointer points
    // into the static list.
    for (const TableDef& t : clubTables())
        if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

QStringList tableStatements(const TableDef& t, DbEngine engine, bool ifNotExists)
{
    // The prefix goes on CREATE TABLE and the plain indexes only.
    const QString maybe = ifNotExists ? QStringLiteral("IF NOT EXISTS ") : QString();
    QStringList cols;
    for (const ColumnDef& c : t.columns)
        cols << QString("%1 %2").arg(QLatin1String(c.name), columnTypeText(c, engine));
    QStringList out;
    out << QString("CREATE TABLE %1%2 (%3)").arg(maybe, QLatin1String(t.name), cols.join(", "));
    int n = 0;
    for (const QStringList& idx : t.indexes)
        out << QString("CREATE INDEX %1IX_%2_%3 ON %2 (%4)").arg(maybe, QLatin1String(t.name)).arg(++n).arg(idx.join(", "));
    // Unique indexes always carry IF NOT EXISTS, whatever ifNotExists says; LCX_LoftLibPointDist
    // gets UX_LCX_LoftLibPointDist_1 on (LiberCode, LoftNo).
    for (int u = 1; u <= t.uniqueKeys.size(); ++u)
        out << uniqueIndexStatement(t, u);
    return out;
}

QStringList schemaStatements(DbEngine engine)
{
    QStringList out;
    // Called with ifNotExists false, so executing these statements fails on a database that
    // already holds any club table.
    for (const TableDef& t : clubTables())
        out << tableStatements(t, engine, false);
    return out;
}

QString uniqueIndexName(const TableDef& table, int n)
{
    return QString("UX_%1_%2").arg(QLatin1String(table.name)).arg(n);
}

QString uniqueIndexStatement(const TableDef& table, int n)
{
    // n is 1-based and must lie between 1 and the number of unique keys, since it indexes
    // uniqueKeys at n - 1.
    return QString("CREATE UNIQUE INDEX IF NOT EXISTS %1 ON %2 (%3)")
        .arg(uniqueIndexName(table, n), QLatin1String(table.name), table.uniqueKeys.at(n - 1).join(", "));
}

const ColumnDef* findColumn(const QString& table, const QString& column)
{
    const TableDef* t = findTable(table);
    if (!t)
        return nullptr;
    for (const ColumnDef& c : t->columns)
        if (column.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

int columnWidth(const QString& table, const QString& column)
{
    const ColumnDef* c = findColumn(table, column);
    // Gives 0 for an unknown table or column and for any non-Text column, e.g. PRingNo of
    // LCX_PigData gives 25 and Dist of LCX_PigRaceData gives 0.
    return c && c->type == ColumnType::Text ? c->size : 0;
}

void createClubSchema(QSqlDatabase& db, DbEngine engine)
{
    QSqlQuery q(db);
    // Statements already executed stay in place when one fails; callers that must leave nothing
    // behind run this inside their own transaction.
    for (const QString& sql : schemaStatements(engine))
        if (!q.exec(sql))
            throw DbError(QString("Cannot create the club database: %1").arg(q.lastError().text()));
}

QString checkClubSchema(QSqlDatabase& db)
{
    for (const TableDef& t : clubTables()) {
        QSqlQuery q(db);
        // A query over the table tells whether it exists and gives its column names on
        // every engine; no rows are read.
        if (!q.exec(QString("SELECT * FROM %1 WHERE 1=0").arg(QLatin1String(t.name))))
            return QString("table %1 is missing").arg(QLatin1String(t.name));
        const QSqlRecord rec = q.record();
        // Columns marked addedLater may be absent, so a database made before they existed still
        // passes.
        for (const ColumnDef& c : t.columns)
            if (!c.addedLater && rec.indexOf(QLatin1String(c.name)) < 0)
                return QString("table %1 has no column %2").arg(QLatin1String(t.name), QLatin1String(c.name));
    }
    // An empty string means every table and required column was found; otherwise only the first
    // problem is reported.
    return {};
}
