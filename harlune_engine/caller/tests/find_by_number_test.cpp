/*
 * Runs findByNumber against a scripted tool server and checks when it uses a look-up begun earlier
 * and when it calls the tool itself. A PendingLookup stands for the earlier look-up: a test
 * settles it beforehand, from a timer during the wait, or not until the wait is over. CallMemory
 * hands it out by caller number and offered tool name. The server's record of questions then shows
 * whether a live call took place, and further tests cover time-outs and cancelling.
 */
#include "harlune_engine/caller/call_memory.h"
#include "harlune_engine/caller/find_by_number.h"
#include "harlune_engine/caller/tests/conversation.h"
#include "platform/async/timeout_error.h"
#include "platform/testing/run_task.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace harlune {
namespace {

using namespace std::chrono_literals;

const QString kFinderNumber = QStringLiteral("+447700900123");

// A tool server that answers with a scripted outcome and records what it was asked.
struct ScriptedServer {
    ToolOutcome answer;
    std::vector<std::pair<QString, Json>> asked;

    // The returned lambda is a coroutine that reaches the server through its captured pointer, so
    // both the server and the LookupCall must live until the task ends. The tests meet this by
    // running the task within the same statement.
    LookupCall call() {
        return [this](ToolBindingPtr binding, Json arguments) -> QCoro::Task<ToolOutcome> {
            // Recorded before the answer is returned, so an empty list proves that the tool was
            // not called.
            asked.emplace_back(binding->tool.name(), std::move(arguments));
            // A copy: every lookup gets the scripted outcome.
            co_return std::as_const(answer);
        };
    }
};

// The state of the earlier look-up when findByNumber starts: absent, already answered, or answered
// while it is being awaited.
enum class Prefetch { none, settled, settlesLater };

struct LookupCase {
    const char* name;
    Prefetch prefetch;
    ToolOutcome prefetched;
    ToolOutcome live;
    ToolOutcome expected;
    bool callsLive;
};

TEST(FindByNumber, UsesTheLookUpStartedEarlierOrCallsTheToolNow) {
    // What decides is the text, not the error flag: a prefetched error with text is the answer,
    // while a prefetch without text leads to a live call whether or not it failed. A live outcome
    // is passed on as it is, errors included.
    const LookupCase cases[] = {
        {"prefetched answer",
         Prefetch::settled,
         {QStringLiteral("Table for 2 on Friday"), false},
         {},
         {QStringLiteral("Table for 2 on Friday"), false},
         false},
        {"prefetch still running",
         Prefetch::settlesLater,
         {QStringLiteral("Order 57: on its way"), false},
         {},
         {QStringLiteral("Order 57: on its way"), false},
         false},
        {"prefetched error with text",
         Prefetch::settled,
         {QStringLiteral("No booking found"), true},
         {},
         {QStringLiteral("No booking found"), true},
         false},
        {"failed prefetch",
         Prefetch::settlesLater,
         {QString(), true},
         {QStringLiteral("Order 12"), false},
         {QStringLiteral("Order 12"), false},
         true},
        {"empty prefetch",
         Prefetch::settled,
         {QString(), false},
         {QStringLiteral("Order 12"), false},
         {QStringLiteral("Order 12"), false},
         true},
        {"no prefetch",
         Prefetch::none,
         {},
         {QStringLiteral("Booking 3"), false},
         {QStringLiteral("Booking 3"), false},
         true},
        {"live error passes through",
         Prefetch::none,
         {},
         {QStringLiteral("Server error"), true},
         {QStringLiteral("Server error"), true},
         true},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedServer server{c.live, {}};
        const ToolBindingPtr finder = testing::customerTool("find_my_booking");
        CallMemory memory;
        if (c.prefetch != Prefetch::none) {
            auto pending = std::make_shared<PendingLookup>();
            // Stored under the offered name, "shop__find_my_booking", whereas the server records
            // the tool's own name, "find_my_booking".
            memory.callerFinds[kFinderNumber].finds.insert(finder->fnName, pending);
            // The timer cannot fire before an event loop runs, so in the later case findByNumber
            // meets a look-up that is still open. The timer's lambda holds its own reference,
            // which keeps the look-up alive until then.
            if (c.prefetch == Prefetch::settled)
                pending->settle(c.prefetched);
            else
                QTimer::singleShot(1ms, pending.get(),
                                   [pending, outcome = c.prefetched] { pending->settle(outcome); });
        }
        const ToolOutcome got = platform::testing::runTask(findByNumber(
            kFinderNumber, finder, memory.prefetched(kFinderNumber, finder->fnName), server.call()));
        EXPECT_EQ(got.text, c.expected.text);
        EXPECT_EQ(got.isError, c.expected.isError);
        // A hard assertion, because the checks below read asked[0].
        ASSERT_EQ(server.asked.size(), c.callsLive ? 1u : 0u);
        if (c.callsLive) {
            EXPECT_EQ(server.asked[0].first, QStringLiteral("find_my_booking"));
            EXPECT_EQ(server.asked[0].second, (Json{{"phone", "+447700900123"}}));
        }
    }
}

TEST(FindByNumber, PrefetchesAreKeptPerNumberAndOfferedName) {
    CallMemory memory;
    auto pending = std::make_shared<PendingLookup>();
    memory.callerFinds[kFinderNumber].finds.insert(QStringLiteral("shop__find_my_booking"), pending);
    // Both keys must fit: another tool for the same number, or the same tool for another number,
    // yields null. Otherwise one caller could be told another's booking.
    EXPECT_EQ(memory.prefetched(kFinderNumber, QStringLiteral("shop__find_my_booking")), pending);
    EXPECT_EQ(memory.prefetched(kFinderNumber, QStringLiteral("shop__find_my_order")), nullptr);
    EXPECT_EQ(memory.prefetched(QStringLiteral("+441632960000"), QStringLiteral("shop__find_my_booking")),
              nullptr);
}

TEST(FindByNumber, ALiveCallThatTimesOutFailsWithItsError) {
    // The co_return that is never reached makes this lambda a coroutine. The error therefore
    // travels inside the task and surfaces where it is awaited, not at the call itself.
    const LookupCall slow = [](ToolBindingPtr, Json) -> QCoro::Task<ToolOutcome> {
        throw platform::TimeoutError(QStringLiteral("The Shop server"), 30s);
        co_return ToolOutcome{};
    };
    // A failed prefetch without text forces the live call, whose time-out must reach the caller of
    // findByNumber unchanged.
    auto failed = std::make_shared<PendingLookup>();
    failed->settle({QString(), true});
    EXPECT_THROW(platform::testing::runTask(
                     findByNumber(kFinderNumber, testing::customerTool("find_my_order"), failed, slow)),
                 platform::TimeoutError);
}

TEST(FindByNumber, CancellingStopsTheWaitWithoutCallingTheTool) {
    ScriptedServer server{{QStringLiteral("Order 12"), false}, {}};
    platform::CancelSource cancel;
    // Left unsettled, so nothing but the cancel can end the wait.
    auto pending = std::make_shared<PendingLookup>();
    QTimer::singleShot(1ms, &cancel, [&cancel] { cancel.cancel(); });
    EXPECT_THROW(platform::testing::runTask(findByNumber(
                     kFinderNumber, testing::customerTool("find_my_order"), pending, server.call(), &cancel)),
                 platform::CancelledError);
    EXPECT_TRUE(server.asked.empty());
    // The look-up settling afterwards wakes nobody.
    pending->settle({QStringLiteral("Order 12"), false});

    // Cancelled before the start and without a prefetch: the path that would otherwise go straight
    // to the tool must stop as well.
    platform::CancelSource already;
    already.cancel();
    EXPECT_THROW(
        platform::testing::runTask(findByNumber(kFinderNumber, testing::customerTool("find_my_order"),
                                                nullptr, server.call(), &already)),
        platform::CancelledError);
    EXPECT_TRUE(server.asked.empty());
}

} // namespace
} // namespace harlune
