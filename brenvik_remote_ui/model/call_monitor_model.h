#pragma once

#include "harlune_ui/state/call_monitor_host.h"

namespace brenvik {

class RemoteModel;

// What the remote model's call monitor sees of it: the remote rooms, the owner's name, toasts in the UI
// language, and the live-call notices, which go to the engine as calls that nobody waits for.
class CallMonitorModel final : public harlune::ui::CallMonitorHost {
public:
    explicit CallMonitorModel(RemoteModel& model)
        : _model(model) {}

    harlune::CallRoomsApi& callRooms() override;
    QString ownerName() const override;
    void toast(const QString& text) override;
    void liveOnCall(const QString& room, bool callerSpeaking, bool ownerSpeaking) override;
    void liveTakeover(const QString& room, const QString& by) override;
    void liveHandedBack(const QString& room) override;
    void liveCallerAs(const QString& room, const std::optional<QString>& as) override;
    void liveCallGone(const QString& room) override;

private:
    RemoteModel& _model;
};

} // namespace brenvik
