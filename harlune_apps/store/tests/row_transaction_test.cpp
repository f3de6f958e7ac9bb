/*
 * Drives row transactions as coroutines to show when they commit, roll back, nest and keep other
 * work out of the one connection they share. QCoro tasks start running when they are called, so a
 * transaction is open as soon as its task exists, and the order in which a test creates tasks is
 * the order in which they queue. Tests of waiting hold a transaction on a Wakeup, start rival
 * work, turn the event loop to show it stays blocked, then wake the transaction and collect
 * results with run(). The Wakeup and flag sit on the test's stack and must outlive the tasks
 * pointing at them.
 */
#include "harlune_apps/store/tests/row_store_fixture.h"

#include "platform/async/wakeup.h"

#include <QCoreApplication>

#include <algorithm>
#include <stdexcept>

using harlune::RowStore;
using harlune::RowStoreError;
using harlune::testing::RowStoreTest;
using harlune::testing::turnEventLoop;

namespace {

// A type of the tests' own, so a failure thrown by the action cannot be mistaken for a DbError or
// RowStoreError from the store.
class ActionRefused : public std::runtime_error {
public:
    ActionRefused()
        : std::runtime_error("refused by the action") {}
};

// The text is taken by value because the task may stay suspended behind a transaction long after
// the caller's expression has ended; it lives in the coroutine's frame until the write.
QCoro::Task<qint64> addThrough(RowStore* rows, QString data) {
    co_return co_await rows->add(1, QStringLiteral("t"), std::move(data), 1, 1);
}

// Adds a record inside the transaction, then waits for the test to wake it, then commits or fails.
QCoro::Task<qint64> addThenWait(RowStore& rows, platform::Wakeup* wakeup, bool* waiting, bool fail) {
    const qint64 id =
        co_await rows.add(1, QStringLiteral("t"), QStringLiteral(R"({"in":"transaction"})"), 1, 1);
    *waiting = true;
    // The flag goes up before this wait, so a test that finds it set right after starting the
    // transaction knows the record is written and the transaction still open.
    co_await wakeup->wait();
    if (fail)
        throw ActionRefused();
    co_return id;
}

// A setting written once nothing holds the connection's gate.
QCoro::Task<void> setAtTheGate(harlune::Db* db, QString key) {
    // setSetting() does not wait by itself: during a suspended transaction it throws. Passing the
    // gate first turns that refusal into a wait.
    co_await db->gate().pass();
    db->setSetting(key, QStringLiteral("1"));
}

} // namespace

TEST_F(RowStoreTest, ATransactionCommitsWhenItsActionCompletesAndGivesItsResult) {
    auto action = [](RowStore& rows) -> QCoro::Task<QString> {
        co_await rows.add(1, QStringLiteral("t"), QStringLiteral(R"({"n":1})"), 1, 1);
        co_await rows.add(1, QStringLiteral("t"), QStringLiteral(R"({"n":2})"), 1, 1);
        co_return QStringLiteral("done");
    };
    EXPECT_EQ(run(store().transaction(action)), "done");
    EXPECT_EQ(rowCount(), 2);
    EXPECT_FALSE(db->inTransaction());

    // An action without a result has the Task<void> form. It removes the two records committed
    // above, so a count of zero shows that this transaction was kept too.
    auto nothingBack = [](RowStore& rows) -> QCoro::Task<void> {
        co_await rows.remove(1, QStringLiteral("t"));
    };
    run(store().transaction(nothingBack));
    EXPECT_EQ(rowCount(), 0);
}

TEST_F(RowStoreTest, ATransactionRollsBackWhenItsActionFailsAndPassesTheError) {
    add(1, "t", R"({"n":0})");
    auto action = [](RowStore& rows) -> QCoro::Task<int> {
        co_await rows.add(1, QStringLiteral("t"), QStringLiteral(R"({"n":1})"), 1, 1);
        // This deletes the record added before the transaction as well, so the rollback has to
        // bring one row back and drop another: count 1, with n 0.
        co_await rows.remove(1);
        throw ActionRefused();
    };
    EXPECT_THROW(run(store().transaction(action)), ActionRefused);
    EXPECT_EQ(rowCount(), 1);
    EXPECT_EQ(run(store().query(1)).first().text("data"), R"({"n":0})");
    EXPECT_FALSE(db->inTransaction());
    // A failed statement inside fails the action the same way.
    auto duplicate = [](RowStore& rows) -> QCoro::Task<void> {
        co_await rows.add(1, QStringLiteral("t"), QStringLiteral(R"({"_key":"k"})"), 1, 1);
        // The second use of key k is refused and the first goes with it, so the count stays at the
        // one record from before.
        co_await rows.add(1, QStringLiteral("t"), QStringLiteral(R"({"_key":"k"})"), 1, 1);
    };
    EXPECT_THROW(run(store().transaction(duplicate)), harlune::DbError);
    EXPECT_EQ(rowCount(), 1);
}

