/*
 * Drives the customers' endpoint /mcp and the staff endpoint /mcp/team with tokens obtained
 * through the fixture's sign-in. A test takes a token for a cookie, sends JSON-RPC messages with
 * it, and checks the status and reply, and where it matters the stored rows, the audit table and
 * the calls seen by the observer hook. The helpers build on each other: call() uses resultOf(),
 * which uses rpc(), post() and the fixture's send(). Time comes from the fixture's clock, so token
 * age and the request limit are tested by advancing it.
 */
#include "harlune_apps/public_mcp/public_serve.h"

#include "harlune_apps/app_data/order_facts.h"
#include "harlune_apps/app_server/mcp/local_mcp.h"
#include "harlune_apps/app_server/site_responses.h"
#include "harlune_apps/public_mcp/public_routes.h"
#include "harlune_apps/public_mcp/tests/oauth_fixture.h"

#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <vector>

namespace harlune::testing::public_serve_test {
namespace {

using namespace oauth_fixture;
using platform::testing::runTask;

const char* const kCorsOrigin = "Access-Control-Allow-Origin";

// One call of the observer hook. The members are copies, because the hook receives references and
// the checks run after the request is over.
struct Observed {
    QString app;
    QString tool;
    Json arguments;
    QString text;
    bool error = false;
};

// Adds a dish, a second customer and a registered client to the fixture, so that tests can compare
// two customers and two staff members holding tokens from the same client.
class PublicServeTest : public OAuthTest {
protected:
    void SetUp() override {
        // The base class comes first: the server, the data and the clock used below belong to it.
        OAuthTest::SetUp();
        // The running program's way in, instead of the fixture's own.
        installPublicMcp(*server);
        // The server is given the address of the hook, not a copy. A test can therefore fill the
        // still empty hook later and the running server will call it.
        server->testHook = &hook;
        // The row id is kept because an order may name a dish by id, while other tests look for
        // the dish by its name.
        margherita = store(QStringLiteral("menu"), Json{{"name", "Margherita"}, {"price", 9.5}});
        // A customer besides the fixture's own, with a phone number that the order test expects to
        // find again in the saved order.
        dee = store(
            QStringLiteral("_customers"),
            Json{{"name", "Dee Ames"}, {"email", "dee@example.com"}, {"phone", "07700 900123"}, {"v", 1}});
        client = registerClient();
    }
    void TearDown() override {
        // The function set by watchTools holds a pointer to this fixture, so it is dropped before
        // the base class clears up.
        hook = {};
        OAuthTest::TearDown();
    }

    // The team flag decides which endpoint the token opens. If the reply holds no access token the
    // result is empty, and the mistake shows up as a 401 in the test that uses it.
    QString accessFor(const QByteArray& cookie, bool team) {
        return QString::fromStdString(tokensFor(client, cookie, team).value("access_token", ""));
    }
    static Headers bearer(const QString& token) {
        return {{"Authorization", "Bearer " + token.toLatin1()}, {"Content-Type", "application/json"}};
    }
    // Takes the body as raw bytes, so that broken JSON, an empty body and an oversized one can be
    // sent too. rpc() is the way in for well-formed messages.
    Answer post(const char* path, const QString& token, const QByteArray& body) {
        return send("POST", QString::fromLatin1(path), bearer(token), body);
    }
    Answer rpc(const char* path, const QString& token, const Json& message) {
        return post(path, token, QByteArray::fromStdString(message.dump()));
    }
    // The result of a successful JSON-RPC reply; fails the test on anything else.
    Json resultOf(const char* path, const QString& token, const char* method, const Json& params = nullptr) {
        Json message{{"jsonrpc", "2.0"}, {"id", 1}, {"method", method}};
        // A null stands for leaving the member out altogether. Passing an empty object sends
        // "params":{} instead, which is a different message.
        if (!params.is_null())
            message["params"] = params;
        const Answer answer = rpc(path, token, message);
        // These are EXPECT checks because ASSERT cannot be used in a function that returns a
        // value. After a failure the helper carries on, and a JSON-RPC error comes back to the
        // caller as a null Json.
        EXPECT_EQ(answer.status, 200) << method << " " << answer.body.toStdString();
        const Json reply = jsonOf(answer);
        EXPECT_TRUE(reply.contains("result")) << method << " " << answer.body.toStdString();
        return reply.value("result", Json());
    }
    // A call the tool refuses is still a JSON-RPC result, marked with isError, so it passes the
    // checks in resultOf. The caller has to look at isError itself.
    Json call(const char* path, const QString& token, const char* tool, const Json& arguments) {
        return resultOf(path, token, "tools/call", Json{{"name", tool}, {"arguments", arguments}});
    }
    static Json toolText(const std::string& text, bool error) {
        Json result{{"content", Json::array({Json{{"type", "text"}, {"text", text}}})}};
        // Success leaves the key out instead of setting it to false. Tests compare whole results
        // or ask whether the key is there, so the difference matters.
        if (error)
            result["isError"] = true;
        return result;
    }
    // Keeps the order in which the server lists the tools, so a comparison with a fixed list
    // checks the order as well.
    std::vector<std::string> listed(const char* path, const QString& token) {
        std::vector<std::string> names;
        for (const Json& tool : resultOf(path, token, "tools/list").value("tools", Json::array())) {
            EXPECT_TRUE(tool.contains("inputSchema")) << tool.dump();
            names.push_back(tool.value("name", ""));
        }
        return names;
    }
    // Sorting by id gives the order of insertion, which lets a test cut off the lines that were
    // there before its own.
    std::vector<std::pair<QString, QString>> auditLines() {
        std::vector<std::pair<QString, QString>> lines;
        for (const DbRow& row : db->select(QStringLiteral("SELECT who, what FROM audit ORDER BY id"), {}))
            lines.emplace_back(row.text(QStringLiteral("who")), row.text(QStringLiteral("what")));
        return lines;
    }
    // Starts the recording. The server already points at the hook, so filling it is enough, and
    // calls made before this are not in observed.
    void watchTools() {
        hook = [this](const QString& app, const QString& tool, const Json& arguments, const QString& text,
                      bool error) {
            observed.push_back({app, tool, arguments, text, error});
        };
    }
    // The setting holds the whole member list of app 1 and is replaced in one go. Both members are
    // written each time, because one left out would vanish from the team.
    void setMembers(bool kimActive) {
        Json members = Json::array();
        members.push_back(member(3, "Kim", "kitchen", kimActive, 2));
        members.push_back(member(4, "Max", "manager", true, 1));
        db->setSetting(StaffStore::settingKey(1), QString::fromStdString(members.dump()));
    }

