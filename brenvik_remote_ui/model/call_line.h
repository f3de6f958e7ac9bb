#pragma once

#include "platform/core/notifier.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace brenvik {

class CallVideo;

// What the call controller follows a call through: the team-call line for rooms "team-…", the monitored
// engine call otherwise. Every query takes the room; listeners are told of every change.
class CallLine {
public:
    virtual ~CallLine() = default;

    virtual platform::Notifier::ListenerId addListener(platform::Notifier::Listener listener) = 0;
    virtual void removeListener(platform::Notifier::ListenerId id) = 0;

    virtual bool isConnected(const QString& room) const = 0;
    virtual bool isMuted(const QString& room) const = 0;
    // The line has left the room.
    virtual bool hasEnded(const QString& room) const = 0;
    // The callee's device rings.
    virtual bool isRinging(const QString& room) const = 0;
    // The end-reason code of a room the line has left; none without one.
    virtual std::optional<QString> endReason(const QString& room) const = 0;
    // The call's video; null for a voice call.
    virtual CallVideo* videoFor(const QString& room) const = 0;
    // A line for the call screen to show; none when there is nothing to say.
    virtual std::optional<QString> notice(const QString& room) const = 0;
    virtual QCoro::Task<void> setMuted(QString room, bool muted) = 0;
    virtual QCoro::Task<void> hangUp(QString room) = 0;
};

} // namespace brenvik
