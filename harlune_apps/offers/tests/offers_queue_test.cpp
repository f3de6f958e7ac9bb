/*
 * Checks that work handed to Offers::inQueue runs one body at a time per site, in call order,
 * while different sites overlap. A site here is an app number within one database. Test bodies are
 * coroutines that stay suspended for some event loop turns, or until a Gate is opened, and write
 * to a shared Journal whose order the tests compare. Tasks start running when they are created, so
 * the order of creation is the order of queueing, and runTask then drives the loop until a task
 * ends. The later tests pass a LockHold on to further calls, to see when it lets a call run at
 * once and when that call has to queue.
 */
#include "harlune_apps/offers/offers.h"
#include "harlune_apps/offers/tests/offers_fixture.h"
#include "harlune_core/data/db.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QMetaObject>

#include <coroutine>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace harlune::testing::offers_queue_test {
namespace {

using platform::testing::runTask;

// Resumes the awaiting coroutine on the next turn of the event loop, after the work queued before it.
struct NextTurn {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) const {
        // Posted rather than called, because a direct call would resume the coroutine inside its
        // own await_suspend and no loop turn would pass.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
    }
    void await_resume() const noexcept {}
};

// With a count of 0 this finishes without suspending, so a body given no work starts and ends in
// one go.
QCoro::Task<void> turns(int count) {
    for (int i = 0; i < count; ++i) {
        NextTurn turn;
        co_await turn;
    }
}

// A barrier the test opens by hand: whoever waits on it resumes on the loop turn after open().
class Gate {
public:
    struct Awaiter {
        Gate* gate;
        // Once the gate is open, a later wait() doesn't suspend at all.
        bool await_ready() const noexcept { return gate->_open; }
        void await_suspend(std::coroutine_handle<> handle) { gate->_waiters.push_back(handle); }
        void await_resume() const noexcept {}
    };
    Awaiter wait() { return Awaiter{this}; }
    void open() {
        _open = true;
        // The list is emptied as it is read, so a second open() can't resume the same handle
        // twice. Waiters are posted in the order they arrived, and open() returns before they run.
        for (std::coroutine_handle<> handle : std::exchange(_waiters, {}))
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
    }

private:
    bool _open = false;
    std::vector<std::coroutine_handle<>> _waiters;
};

// What ran, in the order it happened.
struct Journal {
    std::vector<std::string> events;
    std::map<int, int> runningAt; // site -> bodies running there now
    int running = 0;
    int mostAtOneSite = 0;
    int mostAtOnce = 0;

    void start(int site, const std::string& what) {
        events.push_back(what + " starts");
        ++running;
        // A site not seen before counts from 0. Two overlapping bodies at one site would bring its
        // count to 2, and the maximum keeps that even after both have ended.
        mostAtOneSite = std::max(mostAtOneSite, ++runningAt[site]);
        mostAtOnce = std::max(mostAtOnce, running);
    }
    void end(int site, const std::string& what) {
        events.push_back(what + " ends");
        --running;
        --runningAt[site];
    }
    void note(const std::string& what) { events.push_back(what); }
};

QCoro::Task<int> workOf(Journal* journal, int site, int index, int work, bool fails) {
    const std::string name = "op" + std::to_string(index);
    journal->start(site, name);
    co_await turns(work);
    // The end is recorded before the throw, so a failing body also lowers the running counts.
    journal->end(site, name);
    if (fails)
        throw std::runtime_error(name + " failed");
    co_return index;
}

// Exactly one of value and error is filled by a finished call. An exception other than
// std::runtime_error leaves done false.
struct Outcome {
    std::optional<int> value{};
    std::string error{};
    bool done = false;
};

// A caller: a fresh Offers over the site's data for every call, as callers make them.
QCoro::Task<void> callOp(AppData* site, Journal* journal, int siteNo, int index, int work, bool fails,
                         Outcome* outcome) {
    Offers offers(*site);
    // The lambda is no coroutine itself: it hands copies to workOf, whose frame keeps them, so
    // nothing depends on the lambda's captures while the body is suspended.
    auto action = [=](const LockHold&) { return workOf(journal, siteNo, index, work, fails); };
    try {
        outcome->value = co_await offers.inQueue(std::move(action));
    } catch (const std::runtime_error& error) {
        outcome->error = error.what();
    }
    outcome->done = true;
}

// The tasks are already running, so awaiting them one after another doesn't serialise them. Taking
// the vector by value keeps them alive in this frame.
QCoro::Task<void> awaitAll(std::vector<QCoro::Task<void>> tasks) {
    for (QCoro::Task<void>& task : tasks)
        co_await std::move(task);
}

class OffersQueueTest : public OffersTest {
protected:
    void SetUp() override {
        OffersTest::SetUp();
        otherDb = Db::openFile(QDir(Db::supportDir()).filePath(QStringLiteral("other.db")));
        secondApp = std::make_unique<AppData>(dataOf(kOffersSite, 2));
        // App number 1 again, as in data, so this site differs from that one by its database
        // alone.
        otherDbApp = std::make_unique<AppData>(SqliteRowStore::of(*otherDb), *otherDb, 1,
                                               AppSpec::fromJson(Json::parse(kOffersSite)), clock);
    }
    void TearDown() override {
        // The AppData was built over otherDb, so it goes before the database does.
        otherDbApp.reset();
        otherDb.reset();
        OffersTest::TearDown();
    }

