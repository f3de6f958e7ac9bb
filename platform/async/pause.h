#pragma once

#include "platform/async/cancel_source.h"

#include <QCoroTask>
#include <QPointer>

#include <chrono>

namespace platform {

// Waits `duration` on the event loop (a precise timer: callers may time it), or until `cancel` fires, and
// then throws CancelledError; so a delay inside work that its owner cancels ends with that work instead of
// staying suspended until its timer.
QCoro::Task<void> pause(std::chrono::milliseconds duration, QPointer<CancelSource> cancel);

} // namespace platform
