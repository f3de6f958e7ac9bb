#pragma once

#include "platform/async/wakeup.h"
#include "platform/core/method_channel.h"

#include <QCoroTask>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

namespace platform {

// Calls a method and waits, without blocking the event loop, for its handler's answer, also one that comes
// later (a deferred handler). Raises as MethodChannels::invokeMethod does. The waiter resumes on a later turn
// of the event loop.
inline QCoro::Task<QVariant> invokeMethodAwaited(MethodChannels& channels, QString channel, QString method,
                                                 QVariant arguments = {}) {
    struct Waiting {
        std::optional<MethodAnswer> answer;
        Wakeup wakeup;
    };
    const auto waiting = std::make_shared<Waiting>();
    channels.invokeMethodDeferred(channel, method, arguments, [waiting](MethodAnswer given) {
        if (waiting->answer)
            return;
        waiting->answer = std::move(given);
        waiting->wakeup.wake();
    });
    if (!waiting->answer)
        co_await waiting->wakeup.wait();
    co_return MethodChannels::valueOf(*waiting->answer, channel, method);
}

} // namespace platform
