/*
 * Drives a SetupWizardModel through the five steps of first set-up and checks the texts it shows,
 * the rows it stores and the calls that reach the app model. Creating the owner and finishing
 * set-up both run asynchronously, so a test starts one, waits until a flag or a recorded call
 * shows that it has ended, and then reads the results. The wizard and the checks share the
 * fixture's database, its seeding counters and app->calls. A test that looks only at the finishing
 * calls therefore clears that list after the owner has been created.
 */
#include "harlune_ui/ui/auth_pages/setup_wizard_model.h"

#include "harlune_ui/ui/auth_pages/tests/auth_fixture.h"
#include "harlune_ui/ui/extras/ui_extras.h"
#include "platform/testing/category_messages.h"
#include "platform/testing/run_task.h"

#include <QQmlComponent>
#include <QQmlEngine>

#include <gtest/gtest.h>

namespace harlune::ui::testing::auth {
namespace {

// One sentence answers bad usernames and bad e-mail addresses alike, so cases that fail for
// different reasons expect the same text.
const QString usernameRule = QStringLiteral(
    "Use your email address, or a username of 2\u201332 letters, numbers, dots, dashes or underscores.");
const QString passwordRule = QStringLiteral("Use at least 10 characters for the password.");
const QString taken = QStringLiteral("That username is already taken.");

class SetupWizardModelTest : public AccountsTest {
protected:
    void SetUp() override {
        // The base class sets up first and tears down last, because the wizard is handed a raw
        // pointer to app and must live strictly inside the fixture's life.
        AccountsTest::SetUp();
        wizard = std::make_unique<SetupWizardModel>();
        wizard->setModel(app.get());
    }
    void TearDown() override {
        // A test may already have reset the wizard; a second reset of an empty unique_ptr does
        // nothing.
        wizard.reset();
        AccountsTest::TearDown();
    }

    // Passes the text on exactly as given, so a test can use padded or empty values and see what
    // the model makes of them.
    void fill(const QString& name, const QString& login, const QString& password) {
        wizard->name()->setText(name);
        wizard->login()->setText(login);
        wizard->password()->setText(password);
    }
    // Waits for busy() to drop. That says nothing about success, since a refused attempt ends the
    // same way, so callers check error() or step() next.
    bool finished() {
        return settle([this] { return !wizard->busy(); });
    }
    // From the welcome to a created owner on the AI step.
    void createOwner(const QString& login = "owner@example.com") {
        // Moves from the welcome, step 0, to the account step, step 1, before the fields are
        // filled.
        wizard->next();
        fill("Sam Rivera", login, "correct horse battery");
        wizard->createOwner();
        // A failed ASSERT returns from this helper only; the calling test carries on with its own
        // checks.
        ASSERT_TRUE(finished());
        ASSERT_EQ(wizard->step(), 2) << wizard->error().toStdString();
    }
    // Reads the table itself in id order, so one comparison covers both which accounts exist and
    // how many.
    QStringList usernames() {
        QStringList out;
        for (const DbRow& row : db->query(QStringLiteral("users"), {.orderBy = QStringLiteral("id")}))
            out << row.text(QStringLiteral("username"));
        return out;
    }
    // Reduces the step list to its state words. On step 2 of 0 to 4 that is done, done, current,
    // later, later.
    QStringList phases() const {
        QStringList out;
        for (const QVariant& entry : wizard->steps())
            out << entry.toMap().value("state").toString();
        return out;
    }

