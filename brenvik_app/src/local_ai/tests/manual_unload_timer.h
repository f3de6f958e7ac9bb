#pragma once

#include "brenvik_app/src/local_ai/unload_timer.h"

namespace brenvik::testing {

// The idle timer under the test's hand: it records what was asked and fires when the test says so.
class ManualUnloadTimer : public UnloadTimer {
public:
    bool running = false;
    std::chrono::milliseconds after{0};
    int starts = 0;

    void start(std::chrono::milliseconds delay, std::function<void()> fire) override {
        running = true;
        after = delay;
        ++starts;
        _fire = std::move(fire);
    }
    void stop() override { running = false; }
    // As if the countdown ran out.
    void fire() {
        if (!running)
            return;
        running = false;
        _fire();
    }

    // As if the countdown ran out in the same turn as a stop.
    void fireAnyway() { _fire(); }

private:
    std::function<void()> _fire;
};

} // namespace brenvik::testing
