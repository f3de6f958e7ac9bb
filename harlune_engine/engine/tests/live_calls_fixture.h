#pragma once

#include "harlune_engine/call_slots/call_slots.h"
#include "harlune_engine/engine/live_calls.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace harlune::testing {

// Live calls on a test clock, with the activity log, forgotten callers and notices recorded.
class LiveCallsTest : public ::testing::Test {
protected:
    static inline const QString kRoom = QStringLiteral("pstn-in-2-_447700900123_x1");
    static inline const QString kOther = QStringLiteral("pstn-in-2-_447700900999_x2");

    LiveCallsTest() {
        LiveCallsDeps deps;
        deps.log = [this](QString what) -> QCoro::Task<void> {
            logged << what;
            co_return;
        };
        deps.forgetCaller = [this](QString number) { forgotten << number; };
        live = std::make_unique<LiveCalls>(callSlots, timers, clock, std::move(deps));
        live->addListener([this] { ++notices; });
    }

    // The room's transcript as "who:text" (plus "!" when done and "[name]" when named).
    QStringList lines(const QString& room = kRoom) const {
        QStringList out;
        const auto found = live->liveText().find(room);
        if (found == live->liveText().end())
            return out;
        for (const LiveLine& each : found->second)
            out << each.who + u':' + each.text + (each.done ? QStringLiteral("!") : QString()) +
                       (each.name ? u'[' + *each.name + u']' : QString());
        return out;
    }

    // Moves the test clock and runs the timers that came due.
    void advance(std::chrono::milliseconds by) {
        clock.advance(by);
        timers.fireDue();
    }

    platform::ManualClock clock;
    platform::ClockTimers timers{clock};
    CallSlots callSlots{&clock};
    std::unique_ptr<LiveCalls> live;
    QStringList logged;
    QStringList forgotten;
    int notices = 0;
};

} // namespace harlune::testing
