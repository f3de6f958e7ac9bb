#pragma once

#include "brenvik_remote_ui/model/call_line.h"

namespace brenvik {

class RemoteModel;

// The in-call screen's line for a call the owner follows through the remote model's call monitor.
class MonitorCallLine final : public CallLine {
public:
    explicit MonitorCallLine(RemoteModel& model)
        : _model(model) {}

    platform::Notifier::ListenerId addListener(platform::Notifier::Listener listener) override;
    void removeListener(platform::Notifier::ListenerId id) override;
    harlune::ui::CallMonitor& monitor() override;
    // Also while the call is being handed back.
    bool isTakenOver(const QString& room) const override;
    bool isMuted(const QString& room) const override;
    std::optional<QString> notice(const QString& room) const override;
    // Switches the microphone only when it is not already as asked.
    QCoro::Task<void> setMuted(QString room, bool muted) override;
    // A call the monitor does not follow is ended through the rooms directly.
    QCoro::Task<void> end(QString room) override;

private:
    RemoteModel& _model;
};

} // namespace brenvik
