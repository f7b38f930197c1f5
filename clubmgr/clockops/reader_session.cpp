/*
 * Runs the reader steps: open and close go through openModule and closeModule, and every other
 * step wraps its device work in run<T>, so module_ and its port are touched only on the worker
 * while the result goes to the continuation. probe lowers the link time-out to kProbeTimeoutMs for
 * the presence check, restores kReaderTimeoutMs and then may read the signature and the identity
 * code. writeCode writes only into the ring whose UID is the pigeon's and confirms the write by
 * reading it back.
 */
#include "reader_session.h"

#include "clock_values.h"
#include "device_link.h"
#include "device_modules.h"
#include "ring_ops.h"

#include <ringreader.h>

namespace clockops {

namespace {
constexpr uint32_t kReaderTimeoutMs = 2000; // the link's own read time-out

// Errors of the link (not of the reader) that mean nobody answered on the port.
bool NobodyAnswered(int32_t error)
{
    // Only these link errors count as no reader; any other result with no UID is a reader with no
    // ring in the field.
    return error == 257 || error == 259 || error == 260 || error == 261;
}
} // namespace

ReaderSession::ReaderSession(QObject *parent) : DeviceSession(parent) {}

ReaderSession::~ReaderSession()
{
    // The module is freed as part of stopping the worker, so its port is closed there.
    stopWorker([this] { module_.reset(); });
}

uint32_t ReaderSession::port() const
{
    return module_ ? static_cast<uint32_t>(module_->PortHandle) : 0;
}

void ReaderSession::open(std::function<void(bool)> then)
{
    openModule(
        [this] {
            module_ = std::make_unique<TRaceModule>();
            // Opened means only a nonzero handle.
            return Opened{module_->PortHandle != 0, module_->PortName};
        },
        std::move(then));
}

void ReaderSession::close()
{
    closeModule([this] { module_.reset(); });
}

void ReaderSession::probe(bool signature, const QString &codeUnlessUid, std::function<void(RingProbe)> then)
{
    run<RingProbe>(
        [this, signature, codeUnlessUid] {
            RingProbe p;
            const uint32_t port = this->port();
            // Without a module the probe stays NoPort and the reader is not touched.
            if (port == 0)
                return p;
            link::ReaderSetInterval(port, kProbeTimeoutMs);
            const std::optional<QString> uid = ActiveRingUid(port);
            // Read straight after ActiveRingUid, so the error belongs to that call.
            const int32_t error = link::ReaderGetErrCode(port);
            // Restored before the signature and code reads, so those get the full time-out.
            link::ReaderSetInterval(port, kReaderTimeoutMs);
            if (!uid) {
                p.state = NobodyAnswered(error) ? RingProbe::NoReader : RingProbe::NoRing;
                return p;
            }
            p.state = RingProbe::Ring;
            p.uid = *uid;
            if (signature)
                p.signature = RingSignatureText(port);
            // With a signature asked for, a missing one or one that differs from the UID ends the
            // probe in state Ring with no code.
            if (signature && (!p.signature || *p.signature != *uid))
                return p; // unreadable or foreign: no code is read
            // Passing the ring's own UID skips the code read; passing anything else reads it.
            if (*uid != codeUnlessUid)
                p.code = ReadIdentityCode(port);
            return p;
        },
        std::move(then));
}

void ReaderSession::finishRing(bool bell, uint16_t reset, std::function<void(bool)> then)
{
    run<bool>(
        [this, bell, reset] {
            const uint32_t port = this->port();
            if (bell)
                RingBell(port);
            // The bell's result is ignored; only RF_Reset decides the value.
            return RF_Reset(port, reset) != 0;
        },
        std::move(then));
}

void ReaderSession::writeCode(const QString &ringCode, const QString &pigeonUid, std::function<void(CodeWrite)> then)
{
    run<CodeWrite>(
        [this, ringCode, pigeonUid] {
            const uint32_t port = this->port();
            uint8_t identity[5] = {};
            link::HexToBin(ringCode.toLatin1().constData(), identity, 5);
            const std::optional<QString> inField = ActiveRingUid(port);
            if (!inField)
                return CodeWrite::NoRing;
            // A different ring in the field is never written.
            if (*inField != pigeonUid)
                return CodeWrite::OtherRing;
            if (HTS_ChangePigeon(port, identity) == 0)
                return CodeWrite::Refused;
            const std::optional<QString> readBack = ReadIdentityCode(port);
            // Written only when the read-back text equals ringCode exactly, so ringCode must be in
            // the same hex form ReadIdentityCode returns.
            return readBack && *readBack == ringCode ? CodeWrite::Written : CodeWrite::Refused;
        },
        std::move(then));
}

} // namespace clockops
