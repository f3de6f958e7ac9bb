/*
 * Runs RpcClient against a websocket peer that the test commands, and checks what passes on the
 * wire, how calls end and which statuses are reported. The fixture owns the peer, a manual clock
 * with its timers, and the lists that the client's callbacks fill, so back-off, ping and timeout
 * tests move time by hand while socket traffic still needs real waiting. A typical test connects,
 * starts a call, waits until the peer has its frame, sends an answer or a fault, and reads the
 * call's end through endingOf. Waiting for the frame first matters, because an answer can match
 * only a call that is already open.
 */
#include "brenvik_remote_ui/rpc/rpc_client.h"
#include "brenvik_remote_ui/rpc/rpc_failure.h"
#include "brenvik_remote_ui/rpc/tests/rpc_peer.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/async/start_guarded.h"
#include "platform/async/wakeup.h"
#include "platform/testing/free_port.h"

#include <QWebSocket>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace brenvik::testing::rpc_client_test {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// One onStatus report. The fixture appends them in order, so the tests can check the sequence and
// that nothing more was reported.
struct Status {
    bool connected = false;
    QString text;
};

// What a call ended with: its result, or the failure's message and whether the server gave it.
struct Ending {
    // Stays empty when the call failed, just as failure stays empty when it succeeded, so
    // comparing both fields also shows which way the call ended.
    std::optional<std::string> result; // compact JSON
    std::optional<QString> failure;
    // False for a result too; it means something only together with failure.
    bool answered = false;
    std::optional<QString> code;
    std::optional<QString> area;
};

// Flattens a finished call into plain values that can be compared. The call must be done before
// this is used, since it has either an error or a value to read only then.
Ending endingOf(const Started<Json>& call) {
    Ending ending;
    if (!call.error()) {
        ending.result = platform::dumpJson(call.value());
        return ending;
    }
    // An exception_ptr can't be looked into directly, so it is rethrown to reach the RpcFailure
    // fields.
    try {
        std::rethrow_exception(call.error());
    } catch (const RpcFailure& failure) {
        ending.failure = failure.message();
        ending.answered = failure.answered();
        ending.code = failure.code();
        ending.area = failure.area();
    } catch (const std::exception& error) {
        // Any other exception becomes a failure text with a prefix that no expected text has, so
        // the comparison fails and prints what was really thrown.
        ending.failure = QStringLiteral("another failure: %1").arg(QString::fromUtf8(error.what()));
    }
    return ending;
}

// A client on a manual clock against one node peer, with its statuses and snapshots kept.
class RpcClientTest : public ::testing::Test {
protected:
    // An empty base means the fixture's own peer; tests with a peer per case pass its address. The
    // callbacks capture the fixture, so the client must not outlive the test body that holds it.
    std::unique_ptr<RpcClient> makeClient(QUrl base = {}) {
        RpcClient::Options options;
        options.base = base.isEmpty() ? peer.url() : base;
        options.onState = [this](const Json& state) { states.push_back(state); };
        options.onStatus = [this](bool connected, const QString& text) {
            statuses.push_back({connected, text});
        };
        options.ticket = [this]() -> QCoro::Task<std::optional<QString>> {
            // Counted when the provider runs, so the tests can tell how many attempts asked for a
            // ticket, and that a token was not asked for when a ticket was there.
            ++ticketsAsked;
            // A copy: g++ moves from a member named in co_return.
            std::optional<QString> given = ticket;
            co_return given;
        };
        options.accessToken = [this]() -> QCoro::Task<std::optional<QString>> {
            ++tokensAsked;
            // Copied for the same reason as the ticket: the member has to keep its value for the
            // next attempt, which asks again.
            std::optional<QString> given = token;
            co_return given;
        };
        // Gives the client the hand-driven timers; with real ones, a test of the five-minute wait
        // would take five minutes.
        options.timers = &timers;
        return std::make_unique<RpcClient>(std::move(options));
    }

    // A client with its first connection open.
    std::unique_ptr<RpcClient> connectedClient() {
        auto client = makeClient();
        Started<bool> connecting(connectTask(*client));
        // EXPECT is used here because the ASSERT macros return without a value, which a function
        // returning a client can't do.
        EXPECT_TRUE(connecting.finish());
        EXPECT_TRUE(client->connected());
        // The client may see the connection open before the peer's report of it has been read, so
        // both sides are waited for before the peer is told to send on connection 1.
        EXPECT_TRUE(peer.waitForConnections(1));
        return client;
    }

    // Turns connect(), which yields nothing, into a task with a value that Started<bool> can hold.
    // It keeps a reference, so the client must outlive the task.
    static QCoro::Task<bool> connectTask(RpcClient& client) {
        co_await client.connect();
        co_return true;
    }
    static QCoro::Task<bool> closeTask(RpcClient& client) {
        co_await client.close();
        co_return true;
    }

