/*
 * Runs platform::startGuarded through a table of cases. Each case starts a coroutine that suspends
 * on a Wakeup, may destroy the owner object, then wakes the gate so that the coroutine succeeds or
 * throws. What the error callback stored and what the log capture holds are compared with the row.
 * The callback writes through a shared_ptr, so its result does not depend on the owner's lifetime.
 */
#include "platform/async/start_guarded.h"
#include "platform/async/tests/async_log_capture.h"
#include "platform/async/timeout_error.h"
#include "platform/async/wakeup.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>

namespace {

enum class Outcome { Succeeds, UserError, StdException, Unknown, Cancelled };
enum class Handler { Message, Exception, None };

QCoro::Task<int> finishWhenWoken(platform::Wakeup* gate, Outcome outcome, std::shared_ptr<bool> reached) {
    // QCoro tasks start eagerly: the call itself runs up to this wait, so the task is already
    // suspended when the test passes it on.
    co_await gate->wait();
    *reached = true;
    // The flag is set before this point, so it turns true for the throwing outcomes as well.
    switch (outcome) {
    case Outcome::Succeeds:
        break;
    case Outcome::UserError:
        throw platform::UserError(QStringLiteral("The booking was not saved."));
    case Outcome::StdException:
        throw std::runtime_error("disk full");
    case Outcome::Unknown:
        // An int is no std::exception, so only a catch (...) can take it and there is no message
        // text to pass on.
        throw 42;
    case Outcome::Cancelled:
        throw platform::CancelledError();
    }
    co_return 7;
}

struct GuardedCase {
    const char* name;
    Outcome outcome;
    Handler handler;
    bool ownerGoesFirst;
    std::optional<QString> reported; // what onError got, if it was called
    const char* logged;              // a part of the log line, or nullptr when nothing is logged
};

TEST(StartGuarded, EveryFailureReachesOnErrorOrTheLog) {
    // With a live owner and a handler, a failure goes to the handler and the log stays empty.
    // Without either of them it goes to the log. A success leaves both empty, whether or not the
    // owner still exists.
    const GuardedCase cases[] = {
        {"user error", Outcome::UserError, Handler::Message, false,
         QStringLiteral("The booking was not saved."), nullptr},
        {"std exception", Outcome::StdException, Handler::Message, false, QStringLiteral("disk full"),
         nullptr},
        {"unknown exception", Outcome::Unknown, Handler::Message, false,
         QStringLiteral("An unknown error occurred."), nullptr},
        {"exception kept whole", Outcome::Cancelled, Handler::Exception, false,
         QStringLiteral("cancelled: The operation was cancelled."), nullptr},
        {"owner destroyed first", Outcome::UserError, Handler::Message, true, std::nullopt,
         "after its owner was gone: \"The booking was not saved.\""},
        {"no onError", Outcome::StdException, Handler::None, false, std::nullopt,
         "A background task failed: \"disk full\""},
        {"success", Outcome::Succeeds, Handler::Message, false, std::nullopt, nullptr},
        {"success after the owner went", Outcome::Succeeds, Handler::Message, true, std::nullopt, nullptr},
    };
    for (const GuardedCase& test : cases) {
        SCOPED_TRACE(test.name);
        AsyncLogCapture capture;

        platform::Wakeup gate;
        auto owner = std::make_unique<QObject>();
        auto reached = std::make_shared<bool>(false);
        // An empty optional means the callback never ran, which differs from a call with an empty
        // text.
        auto reported = std::make_shared<std::optional<QString>>();
        auto task = finishWhenWoken(&gate, test.outcome, reached);
        switch (test.handler) {
        case Handler::Message:
            platform::startGuarded(owner.get(), std::move(task),
                                   [reported](QString message) { *reported = message; });
            break;
        case Handler::Exception:
            // Rethrowing shows that the concrete exception type survives: had it been changed to
            // another type, the second catch would store "another type" and the comparison would
            // fail.
            platform::startGuarded(owner.get(), std::move(task), [reported](std::exception_ptr error) {
                try {
                    std::rethrow_exception(error);
                } catch (const platform::CancelledError& cancelled) {
                    *reported = QStringLiteral("cancelled: ") + cancelled.message();
                } catch (...) {
                    *reported = QStringLiteral("another type");
                }
            });
            break;
        case Handler::None:
            platform::startGuarded(owner.get(), std::move(task));
            break;
        }
        // The gate is still closed, so the task has not passed its wait and the owner can be
        // destroyed while the task is pending.
        EXPECT_FALSE(*reached);
        if (test.ownerGoesFirst)
            owner.reset();
        // wake() only queues the resume, so the task continues once the wait below runs the event
        // loop.
        gate.wake();
        EXPECT_TRUE(QTest::qWaitFor([&] { return *reached; }, 2000));

        const QStringList log = capture.release();
        EXPECT_EQ(*reported, test.reported);
        expectLogged(log, test.logged);
    }
}

} // namespace