    // Each endpoint points at its own metadata document, so the team flag adds /team to the path.
    // The origin is a parameter because it has to follow the host that the request named.
    static std::string pointerOf(const std::string& origin, bool team) {
        return "Bearer resource_metadata=\"" + origin + "/.well-known/oauth-protected-resource/mcp" +
               (team ? "/team" : "") + "\"";
    }
    // For requests that name no Host of their own.
    std::string ownPointer(bool team) const { return pointerOf(ownOrigin().toStdString(), team); }
    // A refusal for want of a usable token, pointing at the metadata of the endpoint asked.
    static void expectSignIn(const Answer& answer, const std::string& pointer, const std::string& label) {
        // Every reason for refusal is held to the same status, body and header, so the answer does
        // not tell a caller whether a token was unknown, expired or meant for the other endpoint.
        EXPECT_EQ(answer.status, 401) << label;
        EXPECT_EQ(answer.body, R"({"error":"Sign in to Bella Cucina first."})") << label;
        EXPECT_EQ(answer.header("WWW-Authenticate").toStdString(), pointer) << label;
        EXPECT_EQ(answer.header(kCorsOrigin), "*") << label;
    }

    QString client;
    qint64 margherita = 0;
    qint64 dee = 0;
    ToolObserver hook;
    std::vector<Observed> observed;
};

// The probe for whether a token opens an endpoint: it names no tool, and its result is an empty
// object.
const Json kPing{{"jsonrpc", "2.0"}, {"id", 7}, {"method", "ping"}};

TEST_F(PublicServeTest, ARequestWithTheToolKeyStillReachesTheEnginesEndpoint) {
    int local = 0;
    server->managerMcp = [&local](platform::http::Request, SiteReply reply, bool) -> QCoro::Task<void> {
        ++local;
        sendJson(reply, 200, Json{{"local", true}});
        co_return;
    };
    // This token would be refused on /mcp/team. Sending it there together with the tool key shows
    // that the key decides first and the token is not looked at.
    const QString access = accessFor(customerCookie(cara), false);
    for (const char* path : {"/mcp", "/mcp/team"}) {
        Headers headers = bearer(access);
        headers.emplace_back("X-Tool-Key", "tool-key");
        const Answer answer = send("POST", QString::fromLatin1(path), headers, "{}");
        EXPECT_EQ(answer.body, R"({"local":true})") << path;
        EXPECT_TRUE(answer.header(kCorsOrigin).isEmpty()) << path;
    }
    // One call for each path. The count is compared again below to show that requests without the
    // key leave it alone.
    EXPECT_EQ(local, 2);
    // Without the key the public endpoint answers, whatever Host the request names, and points at the
    // metadata under that host.
    const Answer outside = send("POST", QStringLiteral("/mcp"), {{"Host", "shop.example.com"}}, "{}");
    expectSignIn(outside, pointerOf("http://shop.example.com", false), "other host");
    const Answer served =
        send("POST", QStringLiteral("/mcp"),
             {{"Host", "shop.example.com"}, {"Authorization", "Bearer " + access.toLatin1()}},
             QByteArray::fromStdString(kPing.dump()));
    EXPECT_EQ(served.status, 200);
    EXPECT_EQ(served.body, R"({"jsonrpc":"2.0","id":7,"result":{}})");
    // Still two: neither the refused nor the served public request went on to the engine's
    // handler.
    EXPECT_EQ(local, 2);
}

TEST_F(PublicServeTest, EveryAnswerCarriesCorsAndNoSession) {
    const QString access = accessFor(customerCookie(cara), false);
    // The rows also fix the order of the checks. OPTIONS is answered before a token is asked for,
    // and the token is checked before the method, so GET gives 401 without a token and 405 with
    // one. A notification has no id and therefore gets 202 with no body.
    const struct {
        const char* label;
        QByteArray method;
        bool withToken;
        QByteArray body;
        int status;
    } cases[] = {
        {"options needs no token", "OPTIONS", false, {}, 204},
        {"get without a token", "GET", false, {}, 401},
        {"get with a token", "GET", true, {}, 405},
        {"post without a token", "POST", false, "{}", 401},
        {"notification", "POST", true, R"({"jsonrpc":"2.0","method":"notifications/initialized"})", 202},
        {"ping", "POST", true, QByteArray::fromStdString(kPing.dump()), 200},
    };
    for (const auto& c : cases) {
        const Headers headers = c.withToken ? bearer(access) : Headers{};
        const Answer answer = send(c.method, QStringLiteral("/mcp"), headers, c.body);
        EXPECT_EQ(answer.status, c.status) << c.label << " " << answer.body.toStdString();
        EXPECT_EQ(answer.header(kCorsOrigin), "*") << c.label;
        // A browser hides WWW-Authenticate from scripts of another site unless it is exposed, and
        // that header is what tells a client where to sign in.
        EXPECT_EQ(answer.header("Access-Control-Expose-Headers"), "WWW-Authenticate, Mcp-Session-Id")
            << c.label;
        EXPECT_TRUE(answer.header("Mcp-Session-Id").isEmpty()) << c.label;
        if (c.status == 204 || c.status == 202) {
            EXPECT_TRUE(answer.body.isEmpty()) << c.label;
        }
        if (c.status == 405) {
            EXPECT_EQ(answer.body, R"({"error":"Use POST"})");
        }
        if (c.status == 401) {
            EXPECT_EQ(answer.header("WWW-Authenticate").toStdString(), ownPointer(false)) << c.label;
        }
    }
}

// Each case is built so that one thing alone stands in the way, and all must end in the same
// sign-in answer.
TEST_F(PublicServeTest, TokensThatDoNotOpenTheEndpointAreRefused) {
    const QString customer = accessFor(customerCookie(cara), false);
    // The refresh token comes from the same reply as the access token, so the two differ in kind
    // but not in person or endpoint.
    const Json staffTokens = tokensFor(client, staffCookie(3), true);
    const QString staff = QString::fromStdString(staffTokens.value("access_token", ""));
    const QString refresh = QString::fromStdString(staffTokens.value("refresh_token", ""));
    // This code is never exchanged for tokens, so it is still waiting in the store when it is
    // tried as a token.
    const QString code = consent(client, customerCookie(cara));
    // The same grant, kept for another app of the same database.
    const QString otherApps = QStringLiteral("another-apps-token");
    // Apart from the app number this grant would be good: the customer exists and it has an hour,
    // 3,600,000 milliseconds, left. The 401 therefore shows that the lookup is bound to the app.
    SqliteOAuthStore(*db).put(
        2, SqliteOAuthStore::access, SqliteOAuthStore::hashOf(otherApps),
        QStringLiteral(R"({"client":"c","team":false,"who":{"k":"c","id":%1,"v":1}})").arg(cara),
        clock.nowMs() + 3'600'000);
    // A token of 301 characters is never looked up, even when a grant is kept under its hash.
    const QString overlong(301, QLatin1Char('t'));
    // Kept for app 1 with an hour left, so a lookup would find it and the request would be served.
    // That makes the length the one reason for the refusal below.
    SqliteOAuthStore(*db).put(
        1, SqliteOAuthStore::access, SqliteOAuthStore::hashOf(overlong),
        QStringLiteral(R"({"client":"c","team":false,"who":{"k":"c","id":%1,"v":1}})").arg(cara),
        clock.nowMs() + 3'600'000);
    // The path is part of each case. The refresh token goes to the team endpoint and the code to
    // the customers' one, where their grants belong, so they fail for their kind and not for the
    // wrong endpoint.
    const struct {
        const char* label;
        const char* path;
        QByteArray authorization;
    } cases[] = {
        {"no header", "/mcp", {}},
        {"another scheme", "/mcp", "Basic " + customer.toLatin1()},
        {"the scheme alone", "/mcp", "Bearer "},
        {"unknown token", "/mcp", "Bearer not-a-token"},
        {"a customer's token on the team endpoint", "/mcp/team", "Bearer " + customer.toLatin1()},
        {"a staff token on the customers' endpoint", "/mcp", "Bearer " + staff.toLatin1()},
        {"a refresh token", "/mcp/team", "Bearer " + refresh.toLatin1()},
        {"an unredeemed code", "/mcp", "Bearer " + code.toLatin1()},
        {"another app's token", "/mcp", "Bearer " + otherApps.toLatin1()},
        {"a token of 301 characters", "/mcp", "Bearer " + overlong.toLatin1()},
    };
    for (const auto& c : cases) {
        Headers headers;
        // An empty value means sending no header at all, which is a different case from a scheme
        // with no token behind it.
        if (!c.authorization.isEmpty())
            headers.emplace_back("Authorization", c.authorization);
        const Answer answer = send("POST", QString::fromLatin1(c.path), headers, kPing.dump().c_str());
        // The expected pointer follows the path asked, not the token: a customer's token refused
        // on the team endpoint is pointed at the team's metadata.
        expectSignIn(answer, ownPointer(QByteArray(c.path).endsWith("/team")), c.label);
    }
    // The scheme in any case, with blanks around the token, is the same token.
    for (const QByteArray& written :
         {"BEARER   " + customer.toLatin1() + "  ", "bearer " + customer.toLatin1()}) {
        const Answer answer = send("POST", QStringLiteral("/mcp"), {{"Authorization", written}},
                                   QByteArray::fromStdString(kPing.dump()));
        EXPECT_EQ(answer.status, 200) << written.toStdString();
    }
    // The counter-check: the staff token refused on /mcp above is good on its own endpoint.
    EXPECT_EQ(rpc("/mcp/team", staff, kPing).status, 200);
}

// Tokens are not trusted for their lifetime alone. Each step changes something a grant rests on
// and expects the next request to be refused, while another token goes on working.
TEST_F(PublicServeTest, ATokenEndsWithWhatItStandsFor) {
    const QString customer = accessFor(customerCookie(cara), false);
    const QString kim = accessFor(staffCookie(3), true);
    const QString max = accessFor(staffCookie(4), true);
    const QString deeToken = accessFor(customerCookie(dee), false);
    // All three must work first. Otherwise a 401 further down could not be put down to the change
    // made just before it.
    for (const auto& [path, token] : {std::pair{"/mcp", customer}, {"/mcp/team", kim}, {"/mcp/team", max}})
        ASSERT_EQ(rpc(path, token, kPing).status, 200) << path;

    // A new password ends the customer's tokens.
    std::optional<Customer> account = runTask(server->customers().get(cara));
    // The account is dereferenced in the next statement, so the test has to stop here if it was
    // not found.
    ASSERT_TRUE(account);
    // An empty result is taken as success, so a value here stops the test before the token is
    // tried.
    ASSERT_FALSE(
        runTask(server->customers().setPassword(*account, QStringLiteral("a-new-long-passphrase-7"))));
    expectSignIn(rpc("/mcp", customer, kPing), ownPointer(false), "new password");
    // A member set inactive.
    setMembers(false);
    expectSignIn(rpc("/mcp/team", kim, kPing), ownPointer(true), "inactive member");
    // The manager stands in the same rewritten list and stayed active, so the refusal above is
    // about the one member and not about the list having changed.
    EXPECT_EQ(rpc("/mcp/team", max, kPing).status, 200);
    // The team audience switched off closes the team endpoint at the next request, not the other one.
    setAudiences("customers");
    expectSignIn(rpc("/mcp/team", max, kPing), ownPointer(true), "team switched off");
    // The second customer's token is used from here on, because the first one's ended with the
    // password change.
    EXPECT_EQ(rpc("/mcp", deeToken, kPing).status, 200);
    // An access token lives an hour.
    clock.advance(std::chrono::seconds(3599));
    // No time was added before this step, so the token is 3,599 seconds old here and must still
    // work.
    EXPECT_EQ(rpc("/mcp", deeToken, kPing).status, 200);
    clock.advance(std::chrono::seconds(1));
    // At exactly 3,600 seconds the token is over: the moment of expiry itself no longer counts as
    // valid. A check that let that moment through would answer 200 here.
    expectSignIn(rpc("/mcp", deeToken, kPing), ownPointer(false), "an hour on");
}

// The limit belongs to a token and slides with time. The test stands on both of its edges, request
// 120 against 121 and 60,000 against 60,001 milliseconds.
TEST_F(PublicServeTest, OneTokenGetsAHundredAndTwentyRequestsAMinute) {
    const QString first = accessFor(customerCookie(cara), false);
    const QString second = accessFor(customerCookie(dee), false);
    // The clock is not advanced in this loop, so all 120 requests fall into one window. The test
    // stops at the first refusal instead of reporting every one after it.
    for (int i = 0; i < 120; ++i)
        ASSERT_EQ(rpc("/mcp", first, kPing).status, 200) << i;
    const Answer over = rpc("/mcp", first, kPing);
    // This is request 121. It is refused although the token is still good, so the status is 429
    // and not the 401 that would send the client to sign in again.
    EXPECT_EQ(over.status, 429);
    EXPECT_EQ(over.body, R"({"error":"Too many requests. Please slow down."})");
    EXPECT_EQ(over.header(kCorsOrigin), "*");
    // Requests that are not POST count too.
    EXPECT_EQ(send("GET", QStringLiteral("/mcp"), bearer(first)).status, 429);
    // The other customer's token has a count of its own and is not slowed down by the first.
    EXPECT_EQ(rpc("/mcp", second, kPing).status, 200);
    // The window is a whole minute: a request exactly 60 seconds old still counts.
    clock.advance(std::chrono::seconds(60));
    EXPECT_EQ(rpc("/mcp", first, kPing).status, 429);
    clock.advance(std::chrono::milliseconds(1));
    // One millisecond later the 120 requests have left the window, and the token is served again.
    EXPECT_EQ(rpc("/mcp", first, kPing).status, 200);
}

// Shows which layer answers a bad message. A message with an id gets 200 and a JSON-RPC error
// inside, one that wants no reply gets 202 and nothing, and a body that cannot be read gets 400
// with an OAuth-style error.
TEST_F(PublicServeTest, MessagesGetTheirJsonRpcReplies) {
    const QString access = accessFor(customerCookie(cara), false);
    const struct {
        const char* label;
        // The 70 nested lists are valid JSON, so their refusal is about depth, and the id is still
        // found for the reply. The oversized body is well-formed too, at 262,159 bytes, so its 400
        // comes from the size and not from the syntax.
        QByteArray body;
        // A null id counts as no id, and a batch is not taken apart: both get 202 like a
        // notification, even though the ping inside has an id.
        int status;
        // Compared as text, so key order and the type of the returned id are checked too. An empty
        // text means an empty body.
        const char* reply;
    } cases[] = {
        {"ping with a text id", R"({"jsonrpc":"2.0","id":"a-1","method":"ping"})", 200,
         R"({"jsonrpc":"2.0","id":"a-1","result":{}})"},
        {"unknown method", R"({"jsonrpc":"2.0","id":2,"method":"resources/list"})", 200,
         R"({"jsonrpc":"2.0","id":2,"error":{"code":-32601,"message":"Unknown method resources/list"}})"},
        {"no method", R"({"jsonrpc":"2.0","id":3})", 200,
         R"({"jsonrpc":"2.0","id":3,"error":{"code":-32601,"message":"Unknown method "}})"},
        {"a method that is not text", R"({"jsonrpc":"2.0","id":4,"method":5})", 200,
         R"({"jsonrpc":"2.0","id":4,"error":{"code":-32600,"message":"\"method\" must be a text."}})"},
        {"params that are a list", R"({"jsonrpc":"2.0","id":5,"method":"tools/call","params":[1]})", 200,
         R"({"jsonrpc":"2.0","id":5,"error":{"code":-32602,"message":"\"params\" must be an object."}})"},
        {"arguments that are text",
         R"({"jsonrpc":"2.0","id":6,"method":"tools/call","params":{"name":"list_menu","arguments":"x"}})",
         200,
         R"({"jsonrpc":"2.0","id":6,"error":{"code":-32602,"message":"\"arguments\" must be an object."}})"},
        {"too deep",
         R"({"jsonrpc":"2.0","id":8,"method":"ping","params":{"a":)" + QByteArray(70, '[') +
             QByteArray(70, ']') + "}}",
         200,
         R"({"jsonrpc":"2.0","id":8,"error":{"code":-32600,"message":"The message is nested too deeply."}})"},
        {"null id", R"({"jsonrpc":"2.0","id":null,"method":"ping"})", 202, ""},
        {"empty body", "", 202, ""},
        {"a batch", R"([{"jsonrpc":"2.0","id":1,"method":"ping"}])", 202, ""},
        // A broken body is the sender's mistake, not a fault of the server.
        {"not JSON", "{\"id\":1,", 400,
         R"({"error":"invalid_request","error_description":"The request body is not valid JSON."})"},
        {"over the size limit", "{\"id\":1,\"x\":\"" + QByteArray(262'144, 'a') + "\"}", 400,
         R"({"error":"invalid_request","error_description":"That’s too much to send at once."})"},
    };
    for (const auto& c : cases) {
        // Uses post and not rpc, because several of these bodies are not JSON that could be built
        // and dumped.
        const Answer answer = post("/mcp", access, c.body);
        EXPECT_EQ(answer.status, c.status) << c.label;
        EXPECT_EQ(answer.body.toStdString(), c.reply) << c.label;
    }
}