    // Starts a call without waiting for it. The client numbers calls in the order they are made,
    // so the order of these lines in a test decides the ids in its frames.
    Started<Json> start(RpcClient& client, const char* method, Json args = Json::array(),
                        Json named = Json::object(), RpcEventHandler onEvent = {}, RpcAskHandler onAsk = {}) {
        return Started<Json>(client.call(QString::fromLatin1(method), std::move(args), std::move(named),
                                         std::move(onEvent), std::move(onAsk)));
    }

    // Moves the time first and then fires what has become due by it. Pairs such as 999 ms and then
    // 1 ms pin a deadline to the millisecond.
    void advance(milliseconds by) {
        clock.advance(by);
        timers.fireDue();
    }

    // Empty before the first report, so it can be polled while a client is still starting.
    QString lastStatus() const { return statuses.empty() ? QString() : statuses.back().text; }
    QStringList statusTexts() const {
        QStringList texts;
        for (const Status& status : statuses)
            texts.append(status.text);
        return texts;
    }

    RpcPeer peer;
    // Must stay above timers, which is constructed from it; members are built in the order they
    // are declared.
    platform::ManualClock clock;
    platform::ClockTimers timers{clock};
    std::vector<Status> statuses;
    std::vector<Json> states;
    // The providers read ticket and token at each attempt, so a test can sign out or in by
    // changing these while a client is running.
    std::optional<QString> ticket = QStringLiteral("t-1");
    std::optional<QString> token = QStringLiteral("tok-1");
    int ticketsAsked = 0;
    int tokensAsked = 0;
};

TEST_F(RpcClientTest, RequestsAreNumberedFromOneWithArgumentsAlwaysAndNamedArgumentsOnlyWhenThereAreSome) {
    struct Case {
        const char* method;
        Json args;
        Json named;
        const char* frame;
    };
    // The third case passes null for both: the null arguments still go out as an empty list, and
    // the null named arguments leave "n" out. In the fourth, a named argument whose value is null
    // still counts as one, so "n" is sent.
    const std::vector<Case> cases = {
        {"engine.state", Json::array(), Json::object(), R"({"id":1,"m":"engine.state","a":[]})"},
        {"db.rows", Json::array({1, "two"}), Json{{"table", "orders"}, {"limit", 5}},
         R"({"id":2,"m":"db.rows","a":[1,"two"],"n":{"table":"orders","limit":5}})"},
        {"x", Json(), Json(), R"({"id":3,"m":"x","a":[]})"},
        {"y", Json::array(), Json{{"z", nullptr}}, R"({"id":4,"m":"y","a":[],"n":{"z":null}})"},
    };
    auto client = connectedClient();
    std::vector<std::unique_ptr<Started<Json>>> calls;
    for (const Case& c : cases)
        calls.push_back(std::make_unique<Started<Json>>(start(*client, c.method, c.args, c.named)));
    // All four requests are out before the first answer, so four calls are open at once and
    // matching by id is really put to the test.
    ASSERT_TRUE(peer.waitForFrames(1, int(cases.size())));
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(peer.frames(1)[qsizetype(i)], QString::fromUtf8(cases[i].frame)) << cases[i].method;

    // Answered out of order, each call gets its own answer.
    for (int id = int(cases.size()); id >= 1; --id)
        ASSERT_TRUE(peer.send(1, QStringLiteral(R"({"id":%1,"r":[%1]})").arg(id)));
    // The call at index i has id i + 1: the first answer sent is [4] for id 4, and it must end up
    // in calls[3].
    for (size_t i = 0; i < cases.size(); ++i) {
        ASSERT_TRUE(calls[i]->finish());
        EXPECT_EQ(endingOf(*calls[i]).result, "[" + std::to_string(i + 1) + "]") << cases[i].method;
    }
    // An answered call must also leave the client's table, or it would be kept for as long as the
    // connection lasts.
    EXPECT_EQ(client->openCalls(), 0);
}

TEST_F(RpcClientTest, ADropFailsEveryOpenCallAndIdsGoOnAfterTheReconnect) {
    auto client = connectedClient();
    Started<Json> first = start(*client, "a");
    Started<Json> second = start(*client, "b");
    ASSERT_TRUE(peer.waitForFrames(1, 2));
    // The peer ends the connection while ids 1 and 2 are both waiting for an answer.
    ASSERT_TRUE(peer.command(Json{{"terminate", 1}}));
    ASSERT_TRUE(first.finish());
    ASSERT_TRUE(second.finish());
    // Both must end as unanswered: the peer had received the requests, so the caller can't tell
    // whether they were acted on.
    for (const Started<Json>* call : {&first, &second}) {
        EXPECT_EQ(endingOf(*call).failure, RpcClient::droppedText());
        EXPECT_FALSE(endingOf(*call).answered);
    }
    EXPECT_FALSE(client->connected());
    EXPECT_EQ(lastStatus(), QStringLiteral("Reconnecting in 1 s…"));

    advance(seconds(1));
    ASSERT_TRUE(peer.waitForConnections(2));
    ASSERT_TRUE(RpcPeer::waitFor([&] { return client->connected(); }));
    // An answer for an id of the old socket finds nothing on the new one.
    ASSERT_TRUE(peer.send(2, QStringLiteral(R"({"id":1,"r":"late"})")));
    // Gets id 3 although it is the first call on this socket, as the numbering belongs to the
    // client. If it began again at 1, a late answer meant for the old call could end a new one.
    Started<Json> third = start(*client, "c");
    ASSERT_TRUE(peer.waitForFrames(2, 1));
    EXPECT_EQ(peer.frames(2)[0], QStringLiteral(R"({"id":3,"m":"c","a":[]})"));
    ASSERT_TRUE(peer.send(2, QStringLiteral(R"({"id":3,"r":"fresh"})")));
    ASSERT_TRUE(third.finish());
    EXPECT_EQ(endingOf(third).result, R"("fresh")");
}

