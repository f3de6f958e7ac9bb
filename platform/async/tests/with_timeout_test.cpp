/*
 * Races short timer-driven tasks against a limit given to withTimeout. The cases are a value in
 * time, a time-out with cancellation, the task's own error, and a task that is done before the
 * race begins. The delays and limits lie far apart, so that the intended side wins.
 */
#include "platform/async/with_timeout.h"
#include "platform/testing/run_task.h"

#include <QCoroTimer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace std::chrono_literals;

namespace {

QCoro::Task<int> answerAfter(std::chrono::milliseconds delay, int value,
                             QPointer<platform::CancelSource> cancel, bool* sawCancel) {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(delay);
    co_await timer;
    // Cancellation is only looked at after the full delay, so this task stands for one that
    // outlives its waiter.
    if (cancel && cancel->isCancelled() && sawCancel)
        *sawCancel = true;
    co_return value;
}

QCoro::Task<int> failAfter(std::chrono::milliseconds delay) {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(delay);
    co_await timer;
    throw std::runtime_error("peer failed");
}

} // namespace

TEST(WithTimeout, ReturnsTheValueOfATaskThatFinishesInTime) {
    auto task = platform::withTimeout(answerAfter(5ms, 42, nullptr, nullptr), 2s, QStringLiteral("The peer"));
    EXPECT_EQ(platform::testing::runTask(std::move(task)), 42);
}

TEST(WithTimeout, ThrowsTimeoutErrorAndCancelsTheSlowTask) {
    platform::CancelSource cancel;
    bool sawCancel = false;
    // The limit of 20 ms expires about 280 ms before the task's timer, so the task is still
    // suspended when the error arrives.
    auto task = platform::withTimeout(answerAfter(300ms, 1, &cancel, &sawCancel), 20ms,
                                      QStringLiteral("The peer"), &cancel);
    try {
        platform::testing::runTask(std::move(task));
        FAIL() << "expected a time-out";
    } catch (const platform::TimeoutError& error) {
        EXPECT_EQ(error.timeout(), 20ms);
        // 20 ms is 20 / 1000.0 = 0.02 in the message.
        EXPECT_EQ(error.message(), QStringLiteral("The peer did not answer within 0.02 seconds."));
    }
    // withTimeout cancels the source before it throws, so this holds without further waiting.
    EXPECT_TRUE(cancel.isCancelled());
    // The abandoned task still finishes safely and saw the cancellation.
    (void)QTest::qWaitFor([&] { return sawCancel; }, 2000);
    EXPECT_TRUE(sawCancel);
}

TEST(WithTimeout, PassesTheTasksOwnErrorThrough) {
    auto task = platform::withTimeout(failAfter(5ms), 2s);
    EXPECT_THROW(platform::testing::runTask(std::move(task)), std::runtime_error);
}

// The inner task ends during the call to ready(), so finished() is emitted before anyone listens
// for it. withTimeout must see the done flag and skip its wait, or even this task would time out.
TEST(WithTimeout, AcceptsATaskThatIsAlreadyDone) {
    auto ready = []() -> QCoro::Task<void> { co_return; };
    auto task = platform::withTimeout(ready(), 1ms);
    EXPECT_NO_THROW(platform::testing::runTask(std::move(task)));
}
