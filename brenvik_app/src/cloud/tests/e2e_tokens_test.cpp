// The token keeper against the cloud stand-in's real tokens: renewal before the stand-in lets a token
// expire, rotation, two keepers on one stored sign-in, late renewals and signing out.

#include "brenvik_app/src/cloud/tests/standin_client.h"

#include "brenvik_app/src/account_store.h"
#include "brenvik_app/src/cloud/auth.h"
#include "brenvik_app/src/cloud/device_sign_in.h"

#include "platform/async/wakeup.h"
#include "platform/secure/file_secret_store.h"
#include "platform/testing/memory_secure_store.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

using namespace brenvik;
using namespace brenvik::standin_client;
using namespace std::chrono_literals;
using platform::testing::CloudStandin;
using platform::testing::MemorySecureStore;
using platform::testing::runTask;

namespace {

QCoro::Task<void> tokensTestAwaitWake(platform::Wakeup* wakeup) {
    co_await wakeup->wait();
}

class StandinTokens : public StandinClientTest {
protected:
    std::shared_ptr<MemorySecureStore> secrets = std::make_shared<MemorySecureStore>();
    std::unique_ptr<ControlApi> api = apiAt(cloud->url());
    std::unique_ptr<Auth> auth = std::make_unique<Auth>(*api, prefs, secrets, clock, timers);

    // Signs the account in at the stand-in and hands the tokens to the keeper.
    SignedIn signIn(Auth& keeper, const QString& account) {
        const SignedIn signedIn = signInAs(keeper.api(), account);
        runTask(keeper.setTokens(signedIn.tokens));
        return signedIn;
    }

    QDateTime now() const { return QDateTime::fromMSecsSinceEpoch(clock.nowMs(), Qt::LocalTime); }

    // The statuses the stand-in gave the refresh requests, oldest first.
    std::vector<int> refreshStatuses() {
        std::vector<int> statuses;
        for (const Json& request : recorded("POST", QStringLiteral("/api/auth/refresh")))
            statuses.push_back(request.value("status", -1));
        return statuses;
    }

    // GET /api/me with the keeper's token: the account id the stand-in saw, or the refusal's code.
    QString whoAmI(ControlApi& through) {
        try {
            const Json me = runTask(through.send("GET", QStringLiteral("/api/me")));
            return platform::toQString(me.at("user").value("id", std::string()));
        } catch (const ApiException& error) {
            return error.code();
        }
    }
};

// A keeper of its own over the stand-in, as a second running copy of the application would have.
struct SecondKeeper {
    SecondKeeper(const QUrl& base, ControlApi::Options options, const QString& prefsPath,
                 std::shared_ptr<platform::SecureStore> secrets, const platform::Clock& clock)
        : api(base, std::move(options))
        , prefs(KeyValueStore::open(prefsPath))
        , timers(clock)
        , auth(api, prefs, std::move(secrets), clock, timers) {}

    ControlApi api;
    // Its own view of the same preferences file.
    Prefs prefs;
    platform::ClockTimers timers;
    Auth auth;
};

// Everything a signed-in person leaves on this device besides the keeper's own tokens.
struct SignInTraces {
    SignedIn signedIn;
    SignedIn parked;
    CloudStandin::DeviceCredential credential;
    QString customerRefresh = QStringLiteral("customer-edition-refresh-7f3a");
};

} // namespace

TEST_F(StandinTokens, RenewsBeforeTheStandinLetsTheAccessTokenExpire) {
    const SignedIn first = signIn(*auth, ownerId);
    EXPECT_EQ(first.tokens.expiresAt, now().addSecs(900));

    advanceBoth(839s);
    EXPECT_TRUE(auth->renewalScheduled());
    EXPECT_TRUE(refreshStatuses().empty());

    // 60 s before the end the timer renews; renew() joins the renewal it started.
    advanceBoth(1s);
    EXPECT_TRUE(runTask(auth->renew()));
    EXPECT_EQ(refreshStatuses(), std::vector<int>{200});
    const Tokens renewed = *auth->tokens();
    EXPECT_NE(renewed.accessToken, first.tokens.accessToken);
    EXPECT_NE(renewed.refreshToken, first.tokens.refreshToken);
    EXPECT_EQ(renewed.expiresAt, now().addSecs(900));
    EXPECT_EQ(secrets->items.value("brenvik.refresh"), renewed.refreshToken);
    EXPECT_EQ(secrets->items.value("brenvik.access"), renewed.accessToken);
    EXPECT_TRUE(auth->renewalScheduled());

    // Past the first token's end the stand-in refuses it, while the client's requests go on.
    advanceBoth(61s);
    EXPECT_EQ(whoAmI(*makeControlApi(*api, first.tokens.accessToken)), "token_expired");
    EXPECT_EQ(whoAmI(*api), ownerId);
    EXPECT_EQ(refreshStatuses().size(), 1u);

    // The refresh token was rotated: the spent one is refused for good.
    const ApiException reused = standinRefusal(api->refresh(first.tokens.refreshToken));
    EXPECT_EQ(reused.status(), 401);
    EXPECT_EQ(reused.code(), "refresh_reused");
}

