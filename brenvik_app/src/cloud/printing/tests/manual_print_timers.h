#pragma once

#include "brenvik_app/src/cloud/printing/print_timers.h"
#include "platform/async/clock.h"

#include <QCoroTask>
#include <QPointer>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace brenvik::testing {

// Timers on a manual clock: nothing fires until the test moves the clock past a timer's time.
class ManualPrintTimers final : public PrintTimers {
public:
    void start(std::chrono::milliseconds delay, QObject* context, std::function<void()> fire) override {
        _timers.push_back(
            {clock.steadyNow() + delay, delay, _next++, QPointer<QObject>(context), std::move(fire)});
    }

    // Moves the clock on by `by`, firing on the way every timer that falls due, earliest first.
    void advance(std::chrono::milliseconds by) {
        const auto until = clock.steadyNow() + by;
        for (;;) {
            prune();
            auto due = std::min_element(_timers.begin(), _timers.end(), [](const Timer& a, const Timer& b) {
                return a.due != b.due ? a.due < b.due : a.order < b.order;
            });
            if (due == _timers.end() || due->due > until)
                break;
            Timer timer = std::move(*due);
            _timers.erase(due);
            clock.advance(
                std::chrono::duration_cast<std::chrono::milliseconds>(timer.due - clock.steadyNow()));
            if (timer.context)
                timer.fire();
        }
        clock.advance(std::chrono::duration_cast<std::chrono::milliseconds>(until - clock.steadyNow()));
    }

    // Whether a live timer was started with this delay.
    bool has(std::chrono::milliseconds delay) {
        prune();
        return std::any_of(_timers.begin(), _timers.end(),
                           [&](const Timer& timer) { return timer.delay == delay; });
    }

    // Runs the event loop until a timer of this delay is live; false after `patience` of real time.
    bool waitFor(std::chrono::milliseconds delay, int patienceMs = 5000) {
        return QTest::qWaitFor([&] { return has(delay); }, patienceMs);
    }

    int live() {
        prune();
        return int(_timers.size());
    }

    platform::ManualClock clock{};

private:
    struct Timer {
        std::chrono::steady_clock::time_point due;
        std::chrono::milliseconds delay;
        quint64 order = 0;
        QPointer<QObject> context;
        std::function<void()> fire;
    };

    void prune() {
        _timers.erase(
            std::remove_if(_timers.begin(), _timers.end(), [](const Timer& timer) { return !timer.context; }),
            _timers.end());
    }

    std::vector<Timer> _timers;
    quint64 _next = 0;
};

// A task started without waiting for it, so a test can move clocks and printers while it runs.
template <typename T>
class StartedTask {
public:
    explicit StartedTask(QCoro::Task<T> task)
        : _outcome(std::make_shared<Outcome>()) {
        _driver = drive(std::move(task), _outcome);
    }

    bool done() const { return _outcome->done; }
    // Runs the event loop until the task has finished; false after `patienceMs` of real time.
    bool finish(int patienceMs = 10000) {
        return QTest::qWaitFor([this] { return _outcome->done; }, patienceMs);
    }
    // What the task threw, or nullptr.
    std::exception_ptr error() const { return _outcome->error; }

private:
    struct Outcome {
        bool done = false;
        std::exception_ptr error;
    };

    static QCoro::Task<void> drive(QCoro::Task<T> task, std::shared_ptr<Outcome> outcome) {
        try {
            co_await std::move(task);
        } catch (...) {
            outcome->error = std::current_exception();
        }
        outcome->done = true;
    }

    std::shared_ptr<Outcome> _outcome;
    QCoro::Task<void> _driver;
};

} // namespace brenvik::testing
