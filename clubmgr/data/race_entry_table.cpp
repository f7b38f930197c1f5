/*
 * Statements on LCX_PigRaceData: table-wide helpers that neither check locks nor audit, and in
 * entryq the writes that refuse a locked race and leave audit rows. A race is matched by LiberCode
 * and a half-open LiberDate range from the day to the next day, so a LiberDate stored with a time
 * of day still matches. deleteRaceEntries and writeEntryArrival open their own transaction;
 * writeEntryArrival can compare the entry with a page's earlier read and refuse if it changed.
 * EntryResultRewriter reads a race's stored results once, skips entries that would not change,
 * updates the rest singly on SQLite or 500 at a time on PostgreSQL, and queues audit rows;
 * finish() must run before the caller commits.
 */
#include "race_entry_table.h"

#include "data_sql.h"
#include "db_transaction.h"
#include "db_values.h"
#include "dm_lcxs.h"
#include "entry_where.h"
#include "race_entry_audit.h"

#include <QHash>
#include <QSqlQuery>

int countRaceEntries(TdmLCXS& dm)
{
    // Counts the rows of all races together, with no filter.
    return DataSql::scalar(dm, QStringLiteral("SELECT count(*) FROM LCX_PigRaceData")).toInt();
}

void copyRaceEntries(TdmLCXS& dm, const QString& liberCode, const QDate& from, const QDate& to)
{
    // Only the listed columns are copied; LiberDate of the copies is `to` as given, while code,
    // ring number and results come from the source entries.
    DataSql::exec(dm,
                  "INSERT INTO LCX_PigRaceData (ClubID, LiberCode, LiberDate, PRingNo, BackTime, FlyTime, FlySpeed, "
                  "Dist, ClockID, TimeVari) SELECT ClubID, LiberCode, ?, PRingNo, BackTime, FlyTime, FlySpeed, Dist, "
                  "ClockID, TimeVari FROM LCX_PigRaceData WHERE LiberCode = ? AND LiberDate >= ? AND LiberDate < ?",
                  {to, liberCode, from, from.addDays(1)});
}

void clearRaceArrivals(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate)
{
    // No lock check and no audit row here; FlyTime, FlySpeed and Dist keep their values.
    DataSql::exec(dm,
                  "UPDATE LCX_PigRaceData SET BackTime = NULL, RealRandom = NULL WHERE LiberCode = ? AND "
                  "LiberDate >= ? AND LiberDate < ?",
                  {liberCode, liberDate, liberDate.addDays(1)});
}

namespace entryq {

namespace {

// The result fields of an entry as the audit trail shows them.
struct ResultTexts {
    QVariant backTime, flyTime, flySpeed, dist;

