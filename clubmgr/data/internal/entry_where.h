#pragma once

// One pigeon's entry in a race, bound as (PRingNo, LiberCode, day, next day). The ring number
// is the selective part: "LiberCode || ''" keeps SQLite from preferring the (LiberCode,
// LiberDate, ...) index, which would read every entry of the race for each pigeon.
inline constexpr const char* kEntryWhere =
    "PRingNo = ? AND LiberCode || '' = ? AND LiberDate >= ? AND LiberDate < ?";
