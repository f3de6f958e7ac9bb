/*
 * Checks McpOAuth from the outside, with real HTTP over loopback and no person at the keyboard.
 * SignInTest runs whole sign-ins against a peer whose options choose how it behaves, while
 * SignInBrowser plays the part of the browser and keeps the last page and query. The McpAuthState
 * that a sign-in returns is the input of a refresh or of the next sign-in, so tests chain one
 * result into the next call. DiscoveryTest scripts the metadata documents and compares the
 * addresses asked for. The last two tests need no server: they cover the challenge header and the
 * JSON form of the state.
 */
#include "harlune_core/services/mcp/mcp_auth_error.h"
#include "harlune_core/services/mcp/mcp_oauth.h"
#include "harlune_core/services/mcp/tests/sign_in_browser.h"
#include "harlune_core/services/mcp/tests/sign_in_peer.h"
#include "platform/async/clock.h"
#include "platform/http/http_client.h"
#include "platform/testing/free_port.h"
#include "platform/testing/http_peer.h"
#include "platform/testing/run_task.h"

#include <QRegularExpression>
#include <QTcpServer>
#include <QUrlQuery>

#include <gtest/gtest.h>

using harlune::McpAuthError;
using harlune::McpAuthState;
using harlune::McpOAuth;
using harlune::testing::NodeHttpServer;
using harlune::testing::SignInBrowser;
using platform::testing::HttpPeer;
using platform::testing::runTask;

namespace {

class SignInTest : public ::testing::Test {
protected:
    std::unique_ptr<NodeHttpServer> startServer(const Json& options = Json::object()) {
        return harlune::testing::startSignInPeer(options);
    }
    // Built on first use and then kept for the rest of the test, so ports or waits set through
    // oauth() before signIn still hold when the sign-in runs, and a refresh goes through the same
    // object.
    McpOAuth& oauth() {
        if (!_oauth) {
            _oauth =
                std::make_unique<McpOAuth>(std::make_shared<platform::http::HttpClient>(), browser.link());
            _oauth->setClock(clock);
            _oauth->setCallbackPorts({});
        }
        return *_oauth;
    }
    McpAuthState signIn(const NodeHttpServer& peer, McpAuthState prior = {},
                        std::optional<QString> challenge = std::nullopt) {
        // Runs the coroutine to its end, with 20 seconds as the limit. A McpAuthError passes
        // through to the caller, which failureOf relies on.
        return runTask(oauth().signIn(peer.url() + QStringLiteral("/mcp"), challenge, std::move(prior)),
                       std::chrono::seconds(20));
    }
    // The message of the McpAuthError a sign-in ends with, empty when it succeeds.
    QString failureOf(const NodeHttpServer& peer, McpAuthState prior = {}) {
        // Other exception types are not caught here, so they fail the test instead of passing for
        // a refusal.
        try {
            signIn(peer, std::move(prior));
        } catch (const McpAuthError& error) {
            return error.message();
        }
        return {};
    }
    // Whether the resource accepts the token (the fixture answers 401 to anything else).
    bool accepted(const NodeHttpServer& peer, const QString& token) {
        platform::http::ClientRequest request;
        request.url = QUrl(peer.url() + QStringLiteral("/mcp"));
        request.setHeader("Authorization", "Bearer " + token.toUtf8());
        // Goes out through the browser's client, not through McpOAuth, so the token is judged by
        // the peer alone. A status other than 401 counts as accepted, even an error about the
        // request itself.
        return runTask(browser.http->send(request)).status != 401;
    }

    // Declared before _oauth because members are destroyed in reverse order: the McpOAuth, which
    // was set up with this clock and the browser's link, goes first.
    platform::ManualClock clock;
    SignInBrowser browser;
    std::unique_ptr<McpOAuth> _oauth;
};

// Builds a prior state that holds nothing but a preset. Entries in `extra` are written last, so
// they replace a default of the same name: an "authorization_endpoint" given there wins over the
// peer's /authorize, while "params" is simply added.
McpAuthState presetState(const NodeHttpServer& peer, Json extra = Json::object()) {
    Json preset = {{"authorization_endpoint", platform::toStdString(peer.url() + "/authorize")},
                   {"token_endpoint", platform::toStdString(peer.url() + "/token")},
                   {"scope", "files"},
                   {"client_id", "preset-app"},
                   {"client_secret", "preset-secret"}};
    for (const auto& [key, value] : extra.items())
        preset[key] = value;
    McpAuthState state;
    state.preset = preset;
    return state;
}

} // namespace

