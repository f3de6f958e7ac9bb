/*
 * Sends requests to the fixture's server and checks the side of the assistant and OAuth endpoints
 * that needs no token: the metadata documents, OPTIONS, cross-origin headers, path matching and
 * the case where no audience is set. Most tests walk a table of cases and put a label in each
 * failure message, so the failing combination can be found. expectCors and the two document
 * builders hold the expected values that the tests share. The last two tests send no request: they
 * call the form parser and the redirect builder directly.
 */
#include "harlune_apps/public_mcp/public_routes.h"

#include "harlune_apps/app_server/site_responses.h"

#include "harlune_apps/public_mcp/oauth_authorize.h"
#include "harlune_apps/public_mcp/oauth_form.h"
#include "harlune_apps/public_mcp/tests/oauth_fixture.h"

namespace harlune::testing::public_routes_test {
namespace {

using namespace oauth_fixture;

class PublicRoutesTest : public OAuthTest {};

// expectCors walks this table in both directions: a header added here is required where CORS is
// expected and must be missing where it is not.
const char* const kCorsHeaders[][2] = {
    {"Access-Control-Allow-Origin", "*"},
    {"Access-Control-Allow-Headers", "Authorization, Content-Type, Mcp-Protocol-Version, Mcp-Session-Id"},
    {"Access-Control-Allow-Methods", "GET, POST, OPTIONS"},
    {"Access-Control-Expose-Headers", "WWW-Authenticate, Mcp-Session-Id"},
};

// With present false each header is compared with an empty value, so one stray header fails the
// check as surely as the full set.
void expectCors(const Answer& answer, bool present, const std::string& label) {
    for (const auto& [name, value] : kCorsHeaders)
        EXPECT_EQ(answer.header(name), present ? QByteArray(value) : QByteArray()) << label << " " << name;
    // The session header is named in the allowed and exposed lists above, yet no answer checked
    // here may set it, with CORS or without.
    EXPECT_TRUE(answer.header("Mcp-Session-Id").isEmpty()) << label;
}

// The result is compared as text, so key order and spacing count. The team flag changes the
// resource path and the name, while the authorization server stays the bare origin for both
// endpoints.
std::string resourceDocument(const std::string& origin, bool team) {
    return R"({"resource":")" + origin + (team ? "/mcp/team" : "/mcp") + R"(","authorization_servers":[")" +
           origin +
           R"("],"scopes_supported":["mcp"],"bearer_methods_supported":["header"],"resource_name":"Bella Cucina)" +
           (team ? " (team)" : "") + R"("})";
}

// There is no team flag, because both endpoints are described by the same authorization server and
// the same /oauth paths.
std::string serverDocument(const std::string& origin) {
    return R"({"issuer":")" + origin + R"(","authorization_endpoint":")" + origin +
           R"(/oauth/authorize","token_endpoint":")" + origin + R"(/oauth/token","registration_endpoint":")" +
           origin +
           R"(/oauth/register","response_types_supported":["code"],"grant_types_supported":["authorization_code","refresh_token"],)"
           R"("code_challenge_methods_supported":["S256"],"token_endpoint_auth_methods_supported":["none"],"scopes_supported":["mcp"]})";
}

// Runs 4 hosts by 7 paths by 3 methods, 84 requests, so an origin remembered from an earlier
// request would show up as a wrong document for the next host.
TEST_F(PublicRoutesTest, TheDocumentsNameTheRequestsOwnOrigin) {
    const struct {
        const char* path;
        bool resource;
        bool team;
    } paths[] = {
        {"/.well-known/oauth-protected-resource", true, false},
        {"/.well-known/oauth-protected-resource/mcp", true, false},
        {"/.well-known/oauth-protected-resource/mcp/team", true, true},
        {"/.well-known/oauth-authorization-server", false, false},
        {"/.well-known/oauth-authorization-server/mcp", false, false},
        {"/.well-known/oauth-authorization-server/mcp/team", false, false},
        {"/.well-known/openid-configuration", false, false},
    };
    // With no header the origin is the address the client connected to. A Host is put in lower
    // case and keeps its port, X-HL-Host wins over Host, and a Host with a blank and a backslash
    // gives plain localhost instead of being copied into the JSON.
    const struct {
        Headers headers;
        std::string origin;
    } hosts[] = {
        {{}, "http://127.0.0.1:" + std::to_string(server->httpServer->port())},
        {{{"Host", "Shop.Example:8080"}}, "http://shop.example:8080"},
        {{{"Host", "inside.local"}, {"X-HL-Host", "bella.example"}}, "http://bella.example"},
        {{{"Host", "bad host\\"}}, "http://localhost"},
    };
    for (const auto& host : hosts) {
        for (const auto& p : paths) {
            // POST and PUT get the document as well: these paths do not answer 405 for them.
            // OPTIONS is answered differently and has its own test.
            for (const QByteArray method : {"GET", "POST", "PUT"}) {
                const Answer answer = send(method, QString::fromLatin1(p.path), host.headers);
                const std::string label = host.origin + " " + method.toStdString() + " " + p.path;
                EXPECT_EQ(answer.status, 200) << label;
                EXPECT_EQ(answer.header("Content-Type"), "application/json; charset=utf-8") << label;
                expectCors(answer, true, label);
                EXPECT_EQ(answer.body.toStdString(),
                          p.resource ? resourceDocument(host.origin, p.team) : serverDocument(host.origin))
                    << label;
            }
        }
    }
}

