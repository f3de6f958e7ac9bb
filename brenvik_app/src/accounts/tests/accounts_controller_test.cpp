// The accounts controller against the stand-in: signing in to another account, switching back and forth,
// the fall-back to signing in again, the previous account and changes that come together.

#include "brenvik_app/src/accounts/tests/accounts_fixture.h"

#include <QCoreApplication>

using namespace brenvik;
using namespace brenvik::accounts_testing;
using namespace std::chrono_literals;

namespace {

class AccountsControllerTest : public AccountsTest {
protected:
    // The owner signed in with a business place, then another account added and the admin signed in
    // there: the owner parked, the admin in use.
    void ownerParkedAdminInUse() {
        // The order matters: the owner's tenant must be set before addAccount, which copies it
        // into the saved owner, and the admin's only after the admin has signed in. Resets and
        // requests are cleared last, so a test counts only what it causes itself.
        signIn(ownerId);
        setPref(tenantKey, QStringLiteral("biz_bakery"));
        runTask(controller->addAccount());
        signIn(adminId);
        setPref(tenantKey, QStringLiteral("biz_suspended"));
        resets.clear();
        cloud->clearRequests();
    }

    // A saved account without any session, straight into the store.
    void saveAccount(const QString& id, const QString& name = QString()) {
        SavedAccount account;
        account.id = id;
        account.email = id + QStringLiteral("@example.test");
        account.name = name;
        // put changes only the list in memory; the save writes it out and notifies the listeners.
        auth->accounts().put(account);
        runTask(auth->accounts().save());
    }

    // Tokens for the account without asking the stand-in: the account is in use as far as this computer
    // knows.
    void holdSessionOf(const QString& id) {
        // The controller reports a current account only when tokens are held and the store has an
        // active id, so both are set here. The expiry lies 900 seconds ahead on the fixture's own
        // clock.
        const QDateTime until = QDateTime::fromMSecsSinceEpoch(clock.nowMs()).addSecs(900);
        runTask(
            auth->setTokens(Tokens{QStringLiteral("access-") + id, QStringLiteral("refresh-") + id, until}));
        runTask(auth->accounts().activate(id));
    }

    // Held answers give changes that come together every chance to interleave.
    static CloudStandin::Fault slowRefresh() {
        // Delays the refresh by 200 ms, so a switch is still suspended in the middle of its work
        // when the next change is started.
        CloudStandin::Fault slow;
        slow.method = "POST";
        slow.path = refreshPath;
        slow.kind = CloudStandin::FaultKind::delay;
        slow.delay = 200ms;
        return slow;
    }

    static QStringList idsOf(const QList<SavedAccount>& accounts) {
        QStringList ids;
        for (const SavedAccount& account : accounts)
            ids.append(account.id);
        return ids;
    }
};

// QCoro tasks start running when they are created, so both changes are under way before this is
// called, and awaiting them in order only waits for both to end. The first type is open because
// switchToPrevious yields a bool, which is dropped.
template <typename First>
QCoro::Task<void> accountsTestBoth(QCoro::Task<First> first, QCoro::Task<void> second) {
    co_await std::move(first);
    co_await std::move(second);
}

} // namespace

TEST_F(AccountsControllerTest, AddingAnAccountParksTheOneInUse) {
    // Kept so that the refresh token of this very session can be compared with the one parked
    // later.
    const SignedIn owner = signIn(ownerId);
    setPref(tenantKey, QStringLiteral("biz_cafe"));
    setPref(emailKey, owner.account.email);
    int notices = 0;
    controller->addListener([&notices] { ++notices; });

    runTask(controller->addAccount());
    EXPECT_FALSE(controller->current());
    EXPECT_FALSE(auth->tokens());
    EXPECT_EQ(parkedToken(ownerId), owner.tokens.refreshToken);
    EXPECT_FALSE(auth->accounts().active());
    EXPECT_FALSE(pref(emailKey));
    EXPECT_FALSE(pref(tenantKey));
    EXPECT_EQ(pref(previousKey), ownerId);
    ASSERT_TRUE(saved(ownerId));
    EXPECT_EQ(saved(ownerId)->tenant, "biz_cafe") << "the place it was in";
    EXPECT_EQ(saved(ownerId)->side, "business");
    EXPECT_EQ(resets, std::vector<QString>{"none"});
    EXPECT_GT(notices, 0) << "the store's saves reach the controller's listeners";
}

