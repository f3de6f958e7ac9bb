/*
 * Drives ControlApi and SignInCompletion against a scripted HTTP peer and checks both the requests
 * that go out and what the app holds afterwards. A test queues answers with peer.then, runs a
 * coroutine to its end with runTask and then reads peer.seen(). Some tests call the api object
 * directly and look at the returned SignedIn or the ApiException; the others go through the
 * completion object and look at tokens, prefs, trusted-device tokens, pendingTotpToken and the
 * afterSignIn count. The fixture is new for each test, but the cases of a loop share it, so
 * requests and stored values carry over from one case to the next.
 */
#include "brenvik_app/src/cloud/sign_in_completion.h"

#include "brenvik_app/src/account_store.h"
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/auth.h"
#include "brenvik_app/src/cloud/sign_in_records.h"

#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/http/http_client.h"
#include "platform/testing/http_peer.h"
#include "platform/testing/memory_secure_store.h"
#include "platform/testing/run_task.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace brenvik;
using platform::testing::HttpPeer;
using platform::testing::MemorySecureStore;
using platform::testing::runTask;

namespace {

// A usable token, so that a request without the authorization header proves the header was left
// out on purpose and not for lack of a token.
QCoro::Task<std::optional<QString>> staleBearer() {
    co_return QStringLiteral("stale-access");
}

// Counts when the task runs. The coroutine frame copies the pointer, not the counter, so the
// counter must outlive the task; here it is a member of the fixture.
QCoro::Task<void> countSignInCall(int* calls) {
    ++*calls;
    co_return;
}

// Runs the task and hands back the ApiException it ends with. Any other exception type passes
// through to the test framework. ADD_FAILURE does not stop the test, so the stand-by result
// carries status -1 and code "none", which match no expectation in this file.
template <typename T>
ApiException signInFailure(QCoro::Task<T> task) {
    try {
        runTask(std::move(task));
    } catch (const ApiException& error) {
        return error;
    }
    ADD_FAILURE() << "the call did not fail with ApiException";
    return ApiException(-1, QStringLiteral("none"), QStringLiteral("none"));
}

// The answer shape of the browser, OAuth and link routes, with camelCase keys. The address has
// capitals on purpose: later tests look up the trusted device by the lower-case form while the
// saved last address keeps its spelling.
Json signInAnswer() {
    return Json{{"user", {{"id", "u-1"}, {"email", "Ann@Example.com"}, {"name", "Ann"}}},
                {"accessToken", "acc-1"},
                {"refreshToken", "ref-1"},
                {"expiresIn", 900}};
}

// The phone route answers with snake_case token keys. The two shapes are not interchangeable:
// UnusablePhoneAnswersAreClearErrors feeds signInAnswer to the phone call and expects a refusal.
Json phoneAnswer() {
    return Json{{"user", {{"id", "u-2"}, {"email", "bo@example.com"}, {"phone", "+447700900123"}}},
                {"access_token", "acc-2"},
                {"refresh_token", "ref-2"},
                {"expires_in", 1200}};
}

// Works on its own copy, so the caller's answer stays whole and can be varied again. The key is
// added or replaced; passing nullptr stores a JSON null, which is a different case from a key that
// is absent.
Json answerWith(Json answer, const char* key, Json value) {
    answer[key] = std::move(value);
    return answer;
}

// Also works on a copy. Erasing a key that is not there changes nothing.
Json answerWithout(Json answer, const char* key) {
    answer.erase(key);
    return answer;
}

// Wires the real Auth, ControlApi and SignInCompletion to a temporary prefs file, an in-memory
// secret store, a manual clock and a local peer. Members are initialised in the order they are
// declared and destroyed in reverse, so each one must stay below those it is built from: the store
// needs dir, the api needs peer, http and clock, and completion needs api, auth and prefs.
class SignInCompletionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A bearer token at hand: the sign-in requests must still go without it.
        api.tokenSource = [] { return staleBearer(); };
        // The callback points into the fixture, which is sound because completion is itself a
        // member and cannot outlive it.
        completion.afterSignIn = [this] { return countSignInCall(&afterSignInCalls); };
    }

    // Reads the raw bytes from disk instead of asking the store, so a before-and-after comparison
    // catches a change to any key, not just those a test thinks of. A file that cannot be opened
    // counts as empty.
    QByteArray prefsFile() const {
        QFile file(store->path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The index counts from the first request of the test, not from the latest one.
    Json sentBody(std::size_t index = 0) const { return peer.seen().at(index).json(); }

    // The manual clock is not advanced in these tests, so a time worked out after the call equals
    // the one worked out during it and expiry can be compared exactly: 900 gives now plus 900,000
    // ms. The LL suffix makes the product 64-bit; in int it would overflow above 2,147,483
    // seconds.
    QDateTime inSeconds(int seconds) const {
        return QDateTime::fromMSecsSinceEpoch(clock.nowMs() + seconds * 1000LL, Qt::LocalTime);
    }

    // Looks at every request seen so far, so it belongs after the last call of a test. With no
    // requests it passes without checking anything.
    void expectNoBearer() const {
        for (const HttpPeer::Seen& seen : peer.seen())
            EXPECT_FALSE(seen.hasHeader("authorization")) << seen.target.toStdString();
    }

    QTemporaryDir dir;
    std::shared_ptr<KeyValueStore> store = KeyValueStore::open(dir.path() + "/prefs.json");
    Prefs prefs{store};
    HttpPeer peer;
    platform::http::HttpClient http;
    platform::ManualClock clock;
    platform::ClockTimers timers{clock};
    ControlApi api{QUrl(peer.url()), ControlApi::Options{.client = &http, .clock = &clock}};
    // Shared with auth, so a test can compare the stored items directly.
    std::shared_ptr<MemorySecureStore> secrets = std::make_shared<MemorySecureStore>();
    Auth auth{api, prefs, secrets, clock, timers};
    SignInCompletion completion{api, auth, auth.accounts(), prefs};
    int afterSignInCalls = 0;
};

} // namespace

