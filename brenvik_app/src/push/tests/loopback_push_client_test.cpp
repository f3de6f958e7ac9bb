#include "brenvik_app/src/push/loopback_push_client.h"

#include "platform/core/user_error.h"
#include "platform/http/http_client.h"
#include "platform/json/json.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/cloud_standin.h"
#include "platform/testing/run_task.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using brenvik::LoopbackPushClient;
using platform::testing::CloudStandin;
using platform::testing::runTask;

// The control calls run the event loop themselves, so a signal may already be in before the test waits.
bool loopbackSeen(QSignalSpy& spy, qsizetype count = 1) {
    // Accepts more signals than asked for, so tests that need an exact number check the spy's size
    // afterwards. Gives up after 5 seconds.
    return QTest::qWaitFor([&] { return spy.size() >= count; }, 5000);
}

// The program comes from the build tree and the seed data from the source checkout. The fixtures
// macro must be a string literal, because it is joined to the file name by the compiler.
CloudStandin::Options loopbackStandinOptions() {
    CloudStandin::Options options;
    options.program = platform::testing::buildPath(QStringLiteral(CLOUD_STANDIN_PATH));
    options.seed = platform::testing::sourcePath(QStringLiteral(CLOUD_STANDIN_FIXTURES "/cloud.json"));
    return options;
}

class LoopbackPushClientTest : public ::testing::Test {
protected:
    LoopbackPushClientTest() {
        // Short waits keep the reconnect tests quick. The test of growing waits expects figures
        // that follow from these two, so change them together.
        options.firstReconnectWait = std::chrono::milliseconds(20);
        options.maxReconnectWait = std::chrono::milliseconds(80);
    }

    // Sends one JSON request and runs the event loop until the answer is in. Without a bearer no
    // authorization header is set, which is how the sign-in request goes out.
    Json post(const QString& path, const Json& body, const QString& bearer = {}) {
        platform::http::ClientRequest request;
        request.method = "POST";
        request.url = cloud.url();
        request.url.setPath(path);
        request.body = QByteArray::fromStdString(platform::dumpJson(body));
        request.setHeader("content-type", "application/json");
        if (!bearer.isEmpty())
            request.setHeader("authorization", "Bearer " + bearer.toUtf8());
        return runTask(http.sendJson(request));
    }

    // Signs the owner in and registers the client's token as one of the owner's devices.
    void registerAsOwner(const QString& relayToken) {
        // Trades a login link token for an access token; the device registration below needs that
        // as its bearer.
        const Json signedIn = post(
            QStringLiteral("/api/auth/login-link/confirm"),
            Json{{"token", platform::toStdString(cloud.loginLinkToken("acct_owner"))}, {"confirm", true}});
        const QString bearer = platform::stringOf(signedIn.value("accessToken", Json()));
        post(QStringLiteral("/api/me/devices"),
             Json{{"platform", "linux"},
                  {"app", "business"},
                  {"fcmToken", platform::toStdString(relayToken)},
                  {"voipToken", nullptr},
                  {"appVersion", "1.0.0+1"}},
             bearer);
    }

    // Once start() has finished the stream is expected to be open, so a test may send right away
    // without waiting for streamOpened.
    std::unique_ptr<LoopbackPushClient> startedClient() {
        auto client = std::make_unique<LoopbackPushClient>(cloud.url(), http, options);
        runTask(client->start());
        EXPECT_TRUE(client->streaming());
        return client;
    }

    // Answers how many devices the message was delivered to. An answer without that number gives
    // -1, which cannot be mistaken for a true count of 0. Fields in `extra` are laid over the
    // body, so they win over the default account.
    int sendToOwner(const Json& extra) {
        Json body{{"account", "acct_owner"}};
        for (const auto& [key, value] : extra.items())
            body[key] = value;
        return cloud.control("POST", QStringLiteral("/_standin/push/send"), body).value("delivered", -1);
    }

    // Writes bytes to the client's stream as they are, which lets a test send events that are
    // broken or cut short. With `close` the stream ends after them.
    void raw(const QString& token, const QByteArray& bytes, bool close = false) {
        cloud.control(
            "POST", QStringLiteral("/_standin/push/raw"),
            Json{{"token", platform::toStdString(token)}, {"bytes", bytes.toStdString()}, {"close", close}});
    }

    CloudStandin cloud{loopbackStandinOptions()};
    platform::http::HttpClient http;
    LoopbackPushClient::Options options;
};