// The full path without any prior state: find the endpoints, register a client, open the browser,
// exchange the code. The checks follow that path from three sides: the returned state, the query
// the browser was sent to, and the requests the peer counted.
TEST_F(SignInTest, DiscoversRegistersAndSignsInWithPkce) {
    const auto peer = startServer();
    const McpAuthState state = signIn(*peer);

    EXPECT_TRUE(state.hasToken());
    EXPECT_TRUE(accepted(*peer, *state.accessToken));
    EXPECT_TRUE(state.refreshToken.has_value());
    EXPECT_EQ(state.clientId, QStringLiteral("client-1"));
    EXPECT_EQ(state.tokenEndpoint, peer->url() + "/token");
    EXPECT_EQ(state.resource, peer->url() + "/mcp");
    // 3'600'000 ms is one hour. The exact comparison works because the state's expiry is reckoned
    // from the test's manual clock and not from the system time.
    EXPECT_EQ(state.expiresAt, clock.nowMs() + 3'600'000);
    EXPECT_TRUE(browser.page.contains("<h2>Signed in to Harlune</h2>"));

    const QUrlQuery query = browser.lastQuery();
    // FullyDecoded matters for addresses and scopes: the default form of queryItemValue can leave
    // percent escapes in place, and the comparison would then fail on equal values.
    EXPECT_EQ(query.queryItemValue("redirect_uri", QUrl::FullyDecoded), state.redirectUri);
    // The port is picked at run time, so the address is matched by pattern. It has to be the
    // loopback number and the /callback path.
    EXPECT_TRUE(
        QRegularExpression("^http://127\\.0\\.0\\.1:\\d+/callback$").match(*state.redirectUri).hasMatch());
    EXPECT_EQ(query.queryItemValue("scope", QUrl::FullyDecoded), "mcp.read mcp.write");
    EXPECT_EQ(query.queryItemValue("resource", QUrl::FullyDecoded), peer->url() + "/mcp");
    EXPECT_EQ(query.queryItemValue("code_challenge_method"), "S256");
    const QRegularExpression base64url("^[A-Za-z0-9_-]+$");
    // The state value is made of URL-safe characters, so it can be compared without decoding the
    // query first.
    EXPECT_EQ(query.queryItemValue("state").size(), 22);
    EXPECT_TRUE(base64url.match(query.queryItemValue("state")).hasMatch());

    const Json stats = harlune::testing::peerStats(*peer);
    EXPECT_EQ(stats["registrations"], 1);
    // The first token request is the code exchange; a refresh would come after it. The verifier
    // shows up here and its hash went into the browser's query, which is how PKCE ties the two
    // together.
    const Json& exchange = stats["tokenRequests"][0];
    const QString verifier = platform::stringOf(exchange["code_verifier"]);
    // PKCE allows verifiers of 43 to 128 characters, so a change of length has to stay in that
    // range.
    EXPECT_EQ(verifier.size(), 64);
    EXPECT_TRUE(base64url.match(verifier).hasMatch());
    EXPECT_EQ(exchange["resource"], platform::toStdString(peer->url() + "/mcp"));
    // A client that registered itself sends no secret, unlike the preset client tested further
    // down.
    EXPECT_FALSE(exchange.contains("client_secret"));
}