    // finished() dereferences this pointer, so a test that resets it early has to wait on
    // something else afterwards.
    std::unique_ptr<SetupWizardModel> wizard;
};

// A login and password that must be refused, with the exact error text expected; what names the
// case in the failure output.
struct AccountRefusal {
    const char* what;
    QString login;
    QString password;
    QString error;
};

// The same wizard goes through the whole table, so each case also shows that the refusal before it
// left the step usable.
TEST_F(SetupWizardModelTest, accountErrorsShowTheServicesWordsAndStayOnTheStep) {
    // Occupies the username "alex" so that the last two cases have something to collide with.
    platform::testing::runTask(accounts->createUser("Alex", "another password", Role::admin, "alex"));
    // The lengths sit close to the limits: 33 letters is one over 32, and nine characters is one
    // short of 10. The long e-mail address has 95 + 12 = 107 characters. " ALEX " becomes "alex"
    // once trimmed and lower-cased, so it counts as taken.
    const AccountRefusal cases[] = {
        {"empty login", "", "correct horse battery", usernameRule},
        {"one letter", "a", "correct horse battery", usernameRule},
        {"33 letters", QString(33, u'a'), "correct horse battery", usernameRule},
        {"sign not allowed", "sam!", "correct horse battery", usernameRule},
        {"e-mail over 100", QString(95, u'a') + "@example.com", "correct horse battery", usernameRule},
        {"e-mail without a top label", "sam@example", "correct horse battery", usernameRule},
        {"right-to-left login", QString::fromUtf8("سارا"), "correct horse battery", usernameRule},
        {"nine characters", "sam", "123456789", passwordRule},
        {"empty password", "sam", "", passwordRule},
        {"taken", "alex", "correct horse battery", taken},
        {"taken, other case and spaces", " ALEX ", "correct horse battery", taken},
    };
    wizard->next();
    for (const AccountRefusal& refusal : cases) {
        SCOPED_TRACE(refusal.what);
        fill("Sam", refusal.login, refusal.password);
        wizard->createOwner();
        ASSERT_TRUE(finished());
        EXPECT_EQ(wizard->error(), refusal.error);
        EXPECT_EQ(wizard->step(), 1);
        EXPECT_FALSE(wizard->hasOwner());
        EXPECT_TRUE(wizard->fieldsEnabled());
        EXPECT_EQ(wizard->createLabel(), "Create account");
        // The fields keep what was typed, not the cleaned form: after the last case the login
        // still reads " ALEX " with its spaces and capitals.
        EXPECT_EQ(wizard->login()->text(), refusal.login);
        EXPECT_EQ(wizard->password()->text(), refusal.password);
    }
    // Eleven refusals later the table still holds only the account made above, and neither seeding
    // nor setUser was reached. Joining the calls lets one search find setUser with whatever
    // username follows it.
    EXPECT_EQ(usernames(), QStringList{"alex"});
    EXPECT_EQ(seeding->seedCalls, 0);
    EXPECT_FALSE(app->calls.join(',').contains("setUser"));
}

TEST_F(SetupWizardModelTest, theOwnerIsStoredTrimmedAndLowerCasedAndTheGateStays) {
    wizard->next();
    fill("  Sam Rivera ", "  Owner@Example.COM ", "correct horse battery");
    wizard->createOwner();
    // Read before any wait: createOwner() returns while the attempt is still running, and the page
    // must show that at once.
    EXPECT_TRUE(wizard->busy());
    EXPECT_EQ(wizard->createLabel(), "Creating\u2026");
    ASSERT_TRUE(finished());
    EXPECT_EQ(wizard->error(), "");
    EXPECT_EQ(wizard->step(), 2);
    const QList<DbRow> users = db->query(QStringLiteral("users"));
    ASSERT_EQ(users.size(), 1);
    EXPECT_EQ(users[0].text("username"), "owner@example.com");
    EXPECT_EQ(users[0].text("name"), "Sam Rivera");
    EXPECT_EQ(users[0].text("role"), "owner");
    // Only the prefix is compared, which is enough to show that the password is not stored as
    // typed.
    EXPECT_TRUE(users[0].text("pw_hash").startsWith("argon2id$"));
    // The app model learns of the owner now, but the gate stays on setup because the wizard still
    // has steps to show.
    EXPECT_EQ(app->calls, QStringList{"setUser=owner@example.com"});
    EXPECT_EQ(app->gateValue, Gate::setup);
    // The default agents greet with the owner's first name.
    const QList<DbRow> agents = db->query(QStringLiteral("agents"), {.orderBy = QStringLiteral("id")});
    ASSERT_EQ(agents.size(), 2);
    EXPECT_TRUE(agents[0].text("greeting").contains("Sam's line"))
        << agents[0].text("greeting").toStdString();
    EXPECT_FALSE(wizard->fieldsEnabled());
}

// Three spaces trim to nothing, so the username stands in for the name, both in the wizard's owner
// and in the stored row.
TEST_F(SetupWizardModelTest, aBlankNameStoresTheUsername) {
    wizard->next();
    fill("   ", "sam", "correct horse battery");
    wizard->createOwner();
    ASSERT_TRUE(finished());
    ASSERT_EQ(wizard->owner()->name, "sam");
    EXPECT_EQ(db->query(QStringLiteral("users"))[0].text("name"), "sam");
}

TEST_F(SetupWizardModelTest, aFailedSeedKeepsTheOwnerAndTheRetryMakesNoSecondAccount) {
    platform::testing::CategoryMessages log("harlune.ui.auth", QtWarningMsg);
    // Makes the first seed fail and the second succeed, which is why two seed calls are expected
    // at the end.
    seeding->seedFailures = 1;
    wizard->next();
    fill("Sam Rivera", "owner@example.com", "correct horse battery");
    wizard->createOwner();
    ASSERT_TRUE(finished());
    // The account is stored before seeding, so a failed seed leaves an owner behind while the
    // wizard stays on step 1. The failure goes to a toast and the log, and error() stays empty.
    EXPECT_EQ(wizard->step(), 1);
    EXPECT_EQ(wizard->error(), "");
    EXPECT_EQ(app->toasts, QStringList{"The database is locked."});
    EXPECT_EQ(log.lines, QStringList{"Sign-in or set-up failed: The database is locked."});
    EXPECT_TRUE(wizard->hasOwner());
    EXPECT_FALSE(wizard->fieldsEnabled());
    // Text changed after the owner exists is not used for a second account.
    wizard->login()->setText("someone.else");
    // With an owner in place this press skips creating the account and repeats only what follows
    // it.
    wizard->createOwner();
    ASSERT_TRUE(finished());
    EXPECT_EQ(wizard->step(), 2);
    EXPECT_EQ(usernames(), QStringList{"owner@example.com"});
    EXPECT_EQ(seeding->seedCalls, 2);
    EXPECT_EQ(rows("agents"), 2);
    // The first entry is there although its seed failed, so setUser does not depend on the seed
    // succeeding.
    EXPECT_EQ(app->calls, (QStringList{"setUser=owner@example.com", "setUser=owner@example.com"}));
}

TEST_F(SetupWizardModelTest, pressingCreateAgainWhileBusyStartsNoSecondAttempt) {
    wizard->next();
    fill("Sam", "sam", "correct horse battery");
    wizard->createOwner();
    // Nothing waits between the two calls, so the second one meets busy() still true and is
    // dropped.
    wizard->createOwner();
    ASSERT_TRUE(finished());
    // A second attempt would have raced the first and ended with "taken" on the screen.
    EXPECT_EQ(wizard->error(), "");
    EXPECT_EQ(wizard->step(), 2);
    EXPECT_EQ(usernames(), QStringList{"sam"});
    EXPECT_EQ(seeding->seedCalls, 1);
}

TEST_F(SetupWizardModelTest, stepsMoveByOneAndBackOnlyFromTheAccountStep) {
    EXPECT_EQ(phases(), (QStringList{"current", "later", "later", "later", "later"}));
    wizard->back();
    // There is nothing before the welcome, so going back from step 0 stays there.
    EXPECT_EQ(wizard->step(), 0);
    wizard->next();
    EXPECT_EQ(wizard->step(), 1);
    EXPECT_EQ(wizard->title(), "Create your account");
    wizard->next(); // the account step is left only by creating the account
    EXPECT_EQ(wizard->step(), 1);
    wizard->back();
    EXPECT_EQ(wizard->step(), 0);
    // The helper expects the welcome step, which the back() above has restored.
    createOwner();
    EXPECT_EQ(phases(), (QStringList{"done", "done", "current", "later", "later"}));
    wizard->back();
    // Once past the account step there is no way back to it.
    EXPECT_EQ(wizard->step(), 2);
    wizard->next();
    EXPECT_EQ(wizard->title(), "Connect your phone line");
    wizard->next();
    // From step 2 the three next() calls give 3, 4 and 4 again, as the last step has no successor.
    wizard->next();
    EXPECT_EQ(wizard->step(), 4);
    EXPECT_EQ(wizard->title(), "You\u2019re set up.");
    EXPECT_EQ(phases(), (QStringList{"done", "done", "done", "done", "current"}));
}

TEST_F(SetupWizardModelTest, backAfterTheOwnerExistsShowsTheFieldsDisabledAndCreateOnlyMovesOn) {
    // The failed seed gives the state this test needs, an owner while the wizard is still on the
    // account step. After a successful seed the wizard would be on step 2, where back() does
    // nothing.
    seeding->seedFailures = 1;
    wizard->next();
    fill("Sam", "sam", "correct horse battery");
    wizard->createOwner();
    // Back is refused while the account is being created.
    wizard->back();
    EXPECT_EQ(wizard->step(), 1);
    ASSERT_TRUE(finished());
    ASSERT_EQ(wizard->step(), 1);
    wizard->back();
    EXPECT_EQ(wizard->step(), 0);
    wizard->next();
    EXPECT_FALSE(wizard->fieldsEnabled());
    EXPECT_EQ(wizard->name()->text(), "Sam");
    // This creates no account; it repeats the seed, which now succeeds, and moves on to step 2.
    wizard->createOwner();
    ASSERT_TRUE(finished());
    EXPECT_EQ(wizard->step(), 2);
    EXPECT_EQ(usernames(), QStringList{"sam"});
}

TEST_F(SetupWizardModelTest, productNameComesFromTheHostElseTheApplication) {
    EXPECT_TRUE(wizard->subtitle().startsWith("Brenvik runs an AI that answers your calls"));
    EXPECT_EQ(wizard->privacyNote(), "Nothing is sent to any Brenvik server. There isn\u2019t one.");
    UiExtras host;
    host.productName = "Harlune Desk";
    // The texts above were read without a host record. From here they are built from
    // host.productName, so the getters must not keep a name taken earlier.
    wizard->setExtras(&host);
    EXPECT_EQ(wizard->subtitle(), "Harlune Desk runs an AI that answers your calls and makes calls for you "
                                  "\u2014 all on this computer. You can change everything later.");
    EXPECT_EQ(wizard->connectLabel(), "Connect to my Harlune Desk computer");
    EXPECT_EQ(wizard->pairNote(), "Already running Harlune Desk on another computer (like a Mac mini)? "
                                  "Connect this device to it to answer and manage calls here.");
}

// The three fields after what describe what the host offers; canPair and pairingAtStart are the
// expected results.
struct PairCase {
    const char* what;
    bool extras;
    bool pairMode;
    bool pairScreen;
    bool canPair;
    bool pairingAtStart;
};

TEST_F(SetupWizardModelTest, pairModeStartsOnThePairingScreenOnlyWhenTheHostHasOne) {
    QQmlEngine engine;
    // The component is declared after its engine, so it is destroyed first.
    QQmlComponent screen(&engine);
    screen.setData("import QtQuick\nItem {}", QUrl("qrc:/test/Pair.qml"));
    // Pairing is open at the start only if pair mode and a screen come together. Pair mode alone
    // gives false, and a screen alone only offers pairing.
    const PairCase cases[] = {
        {"no host record", false, false, false, false, false},
        {"host without pairing", true, false, false, false, false},
        {"pair mode without a screen", true, true, false, false, false},
        {"pairing offered", true, false, true, true, false},
        {"pair mode", true, true, true, true, true},
    };
    for (const PairCase& pair : cases) {
        SCOPED_TRACE(pair.what);
        UiExtras host;
        host.pairMode = pair.pairMode;
        host.pairScreen = pair.pairScreen ? &screen : nullptr;
        // Each case needs a new wizard, because pair mode is read just once. It is declared after
        // host and so is destroyed before it.
        SetupWizardModel fresh;
        fresh.setModel(app.get());
        if (pair.extras)
            fresh.setExtras(&host);
        EXPECT_EQ(fresh.canPair(), pair.canPair);
        EXPECT_EQ(fresh.pairing(), pair.pairingAtStart);
        fresh.startPairing();
        // startPairing() has an effect only where a screen exists, so the first three cases stay
        // false.
        EXPECT_EQ(fresh.pairing(), pair.canPair);
        // Also called where pairing never began; it must then leave the wizard on step 0.
        fresh.pairDone();
        EXPECT_FALSE(fresh.pairing());
        EXPECT_EQ(fresh.step(), 0);
    }
}

TEST_F(SetupWizardModelTest, theDoneActionShowsTheWizardAtTheStepItWasOn) {
    QQmlEngine engine;
    QQmlComponent screen(&engine);
    screen.setData("import QtQuick\nItem {}", QUrl("qrc:/test/Pair.qml"));
    UiExtras host;
    host.pairScreen = &screen;
    wizard->setExtras(&host);
    wizard->next();
    wizard->name()->setText("Kept");
    wizard->startPairing();
    ASSERT_TRUE(wizard->pairing());
    wizard->pairDone();
    // Pairing lies over the steps and is not one of them, so step 1 and the typed name are still
    // there afterwards.
    EXPECT_EQ(wizard->step(), 1);
    EXPECT_EQ(wizard->name()->text(), "Kept");
    // The host's pair mode is read once: turning it on later does not take the screen back.
    host.pairMode = true;
    EXPECT_FALSE(wizard->pairing());
}

TEST_F(SetupWizardModelTest, talkToDuzOpensTheTalkPageOnlyAfterSetupHasFinished) {
    createOwner();
    wizard->next();
    wizard->next();
    // Keeps finishSetup waiting until release(), so the state in between can be checked. The hook
    // captures it by reference, so it must outlive the call.
    Hold hold;
    app->finishSetupHook = [&hold](User) { return hold.wait(); };
    // Drops the setUser entry left by createOwner(), so the list starts with the finishing calls.
    app->calls.clear();
    wizard->talkToDuz();
    EXPECT_TRUE(wizard->finishing());
    // Lets pending events run, so that a page opened too early would show up in the calls.
    QCoreApplication::processEvents();
    EXPECT_EQ(app->calls, QStringList{"finishSetup=owner@example.com"});
    wizard->talkToDuz(); // a second press while finishing does nothing
    wizard->goHome();
    EXPECT_EQ(app->calls, QStringList{"finishSetup=owner@example.com"});
    hold.release();
    ASSERT_TRUE(settle([&] { return app->calls.size() == 3; }));
    EXPECT_EQ(app->calls,
              (QStringList{"finishSetup=owner@example.com", "finishSetup done", "showPage=talk"}));
    EXPECT_EQ(app->pageValue, PageId::talk);
    EXPECT_EQ(app->gateValue, Gate::app);
    EXPECT_FALSE(wizard->finishing());
}

TEST_F(SetupWizardModelTest, talkToDuzStillOpensTheTalkPageWhenTheWizardIsGoneMeanwhile) {
    // The wizard is still on step 2 here: finishing needs an owner, not the last step.
    createOwner();
    Hold hold;
    app->finishSetupHook = [&hold](User) { return hold.wait(); };
    app->calls.clear();
    wizard->talkToDuz();
    // The gate moving on discards the wizard before the engine reports back.
    wizard.reset();
    hold.release();
    // The wizard is gone, so the wait has to watch the app model's calls instead of finishing().
    ASSERT_TRUE(settle([&] { return app->calls.size() == 3; }));
    EXPECT_EQ(app->calls.last(), "showPage=talk");
}

TEST_F(SetupWizardModelTest, goToHomeFinishesSetupWithoutOpeningAnotherPage) {
    createOwner();
    app->calls.clear();
    wizard->goHome();
    // finishing() drops when the task ends, whether it succeeded or failed; the calls below tell
    // which.
    ASSERT_TRUE(settle([&] { return !wizard->finishing(); }));
    EXPECT_EQ(app->calls, (QStringList{"finishSetup=owner@example.com", "finishSetup done"}));
    EXPECT_EQ(app->pageValue, PageId::home);
    EXPECT_EQ(app->userValue->username, "owner@example.com");
}

TEST_F(SetupWizardModelTest, aFailedFinishIsPassedOnAndCanBeRetried) {
    platform::testing::CategoryMessages log("harlune.ui.auth", QtWarningMsg);
    createOwner();
    bool fail = true;
    // fail is captured by reference, so clearing it later lets the same hook succeed. The
    // co_return makes the lambda a coroutine, so the error comes out where the task is awaited and
    // not at the call.
    app->finishSetupHook = [&fail](User) -> QCoro::Task<void> {
        if (fail)
            throw platform::UserError("The engine could not start its host services.");
        co_return;
    };
    wizard->talkToDuz();
    ASSERT_TRUE(settle([&] { return !wizard->finishing(); }));
    EXPECT_EQ(app->toasts, QStringList{"The engine could not start its host services."});
    EXPECT_EQ(log.lines,
              QStringList{"Sign-in or set-up failed: The engine could not start its host services."});
    // The page is opened only after a successful finish, so the error must have skipped that step.
    EXPECT_NE(app->pageValue, PageId::talk);
    fail = false;
    wizard->talkToDuz();
    ASSERT_TRUE(settle([&] { return app->pageValue == PageId::talk; }));
}

TEST_F(SetupWizardModelTest, finishingNeedsTheOwner) {
    wizard->goHome();
    wizard->talkToDuz();
    // Gives deferred work a chance to run before checking that neither press reached the app
    // model.
    QCoreApplication::processEvents();
    EXPECT_TRUE(app->calls.isEmpty());
}

} // namespace
} // namespace harlune::ui::testing::auth
