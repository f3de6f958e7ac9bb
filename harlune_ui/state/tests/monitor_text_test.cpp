/*
 * Feeds callFailureText a table of stored exceptions and compares each returned sentence exactly.
 * The rows cover the monitor's own error, time-outs, media failures by kind, user errors with
 * technical prefixes, a standard exception and a thrown int. No failure is actually thrown here:
 * each is wrapped with make_exception_ptr, and one loop at the end runs the rows.
 */
#include "harlune_ui/state/call_monitor_text.h"

#include "platform/async/timeout_error.h"
#include "platform/media/media_room.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace harlune::ui {
namespace {

using namespace std::chrono_literals;

TEST(CallMonitorText, FailuresAreWordedForTheOwner) {
    // Two rows share this text, a TimeoutError and a MediaError of kind timeout, so neither "The
    // room" nor "peer connection timeout" may show in the result.
    const QString timedOut =
        QStringLiteral("the call didn’t answer in time. Check the internet connection and try again");
    // Expected when nothing readable is left: blank text, a bare "Error:", or a thrown value that
    // is no exception.
    const QString fallback = QStringLiteral("something went wrong. Please try again");
    struct Case {
        const char* name;
        std::exception_ptr failure;
        QString text;
    };
    const auto user = [](const char* text) {
        return std::make_exception_ptr(platform::UserError(QString::fromUtf8(text)));
    };
    // The kind picks the sentence and the text may be quoted in it: publish and connect put it in
    // brackets, other shows it alone without its trailing dot and space, timeout drops it.
    const auto media = [](const char* text, platform::MediaFailure kind) {
        return std::make_exception_ptr(platform::MediaError(QString::fromUtf8(text), kind));
    };
    // The monitor's own error keeps its "Exception:" prefix but still loses its trailing dots; the
    // other errors lose one known prefix, matched by case and only at the start.
    const Case cases[] = {
        {"the monitor's own", std::make_exception_ptr(CallMonitorError(QStringLiteral("the AI didn’t join"))),
         QStringLiteral("the AI didn’t join")},
        {"the monitor's own, trailing dots",
         std::make_exception_ptr(CallMonitorError(QStringLiteral("Exception: kept as it is..."))),
         QStringLiteral("Exception: kept as it is")},
        {"a time-out", std::make_exception_ptr(platform::TimeoutError(QStringLiteral("The room"), 5s)),
         timedOut},
        {"the media client timing out", media("peer connection timeout", platform::MediaFailure::timeout),
         timedOut},
        {"publishing", media("track rejected", platform::MediaFailure::publish),
         QStringLiteral("your microphone couldn’t be added to the call (track rejected)")},
        {"connecting", media("ICE failed", platform::MediaFailure::connect),
         QStringLiteral("the call’s audio couldn’t be reached from here (ICE failed). Check the internet "
                        "connection, or try another network, and try again")},
        {"another media failure", media("room is full. ", platform::MediaFailure::other),
         QStringLiteral("room is full")},
        {"Exception prefix", user("Exception: boom"), QStringLiteral("boom")},
        {"Bad state prefix without a space", user("Bad state:no client"), QStringLiteral("no client")},
        {"RpcFailure prefix", user("RpcFailure: the server said no. "), QStringLiteral("the server said no")},
        {"RpcError prefix, extra spaces trimmed", user("RpcError:   spaced out"),
         QStringLiteral("spaced out")},
        {"Error prefix", user("Error: not found"), QStringLiteral("not found")},
        {"only one prefix goes", user("Exception: Error: nested"), QStringLiteral("Error: nested")},
        {"a prefix in lower case stays", user("error: lower"), QStringLiteral("error: lower")},
        {"a prefix inside stays", user("Lookup Error: x"), QStringLiteral("Lookup Error: x")},
        {"nothing after the prefix", user("Error:"), fallback},
        {"blank", user("   "), fallback},
        {"trailing dots and spaces", user("Try later . . .  "), QStringLiteral("Try later")},
        {"a standard exception", std::make_exception_ptr(std::runtime_error("Error: socket closed")),
         QStringLiteral("socket closed")},
        {"something thrown that is no exception", std::make_exception_ptr(42), fallback},
    };
    for (const Case& row : cases) {
        // Names the row in a failure's output; EXPECT_EQ then carries on, so one run reports every
        // row that differs.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(callFailureText(row.failure), row.text);
    }
}

} // namespace
} // namespace harlune::ui
