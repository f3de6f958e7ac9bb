#pragma once

#include "platform/async/wakeup.h"

#include <QObject>

#include <chrono>
#include <functional>

namespace brenvik {

// The one-shot timers of the printing code: the event loop's own, or ones a test moves forward with a
// manual clock instead of waiting seconds.
class PrintTimers {
public:
    virtual ~PrintTimers() = default;
    // Calls `fire` once, `delay` from now, unless `context` is destroyed first.
    virtual void start(std::chrono::milliseconds delay, QObject* context, std::function<void()> fire) = 0;
};

class EventLoopPrintTimers final : public PrintTimers {
public:
    void start(std::chrono::milliseconds delay, QObject* context, std::function<void()> fire) override;
};

// A time limit for a "check, else wait on the wakeup" loop: once `limit` has passed it says so and wakes
// the wakeup. Destroying it stops the countdown; the wakeup must outlive it.
class Deadline : public QObject {
    Q_OBJECT
public:
    Deadline(PrintTimers& timers, std::chrono::milliseconds limit, platform::Wakeup& wakeup);

    bool passed() const { return _passed; }

private:
    bool _passed = false;
};

} // namespace brenvik