TEST_F(RowStoreTest, AFailedTransactionInsideATransactionUndoesOnlyItsOwnWrites) {
    QString refusal;
    auto inner = [](RowStore& rows) -> QCoro::Task<void> {
        co_await rows.add(1, QStringLiteral("t"), QStringLiteral(R"({"step":"inner"})"), 1, 1);
        throw ActionRefused();
    };
    auto outer = [&](RowStore& rows) -> QCoro::Task<void> {
        co_await rows.add(1, QStringLiteral("t"), QStringLiteral(R"({"step":"before"})"), 1, 1);
        try {
            co_await rows.transaction(inner);
        } catch (const ActionRefused& error) {
            // Catching here lets the outer transaction go on. Uncaught, the error would end the
            // outer action too and undo its writes.
            refusal = QString::fromLatin1(error.what());
        }
        co_await rows.add(1, QStringLiteral("t"), QStringLiteral(R"({"step":"after"})"), 1, 1);
    };
    run(store().transaction(outer));
    EXPECT_EQ(refusal, "refused by the action");
    QStringList kept;
    for (const harlune::DbRow& row : run(store().query(1)))
        kept << row.text("data");
    EXPECT_EQ(kept, QStringList({R"({"step":"before"})", R"({"step":"after"})"}));
    EXPECT_FALSE(db->inTransaction());
}

TEST_F(RowStoreTest, ATransactionInsideATransactionCommitsOnlyWithTheOuterOne) {
    auto inner = [](RowStore& rows) -> QCoro::Task<void> {
        co_await rows.add(1, QStringLiteral("t"), QStringLiteral(R"({"step":"inner"})"), 1, 1);
    };
    auto twoDeep = [&inner](RowStore& rows) -> QCoro::Task<void> { co_await rows.transaction(inner); };
    auto outer = [&twoDeep](RowStore& rows) -> QCoro::Task<void> {
        co_await rows.transaction(twoDeep);
        throw ActionRefused();
    };
    EXPECT_THROW(run(store().transaction(outer)), ActionRefused);
    EXPECT_EQ(rowCount(), 0); // the completed inner steps went with the outer rollback
    // Run as the outermost transaction, the same nesting commits its record, so the zero above
    // comes from the rollback and not from an inner write that was lost.
    run(store().transaction(twoDeep));
    EXPECT_EQ(rowCount(), 1);
    EXPECT_FALSE(db->inTransaction());
}

TEST_F(RowStoreTest, ABaseStoreWriteWaitsForASuspendedTransactionAndSurvivesItsRollback) {
    platform::Wakeup wakeup;
    bool waiting = false;
    auto action = [&](RowStore& rows) { return addThenWait(rows, &wakeup, &waiting, true); };
    QCoro::Task<qint64> transaction = store().transaction(action);
    ASSERT_TRUE(waiting);

    QCoro::Task<qint64> other = addThrough(&store(), QStringLiteral(R"({"in":"base"})"));
    turnEventLoop();
    // A writer that was free to go on would have finished during the turn of the event loop, so
    // this one is held back.
    EXPECT_FALSE(other.isReady());
    EXPECT_EQ(rowCount(), 1); // only the transaction's own record, inside it

    wakeup.wake();
    EXPECT_THROW(run(std::move(transaction)), ActionRefused);
    const qint64 otherId = run(std::move(other));
    EXPECT_FALSE(db->inTransaction());
    // The count was 1 before the wake as well, but for another record: the transaction's has gone
    // and the waiting writer's has come. The text below tells them apart.
    EXPECT_EQ(rowCount(), 1);
    EXPECT_EQ(dataOf(otherId), R"({"in":"base"})");
}

TEST_F(RowStoreTest, WorkQueuedBehindATransactionRunsInArrivalOrder) {
    platform::Wakeup wakeup;
    bool waiting = false;
    auto first = [&](RowStore& rows) { return addThenWait(rows, &wakeup, &waiting, false); };
    QCoro::Task<qint64> firstTransaction = store().transaction(first);
    ASSERT_TRUE(waiting);

    QCoro::Task<qint64> before = addThrough(&store(), QStringLiteral(R"({"n":"before"})"));
    auto second = [](RowStore& rows) { return addThrough(&rows, QStringLiteral(R"({"n":"second"})")); };
    QCoro::Task<qint64> secondTransaction = store().transaction(second);
    QCoro::Task<qint64> after = addThrough(&store(), QStringLiteral(R"({"n":"after"})"));
    turnEventLoop();
    EXPECT_FALSE(before.isReady());
    EXPECT_FALSE(secondTransaction.isReady());
    EXPECT_FALSE(after.isReady());

    wakeup.wake();
    const qint64 firstId = run(std::move(firstTransaction));
    const QList<qint64> ids{firstId, run(std::move(before)), run(std::move(secondTransaction)),
                            run(std::move(after))};
    // Ids rise in order of insertion, so sorted ids prove arrival order: had "after" overtaken
    // "second", the list would read like 1, 2, 4, 3.
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end())) << ids.size();
    EXPECT_EQ(rowCount(), 4);
}

