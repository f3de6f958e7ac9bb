#pragma once

#include <QtGlobal>

#include <chrono>

namespace platform {

// The one source of time for code that tests need to control. Production code takes a Clock& (or uses
// systemClock()); tests pass a ManualClock and move it forward instead of sleeping.
class Clock {
public:
    virtual ~Clock() = default;
    // Wall-clock time in milliseconds since 1970-01-01 UTC.
    virtual qint64 nowMs() const = 0;
    // Monotonic time for measuring intervals; never goes backwards.
    virtual std::chrono::steady_clock::time_point steadyNow() const = 0;
};

class SystemClock final : public Clock {
public:
    qint64 nowMs() const override;
    std::chrono::steady_clock::time_point steadyNow() const override;
};

Clock& systemClock();

class ManualClock final : public Clock {
public:
    explicit ManualClock(qint64 startMs = 1'700'000'000'000)
        : _nowMs(startMs) {}

    qint64 nowMs() const override { return _nowMs; }
    std::chrono::steady_clock::time_point steadyNow() const override {
        return std::chrono::steady_clock::time_point(_elapsed);
    }
    void advance(std::chrono::milliseconds by) {
        _nowMs += by.count();
        _elapsed += by;
    }
    void setNowMs(qint64 ms) { _nowMs = ms; }

private:
    qint64 _nowMs = 0;
    std::chrono::milliseconds _elapsed{0};
};

} // namespace platform