// With no session, rememberPlace and savePrevious return early: biz_cafe is not copied into the
// saved account and no previous account is stored. Clearing the email and the tenant does not
// depend on a session.
TEST_F(AccountsControllerTest, AddingAnAccountWithNoneInUseStillClearsTheSignInRecords) {
    saveAccount(ownerId);
    setPref(emailKey, QStringLiteral("someone@example.test"));
    setPref(tenantKey, QStringLiteral("biz_cafe"));
    runTask(controller->addAccount());
    EXPECT_FALSE(pref(emailKey));
    EXPECT_FALSE(pref(tenantKey));
    EXPECT_FALSE(pref(previousKey));
    EXPECT_FALSE(parkedToken(ownerId));
    EXPECT_FALSE(saved(ownerId)->tenant);
    EXPECT_EQ(resets, std::vector<QString>{"none"});
}

TEST_F(AccountsControllerTest, SwitchingBackNeedsNoSignInWhileTheParkedTokenIsAccepted) {
    ownerParkedAdminInUse();
    // The count is taken after both accounts have signed in and compared at the end, so an extra
    // sign-in by either switch would show.
    const int signIns = int(recorded("POST", QStringLiteral("/api/auth/login-link/confirm")).size());

    EXPECT_TRUE(runTask(controller->switchToPrevious()));
    EXPECT_EQ(controller->current()->id, ownerId);
    EXPECT_EQ(whoAmI(), ownerId);
    EXPECT_EQ(pref(tenantKey), "biz_bakery") << "the owner's own place";
    // The switch stores the account it leaves, so the previous account is now the admin and a
    // further quick switch would lead back there.
    EXPECT_EQ(pref(previousKey), adminId);
    EXPECT_TRUE(parkedToken(adminId));
    EXPECT_EQ(saved(adminId)->tenant, "biz_suspended");
    EXPECT_EQ(resets, std::vector<QString>{ownerId});
    EXPECT_EQ(modes.mode(), AppMode::cloud) << "a business account opens the cloud mode";

    // And forth again through switchTo.
    runTask(controller->switchTo(*saved(adminId)));
    EXPECT_EQ(controller->current()->id, adminId);
    EXPECT_EQ(whoAmI(), adminId);
    EXPECT_EQ(pref(tenantKey), "biz_suspended");
    EXPECT_EQ(resets, (std::vector<QString>{ownerId, adminId}));
    EXPECT_EQ(int(recorded("POST", QStringLiteral("/api/auth/login-link/confirm")).size()), signIns);
}

// The previous account shows how early the switch returns: had it gone as far as savePrevious, the
// admin would be stored in place of the owner that addAccount left there.
TEST_F(AccountsControllerTest, SwitchingToTheAccountInUseDoesNothing) {
    ownerParkedAdminInUse();
    runTask(controller->switchTo(*saved(adminId)));
    EXPECT_TRUE(resets.empty());
    EXPECT_EQ(refreshes(), 0);
    EXPECT_EQ(pref(previousKey), ownerId) << "not stored again";
    EXPECT_EQ(controller->current()->id, adminId);
}

TEST_F(AccountsControllerTest, ARefusedParkedTokenSignsInAgainWithThatAccountsRecords) {
    ownerParkedAdminInUse();
    // The 403 makes activate throw with a status other than 0, which switchToNow turns into a new
    // sign-in instead of passing it on. The admin's email is put in the preferences first, so the
    // check below proves that the owner's replaced it.
    refuseRefresh(403);
    setPref(emailKey, QStringLiteral("adam.admin@example.test"));

    runTask(controller->switchTo(*saved(ownerId)));
    ASSERT_TRUE(saved(ownerId));
    EXPECT_FALSE(saved(ownerId)->signedIn) << "kept in the list, signed out";
    EXPECT_FALSE(parkedToken(ownerId));
    EXPECT_FALSE(controller->current()) << "the sign-in screen shows";
    EXPECT_TRUE(parkedToken(adminId)) << "the account that was in use is parked";
    EXPECT_EQ(pref(emailKey), saved(ownerId)->email);
    EXPECT_EQ(pref(tenantKey), "biz_bakery");
    EXPECT_EQ(pref(previousKey), adminId);
    // There is a single reset, and it comes after the session was parked, hence none.
    EXPECT_EQ(resets, std::vector<QString>{"none"});
}

