// The ring reader's session: owns the reader module (its port) on a worker thread and
// offers the reader steps of Matching and Marking. Widget-free; created by the window.
//
// Every method is called on the window's thread; the device work runs on the worker and
// its result comes back to the continuation on the window's thread.
#pragma once

#include "device_session.h"

#include <QString>

#include <memory>
#include <optional>

class TRaceModule;

namespace clockops {

// What a presence probe found.
struct RingProbe {
    enum State { NoPort, NoReader, NoRing, Ring };
    State state = NoPort;
    QString uid;                     // 8 hex digits when a ring answered
    std::optional<QString> signature; // pages 6-7 under the club key, when asked and read
    std::optional<QString> code;     // identity code, when asked and read
};

// The outcome of writing a fresh random code into the ring in the field.
enum class CodeWrite { Written, NoRing, OtherRing, Refused };

class ReaderSession : public DeviceSession {
    Q_OBJECT
public:
    explicit ReaderSession(QObject *parent = nullptr);
    ~ReaderSession() override;

    // Opens the reader module after the settling time; `then` learns whether the port opened.
    void open(std::function<void(bool)> then);
    // Frees the module (closes its port) after the steps already asked for.
    void close();

    // HTS_Active with a short time-out, so a silent reader costs little; with a ring,
    // its signature pages when `signature`, its identity code when `codeUnlessUid` is not
    // the ring's UID.
    void probe(bool signature, const QString &codeUnlessUid, std::function<void(RingProbe)> then);
    // After a ring: the bell when `bell`, then RF_Reset with `reset`.
    void finishRing(bool bell, uint16_t reset, std::function<void(bool)> then);
    // Writes the identity `ringCode` (10 hex digits) into the ring in the field if it is
    // `pigeonUid`'s and reads it back.
    void writeCode(const QString &ringCode, const QString &pigeonUid, std::function<void(CodeWrite)> then);

    // The read time-out of a presence probe, in ms.
    static constexpr uint32_t kProbeTimeoutMs = 250;

private:
    uint32_t port() const; // worker only

    std::unique_ptr<TRaceModule> module_; // worker only
};

} // namespace clockops
