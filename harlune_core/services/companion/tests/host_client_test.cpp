/*
 * Drives HostClient through its HTTP commands and its event socket, against the fixture's server
 * or against small local stubs that answer badly, late or not at all. Commands are run by start or
 * finish, which turn the result or the exception into an Outcome the test can poll. Everything the
 * event socket reports is appended to events, and types, count and waitFor read from that list.
 * The client has a manual clock of its own, so request limits, the opening limit and the
 * reconnection delay pass only when a test calls advance.
 */
#include "harlune_core/testing/host_server_fixture.h"

#include "harlune_core/services/companion/host_client.h"
#include "harlune_core/services/companion/host_error.h"
#include "harlune_core/services/companion/live_device.h"
#include "platform/async/clock_timers.h"
#include "platform/async/timeout_error.h"
#include "platform/async/wakeup.h"
#include "platform/http/http_server.h"
#include "platform/testing/run_task.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>
#include <QWebSocketServer>

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace harlune::testing {
namespace {

using namespace std::chrono_literals;
using platform::http::Request;
using platform::http::Response;

// A command's outcome once its task ended: the value, or the failure's sentence and kind.
struct Outcome {
    // Set last, so the other fields mean something only once this is true.
    bool done = false;
    Json value;
    // Empty on success; on a failure it is value that stays null.
    std::optional<QString> failure;
    bool timedOut = false;
};

// Takes the task and the outcome by value, so that the coroutine owns both and can finish after
// the test has let go of its own copy.
QCoro::Task<void> runInto(QCoro::Task<Json> task, std::shared_ptr<Outcome> outcome) {
    try {
        outcome->value = co_await std::move(task);
    } catch (const platform::TimeoutError& error) {
        outcome->failure = error.message();
        outcome->timedOut = true;
    } catch (const HostError& error) {
        outcome->failure = error.message();
    } catch (const std::exception& error) {
        // The added words keep an exception of an unexpected type from matching an expected
        // sentence by chance.
        outcome->failure = QString::fromUtf8(error.what()) + QStringLiteral(" (not a HostError)");
    }
    // Reached after a value and after a caught failure alike, so a waiter need not know which one
    // to expect.
    outcome->done = true;
}

// The flag is set only if the task ends without throwing; after an exception it stays false and
// the test's wait runs out.
QCoro::Task<void> markDone(QCoro::Task<void> task, std::shared_ptr<bool> done) {
    co_await std::move(task);
    *done = true;
}

class HostClientTest : public HostServerFixture {
protected:
    // The client is destroyed before the base class takes down its own part. Its tasks stay in
    // their vectors until the fixture itself goes.
    void TearDown() override {
        client.reset();
        HostServerFixture::TearDown();
    }

    // Replaces any client made before, so references returned by earlier calls dangle from then
    // on. The list of events is not cleared.
    HostClient& makeClient(const QString& base, const QString& token) {
        HostClientOptions options;
        // Separate from the fixture's clock: advancing the client's time does not trigger
        // time-outs on the server.
        options.clock = &clientClock;
        client = std::make_unique<HostClient>(base, token, options);
        QObject::connect(client.get(), &HostClient::events,
                         [this](const Json& message) { events.push_back(message); });
        return *client;
    }

    HostClient& pairedClient() {
        return makeClient(QStringLiteral("http://127.0.0.1:%1").arg(port), deviceToken);
    }

    // Does not wait. The task is kept in the fixture, and the shared outcome can be polled while
    // the test moves the clock or destroys the client.
    std::shared_ptr<Outcome> start(QCoro::Task<Json> task) {
        auto outcome = std::make_shared<Outcome>();
        tasks.push_back(runInto(std::move(task), outcome));
        return outcome;
    }

    // Waits up to 20 s of real time and returns a copy. If that runs out the test is marked failed
    // but carries on, with done still false.
    Outcome finish(QCoro::Task<Json> task) {
        auto outcome = start(std::move(task));
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome->done; }, 20'000));
        return *outcome;
    }

    // Needs a client from makeClient. Used where connect cannot finish until the test has moved
    // the clock, which runTask would leave no chance to do.
    std::shared_ptr<bool> startConnect() {
        auto done = std::make_shared<bool>(false);
        voidTasks.push_back(markDone(client->connect(), done));
        return done;
    }

    // Moves the client's clock and runs its timers that are due.
    void advance(std::chrono::milliseconds by) {
        clientClock.advance(by);
        client->timers().fireDue();
    }

    // A message without a type is listed as an empty string, so it still shows up in comparisons
    // of the whole sequence.
    std::vector<std::string> types() const {
        std::vector<std::string> found;
        for (const Json& message : events)
            found.push_back(message.value("type", ""));
        return found;
    }
    size_t count(const std::string& type) const {
        const std::vector<std::string> all = types();
        return size_t(std::count(all.begin(), all.end(), type));
    }
    // Waits for a total since the test began, not for new messages: after a reconnection the
    // second greeting is waitFor("hello", 2).
    bool waitFor(const std::string& type, size_t n = 1) {
        return QTest::qWaitFor([&] { return count(type) >= n; }, 10'000);
    }

    platform::ManualClock clientClock;
    std::unique_ptr<HostClient> client;
    std::vector<Json> events;
    std::vector<QCoro::Task<void>> tasks;
    std::vector<QCoro::Task<void>> voidTasks;
};

TEST_F(HostClientTest, CommandsGiveTheAnswerOrTheHostsSentence) {
    HostClient& paired = pairedClient();
    struct CommandCase {
        const char* name;
        // A function and not a ready task, because a QCoro task starts when it is created: the
        // whole table would otherwise send its requests at once.
        std::function<QCoro::Task<Json>()> call;
        Json value;
        std::optional<QString> failure;
    };
    const CommandCase cases[] = {
        {"a GET command", [&] { return paired.command(QStringLiteral("status")); },
         Json{{"device", deviceId}, {"arguments", Json::object()}}, std::nullopt},
        {"a POST with arguments",
         [&] {
             return paired.post(QStringLiteral("status"), Json{{"on", true}});
         },
         Json{{"device", deviceId}, {"arguments", {{"on", true}}}}, std::nullopt},
        {"a refusal of the arguments",
         [&] {
             return paired.post(QStringLiteral("answering"), Json{{"on", "yes"}});
         },
         {},
         QStringLiteral("Say on as true or false.")},
        {"a command's own failure passed through",
         [&] { return paired.command(QStringLiteral("out-of-paper")); },
         {},
         QStringLiteral("The printer is out of paper.")},
        {"an inner failure",
         [&] { return paired.command(QStringLiteral("broken")); },
         {},
         QStringLiteral("Something went wrong on the computer. Try again.")},
        {"no such command",
         [&] { return paired.command(QStringLiteral("nope")); },
         {},
         QStringLiteral("Not found")},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = finish(c.call());
        EXPECT_EQ(outcome.failure, c.failure);
        // A failed command has no value to compare, so the empty entries in the table stand for
        // nothing.
        if (!c.failure) {
            EXPECT_EQ(outcome.value, c.value);
        }
    }
}

TEST_F(HostClientTest, ARemovedOrUnknownDeviceIsToldToPairAgain) {
    const QString removed = QStringLiteral("This device was removed on the computer. Pair it again.");
    HostClient& paired = pairedClient();
    // Shows that the token works first, so the refusal after the deletion can only come from the
    // missing row.
    ASSERT_FALSE(finish(paired.command(QStringLiteral("status"))).failure.has_value());
    // Removes the row behind the running client, which keeps its token. The next request is
    // refused, so the server must look the device up again for it.
    db->deleteById(QStringLiteral("devices"), deviceId);
    EXPECT_EQ(finish(paired.command(QStringLiteral("status"))).failure, removed);
    // This destroys the first client, so paired must not be used from here on.
    HostClient& stranger =
        makeClient(QStringLiteral("http://127.0.0.1:%1").arg(port), QStringLiteral("made-up"));
    EXPECT_EQ(finish(stranger.post(QStringLiteral("chat"), Json::object())).failure, removed);
}

TEST_F(HostClientTest, OtherStatusesCarryTheErrorFieldOrTheStatus) {
    platform::http::Router router;
    // Status and body are captured by value because the handlers outlive this call. Routes have to
    // be added before the router is moved into the stub below.
    const auto answer = [&router](const char* path, int status, QByteArray body) {
        router.any(QString::fromLatin1(path), [status, body](Request) -> QCoro::Task<Response> {
            co_return Response(status, body, "application/json");
        });
    };
    answer("/api/ai", 500, R"({"error":"The AI isn’t set up on the computer yet."})");
    answer("/api/bare", 502, {});
    answer("/api/other-field", 503, R"({"message":"busy"})");
    answer("/api/text-error", 409, R"({"error":12})");
    answer("/api/array", 418, "[1]");
    answer("/api/html", 500, "<html>oops</html>");
    answer("/api/empty", 200, {});
    platform::http::HttpServer stub(std::move(router));
    ASSERT_TRUE(stub.listen(QHostAddress::LocalHost, 0));
    HostClient& remote = makeClient(QStringLiteral("http://127.0.0.1:%1").arg(stub.port()), deviceToken);
    struct StatusCase {
        const char* command;
        std::optional<QString> failure;
    };
    // An error field in a JSON object becomes the message, and even the number 12 is shown as
    // "12". With no such field, or a body that is empty, an array or not JSON, the message falls
    // back to the status, as in "Error 502".
    const StatusCase cases[] = {
        {"ai", QStringLiteral("The AI isn’t set up on the computer yet.")},
        {"bare", QStringLiteral("Error 502")},
        {"other-field", QStringLiteral("Error 503")},
        {"text-error", QStringLiteral("12")},
        {"array", QStringLiteral("Error 418")},
        {"html", QStringLiteral("Error 500")},
        {"empty", std::nullopt},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.command);
        const Outcome outcome = finish(remote.command(QString::fromLatin1(c.command)));
        EXPECT_EQ(outcome.failure, c.failure);
        // A successful answer with an empty body is no failure: the command gives a null value.
        if (!c.failure) {
            EXPECT_TRUE(outcome.value.is_null());
        }
    }
}

TEST_F(HostClientTest, CommandsGiveUpOnTheClientsClock) {
    int arrived = 0;
    int answered = 0;
    // Holds each request past the client's limit; opened once its case is checked, so that no handler is
    // still waiting when the stub goes.
    platform::Wakeup held;
    platform::http::Router router;
    router.any(QStringLiteral("/api/{name}"), [&](Request) -> QCoro::Task<Response> {
        ++arrived;
        co_await held.wait();
        ++answered;
        co_return Response::json(Json::object());
    });
    platform::http::HttpServer stub(std::move(router));
    ASSERT_TRUE(stub.listen(QHostAddress::LocalHost, 0));
    HostClient& remote = makeClient(QStringLiteral("http://127.0.0.1:%1").arg(stub.port()), deviceToken);
    struct LimitCase {
        const char* name;
        std::function<QCoro::Task<Json>()> call;
        // Each kind of call has its own limit: 15 s for a command without arguments, 180 s for a
        // post.
        std::chrono::milliseconds limit;
    };
    const LimitCase cases[] = {
        {"a command", [&] { return remote.command(QStringLiteral("status")); }, 15s},
        {"a post",
         [&] {
             return remote.post(QStringLiteral("talk"), Json{{"text", "hi"}});
         },
         180s},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = arrived;
        const auto outcome = start(c.call());
        // The clock moves only once the request has reached the stub, so the time-out hits a
        // request that is truly under way.
        ASSERT_TRUE(QTest::qWaitFor([&] { return arrived > before; }, 10'000));
        // For the command this stops at 14,999 ms, where it must still be waiting. The last
        // millisecond below brings it to 15,000 ms, where it must end.
        advance(c.limit - 1ms);
        // A turn of the event loop for anything the time-out might have set off.
        QCoreApplication::processEvents();
        EXPECT_FALSE(outcome->done);
        advance(1ms);
        ASSERT_TRUE(QTest::qWaitFor([&] { return outcome->done; }, 10'000));
        // A failure alone is not enough: it has to be a TimeoutError. The message is printed to
        // show what came instead.
        EXPECT_TRUE(outcome->timedOut) << outcome->failure.value_or(QString()).toStdString();
        held.wake();
        ASSERT_TRUE(QTest::qWaitFor([&] { return answered == arrived; }, 10'000));
    }
}

TEST_F(HostClientTest, ACommandUnderWayEndsWhenTheClientGoesFirst) {
    int arrived = 0;
    // Declared before the stub and so destroyed after it, since the stub's handler refers to it.
    platform::Wakeup answer;
    platform::http::Router router;
    router.any(QStringLiteral("/api/{name}"), [&](Request) -> QCoro::Task<Response> {
        ++arrived;
        co_await answer.wait();
        co_return Response::json(Json{{"reply", "late"}});
    });
    platform::http::HttpServer stub(std::move(router));
    ASSERT_TRUE(stub.listen(QHostAddress::LocalHost, 0));
    makeClient(QStringLiteral("http://127.0.0.1:%1").arg(stub.port()), deviceToken);
    const auto outcome = start(client->post(QStringLiteral("chat"), Json{{"messages", Json::array()}}));
    // Without this wait the client could go before its request was sent, and the test would miss
    // the case it is about.
    ASSERT_TRUE(QTest::qWaitFor([&] { return arrived == 1; }, 10'000));
    // The person left the companion role while the host was still answering.
    client.reset();
    answer.wake();
    // Only the end is required. Whether it brings a value or a failure is left open, as long as
    // the coroutine does not hang.
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome->done; }, 10'000));
}

TEST_F(HostClientTest, TheEventSocketCarriesHelloRingsAndTheirAnswers) {
    HostClient& paired = pairedClient();
    EXPECT_FALSE(paired.isConnected());
    platform::testing::runTask(paired.connect(), 10s);
    ASSERT_TRUE(paired.isConnected());
    ASSERT_TRUE(waitFor("hello"));
    // The client makes the connected message itself when the socket opens; hello is the first one
    // that comes from the host.
    EXPECT_EQ(events[0], (Json{{"type", "connected"}}));
    EXPECT_EQ(events[1], (Json{{"type", "hello"}, {"hostName", "Front desk"}}));
    EXPECT_NE(server->liveDevice(deviceId), nullptr);

    std::optional<RingAnswer> rung;
    // A coroutine lambda keeps its captures in the lambda object, not in the coroutine. It is
    // therefore named and kept in scope: called as a temporary, it would resume with dangling
    // references.
    auto ringing = [&]() -> QCoro::Task<void> {
        rung = co_await server->ring(QStringLiteral("call-7"), QStringLiteral("Ana"), QStringLiteral("Main"),
                                     QStringLiteral("+15550100"));
    };
    auto ringTask = ringing();
    ASSERT_TRUE(waitFor("ring"));
    // The call id ties the answer to its ring, and the server adds the device's name from the
    // pairing.
    paired.answer(QStringLiteral("call-7"), QStringLiteral("me"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rung.has_value(); }, 10'000));
    EXPECT_EQ(rung->action, QStringLiteral("me"));
    EXPECT_EQ(rung->device, QStringLiteral("Till phone"));
    // The end of the ring travels over the socket on its own, so it may arrive after the server's
    // ring call has already returned.
    ASSERT_TRUE(waitFor("ring_end"));
    EXPECT_EQ(
        events.back(),
        (Json{{"type", "ring_end"}, {"callId", "call-7"}, {"answeredBy", "Till phone"}, {"action", "me"}}));
}

TEST_F(HostClientTest, ConsentIsAskedOfTheHandlerAndNoWithoutOne) {
    HostClient& paired = pairedClient();
    platform::testing::runTask(paired.connect(), 10s);
    ASSERT_TRUE(waitFor("hello"));
    const Json question{
        {"type", "approve"}, {"server", "Bookings"}, {"tool", "cancel_booking"}, {"args", {{"id", 7}}}};
    // Looks the device up for every question and gives an empty Json when it is not live, so a
    // lost connection does not become a null dereference.
    const auto ask = [&]() -> Json {
        LiveDevice* live = server->liveDevice(deviceId);
        return live ? platform::testing::runTask(live->ask(question), 10s) : Json();
    };
    const Json refused = ask();
    // The null default sets a missing ok apart from a false one: only a real false passes.
    EXPECT_EQ(refused.value("ok", Json()), false);
    // The id shows that the client did reply. A time-out or a lost device would also give a no,
    // but without an id.
    EXPECT_TRUE(refused.contains("id"));
    EXPECT_FALSE(refused.contains("timeout"));

    std::vector<Json> asked;
    // Installed on a client that is already connected, and it takes effect from the next question
    // on.
    paired.onApprove = [&asked](Json message) -> QCoro::Task<bool> {
        asked.push_back(message);
        co_return message.value("tool", "") == "cancel_booking";
    };
    EXPECT_EQ(ask().value("ok", Json()), true);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]["server"], "Bookings");
    // Approval requests are answered, not passed on.
    EXPECT_EQ(count("approve"), 0u);
}

TEST_F(HostClientTest, CloseEndsTheLinkWithOneDisconnectedAndNoReconnection) {
    HostClient& paired = pairedClient();
    platform::testing::runTask(paired.connect(), 10s);
    ASSERT_TRUE(waitFor("hello"));
    platform::testing::runTask(paired.close(), 10s);
    EXPECT_FALSE(paired.isConnected());
    EXPECT_EQ(count("disconnected"), 1u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->live().empty(); }, 10'000));
    // Ten times the delay, so a reconnection that was merely postponed would show as well.
    advance(HostClient::reconnectAfter * 10);
    EXPECT_EQ(count("connected"), 1u);
    EXPECT_EQ(count("disconnected"), 1u);
    // No timer may be left behind, since one could open the socket again after the close.
    EXPECT_EQ(paired.timers().activeCount(), 0);
}

TEST_F(HostClientTest, ALostSocketIsOpenedAgainThreeSecondsLater) {
    HostClient& paired = pairedClient();
    platform::testing::runTask(paired.connect(), 10s);
    ASSERT_TRUE(waitFor("hello"));
    // Closed from the host's side. The client did not ask for this end, so unlike after its own
    // close it has to come back.
    server->liveDevice(deviceId)->close();
    ASSERT_TRUE(waitFor("disconnected"));
    EXPECT_FALSE(paired.isConnected());
    // One millisecond short of the delay nothing may be opened yet; the next millisecond makes the
    // timer due.
    advance(HostClient::reconnectAfter - 1ms);
    EXPECT_EQ(count("connected"), 1u);
    advance(1ms);
    ASSERT_TRUE(waitFor("hello", 2));
    EXPECT_EQ(types(),
              (std::vector<std::string>{"connected", "hello", "disconnected", "connected", "hello"}));
    EXPECT_TRUE(paired.isConnected());
}

TEST_F(HostClientTest, AnUnreachableHostIsTriedAgainUntilClosed) {
    HostClient& nowhere =
        makeClient(QStringLiteral("http://127.0.0.1:%1").arg(platform::testing::freePort()), deviceToken);
    // The failed opening does not throw: connect returns normally and the failure is seen only as
    // a disconnected message.
    platform::testing::runTask(nowhere.connect(), 10s);
    EXPECT_EQ(types(), std::vector<std::string>{"disconnected"});
    // Starts at 2 because connect made the first attempt. Each round waits for its failure before
    // the clock moves again, so that the next delay counts from a finished attempt.
    for (size_t attempt = 2; attempt <= 3; ++attempt) {
        advance(HostClient::reconnectAfter);
        ASSERT_TRUE(waitFor("disconnected", attempt));
    }
    platform::testing::runTask(nowhere.close(), 10s);
    advance(HostClient::reconnectAfter * 10);
    // Still three: close adds no disconnected message here, as there was no open link to end, and
    // the long advance sets off no fourth attempt.
    EXPECT_EQ(types(), (std::vector<std::string>{"disconnected", "disconnected", "disconnected"}));
}

TEST_F(HostClientTest, AnOpeningThatHangsIsGivenUpAfterEightSeconds) {
    // Takes the connection and never answers the upgrade.
    QTcpServer silent;
    // The connection succeeds at the TCP level, so the client is not refused and only its own
    // limit can end the wait.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    HostClient& stuck =
        makeClient(QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort()), deviceToken);
    const auto done = startConnect();
    ASSERT_TRUE(QTest::qWaitFor([&] { return silent.hasPendingConnections(); }, 10'000));
    advance(HostClient::openTimeout - 1ms);
    QCoreApplication::processEvents();
    EXPECT_FALSE(*done);
    // Until the limit nothing is reported, neither connected for the bare TCP connection nor
    // disconnected.
    EXPECT_TRUE(events.empty());
    advance(1ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return *done; }, 10'000));
    EXPECT_EQ(types(), std::vector<std::string>{"disconnected"});
    EXPECT_FALSE(stuck.isConnected());
}

TEST_F(HostClientTest, FramesThatAreNotJsonObjectsAreDroppedAndTheSocketStays) {
    // A bare WebSocket server is used because the test needs to send frames of its own choosing.
    QWebSocketServer host(QStringLiteral("host"), QWebSocketServer::NonSecureMode);
    ASSERT_TRUE(host.listen(QHostAddress::LocalHost, 0));
    // The server hands its sockets over: the test deletes its one.
    std::unique_ptr<QWebSocket> peer;
    // The socket is created as a child of host. Since peer is declared later it is destroyed first
    // and leaves its parent, which therefore does not delete it a second time.
    QObject::connect(&host, &QWebSocketServer::newConnection, [&] {
        peer.reset(host.nextPendingConnection());
        peer->sendTextMessage(QStringLiteral("not json"));
        peer->sendTextMessage(QStringLiteral("[1,2]"));
        peer->sendTextMessage(QStringLiteral(R"({"type":"hello","hostName":"Stub"})"));
    });
    HostClient& remote =
        makeClient(QStringLiteral("http://127.0.0.1:%1").arg(host.serverPort()), deviceToken);
    platform::testing::runTask(remote.connect(), 10s);
    ASSERT_TRUE(waitFor("hello"));
    // The greeting was sent last and frames keep their order, so by now both bad frames have been
    // handled and left no event behind.
    EXPECT_EQ(types(), (std::vector<std::string>{"connected", "hello"}));
    EXPECT_TRUE(remote.isConnected());
}

TEST_F(HostClientTest, TheEventAddressFollowsTheBasesScheme) {
    struct UrlCase {
        const char* base;
        const char* token;
        const char* events;
    };
    // http becomes ws and https becomes wss, with host and port kept, even port 80. Characters
    // with a meaning in a query are percent-encoded: "a+b/c=" turns into "a%2Bb%2Fc%3D", as a bare
    // plus could be read as a space. Letters, digits, "_" and "-" stay as they are.
    const UrlCase cases[] = {
        {"http://192.168.1.20:7420", "abc_-9", "ws://192.168.1.20:7420/api/events?token=abc_-9"},
        {"https://till.example:7420", "abc", "wss://till.example:7420/api/events?token=abc"},
        {"http://httpbin:80", "a+b/c=", "ws://httpbin:80/api/events?token=a%2Bb%2Fc%3D"},
    };
    for (const UrlCase& c : cases) {
        SCOPED_TRACE(c.base);
        // Built directly and never connected, so the made-up hosts are not contacted.
        const HostClient remote(QString::fromLatin1(c.base), QString::fromLatin1(c.token));
        EXPECT_EQ(remote.eventsUrl(), QString::fromLatin1(c.events));
    }
}

} // namespace
} // namespace harlune::testing