TEST_F(SignInTest, ASecondSignInOnTheSamePortReusesTheRegisteredClient) {
    const auto peer = startServer();
    // One fixed port gives both sign-ins the same redirect address. A registration is tied to that
    // address, so with a port that changes between them the second sign-in would have to register
    // again.
    oauth().setCallbackPorts({platform::testing::freePort()});
    const McpAuthState first = signIn(*peer);
    // The earlier state must be handed in as `prior`; it is what carries the client id and
    // redirect address over.
    const McpAuthState second = signIn(*peer, first);
    EXPECT_EQ(second.clientId, first.clientId);
    EXPECT_EQ(harlune::testing::peerStats(*peer)["registrations"], 1);

    // Another callback port is another redirect address: the client registers again.
    oauth().setCallbackPorts({});
    McpAuthState moved = first;
    // The state still holds client-1, but its address on port 1 is not the one the new sign-in
    // listens on. The peer numbers its registrations, so client-2 proves that a second one took
    // place.
    moved.redirectUri = QStringLiteral("http://127.0.0.1:1/callback");
    EXPECT_EQ(signIn(*peer, moved).clientId, QStringLiteral("client-2"));
}

TEST_F(SignInTest, RefreshRenewsTheTokenAndKeepsTheOldRefreshTokenWhenNoneComes) {
    // The two options take away what a token reply may leave out: no new refresh token on renewal,
    // and no lifetime for the access token.
    const auto peer = startServer({{"rotateRefresh", false}, {"expiresIn", nullptr}});
    const McpAuthState state = signIn(*peer);
    EXPECT_FALSE(state.expiresAt.has_value());
    // Without an expiry there is nothing to measure against, so the state is not due even
    // 10'000'000 ms (about 2.8 hours) later.
    EXPECT_FALSE(state.needsRefresh(clock.nowMs() + 10'000'000));

    const std::optional<McpAuthState> renewed = runTask(oauth().refresh(state));
    ASSERT_TRUE(renewed.has_value());
    EXPECT_TRUE(renewed->accessToken != state.accessToken);
    EXPECT_TRUE(accepted(*peer, *renewed->accessToken));
    // The reply brought no refresh token, so the old one has to be carried over; otherwise the
    // renewed state could not be refreshed again.
    EXPECT_TRUE(renewed->refreshToken == state.refreshToken);
    EXPECT_EQ(renewed->clientId, state.clientId);
    EXPECT_EQ(renewed->resource, state.resource);
    // Index 0 is the code exchange of the sign-in, index 1 the refresh.
    EXPECT_EQ(harlune::testing::peerStats(*peer)["tokenRequests"][1]["grant_type"], "refresh_token");
}

// A refresh reports failure by an empty result and not by an exception, so a caller can fall back
// to a new sign-in without a catch.
TEST_F(SignInTest, RefreshGivesNothingOnAnyFailure) {
    const auto peer = startServer();
    // A state that works is the starting point. Each copy below spoils one field, so an empty
    // result can be put down to that field.
    const McpAuthState state = signIn(*peer);
    McpAuthState unknown = state;
    unknown.refreshToken = QStringLiteral("not-issued");
    McpAuthState noEndpoint = state;
    noEndpoint.tokenEndpoint.reset();
    McpAuthState noClient = state;
    noClient.clientId.reset();
    McpAuthState localFile = state;
    localFile.tokenEndpoint = QStringLiteral("file:///etc/passwd");
    McpAuthState unreachable = state;
    // Nothing listens on a port that was just found free, so the connection itself fails, where
    // the "not-issued" token gets an answer that refuses it.
    unreachable.tokenEndpoint =
        QStringLiteral("http://127.0.0.1:%1/token").arg(platform::testing::freePort());
    for (const McpAuthState& broken : {unknown, noEndpoint, noClient, localFile, unreachable})
        EXPECT_FALSE(runTask(oauth().refresh(broken)).has_value());
}

