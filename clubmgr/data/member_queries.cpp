/*
 * Runs the statements of the member pages on lofts, distance rows, pigeons, feather colours,
 * spreadsheet export and import, and loft clocks. Each one goes through the data module's exec,
 * scalar or execute with positional parameters. Helpers in the unnamed namespace bind texts, build
 * the still-unchanged test for guarded updates, and turn LCX_PigData rows into PigeonRow values
 * through one shared column list. Pigeon lookups and deletes key on loft and ring number, while
 * the pigeon updates and loftOfRing key on the ring number alone.
 */
#include "member_queries.h"

#include "db_values.h"
#include "dm_lcxs.h"
#include "table_order.h"

#include <QSqlQuery>

namespace {

// Bound as '' rather than NULL, so a later "= ''" finds it.
QVariant text(const QString& s)
{
    // Only a null QString is replaced; an empty but non-null one passes through, so both bind as
    // ''.
    return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s);
}

// Bound as NULL when empty: columns the program leaves empty rather than blank.
QVariant textOrNull(const QString& s)
{
    // A null QVariant of string type makes the driver write NULL; an empty non-null string is
    // turned into NULL as well.
    return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s);
}

// "The column still holds what was read", for an update that only applies then. The page
// reads a NULL as empty text, so NULL and '' count as the same value.
QString unchanged(const QStringList& columns)
{
    // For {Sex, Team} this gives "COALESCE(Sex, '') = ? AND COALESCE(Team, '') = ?", and the
    // caller binds one read value per column, in the same order. Names go into the text unbound,
    // so only fixed column names belong here.
    QStringList parts;
    for (const QString& c : columns)
        parts << QStringLiteral("COALESCE(%1, '') = ?").arg(c);
    return parts.join(QStringLiteral(" AND "));
}

QString str(const QSqlQuery& q, int i)
{
    return q.value(i).toString();
}

// This order fixes the positions pigeonFrom reads: 0 to 11 as text, 12 and 13 as dates, 14 as a
// date-time.
const char* const kPigeonColumns =
    "LoftNo, PRingNo, RCountry, RYear, RRegNumber, Sex, E_Ring, ColorType, Comment, UID, RRegLetter, Team, "
    "CreateDate, AssignDate, Updatetime";

// All columns but the last three are read with toString, so a NULL becomes empty text; the dates
// go through the stored-form converters.
PigeonRow pigeonFrom(const QSqlQuery& q)
{
    PigeonRow p;
    p.loftNo = str(q, 0);
    p.pRingNo = str(q, 1);
    p.rCountry = str(q, 2);
    p.rYear = str(q, 3);
    p.rRegNumber = str(q, 4);
    p.sex = str(q, 5);
    p.eRing = str(q, 6);
    p.colorType = str(q, 7);
    p.comment = str(q, 8);
    p.uid = str(q, 9);
    p.rRegLetter = str(q, 10);
    p.team = str(q, 11);
    p.createDate = dbDate(q.value(12));
    p.assignDate = dbDate(q.value(13));
    p.updateTime = dbDateTime(q.value(14));
    return p;
}

// Takes the query by value and reads it to the end, keeping the statement's row order.
QList<PigeonRow> pigeonsFrom(QSqlQuery q)
{
    QList<PigeonRow> rows;
    while (q.next())
        rows << pigeonFrom(q);
    return rows;
}

}  // namespace

// ---- Lofts ------------------------------------------------------------------------------

QList<LoftListRow> selectLoftList(TdmLCXS& dm)
{
    // COUNT(b.ClockID) skips the NULLs the LEFT JOIN yields for a loft without clocks, so that
    // loft shows 0.
    QSqlQuery q = dm.exec(QStringLiteral(
        "SELECT a.AssociationCode, a.LoftNo, a.LoftName, COUNT(b.ClockID) AS clockCnt "
        "FROM LCX_LoftData a LEFT JOIN LCX_LoftClocks b ON a.LoftNo = b.LoftNo "
        "GROUP BY a.AssociationCode, a.LoftNo, a.LoftName ORDER BY a.LoftNo"));
    QList<LoftListRow> rows;
    while (q.next())
        rows << LoftListRow{str(q, 0), str(q, 1), str(q, 2), q.value(3).toInt()};
    return rows;
}

QStringList selectLoftNames(TdmLCXS& dm)
{
    QSqlQuery q = dm.exec(QStringLiteral("SELECT LoftName FROM LCX_LoftData") + sqlTableOrder(dm));
    QStringList names;
    while (q.next())
        names << str(q, 0);
    return names;
}

