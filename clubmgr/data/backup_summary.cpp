/*
 * Tells which club a database holds and how big it is, either for the open club through DataSql or
 * for a backup file through a separate read-only connection. Both paths run the same three
 * statements and share readClubRow; only the backup path adds the file's date.
 */
#include "backup_summary.h"

#include "data_sql.h"
#include "db_connect.h"
#include "dm_lcxs.h"
#include "side_connection.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QStringList>

#include <utility>

namespace {

const char* const kClubRow = "SELECT AssociationCode, ClubID, ClubName FROM LCX_ClubData";
const char* const kLofts = "SELECT count(*) FROM LCX_LoftData";
const char* const kPigeons = "SELECT count(*) FROM LCX_PigData";

void readClubRow(QSqlQuery& q, ClubSummary* s)
{
    // Only the first club row is read; with no row the fields stay empty and named() is false.
    if (q.next()) {
        s->association = q.value(0).toString().trimmed();
        s->clubId = q.value(1).toString().trimmed();
        s->clubName = q.value(2).toString().trimmed();
    }
}

} // namespace

bool ClubSummary::sameClubAs(const ClubSummary& o) const
{
    // Only this side's named() is tested, since a full three-field match makes the other named as
    // well. Comparison ignores case, so "npo" equals "NPO".
    return named() && association.compare(o.association, Qt::CaseInsensitive) == 0
        && clubId.compare(o.clubId, Qt::CaseInsensitive) == 0 && clubName.compare(o.clubName, Qt::CaseInsensitive) == 0;
}

QString ClubSummary::describe() const
{
    QStringList keys;
    for (const QString& k : {clubId, association})
        if (!k.isEmpty())
            keys << k;
    QString who = clubName;
    // Example: an empty clubName with clubId "A1" and no association gives "A1: 3 lofts, 40
    // pigeons".
    if (!named())
        who = "a club without club settings";
    else if (clubName.isEmpty())
        who = keys.join(", ");
    else if (!keys.isEmpty())
        who = QString("%1 (%2)").arg(clubName, keys.join(", "));
    return QString("%1: %2 lofts, %3 pigeons").arg(who).arg(lofts).arg(pigeons);
}

ClubSummary summarizeClub(TdmLCXS& dm)
{
    ClubSummary s;
    QSqlQuery q = DataSql::exec(dm, kClubRow);
    readClubRow(q, &s);
    s.lofts = DataSql::scalar(dm, kLofts).toLongLong();
    s.pigeons = DataSql::scalar(dm, kPigeons).toLongLong();
    return s;
}

bool summarizeBackup(const QString& path, ClubSummary* out, QString* error)
{
    SideConnection c(path, true);
    // error must not be null; it is written on every failure.
    if (!c.ok()) {
        *error = c.error();
        return false;
    }
    ClubSummary s;
    QSqlQuery q(c.db());
    if (!q.exec(kClubRow)) {
        *error = sqlErrorText(q.lastError());
        return false;
    }
    readClubRow(q, &s);
    // One query object runs both counts in turn; a count that returns no row is a failure.
    for (auto [sql, count] : {std::pair{kLofts, &s.lofts}, std::pair{kPigeons, &s.pigeons}}) {
        if (!q.exec(sql) || !q.next()) {
            *error = sqlErrorText(q.lastError());
            return false;
        }
        *count = q.value(0).toLongLong();
    }
    // The file's last change stands for the backup's date.
    s.date = QFileInfo(path).lastModified();
    *out = s;
    return true;
}
