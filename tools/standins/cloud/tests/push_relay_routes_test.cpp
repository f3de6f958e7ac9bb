#include "tools/standins/cloud/tests/standin_calls.h"

#include "platform/http/client_stream.h"
#include "platform/http/http_client.h"
#include "platform/http/http_error.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using cloud_standin::testing::accessTokenOf;
using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;
using platform::testing::runTask;

// This route belongs to the signed-in account and takes a bearer token, unlike the "/_standin/"
// routes used here, which are called without one.
const QString relayDevicesPath = QStringLiteral("/api/me/devices");

// GoogleTest builds a new fixture for each test, so tokens, devices and queued events do not carry
// over from one test to the next.
class CloudStandinPushRelay : public ::testing::Test {
protected:
    // Uses EXPECT because the ASSERT macros return without a value and do not compile in a
    // function that returns one. A failure is recorded and the test goes on.
    QString newRelayToken() {
        const Answer made = calls.post(QStringLiteral("/_standin/push/tokens"), Json::object());
        EXPECT_EQ(made.status, 200) << made.body.constData();
        const QString token = made.text("token");
        EXPECT_TRUE(token.startsWith(u"loopback-")) << token.toStdString();
        return token;
    }

    // Ties a relay token to the account behind the bearer by sending it as "fcmToken". The
    // returned id names the device in later paths; it is not the relay token.
    QString registerWith(const QString& bearer, const QString& relayToken, const char* platformName) {
        const Answer made = calls.post(relayDevicesPath,
                                       Json{{"platform", platformName},
                                            {"app", "business"},
                                            {"fcmToken", platform::toStdString(relayToken)},
                                            {"voipToken", nullptr},
                                            {"appVersion", "1.0.0+1"}},
                                       bearer);
        EXPECT_EQ(made.status, 200) << made.body.constData();
        return made.text("id");
    }

    // The relay token in the header selects the device, so no account or bearer is given. The
    // caller owns the stream and keeps it alive for as long as it reads.
    std::unique_ptr<platform::http::ClientStream> openRelayStream(const QString& relayToken) {
        platform::http::ClientRequest request;
        request.url = cloud.url();
        request.url.setPath(QStringLiteral("/_standin/push/stream"));
        request.setHeader("x-push-token", relayToken.toUtf8());
        return runTask(http.openStream(request, std::chrono::seconds(10)));
    }

    // An ended stream counts as a failure here and yields an empty event, so the caller need not
    // unwrap an optional. A test that expects the end has to call nextEvent() itself.
    static platform::http::ServerSentEvent nextRelayEvent(platform::http::ClientStream& stream) {
        std::optional<platform::http::ServerSentEvent> event = runTask(stream.nextEvent());
        EXPECT_TRUE(event.has_value());
        return event.value_or(platform::http::ServerSentEvent{});
    }

    Answer send(const Json& body) { return calls.post(QStringLiteral("/_standin/push/send"), body); }

    // Must stay above calls, which takes its address from it: members are initialised in the order
    // of their declaration.
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    platform::http::HttpClient http;
};

TEST_F(CloudStandinPushRelay, SendsToEveryRegisteredDeviceOfTheAccountOnly) {
    const QString owner = accessTokenOf(cloud, calls, "acct_owner");
    const QString admin = accessTokenOf(cloud, calls, "acct_admin");
    const QString mac = newRelayToken();
    const QString linuxToken = newRelayToken();
    const QString adminToken = newRelayToken();
    registerWith(owner, mac, "macos");
    registerWith(owner, linuxToken, "linux");
    registerWith(admin, adminToken, "linux");
    auto macStream = openRelayStream(mac);
    auto linuxStream = openRelayStream(linuxToken);
    EXPECT_EQ(macStream->header("content-type"), "text/event-stream");

    // The time does not fit in 32 bits, so a narrower type on the way would change it.
    const Json message{{"account", "acct_owner"},
                       {"data", {{"type", "market_update"}, {"tenant", "t1"}}},
                       {"notification", {{"title", "New order"}, {"body", "Two pizzas"}}},
                       {"sentTime", 1'700'000'000'123}};
    const Answer sent = send(message);
    ASSERT_EQ(sent.status, 200) << sent.body.constData();
    // The owner's two devices count and the admin's does not.
    EXPECT_EQ(sent.json["delivered"], 2);
    // Both streams get the same event: the message without its "account", which only chose the
    // receivers.
    for (platform::http::ClientStream* stream : {macStream.get(), linuxStream.get()}) {
        const platform::http::ServerSentEvent event = nextRelayEvent(*stream);
        EXPECT_EQ(event.event, u"message");
        EXPECT_EQ(Json::parse(event.data.toStdString()), (Json{{"data", message["data"]},
                                                               {"notification", message["notification"]},
                                                               {"sentTime", 1'700'000'000'123}}));
    }

    // An opened notification is its own event; a message without a notification or time carries neither.
    Json opened{{"account", "acct_admin"}, {"data", {{"type", "section"}}}, {"opened", true}};
    // Opened after the owner's message was sent. Since events wait for a stream, a message wrongly
    // queued for the admin would be read first and fail the checks below.
    auto adminStream = openRelayStream(adminToken);
    EXPECT_EQ(send(opened).json["delivered"], 1);
    const platform::http::ServerSentEvent event = nextRelayEvent(*adminStream);
    EXPECT_EQ(event.event, u"opened");
    // The "opened" flag turns into the name of the event and does not appear in its data.
    EXPECT_EQ(Json::parse(event.data.toStdString()), (Json{{"data", {{"type", "section"}}}}));

    // A known account without devices is answered with a count of 0, while an unknown account is a
    // 404.
    EXPECT_EQ(send(Json{{"account", "acct_staff"}, {"data", Json::object()}}).json["delivered"], 0);
    EXPECT_EQ(send(Json{{"account", "acct_nobody"}, {"data", Json::object()}}).status, 404);
}

