#pragma once

#include "udl_file.h"

#include <QString>

class TdmLCXS;

// Server housekeeping the benchmarks use around a club on PostgreSQL: a schema of its own
// on a shared server, and fresh planner statistics after a bulk copy.

// Makes the schema on the server the settings describe (their own schema is ignored). The
// name must be a plain identifier (letters, digits, '_'). False with the reason in *error.
bool createPostgresSchema(const ConnectionSettings& server, const QString& schema, QString* error);
// Drops the schema and everything in it; a failure is left unsaid (clean-up after a run).
void dropPostgresSchema(const ConnectionSettings& server, const QString& schema);

// Updates the engine's statistics of every table (ANALYZE).
void analyzeClubTables(TdmLCXS& dm);
