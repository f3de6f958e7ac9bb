// Sign-in completion against the cloud stand-in: every kind of one-time token, the phone code, the
// authenticator code, trusted devices and a purchase made while signing in.

#include "brenvik_app/src/cloud/tests/standin_client.h"

#include "brenvik_app/src/account_store.h"
#include "brenvik_app/src/cloud/auth.h"
#include "brenvik_app/src/cloud/sign_in_completion.h"
#include "brenvik_app/src/cloud/sign_in_records.h"

#include "platform/testing/memory_secure_store.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

using namespace brenvik;
using namespace brenvik::standin_client;
using platform::testing::CloudStandin;
using platform::testing::MemorySecureStore;
using platform::testing::runTask;

namespace {

// A free coroutine, not a coroutine lambda: the pointer is a parameter and so is copied into the
// coroutine's frame, while a lambda's captures would stay in the lambda object. The caller keeps
// the int alive until the task has run.
QCoro::Task<void> signInTestCount(int* calls) {
    ++*calls;
    co_return;
}

class StandinSignIn : public StandinClientTest {
protected:
    void SetUp() override {
        // A token at hand: sign-in requests must go without it all the same.
        api->tokenSource = [] { return standinAccessToken(QStringLiteral("left-over-access")); };
        completion.afterSignIn = [this] { return signInTestCount(&afterSignInCalls); };
    }

    // Reads the test's clock, not the system's, so an expiry can be compared exactly: a 900 s
    // token must end at now().addSecs(900) as long as nothing advances `clock` in between.
    QDateTime now() const { return QDateTime::fromMSecsSinceEpoch(clock.nowMs(), Qt::LocalTime); }

    // The one request since the last look; fails the test when it carried a bearer token.
    Json onlyRequest() {
        // Taking the record also empties it, so the next call sees only what came later. Whatever
        // a test sends beforehand has to be dropped with clearRequests(), or the count of one
        // fails.
        const Json requests = cloud->requests();
        cloud->clearRequests();
        EXPECT_EQ(requests.size(), 1u) << requests.dump();
        // The size check above does not stop the function, and back() on an empty array is
        // undefined. The empty object lets the caller's value() lookups fall back to their
        // defaults.
        if (requests.empty())
            return Json::object();
        EXPECT_EQ(clientHeaders(requests.back()).count("authorization"), 0u);
        return requests.back();
    }

    // The account the stand-in sees behind an access token, or the refusal's code.
    QString ownerOf(const QString& accessToken) {
        try {
            const Json me =
                runTask(makeControlApi(*api, accessToken)->send("GET", QStringLiteral("/api/me")));
            return platform::toQString(me.at("user").value("id", std::string()));
        } catch (const ApiException& error) {
            return error.code();
        }
    }

    // Holds only until the first completed sign-in of a test, because the hook's count is never
    // reset and the last address outlives clearTokens().
    void expectNothingStored() {
        EXPECT_FALSE(auth.tokens());
        EXPECT_TRUE(secrets->items.isEmpty()) << secrets->items.keys().join(", ").toStdString();
        EXPECT_FALSE(lastEmail(prefs));
        EXPECT_EQ(afterSignInCalls, 0);
    }

    // The order of these members matters: `auth` is built from *api and `secrets`, and
    // `completion` from `api` and `auth`. Members are initialized in the order of declaration and
    // destroyed in reverse, so each one outlives those built on it.
    std::unique_ptr<ControlApi> api = apiAt(cloud->url());
    std::shared_ptr<MemorySecureStore> secrets = std::make_shared<MemorySecureStore>();
    Auth auth{*api, prefs, secrets, clock, timers};
    SignInCompletion completion{*api, auth, auth.accounts(), prefs};
    int afterSignInCalls = 0;
};

// Sets the flag alone. The device name and platform that the expected body lists are sent without
// the test supplying them.
DeviceTrust signInTestTrustingDevice() {
    DeviceTrust device;
    device.trustDevice = true;
    return device;
}

} // namespace

