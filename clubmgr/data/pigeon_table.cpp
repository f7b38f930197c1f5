/*
 * Reads and writes the pigeon register LCX_PigData with parameterised statements run through
 * DataSql. Every full-row query shares the column list kPigeonColumns, which pigeonFrom maps back
 * to a PigeonRow by position. pigeonsFrom and firstText turn a query into a list or a single
 * optional text. The update functions pair their values with the placeholders strictly in order,
 * and the details update can require the stored values to still equal those the caller read,
 * reporting false when they no longer do.
 */
#include "pigeon_table.h"

#include "bound_text.h"
#include "data_sql.h"
#include "db_values.h"
#include "dm_lcxs.h"
#include "table_order.h"

#include <QSqlQuery>

namespace {

// pigeonFrom reads these columns by position, so a new column must be added here and there at the
// same place; every SELECT %1 in this file then picks it up.
const char* const kPigeonColumns =
    "LoftNo, PRingNo, RCountry, RYear, RRegNumber, Sex, E_Ring, ColorType, Comment, UID, RRegLetter, Team, "
    "CreateDate, AssignDate, Updatetime, RandomCode";

PigeonRow pigeonFrom(const QSqlQuery& q)
{
    auto s = [&q](int i) { return q.value(i).toString(); };
    PigeonRow p;
    p.loftNo = s(0);
    p.pRingNo = s(1);
    p.rCountry = s(2);
    p.rYear = s(3);
    p.rRegNumber = s(4);
    p.sex = s(5);
    p.eRing = s(6);
    p.colorType = s(7);
    p.comment = s(8);
    p.uid = s(9);
    p.rRegLetter = s(10);
    p.team = s(11);
    // The two date columns and Updatetime go through dbDate and dbDateTime. RandomCode goes
    // through toInt, which yields 0 for a NULL or non-numeric value.
    p.createDate = dbDate(q.value(12));
    p.assignDate = dbDate(q.value(13));
    p.updateTime = dbDateTime(q.value(14));
    p.randomCode = q.value(15).toInt();
    return p;
}

QList<PigeonRow> pigeonsFrom(QSqlQuery q)
{
    QList<PigeonRow> rows;
    while (q.next())
        rows << pigeonFrom(q);
    return rows;
}

// Only the first row is used. If one ring number is found in two lofts, the other rows are
// ignored, and the queries passed here have no ORDER BY to decide which row comes first.
std::optional<QString> firstText(QSqlQuery q)
{
    if (!q.next())
        return std::nullopt;
    return q.value(0).toString();
}

} // namespace

QList<PigeonRow> selectLoftPigeons(TdmLCXS& dm, const QString& loftNo, bool orderByRing)
{
    QString sql = QStringLiteral("SELECT %1 FROM LCX_PigData WHERE LoftNo = ?").arg(QLatin1String(kPigeonColumns));
    // The default ordering clause is appended straight after the placeholder, so sqlTableOrder
    // must start with a space or be empty.
    sql += orderByRing ? QStringLiteral(" ORDER BY PRingNo") : sqlTableOrder(dm);
    return pigeonsFrom(DataSql::exec(dm, sql, {boundText(loftNo)}));
}

QStringList selectLoftRings(TdmLCXS& dm, const QString& loftNo, const QString& tail)
{
    QSqlQuery q = DataSql::exec(dm, "SELECT PRingNo FROM LCX_PigData WHERE LoftNo = ?" + sqlTableOrder(dm), {loftNo});
    QStringList rings;
    while (q.next()) {
        const QString ring = q.value(0).toString();
        // The tail filter runs in C++ after the query. An empty tail keeps every ring, and tail
        // "567" keeps "B-1234567" but not "B-1234568".
        if (tail.isEmpty() || ring.endsWith(tail))
            rings.append(ring);
    }
    return rings;
}

std::optional<PigeonRow> findPigeon(TdmLCXS& dm, const QString& loftNo, const QString& pRingNo)
{
    QSqlQuery q = DataSql::exec(dm, 
        QStringLiteral("SELECT %1 FROM LCX_PigData WHERE LoftNo = ? AND PRingNo = ?").arg(QLatin1String(kPigeonColumns)),
        {boundText(loftNo), boundText(pRingNo)});
    if (!q.next())
        return std::nullopt;
    return pigeonFrom(q);
}

bool pigeonOfLoftExists(TdmLCXS& dm, const QString& loftNo, const QString& pRingNo)
{
    return DataSql::scalar(dm, "SELECT COUNT(*) FROM LCX_PigData WHERE LoftNo = ? AND PRingNo = ?", {loftNo, pRingNo}).toInt() > 0;
}

std::optional<QString> loftOfRing(TdmLCXS& dm, const QString& pRingNo)
{
    return firstText(DataSql::exec(dm, QStringLiteral("SELECT LoftNo FROM LCX_PigData WHERE PRingNo = ?"), {boundText(pRingNo)}));
}

std::optional<QString> pRingNoByERing(TdmLCXS& dm, const QString& eRing)
{
    return firstText(DataSql::exec(dm, "SELECT PRingNo FROM LCX_PigData WHERE E_Ring = ?", {eRing}));
}

bool uidKnown(TdmLCXS& dm, const QString& uid)
{
    return DataSql::scalar(dm, "SELECT COUNT(*) FROM LCX_PigData WHERE UID = ?", {uid}).toInt() > 0;
}

int countLoftPigeons(TdmLCXS& dm, const QString& loftNo)
{
    return DataSql::scalar(dm, QStringLiteral("SELECT COUNT(*) FROM LCX_PigData WHERE LoftNo = ?"), {boundText(loftNo)}).toInt();
}