TEST_F(AccountsControllerTest, NoAnswerFromTheServiceLeavesTheSwitchUndoneAndReachesTheCaller) {
    ownerParkedAdminInUse();
    cloud->stop();
    const ApiException error = standin_client::standinRefusal(controller->switchToPrevious());
    EXPECT_EQ(error.status(), 0);
    EXPECT_EQ(controller->current()->id, adminId);
    EXPECT_TRUE(parkedToken(ownerId));
    EXPECT_TRUE(saved(ownerId)->signedIn);
    EXPECT_TRUE(resets.empty());
    EXPECT_EQ(pref(previousKey), adminId) << "steps before the switch stay done";

    // The quick switch shows the message; nothing falls back.
    QStringList shown;
    bool fellBack = false;
    runTask(switchToPreviousOrElse(
        controller.get(), [&fellBack] { fellBack = true; },
        [&shown](const QString& message) { shown.append(message); }));
    EXPECT_EQ(shown, QStringList{error.message()});
    EXPECT_FALSE(fellBack);
}

TEST_F(AccountsControllerTest, PreviousAccountFallsBackToTheFirstOther) {
    saveAccount(QStringLiteral("a1"));
    saveAccount(QStringLiteral("a2"));
    saveAccount(QStringLiteral("a3"));
    EXPECT_EQ(idsOf(controller->others()), (QStringList{"a1", "a2", "a3"})) << "no session: nobody left out";
    // Only a session takes an account out of the others; a2 was listed while none was held.
    holdSessionOf(QStringLiteral("a2"));
    EXPECT_EQ(idsOf(controller->others()), (QStringList{"a1", "a3"}));

    struct Case {
        std::optional<QString> stored;
        QString expected;
    };
    // The candidates are a1 and a3. Nothing stored, an id not in the list and the id of the
    // account in use all end at the first candidate; only a3 is taken as stored.
    const std::vector<Case> cases{
        {std::nullopt, "a1"},
        {QStringLiteral("a3"), "a3"},
        {QStringLiteral("gone"), "a1"},
        {QStringLiteral("a2"), "a1"},
    };
    for (const Case& item : cases) {
        runTask(prefs.setPreviousAccount(item.stored));
        ASSERT_TRUE(controller->previousAccount());
        EXPECT_EQ(controller->previousAccount()->id, item.expected)
            << item.stored.value_or("none").toStdString();
    }

    // Leaves just a2, which is in use, so there is no candidate even though the stored id still
    // names a2.
    runTask(auth->accounts().remove(QStringLiteral("a1")));
    runTask(auth->accounts().remove(QStringLiteral("a3")));
    EXPECT_FALSE(controller->previousAccount()) << "no others";
    EXPECT_FALSE(runTask(controller->switchToPrevious()));

    bool fellBack = false;
    runTask(switchToPreviousOrElse(controller.get(), [&fellBack] { fellBack = true; }, {}));
    EXPECT_TRUE(fellBack);
    fellBack = false;
    // The null controller is tested before anything is asked of it, and the empty showMessage is
    // never called.
    runTask(switchToPreviousOrElse(nullptr, [&fellBack] { fellBack = true; }, {}));
    EXPECT_TRUE(fellBack) << "no controller";
}

// The second switch asks for the account that is in use when both start. It has work to do only
// because it looks at the current account inside its turn, after the first switch has made the
// owner current.
TEST_F(AccountsControllerTest, TwoSwitchesStartedTogetherRunOneAfterTheOther) {
    ownerParkedAdminInUse();
    // Copied before either switch starts, since the list in the store changes while they run.
    const SavedAccount owner = *saved(ownerId);
    const SavedAccount admin = *saved(adminId);
    cloud->fault(slowRefresh());

    QCoro::Task<void> first = controller->switchTo(owner);
    QCoro::Task<void> second = controller->switchTo(admin);
    runTask(accountsTestBoth(std::move(first), std::move(second)), std::chrono::seconds(20));

    EXPECT_EQ(resets, (std::vector<QString>{ownerId, adminId}));
    EXPECT_EQ(controller->current()->id, adminId);
    EXPECT_EQ(whoAmI(), adminId);
    // The first switch stored the admin as previous; the second left the owner and stored that id
    // over it.
    EXPECT_EQ(pref(previousKey), ownerId);
    // Each parked token is that account's own and still good.
    cloud->clearFaults();
    runTask(controller->switchTo(*saved(ownerId)));
    EXPECT_EQ(whoAmI(), ownerId);
    EXPECT_TRUE(saved(adminId)->signedIn);
}

