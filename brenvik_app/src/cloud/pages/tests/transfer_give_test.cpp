#include "brenvik_app/src/cloud/pages/tests/transfer_fixture.h"

#include "brenvik_app/src/cloud/account_dates.h"
#include "brenvik_app/src/cloud/tests/standin_client.h"

#include <QSignalSpy>

#include <vector>

namespace brenvik::transfer_testing {
namespace {

// Lists the keys in the order the body holds them. The vectors are compared with order, and the
// expected one (toEmail, password, method, code) is not alphabetical, so the check relies on Json
// keeping insertion order.
std::vector<std::string> keysOf(const Json& body) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : body.items())
        keys.push_back(key);
    return keys;
}

// Splits a start into two helpers so that a test can share the address step and then prove itself
// in another way. A failed ASSERT leaves only the helper: the calling test goes on and may report
// follow-up failures.
class GiveBusinessTest : public TransferTest {
protected:
    // "Give this business to someone else…" and the new owner's address (after one without an at sign).
    // `picture`: the dialog is saved once filled in.
    void askToGive(const QString& address, const QString& name = {}, const QString& picture = {}) {
        ASSERT_TRUE(press(QStringLiteral("give-start")));
        type(QStringLiteral("give-email"), QStringLiteral("adam.example.test"));
        ASSERT_TRUE(press(QStringLiteral("give-email-next")));
        EXPECT_TRUE(waitShown(QStringLiteral("give-email-error")));
        // The refused address is still in the field; it is cleared through its property so that
        // the next one does not get mixed with it.
        item(QStringLiteral("give-email"))->setProperty("text", QString());
        type(QStringLiteral("give-email"), address);
        if (!name.isEmpty())
            type(QStringLiteral("give-name"), name);
        if (!picture.isEmpty())
            savePicture(picture);
        ASSERT_TRUE(press(QStringLiteral("give-email-next")));
        ASSERT_TRUE(waitShown(QStringLiteral("fresh-check")));
    }

    // Reads the outbox anew on each call and takes the newest reauth message, so its result
    // changes once another code is sent.
    QString lastReauthCode() { return platform::stringOf(lastMessage("reauth")["code"]); }

