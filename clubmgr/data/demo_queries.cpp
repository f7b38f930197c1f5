#include "demo_queries.h"

#include "data_sql.h"
#include "dm_lcxs.h"

#include <QSqlQuery>

namespace demoq {

QList<DemoPigeon> demoPigeons(TdmLCXS& dm)
{
    QSqlQuery q = DataSql::exec(dm, "SELECT p.PRingNo, p.UID, p.E_Ring, p.RandomCode, p.LoftNo, l.LoftName FROM LCX_PigData p "
                          "LEFT JOIN LCX_LoftData l ON l.LoftNo = p.LoftNo ORDER BY p.LoftNo, p.PRingNo");
    QList<DemoPigeon> out;
    while (q.next())
        out << DemoPigeon{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toInt(),
                          q.value(4).toString(), q.value(5).toString()};
    return out;
}

QVariant newestEntryCode(TdmLCXS& dm, const QString& pRingNo)
{
    return DataSql::scalar(dm, "SELECT RandomCode FROM LCX_PigRaceData WHERE PRingNo = ? AND MarkedTime IS NOT NULL "
                     "ORDER BY MarkedTime DESC LIMIT 1",
                     {pRingNo});
}

} // namespace demoq
