/*
 * Reads the real clocks, wall time from the system date and intervals from the steady clock,
 * through one shared instance.
 */
#include "platform/async/clock.h"

#include <QDateTime>

namespace platform {

qint64 SystemClock::nowMs() const {
    return QDateTime::currentMSecsSinceEpoch();
}

std::chrono::steady_clock::time_point SystemClock::steadyNow() const {
    return std::chrono::steady_clock::now();
}

Clock& systemClock() {
    static SystemClock clock;
    return clock;
}

} // namespace platform