// The two endpoints introduce themselves differently: the team's name and instructions speak of a
// colleague, the customers' of an account holder, with rules on card numbers.
TEST_F(PublicServeTest, InitializeNamesTheSiteAndWhoIsHelped) {
    const QString customer = accessFor(customerCookie(cara), false);
    const QString kim = accessFor(staffCookie(3), true);
    const Json asked = resultOf("/mcp/team", kim, "initialize", Json{{"protocolVersion", "2025-03-26"}});
    // The raw strings use the delimiter j because the text contains a closing bracket followed by
    // a quote, after "(team", which would end an ordinary raw string. The dump is compared as
    // text, so the order of the keys is checked as well.
    EXPECT_EQ(
        asked.dump(),
        R"j({"protocolVersion":"2025-03-26","capabilities":{"tools":{}},"serverInfo":{"name":"Bella Cucina (team)","version":"1"},)j"
        R"j("instructions":"Bella Cucina: you are helping Kim, on its team. Use only these tools; never guess figures."})j");
    const Json plain = resultOf("/mcp", customer, "initialize", Json::object());
    // No version was asked for, so the server names the one it falls back on.
    EXPECT_EQ(plain.value("protocolVersion", ""), "2025-06-18");
    EXPECT_EQ(plain.value("serverInfo", Json()).dump(), R"({"name":"Bella Cucina","version":"1"})");
    // The site takes orders, so what the assistant may say about ordering follows.
    const QString facts = runTask(OrderFacts::orderFacts(*data)).describe();
    // Guards the comparison below: with empty facts it would pass without showing that the menu
    // reaches the assistant.
    ASSERT_TRUE(facts.contains(QStringLiteral("Margherita")));
    EXPECT_EQ(QString::fromStdString(plain.value("instructions", "")),
              QStringLiteral(
                  "Bella Cucina: Italian kitchen in Leeds.. You are helping Cara Díaz, a customer signed "
                  "in with their account. Never ask for or accept card numbers: card payments are only "
                  "made on the secure payment page these tools give.") +
                  facts);
}

