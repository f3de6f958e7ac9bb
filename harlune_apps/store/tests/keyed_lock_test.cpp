/*
 * Runs actions under a lock kept per key and checks when they start, when they end and what their
 * callers get back. The actions write to a list of events, and a Wakeup keeps an action inside its
 * key until the test wakes it, so the list shows the order in which the lock let them in. QCoro
 * tasks start running as soon as they are made; later steps get their turns of the event loop from
 * turnLoop or finishSoon.
 */
#include "harlune_apps/store/keyed_lock.h"

#include "platform/async/wakeup.h"
#include "platform/testing/run_task.h"

#include <QCoreApplication>
#include <QStringList>

#include <gtest/gtest.h>

#include <stdexcept>

using harlune::KeyedLock;
using harlune::LockHold;
using platform::Wakeup;
using platform::testing::runTask;

namespace {

using Lock = KeyedLock<qint64>;

// A type of its own, so that EXPECT_THROW is not satisfied by some other runtime_error.
class LockedActionFailed : public std::runtime_error {
public:
    LockedActionFailed()
        : std::runtime_error("refused") {}
};

// Holds whatever it runs under until woken, noting when it starts and ends.
QCoro::Task<void> holdUntilWoken(QStringList* events, QString name, Wakeup* wakeup, bool fail = false) {
    events->append(name + QStringLiteral(" in"));
    co_await wakeup->wait();
    events->append(name + QStringLiteral(" out"));
    if (fail)
        throw LockedActionFailed();
}

QCoro::Task<void> noteRun(QStringList* events, QString name) {
    events->append(name);
    co_return;
}

void turnLoop() {
    // Several passes, because work resumed in one pass may post an event that only a later one
    // delivers.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

template <typename T>
T finishSoon(QCoro::Task<T> task) {
    return runTask(std::move(task), std::chrono::seconds(2));
}

} // namespace

TEST(KeyedLock, ActionsOfOneKeyRunOneAfterAnotherInCallOrder) {
    Lock lock;
    QStringList events;
    Wakeup a, b, c;
    auto first = [&](const LockHold&) { return holdUntilWoken(&events, "a", &a); };
    auto second = [&](const LockHold&) { return holdUntilWoken(&events, "b", &b); };
    auto third = [&](const LockHold&) { return holdUntilWoken(&events, "c", &c); };
    QCoro::Task<void> ta = lock.run(1, first);
    QCoro::Task<void> tb = lock.run(1, second);
    QCoro::Task<void> tc = lock.run(1, third);
    turnLoop();
    EXPECT_EQ(events, QStringList({"a in"}));
    EXPECT_EQ(lock.keysInUse(), 1);

    // The last in line being ready early changes nothing: b comes first.
    c.wake();
    a.wake();
    turnLoop();
    EXPECT_EQ(events, QStringList({"a in", "a out", "b in"}));
    b.wake();
    // c was woken before its action started and is not woken again, so this ends only if the
    // Wakeup remembers an early wake.
    finishSoon(std::move(tc));
    EXPECT_EQ(events, QStringList({"a in", "a out", "b in", "b out", "c in", "c out"}));
    EXPECT_TRUE(ta.isReady());
    EXPECT_TRUE(tb.isReady());
    EXPECT_EQ(lock.keysInUse(), 0);
}

TEST(KeyedLock, AHolderReentersItsKeyThroughItsHold) {
    Lock lock;
    auto innermost = [](const LockHold&) -> QCoro::Task<int> { co_return 1; };
    auto middle = [&](const LockHold& hold) -> QCoro::Task<int> {
        // Another key, and inside it the first key again: both are held by this chain.
        const int inner = co_await lock.run(1, innermost, &hold);
        co_return inner + 10;
    };
    auto outer = [&](const LockHold& hold) -> QCoro::Task<int> {
        const int inner = co_await lock.run(2, middle, &hold);
        co_return inner + 100;
    };
    // Key 1, then key 2, then key 1 again: 1 + 10 + 100. Without the hold passed along, the
    // innermost run would wait for a key that its own caller keeps until that run returns.
    EXPECT_EQ(finishSoon(lock.run(1, outer)), 111);
    EXPECT_EQ(lock.keysInUse(), 0);
}

TEST(KeyedLock, AHoldOfAnotherLockDoesNotEnterThisOne) {
    Lock mine;
    Lock theirs;
    QStringList events;
    Wakeup blocker;
    auto block = [&](const LockHold&) { return holdUntilWoken(&events, "theirs", &blocker); };
    QCoro::Task<void> held = theirs.run(1, block);

    auto nested = [&](const LockHold&) { return noteRun(&events, "nested"); };
    // The hold comes from `mine`. It is for the same key number, but `theirs` must not take it for
    // its own, so nested queues behind the blocker.
    auto outer = [&](const LockHold& hold) { return theirs.run(1, nested, &hold); };
    QCoro::Task<void> waiting = mine.run(1, outer);
    turnLoop();
    EXPECT_EQ(events, QStringList({"theirs in"}));

    blocker.wake();
    finishSoon(std::move(waiting));
    EXPECT_EQ(events, QStringList({"theirs in", "theirs out", "nested"}));
    EXPECT_TRUE(held.isReady());
}

TEST(KeyedLock, AFailingActionReleasesTheKeyAndItsErrorReachesItsCaller) {
    Lock lock;
    QStringList events;
    Wakeup wakeup;
    auto failing = [&](const LockHold&) { return holdUntilWoken(&events, "a", &wakeup, true); };
    auto next = [&](const LockHold&) { return noteRun(&events, "next"); };
    QCoro::Task<void> first = lock.run(7, failing);
    QCoro::Task<void> second = lock.run(7, next);
    wakeup.wake();
    EXPECT_THROW(finishSoon(std::move(first)), LockedActionFailed);
    finishSoon(std::move(second));
    EXPECT_EQ(events, QStringList({"a in", "a out", "next"}));
    EXPECT_EQ(lock.keysInUse(), 0);

    // A failure that comes before the action ever waits, too.
    auto throwsAtOnce = [](const LockHold&) -> QCoro::Task<int> {
        throw LockedActionFailed();
        // Never reached, but it makes the lambda a coroutine, so the exception is stored in its
        // task instead of leaving the call directly.
        co_return 0;
    };
    EXPECT_THROW(finishSoon(lock.run(7, throwsAtOnce)), LockedActionFailed);
    auto value = [](const LockHold&) -> QCoro::Task<int> { co_return 5; };
    EXPECT_EQ(finishSoon(lock.run(7, value)), 5);
}

TEST(KeyedLock, DifferentKeysDoNotWaitForEachOther) {
    Lock lock;
    QStringList events;
    Wakeup wakeup;
    auto holding = [&](const LockHold&) { return holdUntilWoken(&events, "one", &wakeup); };
    auto other = [&](const LockHold&) { return noteRun(&events, "two"); };
    QCoro::Task<void> one = lock.run(1, holding);
    QCoro::Task<void> two = lock.run(2, other);
    // Ready without a turn of the event loop: key 2 was free, so the action ran to its end inside
    // the call.
    EXPECT_TRUE(two.isReady());
    EXPECT_FALSE(one.isReady());
    EXPECT_EQ(events, QStringList({"one in", "two"}));
    // Key 2 is no longer counted once its action has ended; only key 1 is still held.
    EXPECT_EQ(lock.keysInUse(), 1);
    wakeup.wake();
    finishSoon(std::move(one));
    EXPECT_EQ(lock.keysInUse(), 0);
}