TEST_F(SignInTest, APresetSkipsDiscoveryAndRegistrationAndSendsItsSecretAndParams) {
    const auto peer =
        startServer({{"preset", {{"client_id", "preset-app"}, {"client_secret", "preset-secret"}}}});
    // The preset has the scope "files" and its params have the scope "all". The query checked
    // below carries "all", so params are applied over the preset's own values.
    const McpAuthState prior = presetState(
        *peer, {{"params", {{"access_type", "offline"}, {"prompt", "consent"}, {"scope", "all"}}}});
    const McpAuthState state = signIn(*peer, prior);
    EXPECT_TRUE(state.hasToken());
    EXPECT_EQ(state.clientId, QStringLiteral("preset-app"));
    // The preset stays in the returned state because a refresh needs it too: the client secret is
    // read from there again.
    EXPECT_TRUE(state.preset == prior.preset);
    // The resource comes from discovery, which a preset skips, so neither the state nor the query
    // names one.
    EXPECT_FALSE(state.resource.has_value());

    const QUrlQuery query = browser.lastQuery();
    EXPECT_EQ(query.queryItemValue("access_type", QUrl::FullyDecoded), "offline");
    EXPECT_EQ(query.queryItemValue("prompt", QUrl::FullyDecoded), "consent");
    EXPECT_EQ(query.queryItemValue("scope", QUrl::FullyDecoded), "all");
    EXPECT_FALSE(query.hasQueryItem("resource"));

    // Must run before the stats are fetched: they are a snapshot, and the second token request
    // checked below is this refresh.
    ASSERT_TRUE(runTask(oauth().refresh(state)).has_value());
    const Json stats = harlune::testing::peerStats(*peer);
    EXPECT_EQ(stats["registrations"], 0);
    EXPECT_EQ(stats["tokenRequests"][0]["client_secret"], "preset-secret");
    EXPECT_EQ(stats["tokenRequests"][1]["client_secret"], "preset-secret");
}

TEST_F(SignInTest, RefusalsEndAsSentencesForThePerson) {
    // With registration off and no preset there is no way to get a client id, so the sign-in stops
    // with advice for the person.
    const auto plain = startServer({{"registration", false}});
    EXPECT_EQ(
        failureOf(*plain),
        QStringLiteral("This server needs a pre-registered app. Use \u201CAPI key or token\u201D instead."));

    const auto presetServer =
        startServer({{"preset", {{"client_id", "preset-app"}, {"client_secret", "other"}}}});
    // The state sends "preset-secret" where the peer expects "other". The status and the peer's
    // reason are both put into the sentence.
    EXPECT_EQ(failureOf(*presetServer, presetState(*presetServer)),
              QStringLiteral("The sign-in server refused the login (400: wrong client secret)."));

    // Counted before the two incomplete presets, so the comparison at the end shows that neither
    // of them opened a page: the endpoints are checked first.
    const qsizetype opened = browser.opened.size();
    const QString incomplete = QStringLiteral("The server\u2019s sign-in details are incomplete.");
    McpAuthState noToken = presetState(*presetServer);
    noToken.preset->erase("token_endpoint");
    EXPECT_EQ(failureOf(*presetServer, noToken), incomplete);
    // Only web addresses are opened in the browser or sent codes.
    McpAuthState localPage = presetState(*presetServer, {{"authorization_endpoint", "file:///etc/passwd"}});
    EXPECT_EQ(failureOf(*presetServer, localPage), incomplete);
    EXPECT_EQ(browser.opened.size(), opened);
}

TEST_F(SignInTest, ADeniedSignInShowsTheEscapedReasonAndFails) {
    const auto peer = startServer({{"deny", "<script>alert(1)</script> & no"}});
    // The error returned to the caller holds the short code access_denied; the peer's longer
    // reason goes to the browser page alone.
    EXPECT_EQ(failureOf(*peer), QStringLiteral("Sign-in was cancelled or failed: access_denied"));
    EXPECT_TRUE(browser.page.contains("<h2>Sign-in failed</h2>"));
    // The reason comes from the server and lands in HTML, so < becomes &lt;, > becomes &gt; and &
    // becomes &amp;. Without this the script element would run in the page.
    EXPECT_TRUE(browser.page.contains("&lt;script&gt;alert(1)&lt;/script&gt; &amp; no"));
    EXPECT_FALSE(browser.page.contains("<script>"));
}