TEST_F(PublicServeTest, InitializeAnswersAVersionItSpeaks) {
    const QString customer = accessFor(customerCookie(cara), false);
    const QString kim = accessFor(staffCookie(3), true);
    // A version the server speaks is repeated back. One it does not know, a text that is no
    // version, a number or nothing at all gets 2025-06-18 and no error, and the caller's own text
    // is not echoed.
    const struct {
        Json asked;
        const char* answered;
    } cases[] = {
        {"2025-06-18", "2025-06-18"}, {"2025-03-26", "2025-03-26"}, {"2025-11-25", "2025-06-18"},
        {"1999-01-01", "2025-06-18"}, {"<script>", "2025-06-18"},   {3, "2025-06-18"},
        {nullptr, "2025-06-18"},
    };
    for (const auto& c : cases) {
        // A null in the table stands for params without the member, not for a member holding null.
        const Json params = c.asked.is_null() ? Json::object() : Json{{"protocolVersion", c.asked}};
        EXPECT_EQ(resultOf("/mcp", customer, "initialize", params).value("protocolVersion", ""), c.answered)
            << c.asked.dump();
        // The same table is run on the team endpoint, so the two cannot drift apart in what they
        // accept.
        EXPECT_EQ(resultOf("/mcp/team", kim, "initialize", params).value("protocolVersion", ""), c.answered)
            << c.asked.dump();
    }
}