    static QString text(const QVariant& v, bool speed) {
        // Null and empty text both become empty, so they never differ from each other in the
        // audit.
        if (v.isNull() || v.toString().isEmpty()) return {};
        // Speed gets three decimals, so 1234.5 shows as "1234.500" on both sides of a comparison.
        return speed ? QString::number(v.toDouble(), 'f', 3) : v.toString();
    }
    QList<entryaudit::FieldChange> changesTo(const ResultTexts& now, bool withBackTime) const {
        QList<entryaudit::FieldChange> out;
        // BackTime is compared only when asked, since a recalculation does not write it.
        if (withBackTime) out.append({"BackTime", text(backTime, false), text(now.backTime, false)});
        out.append({"FlyTime", text(flyTime, false), text(now.flyTime, false)});
        out.append({"FlySpeed", text(flySpeed, true), text(now.flySpeed, true)});
        out.append({"Dist", text(dist, false), text(now.dist, false)});
        return out;
    }
};

QVariantList raceKey(const QString& liberCode, const QDate& day) {
    // Day and next day bound a half-open range: any LiberDate from the day's midnight up to, but
    // not including, the next midnight.
    return {liberCode, day, day.addDays(1)};
}

}  // namespace

int deleteRaceEntries(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate) {
    DbTransaction tx(dm);
    // Checked inside the transaction, before anything is counted or deleted.
    entryaudit::requireUnlocked(dm, liberCode, liberDate);
    // Arrived entries are those with a BackTime that is neither null nor empty; the count only
    // feeds the audit text.
    const int arrived = DataSql::scalar(dm, "SELECT COUNT(*) FROM LCX_PigRaceData WHERE LiberCode = ? AND LiberDate >= ? "
                                  "AND LiberDate < ? AND BackTime IS NOT NULL AND BackTime <> ''",
                                  raceKey(liberCode, liberDate)).toInt();
    const int deleted = DataSql::execute(dm, 
        "DELETE FROM LCX_PigRaceData WHERE LiberCode = ? AND LiberDate >= ? AND LiberDate < ?",
        raceKey(liberCode, liberDate));
    // Nothing deleted gives no audit row; 40 deleted with 12 arrived gives old "40 (12 arrived)"
    // and new "0", with an empty ring number for the whole race.
    if (deleted > 0)
        entryaudit::record(dm, liberCode, liberDate, entryaudit::kDeletion, {},
                           {{"entries", QString("%1 (%2 arrived)").arg(deleted).arg(arrived), "0"}});
    tx.commit();
    return deleted;
}

void markEntry(TdmLCXS& dm, const QString& clubId, const QString& liberCode, const QDate& liberDate,
               const QString& pRingNo, int randomCode, const QDateTime& markedTime)
{
    // Update or insert in one transaction, so two seats never both insert.
    DbTransaction tx(dm);
    // Only RandomCode and MarkedTime change here, so neither the lock nor the audit trail is
    // consulted.
    const int changed = DataSql::execute(dm, "UPDATE LCX_PigRaceData SET RandomCode = ?, MarkedTime = ? "
                                   "WHERE " + QString(kEntryWhere),
                                   {randomCode, markedTime, pRingNo, liberCode, liberDate, liberDate.addDays(1)});
    // Zero rows updated means the pigeon has no entry in the race yet, so it is added.
    if (changed == 0)
        DataSql::exec(dm, "INSERT INTO LCX_PigRaceData (ClubID, LiberCode, LiberDate, PRingNo, RandomCode, MarkedTime) "
                "VALUES (?, ?, ?, ?, ?, ?)",
                {clubId, liberCode, liberDate, pRingNo, randomCode, markedTime});
    tx.commit();
}

std::optional<QString> entryBackTime(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate,
                                     const QString& pRingNo) {
    QSqlQuery q = DataSql::exec(dm, "SELECT BackTime FROM LCX_PigRaceData WHERE LiberCode = ? AND PRingNo = ? "
                          "AND LiberDate >= ? AND LiberDate < ?",
                          {liberCode, pRingNo, liberDate, liberDate.addDays(1)});
    if (!q.next()) return std::nullopt;
    // A null BackTime becomes empty text, which tells an entry without arrival from no entry at
    // all.
    return q.value(0).toString();
}

bool writeEntryArrival(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate,
                       const QString& pRingNo, const EntryArrival& a,
                       const std::optional<ArrivalAsRead>& asRead) {
    DbTransaction tx(dm);
    entryaudit::requireUnlocked(dm, liberCode, liberDate);
    QSqlQuery old = DataSql::exec(dm, "SELECT BackTime, FlyTime, FlySpeed, Dist FROM LCX_PigRaceData WHERE LiberCode = ? AND "
                            "PRingNo = ? AND LiberDate >= ? AND LiberDate < ?",
                            {liberCode, pRingNo, liberDate, liberDate.addDays(1)});
    const bool hadEntry = old.next();
    const ResultTexts before = hadEntry ? ResultTexts{old.value(0), old.value(1), old.value(2), old.value(3)}
                                        : ResultTexts{};
    // nullopt when there is no entry and a null BackTime becomes empty text, so the comparison
    // with the page's read treats null and empty alike and "no entry" only equals "no entry".
    const std::optional<QString> storedBack =
        hadEntry ? std::optional<QString>(old.value(0).toString()) : std::nullopt;
    old.finish();
    // Returning without commit leaves nothing written (and an enclosing save uncommitted).
    if (asRead && storedBack != asRead->backTime) return false;
    // Recorded before the update; if the update then returns false, the audit row is left
    // uncommitted along with everything else.
    entryaudit::record(dm, liberCode, liberDate, entryaudit::kTyped, pRingNo,
                       before.changesTo({a.backTime, a.flyTime, a.flySpeed, a.dist}, true));
    QString update =
        "UPDATE LCX_PigRaceData SET BackTime = ?, FlyTime = ?, FlySpeed = ?, Dist = ?, OtherVari = ? WHERE "
        "LiberCode = ? AND PRingNo = ? AND LiberDate >= ? AND LiberDate < ?";
    // The deviation goes to OtherVari, where a recalculation applies it again.
    QVariantList params{a.backTime, a.flyTime, a.flySpeed, a.dist, a.deviation, liberCode, pRingNo, liberDate,
                        liberDate.addDays(1)};
    // The extra condition applies only when the page read an entry; a page that saw none falls
    // through to the insert.
    if (asRead && storedBack) {
        // Checked again in the statement: on PostgreSQL another seat may have changed the
        // entry between the read above and this update.
        update += " AND COALESCE(BackTime, '') = ?";
        // Matches the COALESCE above, which turns a stored NULL into an empty string before
        // comparing.
        params << (storedBack->isEmpty() ? QVariant(QStringLiteral("")) : QVariant(*storedBack));   // '', not NULL
    }
    const int changed = DataSql::execute(dm, update, params);
    // The entry existed but no row matched the guarded update: it changed after the read, so
    // nothing is written.
    if (changed == 0 && asRead && hadEntry) return false;
    // Reached when no entry exists, so the arrival creates it with the given club.
    if (changed == 0)
        DataSql::exec(dm, "INSERT INTO LCX_PigRaceData (ClubID, LiberCode, LiberDate, PRingNo, BackTime, FlyTime, "
                "FlySpeed, Dist, OtherVari) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {a.clubId, liberCode, liberDate, pRingNo, a.backTime, a.flyTime, a.flySpeed, a.dist,
                 a.deviation});
    tx.commit();
    return true;
}

