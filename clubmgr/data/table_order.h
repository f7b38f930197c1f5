#pragma once

#include "dm_lcxs.h"

// " ORDER BY ..." giving a table's rows in the order they were added ("table order"), the
// one definition every list of the data layer uses: on SQLite by rowid, as without it SQLite
// may walk a covering index (the loft names alphabetically through the name index); empty on
// PostgreSQL, which returns its heap order.
inline QString sqlTableOrder(const TdmLCXS& dm)
{
    return dm.engine() == DbEngine::SQLite ? QStringLiteral(" ORDER BY rowid") : QString();
}