TEST_F(StandinTokens, TwoKeepersOnOneStoreNeverPresentASpentRefreshToken) {
    // Two copies of the application: one secret store (the keyring), one preferences file read by both.
    SecondKeeper other(cloud->url(), apiOptions(), prefsPath, secrets, clock);
    const SignedIn shared = signInAs(*api, ownerId);
    runTask(auth->setTokens(shared.tokens));
    runTask(other.auth.setTokens(shared.tokens));

    // This copy renews; the other finds the newer stored tokens with time left and takes them over.
    EXPECT_TRUE(runTask(auth->renew()));
    EXPECT_TRUE(runTask(other.auth.renew()));
    EXPECT_EQ(refreshStatuses().size(), 1u);
    EXPECT_EQ(other.auth.tokens()->refreshToken, auth->tokens()->refreshToken);

    // This copy renews again; 880 s later the stored access token has only 20 s left, so the other
    // renews itself, with the stored refresh token instead of its own spent one. A spent token would be
    // refused, and after more than 10 s the stand-in would end the whole sign-in.
    EXPECT_TRUE(runTask(auth->renew()));
    const QString storedBefore = secrets->items.value("brenvik.refresh");
    cloud->advanceClock(880);
    clock.advance(880s);
    EXPECT_TRUE(runTask(other.auth.renew()));
    EXPECT_NE(other.auth.tokens()->refreshToken, storedBefore);
    EXPECT_EQ(secrets->items.value("brenvik.refresh"), other.auth.tokens()->refreshToken);

    // Now the first one's refresh token is the spent one: it takes the other's tokens over.
    EXPECT_TRUE(runTask(auth->renew()));
    EXPECT_EQ(auth->tokens()->accessToken, other.auth.tokens()->accessToken);
    EXPECT_EQ(refreshStatuses(), (std::vector<int>{200, 200, 200}));
    EXPECT_EQ(whoAmI(*api), ownerId);
    EXPECT_EQ(whoAmI(other.api), ownerId);
    EXPECT_FALSE(auth->endedMessage());
    EXPECT_FALSE(other.auth.endedMessage());
}

TEST_F(StandinTokens, TwoCopiesOnTheOwnerOnlyTokenFileNeverPresentASpentRefreshToken) {
    // Without a keyring each copy of the application reads and writes the same token file itself.
    const QString tokenFile = dir.path() + QStringLiteral("/tokens.json");
    const std::unique_ptr<ControlApi> firstApi = apiAt(cloud->url());
    Auth first(*firstApi, prefs, std::make_shared<platform::FileSecretStore>(tokenFile), clock, timers);
    SecondKeeper other(cloud->url(), apiOptions(), prefsPath,
                       std::make_shared<platform::FileSecretStore>(tokenFile), clock);
    const SignedIn shared = signInAs(first.api(), ownerId);
    runTask(first.setTokens(shared.tokens));
    runTask(other.auth.setTokens(shared.tokens));

    EXPECT_TRUE(runTask(first.renew()));
    EXPECT_TRUE(runTask(other.auth.renew()));
    EXPECT_EQ(refreshStatuses(), std::vector<int>{200});
    ASSERT_TRUE(other.auth.tokens());
    EXPECT_EQ(other.auth.tokens()->refreshToken, first.tokens()->refreshToken);
    EXPECT_FALSE(other.auth.endedMessage());
}

