/*
 * Drives SipGatewayClient against a scripted HTTP peer and checks both directions: the method,
 * target, headers and body that go out, and what each kind of answer turns into. Answers queued
 * with then are used up one per request, so their order must match the order in which the client
 * sends; otherwise sets the answer for requests with none queued. Failures come in three kinds:
 * SipGatewayError for a refusal by the gateway, TimeoutError for a late answer and CancelledError
 * after close. The health check is the exception and turns failures into false.
 */
#include "harlune_core/services/sip_gateway/sip_gateway_client.h"
#include "harlune_core/services/sip_gateway/sip_gateway_error.h"
#include "harlune_model/phone/sip_line.h"
#include "platform/async/timeout_error.h"
#include "platform/testing/free_port.h"
#include "platform/testing/http_peer.h"
#include "platform/testing/refusal.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

using harlune::GatewayAccount;
using harlune::SipGatewayClient;
using harlune::SipGatewayError;
using harlune::SipLineStatus;
using platform::testing::HttpPeer;
using platform::testing::refusalOf;
using platform::testing::runTask;

namespace {

constexpr auto kToken = "0123456789abcdef0123456789abcdef0123456789abcdef";

// The domain has capitals and there is no port, so the body expected in the PUT test also shows
// that the domain is lowercased and port 5060 filled in.
Json ownLineConfig() {
    return Json{{"number", "+447700900123"},
                {"domain", "SIP.Example.com"},
                {"transport", "udp"},
                {"username", "4420"},
                {"password", "s3cret"}};
}

// The sentence a gateway request was refused with; empty when it went through.
template <typename T>
QString gatewayRefusal(QCoro::Task<T> task) {
    // Running the task is what brings the refusal out, and it uses the task up, so each call needs
    // a fresh one.
    return refusalOf<SipGatewayError>([&] { runTask(std::move(task)); });
}

} // namespace

// A status from 200 to 299 succeeds, and a body that is not a JSON object then counts as an empty
// object. Any other status tried here throws, with the text of "error" if there is some, its JSON
// if it is not text, and otherwise a sentence naming the status. So 299 with {"b":true} gives that
// object, while 302 with no body gives "the phone gateway said 302".
TEST(SipGatewayClient, DecodesEveryAnswer) {
    struct Case {
        const char* name;
        int status;
        QByteArray body;
        std::optional<Json> object; // nullopt: refused with `error`
        QString error;
    };
    const Case cases[] = {
        {"object", 200, R"({"a":1})", Json{{"a", 1}}, ""},
        {"empty body", 200, "", Json::object(), ""},
        {"blank body", 204, " \n\t", Json::object(), ""},
        {"not json", 201, "stored", Json::object(), ""},
        {"json array", 200, "[1,2]", Json::object(), ""},
        {"json text", 200, R"("ok")", Json::object(), ""},
        {"just below 300", 299, R"({"b":true})", Json{{"b", true}}, ""},
        {"error text", 500, R"({"error":"store is locked"})", std::nullopt, "store is locked"},
        {"error not text", 400, R"({"error":{"code":9}})", std::nullopt, R"({"code":9})"},
        {"html page", 502, "<html><body>Bad Gateway</body></html>", std::nullopt,
         "the phone gateway said 502"},
        {"object without error", 404, R"({"detail":"x"})", std::nullopt, "the phone gateway said 404"},
        {"empty error", 500, R"({"error":""})", std::nullopt, "the phone gateway said 500"},
        {"redirect", 302, "", std::nullopt, "the phone gateway said 302"},
    };
    for (const Case& c : cases) {
        // This asks whether the optional holds a value, not whether the object has entries, so the
        // cases expecting an empty object are still treated as successes.
        if (c.object) {
            EXPECT_EQ(SipGatewayClient::decode(c.status, c.body), *c.object) << c.name;
        } else {
            EXPECT_EQ(refusalOf<SipGatewayError>([&] { SipGatewayClient::decode(c.status, c.body); }),
                      c.error)
                << c.name;
        }
    }
}