QList<PigeonRow> selectPigeonsForExport(TdmLCXS& dm)
{
    return pigeonsFrom(
        DataSql::exec(dm, QStringLiteral("SELECT %1 FROM LCX_PigData ORDER BY LoftNo, PRingNo").arg(QLatin1String(kPigeonColumns))));
}

QHash<QString, QString> selectRingLofts(TdmLCXS& dm)
{
    QSqlQuery q = DataSql::exec(dm, QStringLiteral("SELECT PRingNo, LoftNo FROM LCX_PigData"));
    QHash<QString, QString> lofts;
    // QHash::insert replaces an existing key, so when one ring number appears in two lofts, the
    // loft read last wins.
    while (q.next())
        lofts.insert(q.value(0).toString(), q.value(1).toString());
    return lofts;
}

void insertPigeon(TdmLCXS& dm, const NewPigeon& p, const QDateTime& now)
{
    // Fourteen placeholders take fourteen values in the same order. Comment, Team and E_Ring go
    // through boundTextOrNull while the other texts use boundText; SynchFlag is true and
    // CreateDate is the date part of now.
    DataSql::exec(dm, QStringLiteral("INSERT INTO LCX_PigData (LoftNo, PRingNo, RCountry, RYear, RRegLetter, RRegNumber, "
                           "Sex, ColorType, Comment, Team, E_Ring, SynchFlag, CreateDate, Updatetime) "
                           "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
            {boundText(p.loftNo), boundText(p.pRingNo), boundText(p.rCountry), boundText(p.rYear),
             boundText(p.rRegLetter), boundText(p.rRegNumber), boundText(p.sex), boundText(p.colorType),
             boundTextOrNull(p.comment), boundTextOrNull(p.team), boundTextOrNull(p.eRing), true, now.date(), now});
}

PigeonDetails detailsOf(const PigeonRow& p)
{
    return PigeonDetails{p.sex, p.colorType, p.comment, p.team};
}

bool updatePigeonDetails(TdmLCXS& dm, const QString& pRingNo, const PigeonDetails& d,
                         const std::optional<PigeonDetails>& asRead, const QDateTime& now)
{
    // The ring number alone selects the row, so every loft holding this ring number is updated
    // alike.
    QString sql = QStringLiteral("UPDATE LCX_PigData SET Sex = ?, ColorType = ?, Comment = ?, Updatetime = ?, "
                                 "Team = ? WHERE PRingNo = ?");
    QVariantList params{boundText(d.sex), boundText(d.colorType), boundText(d.comment), now, boundText(d.team),
                        boundText(pRingNo)};
    // The four asRead values follow the ring number in the column order given to sqlUnchanged,
    // matching the placeholders that clause adds. Without asRead the write is unconditional.
    if (asRead) {
        sql += QStringLiteral(" AND ") + sqlUnchanged({"Sex", "ColorType", "Comment", "Team"});
        params << boundText(asRead->sex) << boundText(asRead->colorType) << boundText(asRead->comment)
               << boundText(asRead->team);
    }
    // Returns true when at least one row matched. With asRead, a stored value that differs from
    // what was read leaves zero rows, and so false.
    return DataSql::execute(dm, sql, params) > 0;
}

void updateImportedPigeon(TdmLCXS& dm, const QString& pRingNo, const QString& sex, const QString& colorType,
                          const std::optional<QString>& eRing, const QDateTime& now)
{
    // A nullopt eRing leaves E_Ring as stored, while a given empty string is written through
    // boundTextOrNull.
    if (eRing)
        DataSql::exec(dm, QStringLiteral("UPDATE LCX_PigData SET Sex = ?, ColorType = ?, Updatetime = ?, E_Ring = ? "
                               "WHERE PRingNo = ?"),
                {boundText(sex), boundText(colorType), now, boundTextOrNull(*eRing), boundText(pRingNo)});
    else
        DataSql::exec(dm, QStringLiteral("UPDATE LCX_PigData SET Sex = ?, ColorType = ?, Updatetime = ? WHERE PRingNo = ?"),
                {boundText(sex), boundText(colorType), now, boundText(pRingNo)});
}

void clearPigeonRing(TdmLCXS& dm, const QString& pRingNo, const QDate& today, const QDateTime& now)
{
    // E_Ring and UID become literal empty text, matched by ring number alone across lofts.
    // AssignDate records the day the ring was removed.
    DataSql::exec(dm, "UPDATE LCX_PigData SET E_Ring = '', UID = '', AssignDate = ?, Updatetime = ? WHERE PRingNo = ?",
            {today, now, pRingNo});
}

int tieRing(TdmLCXS& dm, const QString& loftNo, const QString& pRingNo, const QString& eRing,
            const QString& uid, int randomCode, const QDate& today, const QDateTime& now)
{
    // ActiveStat and SynchFlag are set true together with the ring and its code. The count is 0
    // when the loft holds no pigeon with this ring number.
    return DataSql::execute(dm, "UPDATE LCX_PigData SET E_Ring = ?, UID = ?, ActiveStat = ?, SynchFlag = ?, RandomCode = ?, "
                      "AssignDate = ?, Updatetime = ? WHERE LoftNo = ? AND PRingNo = ?",
                      {eRing, uid, true, true, randomCode, today, now, loftNo, pRingNo});
}

int deletePigeon(TdmLCXS& dm, const QString& loftNo, const QString& pRingNo)
{
    return DataSql::execute(dm, QStringLiteral("DELETE FROM LCX_PigData WHERE LoftNo = ? AND PRingNo = ?"),
                      {boundText(loftNo), boundText(pRingNo)});
}

int deleteLoftPigeons(TdmLCXS& dm, const QString& loftNo)
{
    return DataSql::execute(dm, QStringLiteral("DELETE FROM LCX_PigData WHERE LoftNo = ?"), {boundText(loftNo)});
}
