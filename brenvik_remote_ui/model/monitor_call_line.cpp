#include "brenvik_remote_ui/model/monitor_call_line.h"

#include "brenvik_remote_ui/model/remote_model.h"
#include "harlune_core/services/phone/call_rooms_api.h"
#include "harlune_ui/state/call_monitor.h"

namespace brenvik {

platform::Notifier::ListenerId MonitorCallLine::addListener(platform::Notifier::Listener listener) {
    return _model.callMonitor().addListener(std::move(listener));
}

void MonitorCallLine::removeListener(platform::Notifier::ListenerId id) {
    _model.callMonitor().removeListener(id);
}

harlune::ui::CallMonitor& MonitorCallLine::monitor() {
    return _model.callMonitor();
}

bool MonitorCallLine::isConnected(const QString& room) const {
    const harlune::ui::MonitorMode mode = _model.callMonitor().modeFor(room);
    return mode == harlune::ui::MonitorMode::takenOver || mode == harlune::ui::MonitorMode::handingBack;
}

bool MonitorCallLine::isMuted(const QString& room) const {
    return _model.callMonitor().isMutedFor(room);
}

std::optional<QString> MonitorCallLine::notice(const QString& room) const {
    return _model.callMonitor().noticeFor(room);
}

QCoro::Task<void> MonitorCallLine::setMuted(QString room, bool muted) {
    harlune::ui::CallMonitor& monitor = _model.callMonitor();
    if (muted == monitor.isMutedFor(room))
        co_return;
    auto toggle = monitor.toggleMute(room);
    co_await std::move(toggle);
}

QCoro::Task<void> MonitorCallLine::hangUp(QString room) {
    harlune::ui::CallMonitor& monitor = _model.callMonitor();
    if (monitor.modeFor(room) == harlune::ui::MonitorMode::off) {
        auto endCall = _model.callRooms().endCall(room);
        co_await std::move(endCall);
        co_return;
    }
    auto stop = monitor.stop(room);
    co_await std::move(stop);
}

} // namespace brenvik