TEST_F(StandinTokens, AFailedSaveNeverSendsTheKeeperBackToItsSpentRefreshToken) {
    const SignedIn first = signIn(*auth, ownerId);
    // The keyring fails while the timer renews: the new tokens are held in memory only.
    secrets->failing = true;
    advanceBoth(840s);
    EXPECT_TRUE(runTask(auth->renew()));
    EXPECT_TRUE(auth->signInNotKept());
    const Tokens renewed = *auth->tokens();
    secrets->failing = false;
    // The keyring still holds the first sign-in, whose refresh token the stand-in has spent.
    EXPECT_EQ(secrets->items.value("brenvik.refresh"), first.tokens.refreshToken);

    // The next renewal goes on from the tokens held: presenting the stale stored token would end the
    // sign-in at the stand-in.
    advanceBoth(840s);
    EXPECT_TRUE(runTask(auth->renew()));
    EXPECT_EQ(refreshStatuses(), (std::vector<int>{200, 200}));
    ASSERT_TRUE(auth->tokens());
    EXPECT_FALSE(auth->endedMessage());
    EXPECT_NE(auth->tokens()->refreshToken, renewed.refreshToken);
    EXPECT_EQ(whoAmI(*api), ownerId);
    EXPECT_EQ(secrets->items.value("brenvik.refresh"), auth->tokens()->refreshToken);
    EXPECT_FALSE(auth->signInNotKept());
}