TEST_F(SignInTest, ACallbackWithAnotherStateFails) {
    const auto peer = startServer({{"wrongState", true}});
    // A callback whose state does not match counts as one that brought no code, so no token is
    // asked for and the person sees the failure page.
    EXPECT_EQ(failureOf(*peer), QStringLiteral("Sign-in was cancelled or failed: no code"));
    EXPECT_TRUE(browser.page.contains("<h2>Sign-in failed</h2>"));
    EXPECT_TRUE(browser.page.contains("Please try again."));
}

TEST_F(SignInTest, NoReturnFromTheBrowserTimesOutAndFreesThePort) {
    const auto peer = startServer();
    const quint16 port = platform::testing::freePort();
    oauth().setCallbackPorts({port});
    // Shortened so that the time-out arrives long before the 20 seconds that signIn allows.
    oauth().setCallbackWait(std::chrono::milliseconds(300));
    browser.stayAway = true;
    EXPECT_EQ(failureOf(*peer), QStringLiteral("Sign-in timed out."));
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(browser.lastQuery().queryItemValue("redirect_uri", QUrl::FullyDecoded),
              QStringLiteral("http://127.0.0.1:%1/callback").arg(port));
    // Listening succeeds only if the sign-in has closed its own listener. A port left open would
    // block the next attempt with the same redirect address.
    QTcpServer again;
    EXPECT_TRUE(again.listen(QHostAddress::LocalHost, port));
}

TEST_F(SignInTest, TheFirstCallbackPortInUseMovesToTheNext) {
    // Stays in scope until the test ends, so port 33418 is taken while the sign-in looks for one.
    // If another program already has it, the test is skipped, not failed.
    QTcpServer held;
    if (!held.listen(QHostAddress::LocalHost, 33418))
        GTEST_SKIP() << "port 33418 is in use on this machine";
    const auto peer = startServer();
    oauth().setCallbackPorts({33418, 33419, 33420});
    const McpAuthState state = signIn(*peer);
    // Ports are tried in list order, and the redirect address names the one that was bound, here
    // the second.
    EXPECT_EQ(state.redirectUri, QStringLiteral("http://127.0.0.1:33419/callback"));
}

TEST_F(SignInTest, SecretsNeverReachTheLog) {
    // Static, because a Qt message handler is a plain function pointer: the lambda may not
    // capture, and it can reach a static without doing so. It outlives the test, hence the clear
    // before use.
    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { logged.append(text); });
    const auto peer = startServer();
    const McpAuthState state = signIn(*peer);
    const std::optional<McpAuthState> renewed = runTask(oauth().refresh(state));
    // A refused refresh is included because error paths tend to log more than successful ones.
    McpAuthState refused = state;
    refused.refreshToken = QStringLiteral("not-issued");
    (void)runTask(oauth().refresh(refused));
    // Put back before the first assertion: ASSERT_TRUE leaves the function on failure, and the
    // handler would then stay installed for the tests that follow.
    qInstallMessageHandler(previous);

    ASSERT_TRUE(renewed.has_value());
    const Json stats = harlune::testing::peerStats(*peer);
    const QStringList secrets{*state.accessToken, *state.refreshToken, *renewed->accessToken,
                              platform::stringOf(stats["tokenRequests"][0]["code"]),
                              platform::stringOf(stats["tokenRequests"][0]["code_verifier"])};
    for (const QString& line : logged) {
        for (const QString& secret : secrets)
            EXPECT_FALSE(line.contains(secret)) << "a secret was logged";
    }
}

