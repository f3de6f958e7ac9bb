/*
 * Signs in through SignInModel against an account stored by the fixture and checks the error text,
 * the button label, the gate and the audit lines. Signing in is asynchronous: a test calls
 * enter(), may look at the busy state, waits with finished() and then reads the outcome. Success
 * moves the gate from signIn to app, while a refusal or a failed seed leaves it where it was. The
 * last test builds its own models to cover the host's sign-in hint, which arrives while the page
 * is already in use.
 */
#include "harlune_ui/ui/auth_pages/sign_in_model.h"

#include "harlune_ui/ui/auth_pages/tests/auth_fixture.h"
#include "harlune_ui/ui/extras/ui_extras.h"
#include "platform/testing/category_messages.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

namespace harlune::ui::testing::auth {
namespace {

class SignInModelTest : public AccountsTest {
protected:
    void SetUp() override {
        AccountsTest::SetUp();
        app->gateValue = Gate::signIn;
        // Runs the task to its end, so the account exists before the page is built.
        platform::testing::runTask(
            accounts->createUser("Sam Rivera", "correct horse battery", Role::owner, "sam@example.com"));
        page = std::make_unique<SignInModel>();
        page->setModel(app.get());
    }
    void TearDown() override {
        page.reset();
        AccountsTest::TearDown();
    }

    // Returns as soon as the attempt has started, so the result must not be read before
    // finished().
    void enter(const QString& login, const QString& password) {
        page->login()->setText(login);
        page->password()->setText(password);
        page->signIn();
    }
    bool finished() {
        return settle([this] { return !page->busy(); });
    }