    std::unique_ptr<Db> otherDb;
    std::unique_ptr<AppData> secondApp;  // app 2 of the same database
    std::unique_ptr<AppData> otherDbApp; // app 1 of another database
};

TEST_F(OffersQueueTest, OperationsOfOneSiteRunOneAtATimeInCallOrderWhileOtherSitesGoOn) {
    for (const unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        // Site 0 is reached through two AppData objects: the queue belongs to the database, not the object.
        AppData sameSite = dataOf(kOffersSite);
        AppData* sites[] = {data.get(), secondApp.get(), otherDbApp.get()};
        // A seed gives the same number sequence on each run, so a failure traced to a seed can be
        // repeated.
        std::mt19937 random(seed);
        Journal journal;
        // Sized up front, because the calls keep pointers to its elements.
        std::vector<Outcome> outcomes(50);
        std::vector<int> siteOf(50);
        std::vector<QCoro::Task<void>> calls;
        for (int i = 0; i < 50; ++i) {
            // Calls 0, 1 and 2 take one site each, so all three sites are busy before anything
            // queues.
            siteOf[i] = i < 3 ? i : int(random() % 3);
            // The first three start at once and keep awaiting while the rest queue up behind them.
            const int work = i < 3 ? 3 : int(random() % 4);
            // On site 0 the odd calls go through sameSite and the even ones through data.
            AppData* site = siteOf[i] == 0 && i % 2 ? &sameSite : sites[siteOf[i]];
            calls.push_back(callOp(site, &journal, siteOf[i], i, work, i % 7 == 0, &outcomes[i]));
        }
        runTask(awaitAll(std::move(calls)), std::chrono::seconds(5));

        EXPECT_EQ(journal.mostAtOneSite, 1);
        // One body per site caps this at 3, and the first three calls reach it because none can
        // end before the loop turns.
        EXPECT_EQ(journal.mostAtOnce, 3);
        for (int site = 0; site < 3; ++site) {
            SCOPED_TRACE(site);
            std::vector<std::string> expected;
            for (int i = 0; i < 50; ++i) {
                if (siteOf[i] != site)
                    continue;
                // Start and end stand side by side: another body of the site starting in between
                // would break the comparison.
                expected.push_back("op" + std::to_string(i) + " starts");
                expected.push_back("op" + std::to_string(i) + " ends");
            }
            std::vector<std::string> seen;
            for (const std::string& event : journal.events) {
                // For "op12 starts" the text from position 2 is "12 starts", which stoi reads as
                // 12.
                const int index = std::stoi(event.substr(2));
                if (siteOf[index] == site)
                    seen.push_back(event);
            }
            EXPECT_EQ(seen, expected);
        }
        // A failure reaches only its own caller; op0 failed first on its site and the site went on.
        for (int i = 0; i < 50; ++i) {
            SCOPED_TRACE(i);
            ASSERT_TRUE(outcomes[i].done);
            if (i % 7 == 0) {
                EXPECT_EQ(outcomes[i].error, "op" + std::to_string(i) + " failed");
                EXPECT_FALSE(outcomes[i].value);
            } else {
                EXPECT_EQ(outcomes[i].value, i);
                EXPECT_EQ(outcomes[i].error, "");
            }
        }
        // Nothing is left behind, and the next operation starts at once, before the loop turns.
        EXPECT_EQ(Offers::queueFor(*db).keysInUse(), 0);
        EXPECT_EQ(Offers::queueFor(*otherDb).keysInUse(), 0);
        Outcome later;
        QCoro::Task<void> next = callOp(data.get(), &journal, 0, 0, 1, false, &later);
        // Checked before runTask, so the body must have started inside the call itself.
        EXPECT_EQ(journal.events.back(), "op0 starts");
        EXPECT_EQ(Offers::queueFor(*db).keysInUse(), 1);
        runTask(std::move(next));
        EXPECT_EQ(later.value, 0);
        EXPECT_EQ(Offers::queueFor(*db).keysInUse(), 0);
    }
}

// The co_return makes this a coroutine, and the text is taken by value so that its frame owns it.
QCoro::Task<void> noted(Journal* journal, std::string what) {
    journal->note(what);
    co_return;
}

// Work started by a body that awaits a little, then calls the queue with the hold it was given.
QCoro::Task<void> startedWork(Offers* offers, Journal* journal, LockHold hold) {
    // The hold is a copy in this frame, so its address stays valid across the suspension and the
    // call below.
    co_await turns(2);
    auto action = [journal](const LockHold&) { return noted(journal, "started work runs"); };
    co_await offers->inQueue(std::move(action), &hold);
}

