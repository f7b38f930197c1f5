/*
 * Serves the clock-operation window's reads, and a few updates, across pigeons, lofts, race
 * entries and feather colours. Each function builds one statement, binds the race as liberation
 * code plus LiberDate's calendar day through dm.sqlDateOf (readoutLookups uses a one-day range
 * instead), and copies columns by name into row structs. The pigeon lists share kPigeonColumns and
 * readPigeon, so each of those queries must alias LCX_PigData as a. resultRows ranks the whole
 * race, and officialRows reuses that list so that a loft's positions count the entire field.
 */
#include "clockop_queries.h"

#include "data_sql.h"
#include "dm_lcxs.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace clockq {

namespace {

QString str(const QSqlQuery& q, const char* column)
{
    // The column is looked up by name; a NULL gives an empty string.
    return q.value(QLatin1String(column)).toString();
}

// Display columns shared by the pigeon lists: the loft's name and the colour's name.
const char* kPigeonColumns =
    "a.LoftNo, a.PRingNo, a.E_Ring, a.UID, a.Sex, a.ColorType, a.RRegNumber, a.RYear, a.RCountry, "
    "a.RRegLetter, a.Comment, "
    "(SELECT l.LoftName FROM LCX_LoftData l WHERE l.LoftNo = a.LoftNo LIMIT 1) AS LoftName, "
    "(SELECT f.FeathColor FROM LCX_FeatherColor f WHERE f.ColorType = a.ColorType LIMIT 1) AS FeathColor";

PigeonListRow readPigeon(const QSqlQuery& q)
{
    // Relies on the LoftName and FeathColor aliases of kPigeonColumns; randomCode is left to
    // callers because its column differs between queries.
    PigeonListRow r;
    r.loftNo = str(q, "LoftNo");
    r.loftName = str(q, "LoftName");
    r.pRingNo = str(q, "PRingNo");
    r.eRing = str(q, "E_Ring");
    r.uid = str(q, "UID");
    r.sex = str(q, "Sex");
    r.colorType = str(q, "ColorType");
    r.feathColor = str(q, "FeathColor");
    r.rRegNumber = str(q, "RRegNumber");
    r.rYear = str(q, "RYear");
    r.rCountry = str(q, "RCountry");
    r.rRegLetter = str(q, "RRegLetter");
    r.comment = str(q, "Comment");
    return r;
}

} // namespace

QStringList loftNamesWithEntries(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate)
{
    // The LEFT JOINs keep entries whose pigeon or loft is not registered; those form one group
    // with no loft name.
    return DataSql::texts(dm,
        "SELECT c.LoftName FROM (LCX_PigRaceData a LEFT JOIN LCX_PigData b ON a.PRingNo = b.PRingNo) "
        "LEFT JOIN LCX_LoftData c ON b.LoftNo = c.LoftNo "
        "WHERE a.LiberCode = ? AND " + dm.sqlDateOf("a.LiberDate") + " = ? GROUP BY c.LoftName ORDER BY c.LoftName",
        {liberCode, liberDate});
}

QList<PigeonListRow> matchingRows(TdmLCXS& dm, const QString& loftNo)
{
    // This is the pigeon's own RandomCode, not that of any entry.
    QSqlQuery q = DataSql::exec(dm, QString("SELECT %1, a.RandomCode FROM LCX_PigData a WHERE a.LoftNo = ?").arg(kPigeonColumns),
                          {loftNo});
    QList<PigeonListRow> out;
    while (q.next()) {
        PigeonListRow r = readPigeon(q);
        r.randomCode = q.value("RandomCode").toInt();
        out << r;
    }
    return out;
}

QList<PigeonListRow> markingRows(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate)
{
    // Every pigeon once, with its entry in this race when it has one. (The old list left out
    // pigeons entered in any other race, so from the second race on a pigeon that had flown
    // before could be marked but was nowhere on the list.)
    QSqlQuery q = DataSql::exec(dm,
        QString("SELECT %1, b.LiberCode AS EntryCode, b.LiberDate AS EntryDate "
                "FROM LCX_PigData a LEFT JOIN LCX_PigRaceData b ON a.PRingNo = b.PRingNo "
                "AND b.LiberCode = ? AND %2 = ? ORDER BY a.PRingNo")
            .arg(kPigeonColumns, dm.sqlDateOf("b.LiberDate")),
        {liberCode, liberDate});
    QList<PigeonListRow> out;
    while (q.next()) {
        PigeonListRow r = readPigeon(q);
        r.liberCode = str(q, "EntryCode");
        // For a pigeon without an entry EntryDate is NULL, which the marking page reads as not
        // entered.
        r.liberDate = dbDate(q.value("EntryDate"));
        out << r;
    }
    return out;
}

