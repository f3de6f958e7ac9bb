#include "platform/async/owned_work.h"
#include "platform/async/tests/async_log_capture.h"
#include "platform/async/timeout_error.h"
#include "platform/async/wakeup.h"

#include <QCoroSignal>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>

namespace {

// Marks when the frame holding it is freed: a frame left suspended never frees it.
struct FrameGone {
    std::shared_ptr<bool> gone;
    ~FrameGone() { *gone = true; }
};

// Waits for `gate` (one waiter each), or ends with CancelledError once `cancel` fires, as an HTTP call or a
// child process given the owner's cancel source does.
QCoro::Task<void> waitForGate(platform::Wakeup* gate, QPointer<platform::CancelSource> cancel,
                              std::shared_ptr<bool> gone, bool failAfterGate = false) {
    FrameGone marker{std::move(gone)};
    if (!cancel->isCancelled()) {
        QObject::connect(cancel.data(), &platform::CancelSource::cancelled, gate, &platform::Wakeup::wake);
        co_await gate->wait();
    }
    if (cancel->isCancelled())
        throw platform::CancelledError();
    if (failAfterGate)
        throw std::runtime_error("printer gone");
}

TEST(OwnedWork, DestroyingTheOwnerEndsEveryTaskThatWatchesItsCancelSource) {
    platform::Wakeup firstGate;
    platform::Wakeup secondGate;
    auto first = std::make_shared<bool>(false);
    auto second = std::make_shared<bool>(false);
    auto reported = std::make_shared<std::optional<QString>>();
    {
        platform::OwnedWork work;
        work.start(waitForGate(&firstGate, work.cancelSource(), first),
                   [reported](QString message) { *reported = message; });
        work.start(waitForGate(&secondGate, work.cancelSource(), second));
        EXPECT_EQ(work.running(), 2);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return *first && *second; }, 2000));
    EXPECT_EQ(*reported, std::nullopt) << "nothing may follow up on an owner that is gone";
}

TEST(OwnedWork, StopReturnsOnceTheLastTaskHasEnded) {
    platform::Wakeup gate;
    platform::OwnedWork work;
    auto gone = std::make_shared<bool>(false);
    work.start(waitForGate(&gate, work.cancelSource(), gone));
    bool stopped = false;
    auto stopping = [&]() -> QCoro::Task<void> {
        co_await work.stop();
        EXPECT_TRUE(*gone);
        stopped = true;
    };
    auto waiting = stopping();
    EXPECT_TRUE(work.isStopping());
    EXPECT_TRUE(QTest::qWaitFor([&] { return stopped; }, 2000));
    EXPECT_EQ(work.running(), 0);

    // With nothing running, stop() is done at once; work started afterwards is cancelled from its start.
    auto late = std::make_shared<bool>(false);
    work.start(waitForGate(&gate, work.cancelSource(), late));
    EXPECT_TRUE(*late);
    auto again = work.stop();
    EXPECT_TRUE(again.isReady());
}

struct FailureCase {
    const char* name;
    bool failAfterGate;
    bool stopFirst;
    std::optional<QString> reported;
    const char* logged;
};

TEST(OwnedWork, AFailureReachesOnErrorOnlyWhileTheOwnerIsNotStopping) {
    const FailureCase cases[] = {
        {"failure while running", true, false, QStringLiteral("printer gone"), nullptr},
        {"cancelled by stop", false, true, std::nullopt, nullptr},
        {"failure while stopping", true, true, std::nullopt, "after its owner was gone: \"printer gone\""},
    };
    for (const FailureCase& test : cases) {
        SCOPED_TRACE(test.name);
        AsyncLogCapture capture;

        platform::Wakeup gate;
        platform::OwnedWork work;
        auto gone = std::make_shared<bool>(false);
        auto reported = std::make_shared<std::optional<QString>>();
        // A task that fails on its own does not watch the source: it ends when its gate opens.
        platform::CancelSource unwatched;
        auto watched =
            test.failAfterGate ? QPointer<platform::CancelSource>(&unwatched) : work.cancelSource();
        work.start(waitForGate(&gate, watched, gone, test.failAfterGate),
                   [reported](QString message) { *reported = message; });
        std::optional<QCoro::Task<void>> stopping;
        if (test.stopFirst)
            stopping.emplace(work.stop());
        gate.wake();
        // A stop under way is let return too, so that its frame ends with the case.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return *gone && work.running() == 0 && (!stopping || stopping->isReady()); }, 2000));

        const QStringList log = capture.release();
        EXPECT_EQ(*reported, test.reported);
        expectLogged(log, test.logged);
    }
}

} // namespace
