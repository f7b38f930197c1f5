#pragma once

#include "dm_lcxs.h"

// " ORDER BY ..." giving a table's rows in the order they were added ("table order"), the
// one definition every list of the data layer uses, appended to a statement on that one
// table. On SQLite by rowid: without it SQLite may walk a covering index (the loft names
// alphabetically through the name index). On PostgreSQL by ctid, the rows' place in the
// heap: without it the planner may walk an index too (a loft's pigeons by ring number
// through the (LoftNo, PRingNo) index). A row PostgreSQL updates gets a new place at the
// end, so there a changed row lists last, while SQLite keeps its rowid.
inline QString sqlTableOrder(const TdmLCXS& dm)
{
    return dm.engine() == DbEngine::SQLite ? QStringLiteral(" ORDER BY rowid") : QStringLiteral(" ORDER BY ctid");
}