    std::unique_ptr<SignInModel> page;
};

// There is no field for the expected text, since the same refused sentence applies to the whole
// table.
struct Refusal {
    const char* what;
    const char* login;
    const char* password;
};

TEST_F(SignInModelTest, everyRefusalShowsTheOneSentenceAndKeepsTheFields) {
    // Only outer spaces are trimmed, so the login with a space inside matches nobody. The password
    // is compared as typed, so other capitals are refused.
    const Refusal cases[] = {
        {"empty fields", "", ""},
        {"wrong password", "sam@example.com", "correct horse battery!"},
        {"password of another case", "sam@example.com", "Correct Horse Battery"},
        {"unknown login", "alex@example.com", "correct horse battery"},
        {"login with inner space", "sam @example.com", "correct horse battery"},
    };
    for (const Refusal& attempt : cases) {
        SCOPED_TRACE(attempt.what);
        enter(attempt.login, attempt.password);
        ASSERT_TRUE(finished());
        EXPECT_EQ(page->error(), refused);
        EXPECT_EQ(page->login()->text(), attempt.login);
        EXPECT_EQ(page->password()->text(), attempt.password);
        EXPECT_EQ(page->submitLabel(), "Sign in");
    }
    // Five refusals must leave nothing behind: no user, no seeded agents and no audit line.
    EXPECT_EQ(app->gateValue, Gate::signIn);
    EXPECT_FALSE(app->userValue);
    EXPECT_EQ(rows("agents"), 0);
    EXPECT_TRUE(auditLines().isEmpty());
}

TEST_F(SignInModelTest, loginIsTrimmedAndLowerCasedThenSeedsAndEnters) {
    enter("  SAM@Example.com \t", "correct horse battery");
    EXPECT_TRUE(page->busy());
    EXPECT_EQ(page->submitLabel(), "Signing in\u2026");
    ASSERT_TRUE(finished());
    EXPECT_EQ(page->error(), "");
    EXPECT_EQ(page->submitLabel(), "Sign in");
    EXPECT_EQ(countOf("signedIn=sam@example.com"), 1);
    EXPECT_EQ(app->gateValue, Gate::app);
    EXPECT_EQ(seeding->seedCalls, 1);
    // Creating the account does not seed, so these two agents come from the sign-in itself.
    EXPECT_EQ(rows("agents"), 2);
    EXPECT_EQ(auditLines(), QStringList{"Sam Rivera:Signed in"});
}

TEST_F(SignInModelTest, aNewAttemptClearsTheLastError) {
    enter("sam@example.com", "nope");
    ASSERT_TRUE(finished());
    ASSERT_EQ(page->error(), refused);
    enter("sam@example.com", "correct horse battery");
    // Read before the wait, which shows that the old error goes when the attempt starts and not
    // when it succeeds.
    EXPECT_EQ(page->error(), "");
    ASSERT_TRUE(finished());
    EXPECT_EQ(page->error(), "");
    EXPECT_EQ(app->gateValue, Gate::app);
}

TEST_F(SignInModelTest, pressingAgainWhileBusyStartsNoSecondAttempt) {
    enter("sam@example.com", "correct horse battery");
    page->signIn();
    page->signIn();
    ASSERT_TRUE(finished());
    // Both counts matter: a second attempt could enter again or write a second audit line without
    // showing an error.
    EXPECT_EQ(countOf("signedIn=sam@example.com"), 1);
    EXPECT_EQ(auditLines().size(), 1);
}

TEST_F(SignInModelTest, thereIsNoLimitOnAttempts) {
    // Six wrong passwords in a row must not keep the right one from working.
    for (int n = 0; n < 6; ++n) {
        enter("sam@example.com", "wrong password");
        ASSERT_TRUE(finished());
        ASSERT_EQ(page->error(), refused);
    }
    enter("sam@example.com", "correct horse battery");
    ASSERT_TRUE(finished());
    EXPECT_EQ(app->gateValue, Gate::app);
}

TEST_F(SignInModelTest, aFailedSeedClearsBusyShowsNoPageErrorAndIsPassedOn) {
    platform::testing::CategoryMessages log("harlune.ui.auth", QtWarningMsg);
    seeding->seedFailures = 1;
    enter("sam@example.com", "correct horse battery");
    ASSERT_TRUE(finished());
    // error() is for refused logins; a failed seed is reported by a toast and the log instead.
    EXPECT_EQ(page->error(), "");
    EXPECT_EQ(app->toasts, QStringList{"The database is locked."});
    EXPECT_EQ(log.lines, QStringList{"Sign-in or set-up failed: The database is locked."});
    // Seeding has to succeed before signedIn is called, so the gate has not moved and the fields
    // can be submitted again.
    EXPECT_EQ(countOf("signedIn=sam@example.com"), 0);
    EXPECT_EQ(app->gateValue, Gate::signIn);
    // The next press tries again.
    page->signIn();
    ASSERT_TRUE(finished());
    EXPECT_EQ(app->gateValue, Gate::app);
}

TEST_F(SignInModelTest, withoutAnEngineModelNothingStarts) {
    platform::testing::CategoryMessages log("harlune.ui.auth", QtWarningMsg);
    // setModel() is never called here, so signIn() must return before it becomes busy and leave
    // only a log line.
    SignInModel orphan;
    orphan.signIn();
    EXPECT_FALSE(orphan.busy());
    EXPECT_EQ(orphan.error(), "");
    EXPECT_EQ(log.lines, QStringList{"The sign-in page has no engine model."});
}

// An empty answer means the host has no hint; login and password are what the fields must hold in
// the end.
struct HintCase {
    const char* what;
    std::optional<std::pair<QString, QString>> answer;
    QString login;
    QString password;
};

TEST_F(SignInModelTest, theHostsHintFillsTheFieldsWhenItAnswersLater) {
    // What the person typed before the answer came stays unless the host answers with a pair.
    const HintCase cases[] = {
        {"a pair", std::pair<QString, QString>{"demo@example.com", "demo password"}, "demo@example.com",
         "demo password"},
        {"nothing", std::nullopt, "typed@example.com", "typed"},
    };
    for (const HintCase& hint : cases) {
        SCOPED_TRACE(hint.what);
        Hold hold;
        UiExtras host;
        QObject* seen = nullptr;
        bool answered = false;
        // The task runs up to its first co_await inside the call, so seen is set at once and
        // answered only after release(). The captures live in the function object stored in host,
        // so host must stay alive until the task has ended.
        host.signInHint = [&hold, &seen, &answered, answer = hint.answer](
                              QObject* model) -> QCoro::Task<std::optional<std::pair<QString, QString>>> {
            seen = model;
            auto waiting = hold.wait();
            co_await std::move(waiting);
            answered = true;
            co_return answer;
        };
        SignInModel shown;
        shown.setModel(app.get());
        shown.setExtras(&host);
        shown.componentComplete();
        // The page does not wait for the host.
        EXPECT_EQ(seen, app.get());
        // Typed after the host was asked but before it answers. A pair replaces this text, and an
        // empty answer leaves it alone.
        shown.login()->setText("typed@example.com");
        shown.password()->setText("typed");
        hold.release();
        ASSERT_TRUE(settle([&] { return answered; }));
        EXPECT_EQ(shown.login()->text(), hint.login);
        EXPECT_EQ(shown.password()->text(), hint.password);
    }
}

} // namespace
} // namespace harlune::ui::testing::auth