TEST_F(PublicRoutesTest, OptionsAnswersEmptyWithCorsExceptOnTheConsentPage) {
    for (const char* path :
         {"/mcp", "/mcp/team", "/.well-known/oauth-protected-resource", "/.well-known/openid-configuration",
          "/oauth/register", "/oauth/authorize.js", "/oauth/token"}) {
        const Answer answer = send("OPTIONS", QString::fromLatin1(path));
        EXPECT_EQ(answer.status, 204) << path;
        EXPECT_TRUE(answer.body.isEmpty()) << path;
        expectCors(answer, true, path);
    }
    // The page is rendered for a valid request, so a registered client comes first. Without any
    // fields the same path answers 400.
    const QString client = registerClient();
    const Answer page = send("OPTIONS", queryOf(authorizeFields(client)));
    // The consent path treats OPTIONS like a request for the page: 200 with the HTML, not the
    // empty 204 of the other paths, though still with CORS.
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(page.body.contains("<h1>Connect Bella Cucina</h1>"));
    expectCors(page, true, "OPTIONS consent page");
    // One row after a registration and a page view: showing the page must not store anything more.
    EXPECT_TRUE(rows().size() == 1);
}

// A script on another site can read the status and body of a refusal only if the refusal itself
// carries the CORS headers, so errors need them as much as successes do.
TEST_F(PublicRoutesTest, ErrorAnswersCarryCorsToo) {
    const struct {
        QByteArray method;
        const char* path;
        int status;
    } cases[] = {
        {"GET", "/oauth/token", 405},
        {"GET", "/oauth/register", 405},
        {"GET", "/oauth/authorize", 400},
        {"POST", "/oauth/token", 401},
    };
    for (const auto& c : cases) {
        const Answer answer = send(c.method, QString::fromLatin1(c.path));
        EXPECT_EQ(answer.status, c.status) << c.path;
        expectCors(answer, true, c.path);
    }
}

TEST_F(PublicRoutesTest, WithNoAudienceTheOAuthSideIsNotFound) {
    // An empty text, one with nothing but a comma and blanks, and no setting at all must each
    // count as no audience.
    for (const char* setting : std::initializer_list<const char*>{"", " , ", nullptr}) {
        // Swaps the specification while the server runs, so the requests below also show that the
        // setting is read again and not kept from the start.
        data->setSpec(AppSpec::fromJson(Json::parse(layoutWith(setting))));
        for (const char* path :
             {"/.well-known/oauth-protected-resource", "/.well-known/oauth-authorization-server/mcp",
              "/.well-known/openid-configuration", "/oauth/register", "/oauth/authorize",
              "/oauth/authorize.js", "/oauth/token"}) {
            for (const QByteArray method : {"GET", "POST", "OPTIONS"}) {
                const Answer answer = send(method, QString::fromLatin1(path), {{"X-Visitor", "1"}});
                // A std::string must not be built from a null pointer, so the missing setting gets
                // a label of its own.
                const std::string label =
                    std::string(setting ? setting : "(none)") + " " + method.toStdString() + " " + path;
                // OPTIONS is refused like the rest, so a preflight gives no hint that the path
                // exists.
                EXPECT_EQ(answer.status, 404) << label;
                EXPECT_EQ(answer.body, R"({"error":"Not found."})") << label;
                expectCors(answer, false, label);
            }
        }
        // The assistant endpoints go on to the request handler, which refuses them without the tool key.
        const Answer mcp = send("POST", QStringLiteral("/mcp"), {{"X-Visitor", "1"}});
        EXPECT_EQ(mcp.status, 401);
        // The wording tells which side answered: the public endpoint would have asked for a
        // sign-in and sent CORS headers.
        EXPECT_EQ(mcp.body, R"({"error":"Not allowed."})");
        expectCors(mcp, false, "/mcp");
    }
    // The requests above included registration and token calls, so an empty table shows that
    // refused ones store nothing.
    EXPECT_TRUE(rows().empty());
}

// Near misses of the real paths: other letter case, a trailing slash, a longer name, an unknown
// suffix and a bare prefix.
TEST_F(PublicRoutesTest, OnlyTheExactPathsAreTaken) {
    for (const char* path :
         {"/OAuth/token", "/oauth/token/", "/oauth/tokens", "/.well-known/oauth-authorization-server/x",
          "/.well-known/security.txt", "/mcp/", "/mcp/other", "/oauth"}) {
        // OPTIONS is the probe because a taken path here answers 204 with CORS. Any other status
        // without those headers shows the path was left alone, whatever the fallback answers.
        const Answer answer = send("OPTIONS", QString::fromLatin1(path));
        EXPECT_NE(answer.status, 204) << path;
        expectCors(answer, false, path);
    }
}