TEST_F(RowStoreTest, AStoreWhoseTransactionSqliteEndedRefusesToWriteOutsideIt) {
    harlune::Db* raw = db.get();
    QString refusal;
    auto action = [&](RowStore& rows) -> QCoro::Task<void> {
        co_await rows.add(1, QStringLiteral("t"), QStringLiteral("{}"), 1, 1);
        raw->execute(QStringLiteral("ROLLBACK")); // as SQLite does itself after some I/O failures
        try {
            // With the transaction gone, SQLite would commit this insert by itself, beyond the
            // reach of a rollback; the store has to notice and throw instead.
            co_await rows.add(1, QStringLiteral("t"), QStringLiteral("{}"), 1, 1);
        } catch (const RowStoreError& error) {
            refusal = error.message();
            throw;
        }
    };
    EXPECT_THROW(run(store().transaction(action)), RowStoreError);
    EXPECT_EQ(refusal, "This row transaction has already ended.");
    EXPECT_EQ(rowCount(), 0);
    EXPECT_FALSE(db->inTransaction());
}

// On the one connection, a write made while a transaction waits would be kept or undone with it. What the
// action runs before it first waits is its own; afterwards only its store's statements go in, other writes
// are refused, and a writer that waits at the gate writes once the transaction has ended.
TEST_F(RowStoreTest, WritesWhileATransactionWaitsNeverLandInsideIt) {
    for (const bool fails : {true, false}) {
        SCOPED_TRACE(fails ? "rolled back" : "committed");
        // The first round leaves "waited" and "outside" behind, and the second expects "outside"
        // to be absent.
        db->execute(QStringLiteral("DELETE FROM settings"));
        platform::Wakeup wakeup;
        bool waiting = false;
        harlune::Db* raw = db.get();
        // The captures live in the lambda object, not in the coroutine's frame, so the lambda must
        // stay alive until its task has finished.
        auto action = [&](RowStore& rows) -> QCoro::Task<void> {
            raw->setSetting(QStringLiteral("before the wait"), QStringLiteral("1"));
            co_await addThenWait(rows, &wakeup, &waiting, false);
            co_await rows.add(1, QStringLiteral("t"), QStringLiteral(R"({"after":"the wait"})"), 1, 1);
            if (fails)
                throw ActionRefused();
        };
        QCoro::Task<void> transaction = store().transaction(action);
        ASSERT_TRUE(waiting);

        try {
            db->setSetting(QStringLiteral("outside"), QStringLiteral("1"));
            ADD_FAILURE() << "a write landed inside the waiting transaction";
        } catch (const harlune::DbError& error) {
            EXPECT_EQ(error.message(),
                      "The database is in the middle of another change. Try again in a moment.");
        }
        // A whole Db transaction is refused as well, so its audit row must be missing below.
        EXPECT_THROW(db->transaction([&] { db->audit(QStringLiteral("t"), QStringLiteral("outside")); }),
                     harlune::DbError);
        EXPECT_EQ(db->getSetting(QStringLiteral("before the wait")), QStringLiteral("1")); // reads still run
        QCoro::Task<void> waited = setAtTheGate(db.get(), QStringLiteral("waited"));
        turnEventLoop();
        EXPECT_FALSE(waited.isReady());

        wakeup.wake();
        if (fails)
            EXPECT_THROW(run(std::move(transaction)), ActionRefused);
        else
            run(std::move(transaction));
        run(std::move(waited));
        EXPECT_FALSE(db->inTransaction());
        // This setting was written before the action first waited, so it shares the transaction's
        // fate: gone after the rollback, kept after the commit.
        EXPECT_EQ(db->getSetting(QStringLiteral("before the wait")).has_value(), !fails);
        EXPECT_EQ(db->getSetting(QStringLiteral("outside")), std::nullopt);
        EXPECT_EQ(db->getSetting(QStringLiteral("waited")), QStringLiteral("1"));
        EXPECT_EQ(db->count(QStringLiteral("audit"), {QStringLiteral("what = 'outside'")}), 0);
        // Two on commit: the record from addThenWait() and the one added after the wait.
        EXPECT_EQ(rowCount(), fails ? 0 : 2);
        run(store().remove(1));
        // Once it has ended, writes run at once again.
        db->setSetting(QStringLiteral("outside"), QStringLiteral("2"));
        EXPECT_EQ(db->getSetting(QStringLiteral("outside")), QStringLiteral("2"));
    }
}
