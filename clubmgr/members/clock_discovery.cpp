/*
 * Runs a clock discovery and turns the session's outcome into a DiscoveryResult: messages to show
 * and, on success, the device number. Without CLUB_HAVE_PIGMODU it answers at once with the port
 * message and nothing found.
 */
#include "clock_discovery.h"

#ifdef CLUB_HAVE_PIGMODU
#include "clock_session.h"
#include "settings_file.h"
#endif

namespace members {

namespace {
const QString kPortMessage = QStringLiteral("Com Port not be actived , Pls Connect Rs232 Cable and restart !");
}

ClockDiscovery::ClockDiscovery(QObject* parent) : QObject(parent)
{
#ifdef CLUB_HAVE_PIGMODU
    session_ = new clockops::ClockSession(this);
#endif
}

void ClockDiscovery::start(const QString& clubDir, std::function<void(DiscoveryResult)> done)
{
#ifdef CLUB_HAVE_PIGMODU
    // The settings folder is set before discover so the session reads this club's settings.
    clockops::SetSettingsFolder(clubDir);
    session_->discover([done = std::move(done)](clockops::DiscoverOutcome o) {
        DiscoveryResult result;
        if (o.connect == clockops::ConnectResult::NoPort)
            result.messages << kPortMessage;
        // A clock that is silent or refuses the club: no number, and the reason.
        if (o.connect == clockops::ConnectResult::NoClock || o.connect == clockops::ConnectResult::Refused)
            result.messages << clockops::ConnectFailureText(o.connect, o.portName);
        // An accepted connection whose number could not be read gives a message and leaves found
        // false.
        if (o.connect == clockops::ConnectResult::Accepted) {
            if (o.devNoRead) {
                result.found = true;
                result.deviceNo = o.deviceNo;
            } else {
                result.messages << QStringLiteral("IFDGetDevNo Fail !");
            }
        }
        done(result);
    });
#else
    // In this build `done` runs before start returns.
    Q_UNUSED(clubDir);
    // This build has no race clock link.
    DiscoveryResult result;
    result.messages << kPortMessage;
    done(result);
#endif
}

}  // namespace members