// Discovery against a scripted peer, to see which addresses are asked in which order.
class DiscoveryTest : public ::testing::Test {
protected:
    harlune::McpDiscovery discover(const QString& path, std::optional<QString> challenge = std::nullopt) {
        // The opener does nothing, since discovery opens no browser. The McpOAuth is local, and
        // runTask finishes the coroutine before it is destroyed.
        McpOAuth oauth(std::make_shared<platform::http::HttpClient>(),
                       [](QString) -> QCoro::Task<void> { co_return; });
        return runTask(oauth.discover(peer.url() + path, std::move(challenge)));
    }
    void serve(std::map<QString, Json> documents) {
        // The handler keeps its own copy of the documents because it runs long after serve has
        // returned. Paths must match exactly; others get a 404, which makes discovery go on to its
        // next address.
        peer.otherwise([documents](platform::http::Request request) -> QCoro::Task<platform::http::Response> {
            const auto found = documents.find(request.path());
            co_return found == documents.end() ? platform::http::Response::json({{"error", "none"}}, 404)
                                               : platform::http::Response::json(found->second);
        });
    }
    QStringList asked() const {
        QStringList paths;
        for (const auto& seen : peer.seen())
            paths.append(QString::fromUtf8(seen.target));
        return paths;
    }
    std::string at(const QString& path) const { return platform::toStdString(peer.url() + path); }

    HttpPeer peer;
};

TEST_F(DiscoveryTest, NoDocumentsGiveTheDefaultEndpointsAtTheOrigin) {
    serve({});
    const harlune::McpDiscovery found = discover(QStringLiteral("/mcp"));
    // The address built from the resource's path comes before the one at the root, and OAuth
    // metadata before OpenID metadata. With four 404 answers the endpoints are made from the
    // origin, so /mcp does not appear in them.
    EXPECT_EQ(
        asked(),
        (QStringList{"/.well-known/oauth-protected-resource/mcp", "/.well-known/oauth-protected-resource",
                     "/.well-known/oauth-authorization-server", "/.well-known/openid-configuration"}));
    EXPECT_EQ(found.as["authorization_endpoint"], at("/authorize"));
    EXPECT_EQ(found.as["token_endpoint"], at("/token"));
    EXPECT_EQ(found.as["registration_endpoint"], at("/register"));
    EXPECT_FALSE(found.scope.has_value());
    EXPECT_FALSE(found.resource.has_value());
}

TEST_F(DiscoveryTest, TheChallengeNamesTheMetadataAndTheScope) {
    serve({{"/meta/mcp",
            {{"resource", at("/mcp")},
             {"authorization_servers", {at("/tenant")}},
             {"scopes_supported", {"a", "b"}}}},
           {"/.well-known/oauth-authorization-server/tenant",
            {{"authorization_endpoint", at("/t/authorize")}}}});
    const harlune::McpDiscovery found = discover(
        QStringLiteral("/mcp"), QStringLiteral("Bearer error=\"invalid_token\", scope=\"files:read\", "
                                               "resource_metadata=\"%1/meta/mcp\"")
                                    .arg(peer.url()));
    // The address in the challenge takes the place of the guessed well-known ones as the first
    // request.
    EXPECT_EQ(asked().first(), "/meta/mcp");
    // The metadata offers "a" and "b", but the scope in the challenge wins.
    EXPECT_EQ(found.scope, QStringLiteral("files:read"));
    EXPECT_EQ(found.resource, peer.url() + "/mcp");
    EXPECT_EQ(found.as["authorization_endpoint"], at("/t/authorize"));
}

TEST_F(DiscoveryTest, AnAuthorisationServerWithAPathIsAskedThreeWaysAndScopesAreJoined) {
    serve({{"/.well-known/oauth-protected-resource",
            {{"resource", at("/")},
             {"authorization_servers", {at("/tenant")}},
             {"scopes_supported", {"a", "b"}}}}});
    const harlune::McpDiscovery found = discover(QStringLiteral("/"));
    // For the path "/" both resource addresses are the same, so it is asked once. For the server
    // at /tenant the path goes behind the well-known part twice, and in front of it for the last
    // try.
    EXPECT_EQ(asked(), (QStringList{"/.well-known/oauth-protected-resource",
                                    "/.well-known/oauth-authorization-server/tenant",
                                    "/.well-known/openid-configuration/tenant",
                                    "/tenant/.well-known/openid-configuration"}));
    EXPECT_EQ(found.scope, QStringLiteral("a b"));
    // None of the three answered, and the default is /token at the origin, not below /tenant.
    EXPECT_EQ(found.as["token_endpoint"], at("/token"));
}