TEST_F(PublicServeTest, EachPersonSeesTheirOwnTools) {
    // The whole list is compared in order, so a tool that is added, dropped or moved fails the
    // test. That is wanted here: a tool offered to the wrong person would otherwise go unnoticed.
    const std::vector<std::string> customer = {
        "list_menu",          "find_my_orders",     "change_my_orders",  "cancel_my_orders",
        "chase_my_orders",    "add_orders",         "check_bookings",    "find_my_bookings",
        "change_my_bookings", "cancel_my_bookings", "chase_my_bookings", "add_bookings",
        "list_dining",        "get_hours",          "list_closures",     "dish_allergens"};
    EXPECT_EQ(listed("/mcp", accessFor(customerCookie(cara), false)), customer);
    // The kitchen's rights: the menu to fix, the orders to move on, the bookings and tables to see.
    const std::vector<std::string> kitchen = {
        "staff_count_menu",    "staff_list_menu",     "staff_fix_menu",   "staff_count_orders",
        "staff_list_orders",   "staff_update_orders", "staff_add_orders", "staff_count_bookings",
        "staff_list_bookings", "staff_count_dining",  "staff_list_dining"};
    EXPECT_EQ(listed("/mcp/team", accessFor(staffCookie(3), true)), kitchen);
    // The manager gets names without the staff_ prefix. The last five, from list_menu on, are also
    // in the customer's list; the rest are not.
    const std::vector<std::string> manager = {
        "add_menu",        "update_menu", "list_orders",   "update_orders", "list_bookings",
        "update_bookings", "add_dining",  "update_dining", "set_hours",     "add_closures",
        "update_closures", "list_notes",  "add_notes",     "update_notes",  "list_menu",
        "check_bookings",  "list_dining", "get_hours",     "list_closures"};
    EXPECT_EQ(listed("/mcp/team", accessFor(staffCookie(4), true)), manager);
}