TEST_F(LoopbackPushClientTest, DeliversTheAccountsMessagesAndOpenedNotifications) {
    auto client = startedClient();
    const QString token = runTask(client->token());
    EXPECT_TRUE(token.startsWith(u"loopback-"));
    EXPECT_EQ(runTask(client->platformToken()), std::optional<QString>(token));
    EXPECT_EQ(runTask(client->permission()), platform::PushPermission::authorized);
    // The client was not launched from a notification, so there is no launch message to hand over.
    EXPECT_EQ(runTask(client->launchMessage()).has_value(), false);
    registerAsOwner(token);

    QSignalSpy received(client.get(), &LoopbackPushClient::messageReceived);
    QSignalSpy opened(client.get(), &LoopbackPushClient::messageOpened);
    // The delivered count is asserted first, so a failed registration shows up here and not as a 5
    // second timeout below.
    ASSERT_EQ(sendToOwner(Json{{"data", {{"type", "call_note"}, {"tenant", "t1"}}},
                               {"notification", {{"title", "Call passed to you"}}},
                               {"sentTime", 1'700'000'000'500}}),
              1);
    ASSERT_TRUE(loopbackSeen(received));
    const auto message = received.at(0).at(0).value<platform::PushMessage>();
    EXPECT_EQ(message.data.value(QStringLiteral("type")), u"call_note");
    EXPECT_EQ(message.data.value(QStringLiteral("tenant")), u"t1");
    ASSERT_TRUE(message.notification.has_value());
    EXPECT_EQ(message.notification->title, std::optional<QString>(QStringLiteral("Call passed to you")));
    // A field left out of the notification must arrive as none, not as an empty string.
    EXPECT_FALSE(message.notification->body.has_value());
    // The time ends in 500 milliseconds, so a client that kept whole seconds would fail.
    EXPECT_EQ(message.sentTime, std::optional<QDateTime>(QDateTime::fromMSecsSinceEpoch(1'700'000'000'500)));

    // The `opened` flag turns the same kind of send into a tapped notification, which must come
    // through messageOpened.
    ASSERT_EQ(sendToOwner(Json{{"data", {{"type", "section"}}}, {"opened", true}}), 1);
    ASSERT_TRUE(loopbackSeen(opened));
    const auto tapped = opened.at(0).at(0).value<platform::PushMessage>();
    EXPECT_EQ(tapped.data.value(QStringLiteral("type")), u"section");
    EXPECT_FALSE(tapped.notification.has_value());
    EXPECT_FALSE(tapped.sentTime.has_value());
    // Still 1 from the first send: an opened message must not be reported as received as well.
    EXPECT_EQ(received.size(), 1);
}

TEST_F(LoopbackPushClientTest, FollowsARotatedToken) {
    auto client = startedClient();
    const QString first = runTask(client->token());
    QSignalSpy refreshed(client.get(), &LoopbackPushClient::tokenRefreshed);
    const Json rotated = cloud.control("POST", QStringLiteral("/_standin/push/rotate"),
                                       Json{{"token", platform::toStdString(first)}});
    ASSERT_TRUE(loopbackSeen(refreshed));
    const QString fresh = refreshed.at(0).at(0).toString();
    EXPECT_EQ(fresh.toStdString(), rotated.value("token", std::string()));
    EXPECT_NE(fresh, first);
    EXPECT_EQ(runTask(client->token()), fresh);
    EXPECT_EQ(runTask(client->platformToken()), std::optional<QString>(fresh));
}

TEST_F(LoopbackPushClientTest, AStreamTornMidEventDropsThatEventAndReconnects) {
    auto client = startedClient();
    const QString token = runTask(client->token());
    registerAsOwner(token);
    QSignalSpy received(client.get(), &LoopbackPushClient::messageReceived);
    QSignalSpy lost(client.get(), &LoopbackPushClient::streamLost);
    // Made after the client started, so it counts the reconnect and not the first opening.
    QSignalSpy reopened(client.get(), &LoopbackPushClient::streamOpened);

    // The raw string has a line break between the two fields but no blank line at the end. A blank
    // line is what completes a server-sent event, so this one is still unfinished when the stream
    // closes.
    raw(token, R"(event: message
data: {"data": {"n": "torn"}})",
        true);
    ASSERT_TRUE(loopbackSeen(lost));
    ASSERT_TRUE(loopbackSeen(reopened));
    // One opening from start() and one from the reconnect.
    EXPECT_EQ(client->streamsOpened(), 2);
    // Nothing is registered again, so delivery also shows that the token stayed valid across the
    // reconnect.
    ASSERT_EQ(sendToOwner(Json{{"data", {{"n", "after"}}}}), 1);
    ASSERT_TRUE(loopbackSeen(received));
    // Had the torn event been kept, it would have come first and made two.
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.at(0).at(0).value<platform::PushMessage>().data.value(QStringLiteral("n")), u"after");
}

// Bytes of one event that the client must pass over. They have to end with a blank line, or the
// good event written behind them would run into the bad one.
struct LoopbackSkippedEvent {
    const char* name = "";
    QByteArray bytes{};
};

class LoopbackPushClientSkips : public LoopbackPushClientTest,
                                public ::testing::WithParamInterface<LoopbackSkippedEvent> {};

