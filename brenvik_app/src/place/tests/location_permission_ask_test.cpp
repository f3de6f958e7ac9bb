/*
 * Checks that overlapping calls to request() are served by one device request, whether it ends in
 * an answer or in a failure. The fake access holds the request open while two tasks are started on
 * the same ask object, then release() lets both finish during an event loop wait. A later call
 * must reach the device again, so no outcome outlives the request that produced it.
 */
#include "brenvik_app/src/place/location_permission_ask.h"

#include "brenvik_app/src/place/tests/fake_location_access.h"
#include "harlune_ui/testing/view_tasks.h"
#include "platform/testing/run_task.h"

#include <QTest>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using harlune::ui::testing::startTask;
using testing::FakeLocationAccess;

TEST(LocationPermissionAsk, callersWhileARequestIsPendingShareItsAnswer) {
    auto access = std::make_shared<FakeLocationAccess>();
    access->holdRequests = true;
    LocationPermissionAsk ask(access);

    auto first = startTask(ask.request());
    auto second = startTask(ask.request());
    ASSERT_TRUE(access->pending);
    // Two callers have started but the device was asked once: the second joined the pending
    // request.
    EXPECT_EQ(access->requests, 1);
    EXPECT_FALSE(first.done());

    access->release(LocationPermission::deniedForever);
    // Spins the event loop for up to 5 seconds, and stops the test if either caller is still
    // waiting, because the results are dereferenced next.
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.done() && second.done(); }, 5000));
    EXPECT_EQ(**first.result, LocationPermission::deniedForever);
    EXPECT_EQ(**second.result, LocationPermission::deniedForever);

    // Settled: the next caller asks the device again.
    access->holdRequests = false;
    access->requestAnswer = LocationPermission::whileInUse;
    EXPECT_EQ(platform::testing::runTask(ask.request()), LocationPermission::whileInUse);
    EXPECT_EQ(access->requests, 2);
}

TEST(LocationPermissionAsk, aFailedRequestFailsEveryWaitingCallerAndIsNotKept) {
    auto access = std::make_shared<FakeLocationAccess>();
    access->holdRequests = true;
    access->requestFails = true;
    LocationPermissionAsk ask(access);

    auto waiting = [](LocationPermissionAsk& on) -> QCoro::Task<QString> {
        try {
            auto asking = on.request();
            co_await std::move(asking);
        } catch (const platform::UserError& error) {
            co_return error.message();
        }
        // Reached only when the request succeeds, so a missing failure shows up as an empty text
        // in the comparisons below.
        co_return QString();
    };
    auto first = startTask(waiting(ask));
    auto second = startTask(waiting(ask));
    // With requestFails set, the callers must see the failure and not the answer passed here.
    access->release(LocationPermission::whileInUse);
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.done() && second.done(); }, 5000));
    EXPECT_EQ(**first.result, QStringLiteral("The location request failed."));
    EXPECT_EQ(**second.result, QStringLiteral("The location request failed."));

    access->holdRequests = false;
    access->requestFails = false;
    EXPECT_EQ(platform::testing::runTask(ask.request()), LocationPermission::whileInUse);
}

} // namespace
} // namespace brenvik