// The switch stores the admin as previous and makes the owner current; the addition then finds the
// owner in use, stores and parks that account, and resets with nobody signed in. An addition that
// did not wait would have parked the admin instead.
TEST_F(AccountsControllerTest, AnAdditionStartedDuringASwitchWaitsForItsEnd) {
    ownerParkedAdminInUse();
    cloud->fault(slowRefresh());
    QCoro::Task<bool> switching = controller->switchToPrevious();
    QCoro::Task<void> adding = controller->addAccount();
    runTask(accountsTestBoth(std::move(switching), std::move(adding)), std::chrono::seconds(20));

    EXPECT_EQ(resets, (std::vector<QString>{ownerId, "none"}));
    EXPECT_FALSE(controller->current());
    EXPECT_TRUE(parkedToken(ownerId)) << "the addition parked the account the switch made current";
    EXPECT_TRUE(parkedToken(adminId));
    EXPECT_EQ(pref(previousKey), ownerId);
}

// Only business changes the mode and only customer opens a site. An unknown side such as driver
// behaves like no side.
TEST_F(AccountsControllerTest, OpenSideByTheAccountsSide) {
    struct Case {
        std::optional<QString> side;
        std::optional<AppMode> mode;
        size_t opened;
    };
    const std::vector<Case> cases{
        {QStringLiteral("business"), AppMode::cloud, 0},
        {QStringLiteral("customer"), std::nullopt, 1},
        {QStringLiteral("driver"), std::nullopt, 0},
        {std::nullopt, std::nullopt, 0},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.side.value_or("none").toStdString());
        // Cleared for each case, otherwise the cloud mode left by the business case would show up
        // in the ones after it.
        runTask(modes.setMode(std::nullopt));
        opened.clear();
        SavedAccount account;
        account.id = QStringLiteral("a1");
        account.side = item.side;
        runTask(controller->openSide(account));
        EXPECT_EQ(modes.mode(), item.mode);
        EXPECT_EQ(opened.size(), item.opened);
    }
}

// The reset callback notes the mode and the number of opened sites at the moment it runs, which
// tells the two orders apart: business has opened nothing by then, customer has already opened its
// site.
TEST_F(AccountsControllerTest, SignInAgainOpensTheBusinessSideAfterTheResetAndOthersBefore) {
    signIn(ownerId);
    struct Case {
        const char* side;
        bool cloudAtReset;
        size_t openedAtReset;
        std::optional<AppMode> modeAfter;
    };
    const std::vector<Case> cases{{"business", false, 0, AppMode::cloud},
                                  {"customer", false, 1, std::nullopt}};
    for (const Case& item : cases) {
        SCOPED_TRACE(item.side);
        runTask(modes.setMode(std::nullopt));
        opened.clear();
        bool cloudAtReset = false;
        // Starts at a number neither case expects, so a reset that never ran fails the check. The
        // flag above could not show that, as false is its expected value in both cases.
        size_t openedAtReset = 99;
        onReset = [this, &cloudAtReset, &openedAtReset] {
            cloudAtReset = modes.mode() == AppMode::cloud;
            openedAtReset = opened.size();
        };
        // This account is never put in the store: signInAgain works from the value it is given and
        // copies its email and tenant to the preferences.
        SavedAccount account;
        account.id = QStringLiteral("a9");
        account.email = QStringLiteral("nine@example.test");
        account.side = QString::fromUtf8(item.side);
        account.tenant = QStringLiteral("biz_nine");
        runTask(controller->signInAgain(account));
        EXPECT_EQ(cloudAtReset, item.cloudAtReset);
        EXPECT_EQ(openedAtReset, item.openedAtReset);
        EXPECT_EQ(modes.mode(), item.modeAfter);
        EXPECT_EQ(pref(emailKey), "nine@example.test");
        EXPECT_EQ(pref(tenantKey), "biz_nine");
    }
    // The second pass has no session left to park, and it must not disturb the token parked by the
    // first.
    EXPECT_TRUE(parkedToken(ownerId)) << "the first pass parked the session in use";
    EXPECT_FALSE(controller->current());
}
