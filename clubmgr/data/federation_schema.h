#pragma once

#include "club_schema.h"
#include "udl_file.h"

#include <QList>
#include <QString>

class QSqlDatabase;
class TdmLCXS;

// Tables beyond the club schema, for what federations ask of a club: club options (the
// distance method, locking on official printouts), race locks and the audit trail of race
// entries. They are created when a club database is opened for writing, so a club file made
// by an older program gains them on its first start; a club opened read-only may lack them,
// and readers then see the defaults (no option set, nothing locked, no audit rows).
//
//   LCX_ClubOption  OptName, OptValue                    one row per option set
//   LCX_RaceLock    LiberCode, LiberDate, LockedAt, LockedBy, Reason
//   LCX_RaceAudit   LiberCode, LiberDate, SeqNo, ChangedAt, UserName, Action, PRingNo,
//                   Field, OldValue, NewValue
const QList<TableDef>& federationTables();

// Creates the tables and indexes that are missing; throws DbError when the engine refuses.
void createFederationTables(QSqlDatabase& db, DbEngine engine);

// True when the open connection has the table (a probe outside any transaction).
bool federationTableExists(TdmLCXS& dm, const QString& table);