// Each bad event is followed by a good one in the same write, so the good one arriving first shows the bad
// one was skipped and did not spoil what came after it.
TEST_P(LoopbackPushClientSkips, ABadEventAndKeepsReading) {
    auto client = startedClient();
    const QString token = runTask(client->token());
    QSignalSpy received(client.get(), &LoopbackPushClient::messageReceived);
    QSignalSpy opened(client.get(), &LoopbackPushClient::messageOpened);
    QSignalSpy refreshed(client.get(), &LoopbackPushClient::tokenRefreshed);
    // The good event ends its lines with CRLF while the bad ones use LF, so the reader must cope
    // with both in one stream.
    raw(token, GetParam().bytes + "event: message\r\ndata: {\"data\": {\"n\": \"good\"}}\r\n\r\n");
    ASSERT_TRUE(loopbackSeen(received));
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.at(0).at(0).value<platform::PushMessage>().data.value(QStringLiteral("n")), u"good");
    // The cases include an `opened` and a `token` event, so these two signals must stay silent
    // too, not only messageReceived.
    EXPECT_EQ(opened.size() + refreshed.size(), 0);
    EXPECT_EQ(runTask(client->token()), token);
    // Still the first stream: skipping a bad event must not cost the connection.
    EXPECT_EQ(client->streamsOpened(), 1);
}

// The huge case is well-formed and wrong only in size, with 70 * 1024 = 71680 filler bytes in one
// value. The others break one thing each: JSON that stops early, an array where an object belongs,
// a number as token, and an event kind the client does not know.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoopbackPushClientSkips,
    ::testing::Values(LoopbackSkippedEvent{"huge", "event: message\ndata: {\"data\": {\"n\": \"" +
                                                       QByteArray(70 * 1024, 'x') + "\"}}\n\n"},
                      LoopbackSkippedEvent{"not_json", "event: message\ndata: {\"data\": \n\n"},
                      LoopbackSkippedEvent{"data_not_object", "event: opened\ndata: {\"data\": [\"a\"]}\n\n"},
                      LoopbackSkippedEvent{"token_without_token", "event: token\ndata: {\"token\": 7}\n\n"},
                      LoopbackSkippedEvent{"unknown_kind", "event: other\ndata: {\"data\": {}}\n\n"}),
    [](const auto& named) { return std::string(named.param.name); });

// The wait starts at 20 ms and doubles: 20, 40, 80. The next doubling would give 160, which the
// limit of 80 holds down, so the remaining waits stay at 80.
TEST_F(LoopbackPushClientTest, WaitsLongerAfterEachFailedReconnectUpToTheLimit) {
    auto client = startedClient();
    QSignalSpy waits(client.get(), &LoopbackPushClient::reconnectWaiting);
    // Stopped only after the client is streaming, so the client loses a working stream and each
    // reconnect then fails.
    cloud.stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return waits.size() >= 5; }, 10'000));
    EXPECT_FALSE(client->streaming());
    // Takes just the first five waits, since the client keeps trying and more may have been
    // announced by now.
    QList<qint64> seen;
    for (int index = 0; index < 5; ++index)
        seen.append(waits.at(index).at(0).toLongLong());
    EXPECT_EQ(seen, (QList<qint64>{20, 40, 80, 80, 80}));
}

TEST_F(LoopbackPushClientTest, StartFailsWithoutTheRelayAndHasNoTokenThen) {
    cloud.stop();
    LoopbackPushClient client(cloud.url(), http, options);
    EXPECT_ANY_THROW(runTask(client.start()));
    EXPECT_FALSE(client.streaming());
    // The two ways to ask differ when there is no token: platformToken() answers none, while
    // token() throws an error meant for the person.
    EXPECT_EQ(runTask(client.platformToken()), std::nullopt);
    EXPECT_THROW(runTask(client.token()), platform::UserError);
}

TEST(LoopbackPushClientMessage, ReadsTheRelaysJson) {
    const std::optional<platform::PushMessage> message = LoopbackPushClient::messageFromJson(
        R"({"data": {"type": "incoming_call", "video": true, "line": 2}, "notification": {"body": "Hi"},
            "sentTime": 5})");
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(message->data.value(QStringLiteral("video")), u"true");
    EXPECT_EQ(message->data.value(QStringLiteral("line")), u"2");
    ASSERT_TRUE(message->notification.has_value());
    EXPECT_FALSE(message->notification->title.has_value());
    EXPECT_EQ(message->notification->body, std::optional<QString>(QStringLiteral("Hi")));
    EXPECT_EQ(message->sentTime->toMSecsSinceEpoch(), 5);
    // In turn: an array at the top, no `data` at all, `data` that is not an object, and JSON cut
    // short. A notification alone is not enough for a message. The streamed text names the case
    // that failed.
    for (const char* bad : {"[]", R"({"notification": {}})", R"({"data": "x"})", "{"})
        EXPECT_FALSE(LoopbackPushClient::messageFromJson(bad).has_value()) << bad;
}

} // namespace