namespace {

// An entry's results as stored, before a recalculation writes them.
struct StoredResult {
    // Kept as the database returned it, so the rewriter can match an entry by the exact stored
    // value.
    QVariant liberDate;   // the entry's LiberDate as stored
    QVariant flyTime, flySpeed, dist;

    // Same only with matching types as well as values: a FlySpeed stored as text, or a Dist that
    // is not an integer type, counts as different and is rewritten.
    bool sameAs(const QString& newFlyTime, double newFlySpeed, int newDist) const {
        const auto isInteger = [](const QVariant& v) {
            const int t = v.metaType().id();
            return t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::UInt ||
                   t == QMetaType::ULongLong;
        };
        // A null FlyTime is never the same, so such an entry always gets its update.
        return !flyTime.isNull() && flyTime.toString() == newFlyTime &&
               flySpeed.metaType().id() == QMetaType::Double && flySpeed.toDouble() == newFlySpeed &&
               isInteger(dist) && dist.toLongLong() == newDist;
    }
};

// The update of many entries' results by one statement: the new values joined to the
// entries by their keys. The types are named, as PostgreSQL cannot infer them from a list.
QString updateFor(int rows) {
    // Only the first row names the types; the later rows take theirs from it.
    QStringList values{QStringLiteral("(CAST(? AS TIMESTAMP), CAST(? AS VARCHAR), CAST(? AS VARCHAR), "
                                      "CAST(? AS DOUBLE PRECISION), CAST(? AS INTEGER))")};
    // For 3 rows this makes three groups and 15 placeholders, plus the final one for LiberCode.
    for (int i = 1; i < rows; ++i) values << QStringLiteral("(?, ?, ?, ?, ?)");
    // The last placeholder, e.LiberCode, is filled by the fixed list given to BatchedSql in the
    // constructor.
    return QStringLiteral("UPDATE LCX_PigRaceData AS e SET FlyTime = v.f, FlySpeed = v.s, Dist = v.d FROM (VALUES ") +
           values.join(QStringLiteral(", ")) +
           QStringLiteral(") AS v(ld, r, f, s, d) WHERE e.LiberCode = ? AND e.LiberDate = v.ld AND e.PRingNo = v.r");
}

}  // namespace

