#pragma once

#include "platform/async/clock.h"

#include <chrono>

namespace cloud_standin {

// A day of the clock, for the times the routes set relative to now.
constexpr qint64 kDayMs = 24LL * 3600 * 1000;

// The system clock moved forward by an offset that the control prefix can grow, so tests can let tokens
// expire without waiting. It never goes backwards.
class OffsetClock final : public platform::Clock {
public:
    qint64 nowMs() const override { return platform::systemClock().nowMs() + _offset.count(); }
    std::chrono::steady_clock::time_point steadyNow() const override {
        return platform::systemClock().steadyNow() + _offset;
    }
    void advance(std::chrono::milliseconds by) {
        if (by.count() > 0)
            _offset += by;
    }
    std::chrono::milliseconds offset() const { return _offset; }

private:
    std::chrono::milliseconds _offset{0};
};

} // namespace cloud_standin