TEST_F(CloudStandinPushRelay, KeepsOnlyTheNewestEventsForADeviceThatIsNotReading) {
    const QString owner = accessTokenOf(cloud, calls, "acct_owner");
    const QString token = newRelayToken();
    registerWith(owner, token, "linux");
    // No stream is open, yet each send counts as delivered to the one registered device.
    for (int number = 0; number < 105; ++number) {
        const Json body{{"account", "acct_owner"}, {"data", {{"n", std::to_string(number)}}}};
        ASSERT_EQ(send(body).json["delivered"], 1);
    }
    auto stream = openRelayStream(token);
    // Numbers 0 to 104 were sent and 5 comes first, so the five oldest were dropped and 100
    // remain, 5 to 104.
    EXPECT_EQ(Json::parse(nextRelayEvent(*stream).data.toStdString())["data"]["n"], "5");
    // Reads the other 99, from 6 to 104. One left over would arrive in place of "last" below.
    for (int number = 6; number < 105; ++number)
        (void)nextRelayEvent(*stream);
    // The queue is drained: what is sent now arrives next.
    send(Json{{"account", "acct_owner"}, {"data", {{"n", "last"}}}});
    EXPECT_EQ(Json::parse(nextRelayEvent(*stream).data.toStdString())["data"]["n"], "last");
}

TEST_F(CloudStandinPushRelay, ARotatedTokenIsToldOnTheStreamAndTheOldOneNoLongerReaches) {
    const QString owner = accessTokenOf(cloud, calls, "acct_owner");
    const QString token = newRelayToken();
    registerWith(owner, token, "macos");
    // Opened with the first token and kept through the rotation; the events further down arrive on
    // this same stream.
    auto stream = openRelayStream(token);

    const Answer rotated =
        calls.post(QStringLiteral("/_standin/push/rotate"), Json{{"token", platform::toStdString(token)}});
    ASSERT_EQ(rotated.status, 200) << rotated.body.constData();
    const QString fresh = rotated.text("token");
    EXPECT_NE(fresh, token);
    const platform::http::ServerSentEvent told = nextRelayEvent(*stream);
    EXPECT_EQ(told.event, u"token");
    EXPECT_EQ(Json::parse(told.data.toStdString()), (Json{{"token", platform::toStdString(fresh)}}));

    // Rotation does not move the registration along. Until the client registers the fresh token,
    // the account has no device that can be reached.
    EXPECT_EQ(send(Json{{"account", "acct_owner"}, {"data", Json::object()}}).json["delivered"], 0);
    registerWith(owner, fresh, "macos");
    EXPECT_EQ(send(Json{{"account", "acct_owner"}, {"data", {{"after", "rotation"}}}}).json["delivered"], 1);
    // The stream follows the device to its fresh token, so it need not be opened again.
    EXPECT_EQ(Json::parse(nextRelayEvent(*stream).data.toStdString())["data"]["after"], "rotation");

    // The replaced token is unknown from now on and cannot be rotated a second time.
    EXPECT_EQ(
        calls.post(QStringLiteral("/_standin/push/rotate"), Json{{"token", platform::toStdString(token)}})
            .status,
        404);
}

TEST_F(CloudStandinPushRelay, ANewerStreamOfTheDeviceTakesOverAndTheTokenIsNotRecorded) {
    const QString owner = accessTokenOf(cloud, calls, "acct_owner");
    const QString token = newRelayToken();
    registerWith(owner, token, "linux");
    auto older = openRelayStream(token);
    auto newer = openRelayStream(token);
    // Asks the stream directly, because its end is the expected result and nextRelayEvent would
    // report it as a failure.
    EXPECT_EQ(runTask(older->nextEvent()), std::nullopt);
    // Two streams were opened for the token, but it is one device and counts once.
    ASSERT_EQ(send(Json{{"account", "acct_owner"}, {"data", {{"to", "newer"}}}}).json["delivered"], 1);
    EXPECT_EQ(Json::parse(nextRelayEvent(*newer).data.toStdString())["data"]["to"], "newer");
    // The token has travelled in the registration body and in the stream header by now, so neither
    // may show up in the record of requests.
    const std::string record = cloud.requests().dump();
    EXPECT_EQ(record.find(token.toStdString()), std::string::npos);
}

