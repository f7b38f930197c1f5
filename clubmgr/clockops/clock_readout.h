// Reading a race clock back: its arrival records, the closing of the race in the clock and
// the clock's deviation, then each accepted arrival as the pigeon's result.
#pragma once

#include "clockop_shared.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace clockops {

// One position of the record table (PScoreR); filled only for a record that was read
// and whose MAC checked out.
struct ArrivalEntry {
    bool filled = false;
    QString ringId;      // E_Ring (8) + tag random code (2)
    QString tagRandom;   // 2 hex digits
    QString arrival;     // 16 hex digits, clock date-time in UTC
    QString uidReal;     // "" when the clock read no UID
    QString realRandom;  // 2 hex digits
};

// The fields of one 96-digit record as this program uses them.
ArrivalEntry EntryFromRecord(const QString &record);

struct ReadOutcome;

// What writing a read-out gave: the messages about single arrivals, in order.
struct ReadOutWrite {
    QStringList messages;
    int written = 0;
};

// Writes what a read-out found for CurLiberCode/CurLiberDate in one transaction: the
// clock's upload times in LCX_RaceClockTime and the result of every accepted arrival. A
// failing statement leaves none of them (throws DbError). Nothing is written when the
// clock had no accepted record ("Clock no record be uploaded   ! ").
ReadOutWrite WriteReadOut(ClockOpShared &shared, const ReadOutcome &read);

} // namespace clockops
