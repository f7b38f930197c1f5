#pragma once

#include "table_copy.h"
#include "udl_file.h"

class TdmLCXS;

// Moving a club to another database (--copy-to): every table of the open club is copied
// into the database the target settings name, which must be empty (SQLite: a file that
// does not exist yet). The club is read in one snapshot, the target is
// written in one transaction (a new SQLite file under a temporary name), and before it is
// committed every table's row count and checksum are compared with the club's, so the
// target ends up either a verified copy or untouched. *copied receives the digests.
bool copyClubTo(TdmLCXS& dm, const ConnectionSettings& target, QList<TableDigest>* copied, QString* error);
