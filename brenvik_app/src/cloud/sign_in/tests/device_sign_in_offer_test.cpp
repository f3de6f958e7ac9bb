/*
 * Exercises the one-time offer and the settings row for device sign-in as bare state objects, with
 * no page loaded. A test prepares the fixture's biometrics, passkeys, cloud and stored
 * preferences, gives a state the token keeper and an account, then awaits its coroutine with
 * runTask or lets the event loop run until the state changes. The result is read back from the
 * state and from the stored kind of the account, which is absent, "declined", "passkey" or
 * "biometric". That stored kind outlives a state object, so a test that repeats a scenario has to
 * remove it first.
 */
#include "brenvik_app/src/cloud/sign_in/tests/device_views_fixture.h"

#include "brenvik_app/src/cloud/sign_in/device_sign_in_offer.h"
#include "brenvik_app/src/cloud/sign_in/device_sign_in_setting.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brenvik::device_views_testing {
namespace {

class DeviceSignInOffer : public DeviceViewsTest {
protected:
    // An offer over the keeper for the account, checked once as its view starts it.
    std::unique_ptr<DeviceSignInOfferState> checkedOffer(const QString& account) {
        auto offer = std::make_unique<DeviceSignInOfferState>();
        offer->setAuth(auth.get());
        offer->setAccountId(account);
        // Auth and account are set first, since the check is made for them. The task is awaited to
        // its end, so visible() is settled when the offer is returned.
        runTask(offer->_check());
        return offer;
    }
};

TEST_F(DeviceSignInOffer, ShowsOncePerAccountAndIsDeclinedBeforeItShows) {
    auto offer = std::make_unique<DeviceSignInOfferState>();
    offer->setAuth(auth.get());
    offer->setAccountId(ownerId);
    // Empty means the offer was not seen visible, while "absent" means it was visible with no
    // record stored, so the two failures read differently.
    std::optional<QString> kindWhenShown;
    QObject::connect(offer.get(), &DeviceSignInView::changed, [&] {
        if (offer->visible() && !kindWhenShown)
            kindWhenShown = device().kind(ownerId).value_or(QStringLiteral("absent"));
    });
    runTask(offer->_check());
    ASSERT_TRUE(offer->visible());
    EXPECT_EQ(kindWhenShown, QStringLiteral("declined")) << "declined before the offer appears";

    // "Not now" hides it and writes nothing more; the next start of the app (a new offer) stays hidden.
    offer->skip();
    EXPECT_FALSE(offer->visible());
    EXPECT_EQ(device().kind(ownerId), QStringLiteral("declined"));
    EXPECT_FALSE(checkedOffer(ownerId)->visible());
    // Another account on the same device is asked once too.
    EXPECT_TRUE(checkedOffer(adminId)->visible());
}

TEST_F(DeviceSignInOffer, SigningOutAndInAgainDoesNotShowItAgain) {
    makeSession();
    restore();
    DeviceSignInOfferState offer;
    offer.setSessionObject(session.get());
    // Completed with nobody signed in. No check is run by hand on this offer, so it has to start
    // one itself when the session's account arrives.
    offer.componentComplete();
    runTask(session->signIn().signInWithToken(cloud->loginLinkToken(ownerId)), std::chrono::seconds(20));
    ASSERT_TRUE(waitOn(offer, [&] { return offer.visible(); })) << "the offer follows the loaded account";
    offer.skip();

    runTask(session->signOut(), std::chrono::seconds(20));
    EXPECT_EQ(offer.accountId(), std::nullopt);
    runTask(session->signIn().signInWithToken(cloud->loginLinkToken(ownerId)), std::chrono::seconds(20));
    ASSERT_EQ(offer.accountId(), ownerId);
    // The app's views are made afresh after a sign-in; the fresh offer asks again and stays hidden.
    DeviceSignInOfferState fresh;
    fresh.setSessionObject(session.get());
    runTask(fresh._check());
    EXPECT_FALSE(fresh.visible());
    EXPECT_FALSE(offer.visible());
}

TEST_F(DeviceSignInOffer, ALateAnswerForTheEarlierAccountIsIgnored) {
    // The later account will not be offered it (it was declined before), so only the late answer could
    // make the offer appear.
    runTask(device().setFlag(adminId, QStringLiteral("declined")));
    auto offer = std::make_unique<DeviceSignInOfferState>();
    offer->setAuth(auth.get());
    offer->setAccountId(ownerId);
    // A QCoro task starts running at once and goes on to its first suspension, so this check has
    // already begun for the owner when the account changes on the next line.
    QCoro::Task<void> earlier = offer->_check();
    offer->setAccountId(adminId);
    runTask(offer->_check());
    EXPECT_EQ(offer->lastAccount(), adminId);
    // Awaited to its end so that the late answer has surely arrived before visibility is judged.
    runTask(std::move(earlier));
    EXPECT_FALSE(offer->visible());
    // The record is written before an offer shows, so its absence proves that the owner's check
    // stopped short of both.
    EXPECT_EQ(device().kind(ownerId), std::nullopt) << "the earlier account was never shown the offer";
}

TEST_F(DeviceSignInOffer, ItIsNotOfferedWhereItCannotWork) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const std::vector<Case> cases{
        {"no biometrics enrolled", [this] { biometrics->enrolled = false; }},
        {"the service offers neither",
         [this] {
             // Both ways have to be closed. The service still accepts passkeys, so the device's
             // own passkey support is turned off below; the device credential is refused by the
             // service.
             cloud->fault(answerWith(
                 QStringLiteral("/api/auth/options"), 200,
                 Json{{"email", true}, {"password", true}, {"passkey", true}, {"device_credential", false}}));
             passkeys->available = false;
         }},
        {"already set up", [this] { runTask(device().setFlag(ownerId, QStringLiteral("biometric"))); }}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        cloud->clearFaults();
        biometrics->enrolled = true;
        passkeys->available = true;
        // Drops the stored kind, since a "declined" or "biometric" left by an earlier row would
        // hide the offer by itself and the row would pass for the wrong reason.
        runTask(prefs.server().remove(QStringLiteral("brenvik.device_signin.") + ownerId));
        row.arrange();
        // Nothing is stored for the first two rows and "biometric" for the third, so the
        // comparison is with the value before the check, not with a fixed one.
        const std::optional<QString> before = device().kind(ownerId);
        EXPECT_FALSE(checkedOffer(ownerId)->visible());
        EXPECT_EQ(device().kind(ownerId), before) << "nothing is declined for an offer never shown";
    }
}

