#pragma once

#include "brenvik_app/src/calls/team_calls.h"

#include "platform/core/notifier.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace brenvik {

class CallVideo;

// The media room of one team call. Listeners are told whenever someone comes or goes, the callee's
// device rings, the room ends, or the video changes.
class TeamRoom : public platform::Notifier {
public:
    virtual QCoro::Task<void> connect(RoomEntry entry, bool video) = 0;
    // Leaves the room for good; never fails.
    virtual QCoro::Task<void> teardown() = 0;

    // Someone else is in the room.
    virtual bool hasRemoteParticipant() const = 0;
    // The room was disconnected or torn down.
    virtual bool ended() const = 0;
    virtual bool ringing() const = 0;
    // The end-reason code the room received.
    virtual std::optional<QString> endReason() const = 0;
    virtual CallVideo* video() const = 0;
    virtual QCoro::Task<void> setMicrophoneEnabled(bool on) = 0;
};

} // namespace brenvik