std::optional<LoftRow> findLoft(TdmLCXS& dm, const QString& loftNo)
{
    QSqlQuery q = dm.exec(QStringLiteral("SELECT AssociationCode, LoftNo, LoftName, Street, City, PostCode, "
                                         "PhoneNo, LoftLon, LoftLat, Notes FROM LCX_LoftData WHERE LoftNo = ?"),
                          {text(loftNo)});
    if (!q.next())
        return std::nullopt;
    return LoftRow{str(q, 0), str(q, 1), str(q, 2), str(q, 3), str(q, 4),
                   str(q, 5), str(q, 6), str(q, 7), str(q, 8), str(q, 9)};
}

bool loftNameExists(TdmLCXS& dm, const QString& loftName)
{
    return dm.scalar(QStringLiteral("SELECT COUNT(*) FROM LCX_LoftData WHERE LoftName = ?"), {text(loftName)})
               .toInt()
           > 0;
}

QString loftNameOf(TdmLCXS& dm, const QString& loftNo)
{
    return dm.scalar(QStringLiteral("SELECT LoftName FROM LCX_LoftData WHERE LoftNo = ?"), {text(loftNo)})
        .toString();
}

void insertLoft(TdmLCXS& dm, const LoftRow& l, const QDateTime& now)
{
    dm.exec(QStringLiteral("INSERT INTO LCX_LoftData (AssociationCode, LoftNo, LoftName, Street, City, PostCode, "
                           "PhoneNo, LoftLon, LoftLat, Notes, UpdateTime) VALUES (?,?,?,?,?,?,?,?,?,?,?)"),
            {text(l.associationCode), text(l.loftNo), text(l.loftName), text(l.street), text(l.city),
             text(l.postCode), text(l.phoneNo), text(l.loftLon), text(l.loftLat), text(l.notes), now});
}

// Binding order is the ten new values, the loft number, then nine as-read values for the nine
// COALESCE tests. Returns false when the row is gone or a tested column differs.
bool updateLoft(TdmLCXS& dm, const LoftRow& l, const LoftRow& r, const QDateTime& now)
{
    // The check sits in the statement itself: on PostgreSQL a save waiting for another
    // seat's row lock sees that seat's values once it gets the row.
    static const QString sql =
        QStringLiteral("UPDATE LCX_LoftData SET AssociationCode = ?, LoftName = ?, Street = ?, City = ?, "
                       "PostCode = ?, PhoneNo = ?, LoftLon = ?, LoftLat = ?, Notes = ?, UpdateTime = ? "
                       "WHERE LoftNo = ? AND ")
        + unchanged({"AssociationCode", "LoftName", "Street", "City", "PostCode", "PhoneNo", "LoftLon", "LoftLat",
                     "Notes"});
    return dm.execute(sql, {text(l.associationCode), text(l.loftName), text(l.street), text(l.city),
                            text(l.postCode), text(l.phoneNo), text(l.loftLon), text(l.loftLat), text(l.notes), now,
                            text(l.loftNo), text(r.associationCode), text(r.loftName), text(r.street),
                            text(r.city), text(r.postCode), text(r.phoneNo), text(r.loftLon), text(r.loftLat),
                            text(r.notes)})
           > 0;
}

int deleteLoftRow(TdmLCXS& dm, const QString& loftNo)
{
    return dm.execute(QStringLiteral("DELETE FROM LCX_LoftData WHERE LoftNo = ?"), {text(loftNo)});
}

QString clubAssociationCode(TdmLCXS& dm)
{
    // The first column of the first row the engine returns; empty text when LCX_ClubData has no
    // row.
    return dm.scalar(QStringLiteral("SELECT AssociationCode FROM LCX_ClubData")).toString();
}

// ---- Distance rows ----------------------------------------------------------------------

QStringList selectSiteCodes(TdmLCXS& dm)
{
    QSqlQuery q = dm.exec(QStringLiteral("SELECT LiberCode FROM LCX_LiberateSite") + sqlTableOrder(dm));
    QStringList codes;
    while (q.next())
        codes << str(q, 0);
    return codes;
}

void insertLoftDistanceRow(TdmLCXS& dm, const QString& liberCode, const QString& loftNo)
{
    // ON CONFLICT ... DO NOTHING leaves an existing row for the pair untouched, so a repeated call
    // adds nothing. A new row starts at 0 miles and 0 yards. The clause needs a unique key on
    // LiberCode and LoftNo.
    dm.exec(QStringLiteral("INSERT INTO LCX_LoftLibPointDist (LiberCode, LoftNo, Miles, Yards) VALUES (?,?,0,0) "
                           "ON CONFLICT (LiberCode, LoftNo) DO NOTHING"),
            {text(liberCode), text(loftNo)});
}

