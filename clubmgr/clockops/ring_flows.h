// Matching and Marking as workflows: one poll of the ring reader each, its database work
// on the window's thread, and an outcome the page turns into messages and its timer.
// Widget-free: the only thing asked of the user is the ring-move question (through the
// club's Prompter, before anything is written).
#pragma once

#include "clockop_shared.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace clockops {

class ReaderSession;

struct RingOutcome {
    enum Kind {
        NoPort,     // the reader module has no port
        NoReader,   // nobody answered the probe
        NoRing,     // the reader answered: no ring in the field
        Again,      // a ring, but not readable this time
        Handled,    // a ring this page did something with (or refused, or was told about)
        Written,    // the ring was tied (Matching) or marked (Marking)
        Failed      // a step failed; `error` says why
    };
    Kind kind = NoPort;
    QString port;          // the reader's port (for "no reader answering on PORT")
    QStringList messages;  // to show, in order, after any transaction has ended
    QString error;
    QString ringNo;        // the pigeon written (for selecting its row)
    bool keepPolling() const { return kind == NoReader || kind == NoRing || kind == Again; }
};

// One poll of Matching: ties the ring in the field to `ringBox` of CurLoftNo.
void MatchRing(ClockOpShared &shared, ReaderSession &reader, const QString &ringBox,
               std::function<void(RingOutcome)> done);

// One poll of Marking: enters the pigeon of the ring in the field for CurLiberCode with a
// fresh random code, written into the ring first.
void MarkRing(ClockOpShared &shared, ReaderSession &reader, std::function<void(RingOutcome)> done);

// The second line under "UID Not Match Error !  !" for a ring tied to no pigeon: a club
// ring not matched yet (its signature is this club's for its UID), another club's ring
// (a signature that is not), or either (no signature could be read).
QString UnknownRingReason(const QString &uid, const std::optional<QString> &signature);

// The text of the reader state for the page ("" while the reader answers).
QString ReaderStateText(const RingOutcome &outcome);

} // namespace clockops
