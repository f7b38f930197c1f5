#pragma once

#include "udl_file.h"

#include <QStringList>

class QSqlDatabase;

// Brings a club file written by an older program up to the current schema when it is opened:
// adds the columns added later (empty), merges the loft-distance rows a site and loft hold
// more than once, and adds the unique indexes. Does nothing on a current file. Returns a line
// for each repair the user should hear of (nothing for added columns); throws DbError when a
// change cannot be made (then nothing of that step is changed).
QStringList upgradeClubSchema(QSqlDatabase& db, DbEngine engine);