QList<PigeonListRow> trainingRows(TdmLCXS& dm, const QString& loftNo, bool orderByRing)
{
    // Only pigeons with a non-empty E_Ring are listed; without orderByRing the order is whatever
    // the database returns.
    QSqlQuery q = DataSql::exec(dm, QString("SELECT %1, a.RandomCode FROM LCX_PigData a WHERE a.LoftNo = ? "
                                  "AND a.E_Ring IS NOT NULL AND a.E_Ring <> ''%2")
                              .arg(kPigeonColumns, orderByRing ? " ORDER BY a.E_Ring" : ""),
                          {loftNo});
    QList<PigeonListRow> out;
    while (q.next()) {
        PigeonListRow r = readPigeon(q);
        r.randomCode = q.value("RandomCode").toInt();
        out << r;
    }
    return out;
}

QList<PigeonListRow> raceEntryRows(TdmLCXS& dm, const QString& loftNo, const QString& liberCode,
                               const QDate& liberDate, bool orderByRing)
{
    QSqlQuery q = DataSql::exec(dm, 
        QString("SELECT %1, b.RandomCode AS EntryRandom, b.MarkedTime, b.ClockID "
                "FROM LCX_PigData a LEFT JOIN LCX_PigRaceData b ON a.PRingNo = b.PRingNo "
                "WHERE a.LoftNo = ? AND b.LiberCode = ? AND %2 = ?%3")
            .arg(kPigeonColumns, dm.sqlDateOf("b.LiberDate"), orderByRing ? " ORDER BY a.E_Ring" : ""),
        {loftNo, liberCode, liberDate});
    QList<PigeonListRow> out;
    while (q.next()) {
        PigeonListRow r = readPigeon(q);
        // On this page randomCode is the entry's, not the pigeon's.
        r.randomCode = q.value("EntryRandom").toInt();
        const QDateTime marked = dbDateTime(q.value("MarkedTime"));
        // An empty or unreadable MarkedTime becomes a null QVariant.
        r.markedTime = marked.isValid() ? QVariant(marked) : QVariant();
        r.clockId = str(q, "ClockID");
        out << r;
    }
    return out;
}

std::optional<PigeonListRow> pigeonByUid(TdmLCXS& dm, const QString& uid)
{
    QSqlQuery q = DataSql::exec(dm, QString("SELECT %1 FROM LCX_PigData a WHERE a.UID = ?").arg(kPigeonColumns), {uid});
    // Only the first match is used; no match gives nullopt.
    if (!q.next())
        return std::nullopt;
    return readPigeon(q);
}

void setClockOfLoftEntries(TdmLCXS& dm, const QString& clockId, const QString& liberCode,
                           const QDate& liberDate, const QString& loftNo)
{
    // Every entry in this race of any pigeon registered to the loft gets the clock.
    DataSql::exec(dm, "UPDATE LCX_PigRaceData SET ClockID = ? WHERE LiberCode = ? AND " + dm.sqlDateOf("LiberDate")
                + " = ? AND PRingNo IN (SELECT PRingNo FROM LCX_PigData WHERE LoftNo = ?)",
            {clockId, liberCode, liberDate, loftNo});
}

ReadoutLookups readoutLookups(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate)
{
    ReadoutLookups out;
    QSqlQuery rings = DataSql::exec(dm, "SELECT E_Ring, PRingNo, UID FROM LCX_PigData");
    while (rings.next()) {
        const QString eRing = rings.value(0).toString();
        // Only the first pigeon seen with a given E_Ring is kept; the query has no ORDER BY, so
        // the database decides which one comes first.
        if (!eRing.isEmpty() && !out.pRingNoByERing.contains(eRing))
            out.pRingNoByERing.insert(eRing, rings.value(1).toString());
        const QString uid = rings.value(2).toString();
        if (!uid.isEmpty())
            out.knownUids.insert(uid);
    }
    // Counting per PRingNo lets the read-out spot a ring entered more than once on that day.
    QSqlQuery entries = DataSql::exec(dm, "SELECT PRingNo, COUNT(*) FROM LCX_PigRaceData WHERE LiberCode = ? AND LiberDate >= ? "
                                "AND LiberDate < ? GROUP BY PRingNo",
                                {liberCode, liberDate, liberDate.addDays(1)});
    while (entries.next())
        out.entriesOfPigeon.insert(entries.value(0).toString(), entries.value(1).toInt());
    return out;
}

