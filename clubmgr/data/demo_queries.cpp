/*
 * Reads the pigeon register and race entries for the demo devices' control window through DataSql.
 */
#include "demo_queries.h"

#include "data_sql.h"
#include "dm_lcxs.h"

#include <QSqlQuery>

namespace demoq {

QList<DemoPigeon> demoPigeons(TdmLCXS& dm)
{
    // The LEFT JOIN keeps a pigeon whose loft is missing from the register; its NULL loft name
    // reads back as an empty string.
    QSqlQuery q = DataSql::exec(dm, "SELECT p.PRingNo, p.UID, p.E_Ring, p.RandomCode, p.LoftNo, l.LoftName FROM LCX_PigData p "
                          "LEFT JOIN LCX_LoftData l ON l.LoftNo = p.LoftNo ORDER BY p.LoftNo, p.PRingNo");
    QList<DemoPigeon> out;
    while (q.next()) {
        DemoPigeon p;
        p.pRingNo = q.value(0).toString();
        p.uid = q.value(1).toString();
        p.eRing = q.value(2).toString();
        p.randomCode = q.value(3).toInt();
        p.loftNo = q.value(4).toString();
        p.loftName = q.value(5).toString();
        out << p;
    }
    return out;
}

QVariant newestEntryCode(TdmLCXS& dm, const QString& pRingNo)
{
    // Unmarked entries are left out; the newest MarkedTime wins and only its code is returned.
    return DataSql::scalar(dm, "SELECT RandomCode FROM LCX_PigRaceData WHERE PRingNo = ? AND MarkedTime IS NOT NULL "
                     "ORDER BY MarkedTime DESC LIMIT 1",
                     {pRingNo});
}

} // namespace demoq
