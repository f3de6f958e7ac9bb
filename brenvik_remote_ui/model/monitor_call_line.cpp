/*
 * Turns what the call screen asks into calls on the model's call monitor. Every method goes
 * through monitor(), which gives null once the line is detached; queries then answer false or none
 * and commands end without doing anything.
 */
#include "brenvik_remote_ui/model/monitor_call_line.h"

#include "brenvik_remote_ui/model/remote_model.h"
#include "harlune_core/services/phone/call_rooms_api.h"
#include "harlune_ui/state/call_monitor.h"

namespace brenvik {

// A detached line registers nothing and returns 0.
platform::Notifier::ListenerId MonitorCallLine::addListener(platform::Notifier::Listener listener) {
    harlune::ui::CallMonitor* followed = monitor();
    return followed ? followed->addListener(std::move(listener)) : 0;
}

void MonitorCallLine::removeListener(platform::Notifier::ListenerId id) {
    if (harlune::ui::CallMonitor* followed = monitor())
        followed->removeListener(id);
}

harlune::ui::CallMonitor* MonitorCallLine::monitor() const {
    return _model ? &_model->callMonitor() : nullptr;
}

bool MonitorCallLine::isConnected(const QString& room) const {
    const harlune::ui::CallMonitor* followed = monitor();
    if (!followed)
        return false;
    const harlune::ui::MonitorMode mode = followed->modeFor(room);
    // Handing back still counts as connected, so the screen does not show the call as lost before
    // the monitor has let go.
    return mode == harlune::ui::MonitorMode::takenOver || mode == harlune::ui::MonitorMode::handingBack;
}

bool MonitorCallLine::isMuted(const QString& room) const {
    const harlune::ui::CallMonitor* followed = monitor();
    return followed && followed->isMutedFor(room);
}

std::optional<QString> MonitorCallLine::notice(const QString& room) const {
    const harlune::ui::CallMonitor* followed = monitor();
    return followed ? followed->noticeFor(room) : std::nullopt;
}

QCoro::Task<void> MonitorCallLine::setMuted(QString room, bool muted) {
    harlune::ui::CallMonitor* followed = monitor();
    // The monitor only offers a toggle, so asking for mute on a muted room must stop here or it
    // would unmute it.
    if (!followed || muted == followed->isMutedFor(room))
        co_return;
    auto toggle = followed->toggleMute(room);
    co_await std::move(toggle);
}

QCoro::Task<void> MonitorCallLine::hangUp(QString room) {
    harlune::ui::CallMonitor* followed = monitor();
    if (!followed)
        co_return;
    // With mode off the monitor has nothing to stop, so the room itself is ended.
    if (followed->modeFor(room) == harlune::ui::MonitorMode::off) {
        auto endCall = _model->callRooms().endCall(room);
        co_await std::move(endCall);
        co_return;
    }
    auto stop = followed->stop(room);
    co_await std::move(stop);
}

} // namespace brenvik
