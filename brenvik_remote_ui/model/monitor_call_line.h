#pragma once

#include "brenvik_remote_ui/model/call_line.h"

namespace harlune::ui {
class CallMonitor;
}

namespace brenvik {

class RemoteModel;

// The in-call screen's line for a call the owner follows through the remote model's call monitor. Made by
// the model (RemoteModel::monitorLine); the call screen and hang-ups still running share it, so it may
// outlive the model, which detaches it first thing when it goes. A detached line has no call and reaches
// nothing.
class MonitorCallLine final : public CallLine {
public:
    explicit MonitorCallLine(RemoteModel& model)
        : _model(&model) {}

    platform::Notifier::ListenerId addListener(platform::Notifier::Listener listener) override;
    void removeListener(platform::Notifier::ListenerId id) override;
    // The call monitor behind the line; null once detached.
    harlune::ui::CallMonitor* monitor() const;
    // While the owner has the call, also while it is being handed back.
    bool isConnected(const QString& room) const override;
    bool isMuted(const QString& room) const override;
    // The monitor does not report rings or ends of the engine's calls: the call screen follows only
    // whether the owner holds the call.
    bool hasEnded(const QString&) const override { return false; }
    bool isRinging(const QString&) const override { return false; }
    std::optional<QString> endReason(const QString&) const override { return std::nullopt; }
    CallVideo* videoFor(const QString&) const override { return nullptr; }
    std::optional<QString> notice(const QString& room) const override;
    // Switches the microphone only when it is not already as asked.
    QCoro::Task<void> setMuted(QString room, bool muted) override;
    // A call the monitor does not follow is ended for everyone through the rooms; else the monitor leaves.
    QCoro::Task<void> hangUp(QString room) override;

    // Called by the model before its members go; its listeners are not told, as the call has not changed.
    void detach() { _model = nullptr; }

private:
    RemoteModel* _model = nullptr;
};

} // namespace brenvik
