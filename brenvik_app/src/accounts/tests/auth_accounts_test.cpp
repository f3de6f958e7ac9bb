// The token keeper's parking and activation of saved accounts against the stand-in's real tokens.

#include "brenvik_app/src/accounts/tests/accounts_fixture.h"
#include "brenvik_app/src/cloud/device_sign_in.h"

#include "platform/async/wakeup.h"

#include <QCoreApplication>
#include <QElapsedTimer>

using namespace brenvik;
using namespace brenvik::accounts_testing;
using namespace std::chrono_literals;

namespace {

// Lets runTask wait on a wakeup. The task holds only the pointer, so the wakeup has to outlive it.
QCoro::Task<void> parkTestAwaitWake(platform::Wakeup* wakeup) {
    co_await wakeup->wait();
}

using AuthAccounts = AccountsTest;

} // namespace

// Parking moves the refresh token from the session's entry to one under the account's own key,
// then clears the session, so the account can come back later without a new sign-in.
TEST_F(AuthAccounts, ParkKeepsTheRefreshTokenForTheAccountAndForgetsTheSession) {
    const SignedIn owner = signIn(ownerId);
    setPref(tenantKey, QStringLiteral("biz_bakery"));
    runTask(secrets->write(QStringLiteral("brenvik.customer.refresh"), QStringLiteral("customer-token")));
    runTask(auth->deviceSignIn().setUser(ownerId));
    int notices = 0;
    auth->addListener([&notices] { ++notices; });
    // The generation is compared only for growth, so a park may raise it by more than one.
    const int generation = auth->generation();

    runTask(auth->park());
    EXPECT_FALSE(auth->tokens());
    EXPECT_GT(auth->generation(), generation);
    EXPECT_FALSE(auth->renewalScheduled());
    EXPECT_EQ(parkedToken(ownerId), owner.tokens.refreshToken);
    EXPECT_FALSE(auth->accounts().active());
    ASSERT_TRUE(saved(ownerId));
    EXPECT_TRUE(saved(ownerId)->signedIn) << "a parked account stays signed in";
    for (const char* key : {"brenvik.refresh", "brenvik.access", "brenvik.access.until"})
        EXPECT_FALSE(secrets->items.contains(key)) << key;
    // The customer's token and the chosen tenant are not part of the parked session, so a park
    // leaves both as they were.
    EXPECT_EQ(secrets->items.value("brenvik.customer.refresh"), "customer-token");
    EXPECT_EQ(pref(tenantKey), "biz_bakery");
    EXPECT_FALSE(auth->deviceSignIn().user());
    EXPECT_EQ(notices, 1);

    // Nothing held: nothing to park, nobody told.
    runTask(auth->park());
    // The count stays at 1 and the parked token survives: a second park must not overwrite it with
    // the empty session.
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(parkedToken(ownerId), owner.tokens.refreshToken);
}

TEST_F(AuthAccounts, CurrentRefreshTokenPrefersOnlyAnotherCopysNewerToken) {
    EXPECT_FALSE(runTask(auth->currentRefreshToken())) << "no session";
    const SignedIn first = signIn(ownerId);
    advanceBoth(std::chrono::seconds(900 - 60));
    // The renewal replaces the first token, which gives the cases below both a spent token and a
    // held one.
    ASSERT_TRUE(runTask(auth->renew()));
    const QString held = auth->tokens()->refreshToken;
    // If the two were equal, the spent-token case could not be told from the held-token case.
    ASSERT_NE(held, first.tokens.refreshToken);

    struct Case {
        const char* what;
        std::optional<QString> stored;
        QString expected;
    };
    // The stored token wins only when it is neither the held one nor one this keeper has already
    // spent. Otherwise a stale entry in the store would bring back a token that was used up.
    const std::vector<Case> cases{
        {"nothing stored", std::nullopt, held},
        {"another copy's newer token", QStringLiteral("newer-from-another-copy"), "newer-from-another-copy"},
        {"this keeper's own spent token", first.tokens.refreshToken, held},
        {"the held token", held, held},
    };
    for (const Case& item : cases) {
        runTask(secrets->write(QStringLiteral("brenvik.refresh"), item.stored));
        EXPECT_EQ(runTask(auth->currentRefreshToken()), item.expected) << item.what;
    }
}

TEST_F(AuthAccounts, ActivateSwitchesToTheParkedSessionAndParksTheOneInUse) {
    signIn(ownerId);
    runTask(auth->park());
    const SignedIn admin = signIn(adminId);
    // The baseline for the counter: the two real switches below bring it to counter + 2, and the
    // two calls that switch nothing add 0.
    const int counter = auth->accountCounter;
    int notices = 0;
    auth->addListener([&notices] { ++notices; });

    EXPECT_TRUE(runTask(auth->activate(ownerId)));
    EXPECT_EQ(whoAmI(), ownerId);
    EXPECT_EQ(auth->accounts().active(), ownerId);
    EXPECT_FALSE(parkedToken(ownerId)) << "the spent parked token is dropped";
    EXPECT_EQ(parkedToken(adminId), admin.tokens.refreshToken);
    // Activation exchanges the parked token for a new one, so the store must hold what the keeper
    // holds now and not the token that was parked.
    EXPECT_EQ(secrets->items.value("brenvik.refresh"), auth->tokens()->refreshToken);
    EXPECT_TRUE(auth->renewalScheduled());
    EXPECT_EQ(auth->accountCounter, counter + 1);
    // The switch parks one account and takes up another, yet listeners hear of it once.
    EXPECT_EQ(notices, 1);

    // Back again with the token the switch parked.
    EXPECT_TRUE(runTask(auth->activate(adminId)));
    EXPECT_EQ(whoAmI(), adminId);

    // Emptying the recorded requests makes refreshes() count just the two calls below, which must
    // both end without asking the cloud.
    cloud->clearRequests();
    EXPECT_TRUE(runTask(auth->activate(adminId))) << "the account in use";
    EXPECT_FALSE(runTask(auth->activate(QStringLiteral("acct_unknown")))) << "nothing parked";
    EXPECT_EQ(refreshes(), 0);
    EXPECT_EQ(auth->accountCounter, counter + 2);
}