    // The re-check with the password and the code e-mailed for a transfer; waits for the start to end.
    void proveWithPassword(GiveBusinessPanelState& state, const QString& password) {
        ASSERT_TRUE(press(QStringLiteral("fresh-send-code")));
        // The request runs in the background: this polls the outbox for up to 10 seconds until a
        // code of six characters is there. The code can be there before the dialog has handled the
        // answer, hence the second wait, for the button.
        ASSERT_TRUE(QTest::qWaitFor([&] { return lastReauthCode().size() == 6; }, 10'000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return item(QStringLiteral("fresh-go"))->isEnabled(); }, 10'000));
        type(QStringLiteral("fresh-password"), password);
        type(QStringLiteral("fresh-code"), lastReauthCode());
        // The spy must exist before the press, or a quick signal would go unseen and the wait
        // would run out. The signal also comes for a refused start, so the caller has to check the
        // outcome.
        QSignalSpy ended(&state, &GiveBusinessPanelState::startEnded);
        ASSERT_TRUE(press(QStringLiteral("fresh-go")));
        ASSERT_TRUE(ended.wait(10'000));
    }
};

TEST_F(GiveBusinessTest, TheOwnerStartsWithThePasswordAndTheEmailedCodeThenCancels) {
    signInTo(kOwner, QStringLiteral("biz_cafe"));
    GiveBusinessPanelState* state = showGive();
    ASSERT_TRUE(state);
    EXPECT_TRUE(shownNow(QStringLiteral("give-start")));
    EXPECT_TRUE(item(QStringLiteral("give-start"))->isEnabled());
    savePicture(QStringLiteral("transfer_give_start"));

    askToGive(kAdminEmail, {}, QStringLiteral("transfer_give_dialog"));
    EXPECT_TRUE(state->starting());
    EXPECT_FALSE(item(QStringLiteral("give-start"))->isEnabled());
    // The dialog named the business and the service's wait.
    savePicture(QStringLiteral("transfer_give_fresh_check"));
    const QString code = [&] {
        proveWithPassword(*state, kOwnerPassword);
        return lastReauthCode();
    }();
    // The address sits between U+2066 and U+2069, which isolate it as left-to-right text; the
    // expected string must hold these unseen marks too.
    EXPECT_EQ(snackText(),
              QStringLiteral("Now open the link we emailed you (%1%2%3) within 24 hours to confirm.")
                  .arg(kLri, standin_client::ownerEmail, kPdi));
    // startEnded does not promise that the panel has loaded the new transfer, so this waits for
    // both the transfer and the end of loading before the texts are read.
    EXPECT_TRUE(waitOn(*state, [state] { return state->hasTransfer() && !state->loading(); }));
    EXPECT_EQ(textOf(QStringLiteral("give-status")), QStringLiteral("Waiting for your email"));
    EXPECT_EQ(textOf(QStringLiteral("give-to")), QStringLiteral("To %1%2%3").arg(kLri, kAdminEmail, kPdi));
    ASSERT_TRUE(state->view()->transfer->date("confirmBy"));
    EXPECT_EQ(
        textOf(QStringLiteral("give-line")),
        QStringLiteral("Open the link we emailed you before %1 to confirm. Nothing happens without it.")
            .arg(AccountDates::format(*state->view()->transfer->date("confirmBy"), QStringLiteral("en"))));
    EXPECT_FALSE(shownNow(QStringLiteral("give-start")));
    const std::vector<Json> starts = sent("POST", kCafeTransfer);
    ASSERT_EQ(starts.size(), 1u);
    // No name was typed, so none is sent.
    EXPECT_EQ(keysOf(starts.front()["body"]),
              (std::vector<std::string>{"toEmail", "password", "method", "code"}));
    EXPECT_EQ(starts.front()["body"]["toEmail"], kAdminEmail.toStdString());
    EXPECT_EQ(starts.front()["body"]["method"], "email");
    savePicture(QStringLiteral("transfer_give_confirming"));
    expectNowhere({kOwnerPassword, code});

    QSignalSpy cancelled(state, &GiveBusinessPanelState::cancelEnded);
    ASSERT_TRUE(press(QStringLiteral("give-cancel")));
    ASSERT_TRUE(cancelled.wait(10'000));
    EXPECT_TRUE(waitSnack(QStringLiteral("Cancelled. The business stays yours.")));
    EXPECT_TRUE(waitOn(*state, [state] { return !state->loading() && !state->hasTransfer(); }));
    EXPECT_TRUE(shownNow(QStringLiteral("give-start")));
    EXPECT_EQ(sent("DELETE", kCafeTransfer).size(), 1u);
}

// This account signs in with an authenticator code, so no code is e-mailed and proveWithPassword,
// which begins by pressing the send button, cannot be used. The steps are written out here, and
// the method sent becomes totp instead of email.
TEST_F(GiveBusinessTest, AnAuthenticatorOwnerProvesItWithItsCodeAndANameIsSent) {
    signInTo(standin_client::twoStepId, QStringLiteral("biz_archived"), standin_client::twoStepCode);
    GiveBusinessPanelState* state = showGive();
    ASSERT_TRUE(state);
    askToGive(QStringLiteral("new.owner@example.test"), QStringLiteral("Nia"));
    EXPECT_FALSE(shownNow(QStringLiteral("fresh-send-code")));
    EXPECT_EQ(item(QStringLiteral("fresh-code"))->property("label").toString(),
              QStringLiteral("Code from your authenticator app"));
    type(QStringLiteral("fresh-password"), QStringLiteral("twostep-test-password"));
    type(QStringLiteral("fresh-code"), standin_client::twoStepCode);
    QSignalSpy ended(state, &GiveBusinessPanelState::startEnded);
    ASSERT_TRUE(press(QStringLiteral("fresh-go")));
    ASSERT_TRUE(ended.wait(10'000));
    const std::vector<Json> starts = sent("POST", QStringLiteral("/api/t/biz_archived/transfer"));
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts.front()["body"]["method"], "totp");
    EXPECT_EQ(starts.front()["body"]["toName"], "Nia");
    EXPECT_TRUE(waitOn(*state, [state] { return state->hasTransfer() && !state->loading(); }));
    expectNowhere({QStringLiteral("twostep-test-password")});
}

TEST_F(GiveBusinessTest, ARefusedStartShowsItsMessageAndClosingADialogSendsNothing) {
    signInTo(kOwner, QStringLiteral("biz_cafe"));
    GiveBusinessPanelState* state = showGive();
    ASSERT_TRUE(state);
    QSignalSpy ended(state, &GiveBusinessPanelState::startEnded);
    ASSERT_TRUE(press(QStringLiteral("give-start")));
    ASSERT_TRUE(waitShown(QStringLiteral("give-email")));
    // Closing the dialog with Escape also emits startEnded and turns starting() false again, so
    // the button can be used for the second try.
    harlune::ui::testing::pressKey(harness->window(), Qt::Key_Escape);
    ASSERT_TRUE(ended.wait(10'000));
    EXPECT_FALSE(state->starting());

    // The count is taken after the first load, so a further GET caused by the refusal would make
    // the later comparison fail.
    const size_t loads = sent("GET", kCafeTransfer).size();
    askToGive(kAdminEmail);
    proveWithPassword(*state, QStringLiteral("not-the-password"));
    EXPECT_EQ(snackText(), QStringLiteral("That password isn't right."));
    EXPECT_FALSE(state->updating());
    EXPECT_FALSE(state->starting());
    EXPECT_FALSE(state->hasTransfer());
    EXPECT_TRUE(item(QStringLiteral("give-start"))->isEnabled());
    // A refused start does not reload the panel.
    EXPECT_EQ(sent("GET", kCafeTransfer).size(), loads);
    expectNowhere({QStringLiteral("not-the-password")});
}

// For an account that does not own the business the panel stays hidden without asking the cloud:
// had it loaded first and then hidden itself, the record would hold a GET.
TEST_F(GiveBusinessTest, OnlyTheOwnerSeesThePanelAndCausesACall) {
    signInTo(kAdmin, QStringLiteral("biz_bakery"));
    GiveBusinessPanelState* state = showGive();
    ASSERT_TRUE(state);
    EXPECT_FALSE(state->shown());
    EXPECT_FALSE(shownNow(QStringLiteral("give-business")));
    EXPECT_TRUE(sent("GET", QStringLiteral("/api/t/biz_bakery/transfer")).empty());
}

TEST_F(GiveBusinessTest, TheViewSaysWhatStopsAStartAndWhereATransferStands) {
    signInTo(kOwner, QStringLiteral("biz_cafe"));
    struct Row {
        const char* name;
        Json view;
        QString shown;
        QString text;
        bool startEnabled;
    };
    // Incomplete answers must still give a full sentence. With canStart false and no blocked list
    // the general text shows; with one reason its message shows in give-blocked-0, numbered from
    // zero; a transfer without confirmBy or effectiveAt gets wording that says the date is not
    // available.
    const std::vector<Row> rows{
        {"no start and no reasons", Json{{"canStart", false}}, QStringLiteral("give-cannot"),
         QStringLiteral("This business cannot be transferred right now. Try again later."), false},
        {"a reason",
         Json{{"canStart", false}, {"blocked", Json::array({Json{{"message", "Pay the bill first."}}})}},
         QStringLiteral("give-blocked-0"), QStringLiteral("Pay the bill first."), false},
        {"confirming without a deadline",
         Json{{"transfer", {{"id", "t1"}, {"status", "confirming"}, {"toEmail", "n@example.test"}}}},
         QStringLiteral("give-line"),
         QStringLiteral("Open the confirmation link we emailed you. The deadline is not available. Nothing "
                        "happens without your confirmation."),
         false},
        {"waiting without a date", Json{{"transfer", {{"id", "t1"}, {"status", "waiting"}}}},
         QStringLiteral("give-line"),
         QStringLiteral(
             "The transfer date is not available yet. Until it completes, you can cancel here or with "
             "the link in our emails."),
         false},
        {"accepted on a date",
         Json{{"transfer", {{"id", "t1"}, {"status", "accepted"}, {"effectiveAt", "2026-03-05T09:30:00Z"}}}},
         QStringLiteral("give-status"), QStringLiteral("Accepted by them"), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The order matters: the last row's answer is removed, the new one is set, and then a
        // fresh view is shown, because the panel loads when shown. The session is kept across the
        // rows.
        cloud->clearFaults();
        cloud->fault(answerWith(kCafeTransfer, 200, row.view));
        harness = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
        GiveBusinessPanelState* state = showGive();
        ASSERT_TRUE(state);
        EXPECT_TRUE(waitShown(row.shown));
        EXPECT_EQ(textOf(row.shown), row.text);
        EXPECT_EQ(state->startEnabled(), row.startEnabled);
    }
    savePicture(QStringLiteral("transfer_give_accepted"));
}

TEST_F(GiveBusinessTest, AFailedLoadShowsItsMessageWithTryAgain) {
    signInTo(kOwner, QStringLiteral("biz_cafe"));
    platform::testing::CloudStandin::Fault down =
        answerWith(kCafeTransfer, 503,
                   Json{{"error", {{"code", "unavailable"}, {"message", "Transfers are resting."}}}});
    down.count = 1;
    cloud->fault(down);
    GiveBusinessPanelState* state = showGive();
    ASSERT_TRUE(state);
    EXPECT_TRUE(waitShown(QStringLiteral("give-error")));
    EXPECT_EQ(textOf(QStringLiteral("give-error")), QStringLiteral("Transfers are resting."));
    EXPECT_FALSE(shownNow(QStringLiteral("give-start")));
    savePicture(QStringLiteral("transfer_give_error"));
    QSignalSpy loaded(state, &GiveBusinessPanelState::loadEnded);
    ASSERT_TRUE(press(QStringLiteral("give-retry")));
    ASSERT_TRUE(loaded.wait(10'000));
    EXPECT_FALSE(shownNow(QStringLiteral("give-error")));
    EXPECT_TRUE(waitShown(QStringLiteral("give-start")));
}

TEST_F(GiveBusinessTest, PicturesOfARunningTransferInDarkAndPersian) {
    // The owner's separate client makes and confirms the offer before the panel exists, so the
    // panel's first load finds the transfer waiting for its date, not for the e-mail.
    auto owner = clientOf(kOwner);
    offerCafe(*owner);
    signInTo(kOwner, QStringLiteral("biz_cafe"));
    struct Shot {
        const char* name;
        QString wording;
        Look look;
        QString status;
    };
    const std::vector<Shot> shots{
        {"transfer_give_waiting_dark", QStringLiteral("en"), Look{true, false}, QStringLiteral("Waiting")},
        {"transfer_give_waiting_fa", QStringLiteral("faDigits"), Look{false, true},
         QStringLiteral("در انتظار")},
    };
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.name);
        harness = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
        GiveBusinessPanelState* state = showGive(shot.wording, shot.look);
        ASSERT_TRUE(state);
        EXPECT_TRUE(state->hasTransfer());
        EXPECT_EQ(textOf(QStringLiteral("give-status")), shot.status);
        savePicture(QLatin1String(shot.name));
    }
    // Reads the view of the last shot, the Persian one: the words around the address are
    // translated, so the check looks for the address inside the text.
    EXPECT_TRUE(textOf(QStringLiteral("give-to")).contains(kAdminEmail));
    // The give dialog in Persian with Persian digits, over a business that may start one.
    runTask(owner->_request("DELETE", kCafeTransfer));
    // The cancel went through the other client, so a new view is made to load the business without
    // a transfer; the start button is not shown while one is running.
    harness = std::make_unique<ViewHarness>(
        QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
    ASSERT_TRUE(showGive(QStringLiteral("faDigits"), Look{true, true}));
    ASSERT_TRUE(press(QStringLiteral("give-start")));
    ASSERT_TRUE(waitShown(QStringLiteral("give-email")));
    savePicture(QStringLiteral("transfer_give_dialog_fa_dark"));
    // Persian digits in the date, the address kept as it is.
    EXPECT_FALSE(textOf(QStringLiteral("give-line")).contains(u'2'));
}

} // namespace
} // namespace brenvik::transfer_testing