TEST_F(RpcClientTest, MessagesAreRecognisedAsStateThenQuestionThenEventThenErrorThenResult) {
    struct Case {
        const char* what;
        const char* message; // for the open call with id 1
        bool staysOpen;
        const char* state;  // the snapshot handed on, if any
        const char* event;  // "name value" handed to the event handler, if any
        const char* answer; // the answer the question got, if any
        Ending ending;      // when the message ends the call
    };
    // The messages carry keys of lower rank as well, so a wrong order shows. If "e" were looked at
    // before "ev", the progress message would end the call with "no" instead of reaching the event
    // handler and leaving the call open.
    const std::vector<Case> cases = {
        {"state wins over everything",
         R"({"state":{"x":1},"ask":"q","ev":"e","e":"no","id":1,"r":5})",
         true,
         R"({"x":1})",
         nullptr,
         nullptr,
         {}},
        {"a question wins over an event",
         R"({"ask":"q1","id":1,"v":{"s":1},"ev":"e","e":"no","r":1})",
         true,
         nullptr,
         nullptr,
         R"({"re":"q1","ok":true})",
         {}},
        {"the question's ask is echoed unchanged",
         R"({"ask":{"k":[7]},"id":1,"v":{}})",
         true,
         nullptr,
         nullptr,
         R"({"re":{"k":[7]},"ok":true})",
         {}},
        {"an event wins over an error",
         R"({"ev":"progress","id":1,"v":{"p":1},"e":"no"})",
         true,
         nullptr,
         R"(progress {"p":1})",
         nullptr,
         {}},
        {"an event without a value", R"({"id":1,"ev":"tick"})", true, nullptr, "tick null", nullptr, {}},
        {"an error wins over a result", R"({"e":"No.","id":1,"code":"no_vision","area":"menu","r":1})", false,
         nullptr, nullptr, nullptr,
         Ending{std::nullopt, QStringLiteral("No."), true, QStringLiteral("no_vision"),
                QStringLiteral("menu")}},
        {"an error without a code", R"({"id":1,"e":"Confirm it’s you first."})", false, nullptr, nullptr,
         nullptr,
         Ending{std::nullopt, QStringLiteral("Confirm it’s you first."), true, std::nullopt, std::nullopt}},
        {"a result", R"({"id":1,"r":{"ok":[1]}})", false, nullptr, nullptr, nullptr,
         Ending{R"({"ok":[1]})", std::nullopt, false, std::nullopt, std::nullopt}},
        {"a result without r is null", R"({"id":1})", false, nullptr, nullptr, nullptr,
         Ending{"null", std::nullopt, false, std::nullopt, std::nullopt}},
        {"null state and ask are not recognised", R"({"state":null,"ask":null,"id":1,"r":2})", false, nullptr,
         nullptr, nullptr, Ending{"2", std::nullopt, false, std::nullopt, std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has its own peer and client, so the call has id 1 and the peer's frames hold
        // nothing from another case.
        RpcPeer own;
        states.clear();
        auto client = makeClient(own.url());
        Started<bool> connecting(connectTask(*client));
        ASSERT_TRUE(connecting.finish());
        QStringList events;
        // The question handler says yes, so an answer with "ok":true shows that it was reached;
        // the client's own answer without a handler is false.
        Started<Json> call = start(
            *client, "m", Json::array(), Json::object(),
            [&events](QString event, Json value) {
                events.append(event + QLatin1Char(' ') + platform::dumpJsonQ(value));
            },
            [](Json) -> QCoro::Task<bool> { co_return true; });
        ASSERT_TRUE(own.waitForFrames(1, 1));
        ASSERT_TRUE(own.send(1, QString::fromUtf8(c.message)));
        if (c.staysOpen) {
            // A later answer shows the message was read and left the call open.
            ASSERT_TRUE(own.send(1, QStringLiteral(R"({"id":1,"r":"end"})")));
            ASSERT_TRUE(call.finish());
            EXPECT_EQ(endingOf(call).result, R"("end")");
        } else {
            ASSERT_TRUE(call.finish());
            const Ending ending = endingOf(call);
            EXPECT_EQ(ending.result, c.ending.result);
            EXPECT_EQ(ending.failure, c.ending.failure);
            EXPECT_EQ(ending.answered, c.ending.answered);
            EXPECT_EQ(ending.code, c.ending.code);
            EXPECT_EQ(ending.area, c.ending.area);
        }
        // Checked in each case, so a snapshot handed on by mistake is noticed as well as a missing
        // one.
        ASSERT_EQ(states.size(), c.state ? 1u : 0u);
        if (c.state) {
            EXPECT_EQ(platform::dumpJson(states[0]), c.state);
        }
        EXPECT_EQ(events, c.event ? QStringList{QString::fromUtf8(c.event)} : QStringList());
        // Whatever the client answered came before the next request.
        Started<Json> probe = start(*client, "probe");
        // The whole list of frames is compared, so an unwanted answer fails the test too. For a
        // question it is the request, the answer and the probe; otherwise just the request and the
        // probe. The probe has id 2 because answers to questions take no id.
        QStringList expected = {QStringLiteral(R"({"id":1,"m":"m","a":[]})")};
        if (c.answer)
            expected.append(QString::fromUtf8(c.answer));
        expected.append(QStringLiteral(R"({"id":2,"m":"probe","a":[]})"));
        ASSERT_TRUE(own.waitForFrames(1, int(expected.size())));
        EXPECT_EQ(own.frames(1), expected);
    }
}

TEST_F(RpcClientTest, AQuestionWithoutAHandlerOrWithAFailingOneIsAnsweredNo) {
    auto client = connectedClient();
    Started<Json> plain = start(*client, "plain");
    Started<Json> failing =
        start(*client, "failing", Json::array(), Json::object(), {}, [](Json) -> QCoro::Task<bool> {
            // The co_return below is never reached, but it makes the lambda a coroutine, so the
            // exception ends up in the task the client awaits instead of leaving the handler call
            // itself.
            throw std::runtime_error("the person is not there");
            co_return true;
        });
    ASSERT_TRUE(peer.waitForFrames(1, 2));
    struct Case {
        const char* question;
        const char* answer;
    };
    // In order: a call without a handler, one whose handler throws, an id nobody has, the id 2 as
    // a string, and no id at all. Each still gets a "no" with its own ask echoed, so the server is
    // not left waiting.
    const std::vector<Case> cases = {
        {R"({"ask":"a1","id":1,"v":{}})", R"({"re":"a1","ok":false})"},
        {R"({"ask":"a2","id":2,"v":{}})", R"({"re":"a2","ok":false})"},
        {R"({"ask":"a3","id":99,"v":{}})", R"({"re":"a3","ok":false})"},
        {R"({"ask":"a4","id":"2","v":{}})", R"({"re":"a4","ok":false})"},
        {R"({"ask":5,"v":{}})", R"({"re":5,"ok":false})"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        ASSERT_TRUE(peer.send(1, QString::fromUtf8(cases[i].question)));
        // The two requests are frames 0 and 1, so the answer to question i is at index 2 + i and
        // the count to wait for is 3 + i.
        ASSERT_TRUE(peer.waitForFrames(1, 3 + int(i)));
        EXPECT_EQ(peer.frames(1)[2 + qsizetype(i)], QString::fromUtf8(cases[i].answer)) << cases[i].question;
    }
    // An event for a call that has been answered already goes nowhere.
    int lateEvents = 0;
    // Has id 3, since the five answers before it used up no ids.
    Started<Json> listening = start(*client, "listening", Json::array(), Json::object(),
                                    [&lateEvents](QString, Json) { ++lateEvents; });
    ASSERT_TRUE(peer.waitForFrames(1, 3 + int(cases.size())));
    ASSERT_TRUE(peer.send(1, QStringLiteral(R"({"id":3,"r":1})")));
    ASSERT_TRUE(listening.finish());
    // Sent before the answer to call 1. Frames arrive in order, so once plain has finished, this
    // event has been read and lateEvents can be checked.
    ASSERT_TRUE(peer.send(1, QStringLiteral(R"({"id":3,"ev":"late"})")));
    ASSERT_TRUE(peer.send(1, QStringLiteral(R"({"id":1,"r":1})")));
    ASSERT_TRUE(plain.finish());
    EXPECT_EQ(lateEvents, 0);
    // The exception from the question handler became a "no" and did not end the call it belonged
    // to.
    EXPECT_FALSE(failing.done());
}

TEST_F(RpcClientTest, AQuestionIsAnsweredOnlyOnTheSocketItCameOn) {
    auto client = connectedClient();
    // Holds the handler back, so the test decides when the question gets its answer.
    platform::Wakeup release;
    bool asked = false;
    bool answered = false;
    Started<Json> call =
        start(*client, "confirm", Json::array(), Json::object(), {}, [&](Json) -> QCoro::Task<bool> {
            asked = true;
            co_await release.wait();
            answered = true;
            co_return true;
        });
    ASSERT_TRUE(peer.waitForFrames(1, 1));
    ASSERT_TRUE(peer.send(1, QStringLiteral(R"({"ask":"q","id":1,"v":{"text":"Sure?"}})")));
    // The handler must be running before the connection is cut, or the question could be lost with
    // it and nothing would be left to answer late.
    ASSERT_TRUE(RpcPeer::waitFor([&] { return asked; }));
    ASSERT_TRUE(peer.command(Json{{"terminate", 1}}));
    ASSERT_TRUE(call.finish());
    advance(seconds(1));
    ASSERT_TRUE(RpcPeer::waitFor([&] { return client->connected(); }));

    // Released once the second connection is open, so there is a socket the late answer could
    // wrongly go out on.
    release.wake();
    ASSERT_TRUE(RpcPeer::waitFor([&] { return answered; }));
    // The answer would have been sent before this call's request.
    Started<Json> next = start(*client, "next");
    ASSERT_TRUE(peer.waitForFrames(2, 1));
    EXPECT_EQ(peer.frames(2), QStringList{QStringLiteral(R"({"id":2,"m":"next","a":[]})")});
    // The old connection got no answer either: its one frame is the request.
    EXPECT_EQ(peer.frames(1).size(), 1);
}

TEST_F(RpcClientTest, FailedAttemptsBackOffFromOneToThirtySecondsAndAConnectionResetsIt) {
    // Seven refusals match the seven delays below; the eighth attempt is let in.
    ASSERT_TRUE(peer.command(Json{{"refuse", 7}}));
    auto client = makeClient();
    platform::startGuarded(nullptr, client->connect());
    // The delay doubles from 1 to 16 and is then held at 30, as 32 would be over the limit. The
    // second 30 shows that it stays there.
    for (const int delay : {1, 2, 4, 8, 16, 30, 30}) {
        SCOPED_TRACE(delay);
        const QString waiting = QStringLiteral("Reconnecting in %1 s…").arg(delay);
        ASSERT_TRUE(RpcPeer::waitFor([&] { return lastStatus() == waiting; }))
            << statusTexts().join(" / ").toStdString();
        EXPECT_FALSE(statuses.back().connected);
        // One millisecond short of the delay nothing may happen; the last millisecond starts the
        // attempt, and the status changes as the timer fires.
        advance(seconds(delay) - milliseconds(1));
        EXPECT_EQ(lastStatus(), waiting);
        advance(milliseconds(1));
        EXPECT_EQ(lastStatus(), QStringLiteral("Connecting…"));
    }
    ASSERT_TRUE(RpcPeer::waitFor([&] { return client->connected(); }));
    EXPECT_TRUE(statuses.back().connected);
    EXPECT_EQ(lastStatus(), QStringLiteral("Connected"));
    // Refused upgrades never opened.
    ASSERT_TRUE(peer.waitForConnections(1));
    EXPECT_EQ(peer.connections(), 1);

    // The last delay was 30 s, so a wait of 1 s now shows that the successful connection reset the
    // back-off.
    ASSERT_TRUE(peer.command(Json{{"close", 1}}));
    ASSERT_TRUE(RpcPeer::waitFor([&] { return lastStatus() == QStringLiteral("Reconnecting in 1 s…"); }));
}

TEST_F(RpcClientTest, ACallWaitsFifteenSecondsForAConnectionThenCannotReach) {
    // Far more refusals than there can be attempts in fifteen seconds, so no connection comes to
    // the call's rescue.
    ASSERT_TRUE(peer.command(Json{{"refuse", 1000}}));
    auto client = makeClient();
    platform::startGuarded(nullptr, client->connect());
    Started<Json> call = start(*client, "a");
    ASSERT_TRUE(RpcPeer::waitFor([&] { return lastStatus().startsWith(QStringLiteral("Reconnecting")); }));
    advance(seconds(15) - milliseconds(1));
    // Lets pending events run, so a call that had ended too early would be seen as done here.
    QCoreApplication::processEvents();
    EXPECT_FALSE(call.done());
    advance(milliseconds(1));
    ASSERT_TRUE(call.finish());
    EXPECT_EQ(endingOf(call).failure, RpcClient::unreachableText());
    EXPECT_FALSE(endingOf(call).answered);
}

TEST_F(RpcClientTest, ACallMadeBeforeTheSocketOpensIsSentOnceItDoes) {
    // One refusal makes the call wait through a failed attempt, which must neither fail it nor
    // lose it.
    ASSERT_TRUE(peer.command(Json{{"refuse", 1}}));
    auto client = makeClient();
    platform::startGuarded(nullptr, client->connect());
    Started<Json> call = start(*client, "early");
    ASSERT_TRUE(RpcPeer::waitFor([&] { return lastStatus() == QStringLiteral("Reconnecting in 1 s…"); }));
    advance(seconds(1));
    ASSERT_TRUE(peer.waitForFrames(1, 1));
    EXPECT_EQ(peer.frames(1)[0], QStringLiteral(R"({"id":1,"m":"early","a":[]})"));
    ASSERT_TRUE(peer.send(1, QStringLiteral(R"({"id":1,"r":true})")));
    ASSERT_TRUE(call.finish());
    EXPECT_EQ(endingOf(call).result, "true");
}

TEST_F(RpcClientTest, ACallDuringALongBackOffConnectsAtOnce) {
    // Five refusals lead through the delays 1, 2, 4 and 8 to the wait of 16 s; the sixth attempt
    // gets through.
    ASSERT_TRUE(peer.command(Json{{"refuse", 5}}));
    auto client = makeClient();
    platform::startGuarded(nullptr, client->connect());
    for (const int delay : {1, 2, 4, 8}) {
        ASSERT_TRUE(RpcPeer::waitFor(
            [&] { return lastStatus() == QStringLiteral("Reconnecting in %1 s…").arg(delay); }));
        advance(seconds(delay));
    }
    ASSERT_TRUE(RpcPeer::waitFor([&] { return lastStatus() == QStringLiteral("Reconnecting in 16 s…"); }));
    // The clock is not moved from here on, so the connection can come only from the call itself
    // and not from the 16 s running out.
    Started<Json> call = start(*client, "now");
    EXPECT_EQ(lastStatus(), QStringLiteral("Connecting…"));
    ASSERT_TRUE(peer.waitForFrames(1, 1));
    ASSERT_TRUE(peer.send(1, QStringLiteral(R"({"id":1,"r":1})")));
    ASSERT_TRUE(call.finish());
    EXPECT_EQ(endingOf(call).result, "1");
}

TEST_F(RpcClientTest, WithoutCredentialsItIsSignedOutAndTriesAgainEveryFiveMinutes) {
    ticket.reset();
    token.reset();
    auto client = makeClient();
    platform::startGuarded(nullptr, client->connect());
    ASSERT_TRUE(RpcPeer::waitFor([&] { return lastStatus() == QStringLiteral("Signed out"); }));
    // Having no credentials is not a failed attempt: no "Reconnecting" is reported, and the long
    // wait takes the place of the back-off.
    EXPECT_EQ(statusTexts(), (QStringList{QStringLiteral("Connecting…"), QStringLiteral("Signed out")}));
    advance(seconds(300) - milliseconds(1));
    EXPECT_EQ(statuses.size(), 2u);
    advance(milliseconds(1));
    // The second round adds another "Connecting…" and "Signed out", which makes four.
    ASSERT_TRUE(RpcPeer::waitFor([&] { return statuses.size() == 4u; }));
    EXPECT_EQ(lastStatus(), QStringLiteral("Signed out"));
    EXPECT_EQ(ticketsAsked, 2);
    EXPECT_EQ(tokensAsked, 2);

    // A sign-in meanwhile: a call cuts the wait short and connects with the token.
    token = QStringLiteral("tok-2");
    Started<Json> call = start(*client, "after.sign.in");
    ASSERT_TRUE(peer.waitForFrames(1, 1));
    EXPECT_EQ(peer.requestUrl(1), QStringLiteral("/ws?access_token=tok-2"));
    ASSERT_TRUE(peer.send(1, QStringLiteral(R"({"id":1,"r":1})")));
    ASSERT_TRUE(call.finish());
    // The attempts without credentials never opened a socket, so the one made with the token is
    // the first.
    EXPECT_EQ(peer.connections(), 1);
}

TEST_F(RpcClientTest, TheTicketIsAskedFirstAndTheTokenOnlyWithoutOne) {
    struct Case {
        const char* what;
        std::optional<QString> ticket;
        std::optional<QString> token;
        const char* base;
        const char* requested;
        int tokensAsked;
    };
    // A token count of 0 shows that the token provider is not even run when there is a ticket. In
    // the last case, an unencoded & or = would change how the query is split, and a plain + may be
    // read as a space.
    const std::vector<Case> cases = {
        {"a ticket", QStringLiteral("t-9"), QStringLiteral("tok"), "/ws", "/ws?ticket=t-9", 0},
        {"no ticket", std::nullopt, QStringLiteral("tok"), "/ws", "/ws?access_token=tok", 1},
        {"an empty ticket counts as none", QStringLiteral(""), QStringLiteral("tok"), "/ws",
         "/ws?access_token=tok", 1},
        {"the base's query is kept and its ticket replaced", QStringLiteral("new"), std::nullopt,
         "/ws?x=1&ticket=old", "/ws?x=1&ticket=new", 0},
        {"outside text is encoded", QStringLiteral("a&b=c d/é+"), std::nullopt, "/ws",
         "/ws?ticket=a%26b%3Dc%20d%2F%C3%A9%2B", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RpcPeer own;
        // Set before the client connects, because the providers read these members when they are
        // asked.
        ticket = c.ticket;
        token = c.token;
        tokensAsked = 0;
        auto client = makeClient(own.url(QString::fromUtf8(c.base)));
        Started<bool> connecting(connectTask(*client));
        ASSERT_TRUE(connecting.finish());
        ASSERT_TRUE(own.waitForConnections(1));
        EXPECT_EQ(own.requestUrl(1), QString::fromUtf8(c.requested));
        EXPECT_EQ(tokensAsked, c.tokensAsked);
    }
}

TEST_F(RpcClientTest, AFailingProviderOrConnectorSchedulesTheNextAttempt) {
    enum class Fault { ticketThrows, connectorThrows, connectorGivesNothing };
    for (const Fault fault : {Fault::ticketThrows, Fault::connectorThrows, Fault::connectorGivesNothing}) {
        SCOPED_TRACE(int(fault));
        RpcPeer own;
        // The statuses are shared by the fixture; without this, lastStatus() could still return a
        // text from the round before.
        statuses.clear();
        bool failing = true;
        QList<QUrl> opened;
        // Filled in here, as makeClient sets no connector.
        RpcClient::Options options;
        options.base = own.url();
        options.onStatus = [this](bool connected, const QString& text) {
            statuses.push_back({connected, text});
        };
        options.ticket = [&failing, fault]() -> QCoro::Task<std::optional<QString>> {
            if (failing && fault == Fault::ticketThrows)
                throw std::runtime_error("the ticket service failed");
            co_return QStringLiteral("t");
        };
        options.connector = [&](const QUrl& uri) -> std::unique_ptr<QWebSocket> {
            // Noted before the fault is raised, so a failing connector leaves one entry and the
            // good attempt adds a second, while a failing ticket never gets this far. That is why
            // the last entry is the one compared below.
            opened.append(uri);
            if (failing && fault == Fault::connectorThrows)
                throw std::runtime_error("no network");
            if (failing && fault == Fault::connectorGivesNothing)
                return nullptr;
            auto socket = std::make_unique<QWebSocket>();
            socket->open(uri);
            return socket;
        };
        options.timers = &timers;
        RpcClient client(std::move(options));
        platform::startGuarded(nullptr, client.connect());
        // All three faults must end in the same first delay; an exception that got past the client
        // would leave it without a next attempt.
        ASSERT_TRUE(RpcPeer::waitFor([&] { return lastStatus() == QStringLiteral("Reconnecting in 1 s…"); }));
        failing = false;
        advance(seconds(1));
        ASSERT_TRUE(RpcPeer::waitFor([&] { return client.connected(); }));
        // The injected connector opened the socket, at the base with the ticket.
        EXPECT_EQ(opened.last(), own.url(QStringLiteral("/ws?ticket=t")));
        ASSERT_TRUE(own.waitForConnections(1));
        EXPECT_EQ(own.connections(), 1);
    }
}

TEST_F(RpcClientTest, ASocketThatStopsAnsweringPingsIsDropped) {
    for (const bool answersPings : {true, false}) {
        SCOPED_TRACE(answersPings);
        RpcPeer own;
        // Set before the client connects, so that it holds for the first ping.
        ASSERT_TRUE(own.command(Json{{"pong", answersPings}}));
        auto client = makeClient(own.url());
        Started<bool> connecting(connectTask(*client));
        ASSERT_TRUE(connecting.finish());
        int ticks = 0;
        Started<Json> call =
            start(*client, "long", Json::array(), Json::object(), [&ticks](QString, Json) { ++ticks; });
        ASSERT_TRUE(own.waitForFrames(1, 1));

        // No ping may go out before the full interval has passed.
        advance(RpcClient::pingInterval - milliseconds(1));
        EXPECT_EQ(own.pings(1), 0);
        advance(milliseconds(1));
        ASSERT_TRUE(RpcPeer::waitFor([&] { return own.pings(1) == 1; }));
        // An event sent after the pong shows the client has read the pong (or would have).
        ASSERT_TRUE(own.send(1, QStringLiteral(R"({"id":1,"ev":"tick"})")));
        ASSERT_TRUE(RpcPeer::waitFor([&] { return ticks == 1; }));

        advance(RpcClient::pongWait - milliseconds(1));
        QCoreApplication::processEvents();
        EXPECT_FALSE(call.done());
        advance(milliseconds(1));
        // When the wait for the pong is over, a client that got its pong has sent a second ping
        // and kept the call open; one that got none treats the connection as dropped.
        if (answersPings) {
            ASSERT_TRUE(RpcPeer::waitFor([&] { return own.pings(1) == 2; }));
            ASSERT_TRUE(own.send(1, QStringLiteral(R"({"id":1,"r":"still here"})")));
            ASSERT_TRUE(call.finish());
            EXPECT_EQ(endingOf(call).result, R"("still here")");
        } else {
            ASSERT_TRUE(call.finish());
            EXPECT_EQ(endingOf(call).failure, RpcClient::droppedText());
            EXPECT_EQ(lastStatus(), QStringLiteral("Reconnecting in 1 s…"));
        }
    }
}

TEST_F(RpcClientTest, FramesThatAreNotObjectsOrHaveAWrongIdLeaveOpenCallsAlone) {
    // Correct JSON nested 300 deep. On its own it is not an object anyway, but as the "r" of id 1
    // it would answer the call if the client took any depth.
    const QString deep = QString(300, QLatin1Char('[')) + QString(300, QLatin1Char(']'));
    const QStringList frames = {
        QStringLiteral("not json"),
        QStringLiteral("[1,2]"),
        QStringLiteral("5"),
        QStringLiteral(R"("text")"),
        QStringLiteral("null"),
        deep,
        QStringLiteral(R"({"id":1,"r":)") + deep + QStringLiteral("}"),
        QStringLiteral(R"({"id":"1","r":"string id"})"),
        QStringLiteral(R"({"id":1.5,"r":"fractional id"})"),
        QStringLiteral(R"({"id":true,"r":"boolean id"})"),
        QStringLiteral(R"({"id":[1],"e":"array id"})"),
        QStringLiteral(R"({"r":"no id"})"),
        QStringLiteral(R"({"id":1,"r":1)"),
    };
    auto client = connectedClient();
    Started<Json> call = start(*client, "a");
    ASSERT_TRUE(peer.waitForFrames(1, 1));
    for (const QString& frame : frames)
        ASSERT_TRUE(peer.send(1, frame));
    // The text would be a proper answer to call 1, but it comes in a binary frame and must be
    // ignored.
    ASSERT_TRUE(peer.command(Json{{"sendBinary", 1}, {"text", R"({"id":1,"r":"binary"})"}}));
    ASSERT_TRUE(peer.send(1, QStringLiteral(R"({"id":1,"r":"the answer"})")));
    ASSERT_TRUE(call.finish());
    // The first answer accepted for id 1 ends the call, so getting this last one shows that none
    // of the frames before it was taken.
    EXPECT_EQ(endingOf(call).result, R"("the answer")");
    EXPECT_TRUE(client->connected());
}

TEST_F(RpcClientTest, AMessageOverSixteenMebibytesClosesTheSocket) {
    struct Case {
        qint64 bytes;
        bool dropped;
    };
    // A message of exactly the limit must still get through, and one byte more must drop the
    // connection.
    for (const Case& c :
         {Case{RpcClient::maxMessageBytes, false}, Case{RpcClient::maxMessageBytes + 1, true}}) {
        SCOPED_TRACE(c.bytes);
        RpcPeer own;
        auto client = makeClient(own.url());
        Started<bool> connecting(connectTask(*client));
        ASSERT_TRUE(connecting.finish());
        Started<Json> call = start(*client, "big");
        ASSERT_TRUE(own.waitForFrames(1, 1));
        ASSERT_TRUE(own.command(Json{{"sendLarge", 1}, {"bytes", c.bytes}}));
        ASSERT_TRUE(call.finish(30000));
        const Ending ending = endingOf(call);
        if (c.dropped) {
            EXPECT_EQ(ending.failure, RpcClient::droppedText());
        } else {
            ASSERT_TRUE(ending.result);
            // The message is {"id":1,"r": with 12 bytes, then the string with its quotes, then the
            // closing brace: 13 bytes around the result.
            EXPECT_EQ(qint64(ending.result->size()), c.bytes - 13);
            EXPECT_EQ(ending.result->substr(0, 4), "\"xxx");
        }
    }
}

TEST_F(RpcClientTest, CloseFailsWhatIsOpenAndEveryLaterCallAtOnceWithoutFurtherStatus) {
    auto client = connectedClient();
    Started<Json> open = start(*client, "open");
    ASSERT_TRUE(peer.waitForFrames(1, 1));
    // Taken before closing and compared at the end, so the close itself must not report a status
    // either.
    const size_t before = statuses.size();
    Started<bool> closing(closeTask(*client));
    ASSERT_TRUE(closing.finish());
    ASSERT_TRUE(open.finish());
    EXPECT_EQ(endingOf(open).failure, RpcClient::droppedText());
    ASSERT_TRUE(RpcPeer::waitFor([&] { return peer.closed(1); }));
    // 1000 is the websocket code for a normal closure, so the peer sees a proper goodbye and not a
    // lost connection.
    EXPECT_EQ(
        peer.count([](const Json& r) { return r.value("closed", 0) == 1 && r.value("code", 0) == 1000; }),
        1u);

    Started<Json> late = start(*client, "late");
    // Done without running the event loop: after a close, a call does not wait for a connection.
    EXPECT_TRUE(late.done());
    EXPECT_EQ(endingOf(late).failure, RpcClient::notConnectedText());
    platform::startGuarded(nullptr, client->connect());
    // Twice the longest back-off, so a reconnect that was still scheduled, or one begun by the
    // connect() above, would show up as a status or a second connection.
    advance(seconds(60));
    EXPECT_EQ(statuses.size(), before);
    EXPECT_EQ(peer.connections(), 1);
}

TEST_F(RpcClientTest, CloseEndsACallWaitingForAConnection) {
    // Nothing is expected to listen on this port, so the attempts fail without the peer having to
    // refuse them.
    const quint16 nobody = platform::testing::freePort();
    auto client = makeClient(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(nobody)));
    platform::startGuarded(nullptr, client->connect());
    Started<Json> waiting = start(*client, "w");
    // Makes sure the call is waiting between two attempts when the client is closed.
    ASSERT_TRUE(RpcPeer::waitFor([&] { return lastStatus().startsWith(QStringLiteral("Reconnecting")); }));
    Started<bool> closing(closeTask(*client));
    ASSERT_TRUE(closing.finish());
    ASSERT_TRUE(waiting.finish());
    // The request was never sent, so the text is the one for not being connected and not the one
    // for a dropped connection, which an open call gets.
    EXPECT_EQ(endingOf(waiting).failure, RpcClient::notConnectedText());
}

} // namespace
} // namespace brenvik::testing::rpc_client_test