TEST_F(StandinSignIn, EachKindOfTokenCompletesAtItsRoute) {
    struct Case {
        // A function, not a ready string, so that the sign-in is prepared just before its own case
        // runs; otherwise all the pending browser sign-ins would be set up at once while the table
        // is built.
        const char* name;
        // Makes the sign-in wait at the stand-in and gives the app's token for it.
        std::function<QString()> token;
        DeviceTrust device;
        std::optional<QString> side;
        std::optional<QString> totp;
        QString path;
        // The record shows secrets as "***", so this comparison proves which fields were sent and
        // that no others were, but not the secret values. ownerOf() covers those indirectly.
        Json body;
        QString account;
        bool trusted;
    };
    // The form of the token selects the route. A bare token and "link:browser" both go to
    // login-link/confirm, "business:browser" goes to business-browser/complete, and both "oauth:"
    // forms go to oauth/complete.
    const std::vector<Case> cases = {
        {"e-mail link",
         [this] { return cloud->loginLinkToken(ownerId); },
         {},
         std::nullopt,
         std::nullopt,
         "/api/auth/login-link/confirm",
         Json{{"token", "***"}, {"confirm", true}},
         ownerId,
         false},
        {"e-mail link trusting the device", [this] { return cloud->loginLinkToken(ownerId); },
         signInTestTrustingDevice(), QStringLiteral("business"), std::nullopt, "/api/auth/login-link/confirm",
         Json{{"token", "***"},
              {"confirm", true},
              {"trustDevice", true},
              {"deviceName", "Brenvik on Mac"},
              {"platform", "macos"},
              {"side", "business"}},
         ownerId, true},
        {"two-step account with its code",
         [this] { return cloud->loginLinkToken(twoStepId); },
         {},
         std::nullopt,
         twoStepCode,
         "/api/auth/login-link/confirm",
         Json{{"token", "***"}, {"confirm", true}, {"totp", "***"}},
         twoStepId,
         false},
        {"link opened in the browser",
         [this] {
             cloud->pendBrowserSignIn(driverId, QStringLiteral("link"));
             return QStringLiteral("link:browser");
         },
         {},
         std::nullopt,
         std::nullopt,
         "/api/auth/login-link/confirm",
         Json{{"confirm", true}},
         driverId,
         false},
        {"business sign-in in the browser",
         [this] {
             cloud->pendBrowserSignIn(ownerId, QStringLiteral("business"));
             return QStringLiteral("business:browser");
         },
         {},
         QStringLiteral("business"),
         std::nullopt,
         "/api/auth/business-browser/complete",
         Json{{"side", "business"}},
         ownerId,
         false},
        {"OAuth finished in the browser",
         [this] {
             cloud->pendBrowserSignIn(driverId, QStringLiteral("oauth"));
             return QStringLiteral("oauth:browser");
         },
         {},
         std::nullopt,
         std::nullopt,
         "/api/auth/oauth/complete",
         Json::object(),
         driverId,
         false},
        {"OAuth in the app",
         [this] {
             // The code is issued for this verifier, and both travel in one string:
             // "oauth:app:<code>:verifier-4f1c9a" has to arrive as separate "code" and "verifier"
             // fields.
             const QString verifier = QStringLiteral("verifier-4f1c9a");
             return QStringLiteral("oauth:app:") + cloud->oauthCode(ownerId, verifier) + QLatin1Char(':') +
                    verifier;
         },
         {},
         std::nullopt,
         std::nullopt,
         "/api/auth/oauth/complete",
         Json{{"code", "***"}, {"verifier", "***"}},
         ownerId,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString token = c.token();
        // Drops whatever preparing the token left in the record, so that onlyRequest() below
        // counts the completion alone.
        cloud->clearRequests();
        const SignedIn signedIn = runTask(api->completeSignIn(token, c.device, c.side, c.totp));
        EXPECT_EQ(signedIn.account.id, c.account);
        EXPECT_FALSE(signedIn.account.email.isEmpty());
        EXPECT_EQ(signedIn.tokens.expiresAt, now().addSecs(900));
        EXPECT_EQ(signedIn.trustedDevice.has_value(), c.trusted);
        EXPECT_FALSE(signedIn.purchase);

        const Json seen = onlyRequest();
        EXPECT_EQ(seen.value("path", std::string()), c.path.toStdString());
        // A request recorded without a body would give null here, which is not equal to the empty
        // object expected for the OAuth sign-in finished in the browser.
        EXPECT_EQ(seen.value("body", Json()), c.body);
        EXPECT_EQ(seen.value("status", 0), 200);
        // The tokens are the stand-in's own, for that account.
        EXPECT_EQ(ownerOf(signedIn.tokens.accessToken), c.account);
    }
}

TEST_F(StandinSignIn, RefusedCompletionsCarryTheStandinsCode) {
    const QString spent = cloud->loginLinkToken(ownerId);
    // This sign-in succeeds and thereby spends the link that the first case presents again.
    runTask(api->completeSignIn(spent));
    const QString verifier = QStringLiteral("verifier-right");
    const QString wrongVerifier = QStringLiteral("oauth:app:") + cloud->oauthCode(ownerId, verifier) +
                                  QStringLiteral(":verifier-wrong");
    struct Case {
        const char* name;
        std::function<QString()> token;
        std::optional<QString> totp;
        int status;
        QString code;
    };
    const std::vector<Case> cases = {
        {"a link used before", [&spent] { return spent; }, std::nullopt, 401, "invalid_token"},
        {"two-step account without its code", [this] { return cloud->loginLinkToken(twoStepId); },
         std::nullopt, 401, "totp_required"},
        {"two-step account with a wrong code", [this] { return cloud->loginLinkToken(twoStepId); },
         QStringLiteral("135790"), 401, "invalid_totp"},
        {"OAuth with another verifier", [&wrongVerifier] { return wrongVerifier; }, std::nullopt, 400,
         "invalid_verifier"},
        {"browser sign-in nobody finished", [] { return QStringLiteral("link:browser"); }, std::nullopt, 401,
         "invalid_signin"},
        {"link past its time",
         [this] {
             const QString link = cloud->loginLinkToken(ownerId);
             cloud->advanceClock(15 * 60 + 1);
             return link;
         },
         std::nullopt, 401, "token_expired"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString token = c.token();
        const ApiException error = standinRefusal(api->completeSignIn(token, {}, std::nullopt, c.totp));
        EXPECT_EQ(error.status(), c.status);
        EXPECT_EQ(error.code(), c.code);
        EXPECT_FALSE(error.message().isEmpty());
    }
}

TEST_F(StandinSignIn, PhoneCodesSignInWithTheStandinsLifetime) {
    // An access lifetime of its own, so that a default cannot pass for it.
    cloud->setLifetimes(Json{{"access", 1234}});
    const CloudStandin::PhoneChallenge driver = cloud->phoneChallenge(driverId);
    cloud->clearRequests();
    const SignedIn signedIn = runTask(api->confirmPhone(driver.challengeToken, driver.code, std::nullopt));
    EXPECT_EQ(signedIn.account.id, driverId);
    EXPECT_EQ(signedIn.account.phone, "+447700900104");
    EXPECT_EQ(signedIn.tokens.expiresAt, now().addSecs(1234));
    EXPECT_FALSE(signedIn.trustedDevice);
    EXPECT_EQ(onlyRequest().value("body", Json()), (Json{{"challenge_token", "***"}, {"code", "***"}}));
    EXPECT_EQ(ownerOf(signedIn.tokens.accessToken), driverId);

    const CloudStandin::PhoneChallenge other = cloud->phoneChallenge(driverId);
    // The issued code is not known beforehand, so a fixed wrong one could match it by chance. If
    // the code is 000000 the test sends 111111, and for any other code it sends 000000.
    const QString wrong =
        other.code == QStringLiteral("000000") ? QStringLiteral("111111") : QStringLiteral("000000");
    const ApiException refused = standinRefusal(api->confirmPhone(other.challengeToken, wrong, std::nullopt));
    EXPECT_EQ(refused.status(), 400);
    EXPECT_EQ(refused.code(), "invalid_code");

    // The two-step account also needs its authenticator code; the challenge stays usable until then.
    const CloudStandin::PhoneChallenge twoStep = cloud->phoneChallenge(twoStepId);
    EXPECT_EQ(standinRefusal(api->confirmPhone(twoStep.challengeToken, twoStep.code, std::nullopt)).code(),
              "totp_required");
    // Removes the refused attempt from the record; without this onlyRequest() would find two
    // requests.
    cloud->clearRequests();
    const SignedIn confirmed = runTask(api->confirmPhone(twoStep.challengeToken, twoStep.code, twoStepCode));
    EXPECT_EQ(confirmed.account.id, twoStepId);
    EXPECT_EQ(onlyRequest().value("body", Json()),
              (Json{{"challenge_token", "***"}, {"code", "***"}, {"totp", "***"}}));
}

TEST_F(StandinSignIn, TokenSignInSendsTheRememberedAddressesTrustedDeviceFirstAndAtMostTen) {
    const QString first = cloud->loginLinkToken(twoStepId);
    // The refusal must not spend the link, as the same one is presented again below with the code.
    const ApiException needsCode = standinRefusal(completion.signInWithToken(first));
    EXPECT_EQ(needsCode.code(), "totp_required");
    expectNothingStored();

    // With the code, trusting this device: the stand-in hands out a trusted-device token.
    runTask(completion.signInWithToken(first, twoStepCode, true));
    ASSERT_TRUE(auth.tokens());
    EXPECT_EQ(lastEmail(prefs), twoStepEmail);
    EXPECT_EQ(afterSignInCalls, 1);
    const std::optional<QString> trusted = runTask(auth.accounts().trustedTokenFor(twoStepEmail));
    ASSERT_TRUE(trusted);
    EXPECT_EQ(ownerOf(auth.tokens()->accessToken), twoStepId);
    // Clears the session but not the remembered address or the trusted-device token, both of which
    // the second sign-in depends on.
    runTask(auth.clearTokens());

    // Eleven addresses trusted later come first in the index: only the remembered address puts the real
    // token among the ten that go out (the stand-in refuses more than ten).
    for (int i = 0; i < 11; ++i)
        runTask(auth.accounts().trust(QStringLiteral("someone%1@example.test").arg(i),
                                      QStringLiteral("trusted-elsewhere-%1").arg(i)));
    const QString second = cloud->loginLinkToken(twoStepId);
    cloud->clearRequests();
    // No authenticator code is given, so this succeeds only if the real trusted-device token is
    // among those sent; otherwise it would fail with totp_required like the first attempt.
    runTask(completion.signInWithToken(second));
    ASSERT_TRUE(auth.tokens());
    EXPECT_EQ(ownerOf(auth.tokens()->accessToken), twoStepId);
    EXPECT_EQ(afterSignInCalls, 2);
    const std::vector<Json> confirms = recorded("POST", QStringLiteral("/api/auth/login-link/confirm"));
    // Exactly one confirmation shows that the sign-in passed at the first try. The check is fatal
    // because confirms[0] is read next.
    ASSERT_EQ(confirms.size(), 1u);
    EXPECT_EQ(confirms[0].value("status", 0), 200);
    // Without trusting the device again, no device name or platform goes along.
    EXPECT_FALSE(confirms[0].at("body").contains("trustDevice"));
    EXPECT_FALSE(confirms[0].at("body").contains("deviceName"));
    EXPECT_TRUE(confirms[0].at("body").contains("deviceTokens"));
}

TEST_F(StandinSignIn, APurchaseMadeWhileSigningInChoosesItsBusiness) {
    // Starts from a different business, so that "biz_cafe" below can only have come from the
    // purchase attached to the link.
    runTask(prefs.setTenant(QStringLiteral("biz_bakery")));
    const QString bought = cloud->loginLinkToken(ownerId, Json{{"tenant", "biz_cafe"}});
    runTask(completion.signInWithToken(bought));
    EXPECT_EQ(prefs.tenant(), "biz_cafe");
    EXPECT_EQ(afterSignInCalls, 1);

    // A sign-in without a purchase leaves the choice alone.
    runTask(completion.signInWithToken(cloud->loginLinkToken(ownerId)));
    EXPECT_EQ(prefs.tenant(), "biz_cafe");
    // The hook runs once per completed sign-in, with or without a purchase.
    EXPECT_EQ(afterSignInCalls, 2);
}