TEST_F(AuthAccounts, ActivateSetsTheDeviceSignInUserOnlyWhereItIsSetUp) {
    signIn(ownerId);
    runTask(auth->park());
    signIn(adminId);
    runTask(auth->deviceSignIn().setUser(adminId));
    // The owner has no device sign-in here, so the switch must clear the user; keeping the admin
    // would leave device sign-in tied to an account no longer in use.
    ASSERT_FALSE(auth->deviceSignIn().isSetUp(ownerId));
    EXPECT_TRUE(runTask(auth->activate(ownerId)));
    EXPECT_FALSE(auth->deviceSignIn().user());
}

// A 401 or 403 is final: the account is marked signed out and its parked token dropped. A 502 says
// nothing about the token, so both stay for another try. In each case the caller gets the
// exception.
TEST_F(AuthAccounts, ARefusedParkedTokenSignsTheAccountOutAndReachesTheCaller) {
    struct Case {
        const char* what;
        int status;
        bool refused;
    };
    const std::vector<Case> cases{
        {"forbidden", 403, true}, {"revoked", 401, true}, {"server error", 502, false}};
    for (const Case& item : cases) {
        SCOPED_TRACE(item.what);
        // From the second round on, the admin of the round before is still in use and has to go
        // before the owner signs in.
        if (auth->tokens())
            runTask(auth->signOut());
        signIn(ownerId);
        runTask(auth->park());
        const std::optional<QString> parked = parkedToken(ownerId);
        ASSERT_TRUE(parked);
        const SignedIn admin = signIn(adminId);
        if (item.status == 401)
            cloud->revokeToken(*parked);
        else
            refuseRefresh(item.status);

        const ApiException error = standin_client::standinRefusal(auth->activate(ownerId));
        EXPECT_EQ(error.status(), item.status);
        ASSERT_TRUE(saved(ownerId));
        EXPECT_EQ(saved(ownerId)->signedIn, !item.refused);
        EXPECT_EQ(parkedToken(ownerId).has_value(), !item.refused);
        // The account in use is untouched either way.
        EXPECT_EQ(auth->accounts().active(), adminId);
        // The admin's token is still the one from its sign-in, so the failed switch neither parked
        // nor renewed the session in use.
        EXPECT_EQ(auth->tokens()->refreshToken, admin.tokens.refreshToken);
        EXPECT_EQ(whoAmI(), adminId);
        cloud->clearFaults();
    }
}

// A park waits for the push unregister, but only up to a limit, so a push service that hangs
// cannot keep the session open.
TEST_F(AuthAccounts, PushUnregisteringHoldsAParkAtMostFiveSecondsOnTheKeepersClock) {
    const SignedIn owner = signIn(ownerId);
    platform::Wakeup started;
    platform::Wakeup never;
    auth->pushUnregister = [&started, &never]() -> QCoro::Task<void> {
        started.wake();
        co_await never.wait();
    };
    QElapsedTimer elapsed;
    elapsed.start();
    QCoro::Task<void> parking = auth->park();
    // The clock moves only once the unregister is known to be running, so the time below counts
    // against a park that really waits.
    runTask(parkTestAwaitWake(&started));
    // At 4999 ms the park still waits and the tokens are still held; the next 1 ms makes it 5000
    // and lets the park finish.
    clock.advance(5s - 1ms);
    timers.fireDue();
    QCoreApplication::processEvents();
    EXPECT_FALSE(parking.isReady());
    EXPECT_TRUE(auth->tokens());
    clock.advance(1ms);
    timers.fireDue();
    runTask(std::move(parking));
    EXPECT_LT(elapsed.elapsed(), 5000) << "the limit runs on the test's clock";
    EXPECT_FALSE(auth->tokens());
    EXPECT_EQ(parkedToken(ownerId), owner.tokens.refreshToken);
    // An unregister still waiting at the limit is let end here, before its lambda is replaced
    // below and the wakeups leave scope.
    never.wake();
    QCoreApplication::processEvents();

    // A failing unregister is passed over.
    signIn(adminId);
    // The co_return after the throw makes this lambda a coroutine, so the error arrives when the
    // task is awaited and not from the call itself.
    auth->pushUnregister = []() -> QCoro::Task<void> {
        throw std::runtime_error("push service down");
        co_return;
    };
    // Switching to the owner parks the admin first, which runs the failing unregister.
    EXPECT_TRUE(runTask(auth->activate(ownerId)));
    EXPECT_EQ(whoAmI(), ownerId);
    EXPECT_TRUE(parkedToken(adminId));
}
