// Browser sign-in end to end against the cloud stand-in, which plays the provider: a test browser (and
// Debian's chromium) opens the start page, follows the redirect to the loopback server, and the token that
// comes back signs the person in.

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/sign_in/loopback_oauth_io.h"
#include "brenvik_app/src/cloud/sign_in/oauth_window.h"
#include "brenvik_app/src/cloud/sign_in/tests/oauth_window_fixture.h"
#include "brenvik_app/src/cloud/tests/standin_client.h"
#include "brenvik_environment/server_region.h"

#include "platform/process/child_process.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace brenvik::oauth_testing {
namespace {

using platform::testing::runTask;

// Joins the window under test to a scripted browser, so that opening the start page runs the whole
// redirect in the test process. The region is set outside the fixture's own members, so the
// destructor has to clear it or the next test would inherit it.
class BrowserSignInEndToEnd : public standin_client::StandinClientTest {
protected:
    BrowserSignInEndToEnd() {
        setCurrentRegion(ServerRegion::uk);
        window.facilities.timers = &timers;
        window.facilities.open = browser.opener();
    }
    ~BrowserSignInEndToEnd() override { clearCurrentRegionForTesting(); }

    // Runs one sign-in to its end; the 30 seconds bound a redirect that never comes back.
    OAuthOutcome signIn(const QString& provider, std::optional<QString> accountType = std::nullopt) {
        return runTask(window.signIn(*api, provider, std::move(accountType)), std::chrono::seconds(30));
    }

    // What the stand-in saw of the start pages, oldest first.
    std::vector<Json> starts() {
        // Keeps the order of requests() and picks by the end of the path, so the start pages of
        // all providers count alike.
        std::vector<Json> seen;
        for (const Json& request : cloud->requests()) {
            if (platform::stringOf(request.value("path", Json())).endsWith(QStringLiteral("/start")))
                seen.push_back(request);
        }
        return seen;
    }

    // Members are destroyed in reverse order, so the window goes first, while the browser whose
    // opener it holds still exists.
    std::unique_ptr<ControlApi> api = apiAt(cloud->url());
    TestBrowser browser;
    SystemOAuthWindow window;
};

TEST_F(BrowserSignInEndToEnd, EachProvidersPersonSignsInThroughTheLoopback) {
    struct Row {
        QString provider;
        QString account;
    };
    // Each provider signs in a different account, so a mix-up between providers shows in the
    // account id at the end of the row.
    const std::vector<Row> rows{{QStringLiteral("google"), QStringLiteral("acct_owner")},
                                {QStringLiteral("microsoft"), QStringLiteral("acct_admin")},
                                {QStringLiteral("apple"), QStringLiteral("acct_fresh")}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.provider.toStdString());
        // The visits pile up over the rows, so the wait is for one more than before: 1 in the
        // first row, 3 in the last. Without the wait, back() could still be the previous
        // provider's visit, or read from an empty list.
        const std::size_t before = browser.visits.size();
        const OAuthOutcome outcome = signIn(row.provider);
        ASSERT_TRUE(browser.waitForVisits(before + 1));
        const TestBrowser::Visit& visit = browser.visits.back();
        ASSERT_FALSE(visit.failed);
        // The token reads oauth:app:{code}:{verifier}, so section 2 is the code. The code can't be
        // known beforehand and is therefore taken from the token itself.
        expectTokenFor(outcome, outcome.token.section(QLatin1Char(':'), 2, 2), visit.start);
        EXPECT_EQ(visit.start.path(),
                  QStringLiteral("/api/auth/oauth/") + row.provider + QStringLiteral("/start"));

        // The browser ends on the loopback page, which holds nothing of the return.
        EXPECT_EQ(visit.landed.status, 200);
        EXPECT_EQ(visit.landed.url.host(), QStringLiteral("127.0.0.1"));
        EXPECT_EQ(visit.landed.url.path(), QStringLiteral("/signed-in"));
        EXPECT_EQ(visit.landed.body, signedInPage());
        EXPECT_EQ(visit.landed.header("cache-control"), "no-store");
        EXPECT_EQ(visit.landed.header("referrer-policy"), "no-referrer");

        // Completing the token is what proves the sign-in: the loopback only delivers it, and the
        // service then names the account and gives the access token.
        const SignedIn signedIn = runTask(api->completeSignIn(outcome.token));
        EXPECT_EQ(signedIn.account.id, row.account);
        EXPECT_FALSE(signedIn.tokens.accessToken.isEmpty());
    }
}

TEST_F(BrowserSignInEndToEnd, TheStartPageCarriesItsFieldsInOrder) {
    cloud->clearRequests();
    const OAuthOutcome outcome = signIn(QStringLiteral("google"), QStringLiteral("consumer"));
    ASSERT_EQ(outcome.kind, OAuthOutcome::Kind::signedIn);
    // Only the browser asks for the start page (Qt's client may resend it once under load); the app's own
    // client, which sends its terms header, never does.
    const std::vector<Json> seen = starts();
    // An empty list would let the loop below pass without checking a single request.
    ASSERT_FALSE(seen.empty());
    for (const Json& request : seen) {
        // Each header is a pair with its name first.
        for (const Json& header : request.value("headers", Json::array()))
            EXPECT_NE(platform::stringOf(header.at(0)), QStringLiteral("x-brenvik-terms"));
    }
    ASSERT_TRUE(browser.waitForVisits(1));
    const QUrl start = browser.visits.front().start;
    // The challenge and the loopback port are not known beforehand, so both are read back from the
    // visit and put into the expected query. What the comparison pins is the names, their order
    // and the fixed values.
    const QString challenge = QUrlQuery(start).queryItemValue(QStringLiteral("app_challenge"));
    EXPECT_EQ(start.query(QUrl::FullyEncoded),
              QStringLiteral("app=brenvik-business&app_challenge=%1&account_type=consumer&loopback=%2")
                  .arg(challenge)
                  .arg(browser.visits.front().landed.url.port()));
}