TEST_F(PublicServeTest, WhileThePausedAppAnswersEveryCallIsRefused) {
    const QString access = accessFor(customerCookie(cara), false);
    // Set once the token is in hand, so the pause bears on the calls below and not on the sign-in.
    server->paused = true;
    // Ping, initialize and the tool list keep working during a pause, so an assistant can still
    // connect and is told the reason when it calls something.
    EXPECT_EQ(resultOf("/mcp", access, "ping"), Json::object());
    EXPECT_EQ(resultOf("/mcp", access, "initialize").value("serverInfo", Json()).value("name", ""),
              "Bella Cucina");
    EXPECT_FALSE(resultOf("/mcp", access, "tools/list").value("tools", Json::array()).empty());
    // The made-up tool gets the same answer as the real one, which shows that the pause is checked
    // before the tool's name is looked up.
    for (const char* tool : {"list_menu", "no_such_tool"})
        EXPECT_EQ(call("/mcp", access, tool, Json::object()),
                  toolText("Bella Cucina is paused right now.", true))
            << tool;
}

TEST_F(PublicServeTest, RefusedCallsAreToolErrorsAndReachTheHookAsErrorsWithoutCardNumbers) {
    const QString access = accessFor(customerCookie(cara), false);
    // Switched on after the token was obtained and before the first call, so observed lines up
    // with the cases by index.
    watchTools();
    const std::string noCards =
        "Card numbers are never taken here. Pay on the secure payment page instead (it "
        "opens from the order).";
    // Card numbers are found with blanks or hyphens between the digits, with other words around
    // them, and at any depth tried here: the last one sits in an object inside a list inside an
    // object.
    const struct {
        const char* label;
        const char* tool;
        Json arguments;
        std::string answer;
    } cases[] = {
        {"unknown tool", "delete_menu", Json::object(), "Unknown tool delete_menu."},
        {"a card number", "list_menu", Json{{"search", "4111 1111 1111 1111"}}, noCards},
        {"a card number deep inside", "list_menu",
         Json{{"filter", Json{{"any", Json::array({1, Json{{"x", "card 4111-1111-1111-1111 ok"}}})}}}},
         noCards},
    };
    for (const auto& c : cases)
        EXPECT_EQ(call("/mcp", access, c.tool, c.arguments), toolText(c.answer, true)) << c.label;
    // A missing name reads as "null".
    EXPECT_EQ(resultOf("/mcp", access, "tools/call", Json::object()), toolText("Unknown tool null.", true));
    // The extra one is the call without a name, which reaches the hook too and stands at index 3.
    ASSERT_EQ(observed.size(), std::size(cases) + 1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(observed[i].app, QStringLiteral("Bella Cucina")) << cases[i].label;
        EXPECT_EQ(observed[i].tool.toStdString(), cases[i].tool) << cases[i].label;
        // The hook is given the same text as the caller.
        EXPECT_EQ(observed[i].text.toStdString(), cases[i].answer) << cases[i].label;
        EXPECT_TRUE(observed[i].error) << cases[i].label;
    }
    // The refused call's arguments reach the hook, a card number's never.
    EXPECT_EQ(observed[0].arguments, Json::object());
    EXPECT_EQ(observed[1].arguments, Json::object());
    EXPECT_EQ(observed[2].arguments, Json::object());
    EXPECT_EQ(observed[3].text, QStringLiteral("Unknown tool null."));
    // Cleared so that the indices below start again at 0.
    observed.clear();

    // Numbers that are not card numbers pass.
    const Json listed =
        call("/mcp", access, "list_menu", Json{{"search", "Margherita 4111"}, {"_caller", "x"}});
    ASSERT_FALSE(listed.contains("isError")) << listed.dump();
    ASSERT_EQ(observed.size(), 1u);
    EXPECT_EQ(observed[0].app, QStringLiteral("Bella Cucina"));
    EXPECT_EQ(observed[0].tool, QStringLiteral("list_menu"));
    // The _caller argument that was sent is missing here, because names with a leading underscore
    // are dropped before the hook sees them. The brackets around the Json are needed: without them
    // the macro would split its arguments at the comma inside the braces.
    EXPECT_EQ(observed[0].arguments, (Json{{"search", "Margherita 4111"}}));
    EXPECT_EQ(observed[0].text.toStdString(), listed["content"][0].value("text", ""));
    EXPECT_FALSE(observed[0].error);

    // A refusal of a call that holds no card number passes its arguments on.
    EXPECT_EQ(call("/mcp", access, "delete_menu", Json{{"id", 3}}),
              toolText("Unknown tool delete_menu.", true));
    ASSERT_EQ(observed.size(), 2u);
    // The first unknown-tool case sent no arguments, so its empty object could not show that they
    // are passed on. This one has an id to lose.
    EXPECT_EQ(observed[1].arguments, (Json{{"id", 3}}));
    EXPECT_TRUE(observed[1].error);
}