int deleteLoftDistanceRows(TdmLCXS& dm, const QString& loftNo)
{
    return dm.execute(QStringLiteral("DELETE FROM LCX_LoftLibPointDist WHERE LoftNo = ?"), {text(loftNo)});
}

// ---- Pigeons ------------------------------------------------------------------------------

QList<PigeonRow> selectLoftPigeons(TdmLCXS& dm, const QString& loftNo, bool orderByRing)
{
    // The column list is fixed text and only LoftNo is bound. orderByRing sorts by ring number;
    // otherwise sqlTableOrder decides.
    QString sql = QStringLiteral("SELECT %1 FROM LCX_PigData WHERE LoftNo = ?").arg(QLatin1String(kPigeonColumns));
    sql += orderByRing ? QStringLiteral(" ORDER BY PRingNo") : sqlTableOrder(dm);
    return pigeonsFrom(dm.exec(sql, {text(loftNo)}));
}

std::optional<PigeonRow> findPigeon(TdmLCXS& dm, const QString& loftNo, const QString& pRingNo)
{
    QSqlQuery q = dm.exec(QStringLiteral("SELECT %1 FROM LCX_PigData WHERE LoftNo = ? AND PRingNo = ?")
                              .arg(QLatin1String(kPigeonColumns)),
                          {text(loftNo), text(pRingNo)});
    if (!q.next())
        return std::nullopt;
    return pigeonFrom(q);
}

std::optional<QString> loftOfRing(TdmLCXS& dm, const QString& pRingNo)
{
    // Returns the loft of the first row holding this ring, or nullopt when no pigeon has it.
    QSqlQuery q = dm.exec(QStringLiteral("SELECT LoftNo FROM LCX_PigData WHERE PRingNo = ?"), {text(pRingNo)});
    if (!q.next())
        return std::nullopt;
    return str(q, 0);
}

int countLoftPigeons(TdmLCXS& dm, const QString& loftNo)
{
    return dm.scalar(QStringLiteral("SELECT COUNT(*) FROM LCX_PigData WHERE LoftNo = ?"), {text(loftNo)}).toInt();
}