TEST_F(CloudStandinPushRelay, AStreamNeedsAKnownTokenInItsHeader) {
    // The empty entry stands for a request without the header, the other for a well-formed token
    // that was never handed out.
    for (const QByteArray& token : {QByteArray(), QByteArray("loopback-unknown")}) {
        platform::http::ClientRequest request;
        request.url = cloud.url();
        request.url.setPath(QStringLiteral("/_standin/push/stream"));
        if (!token.isEmpty())
            request.setHeader("x-push-token", token);
        // A plain request is enough, since the refusal is an ordinary response whose status can be
        // read.
        const platform::http::ClientResponse answer = runTask(http.send(request));
        EXPECT_EQ(answer.status, 401) << token.constData();
    }
}

// One malformed message. The name becomes part of the test's name, so it must be unique and use
// only letters, digits and underscores.
struct RelayBadSend {
    const char* name = "";
    Json body{};
};

class CloudStandinPushRelayBadSend : public CloudStandinPushRelay,
                                     public ::testing::WithParamInterface<RelayBadSend> {};

TEST_P(CloudStandinPushRelayBadSend, IsRefused) {
    // Malformed bodies get 400, in contrast to the 404 for a well-formed message to an unknown
    // account.
    const Answer answer = send(GetParam().body);
    EXPECT_EQ(answer.status, 400) << answer.body.constData();
}

// Each row breaks one rule. All but "no_account" name a seeded account, so the refusal cannot come
// from the account. In "data_not_texts" the value is the number 1, where the valid messages above
// send numbers as text, such as "5".
INSTANTIATE_TEST_SUITE_P(
    Cases, CloudStandinPushRelayBadSend,
    ::testing::Values(
        RelayBadSend{"no_account", Json{{"data", Json::object()}}},
        RelayBadSend{"no_data", Json{{"account", "acct_owner"}}},
        RelayBadSend{"data_not_texts", Json{{"account", "acct_owner"}, {"data", {{"n", 1}}}}},
        RelayBadSend{"notification_not_object",
                     Json{{"account", "acct_owner"}, {"data", Json::object()}, {"notification", "x"}}},
        RelayBadSend{
            "title_not_text",
            Json{{"account", "acct_owner"}, {"data", Json::object()}, {"notification", {{"title", 3}}}}},
        RelayBadSend{"sent_time_not_whole",
                     Json{{"account", "acct_owner"}, {"data", Json::object()}, {"sentTime", "now"}}}),
    [](const auto& named) { return std::string(named.param.name); });

TEST_F(CloudStandinPushRelay, ADevicesNotificationSwitchIsItsOwnersOnly) {
    const QString owner = accessTokenOf(cloud, calls, "acct_owner");
    const QString admin = accessTokenOf(cloud, calls, "acct_admin");
    const QString mine = registerWith(owner, newRelayToken(), "macos");
    const QString theirs = registerWith(admin, newRelayToken(), "linux");
    const auto switchPath = [](const QString& id) {
        return relayDevicesPath + u'/' + id + QStringLiteral("/notifications");
    };

    const Answer off = calls.call("PUT", switchPath(mine), Json{{"orderUpdates", false}}, owner);
    ASSERT_EQ(off.status, 200) << off.body.constData();
    EXPECT_EQ(off.json["orderUpdates"], false);
    // The answer holds the whole device, not just the switch that was changed.
    EXPECT_EQ(off.json["platform"], "macos");
    const Json listed = calls.call("GET", relayDevicesPath, std::nullopt, owner).json;
    // The admin's device is registered too, so a size of 1 shows that the list is limited to the
    // caller's own.
    ASSERT_EQ(listed["devices"].size(), 1u);
    EXPECT_EQ(listed["devices"][0]["orderUpdates"], false);
    EXPECT_EQ(calls.call("PUT", switchPath(mine), Json{{"orderUpdates", true}}, owner).json["orderUpdates"],
              true);

    // Another account's device gets the same answer as an id that does not exist.
    EXPECT_EQ(calls.call("PUT", switchPath(theirs), Json{{"orderUpdates", false}}, owner).status, 404);
    EXPECT_EQ(
        calls.call("PUT", switchPath(QStringLiteral("dev_nobody")), Json{{"orderUpdates", false}}, owner)
            .status,
        404);
    EXPECT_EQ(calls.call("PUT", switchPath(mine), Json{{"orderUpdates", "off"}}, owner).status, 400);
    // Still on after the owner's refused attempt, which also shows that a device starts with the
    // switch on.
    EXPECT_EQ(calls.call("GET", relayDevicesPath, std::nullopt, admin).json["devices"][0]["orderUpdates"],
              true);
}

TEST(CloudStandinPushRelayWithoutControl, IsNotServed) {
    CloudStandin::Options options = cloud_standin::testing::seededStandin();
    options.control = false;
    CloudStandin cloud{options};
    StandinCalls calls{cloud.url()};
    EXPECT_EQ(calls.post(QStringLiteral("/_standin/push/tokens"), Json::object()).status, 404);
}

} // namespace
