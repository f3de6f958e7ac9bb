#pragma once

#include "platform/core/notifier.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace harlune::ui {
class CallMonitor;
}

namespace brenvik {

// What the in-call screen needs of the line a call runs on: whether the owner has the call, the
// microphone switch, the line's latest notice, and ending the call. The screen redraws on every change.
class CallLine {
public:
    virtual ~CallLine() = default;

    virtual platform::Notifier::ListenerId addListener(platform::Notifier::Listener listener) = 0;
    virtual void removeListener(platform::Notifier::ListenerId id) = 0;

    // The call monitor behind the line.
    virtual harlune::ui::CallMonitor& monitor() = 0;
    virtual bool isTakenOver(const QString& room) const = 0;
    virtual bool isMuted(const QString& room) const = 0;
    // A line to show; none when there is nothing to say.
    virtual std::optional<QString> notice(const QString& room) const = 0;
    virtual QCoro::Task<void> setMuted(QString room, bool muted) = 0;
    virtual QCoro::Task<void> end(QString room) = 0;
};

} // namespace brenvik