TEST(SipGatewayClient, HealthyOnlyOn200InTime) {
    struct Case {
        const char* name;
        HttpPeer::Script answer;
        bool healthy;
    };
    const Case cases[] = {
        {"200", HttpPeer::raw("ok"), true},
        {"204", HttpPeer::raw("", 204), false},
        {"503", HttpPeer::raw("starting", 503), false},
        {"hangs up", HttpPeer::hangUp(), false},
        {"too slow", HttpPeer::slow(std::chrono::milliseconds(1500), HttpPeer::raw("ok")), false},
    };
    for (const Case& c : cases) {
        HttpPeer gateway;
        gateway.otherwise(c.answer);
        harlune::SipGatewayTimeouts timeouts;
        // The slow peer answers after 1500 ms, well past this limit of 300 ms. A shorter delay
        // there would turn that case into a healthy one.
        timeouts.health = std::chrono::milliseconds(300);
        SipGatewayClient client(gateway.url(), kToken, timeouts);
        EXPECT_EQ(runTask(client.healthy()), c.healthy) << c.name;
        // Qt asks again once when the connection drops before an answer.
        ASSERT_FALSE(gateway.seen().empty()) << c.name;
        EXPECT_EQ(gateway.seen()[0].method, "GET");
        EXPECT_EQ(gateway.seen()[0].target, "/healthz");
        // The health check goes without the token.
        EXPECT_FALSE(gateway.seen()[0].hasHeader("Authorization")) << c.name;
    }
    // Nothing listens on a port that was just found free, so the connection itself fails, and that
    // too must read as false, not as an exception.
    SipGatewayClient nobody(QStringLiteral("http://127.0.0.1:%1").arg(platform::testing::freePort()), kToken);
    EXPECT_FALSE(runTask(nobody.healthy()));
}

TEST(SipGatewayClient, PutSendsTheSettingsWithTokenToTheEncodedId) {
    HttpPeer gateway;
    gateway.then(
        HttpPeer::json(Json::parse(R"({"id":"line7","status":{"state":"registered","last_error":""}})")));
    // The answer has a number for its id and no status. The client reads the id as the text "12"
    // and the status as "registering" with no error.
    gateway.then(HttpPeer::json(Json::parse(R"({"id":12})")));
    SipGatewayClient client(gateway.url(), kToken);
    const Json settings = harlune::SipLine::fromJson(ownLineConfig()).toGatewayJson(true);

    const GatewayAccount stored = runTask(client.putAccount("line7", settings));
    EXPECT_EQ(stored.id, "line7");
    EXPECT_EQ(stored.status, SipLineStatus("registered", ""));
    // The slash, blank and question mark must be percent-encoded. Sent as they are, the slash
    // would add a path segment and the question mark would begin a query, so the request would
    // name another account.
    const GatewayAccount odd = runTask(client.putAccount("a/b c?d", Json::object()));
    EXPECT_EQ(odd.id, "12");
    EXPECT_EQ(odd.status, SipLineStatus("registering", ""));

    ASSERT_EQ(gateway.seen().size(), 2u);
    const HttpPeer::Seen& put = gateway.seen()[0];
    EXPECT_EQ(put.method, "PUT");
    EXPECT_EQ(put.target, "/v1/accounts/line7");
    EXPECT_EQ(put.header("Authorization"), QByteArray("Bearer ") + kToken);
    EXPECT_EQ(put.header("Content-Type"), "application/json");
    // The body is compared as text, so the order of the keys counts as well. The mode is "on"
    // because toGatewayJson was given true.
    EXPECT_EQ(put.body,
              R"({"number":"+447700900123","domain":"sip.example.com","port":5060,"transport":"udp",)"
              R"("username":"4420","password":"s3cret","mode":"on"})");
    EXPECT_EQ(gateway.seen()[1].target, "/v1/accounts/a%2Fb%20c%3Fd");
}

TEST(SipGatewayClient, RefusalsCarryTheGatewaysWords) {
    HttpPeer gateway;
    gateway.then(HttpPeer::json(Json{{"error", "domain is required"}}, 500));
    gateway.then(HttpPeer::raw("<html><h1>502 Bad Gateway</h1></html>", 502, "text/html"));
    // Plain text is not taken for the gateway's words, even when it is readable: the refusal names
    // the status 401 and not "Unauthorized".
    gateway.then(HttpPeer::raw("Unauthorized", 401));
    SipGatewayClient client(gateway.url(), kToken);
    EXPECT_EQ(gatewayRefusal(client.putAccount("line1", Json::object())), "domain is required");
    EXPECT_EQ(gatewayRefusal(client.accounts()), "the phone gateway said 502");
    EXPECT_EQ(gatewayRefusal(client.testAccount("line1")), "the phone gateway said 401");
}