TEST_F(DeviceSignInOffer, TurnOnEnablesAndHides) {
    signInKeeper(ownerId);
    auto offer = checkedOffer(ownerId);
    ASSERT_TRUE(offer->visible());
    runTask(offer->_enable());
    EXPECT_FALSE(offer->visible());
    EXPECT_FALSE(offer->busy());
    EXPECT_EQ(offer->error(), std::nullopt);
    EXPECT_EQ(device().kind(ownerId), QStringLiteral("passkey"));
    EXPECT_EQ(device().user(), ownerId);
    EXPECT_EQ(passkeys->credentialCount(), 1);
}

TEST_F(DeviceSignInOffer, EveryFailureShowsTheOneSentence) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const std::vector<Case> cases{
        {"biometrics removed meanwhile", [this] { biometrics->enrolled = false; }},
        {"the person cancels the passkey prompt",
         [this] { passkeys->failNext = QStringLiteral("CANCELED"); }},
        {"the service fails",
         [this] {
             cloud->fault(answerWith(QStringLiteral("/api/auth/passkey/register/options"), 500,
                                     Json{{"error", "server_error"}, {"message", "Something broke."}},
                                     "POST"));
         }},
        {"the keeper holds no tokens", [this] { runTask(auth->clearTokens()); }}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        cloud->clearFaults();
        biometrics->enrolled = true;
        // The previous row's offer left "declined" behind, which would keep this row's offer
        // hidden.
        runTask(prefs.server().remove(QStringLiteral("brenvik.device_signin.") + ownerId));
        signInKeeper(ownerId);
        auto offer = checkedOffer(ownerId);
        ASSERT_TRUE(offer->visible());
        // Broken only after the offer is visible: missing biometrics, for example, would have kept
        // it from showing at all.
        row.arrange();
        runTask(offer->_enable());
        EXPECT_TRUE(offer->visible());
        EXPECT_FALSE(offer->busy());
        EXPECT_EQ(offer->error(), failureText);
        EXPECT_EQ(offer->line(), failureText) << "in place of the explanation";
        EXPECT_FALSE(device().isSetUp(ownerId));
    }
}

TEST_F(DeviceSignInOffer, AnAccountChangeHidesItAndChecksTheNewAccount) {
    signInKeeper(ownerId);
    DeviceSignInOfferState offer;
    offer.setAuth(auth.get());
    offer.setAccountId(ownerId);
    offer.componentComplete();
    ASSERT_TRUE(waitOn(offer, [&] { return offer.visible(); }));
    biometrics->enrolled = false;
    runTask(offer._enable());
    ASSERT_EQ(offer.error(), failureText);
    // Restored before the switch, because the new account's check would otherwise find no
    // biometrics and stay hidden.
    biometrics->enrolled = true;

    offer.setAccountId(adminId);
    // Read before the event loop runs again: the old account's offer and error go within
    // setAccountId, not when the new check answers.
    EXPECT_FALSE(offer.visible());
    EXPECT_EQ(offer.error(), std::nullopt);
    ASSERT_TRUE(waitOn(offer, [&] { return offer.visible(); }));
    EXPECT_EQ(offer.lastAccount(), adminId);
    EXPECT_EQ(device().kind(adminId), QStringLiteral("declined"));
}

