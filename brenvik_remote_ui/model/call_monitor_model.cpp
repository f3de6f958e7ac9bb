/*
 * Passes each request of the call monitor on to the remote model and keeps no state of its own.
 * The model makes this object just before its monitor and hands itself in by reference, so it must
 * not be used after the model.
 */
#include "brenvik_remote_ui/model/call_monitor_model.h"

#include "brenvik_remote_ui/model/remote_model.h"

namespace brenvik {

harlune::CallRoomsApi& CallMonitorModel::callRooms() {
    return _model.callRooms();
}

QString CallMonitorModel::ownerName() const {
    return _model.ownerName();
}

// Translated here because RemoteModel::toast() shows its text as given.
void CallMonitorModel::toast(const QString& text) {
    _model.toast(_model.translated(text));
}

void CallMonitorModel::liveOnCall(const QString& room, bool callerSpeaking, bool ownerSpeaking) {
    _model.liveOnCall(room, callerSpeaking, ownerSpeaking);
}

void CallMonitorModel::liveTakeover(const QString& room, const QString& by) {
    _model.liveTakeover(room, by);
}

void CallMonitorModel::liveHandedBack(const QString& room) {
    _model.liveHandedBack(room);
}

void CallMonitorModel::liveCallerAs(const QString& room, const std::optional<QString>& as) {
    _model.liveCallerAs(room, as);
}

void CallMonitorModel::liveCallGone(const QString& room) {
    _model.liveCallGone(room);
}

} // namespace brenvik
