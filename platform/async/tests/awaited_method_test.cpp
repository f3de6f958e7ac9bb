/*
 * Checks invokeMethodAwaited() with a handler that answers on a later turn of the event loop, one
 * that answers within the call, and a channel that has none. Each coroutine goes through
 * runTask(), so its value or exception can be checked as if from a plain call.
 */
#include "platform/async/awaited_method.h"

#include "platform/testing/run_task.h"

#include <QTimer>

#include <gtest/gtest.h>

namespace {

using platform::MethodAnswer;
using platform::MethodCall;
using platform::MethodChannels;

TEST(AwaitedMethod, ALaterAnswerIsAwaitedWithoutBlockingAndCountsOnce) {
    MethodChannels channels;
    int asked = 0;
    channels.setDeferredHandler("sheet", [&asked](const MethodCall& call, MethodChannels::Reply reply) {
        ++asked;
        // Copied because `call` is only a reference, and the timer runs after this handler has
        // returned.
        const QString method = call.method;
        // The zero timeout still needs a turn of the event loop, so the coroutine finds no answer
        // yet and has to suspend.
        QTimer::singleShot(0, [reply, method] {
            reply(method == "ok" ? MethodAnswer::success(7) : MethodAnswer::error("closed", "Closed."));
            // A second answer is not taken.
            reply(MethodAnswer::success(8));
        });
    });
    EXPECT_EQ(platform::testing::runTask(platform::invokeMethodAwaited(channels, "sheet", "ok")).toInt(), 7);
    try {
        // A method other than "ok" gets the error answer, which reaches the awaiting side as an
        // exception with the same code.
        platform::testing::runTask(platform::invokeMethodAwaited(channels, "sheet", "no"));
        ADD_FAILURE() << "an error answer passed";
    } catch (const platform::PlatformException& error) {
        EXPECT_EQ(error.code(), "closed");
    }
    // One run for each awaited call; the plain call below comes after this count.
    EXPECT_EQ(asked, 2);
    // Asked the plain way, a handler that answers later cannot answer.
    try {
        channels.invokeMethod("sheet", "ok");
        ADD_FAILURE() << "a later answer was taken as given";
    } catch (const platform::PlatformException& error) {
        EXPECT_EQ(error.code(), "pending");
    }
}

TEST(AwaitedMethod, PlainHandlersAndMissingOnesAnswerAtOnce) {
    MethodChannels channels;
    channels.setHandler("plain",
                        [](const MethodCall&) { return MethodAnswer::success(QStringLiteral("v")); });
    EXPECT_EQ(platform::testing::runTask(platform::invokeMethodAwaited(channels, "plain", "x")).toString(),
              "v");
    EXPECT_THROW(platform::testing::runTask(platform::invokeMethodAwaited(channels, "nobody", "x")),
                 platform::MissingPluginException);
}

} // namespace
