/*
 * Checks a browser sign-in from the address it opens to the outcome it gives, with no real browser
 * or cloud. The two address functions are checked from tables; SystemOAuthWindow is then driven
 * through its replaceable `facilities`, where opening a page, timers, the platform's web session
 * and Apple's sheet are scripted and recorded. What ties a run together is the PKCE pair: the
 * challenge goes out with the start, and the verifier comes back at the end of the token,
 * `oauth:app:<code>:<verifier>`. The region and its capabilities live outside the fixture, which
 * therefore sets the region before each test and clears both afterwards.
 */
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/pkce.h"
#include "brenvik_app/src/cloud/sign_in/loopback_oauth_io.h"
#include "brenvik_app/src/cloud/sign_in/oauth_window.h"
#include "brenvik_app/src/cloud/sign_in/tests/oauth_window_fixture.h"
#include "brenvik_app/src/views/edition.h"
#include "brenvik_environment/server_capabilities.h"
#include "brenvik_environment/server_region.h"
#include "harlune_ui/testing/view_harness.h"

#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/testing/http_peer.h"

#include <QQuickItem>
#include <QTcpServer>
#include <QUrlQuery>
#include <QtQml/qqml.h>

#include <gtest/gtest.h>

#include <vector>

namespace brenvik::oauth_testing {
namespace {

using platform::testing::HttpPeer;
using platform::testing::runTask;

// A plain coroutine with its argument by value, so the answer lives in the coroutine's own frame.
// A capturing lambda that was itself the coroutine would read its captures through the lambda
// object, which can be gone by the time it resumes.
QCoro::Task<Json> regionAnswer(Json answer) {
    co_return answer;
}

TEST(OAuthStartUri, NamesTheAppTheChallengeTheAccountTypeAndTheLoopbackInThisOrder) {
    const ControlApi api(QUrl(QStringLiteral("http://127.0.0.1:4100")));
    const QString base = QStringLiteral("http://127.0.0.1:4100/api/auth/oauth/");
    struct Row {
        QString provider;
        std::optional<QString> accountType;
        QString scheme;
        std::optional<quint16> port;
        QString expected;
    };
    // An absent account type or port leaves its parameter out altogether. In the last row `a&b=c`
    // has to become `a%26b%3Dc`: a bare `&` would end the value at `a` and start a parameter named
    // `b`.
    const std::vector<Row> rows{
        {QStringLiteral("google"), std::nullopt, QStringLiteral("brenvik-business"), 50123,
         base + QStringLiteral("google/start?app=brenvik-business&app_challenge=CH_1-x&loopback=50123")},
        {QStringLiteral("microsoft"), QStringLiteral("consumer"), QStringLiteral("brenvik-business"), 1,
         base +
             QStringLiteral("microsoft/start?app=brenvik-business&app_challenge=CH_1-x&account_type=consumer"
                            "&loopback=1")},
        {QStringLiteral("apple"), QStringLiteral("a&b=c"), QStringLiteral("brenvik"), std::nullopt,
         base + QStringLiteral("apple/start?app=brenvik&app_challenge=CH_1-x&account_type=a%26b%3Dc")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.provider.toStdString());
        // The whole encoded address is compared as text, so the order of the parameters counts as
        // well as their values.
        EXPECT_EQ(
            oauthStartUri(api, row.provider, QStringLiteral("CH_1-x"), row.accountType, row.scheme, row.port)
                .toString(QUrl::FullyEncoded),
            row.expected);
    }
}

// An empty parameter counts as an absent one: `code=` and `error=` both end as `google_failed`,
// just like a return that has neither. Among the errors `cancelled` alone becomes a cancel;
// another one, such as `signups_closed`, is passed on unchanged as the failure's code.
TEST(OAuthReturnOutcome, TheCodeWinsThenTheErrorThenTheProvidersFailure) {
    const QString verifier = QStringLiteral("v3rifier");
    struct Row {
        const char* query;
        OAuthOutcome::Kind kind;
        QString value;
    };
    const std::vector<Row> rows{
        {"code=abc&error=access_denied", OAuthOutcome::Kind::signedIn,
         QStringLiteral("oauth:app:abc:v3rifier")},
        {"code=abc", OAuthOutcome::Kind::signedIn, QStringLiteral("oauth:app:abc:v3rifier")},
        {"error=cancelled", OAuthOutcome::Kind::cancelled, QString()},
        {"error=signups_closed", OAuthOutcome::Kind::failed, QStringLiteral("signups_closed")},
        {"error=", OAuthOutcome::Kind::failed, QStringLiteral("google_failed")},
        {"state=x", OAuthOutcome::Kind::failed, QStringLiteral("google_failed")},
        {"code=", OAuthOutcome::Kind::failed, QStringLiteral("google_failed")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.query);
        const OAuthOutcome outcome = oauthReturnOutcome(
            QUrl(QStringLiteral("http://127.0.0.1:9/signed-in?") + QLatin1String(row.query)),
            QStringLiteral("google"), verifier);
        EXPECT_EQ(outcome.kind, row.kind);
        // `value` is the token for a sign-in and the error code otherwise, so the cancelled row
        // also checks that a cancel carries no code.
        EXPECT_EQ(row.kind == OAuthOutcome::Kind::signedIn ? outcome.token : outcome.code, row.value);
    }
}

TEST(OpenOAuthWindow, TheEditionAboveTheViewChoosesTheScheme) {
    struct Row {
        const char* placed;
        QString scheme;
    };
    // The edition is attached to the outermost Item, two levels above `screen`, so it is found
    // only by looking up through the ancestors. With nothing attached the scheme is `brenvik`.
    const std::vector<Row> rows{{"", QStringLiteral("brenvik")},
                                {"Edition.edition: edition", QStringLiteral("brenvik-business")}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.placed);
        harlune::ui::testing::ViewHarness view{
            {QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Views")}};
        // The `edition` object is handed to the view in both rows; only its placement on the Item
        // differs, so merely having it in reach must not change the scheme.
        ASSERT_TRUE(
            view.load(QStringLiteral("Item { %1\n Item { Item { objectName: \"screen\" } } }")
                          .arg(QLatin1String(row.placed)),
                      {100, 100}, {},
                      {{QStringLiteral("edition"), QVariant::fromValue<QObject*>(Edition::business())}}))
            << view.errors().toStdString();
        const std::unique_ptr<SystemOAuthWindow> window =
            openOAuthWindow(view.find(QStringLiteral("screen")));
        EXPECT_EQ(window->scheme, row.scheme);
        EXPECT_TRUE(window->loopback);
    }
}

// Surrounds a sign-in window with a clock moved by hand and a list of the addresses it wanted to
// open. The windows made here point back into the fixture, so they must not outlive it.
class OAuthWindowTest : public ::testing::Test {
protected:
    // A region that offers every provider, unless a test says otherwise.
    OAuthWindowTest() { setCurrentRegion(ServerRegion::uk); }
    // Neither the region nor the loaded capabilities belongs to the fixture; left in place, they
    // would decide which providers the next test is offered.
    ~OAuthWindowTest() override {
        ServerCapabilities::resetForTesting();
        clearCurrentRegionForTesting();
    }

    OAuthOutcome signIn(SystemOAuthWindow& window, const QString& provider,
                        std::optional<QString> accountType = std::nullopt) {
        // The 20 seconds bound the test's real wait. The window's own time limit runs on the
        // manual clock and does not pass by itself.
        return runTask(window.signIn(*api, provider, std::move(accountType)), std::chrono::seconds(20));
    }

    // A window whose browser notes the start address and opens (or not).
    SystemOAuthWindow window(bool opens = true) {
        SystemOAuthWindow made;
        made.facilities.timers = &timers;
        // The callback captures the fixture and not `made`, so it stays valid when the window is
        // returned to the caller.
        made.facilities.open = [this, opens](const QUrl& url) {
            opened.push_back(url);
            return opens;
        };
        return made;
    }

    // Must stay above `timers`, which is built on it: members are constructed in the order of
    // declaration and destroyed in reverse.
    platform::ManualClock clock;
    platform::ClockTimers timers{clock};
    std::vector<QUrl> opened;
    // Held by pointer so that a derived fixture can put another service in its place. In the tests
    // that keep this address it only ends up in start addresses.
    std::unique_ptr<ControlApi> api =
        std::make_unique<ControlApi>(QUrl(QStringLiteral("http://127.0.0.1:4100")));
};

TEST_F(OAuthWindowTest, ARegionWithoutTheProviderOpensNoBrowser) {
    setCurrentRegion(ServerRegion::ir);
    // A provider is offered when its name with `_sign_in` is listed: `microsoft` matches
    // `microsoft_sign_in`, while nothing here matches `google`.
    const Json offered{{"code", "ir"}, {"services", Json::array({"microsoft_sign_in", "apple_sign_in"})}};
    runTask(ServerCapabilities::load([offered](QString) { return regionAnswer(offered); }));
    // A browser that refuses to open ends the allowed sign-in at once; one that opened would leave
    // it waiting for a return that this test never sends.
    SystemOAuthWindow shut = window(false);

    const OAuthOutcome google = signIn(shut, QStringLiteral("google"));
    EXPECT_EQ(google.kind, OAuthOutcome::Kind::failed);
    EXPECT_EQ(google.code, QStringLiteral("provider_unavailable"));
    EXPECT_TRUE(opened.empty());
    // Microsoft is offered there: its browser is asked for (and does not open).
    EXPECT_EQ(signIn(shut, QStringLiteral("microsoft")).kind, OAuthOutcome::Kind::cancelled);
    // Exactly one address, so it is Microsoft's; the refused Google attempt added none.
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(OAuthWindowTest, ABrowserThatDoesNotOpenIsACancel) {
    SystemOAuthWindow shut = window(false);
    EXPECT_EQ(signIn(shut, QStringLiteral("google")).kind, OAuthOutcome::Kind::cancelled);
    ASSERT_EQ(opened.size(), 1u);
    const QUrlQuery start(opened.front());
    // The window comes straight from its constructor here, so this is the scheme it has before any
    // edition is looked up.
    EXPECT_EQ(start.queryItemValue(QStringLiteral("app")), QStringLiteral("brenvik-business"));
    // A PKCE challenge of the SHA-256 kind has 43 characters: 32 bytes are 256 bits, at 6 bits per
    // base64url character, without padding.
    EXPECT_EQ(start.queryItemValue(QStringLiteral("app_challenge")).size(), 43);
    // Every sign-in has a pair of its own.
    signIn(shut, QStringLiteral("google"));
    // Fatal if it fails, because the next check reads `opened[1]`.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_NE(QUrlQuery(opened[1]).queryItemValue(QStringLiteral("app_challenge")),
              start.queryItemValue(QStringLiteral("app_challenge")));
}

TEST_F(OAuthWindowTest, NoReturnWithin300SecondsFailsAsTheProviderAndFreesThePort) {
    SystemOAuthWindow waiting = window();
    // A QCoro task runs at once up to its first suspension, so the address has already been opened
    // when signIn() returns and can be read without turning the event loop.
    auto running = waiting.signIn(*api, QStringLiteral("microsoft"), std::nullopt);
    ASSERT_EQ(opened.size(), 1u);
    // The start address is where the test learns the port. A missing or unreadable number would
    // give 0, which the next check catches.
    const quint16 port =
        quint16(QUrlQuery(opened.front()).queryItemValue(QStringLiteral("loopback")).toUInt());
    ASSERT_NE(port, 0);
    // Advancing the clock only changes the time; fireDue() is what runs the timers that have
    // expired, here the window's limit of 300 seconds.
    clock.advance(std::chrono::seconds(300));
    timers.fireDue();
    const OAuthOutcome outcome = runTask(std::move(running));
    EXPECT_EQ(outcome.kind, OAuthOutcome::Kind::failed);
    EXPECT_EQ(outcome.code, QStringLiteral("microsoft_failed"));
    // Listening on the same port fails while the sign-in's listener still holds it, so success
    // shows that the listener went with the timeout.
    QTcpServer probe;
    EXPECT_TRUE(probe.listen(QHostAddress::LocalHost, port));
}

TEST_F(OAuthWindowTest, ThePlatformsWebAuthenticationSessionAnswersWithoutALoopback) {
    struct Row {
        const char* name;
        std::function<QCoro::Task<QString>(WebAuthRequest)> session;
        OAuthOutcome::Kind kind;
        QString code;
    };
    // A refusal with `CANCELED` is a cancel, and another code, here `ERROR`, becomes the
    // provider's failure. The last row has no session at all and must end in that same failure
    // instead of falling back to the browser.
    const std::vector<Row> rows{
        {"callback",
         [](WebAuthRequest) { return callbackOf(QStringLiteral("brenvik-business://signed-in?code=w1")); },
         OAuthOutcome::Kind::signedIn, QString()},
        {"cancel", [](WebAuthRequest) { return refusedWith(QStringLiteral("CANCELED")); },
         OAuthOutcome::Kind::cancelled, QString()},
        {"failure", [](WebAuthRequest) { return refusedWith(QStringLiteral("ERROR")); },
         OAuthOutcome::Kind::failed, QStringLiteral("google_failed")},
        {"no session", {}, OAuthOutcome::Kind::failed, QStringLiteral("google_failed")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SystemOAuthWindow session = window();
        session.loopback = false;
        std::vector<WebAuthRequest> asked;
        if (row.session) {
            // `asked` is captured by reference so the test can read it afterwards, `row` by copy.
            // The request is recorded before it is moved into the session.
            session.facilities.webAuth = [&asked, row](WebAuthRequest request) {
                asked.push_back(request);
                return row.session(std::move(request));
            };
        }
        const OAuthOutcome outcome = signIn(session, QStringLiteral("google"), QStringLiteral("consumer"));
        EXPECT_EQ(outcome.kind, row.kind);
        EXPECT_EQ(outcome.code, row.code);
        EXPECT_TRUE(opened.empty());
        // Without a session nothing was asked, so there is no request to look at.
        if (!row.session)
            continue;
        ASSERT_EQ(asked.size(), 1u);
        const WebAuthRequest& request = asked.front();
        EXPECT_EQ(request.callbackScheme, QStringLiteral("brenvik-business"));
        EXPECT_FALSE(request.ephemeral);
        EXPECT_FALSE(request.silent);
        EXPECT_FALSE(request.embedded);
        EXPECT_EQ(request.timeout, std::chrono::seconds(300));
        EXPECT_EQ(request.landingPage, signedInPage());
        // With the loopback off no port is listening, so the address must not promise the cloud
        // one; the return comes through the callback scheme.
        EXPECT_FALSE(QUrlQuery(request.start).hasQueryItem(QStringLiteral("loopback")));
        EXPECT_EQ(QUrlQuery(request.start).queryItemValue(QStringLiteral("account_type")),
                  QStringLiteral("consumer"));
        if (row.kind == OAuthOutcome::Kind::signedIn)
            expectTokenFor(outcome, QStringLiteral("w1"), request.start);
    }
}

// Puts a scripted HTTP peer in the cloud's place and a scripted Apple sheet beside it. The app
// asks the cloud for a nonce and a state, passes both to the sheet, and trades the sheet's answer
// for a code. The browser is recorded but refuses to open, so a sign-in that takes that way shows
// up in `opened` and ends as a cancel.
class NativeApple : public OAuthWindowTest {
protected:
    NativeApple() {
        // Replaces the service the base class made; `peer` is a member of this class, so it exists
        // by the time this body runs.
        api = std::make_unique<ControlApi>(QUrl(peer.url()));
        apple.scheme = QStringLiteral("brenvik");
        apple.facilities.open = [this](const QUrl& url) {
            opened.push_back(url);
            return false;
        };
        apple.facilities.appleAuthorize = [this](QString nonce, QString state) {
            sheets.push_back({nonce, state});
            // `sheet` is looked up at each call, so a test can set it after the window is built.
            // Without one the sheet succeeds with an empty answer.
            return sheet ? sheet(nonce, state) : answerSheet({});
        };
    }

    static QCoro::Task<QMap<QString, QString>> answerSheet(QMap<QString, QString> texts) { co_return texts; }

    HttpPeer peer;
    SystemOAuthWindow apple;
    std::vector<std::pair<QString, QString>> sheets;
    std::function<QCoro::Task<QMap<QString, QString>>(QString, QString)> sheet{};
};

TEST_F(NativeApple, TheSheetsAnswerBecomesACodeAtTheCloud) {
    // The peer gives its answers in the order they were queued: first the start, then the
    // completion.
    peer.then(HttpPeer::json(Json{{"nonce", "n-1"}, {"state", "s-1"}}));
    peer.then(HttpPeer::json(Json{{"code", "apple-code"}}));
    sheet = [](QString, QString) {
        return answerSheet({{QStringLiteral("identityToken"), QStringLiteral("id-token")},
                            {QStringLiteral("authorizationCode"), QStringLiteral("auth-code")}});
    };
    const OAuthOutcome outcome = signIn(apple, QStringLiteral("apple"), QStringLiteral("consumer"));
    ASSERT_EQ(peer.seen().size(), 2u);
    const HttpPeer::Seen& start = peer.seen()[0];
    const HttpPeer::Seen& complete = peer.seen()[1];
    EXPECT_EQ(start.target, "/api/auth/apple/start");
    EXPECT_EQ(start.keys(), (std::vector<std::string>{"app", "challenge", "account_type"}));
    // Apple's own endpoint is told `customer`, not the scheme `brenvik` that the browser's start
    // address carries.
    EXPECT_EQ(start.json().value("app", ""), "customer");
    EXPECT_EQ(start.json().value("account_type", ""), "consumer");
    EXPECT_FALSE(start.hasHeader("authorization"));
    // One sheet was shown, with the cloud's nonce and state in that order and unchanged.
    EXPECT_EQ(sheets,
              (std::vector<std::pair<QString, QString>>{{QStringLiteral("n-1"), QStringLiteral("s-1")}}));
    EXPECT_EQ(complete.target, "/api/auth/apple/complete");
    EXPECT_EQ(complete.json(),
              Json::parse(R"({"state":"s-1","authorizationCode":"auth-code","identityToken":"id-token"})"));
    EXPECT_EQ(complete.keys().front(), "state");
    EXPECT_FALSE(complete.hasHeader("authorization"));
    EXPECT_TRUE(opened.empty());

    ASSERT_EQ(outcome.kind, OAuthOutcome::Kind::signedIn);
    // Splits at the colons: `oauth` is field 0, `app` 1, `apple-code` 2, and all from field 3 on
    // is the verifier.
    const QString verifier = outcome.token.section(QLatin1Char(':'), 3);
    EXPECT_EQ(outcome.token, QStringLiteral("oauth:app:apple-code:") + verifier);
    // The verifier in the token must belong to the challenge sent with the start, two requests and
    // a sheet earlier.
    EXPECT_EQ(pkceChallenge(verifier), platform::toQString(start.json().value("challenge", "")));
}

TEST_F(NativeApple, FailuresOfTheSheetAndRefusalsOfTheCloudAreOutcomes) {
    struct Row {
        const char* name;
        std::vector<HttpPeer::Script> answers;
        std::function<QCoro::Task<QMap<QString, QString>>(QString, QString)> sheet;
        OAuthOutcome::Kind kind;
        QString code;
    };
    const auto started = HttpPeer::json(Json{{"nonce", "n-1"}, {"state", "s-1"}});
    const auto refused = HttpPeer::json(
        Json{{"error", {{"code", "apple_not_configured"}, {"message", "Not configured."}}}}, 400);
    // A refusal by the cloud keeps the cloud's own code, while a failed sheet or a completion
    // without a code becomes `apple_failed`. The rows with an empty `sheet` get the empty default
    // answer, and the completion is still requested with it.
    const std::vector<Row> rows{
        {"sheet cancelled",
         {started},
         [](QString, QString) { return sheetRefusal(QStringLiteral("CANCELED")); },
         OAuthOutcome::Kind::cancelled,
         QString()},
        {"no sheet here",
         {started},
         [](QString, QString) { return sheetRefusal(QStringLiteral("apple_unavailable")); },
         OAuthOutcome::Kind::failed,
         QStringLiteral("apple_failed")},
        {"start refused", {refused}, {}, OAuthOutcome::Kind::failed, QStringLiteral("apple_not_configured")},
        {"completion refused",
         {started, refused},
         {},
         OAuthOutcome::Kind::failed,
         QStringLiteral("apple_not_configured")},
        {"completion without code",
         {started, HttpPeer::json(Json::object())},
         {},
         OAuthOutcome::Kind::failed,
         QStringLiteral("apple_failed")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (const HttpPeer::Script& answer : row.answers)
            peer.then(answer);
        sheet = row.sheet;
        const OAuthOutcome outcome = signIn(apple, QStringLiteral("apple"));
        EXPECT_EQ(outcome.kind, row.kind);
        EXPECT_EQ(outcome.code, row.code);
        // Each queued answer must have been used; one left over would also answer the first
        // request of the next row.
        EXPECT_EQ(peer.remaining(), 0u);
    }
}

TEST_F(NativeApple, TheBusinessEditionSignsInWithAppleInTheBrowser) {
    // Only the scheme differs from the tests above: the sheet is still available, yet it must not
    // be used.
    apple.scheme = QStringLiteral("brenvik-business");
    EXPECT_EQ(signIn(apple, QStringLiteral("apple")).kind, OAuthOutcome::Kind::cancelled);
    // The start address is handed to the browser and not fetched by the app, so the peer sees no
    // request.
    EXPECT_TRUE(peer.seen().empty());
    EXPECT_TRUE(sheets.empty());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.front().path(), QStringLiteral("/api/auth/oauth/apple/start"));
}

} // namespace
} // namespace brenvik::oauth_testing