TEST_F(PublicRoutesTest, TheToolKeyLeavesTheAssistantEndpointsToTheRequestHandler) {
    int served = 0;
    // Stands in for the engine's endpoint. It counts before it replies, so the count is up to date
    // once the answer has arrived.
    server->managerMcp = [&served](platform::http::Request, SiteReply reply, bool) -> QCoro::Task<void> {
        ++served;
        sendJson(reply, 200, Json{{"local", true}});
        co_return;
    };
    for (const char* path : {"/mcp", "/mcp/team"}) {
        // With the tool key from this computer: the engine's own endpoint, without CORS.
        const Answer local = send("POST", QString::fromLatin1(path), {{"X-Tool-Key", "tool-key"}});
        EXPECT_EQ(local.status, 200) << path;
        EXPECT_EQ(local.body, R"({"local":true})") << path;
        expectCors(local, false, path);
        // Without it, the public endpoint answers and asks for a sign-in.
        const Answer outside = send("POST", QString::fromLatin1(path), {{"X-Visitor", "1"}});
        EXPECT_EQ(outside.status, 401) << path;
        EXPECT_EQ(outside.body, R"({"error":"Sign in to Bella Cucina first."})") << path;
        expectCors(outside, true, path);
    }
    // Two is one request with the key for each path. A public request that also reached the
    // handler would raise it.
    EXPECT_EQ(served, 2);
}

TEST_F(PublicRoutesTest, TheSignInScriptIsServed) {
    const Answer script = send("GET", QStringLiteral("/oauth/authorize.js"));
    EXPECT_EQ(script.status, 200);
    EXPECT_EQ(script.header("Content-Type"), "application/javascript; charset=utf-8");
    // Two fragments are looked for instead of the whole text, so other parts of the script can
    // change without touching this test.
    EXPECT_TRUE(script.body.contains("getElementById('signin')"));
    EXPECT_TRUE(script.body.contains("/api/_staff_login"));
    expectCors(script, true, "script");
}

TEST(OAuthParamsTest, ReadsFormsAndRefusesBrokenEscapes) {
    // A plus and %20 both become a blank, the first of two equal names wins, empty pieces between
    // ampersands are skipped, and a name without a value gets an empty one. Bytes that are not
    // UTF-8 become the replacement character, but a cut or non-hex escape refuses the whole text,
    // in a name as well as in a value.
    const struct {
        QByteArray text;
        // No value means the text is refused. An empty list means it was read and held nothing, as
        // for the empty text.
        std::optional<std::vector<std::pair<QString, QString>>> pairs;
    } cases[] = {
        {"a=1&b=x+y%20z", {{{"a", "1"}, {"b", "x y z"}}}},
        {"a=1&a=2", {{{"a", "1"}}}},
        {"&&a&b=", {{{"a", ""}, {"b", ""}}}},
        {"n=%C3%A9%2B%26", {{{"n", QStringLiteral("é+&")}}}},
        {"n=%FF", {{{"n", QString(QChar(0xFFFD))}}}},
        {"", {std::vector<std::pair<QString, QString>>{}}},
        {"n=%4", std::nullopt},
        {"n=%", std::nullopt},
        {"n=%G1", std::nullopt},
        {"%zz=1", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<OAuthParams> parsed = OAuthParams::parse(c.text);
        // Stops the test on a mismatch, because the comparison below reads c.pairs and relies on
        // both sides holding a value.
        ASSERT_EQ(parsed.has_value(), c.pairs.has_value()) << c.text.toStdString();
        if (!parsed)
            continue;
        std::vector<std::pair<QString, QString>> got;
        for (const auto& [name, value] : parsed->pairs())
            got.emplace_back(name, value);
        EXPECT_EQ(got, *c.pairs) << c.text.toStdString();
    }
}

// The path keeps its escapes while the query is written anew, so y=a+b comes out as y=a%20b. For
// code=old&x=1&x=2 with a new code, the code is replaced in its place and the second x is dropped,
// giving code=new&x=1. Names not there before go at the end, and an IPv6 host keeps its brackets
// and port.
TEST(RedirectWith, KeepsTheRegisteredAddressAndSetsTheNewParameters) {
    const struct {
        QString registered;
        QList<QPair<QString, QString>> added;
        QString location;
    } cases[] = {
        {QStringLiteral("https://a.example/cb"),
         {{"code", "c0de"}},
         QStringLiteral("https://a.example/cb?code=c0de")},
        {QStringLiteral("https://a.example:8443/p/a%20th?x=1&y=a+b"),
         {{"code", "c"}, {"state", "s t"}},
         QStringLiteral("https://a.example:8443/p/a%20th?x=1&y=a%20b&code=c&state=s%20t")},
        {QStringLiteral("https://a.example/cb?code=old&x=1&x=2"),
         {{"code", "new"}},
         QStringLiteral("https://a.example/cb?code=new&x=1")},
        {QStringLiteral("http://[::1]:9000/cb"),
         {{"error", "access_denied"}},
         QStringLiteral("http://[::1]:9000/cb?error=access_denied")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(redirectWith(c.registered, c.added), c.location) << c.registered.toStdString();
}

} // namespace
} // namespace harlune::testing::public_routes_test