TEST_F(StandinTokens, ALateRenewalAfterSigningOutAndInChangesNothing) {
    struct Case {
        const char* name;
        // Signing out at the cloud ends the renewal's sign-in there too: the late answer is a refusal.
        bool signOutAtTheCloud;
        int lateStatus;
    };
    const std::vector<Case> cases = {{"signed out", true, 401}, {"tokens cleared", false, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        signIn(*auth, ownerId);
        cloud->clearRequests();
        CloudStandin::Fault slow;
        slow.method = "POST";
        slow.path = QStringLiteral("/api/auth/refresh");
        slow.kind = CloudStandin::FaultKind::delay;
        slow.delay = 1500ms;
        slow.count = 1;
        cloud->fault(slow);

        QCoro::Task<bool> late = auth->renew();
        if (c.signOutAtTheCloud)
            runTask(auth->signOut());
        else
            runTask(auth->clearTokens());
        EXPECT_FALSE(auth->tokens());
        const SignedIn again = signIn(*auth, ownerId);
        const int generation = auth->generation();

        runTask(std::move(late));
        EXPECT_EQ(refreshStatuses(), std::vector<int>{c.lateStatus});
        EXPECT_EQ(auth->generation(), generation);
        EXPECT_EQ(auth->tokens()->accessToken, again.tokens.accessToken);
        EXPECT_EQ(auth->tokens()->refreshToken, again.tokens.refreshToken);
        EXPECT_EQ(secrets->items.value("brenvik.refresh"), again.tokens.refreshToken);
        EXPECT_EQ(secrets->items.value("brenvik.access"), again.tokens.accessToken);
        EXPECT_FALSE(auth->endedMessage());
        EXPECT_EQ(whoAmI(*api), ownerId);
        runTask(auth->clearTokens());
    }
}

namespace {

// The signed-out device as a test reads it: the secret store and the preferences file, byte by byte.
class StandinSignOut : public StandinClientTest {
protected:
    QString secretsPath = dir.path() + QStringLiteral("/secrets.json");
    std::shared_ptr<platform::FileSecretStore> secrets =
        std::make_shared<platform::FileSecretStore>(secretsPath);
    std::unique_ptr<ControlApi> api = apiAt(cloud->url());
    Auth auth{*api, prefs, secrets, clock, timers};

    // The owner signed in, saved as the active account with a parked refresh token, a customer-edition
    // refresh token, the current business and passkey sign-in with a device credential at the stand-in.
    SignInTraces signInWithEverything() {
        SignInTraces traces;
        traces.signedIn = signInAs(*api, ownerId);
        runTask(auth.setTokens(traces.signedIn.tokens));
        runTask(auth.accounts().remember(traces.signedIn.account));
        traces.parked = signInAs(*api, ownerId);
        runTask(secrets->write(QStringLiteral("brenvik.") + AccountStore::refreshTokenKey(ownerId),
                               traces.parked.tokens.refreshToken));
        runTask(secrets->write(QStringLiteral("brenvik.customer.refresh"), traces.customerRefresh));
        runTask(prefs.setTenant(QStringLiteral("biz_bakery")));
        traces.credential = cloud->deviceCredential(ownerId);
        DeviceSignIn& device = auth.deviceSignIn();
        runTask(device.setFlag(ownerId, QStringLiteral("passkey")));
        runTask(device.setSession(ownerId, traces.credential.id));
        runTask(device.setUser(ownerId));
        // What the search below looks for is really there before the sign-out.
        EXPECT_TRUE(standinFileBytes(secretsPath).contains(traces.signedIn.tokens.refreshToken.toUtf8()));
        EXPECT_TRUE(standinFileBytes(prefsPath).contains(traces.credential.id.toUtf8()));
        return traces;
    }

    void expectNothingLeft(const SignInTraces& traces) {
        EXPECT_FALSE(auth.tokens());
        EXPECT_FALSE(auth.endedMessage());
        EXPECT_FALSE(auth.renewalScheduled());
        EXPECT_TRUE(auth.accounts().accounts().isEmpty());
        EXPECT_FALSE(auth.accounts().active());
        const DeviceSignIn& device = auth.deviceSignIn();
        EXPECT_EQ(device.kind(ownerId), "declined");
        EXPECT_FALSE(device.sessionFlag(ownerId));
        EXPECT_FALSE(device.user());

        // The next run of the application reads both stores afresh.
        platform::FileSecretStore reread(secretsPath);
        for (const QString& key :
             {QStringLiteral("brenvik.refresh"), QStringLiteral("brenvik.access"),
              QStringLiteral("brenvik.access.until"), QStringLiteral("brenvik.customer.refresh"),
              QStringLiteral("brenvik.") + AccountStore::refreshTokenKey(ownerId)})
            EXPECT_FALSE(runTask(reread.read(key))) << key.toStdString();
        const auto prefsAgain = KeyValueStore::open(prefsPath);
        for (const char* key : {"brenvik.tenant", "brenvik.accounts", "brenvik.accounts.active",
                                "brenvik.device_signin.user", "brenvik.refresh", "brenvik.access"})
            EXPECT_FALSE(prefsAgain->containsKey(QString::fromLatin1(key))) << key;

        const QByteArray files = standinFileBytes(secretsPath) + standinFileBytes(prefsPath);
        for (const QString& secret :
             {traces.signedIn.tokens.accessToken, traces.signedIn.tokens.refreshToken,
              traces.parked.tokens.refreshToken, traces.customerRefresh, traces.credential.id})
            EXPECT_FALSE(files.contains(secret.toUtf8())) << "left behind: " << secret.toStdString();
    }
};

} // namespace

TEST_F(StandinSignOut, SignOutEndsTheSignInAtTheStandinAndLeavesNothingBehind) {
    const SignInTraces traces = signInWithEverything();
    cloud->clearRequests();

    runTask(auth.signOut());

    // The stand-in revoked the device credential and ended the session.
    const std::vector<Json> revoked =
        recorded("DELETE", QStringLiteral("/api/auth/device-credential/") + traces.credential.id);
    ASSERT_EQ(revoked.size(), 1u);
    EXPECT_EQ(revoked[0].value("status", 0), 200);
    const std::vector<Json> logout = recorded("POST", QStringLiteral("/api/auth/logout"));
    ASSERT_EQ(logout.size(), 1u);
    EXPECT_EQ(logout[0].value("status", 0), 200);
    // No live token has the credential's value any more (the control route answers 404 for that).
    EXPECT_THROW(cloud->revokeToken(traces.credential.refreshToken), std::runtime_error);
    const ApiException stale =
        standinRefusal(makeControlApi(*api, traces.signedIn.tokens.accessToken)->send("GET", "/api/me"));
    EXPECT_EQ(stale.status(), 401);
    EXPECT_EQ(standinRefusal(api->refresh(traces.signedIn.tokens.refreshToken)).status(), 401);

    expectNothingLeft(traces);
}

TEST_F(StandinSignOut, OfflineSignOutEndsAfterTheFiveSecondsOfPushAndLeavesNothingBehind) {
    const SignInTraces traces = signInWithEverything();
    platform::Wakeup pushStarted;
    platform::Wakeup never;
    auth.pushUnregister = [&pushStarted, &never]() -> QCoro::Task<void> {
        pushStarted.wake();
        co_await never.wait();
    };
    cloud->stop();

    QElapsedTimer elapsed;
    elapsed.start();
    QCoro::Task<void> signingOut = auth.signOut();
    // The device credential's revocation failed at once; push unregistering now has its 5 s.
    runTask(tokensTestAwaitWake(&pushStarted));
    clock.advance(5s - 1ms);
    timers.fireDue();
    EXPECT_FALSE(signingOut.isReady());
    EXPECT_TRUE(auth.tokens());
    clock.advance(1ms);
    timers.fireDue();
    runTask(std::move(signingOut));
    // Apart from the push limit (on the test's clock) nothing waited: refused connections fail at once.
    EXPECT_LT(elapsed.elapsed(), 5000);

    expectNothingLeft(traces);
    never.wake();
    // Lets the abandoned hook end within the test.
    QCoreApplication::processEvents();
}
