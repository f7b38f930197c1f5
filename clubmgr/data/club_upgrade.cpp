/*
 * Brings an opened club database up to the current schema in two passes. First every table gets
 * its columns flagged as added later. Then each unique key whose index is absent is created in a
 * transaction of its own. Before the loft-distance table's index is built, rows that share a site
 * and loft are merged so the index can be made, and the merged pairs come back as notes for the
 * user.
 */
#include "club_upgrade.h"

#include "club_schema.h"
#include "db_error.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace {

QString errorOf(const QSqlQuery& q)
{
    const QString t = q.lastError().databaseText().trimmed();
    return t.isEmpty() ? q.lastError().text() : t;
}

QSqlQuery run(QSqlDatabase& db, const QString& sql, const QVariantList& params = {})
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Without parameters the statement runs directly; with them it is prepared and the values are
    // bound in order to its ? placeholders.
    bool ok = params.isEmpty() ? q.exec(sql) : q.prepare(sql);
    if (ok && !params.isEmpty()) {
        for (const QVariant& p : params)
            q.addBindValue(p);
        ok = q.exec();
    }
    if (!ok)
        throw DbError(QString("Cannot bring the club database up to date: %1").arg(errorOf(q)));
    return q;
}

QStringList missingColumns(QSqlDatabase& db, const TableDef& t)
{
    QSqlQuery q(db);
    QStringList out;
    // A query that matches no row still gives the table's column list in its record; if the table
    // cannot be read, no column is reported missing.
    if (!q.exec(QString("SELECT * FROM %1 WHERE 1=0").arg(QLatin1String(t.name))))
        return out;
    const QSqlRecord rec = q.record();
    for (const ColumnDef& c : t.columns)
        if (c.addedLater && rec.indexOf(QLatin1String(c.name)) < 0)
            out << QLatin1String(c.name);
    return out;
}

void addMissingColumns(QSqlDatabase& db, DbEngine engine, const TableDef& t)
{
    for (const QString& name : missingColumns(db, t)) {
        const ColumnDef* c = findColumn(QLatin1String(t.name), name);
        QSqlQuery q(db);
        if (q.exec(QString("ALTER TABLE %1 ADD COLUMN %2 %3").arg(QLatin1String(t.name), name, columnTypeText(*c, engine))))
            continue;
        // Another program opening the same file may have added it just now.
        if (missingColumns(db, t).contains(name))
            throw DbError(QString("Cannot add the column %1 to %2: %3").arg(name, QLatin1String(t.name), errorOf(q)));
    }
}

bool indexExists(QSqlDatabase& db, DbEngine engine, const QString& name)
{
    // PostgreSQL folds unquoted index names to lower case, so the name is looked up lowered there,
    // while SQLite keeps it as written.
    QSqlQuery q = engine == DbEngine::SQLite
        ? run(db, "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?", {name})
        : run(db, "SELECT count(*) FROM pg_indexes WHERE schemaname = current_schema() AND indexname = ?",
              {name.toLower()});
    return q.next() && q.value(0).toInt() > 0;
}

// Keeps one row per site and loft: the first that holds a distance, else the first. Returns
// "site/loft" of every pair that was merged.
QStringList mergeDuplicateDistances(QSqlDatabase& db)
{
    QSqlQuery groups = run(db, "SELECT LiberCode, LoftNo FROM LCX_LoftLibPointDist WHERE LiberCode IS NOT NULL "
                               "AND LoftNo IS NOT NULL GROUP BY LiberCode, LoftNo HAVING count(*) > 1 "
                               "ORDER BY LiberCode, LoftNo");
    QList<QPair<QString, QString>> keys;
    while (groups.next())
        keys.append({groups.value(0).toString(), groups.value(1).toString()});
    QStringList merged;
    for (const auto& [code, loft] : keys) {
        QSqlQuery rows = run(db, "SELECT Miles, Yards, LoftName FROM LCX_LoftLibPointDist WHERE LiberCode = ? AND LoftNo = ?",
                             {code, loft});
        QVariantList kept;
        while (rows.next()) {
            // A row counts as having a distance when miles or yards is positive.
            const bool hasDistance = rows.value(1).toLongLong() > 0 || rows.value(0).toLongLong() > 0;
            // The first row is kept unless it lacks a distance and a later one has it; slot 3 of
            // kept records whether the kept row had one. E.g. rows (0,0), (5,100), (7,0): the
            // second replaces the first and the third is ignored.
            if (kept.isEmpty() || (hasDistance && kept.value(3).toBool() == false))
                kept = {rows.value(0), rows.value(1), rows.value(2), hasDistance};
        }
        // All rows of the pair are deleted and the kept values inserted once, so the pair ends
        // with a single row.
        run(db, "DELETE FROM LCX_LoftLibPointDist WHERE LiberCode = ? AND LoftNo = ?", {code, loft});
        run(db, "INSERT INTO LCX_LoftLibPointDist (LiberCode, LoftNo, Miles, Yards, LoftName) VALUES (?, ?, ?, ?, ?)",
            {code, loft, kept.value(0), kept.value(1), kept.value(2)});
        merged << code + "/" + loft;
    }
    return merged;
}

} // namespace

QStringList upgradeClubSchema(QSqlDatabase& db, DbEngine engine)
{
    QStringList notes;
    for (const TableDef& t : clubTables())
        addMissingColumns(db, engine, t);
    for (const TableDef& t : clubTables()) {
        for (int n = 1; n <= t.uniqueKeys.size(); ++n) {
            // An existing index means the key was already handled, so a current file goes through
            // this loop without a change.
            if (indexExists(db, engine, uniqueIndexName(t, n)))
                continue;
            if (!db.transaction())
                throw DbError(QString("Cannot bring the club database up to date: %1").arg(db.lastError().text()));
            try {
                QStringList merged;
                // The merge runs in the same transaction as the index, so duplicates are removed
                // only if the index is then created.
                if (QLatin1String(t.name) == QLatin1String("LCX_LoftLibPointDist"))
                    merged = mergeDuplicateDistances(db);
                run(db, uniqueIndexStatement(t, n));
                if (!db.commit())
                    throw DbError(QString("Cannot bring the club database up to date: %1").arg(db.lastError().text()));
                if (!merged.isEmpty()) {
                    // At most ten pairs are named; e.g. 13 merged pairs show ten, then "and 3
                    // more".
                    QStringList shown = merged.mid(0, 10);
                    if (merged.size() > shown.size())
                        shown << QString("and %1 more").arg(merged.size() - shown.size());
                    notes << QString("The loft distances held %1 site and loft pair(s) more than once; each now has "
                                     "one row, the one with a distance (site/loft: %2).")
                                 .arg(merged.size())
                                 .arg(shown.join(", "));
                }
            } catch (...) {
                // Any failure undoes this key's merge and index; keys handled before stay
                // committed.
                db.rollback();
                throw;
            }
        }
    }
    return notes;
}