void insertPigeon(TdmLCXS& dm, const NewPigeon& p, const QDateTime& now)
{
    // Comment, Team and E_Ring go as NULL when empty, and the other texts as ''. SynchFlag is set
    // true, CreateDate takes the date part of now and Updatetime the full value. UID and
    // AssignDate are left out of the statement.
    dm.exec(QStringLiteral("INSERT INTO LCX_PigData (LoftNo, PRingNo, RCountry, RYear, RRegLetter, RRegNumber, "
                           "Sex, ColorType, Comment, Team, E_Ring, SynchFlag, CreateDate, Updatetime) "
                           "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
            {text(p.loftNo), text(p.pRingNo), text(p.rCountry), text(p.rYear), text(p.rRegLetter),
             text(p.rRegNumber), text(p.sex), text(p.colorType), textOrNull(p.comment), textOrNull(p.team),
             textOrNull(p.eRing), true, now.date(), now});
}

PigeonDetails detailsOf(const PigeonRow& p)
{
    // These four fields are the ones updatePigeonDetails sets and, given as asRead, compares.
    return PigeonDetails{p.sex, p.colorType, p.comment, p.team};
}

bool updatePigeonDetails(TdmLCXS& dm, const QString& pRingNo, const PigeonDetails& d,
                         const std::optional<PigeonDetails>& asRead, const QDateTime& now)
{
    // Without asRead the update is unconditional. With it, four COALESCE tests are appended and
    // their values bound after the ring number, so a row changed since it was read stays as it is
    // and false is returned.
    QString sql = QStringLiteral("UPDATE LCX_PigData SET Sex = ?, ColorType = ?, Comment = ?, Updatetime = ?, "
                                 "Team = ? WHERE PRingNo = ?");
    QVariantList params{text(d.sex), text(d.colorType), text(d.comment), now, text(d.team), text(pRingNo)};
    if (asRead) {
        sql += QStringLiteral(" AND ") + unchanged({"Sex", "ColorType", "Comment", "Team"});
        params << text(asRead->sex) << text(asRead->colorType) << text(asRead->comment) << text(asRead->team);
    }
    return dm.execute(sql, params) > 0;
}

int deletePigeon(TdmLCXS& dm, const QString& loftNo, const QString& pRingNo)
{
    return dm.execute(QStringLiteral("DELETE FROM LCX_PigData WHERE LoftNo = ? AND PRingNo = ?"),
                      {text(loftNo), text(pRingNo)});
}

int deleteLoftPigeons(TdmLCXS& dm, const QString& loftNo)
{
    return dm.execute(QStringLiteral("DELETE FROM LCX_PigData WHERE LoftNo = ?"), {text(loftNo)});
}

// ---- Feather colours ------------------------------------------------------------------

QList<FeatherColorRow> selectFeatherColors(TdmLCXS& dm)
{
    QSqlQuery q = dm.exec(QStringLiteral("SELECT ColorType, FeathColor FROM LCX_FeatherColor") + sqlTableOrder(dm));
    QList<FeatherColorRow> rows;
    while (q.next())
        rows << FeatherColorRow{str(q, 0), str(q, 1)};
    return rows;
}

void insertFeatherColor(TdmLCXS& dm, const QString& colorType, const QString& feathColor)
{
    dm.exec(QStringLiteral("INSERT INTO LCX_FeatherColor (ColorType, FeathColor) VALUES (?,?)"),
            {text(colorType), text(feathColor)});
}

int deleteFeatherColorsNamed(TdmLCXS& dm, const QString& feathColor)
{
    return dm.execute(QStringLiteral("DELETE FROM LCX_FeatherColor WHERE FeathColor = ?"), {text(feathColor)});
}

// ---- Spreadsheet export and import ----------------------------------------------------

QList<PigeonRow> selectPigeonsForExport(TdmLCXS& dm)
{
    // Sorted by loft, then ring, whatever sqlTableOrder would give.
    return pigeonsFrom(dm.exec(
        QStringLiteral("SELECT %1 FROM LCX_PigData ORDER BY LoftNo, PRingNo").arg(QLatin1String(kPigeonColumns))));
}

QHash<QString, QString> selectRingLofts(TdmLCXS& dm)
{
    // If a ring appears under two lofts, insert keeps the row read last, so the engine's row order
    // decides which loft wins.
    QSqlQuery q = dm.exec(QStringLiteral("SELECT PRingNo, LoftNo FROM LCX_PigData"));
    QHash<QString, QString> lofts;
    while (q.next())
        lofts.insert(str(q, 0), str(q, 1));
    return lofts;
}

void updateImportedPigeon(TdmLCXS& dm, const QString& pRingNo, const QString& sex, const QString& colorType,
                          const std::optional<QString>& eRing, const QDateTime& now)
{
    // With eRing set, E_Ring is written too, as NULL when that string is empty; with nullopt it is
    // left alone. Every row with this ring number is changed.
    if (eRing)
        dm.exec(QStringLiteral("UPDATE LCX_PigData SET Sex = ?, ColorType = ?, Updatetime = ?, E_Ring = ? "
                               "WHERE PRingNo = ?"),
                {text(sex), text(colorType), now, textOrNull(*eRing), text(pRingNo)});
    else
        dm.exec(QStringLiteral("UPDATE LCX_PigData SET Sex = ?, ColorType = ?, Updatetime = ? WHERE PRingNo = ?"),
                {text(sex), text(colorType), now, text(pRingNo)});
}

// ---- Loft clocks ----------------------------------------------------------------------

QList<LoftClockRow> selectLoftClocks(TdmLCXS& dm, const QString& loftNo)
{
    QSqlQuery q = dm.exec(
        QStringLiteral("SELECT LoftNo, ClockID, LastSynchDate, SynchStat FROM LCX_LoftClocks WHERE LoftNo = ?") + sqlTableOrder(dm),
        {text(loftNo)});
    QList<LoftClockRow> rows;
    while (q.next())
        rows << LoftClockRow{str(q, 0), str(q, 1), dbDateTime(q.value(2)), q.value(3)};
    return rows;
}

bool loftClockExists(TdmLCXS& dm, const QString& loftNo, const QString& clockId)
{
    return dm.scalar(QStringLiteral("SELECT COUNT(*) FROM LCX_LoftClocks WHERE LoftNo = ? AND ClockID = ?"),
                     {text(loftNo), text(clockId)})
               .toInt()
           > 0;
}

void insertLoftClock(TdmLCXS& dm, const QString& loftNo, const QString& clockId)
{
    dm.exec(QStringLiteral("INSERT INTO LCX_LoftClocks (LoftNo, ClockID) VALUES (?,?)"), {text(loftNo), text(clockId)});
}

int deleteLoftClock(TdmLCXS& dm, const QString& loftNo, const QString& clockId)
{
    // Returns the number of rows removed; 0 when the clock was not listed for this loft.
    return dm.execute(QStringLiteral("DELETE FROM LCX_LoftClocks WHERE LoftNo = ? AND ClockID = ?"),
                      {text(loftNo), text(clockId)});
}