// Tests of the settings row, which shows for an account when device sign-in can be used here or is
// already on.
class DeviceSignInSetting : public DeviceViewsTest {
protected:
    std::unique_ptr<DeviceSignInSettingState>
    startedSetting(const std::optional<QString>& account = ownerId) {
        auto setting = std::make_unique<DeviceSignInSettingState>();
        setting->setAuth(auth.get());
        setting->setAccountId(account);
        // Availability is asked asynchronously, so it is awaited before a test reads available()
        // or rowShown(). An empty account stands for nobody signed in.
        runTask(setting->_askAvailable());
        return setting;
    }

    // Items of the secret store that hold the account's device credential.
    int vaultItems() const {
        int found = 0;
        for (const QString& name : secrets->items.keys())
            found += name.contains(auth->deviceSignIn().vaultKey(ownerId)) ? 1 : 0;
        return found;
    }
};

TEST_F(DeviceSignInSetting, ShowsWhereItCanBeUsedOrTurnedOff) {
    struct Case {
        const char* name;
        bool enrolled;
        std::optional<QString> kind;
        std::optional<QString> account;
        bool rowShown;
        bool on;
    };
    // Take the fourth row: without biometrics available() is false, but the stored "biometric"
    // makes on() true, so the row shows and can be turned off. The fifth has only "declined", so
    // on() is false and nothing shows.
    const std::vector<Case> cases{
        {"usable, never asked", true, std::nullopt, ownerId, true, false},
        {"usable, declined", true, QStringLiteral("declined"), ownerId, true, false},
        {"usable, set up", true, QStringLiteral("passkey"), ownerId, true, true},
        {"set up earlier, no biometrics now", false, QStringLiteral("biometric"), ownerId, true, true},
        {"no biometrics, not set up", false, QStringLiteral("declined"), ownerId, false, false},
        {"no account", true, QStringLiteral("passkey"), std::nullopt, false, false}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        biometrics->enrolled = row.enrolled;
        if (row.kind)
            runTask(device().setFlag(ownerId, *row.kind));
        else
            runTask(prefs.server().remove(QStringLiteral("brenvik.device_signin.") + ownerId));
        auto setting = startedSetting(row.account);
        // Availability depends on the device and not on the account: the last row expects it true
        // with no account, while rowShown() is false.
        EXPECT_EQ(setting->available(), row.enrolled);
        EXPECT_EQ(setting->rowShown(), row.rowShown);
        EXPECT_EQ(setting->on(), row.on);
    }
}

TEST_F(DeviceSignInSetting, TheSwitchFollowsTheDeviceSignInNotTheTap) {
    signInKeeper(ownerId);
    auto setting = startedSetting();
    int changes = 0;
    QObject::connect(setting.get(), &DeviceSignInView::changed, [&] { ++changes; });
    runTask(setting->_toggle(true));
    EXPECT_TRUE(setting->on());
    EXPECT_EQ(device().kind(ownerId), QStringLiteral("passkey"));
    EXPECT_FALSE(setting->busy());

    // A change made elsewhere (sign-out turns it off) redraws the row.
    const int before = changes;
    runTask(device().forget(ownerId));
    EXPECT_GT(changes, before);
    EXPECT_FALSE(setting->on());
}

TEST_F(DeviceSignInSetting, TurningOffWhileOfflineClearsTheDeviceAnyway) {
    // A device credential: a secret in the vault and a credential id at the service.
    passkeys->available = false;
    signInKeeper(ownerId);
    auto setting = startedSetting();
    runTask(setting->_toggle(true));
    ASSERT_EQ(device().kind(ownerId), QStringLiteral("biometric"));
    ASSERT_TRUE(device().sessionFlag(ownerId));
    ASSERT_EQ(vaultItems(), 1);

    // From here the service cannot be told about the removal, so what follows has to come from the
    // device alone.
    cloud->stop();
    runTask(setting->_toggle(false), std::chrono::seconds(20));
    EXPECT_FALSE(setting->on());
    EXPECT_EQ(setting->error(), std::nullopt) << "turning off never fails";
    EXPECT_FALSE(setting->busy());
    // The record ends as "declined" and not as absent, so the one-time offer does not come back
    // after a deliberate turning off.
    EXPECT_EQ(device().kind(ownerId), QStringLiteral("declined"));
    EXPECT_EQ(device().sessionFlag(ownerId), std::nullopt);
    EXPECT_EQ(device().user(), std::nullopt);
    EXPECT_EQ(vaultItems(), 0) << "the vault item is erased";
}

TEST_F(DeviceSignInSetting, AFailedTurnOnShowsTheOneSentenceAndStaysOff) {
    passkeys->available = false;
    signInKeeper(ownerId);
    auto setting = startedSetting();
    cloud->fault(answerWith(QStringLiteral("/api/auth/device-credential"), 500,
                            Json{{"error", "server_error"}, {"message", "Something broke."}}, "POST"));
    runTask(setting->_toggle(true));
    EXPECT_FALSE(setting->on());
    EXPECT_EQ(setting->error(), failureText);
    EXPECT_EQ(setting->line(), failureText);
    EXPECT_FALSE(setting->busy());
}

} // namespace
} // namespace brenvik::device_views_testing
