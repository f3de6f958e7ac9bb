/*
 * Checks that ChangeTurns admits one holder at a time in the order asked, and that destroying it
 * sends the waiters away with a turn that is not held. Each participant is a turnsTestTake
 * coroutine writing its start and end to a shared log, and a wakeup can keep it inside its turn
 * until the test lets go. The tests then compare the log's order.
 */
#include "brenvik_app/src/accounts/change_turns.h"

#include "platform/async/wakeup.h"
#include "platform/testing/run_task.h"

#include <QCoreApplication>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

using namespace brenvik;
using platform::testing::runTask;

namespace {

// Takes a turn, notes its start, waits for `release`, notes its end.
QCoro::Task<void> turnsTestTake(ChangeTurns* turns, QString name, platform::Wakeup* release,
                                QStringList* log) {
    // The turn is a local, so it is given up only after "ends" is logged; the next start cannot
    // come earlier.
    const ChangeTurns::Turn turn = co_await turns->next();
    if (!turn.held()) {
        log->append(name + QStringLiteral(" closed"));
        co_return;
    }
    log->append(name + QStringLiteral(" starts"));
    if (release)
        co_await release->wait();
    log->append(name + QStringLiteral(" ends"));
}

// The tasks already run when they get here, so this loop only collects their ends and does not set
// the order of turns.
QCoro::Task<void> turnsTestAll(std::vector<QCoro::Task<void>> tasks) {
    for (QCoro::Task<void>& task : tasks)
        co_await std::move(task);
}

} // namespace

TEST(ChangeTurns, EachWaitsForTheEarlierOnesInOrder) {
    ChangeTurns turns;
    QStringList log;
    platform::Wakeup releaseFirst;
    std::vector<QCoro::Task<void>> tasks;
    tasks.push_back(turnsTestTake(&turns, "a", &releaseFirst, &log));
    tasks.push_back(turnsTestTake(&turns, "b", nullptr, &log));
    tasks.push_back(turnsTestTake(&turns, "c", nullptr, &log));
    QCoreApplication::processEvents();
    EXPECT_EQ(log, QStringList{"a starts"});
    EXPECT_TRUE(turns.busy());
    // The holder "a" is not counted; "b" and "c" are the two.
    EXPECT_EQ(turns.waiting(), 2);
    releaseFirst.wake();
    runTask(turnsTestAll(std::move(tasks)));
    EXPECT_EQ(log, (QStringList{"a starts", "a ends", "b starts", "b ends", "c starts", "c ends"}));
    EXPECT_FALSE(turns.busy());

    // Free again: the next turn starts at once.
    log.clear();
    QCoro::Task<void> alone = turnsTestTake(&turns, "d", nullptr, &log);
    // The log is complete before the task is awaited, so a free queue gives the turn without an
    // event loop pass.
    EXPECT_EQ(log, (QStringList{"d starts", "d ends"}));
    runTask(std::move(alone));
}

TEST(ChangeTurns, ClosingLetsTheWaitersLeaveWithoutATurn) {
    QStringList log;
    platform::Wakeup never;
    std::vector<QCoro::Task<void>> tasks;
    {
        ChangeTurns turns;
        tasks.push_back(turnsTestTake(&turns, "a", &never, &log));
        tasks.push_back(turnsTestTake(&turns, "b", nullptr, &log));
    }
    // "b" is awaited first because "a" stays suspended until `never` wakes.
    QCoro::Task<void> waiter = std::move(tasks.back());
    runTask(std::move(waiter));
    EXPECT_EQ(log, (QStringList{"a starts", "b closed"}));
    // The first ends after the queue is gone: its turn ends quietly.
    never.wake();
    runTask(std::move(tasks.front()));
    EXPECT_EQ(log.last(), "a ends");
}
