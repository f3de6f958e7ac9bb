#include "brenvik_app/src/cloud/account/tests/two_step_fixture.h"
#include "brenvik_app/src/cloud/account/two_step/totp_setup_dialog.h"
#include "brenvik_app/src/cloud/sign_in/six_digit_input.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <chrono>

namespace brenvik::two_step_testing {
namespace {

using namespace std::chrono_literals;

// One way of drawing the same screen. The name goes into the failure trace and the picture's file
// name, the wording is handed to showPanel as its language, and the look sets the theme and
// direction.
struct Shot {
    const char* name;
    const char* wording;
    Look look;
};
// The first flag of Look is set for the dark shot alone and the second for the right-to-left one,
// so a broken picture points at one cause. A row added here runs through each test that loops over
// the shots and saves more pictures.
const Shot shots[] = {
    {"light", "en", Look{false, false}},
    {"dark", "en", Look{true, false}},
    {"fa-rtl", "faDigits", Look{false, true}},
};

// The result follows the catalogue, not the order of the current list or of the presses. For the
// first row, team, payments and printing with billing switched on gives payments, billing, team:
// printing is dropped because the catalogue has no such key.
TEST(TwoStepAreas, ASwitchChangesOnlyItsKeyInTheCataloguesOrder) {
    struct Row {
        QStringList current;
        const char* key;
        bool on;
        QStringList expected;
    };
    // The last row switches on a key that is there already: it must not appear twice, yet the list
    // is still put in order, so ai, numbers becomes numbers, ai. The third row starts from an
    // empty list.
    const Row rows[] = {
        {{"team", "payments", "printing"}, "billing", true, {"payments", "billing", "team"}},
        {{"team", "payments", "security"}, "team", false, {"payments", "security"}},
        {{}, "delete_workspace", true, {"delete_workspace"}},
        {{"ai", "numbers"}, "numbers", true, {"numbers", "ai"}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(TwoStepPanelModel::areasAfter(row.current, QString::fromLatin1(row.key), row.on),
                  row.expected)
            << row.key;
}

// Loading is counted per shot, so a panel that asked for its settings again while being drawn
// would fail here even though the screen looked right.
TEST_F(TwoStepTest, TheOffPanelLoadsOnceAndShowsOnlyTheWayToTurnItOn) {
    signIn();
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.name);
        // Without this the second shot would also count the GET of the first, and the check for
        // exactly one load would fail.
        cloud->clearRequests();
        TwoStepPanelModel* model = showPanel(QString::fromLatin1(shot.wording), shot.look, {640, 420});
        ASSERT_TRUE(model);
        ASSERT_TRUE(QTest::qWaitFor([&] { return model->view() == u"off"; }, 10'000));
        harness->grab();
        EXPECT_EQ(countOf("GET", stepUpPath), 1);
        EXPECT_TRUE(shownNow(QStringLiteral("stepup-turn-on")));
        EXPECT_FALSE(shownNow(QStringLiteral("stepup-turn-off")));
        EXPECT_FALSE(shownNow(QStringLiteral("stepup-area-team")));
        // The panel's load must also fill the session's copy of the settings, which other tests
        // here read after a save.
        ASSERT_TRUE(session->stepUpSettings.has_value());
        if (QLatin1String(shot.wording) == u"en") {
            EXPECT_EQ(textOf(QStringLiteral("stepup-state")), "Off");
            EXPECT_EQ(
                textOf(QStringLiteral("stepup-intro")),
                "Ask for a code before important changes, like payments, billing and your team. A code is "
                "good for 10 minutes.");
        } else {
            // The other wording is checked by its number alone: the ten minutes must be written in
            // Persian digits, which shows that the digits are converted as well as the words.
            EXPECT_TRUE(textOf(QStringLiteral("stepup-intro")).contains(QString::fromUtf16(u"۱۰")));
        }
        savePicture(QStringLiteral("two-step-panel-off-") + QLatin1String(shot.name));
    }
}

// One panel goes through three loads: a refused one, one with an unreadable body, and a good one.
// Try again must work after both kinds of failure without the panel being shown anew.
TEST_F(TwoStepTest, AFailedOrUnreadableLoadShowsTheErrorWithTryAgain) {
    signIn();
    cloud->fault(
        answerWith(stepUpPath, 500, Json{{"error", {{"code", "boom"}, {"message", "Down for now."}}}}));
    TwoStepPanelModel* model = showPanel(QStringLiteral("en"), {}, {640, 420});
    ASSERT_TRUE(model);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->view() == u"error"; }, 10'000));
    harness->grab();
    // The cloud's own message is shown as it came, not a general text in its place.
    EXPECT_EQ(textOf(QStringLiteral("stepup-error")), "Down for now.");
    EXPECT_TRUE(shownNow(QStringLiteral("stepup-retry")));
    EXPECT_FALSE(shownNow(QStringLiteral("stepup-turn-on")));

    // An answer that is not two-step settings ends the skeleton too.
    cloud->clearFaults();
    // The status is 200 here, so only reading the body can reveal the problem: areas is a string
    // where a list is expected.
    cloud->fault(answerWith(stepUpPath, 200, Json{{"enabled", true}, {"areas", "everything"}}));
    // The inner ASSERT_TRUE only leaves the lambda when the press fails; the outer one is what
    // stops the test. The press has to happen inside settleAfter, so that the wait covers the
    // request it starts.
    ASSERT_TRUE(settleAfter(*model, [&] { ASSERT_TRUE(press(QStringLiteral("stepup-retry"))); }));
    harness->grab();
    EXPECT_EQ(model->view(), "error");
    // Only the presence of a text is checked, since the answer carried no message to compare with.
    EXPECT_FALSE(textOf(QStringLiteral("stepup-error")).isEmpty());
    EXPECT_TRUE(shownNow(QStringLiteral("stepup-retry")));

    cloud->clearFaults();
    ASSERT_TRUE(settleAfter(*model, [&] { ASSERT_TRUE(press(QStringLiteral("stepup-retry"))); }));
    EXPECT_EQ(model->view(), "off");
}

// The whole wizard runs once per shot on the same account. After the first pass two-step is on
// already, so the later passes walk through the wizard again from a panel that is on.
TEST_F(TwoStepTest, TheWizardTurnsItOnFromThePanelWithPicturesOfEachStep) {
    signIn();
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.name);
        const QString suffix = QLatin1String("-") + QLatin1String(shot.name);
        TwoStepPanelModel* model = showPanel(QString::fromLatin1(shot.wording), shot.look, {720, 900});
        ASSERT_TRUE(model);
        // This waits for loaded settings and not for the off view, because from the second shot on
        // the panel loads as on and a wait for off would run out.
        ASSERT_TRUE(QTest::qWaitFor([&] { return model->settings().has_value(); }, 10'000));
        model->setProperty("dummy", 0);
        // Turn on opens the wizard whatever the settings say.
        QMetaObject::invokeMethod(model, "turnOn");
        ASSERT_TRUE(waitShown(QStringLiteral("two-step-wizard")));
        TwoStepWizardState* state = wizard();
        ASSERT_TRUE(state);
        harness->grab();
        // With no way chosen there is nothing to set up, so Next stays disabled.
        EXPECT_FALSE(item(QStringLiteral("wizard-next"))->isEnabled());
        savePicture(QStringLiteral("two-step-wizard-choose") + suffix);

        ASSERT_TRUE(press(QStringLiteral("wizard-method-totp")));
        ASSERT_TRUE(press(QStringLiteral("wizard-method-email")));
        // Next starts the request for a new authenticator secret, so the test waits for it to end
        // before looking for the drawn code.
        ASSERT_TRUE(settleAfter(*state, [&] { ASSERT_TRUE(press(QStringLiteral("wizard-next"))); }));
        harness->grab();
        ASSERT_TRUE(waitShown(QStringLiteral("wizard-qr")));
        // The drawn code reads back as the set-up's address.
        EXPECT_EQ(qrOf(QStringLiteral("wizard-qr")), state->key()->record()->uri);
        savePicture(QStringLiteral("two-step-wizard-authenticator") + suffix);

        // A press outside leaves it open.
        harlune::ui::testing::clickItem(harness->window(), harness->root());
        EXPECT_TRUE(shownNow(QStringLiteral("two-step-wizard")));

        // Going back and pressing the authenticator card again takes it out of the choice. Only
        // email is left, so the next press leads straight to the email step and the authenticator
        // is never confirmed. That is why each later shot can show a fresh code to scan.
        ASSERT_TRUE(press(QStringLiteral("wizard-back")));
        ASSERT_TRUE(press(QStringLiteral("wizard-method-totp")));
        ASSERT_TRUE(press(QStringLiteral("wizard-next")));
        ASSERT_TRUE(settleAfter(*state, [&] { ASSERT_TRUE(press(QStringLiteral("wizard-email-send"))); }));
        harness->grab();
        savePicture(QStringLiteral("two-step-wizard-email") + suffix);
        // The code is read only after the send has settled; before that the message might not be
        // there yet.
        type(QStringLiteral("wizard-email-code"), lastCode(stepUpEmail));
        ASSERT_TRUE(settleAfter(*state, [&] { ASSERT_TRUE(press(QStringLiteral("wizard-email-confirm"))); }));
        ASSERT_TRUE(waitShown(QStringLiteral("wizard-area-ai")));
        // The security area is shown but locked, so that it cannot be left out of the list.
        EXPECT_FALSE(item(QStringLiteral("wizard-area-security"))->isEnabled());
        savePicture(QStringLiteral("two-step-wizard-areas") + suffix);
        ASSERT_TRUE(settleAfter(*state, [&] { ASSERT_TRUE(press(QStringLiteral("wizard-finish"))); }));
        ASSERT_TRUE(waitShown(QStringLiteral("wizard-on")));
        savePicture(QStringLiteral("two-step-wizard-done") + suffix);

        ASSERT_TRUE(press(QStringLiteral("wizard-done")));
        ASSERT_TRUE(waitGone(QStringLiteral("two-step-wizard")));
        // The panel has to follow the wizard's save by itself: nothing here shows it again or
        // presses reload.
        ASSERT_TRUE(QTest::qWaitFor([&] { return model->view() == u"on"; }, 10'000));
        if (QLatin1String(shot.wording) == u"en") {
            EXPECT_TRUE(waitSnack(QStringLiteral("Two-step verification is on.")));
            EXPECT_EQ(textOf(QStringLiteral("stepup-state")), "On");
        }
        harness->grab();
        savePicture(QStringLiteral("two-step-panel-on") + suffix);
    }
}

// Cancelling must be free of effects: no request, no message, and a panel still off.
TEST_F(TwoStepTest, CancellingTheWizardLeavesThePanelAsItWas) {
    signIn();
    TwoStepPanelModel* model = showPanel(QStringLiteral("en"), {}, {720, 900});
    ASSERT_TRUE(model);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->view() == u"off"; }, 10'000));
    ASSERT_TRUE(press(QStringLiteral("stepup-turn-on")));
    ASSERT_TRUE(waitShown(QStringLiteral("wizard-cancel")));
    // The panel's own load is wiped from the record here, so whatever is found at the end was sent
    // by the cancel.
    cloud->clearRequests();
    ASSERT_TRUE(press(QStringLiteral("wizard-cancel")));
    ASSERT_TRUE(waitGone(QStringLiteral("two-step-wizard")));
    // A request sent by mistake could arrive a moment after the dialog is gone. The short wait
    // gives it time to be recorded before the record is checked for emptiness.
    QTest::qWait(50);
    EXPECT_EQ(model->view(), "off");
    EXPECT_EQ(snackText(), "");
    EXPECT_TRUE(cloud->requests().empty());
}

// An authenticator is added and then removed on a panel that is already on. Adding goes through
// the set-up dialog with a wrong code first; removing meets the cloud's demand for a confirmation.
TEST_F(TwoStepTest, AnAuthenticatorIsSetUpByItsCodeAndBecomesAWay) {
    signIn();
    // Two-step on with e-mail only.
    StepUpSettings on = runTask(session->api().stepUpSettings());
    TwoStepPanelModel* model = nullptr;
    {
        // Two-step is turned on by a direct request, not through the wizard. It must come before
        // showPanel, as the panel would otherwise load as off.
        RequestOptions options;
        options.body = Json{{"enabled", true}};
        runTask(session->api()._request("PUT", stepUpPath, options));
    }
    model = showPanel(QStringLiteral("en"), {}, {720, 1300});
    ASSERT_TRUE(model);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->view() == u"on"; }, 10'000));
    harness->grab();
    EXPECT_TRUE(shownNow(QStringLiteral("stepup-totp-setup")));
    EXPECT_TRUE(shownNow(QStringLiteral("stepup-phone")));
    // The security switch is on and locked at the same time; both halves are checked, because a
    // disabled switch that showed off would mislead.
    EXPECT_FALSE(item(QStringLiteral("stepup-area-security"))->isEnabled());
    EXPECT_TRUE(item(QStringLiteral("stepup-area-security"))->property("checked").toBool());
    cloud->clearRequests();

    ASSERT_TRUE(press(QStringLiteral("stepup-totp-setup")));
    ASSERT_TRUE(waitShown(QStringLiteral("totp-qr")));
    harness->grab();
    const QString uri = qrOf(QStringLiteral("totp-qr"));
    ASSERT_TRUE(uri.startsWith(QStringLiteral("otpauth://totp/"))) << uri.toStdString();
    // The address is taken from the drawn picture and not from the dialog's state, so the code
    // worked out below is the one a real app would get by scanning.
    const QString secret = QUrlQuery(QUrl(uri)).queryItemValue(QStringLiteral("secret"));

    // A wrong code keeps the dialog open with the cloud's message.
    const QString right = codeNow(uri);
    // The wrong code must differ from the right one by construction: if the right one happens to
    // be 000000, 111111 is typed, and in all other cases 000000.
    type(QStringLiteral("totp-code"),
         right == u"000000" ? QStringLiteral("111111") : QStringLiteral("000000"));
    ASSERT_TRUE(press(QStringLiteral("totp-confirm")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !textOf(QStringLiteral("totp-error")).isEmpty(); }, 10'000));
    EXPECT_EQ(textOf(QStringLiteral("totp-error")),
              "That code didn't work. Check your authenticator app and try again.");
    EXPECT_TRUE(shownNow(QStringLiteral("totp-setup")));

    // The wrong code stays in its field; the person replaces it.
    const QList<TotpSetupDialogState*> dialogs = view->findChildren<TotpSetupDialogState*>();
    // Exactly one dialog must exist, which also makes the call to first() below valid.
    ASSERT_EQ(dialogs.size(), 1);
    dialogs.first()->code()->clear();
    type(QStringLiteral("totp-code"), right);
    ASSERT_TRUE(press(QStringLiteral("totp-confirm")));
    ASSERT_TRUE(waitSnack(QStringLiteral("Your authenticator app is set up.")));
    ASSERT_TRUE(waitShown(QStringLiteral("stepup-totp-remove")));
    EXPECT_FALSE(shownNow(QStringLiteral("totp-setup")));
    // One key in the body means that only the authenticator is changed; areas or the enabled flag
    // sent along could overwrite what was set elsewhere.
    EXPECT_EQ(sent("PUT", stepUpPath).back()["body"].size(), 1u);
    EXPECT_TRUE(sent("PUT", stepUpPath).back()["body"].contains("totp"));
    harness->grab();
    expectNowhere({secret, right});

    // Remove needs a fresh confirmation: the prompt is shown once, then the change goes through.
    int prompts = 0;
    session->stepUpPrompt = [this, &prompts](StepUpChallenge challenge) -> QCoro::Task<bool> {
        ++prompts;
        EXPECT_EQ(challenge.area, "security");
        Json body = Json::object();
        body["account"] = "acct_stepup";
        QCoro::Task<Json> elevating = cloud->controlAsync("POST", QStringLiteral("/_standin/step-up"), body);
        co_await std::move(elevating);
        co_return true;
    };
    cloud->clearRequests();
    ASSERT_TRUE(settleAfter(*model, [&] { ASSERT_TRUE(press(QStringLiteral("stepup-totp-remove"))); }));
    EXPECT_EQ(prompts, 1);
    ASSERT_TRUE(waitShown(QStringLiteral("stepup-totp-add")));
    const std::vector<Json> puts = sent("PUT", stepUpPath);
    // Two PUTs are expected for one press: the first is refused, the prompt runs, and the same
    // change is sent once more. A single PUT would mean that the change was not repeated, or that
    // no confirmation was asked.
    ASSERT_EQ(puts.size(), 2u);
    EXPECT_EQ(puts.back()["body"].size(), 1u);
    EXPECT_TRUE(puts.back()["body"].contains("totp"));
    (void)on;
}

// The key request fails first and then succeeds in the same dialog. Each pass ends with a cancel,
// so the account never gets an authenticator and the next shot starts from the same state.
TEST_F(TwoStepTest, TheSetUpDialogShowsItsFailureWithTryAgainAndCancelSendsNothing) {
    signIn();
    {
        RequestOptions options;
        options.body = Json{{"enabled", true}};
        runTask(session->api()._request("PUT", stepUpPath, options));
    }
    const QString setUpPath = QStringLiteral("/api/auth/totp/setup");
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.name);
        TwoStepPanelModel* model = showPanel(QString::fromLatin1(shot.wording), shot.look, {720, 1300});
        ASSERT_TRUE(model);
        ASSERT_TRUE(QTest::qWaitFor([&] { return model->view() == u"on"; }, 10'000));
        // The fault must be in place before the press, because the dialog asks for its key as soon
        // as it opens.
        cloud->fault(answerWith(setUpPath, 500,
                                Json{{"error", {{"code", "boom"}, {"message", "No key now."}}}}, "POST"));
        ASSERT_TRUE(press(QStringLiteral("stepup-totp-setup")));
        ASSERT_TRUE(waitShown(QStringLiteral("totp-retry")));
        harness->grab();
        EXPECT_EQ(textOf(QStringLiteral("totp-error")), "No key now.");
        EXPECT_FALSE(shownNow(QStringLiteral("totp-qr")));
        // Without a key no code can be right, so confirming is off until the retry brings one.
        EXPECT_FALSE(item(QStringLiteral("totp-confirm"))->isEnabled());
        cloud->clearFaults();
        ASSERT_TRUE(press(QStringLiteral("totp-retry")));
        ASSERT_TRUE(waitShown(QStringLiteral("totp-qr")));
        harness->grab();
        EXPECT_TRUE(item(QStringLiteral("totp-confirm"))->isEnabled());
        EXPECT_FALSE(shownNow(QStringLiteral("totp-retry")));
        savePicture(QStringLiteral("two-step-totp-setup-") + QLatin1String(shot.name));
        // The set-up requests are already in the record by now; clearing them leaves only what
        // Cancel might send.
        cloud->clearRequests();
        ASSERT_TRUE(press(QStringLiteral("totp-cancel")));
        ASSERT_TRUE(waitGone(QStringLiteral("totp-setup")));
        QTest::qWait(50);
        EXPECT_TRUE(cloud->requests().empty());
        // The panel still offers to set up an authenticator: fetching a key alone does not count
        // as having one.
        EXPECT_EQ(model->totpAction(), "setup");
    }
}

TEST_F(TwoStepTest, SwitchesSendTheAreasListAndTurningOffAsksFirst) {
    signIn();
    {
        RequestOptions options;
        options.body = Json{{"enabled", true}};
        runTask(session->api()._request("PUT", stepUpPath, options));
    }
    // Settings whose areas lack security and hold a key outside the table.
    Json settings = Json::object();
    // The answer is built by hand to hold what the cloud would not normally send here. The panel
    // must show security as on though it is not listed, and must cope with the key printing, for
    // which it has no switch.
    settings["enabled"] = true;
    settings["areas"] = Json::array({"team", "payments", "printing"});
    settings["methods"] =
        Json{{"totp", false}, {"totpReady", false}, {"email", "stella.stepup@example.test"}};
    // This hides the whole text message part, which is checked in each shot below.
    settings["smsAvailable"] = false;
    cloud->fault(answerWith(stepUpPath, 200, settings));
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.name);
        TwoStepPanelModel* model = showPanel(QString::fromLatin1(shot.wording), shot.look, {720, 1500});
        ASSERT_TRUE(model);
        ASSERT_TRUE(QTest::qWaitFor([&] { return model->view() == u"on"; }, 10'000));
        harness->grab();
        EXPECT_FALSE(shownNow(QStringLiteral("stepup-sms")));
        EXPECT_TRUE(item(QStringLiteral("stepup-area-security"))->property("checked").toBool());
        savePicture(QStringLiteral("two-step-panel-on-areas-") + QLatin1String(shot.name));
    }
    // The loop ended on the right-to-left shot, so an English panel is shown again for the texts
    // compared further down. It still loads the prepared answer, because the fault is in place.
    TwoStepPanelModel* model = showPanel(QStringLiteral("en"), {}, {720, 1500});
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->view() == u"on"; }, 10'000));
    cloud->clearFaults();
    cloud->clearRequests();
    ASSERT_TRUE(settleAfter(*model, [&] { ASSERT_TRUE(press(QStringLiteral("stepup-area-billing"))); }));
    ASSERT_EQ(sent("PUT", stepUpPath).size(), 1u);
    // The loaded team, payments, printing plus billing goes out as payments, billing, team.
    // Printing is dropped, and security is not added to the request even though its switch shows
    // on.
    EXPECT_EQ(sent("PUT", stepUpPath).back()["body"].dump(), R"({"areas":["payments","billing","team"]})");

    // Turning off: the question, then the change with its done text.
    cloud->control("POST", QStringLiteral("/_standin/step-up"), Json{{"account", "acct_stepup"}});
    cloud->clearRequests();
    ASSERT_TRUE(press(QStringLiteral("stepup-turn-off")));
    ASSERT_TRUE(waitShown(QStringLiteral("stepup-turn-off-yes")));
    harness->grab();
    savePicture(QStringLiteral("two-step-turn-off-question-light"));
    ASSERT_TRUE(settleAfter(*model, [&] { ASSERT_TRUE(press(QStringLiteral("stepup-turn-off-yes"))); }));
    // The areas are not sent when turning off, only the flag.
    EXPECT_EQ(sent("PUT", stepUpPath).back()["body"].dump(), R"({"enabled":false})");
    EXPECT_TRUE(waitSnack(QStringLiteral("Two-step verification is off.")));
    EXPECT_EQ(model->view(), "off");
}

// A number goes from empty input through sending to confirmation, with the form's state checked
// after each step.
TEST_F(TwoStepTest, AMobileNumberIsConfirmedFromThePanel) {
    signIn();
    {
        RequestOptions options;
        options.body = Json{{"enabled", true}};
        runTask(session->api()._request("PUT", stepUpPath, options));
    }
    TwoStepPanelModel* model = showPanel(QStringLiteral("en"), {}, {720, 1300});
    ASSERT_TRUE(QTest::qWaitFor([&] { return model && model->view() == u"on"; }, 10'000));
    cloud->clearRequests();
    // Spaces alone count as no number: the hint appears and nothing is sent.
    type(QStringLiteral("stepup-phone"), QStringLiteral("   "));
    ASSERT_TRUE(press(QStringLiteral("stepup-phone-send")));
    EXPECT_TRUE(waitSnack(QStringLiteral("Enter your mobile number, e.g. 07700 900123.")));
    EXPECT_TRUE(cloud->requests().empty());

    // setText replaces the spaces typed before, where typing more would add to them.
    model->phone()->setText(QStringLiteral("07700 900456"));
    // Holding the answer for 300 ms keeps the first request open while the second call is made.
    // With an instant answer the guard against double sending might not be tested at all.
    cloud->fault(holdAnswers(QStringLiteral("/api/me/stepup/sms/start"), 300ms, "POST"));
    // Two quick presses send one code.
    ASSERT_TRUE(settleAfter(*model, [&] {
        model->sendPhoneCode();
        model->sendPhoneCode();
    }));
    EXPECT_EQ(sent("POST", QStringLiteral("/api/me/stepup/sms/start")).size(), 1u);
    EXPECT_TRUE(waitSnack(QStringLiteral("We\u2019ve texted you a code.")));
    harness->grab();
    EXPECT_EQ(textOf(QStringLiteral("stepup-phone-send")), "Send again");
    // The message is looked up under the international form: 07700 900456 loses its leading 0 and
    // gains +44.
    type(QStringLiteral("stepup-phone-code"), lastCode(QStringLiteral("+447700900456")));
    ASSERT_TRUE(settleAfter(*model, [&] { ASSERT_TRUE(press(QStringLiteral("stepup-phone-confirm"))); }));
    EXPECT_TRUE(waitSnack(QStringLiteral("Your mobile number is confirmed.")));
    harness->grab();
    // Only the last four digits, 0456, are shown after the dots.
    EXPECT_EQ(model->smsSubtitle(), QStringLiteral("A code to your mobile, \u2022\u2022\u2022\u2022 0456."));
    EXPECT_TRUE(shownNow(QStringLiteral("stepup-phone-remove")));
    // A confirmed number resets the form, so a later change of number starts with an empty field
    // and an unsent code.
    EXPECT_FALSE(model->codeSent());
    EXPECT_EQ(model->phone()->text(), "");
}

} // namespace
} // namespace brenvik::two_step_testing
