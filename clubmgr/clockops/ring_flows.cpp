#include "ring_flows.h"

#include "clock_values.h"
#include "clockop_queries.h"
#include "race_entry_table.h"
#include "db_transaction.h"
#include "dm_lcxs.h"
#include "pigeon_table.h"
#include "prompter.h"
#include "reader_session.h"
#include "ring_ops.h"

namespace clockops {

namespace {

// The outcome of a probe that found no ring to work with, or none.
bool NoRingOutcome(const RingProbe &probe, const ReaderSession &reader, RingOutcome *out)
{
    out->port = reader.portName();
    switch (probe.state) {
    case RingProbe::NoPort: out->kind = RingOutcome::NoPort; return true;
    case RingProbe::NoReader: out->kind = RingOutcome::NoReader; return true;
    case RingProbe::NoRing: out->kind = RingOutcome::NoRing; return true;
    case RingProbe::Ring: break;
    }
    return false;
}

// Clears the ring from the pigeon it moves away from (when it moves) and ties it to
// `ringBox`, together or not at all.
void TieRing(TdmLCXS &dm, const ClockOpValues &v, const QString &movesFrom, const QString &ringBox, const QString &uid)
{
    try {
        DbTransaction transaction(dm);
        if (!movesFrom.isEmpty())
            clearPigeonRing(dm, movesFrom, QDate::currentDate(), QDateTime::currentDateTime());
        tieRing(dm, v.CurLoftNo, ringBox, v.RingCode.left(8), uid, HexToNumber(v.RingCode.mid(8, 2)),
                        QDate::currentDate(), QDateTime::currentDateTime());
        transaction.commit();
    } catch (const std::exception &) {
        throw ClockOpError("Data Update Fail !");
    }
}

} // namespace

QString UnknownRingReason(const QString &uid, const std::optional<QString> &signature)
{
    if (signature && *signature == uid)
        return QStringLiteral("Ring %1 is one of this club's rings but is tied to no pigeon yet: match it to its "
                              "pigeon on the \"Matching\" page first.").arg(uid);
    if (signature)
        return QStringLiteral("Ring %1 is not one of this club's rings (another club's, or never signed for this "
                              "club): it cannot be marked here.").arg(uid);
    return QStringLiteral("Ring %1 is tied to no pigeon: match it on the \"Matching\" page if it is one of this "
                          "club's rings.").arg(uid);
}

QString ReaderStateText(const RingOutcome &outcome)
{
    if (outcome.kind == RingOutcome::NoReader || outcome.kind == RingOutcome::NoPort)
        return QStringLiteral("no reader answering on ") + outcome.port;
    return QString();
}

void MatchRing(ClockOpShared &shared, ReaderSession &reader, const QString &ringBox, std::function<void(RingOutcome)> done)
{
    reader.probe(true, shared.values.LastUid, [&shared, &reader, ringBox, done](RingProbe probe) {
        RingOutcome out;
        if (NoRingOutcome(probe, reader, &out))
            return done(out);
        ClockOpValues &v = shared.values;
        TdmLCXS &dm = *shared.context.dm;
        const QString uid = probe.uid;
        if (!probe.signature) {
            // The ring left the field while it was read: try again on the next poll.
            out.kind = RingOutcome::Again;
            return reader.finishRing(false, 20, [done, out](bool) { done(out); });
        }
        out.kind = RingOutcome::Handled;
        if (*probe.signature != uid) {
            out.messages << QStringLiteral("Unauthorized eRing !");
            return done(out);
        }
        try {
            if (uid != v.LastUid && !probe.code) {
                out.kind = RingOutcome::Again; // identity code not read: next poll
                return done(out);
            }
            const std::optional<clockq::PigeonListRow> holder = clockq::pigeonByUid(dm, uid);
            QString movesFrom;
            if (holder && uid != v.LastUid) {
                if (!shared.context.prompter->question("PRingNo(" + holder->pRingNo + ") ReMatching , Update or not?")) {
                    v.LastUid = uid;
                    v.UidDeclined = true;
                    return done(out);
                }
                // The ring only moves when the pigeon it moves to exists: otherwise it
                // would end up tied to no pigeon at all.
                if (!pigeonOfLoftExists(dm, v.CurLoftNo, ringBox))
                    throw ClockOpError("Ring association number error !");
                movesFrom = holder->pRingNo;
                v.UidDeclined = false;
            } else if (!holder) {
                v.UidDeclined = false;
            }
            if (uid == v.LastUid || v.UidDeclined)
                return reader.finishRing(false, 20, [done, out](bool) { done(out); });
            v.RingCode = *probe.code;
            v.LastUid = uid;
            if (!pigeonOfLoftExists(dm, v.CurLoftNo, ringBox))
                throw ClockOpError("Ring association number error !");
            TieRing(dm, v, movesFrom, ringBox, uid);
            out.kind = RingOutcome::Written;
            out.ringNo = ringBox;
            reader.finishRing(true, 20, [done, out](bool) { done(out); });
        } catch (const std::exception &e) {
            out.kind = RingOutcome::Failed;
            out.error = QString::fromStdString(e.what());
            done(out);
        }
    });
}

void MarkRing(ClockOpShared &shared, ReaderSession &reader, std::function<void(RingOutcome)> done)
{
    reader.probe(false, QString(), [&shared, &reader, done](RingProbe probe) {
        RingOutcome out;
        if (NoRingOutcome(probe, reader, &out))
            return done(out);
        ClockOpValues &v = shared.values;
        TdmLCXS &dm = *shared.context.dm;
        const QString uid = probe.uid;
        out.kind = RingOutcome::NoRing; // polling goes on unless the ring is handled below
        std::optional<clockq::PigeonListRow> pigeon;
        try {
            pigeon = clockq::pigeonByUid(dm, uid);
        } catch (const std::exception &e) {
            out.kind = RingOutcome::Failed;
            out.error = QString::fromStdString(e.what());
            return done(out);
        }
        if (pigeon) {
            v.UidDeclined = false;
            v.CurPRingNo = pigeon->pRingNo;
            v.RingCode = pigeon->eRing;
        } else if (uid != v.LastUid) {
            v.UidDeclined = true;
            v.LastUid = uid;
            // Said once per ring, so one more look at it costs little: its club signature tells
            // a ring of this club that was never matched from another club's ring.
            reader.probe(true, uid, [done, out, uid](RingProbe signed_) mutable {
                out.messages << QStringLiteral("UID Not Match Error !  !") + QLatin1Char('\n') +
                                    UnknownRingReason(uid, signed_.state == RingProbe::Ring && signed_.uid == uid
                                                               ? signed_.signature : std::nullopt);
                done(out);
            });
            return;
        }
        if (uid == v.LastUid || v.UidDeclined)
            return reader.finishRing(false, 0, [done, out](bool) { done(out); });
        // Never the code the ring holds now: a ring that acknowledges the write but keeps its
        // pages is then always caught by the read-back, and an old code never proves this marking.
        const QString identity = v.RingCode.left(8);
        do {
            v.MarkCode = SecureRandomByte();
            v.RingCode = identity + QStringLiteral("%1").arg(v.MarkCode, 2, 16, QLatin1Char('0')).toUpper();
        } while (probe.code && *probe.code == v.RingCode);
        const QString pigeonUid = pigeon->uid;
        reader.writeCode(v.RingCode, pigeonUid, [&shared, &reader, done, out, uid](CodeWrite written) mutable {
            ClockOpValues &v = shared.values;
            if (written == CodeWrite::OtherRing)
                out.messages << QStringLiteral("UID Not Match Error ! ");
            if (written != CodeWrite::Written)
                return reader.finishRing(false, 0, [done, out](bool) { done(out); });
            try {
                DbTransaction transaction(*shared.context.dm);
                entryq::markEntry(*shared.context.dm, v.CurClubID, v.CurLiberCode, v.CurLiberDate, v.CurPRingNo,
                                  v.MarkCode, QDateTime::currentDateTime());
                transaction.commit();
            } catch (const std::exception &) {
                // Said once; polling stops until the race is picked again, or every poll
                // would give the ring another code and say it again.
                out.kind = RingOutcome::Failed;
                out.error = QStringLiteral("Update Marking table fail !");
                return done(out);
            }
            v.LastUid = uid;
            out.kind = RingOutcome::Written;
            out.ringNo = v.CurPRingNo;
            reader.finishRing(true, 0, [done, out](bool) { done(out); });
        });
    });
}

} // namespace clockops