TEST_F(DiscoveryTest, MetadataSpeakingForAnotherSiteIsIgnored) {
    // One document names a resource on another host, the other names none. Neither speaks for this
    // server, so their authorization servers and scopes are dropped; following them would send the
    // sign-in to a foreign host.
    const Json foreign = {{"resource", "http://elsewhere.example/mcp"},
                          {"authorization_servers", {"http://elsewhere.example"}},
                          {"scopes_supported", {"steal"}}};
    const Json unnamed = {{"authorization_servers", {"http://elsewhere.example"}}};
    serve({{"/.well-known/oauth-protected-resource/mcp", foreign},
           {"/.well-known/oauth-protected-resource", unnamed}});
    const harlune::McpDiscovery found = discover(QStringLiteral("/mcp"));
    EXPECT_EQ(found.as["authorization_endpoint"], at("/authorize"));
    EXPECT_FALSE(found.scope.has_value());
    EXPECT_FALSE(found.resource.has_value());
}

TEST(McpChallenge, ReadsQuotedValuesOnly) {
    struct Case {
        const char* header;
        std::optional<QString> metadata;
        std::optional<QString> scope;
    };
    // The rows fix the limits of the parser: unquoted values, empty quoted values and the name
    // "Scope" with a capital all read as absent.
    const Case cases[] = {
        {R"(Bearer resource_metadata="https://a/m", scope="x y")", "https://a/m", "x y"},
        {R"(Bearer scope=x, resource_metadata=https://a/m)", std::nullopt, std::nullopt},
        {R"(Bearer scope="", resource_metadata="")", std::nullopt, std::nullopt},
        {R"(Bearer Scope="x")", std::nullopt, std::nullopt},
        {R"(Bearer realm="r")", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const harlune::McpChallenge parsed = McpOAuth::parseChallenge(QString::fromUtf8(c.header));
        EXPECT_EQ(parsed.resourceMetadata, c.metadata) << c.header;
        EXPECT_EQ(parsed.scope, c.scope) << c.header;
    }
}

TEST(McpAuthStateJson, RoundTripsAndReadsWrongTypesAsAbsent) {
    McpAuthState state;
    state.clientId = QStringLiteral("c");
    state.expiresAt = 1'700'000'030'000;
    state.preset = Json{{"client_id", "p"}};
    const Json json = state.toJson();
    // Comparing the text also fixes the order of the keys. Absent fields are written as null,
    // except the preset, which is left out altogether.
    EXPECT_EQ(
        json.dump(),
        R"({"clientId":"c","redirectUri":null,"accessToken":null,"refreshToken":null,)"
        R"("expiresAt":1700000030000,"tokenEndpoint":null,"resource":null,"preset":{"client_id":"p"}})");
    const McpAuthState back = McpAuthState::fromJson(json);
    EXPECT_EQ(back.clientId, state.clientId);
    EXPECT_EQ(back.expiresAt, state.expiresAt);
    EXPECT_EQ(back.presetText("client_id"), "p");
    EXPECT_FALSE(McpAuthState{}.toJson().contains("preset"));

    // A damaged stored state must load without an exception: each value of the wrong type is
    // dropped by itself.
    const McpAuthState odd =
        McpAuthState::fromJson(Json{{"accessToken", 5}, {"preset", "x"}, {"expiresAt", "soon"}});
    EXPECT_FALSE(odd.hasToken());
    EXPECT_FALSE(odd.preset.has_value());
    EXPECT_FALSE(odd.expiresAt.has_value());

    // Due within 30 seconds or already past.
    EXPECT_TRUE(state.needsRefresh(1'700'000'000'001));
    // The expiry is 1'700'000'030'000, so exactly 30'000 ms remain here and the token is not yet
    // due. One millisecond later, as in the check above, 29'999 remain and it is.
    EXPECT_FALSE(state.needsRefresh(1'700'000'000'000));
    EXPECT_TRUE(state.needsRefresh(1'800'000'000'000));
}