QCoro::Task<void> nestedBody(Offers* offers, Journal* journal, LockHold hold) {
    journal->note("outer starts");
    co_await turns(2);
    auto inner = [journal](const LockHold&) { return noted(journal, "inner runs"); };
    // Without the hold this call would queue behind the very body that awaits it, and neither
    // could finish.
    co_await offers->inQueue(std::move(inner), &hold);
    QCoro::Task<void> started = startedWork(offers, journal, hold);
    // One turn against the two in startedWork, so the note below comes before the started work
    // runs.
    co_await turns(1);
    journal->note("outer awaits its work");
    // The started work has to finish within this body's turn, since a hold whose turn has ended no
    // longer skips the queue.
    co_await std::move(started);
    // A fresh Offers of the same site accepts the hold too.
    Offers again(offers->data());
    auto last = [journal](const LockHold&) { return noted(journal, "inner of another Offers runs"); };
    co_await again.inQueue(std::move(last), &hold);
    journal->note("outer ends");
}

TEST_F(OffersQueueTest, ABodyRunsItsNestedCallsAtOnceThroughTheHoldItPassesDown) {
    Offers offers(*data);
    Journal journal;
    auto outer = [&](const LockHold& hold) { return nestedBody(&offers, &journal, hold); };
    QCoro::Task<void> first = offers.inQueue(std::move(outer));
    auto behind = [&](const LockHold&) { return noted(&journal, "queued behind runs"); };
    // Queued while the outer body is suspended, so the nested calls must overtake it.
    QCoro::Task<void> second = offers.inQueue(std::move(behind));
    runTask(std::move(first), std::chrono::seconds(2));
    runTask(std::move(second), std::chrono::seconds(2));
    EXPECT_EQ(journal.events, (std::vector<std::string>{"outer starts", "inner runs", "outer awaits its work",
                                                        "started work runs", "inner of another Offers runs",
                                                        "outer ends", "queued behind runs"}));
    EXPECT_EQ(Offers::queueFor(*db).keysInUse(), 0);
}

QCoro::Task<void> gated(Journal* journal, Gate* gate, std::string name) {
    journal->note(name + " starts");
    co_await gate->wait();
    journal->note(name + " ends");
}

QCoro::Task<void> callsOtherSite(Offers* other, Journal* journal, LockHold hold) {
    journal->note("outer starts");
    auto nested = [journal](const LockHold&) { return noted(journal, "nested on the other site runs"); };
    co_await other->inQueue(std::move(nested), &hold);
    journal->note("outer ends");
}

TEST_F(OffersQueueTest, AHoldOfOneSiteQueuesNormallyAtAnotherSite) {
    Offers here(*data);
    Offers otherApp(*secondApp);
    Journal journal;
    Gate gate;
    auto blocker = [&](const LockHold&) { return gated(&journal, &gate, "other site's work"); };
    QCoro::Task<void> busy = otherApp.inQueue(std::move(blocker));
    auto outer = [&](const LockHold& hold) { return callsOtherSite(&otherApp, &journal, hold); };
    QCoro::Task<void> calling = here.inQueue(std::move(outer));
    // Gives the nested call a chance to run wrongly. The journal must still show just the two
    // starts, as the gate keeps app 2 busy.
    turnEventLoop();
    EXPECT_EQ(journal.events, (std::vector<std::string>{"other site's work starts", "outer starts"}));

    gate.open();
    // The outer body can end only after its nested call, which in turn waits for the gated work at
    // the other site.
    runTask(std::move(calling), std::chrono::seconds(2));
    runTask(std::move(busy), std::chrono::seconds(2));
    EXPECT_EQ(journal.events,
              (std::vector<std::string>{"other site's work starts", "outer starts", "other site's work ends",
                                        "nested on the other site runs", "outer ends"}));
}

TEST_F(OffersQueueTest, TheHoldOfAnEndedTurnDoesNotJumpTheQueue) {
    Offers offers(*data);
    Journal journal;
    std::optional<LockHold> kept;
    auto keep = [&](const LockHold& hold) {
        // Keeps a copy of the hold beyond the turn it was given for.
        kept = hold;
        return noted(&journal, "first runs");
    };
    runTask(offers.inQueue(std::move(keep)));
    ASSERT_TRUE(kept);

    Gate gate;
    auto holder = [&](const LockHold&) { return gated(&journal, &gate, "second"); };
    QCoro::Task<void> second = offers.inQueue(std::move(holder));
    auto late = [&](const LockHold&) { return noted(&journal, "stale caller runs"); };
    // The hold is of the right site but its turn is over, so matching the site alone must not let
    // this call past the second one.
    QCoro::Task<void> stale = offers.inQueue(std::move(late), &*kept);
    turnEventLoop();
    EXPECT_EQ(journal.events, (std::vector<std::string>{"first runs", "second starts"}));

    gate.open();
    runTask(std::move(stale), std::chrono::seconds(2));
    runTask(std::move(second), std::chrono::seconds(2));
    EXPECT_EQ(journal.events,
              (std::vector<std::string>{"first runs", "second starts", "second ends", "stale caller runs"}));
}

} // namespace
} // namespace harlune::testing::offers_queue_test
