#pragma once

#include <QDeadlineTimer>
#include <QSignalSpy>

#include <algorithm>
#include <chrono>

namespace platform::testing {

// Runs the event loop until `spy` has recorded `count` signals in all, waking only when one arrives; false
// when the time is up first.
inline bool waitForSignals(QSignalSpy& spy, qsizetype count,
                           std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    QDeadlineTimer deadline(timeout);
    while (spy.size() < count) {
        if (!spy.wait(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1))))
            break;
    }
    return spy.size() >= count;
}

} // namespace platform::testing