// Entries are read leniently: the unknown "number" is ignored, an absent status reads as
// "registering", a numeric id becomes text, and an absent last_error becomes empty.
TEST(SipGatewayClient, ListsAccounts) {
    HttpPeer gateway;
    gateway.then(HttpPeer::json(Json::parse(
        R"({"accounts":[{"id":"line1","status":{"state":"failed","last_error":"403"},"number":"+44"},)"
        R"({"id":"test-1"},{"id":5,"status":{"state":"off"}}]})")));
    gateway.then(HttpPeer::json(Json::object()));
    gateway.then(HttpPeer::json(Json{{"accounts", "none"}}));
    SipGatewayClient client(gateway.url(), kToken);

    const QList<GatewayAccount> accounts = runTask(client.accounts());
    ASSERT_EQ(accounts.size(), 3);
    EXPECT_EQ(accounts[0].id, "line1");
    EXPECT_EQ(accounts[0].status, SipLineStatus("failed", "403"));
    EXPECT_EQ(accounts[1].id, "test-1");
    EXPECT_EQ(accounts[1].status, SipLineStatus("registering", ""));
    EXPECT_EQ(accounts[2].id, "5");
    EXPECT_EQ(accounts[2].status, SipLineStatus("off", ""));
    // An answer without "accounts", and then one where it is text instead of an array, both give
    // an empty list and no error.
    EXPECT_TRUE(runTask(client.accounts()).isEmpty());
    EXPECT_TRUE(runTask(client.accounts()).isEmpty());
    EXPECT_EQ(gateway.seen()[0].target, "/v1/accounts");
    EXPECT_EQ(gateway.seen()[0].header("Authorization"), QByteArray("Bearer ") + kToken);
}

// A 404 is an answer here and not a failure: it means there was nothing to delete and gives false.
// Both 204 with no body and 200 with one give true, and a 500 is still thrown with the gateway's
// text.
TEST(SipGatewayClient, DeleteTellsWhetherTheAccountExisted) {
    HttpPeer gateway;
    gateway.then(HttpPeer::json(Json{{"error", "no such account"}}, 404));
    gateway.then(HttpPeer::raw("", 204));
    gateway.then(HttpPeer::json(Json{{"deleted", true}}));
    gateway.then(HttpPeer::json(Json{{"error", "store is read-only"}}, 500));
    SipGatewayClient client(gateway.url(), kToken);
    EXPECT_FALSE(runTask(client.deleteAccount("line9")));
    EXPECT_TRUE(runTask(client.deleteAccount("line9")));
    EXPECT_TRUE(runTask(client.deleteAccount("line9")));
    EXPECT_EQ(gatewayRefusal(client.deleteAccount("line9")), "store is read-only");
    EXPECT_EQ(gateway.seen()[0].method, "DELETE");
    EXPECT_EQ(gateway.seen()[0].target, "/v1/accounts/line9");
}

// The text "true" and the number 1 must not pass for success, so that a sign-in is reported as
// working only on a real JSON true. An absent result becomes empty text.
TEST(SipGatewayClient, SignInTestCountsOnlyJsonTrue) {
    struct Case {
        const char* name;
        Json answer;
        bool ok;
        QString result;
    };
    const Case cases[] = {
        {"signed in", Json{{"ok", true}, {"result", "200 OK"}}, true, "200 OK"},
        {"refused", Json{{"ok", false}, {"result", "403 Forbidden"}}, false, "403 Forbidden"},
        {"text true", Json{{"ok", "true"}, {"result", "maybe"}}, false, "maybe"},
        {"number one", Json{{"ok", 1}}, false, ""},
        {"nothing", Json::object(), false, ""},
    };
    for (const Case& c : cases) {
        HttpPeer gateway;
        gateway.otherwise(HttpPeer::json(c.answer));
        SipGatewayClient client(gateway.url(), kToken);
        const harlune::SignInTest test = runTask(client.testAccount("test-1700000000000000"));
        EXPECT_EQ(test.ok, c.ok) << c.name;
        EXPECT_EQ(test.result, c.result) << c.name;
        EXPECT_EQ(gateway.seen()[0].method, "POST");
        EXPECT_EQ(gateway.seen()[0].target, "/v1/accounts/test-1700000000000000/test");
    }
}

