/*
 * Checks that runTask carries a suspended coroutine to its end, passes on its value or exception,
 * and gives up at its time limit.
 */
#include "platform/testing/run_task.h"

#include <QCoroTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace std::chrono_literals;
using platform::testing::runTask;

namespace {

QCoro::Task<int> valueAfter(std::chrono::milliseconds delay, int value) {
    // The timer lives in the coroutine's frame, so it lasts across the suspension.
    QTimer timer;
    timer.start(delay);
    co_await timer;
    co_return value;
}

QCoro::Task<void> failAfterAwait() {
    co_await valueAfter(1ms, 0);
    throw std::logic_error("boom");
}

} // namespace

TEST(RunTask, ReturnsTheValueOfATaskThatSuspends) {
    EXPECT_EQ(runTask(valueAfter(5ms, 42)), 42);
}

TEST(RunTask, RethrowsTheTasksException) {
    EXPECT_THROW(runTask(failAfterAwait()), std::logic_error);
}

TEST(RunTask, TimesOutAndStaysSafeWhenTheTaskFinishesLater) {
    EXPECT_THROW(runTask(valueAfter(200ms, 1), 10ms), platform::testing::TaskTimedOut);
    // The abandoned task finishes during this wait and must not touch freed memory.
    EXPECT_EQ(runTask(valueAfter(300ms, 2)), 2);
}
