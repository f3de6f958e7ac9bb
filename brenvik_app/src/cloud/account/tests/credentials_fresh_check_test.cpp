#include "brenvik_app/src/cloud/account/credentials/fresh_check.h"
#include "brenvik_app/src/cloud/account/tests/credentials_fixture.h"
#include "brenvik_app/src/cloud/api.h"

#include <vector>

namespace brenvik::credentials_testing {
namespace {

using harlune::ui::testing::Started;
using harlune::ui::testing::startTask;

// Splits a dialog run in two, so a test can press and type while the task from showFreshCheck is
// unfinished: open() starts it and answer() waits for its end.
class FreshCheckTest : public CredentialsTest {
protected:
    // A page to open the re-check from, inside the snack messenger.
    QQuickItem* showPage(const QString& wording = QStringLiteral("en"), Look look = {}) {
        const QString body =
            QStringLiteral("SnackMessenger { objectName: \"snacks\"; width: parent.width; "
                           "height: 520\n  Item { objectName: \"page\"; width: parent.width; "
                           "height: 500; property string wording: \"%1\" } }")
                .arg(wording);
        EXPECT_TRUE(harness->load(body, {620, 600}, look)) << harness->errors().toStdString();
        return harness->find(QStringLiteral("page"));
    }

    // Returns once the dialog is visible, not once it is answered. The checks use EXPECT because a
    // failing ASSERT returns no value, which a function with a result can't do.
    Started<std::optional<FreshCheck>> open(bool forEmailChange, QStringList methods,
                                            const QString& wording = QStringLiteral("en"), Look look = {}) {
        QQuickItem* page = showPage(wording, look);
        auto started =
            startTask(showFreshCheck(page, session->api(), QStringLiteral("Change my email"), forEmailChange,
                                     std::move(methods), QStringLiteral("Confirm it’s you"), testWindows()));
        EXPECT_TRUE(waitShown(QStringLiteral("fresh-check")));
        return started;
    }

    // Closing the dialog and running out of the ten seconds both come back as nullopt, but a
    // timeout has already failed the test through the EXPECT.
    std::optional<FreshCheck> answer(const Started<std::optional<FreshCheck>>& started) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return started.done(); }, 10'000));
        return started.done() ? **started.result : std::nullopt;
    }
};

TEST_F(FreshCheckTest, TheEmailedCodeIsAskedForThePurposeAndAnsweredWithThePassword) {
    signIn(standin_client::ownerId);
    // Both purposes share one signed-in session, so the request record is cleared in each pass;
    // otherwise the second pass would find two code requests where it expects one.
    for (const bool forEmailChange : {true, false}) {
        SCOPED_TRACE(forEmailChange);
        cloud->clearRequests();
        auto started = open(forEmailChange, {QStringLiteral("email")});
        EXPECT_EQ(textOf(QStringLiteral("fresh-intro")),
                  QStringLiteral("Confirm it’s really you: your password and a code."));
        ASSERT_TRUE(press(QStringLiteral("fresh-send-code")));
        // The label change is the sign that the dialog has dealt with the send request. Without
        // this wait the next lines could read the request record and the outbox too early.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return item(QStringLiteral("fresh-send-code"))->property("label") ==
                       QStringLiteral("Send again");
            },
            10'000));
        const std::vector<Json> asked = sent("POST", QStringLiteral("/api/me/reauth/code"));
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked.front()["body"], (Json{{"for", forEmailChange ? "email" : "transfer"}}));
        const QString code = lastReauthCode();
        ASSERT_EQ(code.size(), 6);

        // Five digits keep the dialog open with the red line, which stays once the code is whole.
        type(QStringLiteral("fresh-password"), QStringLiteral("owner-test-password"));
        // type() adds to what the field holds. With a code of 482913, left(5) enters 48291 and
        // right(1) later adds 3, which gives the whole code that proof->code is compared with.
        type(QStringLiteral("fresh-code"), code.left(5));
        ASSERT_TRUE(press(QStringLiteral("fresh-go")));
        EXPECT_TRUE(waitShown(QStringLiteral("fresh-missing")));
        EXPECT_EQ(textOf(QStringLiteral("fresh-missing")),
                  QStringLiteral("Enter your password and the six-digit code."));
        type(QStringLiteral("fresh-code"), code.right(1));
        EXPECT_TRUE(shownNow(QStringLiteral("fresh-missing")));
        ASSERT_TRUE(press(QStringLiteral("fresh-go")));
        const std::optional<FreshCheck> proof = answer(started);
        ASSERT_TRUE(proof);
        EXPECT_EQ(proof->code, code);
        EXPECT_EQ(proof->method, QStringLiteral("email"));
        EXPECT_EQ(proof->password, QStringLiteral("owner-test-password"));
        EXPECT_FALSE(proof->freshToken);
        EXPECT_TRUE(waitGone(QStringLiteral("fresh-check")));
    }
}

