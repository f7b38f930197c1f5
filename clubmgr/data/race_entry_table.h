#pragma once

#include <QDate>
#include <QString>

class TdmLCXS;

// Statements on the race entries (LCX_PigRaceData) as a whole. What the pages read and write
// of single entries, joined with the register, is in race_queries.h and clockop_queries.h.

// The number of entries of every race.
int countRaceEntries(TdmLCXS& dm);
// Enters every pigeon of the race on `from` again, with its arrival, in the race of the same
// code on `to` (a season of races made from one, for the benchmarks).
void copyRaceEntries(TdmLCXS& dm, const QString& liberCode, const QDate& from, const QDate& to);
// Forgets the arrivals of the race (BackTime and RealRandom emptied), so its clocks can be
// read again from the start.
void clearRaceArrivals(TdmLCXS& dm, const QString& liberCode, const QDate& liberDate);