namespace {

// Position = 1 + the number of listed entries with a strictly greater speed.
template <typename Row>
void assignRanks(QList<Row>& rows)
{
    // Rows must arrive fastest first. Equal speeds share a rank and the next rank skips: speeds
    // 1200, 1150, 1150 and 1100 give ranks 1, 2, 2 and 4.
    for (int i = 0; i < rows.size(); ++i) {
        if (i > 0 && rows[i].flySpeed == rows[i - 1].flySpeed)
            rows[i].rank = rows[i - 1].rank;
        else
            rows[i].rank = i + 1;
    }
}

} // namespace

QList<ResultRow> resultRows(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate, bool thenByBackTime)
{
    // COALESCE turns a missing speed into 0, which sorts last. Only entries with a BackTime are
    // listed, and the LEFT JOIN keeps entries whose pigeon is not registered, with empty loft and
    // ring fields.
    QSqlQuery q = DataSql::exec(dm, 
        QString("SELECT b.LoftNo, a.PRingNo, a.BackTime, a.FlyTime, COALESCE(a.FlySpeed, 0) AS Speed, a.Dist, "
                "a.TimeVari, b.RCountry, b.RYear, b.RRegLetter, b.RRegNumber, b.Sex, b.ColorType, "
                "(SELECT l.LoftName FROM LCX_LoftData l WHERE l.LoftNo = b.LoftNo LIMIT 1) AS LoftName "
                "FROM LCX_PigRaceData a LEFT JOIN LCX_PigData b ON a.PRingNo = b.PRingNo "
                "WHERE a.LiberCode = ? AND %1 = ? AND a.BackTime IS NOT NULL AND a.BackTime <> '' "
                "ORDER BY COALESCE(a.FlySpeed, 0) DESC%2")
            .arg(dm.sqlDateOf("a.LiberDate"), thenByBackTime ? ", a.BackTime" : ""),
        {liberCode, liberDate});
    QList<ResultRow> out;
    while (q.next()) {
        ResultRow r;
        r.loftNo = str(q, "LoftNo");
        r.loftName = str(q, "LoftName");
        r.pRingNo = str(q, "PRingNo");
        r.backTime = str(q, "BackTime");
        r.flyTime = str(q, "FlyTime");
        r.flySpeed = q.value("Speed").toDouble();
        r.dist = q.value("Dist");
        r.timeVari = q.value("TimeVari");
        r.rCountry = str(q, "RCountry");
        r.rYear = str(q, "RYear");
        r.rRegLetter = str(q, "RRegLetter");
        r.rRegNumber = str(q, "RRegNumber");
        r.sex = str(q, "Sex");
        r.colorType = str(q, "ColorType");
        out << r;
    }
    assignRanks(out);
    return out;
}

QList<OfficialRow> officialRows(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate, const QString& loftNo)
{
    // Ranks are positions in the whole race, so they come from the race's result list.
    const QList<ResultRow> results = resultRows(dm, liberCode, liberDate, false);
    // The query takes only this loft's registered pigeons whose RealRandom is set; it does not
    // require a BackTime, unlike resultRows.
    QSqlQuery q = DataSql::exec(dm, 
        QString("SELECT a.PRingNo, a.BackTime, a.RandomCode, a.RealRandom, COALESCE(a.FlySpeed, 0) AS Speed, "
                "b.RCountry, b.RYear, b.RRegLetter, b.RRegNumber, b.Sex, b.ColorType "
                "FROM LCX_PigRaceData a LEFT JOIN LCX_PigData b ON a.PRingNo = b.PRingNo "
                "WHERE a.LiberCode = ? AND %1 = ? AND b.LoftNo = ? AND a.RealRandom IS NOT NULL "
                "ORDER BY COALESCE(a.FlySpeed, 0) DESC")
            .arg(dm.sqlDateOf("a.LiberDate")),
        {liberCode, liberDate, loftNo});
    QList<OfficialRow> out;
    while (q.next()) {
        OfficialRow r;
        r.pRingNo = str(q, "PRingNo");
        r.backTime = str(q, "BackTime");
        r.randomCode = q.value("RandomCode").toInt();
        r.realRandom = str(q, "RealRandom");
        r.rCountry = str(q, "RCountry");
        r.rYear = str(q, "RYear");
        r.rRegLetter = str(q, "RRegLetter");
        r.rRegNumber = str(q, "RRegNumber");
        r.sex = str(q, "Sex");
        r.colorType = str(q, "ColorType");
        const double speed = q.value("Speed").toDouble();
        // Example: race speeds 1200, 1150 and 1150 with a loft entry at 1150 give greater = 1 and
        // rank 2, which matches the shared rank in resultRows.
        int greater = 0;
        for (const ResultRow& res : results)
            if (res.flySpeed > speed)
                ++greater;
        r.rank = 1 + greater;
        out << r;
    }
    return out;
}