TEST_F(FreshCheckTest, WithTheAuthenticatorThereIsNoEmailButtonAndClosingAnswersNothing) {
    signIn(standin_client::twoStepId, standin_client::twoStepCode);
    auto started = open(true, {QStringLiteral("totp")});
    EXPECT_FALSE(shownNow(QStringLiteral("fresh-send-code")));
    harlune::ui::testing::pressKey(harness->window(), Qt::Key_Escape);
    // The optional itself is tested here: closing the dialog must give no proof at all.
    EXPECT_FALSE(answer(started));
    EXPECT_TRUE(sent("POST", QStringLiteral("/api/me/reauth/code")).empty());
}

TEST_F(FreshCheckTest, GoogleSignsInAgainThroughTheBrowserAndOnlyTheAccessTokenTravels) {
    signIn(standin_client::ownerId);
    scriptProvider("google", "acct_owner");
    auto started = open(true, {QStringLiteral("totp")});
    ASSERT_TRUE(press(QStringLiteral("fresh-google")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownNow(QStringLiteral("fresh-signed-in")); }, 20'000));
    EXPECT_FALSE(shownNow(QStringLiteral("fresh-password")));
    EXPECT_EQ(textOf(QStringLiteral("fresh-intro")), QStringLiteral("Confirm it’s really you: a code too."));
    // The second sign-in's refresh token was handed back at once, without the app's own token.
    const std::vector<Json> logouts = sent("POST", QStringLiteral("/api/auth/logout"));
    ASSERT_EQ(logouts.size(), 1u);
    EXPECT_EQ(logouts.front()["status"], 200);
    for (const Json& header : logouts.front().value("headers", Json::array()))
        EXPECT_NE(header.at(0), "authorization");
    // The person's own sign-in goes on.
    EXPECT_NO_THROW(runTask(session->api()._request("GET", QStringLiteral("/api/me"))));

    // The browser sign-in asked for no authenticator code, so the method stays the totp passed to
    // open() and the authenticator's code answers it.
    type(QStringLiteral("fresh-code"), standin_client::twoStepCode);
    ASSERT_TRUE(press(QStringLiteral("fresh-go")));
    const std::optional<FreshCheck> proof = answer(started);
    ASSERT_TRUE(proof);
    ASSERT_TRUE(proof->freshToken);
    EXPECT_FALSE(proof->password);
    EXPECT_EQ(proof->method, QStringLiteral("totp"));
    // The fresh token speaks for the person.
    const std::unique_ptr<ControlApi> fresh = makeControlApi(session->api(), *proof->freshToken);
    EXPECT_EQ(Me::fromJson(runTask(fresh->send("GET", QStringLiteral("/api/me")))).account.id,
              standin_client::ownerId);
    expectNowhere({*proof->freshToken, QStringLiteral("owner-test-password")});
}

TEST_F(FreshCheckTest, FreshSignInLeavesOnlyTheAccessTokenLive) {
    signIn(standin_client::ownerId);
    struct Row {
        const char* provider;
        const char* account;
    };
    for (const Row& row : {Row{"google", "acct_fresh"}, Row{"microsoft", "acct_admin"}}) {
        SCOPED_TRACE(row.provider);
        // The number revokeAccount returns is what the last check counts with. Calling it first
        // clears whatever was live for the account, so the later 1 can come only from the sign-in
        // made in between; a refresh token left live would raise it.
        cloud->revokeAccount(QLatin1String(row.account));
        scriptProvider(row.provider, row.account);
        const std::unique_ptr<OAuthWindow> window = testWindows()(nullptr);
        const std::optional<FreshSignIn> signedIn =
            runTask(freshSignIn(session->api(), *window, QLatin1String(row.provider), {}, {}),
                    std::chrono::seconds(30));
        ASSERT_TRUE(signedIn);
        EXPECT_FALSE(signedIn->usedTotp);
        // Of the new sign-in only its access token is live: its refresh token was revoked.
        EXPECT_EQ(cloud->revokeAccount(QLatin1String(row.account)), 1);
    }
}

TEST_F(FreshCheckTest, AnAuthenticatorAccountIsAskedItsCodeThenTheEmailedOne) {
    signIn(standin_client::twoStepId, standin_client::twoStepCode);
    struct Row {
        const char* name;
        // Empty: the code dialog is cancelled.
        QString code;
        bool signedIn;
        QString error;
    };
    // A default QString equals any empty one, so the cancelled and accepted rows expect an empty
    // error line. 000000 has six digits, so it gets past the dialog's length check and brings a
    // different error from the one for too few digits.
    const std::vector<Row> rows{
        {"cancelled", QString(), false, QString()},
        {"refused", QStringLiteral("000000"), false,
         QStringLiteral("That code didn't work. Check your authenticator app and try again.")},
        {"accepted", standin_client::twoStepCode, true, QString()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        scriptProvider("microsoft", "acct_twostep");
        auto started = open(true, {QStringLiteral("totp")});
        ASSERT_TRUE(press(QStringLiteral("fresh-microsoft")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return shownNow(QStringLiteral("fresh-signin-code")); }, 20'000));
        // The attempt is still running while the code dialog is up, so the button behind it keeps
        // its waiting label.
        EXPECT_EQ(item(QStringLiteral("fresh-microsoft"))->property("label").toString(),
                  QStringLiteral("Waiting for Microsoft…"));
        if (row.code.isEmpty()) {
            ASSERT_TRUE(press(QStringLiteral("fresh-signin-cancel")));
        } else {
            // Five digits are not enough.
            type(QStringLiteral("fresh-signin-code"), row.code.left(5));
            ASSERT_TRUE(press(QStringLiteral("fresh-signin-continue")));
            EXPECT_TRUE(waitShown(QStringLiteral("fresh-signin-invalid")));
            type(QStringLiteral("fresh-signin-code"), row.code.right(1));
            ASSERT_TRUE(press(QStringLiteral("fresh-signin-continue")));
        }
        // The normal label coming back marks the end of the attempt in all three rows, successful
        // or not. The checks below read the current state without waiting, so they need this
        // first. A lookup that finds no button counts as not ready yet.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return item(QStringLiteral("fresh-microsoft")) &&
                       item(QStringLiteral("fresh-microsoft"))->property("label") ==
                           QStringLiteral("Sign in with Microsoft");
            },
            20'000));
        EXPECT_EQ(shownNow(QStringLiteral("fresh-signed-in")), row.signedIn);
        EXPECT_EQ(textOf(QStringLiteral("fresh-error")), row.error);
        // After the authenticator proved the sign-in, the code asked next comes by e-mail.
        EXPECT_EQ(shownNow(QStringLiteral("fresh-send-code")), row.signedIn);
        harness->grab();
        if (row.signedIn) {
            savePicture(QStringLiteral("fresh_check_signed_in"));
            ASSERT_TRUE(press(QStringLiteral("fresh-send-code")));
            // Only the accepted row asks for an e-mailed code, so a six-character result can't be
            // left over from an earlier row.
            ASSERT_TRUE(QTest::qWaitFor([&] { return lastReauthCode().size() == 6; }, 10'000));
            // The code is in the outbox before the answer reaches the dialog, which keeps its buttons off
            // until then.
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return item(QStringLiteral("fresh-go"))->isEnabled(); }, 10'000));
            type(QStringLiteral("fresh-code"), lastReauthCode());
            ASSERT_TRUE(press(QStringLiteral("fresh-go")));
            const std::optional<FreshCheck> proof = answer(started);
            ASSERT_TRUE(proof);
            // The dialog was opened with totp, yet the proof must say email, because the
            // authenticator already served the browser sign-in. In the Google test above, where it
            // did not, the method stays totp.
            EXPECT_EQ(proof->method, QStringLiteral("email"));
            EXPECT_TRUE(proof->freshToken);
        } else {
            // A cancelled or refused sign-in leaves the re-check itself open, so it has to be
            // closed before its task can finish.
            harlune::ui::testing::pressKey(harness->window(), Qt::Key_Escape);
            EXPECT_FALSE(answer(started));
        }
    }
}

TEST_F(FreshCheckTest, ARefusedBrowserSignInShowsTheFailureText) {
    signIn(standin_client::ownerId);
    cloud->control("POST", QStringLiteral("/_standin/oauth"),
                   Json{{"provider", "google"}, {"error", "access_denied"}});
    auto started = open(false, {QStringLiteral("email")}, QStringLiteral("fa"), {false, true});
    ASSERT_TRUE(press(QStringLiteral("fresh-google")));
    // The wait ends on any text and the exact wording is checked afterwards, so a wrong sentence
    // shows up as a mismatch and not as a timeout.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !textOf(QStringLiteral("fresh-error")).isEmpty(); }, 20'000));
    EXPECT_EQ(textOf(QStringLiteral("fresh-error")), QStringLiteral("ورود انجام نشد. دوباره تلاش کنید."));
    EXPECT_FALSE(shownNow(QStringLiteral("fresh-signed-in")));
    harlune::ui::testing::pressKey(harness->window(), Qt::Key_Escape);
    EXPECT_FALSE(answer(started));
}

TEST_F(FreshCheckTest, PicturesOfTheReCheckAndTheCodeDialog) {
    signIn(standin_client::twoStepId, standin_client::twoStepCode);
    struct Row {
        const char* name;
        const char* wording;
        Look look;
    };
    const std::vector<Row> rows{{"light", "en", {false, false}},
                                {"dark", "en", {true, false}},
                                {"fa_rtl", "faDigits", {false, true}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        harness = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Account")});
        auto started = open(true, {QStringLiteral("email")}, QLatin1String(row.wording), row.look);
        savePicture(QStringLiteral("fresh_check_") + QLatin1String(row.name));
        // This account is what brings up the code dialog to be pictured; one without an
        // authenticator would go straight to the signed-in state.
        scriptProvider("google", "acct_twostep");
        ASSERT_TRUE(press(QStringLiteral("fresh-google")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return shownNow(QStringLiteral("fresh-signin-code")); }, 20'000));
        ASSERT_TRUE(press(QStringLiteral("fresh-signin-continue")));
        EXPECT_TRUE(waitShown(QStringLiteral("fresh-signin-invalid")));
        savePicture(QStringLiteral("fresh_code_dialog_") + QLatin1String(row.name));
        ASSERT_TRUE(press(QStringLiteral("fresh-signin-cancel")));
        // The code dialog opened from the re-check has to be gone before Escape is sent. Otherwise
        // the key could close the wrong one, and answer() would time out on a re-check that is
        // still open.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !shownNow(QStringLiteral("fresh-signin-code")); }, 10'000));
        harlune::ui::testing::pressKey(harness->window(), Qt::Key_Escape);
        EXPECT_FALSE(answer(started));
    }
}

} // namespace
} // namespace brenvik::credentials_testing