// Arguments with a leading underscore must not come from a caller: whatever an assistant puts
// there has to vanish without a trace in the answer or the hook.
TEST_F(PublicServeTest, HiddenArgumentsAreDroppedBeforeTheToolRuns) {
    const QString max = accessFor(staffCookie(4), true);
    store(QStringLiteral("bookings"), Json{{"name", "Ann"},
                                           {"phone", "07700 900555"},
                                           {"day", "2026-12-24"},
                                           {"time", "19:00"},
                                           {"status", "Booked"}});
    watchTools();
    // The answer to a call without arguments is the yardstick for the one with hidden arguments.
    const Json plain = call("/mcp/team", max, "list_bookings", Json::object());
    const Json hidden = call("/mcp/team", max, "list_bookings",
                             Json{{"_caller", "07700 900999"}, {"_key", "k"}, {"_room", "r"}});
    EXPECT_EQ(hidden, plain);
    // Two empty lists would be equal as well, so this makes sure that the stored booking is really
    // in the answer.
    EXPECT_NE(plain.dump().find("Ann"), std::string::npos) << plain.dump();
    ASSERT_EQ(observed.size(), 2u);
    // All three were removed before the hook was called, so none of them shows up in what it
    // records.
    EXPECT_EQ(observed[1].arguments, Json::object());
}

TEST_F(PublicServeTest, TheCustomersDetailsComeFromTheirAccount) {
    const QString access = accessFor(customerCookie(dee), false);
    // The arguments claim another name, another phone number and, through _customer, the id of the
    // other real account. The order must still be filed under the customer whose token was used.
    const Json added = call("/mcp", access, "add_orders",
                            Json{{"name", "Mallory"},
                                 {"phone", "07700 900999"},
                                 {"order_type", "Collection"},
                                 {"items", Json::array({Json{{"item", "Margherita"}, {"qty", 2}}})},
                                 {"_customer", cara}});
    ASSERT_FALSE(added.contains("isError")) << added.dump();
    // The newest order of app 1 is the one just added. The column is renamed to id because the row
    // is read by column name.
    const QList<DbRow> rows = db->select(
        QStringLiteral("SELECT MAX(id) AS id FROM app_rows WHERE app_id = 1 AND tbl = 'orders'"), {});
    ASSERT_FALSE(rows.isEmpty());
    const Json saved = stored(rows.first().integer(QStringLiteral("id")));
    // This is the number stored with the account in SetUp, not the one ending in 999 that the call
    // sent.
    EXPECT_EQ(saved.value("phone", ""), "07700 900123");
    EXPECT_EQ(saved.value("_customer", Json()), Json(dee));
}

