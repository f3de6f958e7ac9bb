#include "brenvik_app/src/cloud/account.h"
#include "brenvik_app/src/cloud/account/credentials/credential_words.h"
#include "brenvik_app/src/cloud/account/tests/credentials_fixture.h"
#include "brenvik_app/src/cloud/ui/account_words.h"

#include <stdexcept>

#include <vector>

namespace brenvik::credentials_testing {
namespace {

const QString ownerEmail = QStringLiteral("olivia.owen@example.test");

TEST(CredentialsContact, TheLabelTheLineAndThePillFollowTheAccountsContact) {
    // The accounts named nothing and confirmed are copies with one field changed, so a different
    // result can come only from that field. phoneOnly still carries an e-mail address, which must
    // not be shown because hasEmail is false.
    Account phoneOnly;
    phoneOnly.hasEmail = false;
    phoneOnly.email = QStringLiteral("p_447700900201@phone.invalid");
    phoneOnly.phone = QStringLiteral("+447700900201");
    Account nothing = phoneOnly;
    nothing.phone.reset();
    Account unconfirmed;
    unconfirmed.email = QStringLiteral("una@example.test");
    unconfirmed.emailVerified = false;
    Account confirmed = unconfirmed;
    confirmed.emailVerified = true;
    struct Row {
        const char* name;
        const Account* account;
        QString label;
        QString text;
        bool verified;
    };
    // The label follows hasEmail, not whether there is anything to show: with neither contact it
    // is still Phone, while a missing account gives Email. A phone number counts as verified, but
    // its absence does not.
    const std::vector<Row> rows{
        {"no account", nullptr, QStringLiteral("Email"), QStringLiteral("No contact details available."),
         false},
        {"phone only", &phoneOnly, QStringLiteral("Phone"), QStringLiteral("+447700900201"), true},
        {"neither", &nothing, QStringLiteral("Phone"), QStringLiteral("No contact details available."),
         false},
        {"unconfirmed e-mail", &unconfirmed, QStringLiteral("Email"), QStringLiteral("una@example.test"),
         false},
        {"confirmed e-mail", &confirmed, QStringLiteral("Email"), QStringLiteral("una@example.test"), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ContactRow shown = contactRow(row.account, QStringLiteral("en"));
        EXPECT_EQ(shown.label, row.label);
        EXPECT_EQ(shown.text, row.text);
        EXPECT_EQ(shown.verified, row.verified);
    }
    // Only the label changes with the language: the number keeps its plus sign and Latin digits
    // even under faDigits.
    const ContactRow persian = contactRow(&phoneOnly, QStringLiteral("faDigits"));
    EXPECT_EQ(persian.label, QStringLiteral("شماره تلفن"));
    EXPECT_EQ(persian.text, QStringLiteral("+447700900201"));
}

// The co_return is never reached, but it makes the function a coroutine. The exception is
// therefore kept in the task and raised where the task is awaited, not at the call that creates
// it.
QCoro::Task<void> failWith(std::exception_ptr failure) {
    std::rethrow_exception(failure);
    co_return;
}

TEST(CredentialsFailures, OnlyTheCloudsRefusalsAreShownAsTheyCameTheRestAsTheGenericSentenceLoggedOnce) {
    loggedLines().clear();
    // The message handler is global to the process, so the previous one is put back before the
    // expectations run. Clearing the list first keeps lines collected earlier out of the counts
    // below.
    const QtMessageHandler previous = qInstallMessageHandler(keepLog);
    QStringList shown;
    const std::function<void(QString)> show = [&shown](QString message) { shown.append(message); };
    const QString generic = genericFailureText(QStringLiteral("fa"));
    EXPECT_FALSE(
        runTask(succeedOrShow(failWith(std::make_exception_ptr(std::runtime_error("internal detail"))), show,
                              generic, "Testing an action")));
    EXPECT_FALSE(runTask(succeedOrShow(failWith(std::make_exception_ptr(ApiException(
                                           403, QStringLiteral("wrong_password"), QStringLiteral("No.")))),
                                       show, generic, "Testing another action")));
    qInstallMessageHandler(previous);
    EXPECT_EQ(shown,
              (QStringList{QStringLiteral("انجام نشد. لطفاً دوباره تلاش کنید."), QStringLiteral("No.")}));
    // The log line carries the action name given to succeedOrShow. The exception's own text must
    // stay out of it, and a refusal from the cloud leaves no line for its action.
    EXPECT_EQ(loggedLines().filter(QStringLiteral("Testing an action")).size(), 1);
    EXPECT_TRUE(loggedLines().filter(QStringLiteral("Testing another action")).isEmpty());
    EXPECT_TRUE(loggedLines().filter(QStringLiteral("internal detail")).isEmpty());
    EXPECT_EQ(genericFailureText(QStringLiteral("en")),
              QStringLiteral("Could not complete that. Please try again."));
}

class CredentialsPanelTest : public CredentialsTest {
protected:
    // Hands out the model behind the view, so a test can read saving() or call save() without
    // going through an item. Callers assert the pointer before using it.
    AccountCredentialsModel* showPanel(const QString& wording = QStringLiteral("en"), Look look = {}) {
        QQuickItem* view = show(QStringLiteral("AccountCredentials"), wording, look, {860, 520});
        return modelOf<AccountCredentialsModel>(view);
    }
};

TEST_F(CredentialsPanelTest, TheNameIsSavedTrimmedOnceForTwoPressesAndReachesTheSession) {
    signIn(standin_client::ownerId);
    AccountCredentialsModel* model = showPanel();
    ASSERT_TRUE(model);
    EXPECT_EQ(textOf(QStringLiteral("account-name")), QStringLiteral("Olivia Owen"));
    EXPECT_EQ(textOf(QStringLiteral("account-contact")), ownerEmail);
    EXPECT_EQ(item(QStringLiteral("account-verified"))->property("label").toString(),
              QStringLiteral("Verified"));

    // Spaces only: nothing is sent.
    model->nameField()->setText(QStringLiteral("   "));
    ASSERT_TRUE(press(QStringLiteral("account-save")));
    EXPECT_TRUE(waitSnack(QStringLiteral("Enter your name.")));
    EXPECT_TRUE(sent("PATCH", QStringLiteral("/api/me")).empty());

    // The field still holds three spaces and type() adds to the text, so it is emptied first.
    model->nameField()->setText(QString());
    type(QStringLiteral("account-name"), QStringLiteral("  Olivia Q. Owen  "));
    harlune::ui::testing::clickItem(harness->window(), item(QStringLiteral("account-save")));
    // These checks follow the click without waiting, while the request is under way; after the
    // answer saving() is false again.
    EXPECT_TRUE(model->saving());
    EXPECT_EQ(item(QStringLiteral("account-save"))->property("label").toString(), QStringLiteral("Saving…"));
    EXPECT_FALSE(item(QStringLiteral("account-name"))->isEnabled());
    // Stands for the second press. It must do nothing while saving() is true, which the single
    // PATCH below confirms.
    model->save();
    ASSERT_TRUE(waitSnack(QStringLiteral("Saved.")));
    const std::vector<Json> patches = sent("PATCH", QStringLiteral("/api/me"));
    ASSERT_EQ(patches.size(), 1u);
    EXPECT_EQ(patches.front()["body"], (Json{{"name", "Olivia Q. Owen"}}));
    EXPECT_EQ(session->me()->account.name, QStringLiteral("Olivia Q. Owen"));
    EXPECT_FALSE(model->saving());
}

TEST_F(CredentialsPanelTest, EachPasswordAttemptEmptiesBothFieldsAndOnlySuccessShowsTheConfirmation) {
    signIn(standin_client::ownerId);
    AccountCredentialsModel* model = showPanel();
    ASSERT_TRUE(model);
    const QString current = QStringLiteral("owner-test-password");

    // One field empty: the snack bar asks, nothing is sent and the typed password stays.
    type(QStringLiteral("pw-current"), current);
    ASSERT_TRUE(press(QStringLiteral("pw-change")));
    EXPECT_TRUE(waitSnack(QStringLiteral("Enter your current and new password.")));
    EXPECT_EQ(textOf(QStringLiteral("pw-current")), current);
    EXPECT_TRUE(sent("POST", QStringLiteral("/api/auth/password")).empty());

    // A one-character password is sent; the stand-in's refusal shows and both fields are emptied.
    type(QStringLiteral("pw-new"), QStringLiteral("x"));
    // Made before the press so that the end of the attempt can't be missed, and used for the two
    // later attempts as well. The signal comes after refusals and successes alike, so the checks
    // after it have to tell them apart.
    QSignalSpy ended(model, &AccountCredentialsModel::attemptEnded);
    ASSERT_TRUE(press(QStringLiteral("pw-change")));
    ASSERT_TRUE(ended.wait(10'000));
    EXPECT_EQ(snackText(), QStringLiteral("Use a new password of at least 10 characters."));
    EXPECT_EQ(sent("POST", QStringLiteral("/api/auth/password")).size(), 1u);
    EXPECT_EQ(textOf(QStringLiteral("pw-current")), QString());
    EXPECT_EQ(textOf(QStringLiteral("pw-new")), QString());
    EXPECT_FALSE(shownNow(QStringLiteral("pw-changed")));

    // Spaces around the new password are part of it.
    const QString next = QStringLiteral("  a new one  ");
    type(QStringLiteral("pw-current"), current);
    type(QStringLiteral("pw-new"), next);
    ASSERT_TRUE(press(QStringLiteral("pw-change")));
    ASSERT_TRUE(ended.wait(10'000));
    EXPECT_TRUE(waitShown(QStringLiteral("pw-changed")));
    EXPECT_EQ(textOf(QStringLiteral("pw-changed")), QStringLiteral("Your password is changed."));
    EXPECT_EQ(textOf(QStringLiteral("pw-current")), QString());
    EXPECT_EQ(textOf(QStringLiteral("pw-new")), QString());
    EXPECT_NE(snackText(), QStringLiteral("Use a new password of at least 10 characters."));
    // Only an ApiException counts as a refused login; any other exception leaves the lambda and
    // fails the test.
    const auto signsIn = [this](const QString& password) {
        try {
            runTask(authApi->login(ownerEmail, password));
            return true;
        } catch (const ApiException&) {
            return false;
        }
    };
    EXPECT_TRUE(signsIn(next));
    // The new password has 13 characters, two spaces at either end included. Trimmed it would have
    // 9, under the minimum of 10 in the refusal above, so it must not open the account.
    EXPECT_FALSE(signsIn(next.trimmed()));

    // The line stays until the next attempt starts, and that attempt fails.
    type(QStringLiteral("pw-current"), QStringLiteral("not it"));
    type(QStringLiteral("pw-new"), QStringLiteral("another long one"));
    EXPECT_TRUE(shownNow(QStringLiteral("pw-changed")));
    ASSERT_TRUE(press(QStringLiteral("pw-change")));
    // Looked at before the wait as well as after it, because the line has to go at the press and
    // not when the answer arrives.
    EXPECT_FALSE(shownNow(QStringLiteral("pw-changed")));
    ASSERT_TRUE(ended.wait(10'000));
    EXPECT_EQ(snackText(), QStringLiteral("Your current password isn't right."));
    EXPECT_FALSE(shownNow(QStringLiteral("pw-changed")));

    expectNowhere({current, next, QStringLiteral("not it"), QStringLiteral("another long one")});
}

TEST_F(CredentialsPanelTest, PicturesInLightDarkAndPersian) {
    signIn(standin_client::ownerId);
    struct Row {
        const char* name;
        const char* wording;
        Look look;
    };
    const std::vector<Row> rows{{"credentials_light", "en", {false, false}},
                                {"credentials_dark", "en", {true, false}},
                                {"credentials_fa_rtl", "faDigits", {false, true}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new harness for each look keeps a picture from starting on the scene of the one
        // before.
        harness = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.Account")});
        AccountCredentialsModel* model = showPanel(QLatin1String(row.wording), row.look);
        ASSERT_TRUE(model);
        if (QLatin1String(row.wording) == u"faDigits") {
            EXPECT_EQ(item(QStringLiteral("account-verified"))->property("label").toString(),
                      QStringLiteral("تأییدشده"));
        }
        savePicture(QLatin1String(row.name));
    }
}

} // namespace
} // namespace brenvik::credentials_testing
