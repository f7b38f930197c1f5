#pragma once
// The combined result as a one-sheet workbook.

#include "combined_result.h"

#include <QString>

namespace club::federation {

// Writes sheet "Combined": a title line naming the race and the clubs, the header row, then
// one row per pigeon in ranking order (distance and speed as numbers). False with `error`
// set when the file cannot be written; an existing file is then left as it was.
bool ExportCombinedResult(const QString& path, const CombinedResult& result, QString* error);

}  // namespace club::federation