TEST(SipGatewayClient, TestLineStoresTestsAndRemovesTheAccount) {
    const harlune::SipLine line = harlune::SipLine::fromJson(ownLineConfig());
    {
        // Signed in: the account was stored "off" and is removed again.
        HttpPeer gateway;
        // The answers are queued in the order testLine sends its requests: PUT to store the
        // account, POST to test it, DELETE to remove it.
        gateway.then(HttpPeer::json(Json{{"id", "test-1"}}));
        gateway.then(HttpPeer::json(Json{{"ok", true}, {"result", "registered"}}));
        gateway.then(HttpPeer::raw("", 204));
        SipGatewayClient client(gateway.url(), kToken);
        const harlune::SignInTest test = runTask(client.testLine(line, "test-1"));
        EXPECT_TRUE(test.ok);
        EXPECT_EQ(test.result, "registered");
        ASSERT_EQ(gateway.seen().size(), 3u);
        EXPECT_EQ(gateway.seen()[0].json()["mode"], "off");
        EXPECT_EQ(gateway.seen()[2].method, "DELETE");
        EXPECT_EQ(gateway.seen()[2].target, "/v1/accounts/test-1");
    }
    {
        // The gateway will not store the details: that is the test's answer, nothing else is sent.
        HttpPeer gateway;
        // A refusal of the PUT comes back as a SignInTest with ok false and is not thrown. Nothing
        // was stored, so no DELETE follows and the peer sees one request.
        gateway.then(HttpPeer::json(Json{{"error", "unknown transport"}}, 400));
        SipGatewayClient client(gateway.url(), kToken);
        const harlune::SignInTest test = runTask(client.testLine(line, "test-2"));
        EXPECT_FALSE(test.ok);
        EXPECT_EQ(test.result, "unknown transport");
        EXPECT_EQ(gateway.seen().size(), 1u);
    }
    {
        // The test itself fails: the account is still removed, the failure passes on, and a failed
        // removal does not hide it.
        HttpPeer gateway;
        gateway.then(HttpPeer::json(Json{{"id", "test-3"}}));
        gateway.then(HttpPeer::json(Json{{"error", "busy"}}, 503));
        gateway.then(HttpPeer::raw("down", 500));
        SipGatewayClient client(gateway.url(), kToken);
        // Had the failed removal won, the text would be "the phone gateway said 500", since the
        // body "down" has no error to quote.
        EXPECT_EQ(gatewayRefusal(client.testLine(line, "test-3")), "busy");
        ASSERT_EQ(gateway.seen().size(), 3u);
        EXPECT_EQ(gateway.seen()[2].method, "DELETE");
    }
}

TEST(SipGatewayClient, RequestsTimeOut) {
    HttpPeer gateway;
    gateway.otherwise(HttpPeer::slow(std::chrono::milliseconds(2000), HttpPeer::json(Json::object())));
    harlune::SipGatewayTimeouts timeouts;
    // The peer takes 2000 ms, ten times this limit. A late answer to an ordinary request throws,
    // where the health check would return false.
    timeouts.request = std::chrono::milliseconds(200);
    SipGatewayClient client(gateway.url(), kToken, timeouts);
    EXPECT_THROW(runTask(client.accounts()), platform::TimeoutError);
}

TEST(SipGatewayClient, CloseEndsRequestsUnderWayAndRefusesNewOnes) {
    HttpPeer gateway;
    gateway.otherwise(gateway.hold());
    SipGatewayClient client(gateway.url(), kToken);
    // The request goes out when accounts() is called, before the task is run, which is why the
    // wait below can see it arrive.
    QCoro::Task<QList<GatewayAccount>> pending = client.accounts();
    // Without this wait, close() could come before the request had reached the gateway, and the
    // test would not show that one under way is ended.
    ASSERT_TRUE(gateway.waitForRequests(1));
    client.close();
    EXPECT_THROW(runTask(std::move(pending)), platform::CancelledError);
    EXPECT_TRUE(client.isClosed());
    // Once closed, the health check still answers false, while the other requests throw.
    EXPECT_FALSE(runTask(client.healthy()));
    EXPECT_THROW(runTask(client.putAccount("line1", Json::object())), platform::CancelledError);
    // The count stays at the one held request, so neither the health check nor the PUT made after
    // closing was sent.
    EXPECT_EQ(gateway.seen().size(), 1u);
}