struct EntryResultRewriter::Parts {
    TdmLCXS& dm;
    QString liberCode;
    QDate liberDate;
    bool lockChecked = false;
    // A list, since one ring number can have several entries whose stored LiberDate differs within
    // the day.
    QHash<QString, QList<StoredResult>> stored;   // by ring number
    // SQLite writes an entry in microseconds; a server is paid by the round trip, so on
    // PostgreSQL the entries go 500 at a time.
    std::optional<PreparedSql> update;
    // Exactly one of update and batchedUpdate is set, chosen by the engine in the constructor.
    std::optional<BatchedSql> batchedUpdate;
    entryaudit::Recorder audit;
};

EntryResultRewriter::EntryResultRewriter(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate) {
    QHash<QString, QList<StoredResult>> stored;
    {
        // On PostgreSQL, FOR UPDATE holds the race's rows locked until the caller's transaction
        // ends, so they stay as read.
        QSqlQuery q = DataSql::exec(
            dm,
            QStringLiteral("SELECT PRingNo, LiberDate, FlyTime, FlySpeed, Dist FROM LCX_PigRaceData WHERE "
                           "LiberCode = ? AND LiberDate >= ? AND LiberDate < ?") +
                (dm.engine() == DbEngine::PostgreSQL ? QStringLiteral(" FOR UPDATE") : QString()),
            raceKey(liberCode, liberDate));
        // size() is -1 when the driver cannot tell the row count; 1024 buckets are reserved then.
        stored.reserve(q.size() > 0 ? q.size() : 1024);
        while (q.next())
            stored[q.value(0).toString()].append({q.value(1), q.value(2), q.value(3), q.value(4)});
    }
    // Parts is built after the read, and the stored results are moved into it rather than copied.
    parts_.reset(new Parts{dm, liberCode, liberDate, false, std::move(stored), std::nullopt, std::nullopt,
                           entryaudit::Recorder(dm, liberCode, liberDate, entryaudit::kRecalculation)});
    if (dm.engine() == DbEngine::PostgreSQL)
        parts_->batchedUpdate.emplace(dm, updateFor, 500, QVariantList{liberCode});
    else
        parts_->update.emplace(dm, "UPDATE LCX_PigRaceData SET FlyTime = ?, FlySpeed = ?, Dist = ? WHERE "
                                   "LiberCode = ? AND LiberDate = ? AND PRingNo = ?");
}

void EntryResultRewriter::finish() {
    // The single-row update on SQLite has already run, so only the batch needs flushing; audit
    // rows come after, in the same transaction.
    if (parts_->batchedUpdate) parts_->batchedUpdate->flush();
    parts_->audit.flush();
}

EntryResultRewriter::~EntryResultRewriter() = default;

void EntryResultRewriter::write(const QString& pRingNo, const QVariant& storedLiberDate, const QString& flyTime,
                                double flySpeed, int dist) {
    // Checked at the first write rather than in the constructor, so a rewriter that writes nothing
    // never throws.
    if (!parts_->lockChecked) {
        entryaudit::requireUnlocked(parts_->dm, parts_->liberCode, parts_->liberDate);
        parts_->lockChecked = true;
    }
    const StoredResult* before = nullptr;
    const auto found = parts_->stored.constFind(pRingNo);
    if (found != parts_->stored.cend())
        for (const StoredResult& r : *found)
            if (r.liberDate == storedLiberDate) {
                before = &r;
                break;
            }
    // Unchanged entries get neither an update nor an audit row.
    if (before && before->sameAs(flyTime, flySpeed, dist)) return;
    if (parts_->batchedUpdate)
        parts_->batchedUpdate->add({storedLiberDate, pRingNo, flyTime, flySpeed, dist});
    else
        parts_->update->run({flyTime, flySpeed, dist, parts_->liberCode, storedLiberDate, pRingNo});
    // An entry missing from the initial read is still updated but gets no audit row, as there is
    // no old value to show.
    if (before)
        parts_->audit.record(pRingNo, ResultTexts{{}, before->flyTime, before->flySpeed, before->dist}.changesTo(
                                          {{}, flyTime, flySpeed, dist}, false));
}

}  // namespace entryq