RaceSummary raceSummary(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate)
{
    RaceSummary s;
    // Entries whose pigeon is not in the register count together as one member.
    s.members = DataSql::scalar(dm, QString("SELECT COUNT(*) FROM (SELECT DISTINCT b.LoftNo FROM LCX_PigRaceData a "
                                  "LEFT JOIN LCX_PigData b ON a.PRingNo = b.PRingNo "
                                  "WHERE a.LiberCode = ? AND %1 = ?) m")
                              .arg(dm.sqlDateOf("a.LiberDate")),
                          {liberCode, liberDate})
                    .toInt();
    // Every entry of the race counts, whether its pigeon is registered or not.
    s.birds = DataSql::scalar(dm, "SELECT COUNT(*) FROM LCX_PigRaceData WHERE LiberCode = ? AND " + dm.sqlDateOf("LiberDate")
                            + " = ?",
                        {liberCode, liberDate})
                  .toInt();
    return s;
}

QList<SmsEntryRow> smsEntries(TdmLCXS& dm, const QString& raceCode)
{
    // LiberCode joined to LiberDate's month and day is compared with raceCode, so the year plays
    // no part: entries with the same code and month-day from different years all match.
    QSqlQuery q = DataSql::exec(dm, 
        QString("SELECT b.RRegNumber, b.E_Ring, b.UID, b.LoftNo, c.LoftName, a.PRingNo, b.Comment "
                "FROM (LCX_PigRaceData a LEFT JOIN LCX_PigData b ON a.PRingNo = b.PRingNo) "
                "LEFT JOIN LCX_LoftData c ON b.LoftNo = c.LoftNo "
                "WHERE a.LiberCode || %1 = ? ORDER BY b.LoftNo, b.RRegNumber")
            .arg(dm.sqlMonthDay("a.LiberDate")),
        {raceCode});
    QList<SmsEntryRow> out;
    // The pigeon and loft fields are empty for entries whose pigeon or loft is not registered.
    while (q.next())
        out << SmsEntryRow{str(q, "RRegNumber"), str(q, "E_Ring"), str(q, "UID"), str(q, "LoftNo"),
                           str(q, "LoftName"), str(q, "PRingNo"), str(q, "Comment")};
    return out;
}

QList<LoftRow> smsLofts(TdmLCXS& dm, const QString& raceCode)
{
    // The inner JOIN to LCX_LoftData drops entries without a registered loft, and DISTINCT lists
    // each loft once.
    QSqlQuery q = DataSql::exec(dm, 
        QString("SELECT DISTINCT c.LoftNo, c.LoftName, c.PhoneNo, c.LoftLon, c.LoftLat "
                "FROM (LCX_PigRaceData a LEFT JOIN LCX_PigData b ON a.PRingNo = b.PRingNo) "
                "JOIN LCX_LoftData c ON b.LoftNo = c.LoftNo "
                "WHERE a.LiberCode || %1 = ? ORDER BY c.LoftNo")
            .arg(dm.sqlMonthDay("a.LiberDate")),
        {raceCode});
    QList<LoftRow> out;
    while (q.next()) {
        LoftRow l;
        l.loftNo = str(q, "LoftNo");
        l.loftName = str(q, "LoftName");
        l.phoneNo = str(q, "PhoneNo");
        l.loftLon = str(q, "LoftLon");
        l.loftLat = str(q, "LoftLat");
        out << l;
    }
    return out;
}

} // namespace clockq