// The part after "oauth:" decides the body. "browser" adds nothing of its own, while
// "app:code-1:ver-2" is split at the colon into code and verifier, placed ahead of the caller's
// fields. If the second colon is missing, the verifier is still sent, as an empty text.
TEST_F(SignInCompletionTest, OAuthTokenForms) {
    struct Case {
        const char* name;
        QString token;
        Json fields;
        const char* body;
    };
    const std::vector<Case> cases = {
        {"browser: only the further fields", "oauth:browser", Json{{"side", "business"}},
         R"({"side":"business"})"},
        {"app form", "oauth:app:code-1:ver-2", Json{{"deviceToken", "d1"}},
         R"({"code":"code-1","verifier":"ver-2","deviceToken":"d1"})"},
        {"app form without the second colon", "oauth:app:code-1", Json::object(),
         R"({"code":"code-1","verifier":""})"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        // Each case gets a different number back, so an answer from an earlier case could not pass
        // for this one.
        peer.then(HttpPeer::json(Json{{"ok", i}}));
        const Json answer = runTask(api.completeOAuth(c.token, c.fields));
        EXPECT_EQ(answer, (Json{{"ok", i}}));
        const HttpPeer::Seen& seen = peer.seen().at(i);
        EXPECT_EQ(seen.method, "POST");
        EXPECT_EQ(seen.target, "/api/auth/oauth/complete");
        // Comparing the dumped text pins the order of the entries as well as their values, and an
        // extra entry fails the test too.
        EXPECT_EQ(platform::dumpJson(seen.json()), c.body);
    }
    expectNoBearer();
}

// The token text alone picks the endpoint: "business:browser" and the "oauth:" forms have their
// own, and the two remaining cases go to the login-link confirmation. There "link:browser" sends
// no token entry, whereas "mail-token-9" is sent as the token itself.
TEST_F(SignInCompletionTest, CompleteSignInRoutesByToken) {
    // With several tokens the first one is sent twice: {"d1","d2"} gives deviceToken "d1" and
    // deviceTokens ["d1","d2"].
    const DeviceTrust tokensOnly{.deviceTokens = {"d1", "d2"}};
    const DeviceTrust trusted{.deviceTokens = {"d1"}, .trustDevice = true};
    struct Case {
        const char* name;
        QString token;
        DeviceTrust device;
        std::optional<QString> side;
        std::optional<QString> totp;
        const char* path;
        const char* body;
    };
    // Optional values that are not set leave no entry at all, and an empty totp counts as not set.
    // This is why the first case expects a bare "{}" and the fourth only the side.
    const std::vector<Case> cases = {
        {"business browser, nothing else",
         "business:browser",
         {},
         std::nullopt,
         std::nullopt,
         "/api/auth/business-browser/complete",
         "{}"},
        {"business browser, everything", "business:browser", trusted, QString("business"), QString("123456"),
         "/api/auth/business-browser/complete",
         R"({"totp":"123456","deviceToken":"d1","deviceTokens":["d1"],"trustDevice":true,"deviceName":"Brenvik on Mac","platform":"macos","side":"business"})"},
        {"oauth app form", "oauth:app:c1:v1", tokensOnly, std::nullopt, std::nullopt,
         "/api/auth/oauth/complete",
         R"({"code":"c1","verifier":"v1","deviceToken":"d1","deviceTokens":["d1","d2"]})"},
        {"oauth browser, empty totp left out",
         "oauth:browser",
         {},
         QString("customer"),
         QString(""),
         "/api/auth/oauth/complete",
         R"({"side":"customer"})"},
        {"link opened in the browser: no token entry", "link:browser", tokensOnly, std::nullopt, std::nullopt,
         "/api/auth/login-link/confirm", R"({"confirm":true,"deviceToken":"d1","deviceTokens":["d1","d2"]})"},
        {"e-mail link token",
         "mail-token-9",
         {},
         std::nullopt,
         QString("654321"),
         "/api/auth/login-link/confirm",
         R"({"token":"mail-token-9","confirm":true,"totp":"654321"})"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        // Every route gets the same answer, so the checks on the result below hold for all of
        // them: the token changes the request, not how the answer is read.
        peer.then(HttpPeer::json(signInAnswer()));
        const SignedIn signedIn = runTask(api.completeSignIn(c.token, c.device, c.side, c.totp));
        const HttpPeer::Seen& seen = peer.seen().at(i);
        EXPECT_EQ(seen.method, "POST");
        EXPECT_EQ(seen.target, c.path);
        EXPECT_EQ(platform::dumpJson(seen.json()), c.body);
        EXPECT_EQ(signedIn.account.id, "u-1");
        EXPECT_EQ(signedIn.tokens.accessToken, "acc-1");
        EXPECT_EQ(signedIn.tokens.refreshToken, "ref-1");
        EXPECT_EQ(signedIn.tokens.expiresAt, inSeconds(900));
        EXPECT_FALSE(signedIn.trustedDevice);
        EXPECT_FALSE(signedIn.purchase);
    }
    expectNoBearer();
}

// Both entries are optional in the answer. The purchase is handed on as the JSON object that came,
// and an empty trustedDevice text is read as no token, so that it is never stored as one.
TEST_F(SignInCompletionTest, CompleteSignInReadsPurchaseAndTrustedDevice) {
    Json answer = signInAnswer();
    answer["purchase"] = Json{{"tenant", "t-9"}, {"plan", "pro"}};
    answer["trustedDevice"] = "dt-new";
    peer.then(HttpPeer::json(answer));
    const SignedIn signedIn = runTask(api.completeSignIn("business:browser"));
    EXPECT_EQ(signedIn.purchase, (Json{{"tenant", "t-9"}, {"plan", "pro"}}));
    EXPECT_EQ(signedIn.trustedDevice, QString("dt-new"));

    peer.then(HttpPeer::json(answerWith(signInAnswer(), "trustedDevice", "")));
    EXPECT_FALSE(runTask(api.completeSignIn("business:browser")).trustedDevice);
}

// An answer can arrive with status 200 and still be unusable. The call must then throw and not
// return a half-filled SignedIn; the exception keeps the status 200 and carries the app's own code
// and sentence.
TEST_F(SignInCompletionTest, UnusableSignInAnswersAreClearErrors) {
    struct Case {
        const char* name;
        Json answer;
    };
    // Each case spoils one entry of a good answer, except the last, which has none. The optional
    // purchase and trustedDevice may be absent, but a wrong type in either refuses the whole
    // answer. 400,000,000 seconds is about 12.7 years, beyond the ten-year limit.
    const std::vector<Case> cases = {
        {"no user", answerWithout(signInAnswer(), "user")},
        {"user is a text", answerWith(signInAnswer(), "user", "u-1")},
        {"user is a list", answerWith(signInAnswer(), "user", Json::array({1}))},
        {"user without an id", answerWith(signInAnswer(), "user", Json{{"email", "a@b.c"}})},
        {"no access token", answerWithout(signInAnswer(), "accessToken")},
        {"refresh token is a number", answerWith(signInAnswer(), "refreshToken", 5)},
        {"negative lifetime", answerWith(signInAnswer(), "expiresIn", -5)},
        {"lifetime as text", answerWith(signInAnswer(), "expiresIn", "900")},
        {"lifetime beyond ten years", answerWith(signInAnswer(), "expiresIn", 400'000'000)},
        {"purchase is a text", answerWith(signInAnswer(), "purchase", "t-9")},
        {"trusted device is a number", answerWith(signInAnswer(), "trustedDevice", 12)},
        {"an empty 2xx body", Json::object()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        peer.then(HttpPeer::json(c.answer));
        const ApiException error = signInFailure(api.completeSignIn("business:browser"));
        EXPECT_EQ(error.status(), 200);
        EXPECT_EQ(error.code(), "invalid_answer");
        EXPECT_EQ(error.message(), "Brenvik sent an answer this app cannot read. Please try again.");
    }
}

TEST_F(SignInCompletionTest, ConfirmPhoneSendsTheCodeAndReadsItsAnswer) {
    peer.then(HttpPeer::json(phoneAnswer()));
    // JSON may write a whole number as 60.0. That is accepted as 60 seconds, while the 1.5 in the
    // next test is refused.
    peer.then(HttpPeer::json(answerWith(phoneAnswer(), "expires_in", 60.0)));
    // Both answers were queued beforehand and are used in order. The first call has no totp and
    // must send no entry for it; the second must add it after the code.
    const SignedIn signedIn = runTask(api.confirmPhone("ch-1", "123456", std::nullopt));
    const SignedIn second = runTask(api.confirmPhone("ch-2", "000000", QString("777777")));

    EXPECT_EQ(peer.seen().at(0).target, "/api/auth/phone/confirm");
    EXPECT_EQ(platform::dumpJson(sentBody(0)), R"({"challenge_token":"ch-1","code":"123456"})");
    EXPECT_EQ(platform::dumpJson(sentBody(1)),
              R"({"challenge_token":"ch-2","code":"000000","totp":"777777"})");
    expectNoBearer();

    EXPECT_EQ(signedIn.account.id, "u-2");
    EXPECT_EQ(signedIn.account.phone, QString("+447700900123"));
    EXPECT_EQ(signedIn.tokens.accessToken, "acc-2");
    EXPECT_EQ(signedIn.tokens.refreshToken, "ref-2");
    EXPECT_EQ(signedIn.tokens.expiresAt, inSeconds(1200));
    EXPECT_FALSE(signedIn.trustedDevice);
    EXPECT_FALSE(signedIn.purchase);
    EXPECT_EQ(second.tokens.expiresAt, inSeconds(60));
}

// The phone route is as strict as the others. A missing or null lifetime is an error, since a
// made-up one would give the tokens an expiry the server never stated.
TEST_F(SignInCompletionTest, UnusablePhoneAnswersAreClearErrors) {
    struct Case {
        const char* name;
        Json answer;
    };
    const std::vector<Case> cases = {
        {"no lifetime: never a default one", answerWithout(phoneAnswer(), "expires_in")},
        {"null lifetime", answerWith(phoneAnswer(), "expires_in", nullptr)},
        {"lifetime as text", answerWith(phoneAnswer(), "expires_in", "1200")},
        {"fractional lifetime", answerWith(phoneAnswer(), "expires_in", 1.5)},
        {"negative lifetime", answerWith(phoneAnswer(), "expires_in", -1)},
        {"lifetime beyond ten years", answerWith(phoneAnswer(), "expires_in", 400'000'000)},
        {"the other answer's key names", signInAnswer()},
        {"no access token", answerWithout(phoneAnswer(), "access_token")},
        {"empty refresh token", answerWith(phoneAnswer(), "refresh_token", "")},
        {"user is a list", answerWith(phoneAnswer(), "user", Json::array())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        peer.then(HttpPeer::json(c.answer));
        const ApiException error = signInFailure(api.confirmPhone("ch-1", "123456", std::nullopt));
        EXPECT_EQ(error.status(), 200);
        EXPECT_EQ(error.code(), "invalid_answer");
    }
}

// Follows one successful sign-in from the stored trusted tokens through the request to everything
// written afterwards. Twelve devices are trusted first, two more than a request carries.
TEST_F(SignInCompletionTest, SignInWithTokenSendsTrustedTokensAndRemembersTheResult) {
    for (int i = 1; i <= 12; ++i)
        runTask(auth.accounts().trust(QString("user%1@example.com").arg(i), QString("dt-%1").arg(i)));
    runTask(saveLastEmail(prefs, QStringLiteral(" User7@Example.com")));
    runTask(saveSignInVia(prefs, QStringLiteral("google")));
    completion.pendingTotpToken = QStringLiteral("link-waiting");
    Json answer = signInAnswer();
    answer["purchase"] = Json{{"tenant", "t-9"}};
    answer["trustedDevice"] = "dt-new";
    peer.then(HttpPeer::json(answer));

    runTask(completion.signInWithToken("mail-token-1"));

    ASSERT_EQ(peer.seen().size(), 1u);
    const Json body = sentBody();
    // The exact key list also shows what is not sent: no totp and no trustDevice, as neither was
    // asked for.
    EXPECT_EQ(peer.seen()[0].keys(),
              (std::vector<std::string>{"token", "confirm", "deviceToken", "deviceTokens"}));
    EXPECT_EQ(body["deviceToken"], "dt-7");
    // Twelve tokens are stored but ten go out, and the one belonging to the last address used must
    // come first, ahead of dt-1 to dt-6.
    ASSERT_EQ(body["deviceTokens"].size(), 10u);
    EXPECT_EQ(body["deviceTokens"][0], "dt-7");

    ASSERT_TRUE(auth.tokens());
    EXPECT_EQ(auth.tokens()->accessToken, "acc-1");
    EXPECT_EQ(auth.tokens()->expiresAt, inSeconds(900));
    EXPECT_EQ(runTask(auth.accounts().trustedTokenFor("ann@example.com")), QString("dt-new"));
    EXPECT_EQ(prefs.tenant(), QString("t-9"));
    EXPECT_EQ(lastEmail(prefs), QString("Ann@Example.com"));
    // The "google" saved above belongs to an earlier sign-in and must not survive this one.
    EXPECT_FALSE(store->containsKey("brenvik.signin.via"));
    EXPECT_FALSE(completion.pendingTotpToken);
    EXPECT_EQ(afterSignInCalls, 1);
}

// No device is trusted yet, so the body has no deviceToken entries; asking to trust this device
// adds trustDevice, the device name and the platform.
TEST_F(SignInCompletionTest, SignInWithTokenTrustsTheDeviceWhenAsked) {
    runTask(prefs.setTenant(QStringLiteral("t-old")));
    peer.then(HttpPeer::json(signInAnswer()));
    runTask(completion.signInWithToken("link:browser", QString("123456"), true));
    EXPECT_EQ(
        platform::dumpJson(sentBody()),
        R"({"confirm":true,"totp":"123456","trustDevice":true,"deviceName":"Brenvik on Mac","platform":"macos"})");
    // No purchase: the business chosen before stays; no trusted-device token came, none is stored.
    EXPECT_EQ(prefs.tenant(), QString("t-old"));
    EXPECT_TRUE(runTask(auth.accounts().trustedTokens(QString("ann@example.com"))).isEmpty());
    EXPECT_EQ(afterSignInCalls, 1);
}

// Nothing may be written until the whole answer has been accepted. All four cases run against the
// same earlier state, which must be unchanged after each of them.
TEST_F(SignInCompletionTest, FailedSignInStoresNothing) {
    struct Case {
        const char* name;
        HttpPeer::Script answer;
        QString code;
    };
    // The spoiled answers still carry a good purchase and a trusted token. If either were stored
    // before the user and tokens had been checked, the comparisons below would differ.
    Json purchase = signInAnswer();
    purchase["purchase"] = Json{{"tenant", "t-9"}};
    purchase["trustedDevice"] = "dt-new";
    const std::vector<Case> cases = {
        {"authenticator code needed",
         HttpPeer::json(Json{{"error", {{"code", "totp_required"}, {"message", "Enter your code."}}}}, 403),
         "totp_required"},
        {"user is a text", HttpPeer::json(answerWith(purchase, "user", "u-1")), "invalid_answer"},
        {"absurd lifetime", HttpPeer::json(answerWith(purchase, "expiresIn", -30)), "invalid_answer"},
        {"no refresh token", HttpPeer::json(answerWithout(purchase, "refreshToken")), "invalid_answer"},
    };
    // Fills every record that a successful sign-in would replace or remove, so that an unwanted
    // deletion shows up as well as an unwanted write.
    runTask(auth.accounts().trust(QStringLiteral("ann@example.com"), QStringLiteral("dt-old")));
    runTask(saveLastEmail(prefs, QStringLiteral("ann@example.com")));
    runTask(saveSignInVia(prefs, QStringLiteral("microsoft")));
    runTask(prefs.setTenant(QStringLiteral("t-old")));
    // Both snapshots must be taken after the records above are set and before the first attempt.
    const QMap<QString, QString> secretsBefore = secrets->items;
    const QByteArray prefsBefore = prefsFile();
    completion.pendingTotpToken = QStringLiteral("link-waiting");

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        peer.then(c.answer);
        const ApiException error = signInFailure(completion.signInWithToken("mail-token-1"));
        EXPECT_EQ(error.code(), c.code);
        EXPECT_FALSE(auth.tokens());
        EXPECT_EQ(secrets->items, secretsBefore);
        EXPECT_EQ(prefsFile(), prefsBefore);
        // The waiting token is dropped only on success. After totp_required it has to be still
        // there.
        EXPECT_EQ(completion.pendingTotpToken, QString("link-waiting"));
        EXPECT_EQ(afterSignInCalls, 0);
    }
}

// Covers sign-ins whose account and tokens are already at hand, so completion only records them
// and sends nothing. useSignIn leaves the saved provider and the waiting token alone;
// usePhoneSignIn removes both and notes "phone" as the last method.
TEST_F(SignInCompletionTest, UsingAReadySignIn) {
    struct Case {
        const char* name;
        bool phone;
        std::optional<QString> via;
        std::optional<QString> method;
    };
    // The order matters because the cases share one store: the first expects no last method, and
    // the phone case writes one.
    const std::vector<Case> cases = {
        {"password or passkey", false, QString("google"), std::nullopt},
        {"phone", true, std::nullopt, QString("phone")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again in each case, so that both start with a provider and a waiting token that
        // could be removed.
        runTask(saveSignInVia(prefs, QStringLiteral("google")));
        completion.pendingTotpToken = QStringLiteral("link-waiting");
        // The counter runs on across the cases, so each one checks for one more call and not for a
        // fixed total.
        const int callsBefore = afterSignInCalls;
        SignedIn signedIn;
        signedIn.account =
            Account::fromJson(Json{{"id", "u-3"}, {"email", c.phone ? "cy@example.com" : "di@example.com"}});
        signedIn.tokens = Tokens{"acc-3", "ref-3", inSeconds(600)};

        if (c.phone)
            runTask(completion.usePhoneSignIn(signedIn));
        else
            runTask(completion.useSignIn(signedIn));

        EXPECT_EQ(lastEmail(prefs), signedIn.account.email);
        EXPECT_EQ(store->getString("brenvik.signin.via"), c.via);
        EXPECT_EQ(store->getString("brenvik.signin.last"), c.method);
        EXPECT_EQ(completion.pendingTotpToken.has_value(), !c.phone);
        ASSERT_TRUE(auth.tokens());
        EXPECT_EQ(auth.tokens()->accessToken, "acc-3");
        EXPECT_EQ(afterSignInCalls, callsBefore + 1);
        EXPECT_TRUE(peer.seen().empty());
    }
}
