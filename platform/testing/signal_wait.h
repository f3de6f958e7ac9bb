#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <functional>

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

// Runs the event loop until `done`, asking again after each round of events and at least every `every`;
// false at the deadline. Each round sleeps until something happens: processEvents with a time limit never
// sleeps, and a loop of it kept a core busy for as long as a test waited.
inline bool runEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout,
                           std::chrono::milliseconds every = std::chrono::milliseconds(20)) {
    QDeadlineTimer deadline(timeout);
    QTimer wake;
    wake.start(every);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

} // namespace platform::testing