// Both sign-ins succeed on their own; only the mixed token, the first one's code with the second
// one's verifier, must be refused. This shows that a code is bound to the sign-in that asked for
// it.
TEST_F(BrowserSignInEndToEnd, AVerifierOfAnotherSignInDoesNotCompleteTheCode) {
    const OAuthOutcome first = signIn(QStringLiteral("google"));
    const OAuthOutcome second = signIn(QStringLiteral("google"));
    ASSERT_EQ(first.kind, OAuthOutcome::Kind::signedIn);
    ASSERT_EQ(second.kind, OAuthOutcome::Kind::signedIn);
    const QString code = first.token.section(QLatin1Char(':'), 2, 2);
    // Without an end index, section returns everything from field 3 onwards, so the verifier stays
    // whole even if it held a colon.
    const QString otherVerifier = second.token.section(QLatin1Char(':'), 3);
    const ApiException refused = standin_client::standinRefusal(
        api->completeSignIn(QStringLiteral("oauth:app:%1:%2").arg(code, otherVerifier)));
    EXPECT_EQ(refused.code(), QStringLiteral("invalid_verifier"));
}

TEST_F(BrowserSignInEndToEnd, TheProvidersRefusalsComeBackAsOutcomes) {
    struct Row {
        QString provider;
        QString error;
        OAuthOutcome::Kind kind;
        QString code;
    };
    // A cancelled sign-in carries no code, while a failed one passes the provider's error on
    // unchanged. Each row uses another provider, so an error set for one row can't reach the next.
    const std::vector<Row> rows{
        {QStringLiteral("google"), QStringLiteral("cancelled"), OAuthOutcome::Kind::cancelled, QString()},
        {QStringLiteral("microsoft"), QStringLiteral("signups_closed"), OAuthOutcome::Kind::failed,
         QStringLiteral("signups_closed")},
        {QStringLiteral("apple"), QStringLiteral("apple_no_email"), OAuthOutcome::Kind::failed,
         QStringLiteral("apple_no_email")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.error.toStdString());
        cloud->control("POST", QStringLiteral("/_standin/oauth"),
                       Json{{"provider", platform::toStdString(row.provider)},
                            {"error", platform::toStdString(row.error)}});
        const OAuthOutcome outcome = signIn(row.provider);
        EXPECT_EQ(outcome.kind, row.kind);
        EXPECT_EQ(outcome.code, row.code);
    }
}

TEST_F(BrowserSignInEndToEnd, ChromiumSignsInThroughTheLoopback) {
    const QString chromium = QStringLiteral("/usr/bin/chromium");
    if (!QFileInfo(chromium).isExecutable())
        GTEST_SKIP() << "Debian's chromium is not installed";
    // Declared before the child, so the profile directory outlives the browser process object that
    // uses it.
    QTemporaryDir profile;
    platform::ChildProcess child;
    QByteArray dom;
    // Output arrives in pieces and is joined here. The error channel is left out, so Chromium's
    // log lines can't be mistaken for page content.
    child.setOutputHandler([&dom](platform::OutputChannel channel, const QByteArray& piece) {
        if (channel == platform::OutputChannel::standardOutput)
            dom += piece;
    });
    // Returns as soon as the process is started, not when the page has loaded: the sign-in has to
    // go on and answer the loopback request while Chromium is still running.
    window.facilities.open = [&](const QUrl& start) {
        platform::ProcessCommand command;
        command.program = chromium;
        command.arguments = {QStringLiteral("--headless"),
                             QStringLiteral("--no-sandbox"),
                             QStringLiteral("--disable-gpu"),
                             QStringLiteral("--no-first-run"),
                             QStringLiteral("--user-data-dir=") + profile.path(),
                             QStringLiteral("--dump-dom"),
                             start.toString(QUrl::FullyEncoded)};
        command.ownProcessGroup = true;
        platform::startGuarded(nullptr, child.start(command));
        return true;
    };

    const OAuthOutcome outcome = signIn(QStringLiteral("google"));
    ASSERT_EQ(outcome.kind, OAuthOutcome::Kind::signedIn) << outcome.code.toStdString();
    // Chromium shows the page the loopback answered.
    const std::optional<platform::ProcessExit> ended =
        runTask(child.waitForExit(std::chrono::seconds(60)), std::chrono::seconds(70));
    // A browser that has not ended is stopped, and the checks below then judge whatever it printed
    // so far.
    if (!ended)
        runTask(child.stop(std::chrono::seconds(2)));
    // The three escaped bytes are the UTF-8 form of the curly apostrophe.
    EXPECT_TRUE(dom.contains("You\xE2\x80\x99re signed in")) << dom.left(400).toStdString();
    // The page stays in a browser window, so the one-time code must not appear in it.
    EXPECT_FALSE(dom.contains(outcome.token.section(QLatin1Char(':'), 2, 2).toUtf8()));

    const SignedIn signedIn = runTask(api->completeSignIn(outcome.token));
    EXPECT_EQ(signedIn.account.id, QStringLiteral("acct_owner"));
}

} // namespace
} // namespace brenvik::oauth_testing