TEST_F(PublicServeTest, AManagersChangesLeaveAnActivityLine) {
    const QString max = accessFor(staffCookie(4), true);
    const QString kim = accessFor(staffCookie(3), true);
    const qint64 order =
        store(QStringLiteral("orders"), Json{{"name", "Ann"},
                                             {"phone", "07700 900555"},
                                             {"order_type", "Collection"},
                                             {"items", Json::array({Json{{"id", margherita}, {"qty", 1}}})},
                                             {"status", "New"}});
    // Taken after the order is stored, so anything the preparation wrote is already counted.
    const auto before = auditLines();
    EXPECT_FALSE(call("/mcp/team", max, "list_orders", Json::object()).contains("isError"));
    EXPECT_FALSE(call("/mcp/team", max, "get_hours", Json::object()).contains("isError"));
    EXPECT_FALSE(call("/mcp/team", kim, "staff_list_orders", Json::object()).contains("isError"));
    // Reading leaves no line, neither for the manager nor for the kitchen member. The comparison
    // covers all three calls above.
    EXPECT_EQ(auditLines(), before);

    const Json changed = call("/mcp/team", max, "update_orders", Json{{"id", order}, {"status", "Cooking"}});
    ASSERT_FALSE(changed.contains("isError")) << changed.dump();
    // The change itself is checked first, so the activity line below is known to describe
    // something that happened.
    EXPECT_EQ(stored(order).value("status", ""), "Cooking");
    std::vector<std::pair<QString, QString>> added = auditLines();
    // Cuts off the earlier lines and keeps the new ones. This relies on the table being read by id
    // and on lines being added but not removed in between.
    added.erase(added.begin(), added.begin() + static_cast<std::ptrdiff_t>(before.size()));
    // Exactly one line is expected. It is filed under the website's tools, with the member named
    // in the text.
    const std::vector<std::pair<QString, QString>> expected = {
        {QStringLiteral("Website tools"),
         QStringLiteral("Max used update_orders through an AI assistant (Bella Cucina)")}};
    EXPECT_EQ(added, expected);
}

// Unlike a refused call, which is a result marked isError, a value of the wrong type is a JSON-RPC
// error. The test therefore uses rpc, since call() would fail on a reply without a result.
TEST_F(PublicServeTest, AnArgumentOfTheWrongTypeIsAnInvalidParameter) {
    const QString max = accessFor(staffCookie(4), true);
    const Answer answer =
        rpc("/mcp/team", max,
            Json{{"jsonrpc", "2.0"},
                 {"id", 9},
                 {"method", "tools/call"},
                 {"params", Json{{"name", "update_orders"}, {"arguments", Json{{"id", "x"}}}}}});
    EXPECT_EQ(answer.status, 200);
    const Json reply = jsonOf(answer);
    EXPECT_EQ(reply.value("error", Json()).value("code", 0), -32602) << answer.body.toStdString();
    // The wrong type is the caller's mistake, so nothing may be written to the log.
    EXPECT_TRUE(logged.empty());
}

// Records the SQL of every statement the connection runs.
int traceStatement(unsigned, void* context, void* statement, void*) {
    // The context is the vector handed over when tracing was switched on, so it has to outlive the
    // tracing.
    auto* seen = static_cast<std::vector<std::string>*>(context);
    // For this kind of event SQLite passes the prepared statement. sqlite3_sql gives its text with
    // the placeholders still in it, which is what the plan query below needs, and the text is
    // copied because it belongs to the statement.
    seen->emplace_back(sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
    return 0;
}

TEST_F(PublicServeTest, TheTokenLookupUsesTheUniqueIndex) {
    // Obtained before tracing starts, so the statements of the sign-in are not recorded.
    const QString access = accessFor(customerCookie(cara), false);
    std::vector<std::string> seen;
    sqlite3_trace_v2(db->handle(), SQLITE_TRACE_STMT, traceStatement, &seen);
    const Answer answer = rpc("/mcp", access, kPing);
    // Switched off before the loop, whose own queries would otherwise be added to the vector while
    // it is being walked, and before the vector goes out of scope.
    sqlite3_trace_v2(db->handle(), 0, nullptr, nullptr);
    ASSERT_EQ(answer.status, 200);
    int lookups = 0;
    for (const std::string& sql : seen) {
        // The request may run other statements too; the ones that read the token table are of
        // interest here.
        if (sql.find("FROM app_oauth") == std::string::npos)
            continue;
        ++lookups;
        QString plan;
        // One empty value for each placeholder, to match the number the statement expects. The
        // plan is only described, so the values themselves do not matter.
        const QVariantList unbound(std::count(sql.begin(), sql.end(), '?'), QVariant());
        for (const DbRow& row :
             db->select(QStringLiteral("EXPLAIN QUERY PLAN ") + QString::fromStdString(sql), unbound))
            plan += row.text(QStringLiteral("detail")) + QLatin1Char('\n');
        // SQLite gives a name of this form to the index it makes for a UNIQUE or PRIMARY KEY
        // constraint. Naming all three columns in the expected plan rules out a search by app
        // alone that then reads every token of that app.
        EXPECT_TRUE(
            plan.contains(QStringLiteral("USING INDEX sqlite_autoindex_app_oauth_1 (app_id=? AND kind=? AND "
                                         "hash=?)")))
            << sql << "\n"
            << plan.toStdString();
    }
    // None would mean that the loop above checked nothing, and more than one that a single request
    // looks its token up repeatedly.
    EXPECT_EQ(lookups, 1);
}

} // namespace
} // namespace harlune::testing::public_serve_test
