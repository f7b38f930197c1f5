#pragma once

#include "udl_file.h"

#include <QString>

// Creates every club table and index in the database the settings name, when that
// database holds no tables yet. A database that already holds tables is never touched.
// SQLite: a missing file is created (complete or not at all), an existing empty file gets
// the tables. PostgreSQL: the tables go into the schema first on the search path, in one
// transaction. Returns false with a reason naming the database in *error.
bool createClubDatabase(const ConnectionSettings& settings, QString* error);
