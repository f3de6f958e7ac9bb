#include "brenvik_app/src/cloud/billing.h"
#include "brenvik_app/src/cloud/sign_in/stepup_texts.h"
#include "brenvik_app/src/cloud/sign_in/tests/sign_in_pictures.h"
#include "brenvik_app/src/cloud/sign_in/tests/stepup_fixture.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace brenvik::sign_in_testing {
namespace {

using harlune::ui::testing::typeInto;
using harlune::ui::testing::waitUntil;

const QString wrongTotp =
    QStringLiteral("That code didn't work. Check your authenticator app and try again.");
const QString emailSent = QStringLiteral("Code sent. Check your inbox; it works for 10 minutes.");
const QString smsSent = QStringLiteral("Code sent. It works for 10 minutes.");
// The two paths serve both to count recorded requests and to place faults, so a fault and the
// count beside it concern the same endpoint.
const QString verifyPath = QStringLiteral("/api/auth/stepup/verify");
const QString sendPath = QStringLiteral("/api/auth/stepup/send");

TEST_F(StepUpTest, AnEmailedCodeConfirmsOnlyOnConfirmAndTheElevationIsKept) {
    signedInGuarded();
    StepUpDialogState& up = dialogFor(billingChallenge());
    // The order is the challenge's own, and the first method is the one chosen at the start. That
    // is why the dialog opens on the authenticator app, with no send button.
    EXPECT_EQ(up.methods(), (QStringList{"totp", "sms", "email"}));
    EXPECT_TRUE(up.showChips());
    EXPECT_TRUE(up.focusCode()) << "it opens on the authenticator app";
    EXPECT_FALSE(up.showSend());
    EXPECT_EQ(up.protectedLine(),
              "Plan & billing is protected by two-step verification. Enter a code to continue.");

    up.choose("email");
    EXPECT_TRUE(up.showSend());
    EXPECT_EQ(up.sendLabel(), "Send code");
    runTask(up._send());
    EXPECT_EQ(up.info(), emailSent);
    EXPECT_EQ(up.sendLabel(), "Send again");
    const std::vector<Json> sends = recorded("POST", sendPath);
    ASSERT_EQ(sends.size(), 1u);
    // The whole body is compared, so an extra field in the request would fail here as well.
    EXPECT_EQ(sends.front().at("body"), (Json{{"method", "email"}}));

    QSignalSpy closing(&up, &StepUpDialogState::closeRequested);
    const QString code = sentCode("email");
    ASSERT_EQ(code.size(), 6);
    // The sentence goes in as a paste, so the filter takes the run of six digits out of it and the
    // input holds just the code.
    up.codeInput()->edit("Your code is " + code);
    EXPECT_EQ(countOf("POST", verifyPath), 0) << "the sixth digit does not confirm here";

    // Must be empty before the confirmation, or the check for a kept end further down would prove
    // nothing.
    ASSERT_FALSE(session->elevatedUntil);
    runTask(up._confirm());
    ASSERT_EQ(closing.count(), 1);
    EXPECT_TRUE(closing.at(0).at(0).toBool());
    EXPECT_TRUE(up.confirmed());
    // The checking flag is left set after a success, unlike after a refusal, where it is reset so
    // that the user can try again.
    EXPECT_TRUE(up.checking()) << "nothing starts again in a closing dialog";
    ASSERT_TRUE(session->elevatedUntil);
    EXPECT_GT(*session->elevatedUntil, QDateTime::fromMSecsSinceEpoch(cloud->now(), Qt::UTC));
    // The same request that was refused to build the challenge is now answered, so the elevation
    // holds in the cloud and not just in the session's own field.
    EXPECT_NO_THROW(runTask(session->api().billing(guardedBusiness))) << "the area is open now";
}

TEST_F(StepUpTest, ARefusedCodeShowsTheCloudsSentenceAndEmptiesTheInput) {
    signedInGuarded();
    StepUpDialogState& up = dialogFor(billingChallenge());
    QSignalSpy closing(&up, &StepUpDialogState::closeRequested);
    // Six digits, so the length check lets it through and the refusal comes from the cloud; the
    // account's right code is 135790.
    up.codeInput()->edit("000000");
    runTask(up._confirm());
    EXPECT_EQ(up.error(), wrongTotp);
    EXPECT_TRUE(up.codeInput()->code().isEmpty());
    EXPECT_FALSE(up.checking());
    // A refusal keeps the dialog open, and the session must not be marked as elevated by it.
    EXPECT_EQ(closing.count(), 0);
    EXPECT_FALSE(session->elevatedUntil);

    // Another try with the right code goes through.
    up.codeInput()->edit(guardedTotp);
    runTask(up._confirm());
    EXPECT_EQ(closing.count(), 1);
    // The earlier refusal's sentence has to go once a later try succeeds.
    EXPECT_FALSE(up.error());
}

TEST_F(StepUpTest, FewerThanSixDigitsAreNeverSent) {
    signedInGuarded();
    StepUpDialogState& up = dialogFor(billingChallenge());
    // Five digits, one short: the sentence is the dialog's own, and checking is not left set
    // although the confirmation ended early.
    up.codeInput()->edit("13579");
    runTask(up._confirm());
    EXPECT_EQ(up.error(), "Enter the 6-digit code.");
    EXPECT_FALSE(up.checking());
    up.codeInput()->edit("12ab");
    EXPECT_EQ(up.codeInput()->code(), "12");
    runTask(up._confirm());
    // Covers both tries, the five digits and the two that are left of "12ab".
    EXPECT_EQ(countOf("POST", verifyPath), 0);
}

// An elevation end kept from before must not outlive a new answer that names none. The session
// starts with an end one minute ahead, the faked answer holds just "ok", and afterwards the end is
// empty rather than still that old minute, while the dialog closes with true.
TEST_F(StepUpTest, AVerifyAnswerWithoutUntilClearsTheKeptEndAndStillConfirms) {
    signedInGuarded();
    StepUpDialogState& up = dialogFor(billingChallenge());
    session->elevatedUntil = QDateTime::fromMSecsSinceEpoch(cloud->now() + 60'000, Qt::UTC);
    cloud->fault(answerWith(verifyPath, 200, Json{{"ok", true}}, "POST"));
    QSignalSpy closing(&up, &StepUpDialogState::closeRequested);
    up.codeInput()->edit(guardedTotp);
    runTask(up._confirm());
    ASSERT_EQ(closing.count(), 1);
    EXPECT_TRUE(closing.at(0).at(0).toBool());
    EXPECT_FALSE(session->elevatedUntil);
}

TEST_F(StepUpTest, ARefusedSendShowsItsSentenceAndKeepsTheInfo) {
    signedInGuarded();
    StepUpDialogState& up = dialogFor(billingChallenge());
    up.choose("sms");
    // Calling billingChallenge() again makes another refused request, which yields the same phone
    // text as the challenge the dialog was built from.
    EXPECT_EQ(up.help(), "We\u2019ll text a code to your mobile (" + billingChallenge().phone.value() + ").");
    runTask(up._send());
    EXPECT_EQ(up.info(), smsSent);
    EXPECT_EQ(sentCode("sms").size(), 6);

    // Placed after the first send succeeded, so that one goes through and the second meets the
    // 429. Info and error then stand side by side: the first code is still usable, so its notice
    // is kept.
    cloud->fault(answerWith(sendPath, 429,
                            Json{{"error", {{"code", "rate_limited"}, {"message", "Wait a minute first."}}}},
                            "POST"));
    runTask(up._send());
    EXPECT_EQ(up.error(), "Wait a minute first.");
    EXPECT_EQ(up.info(), smsSent);
    EXPECT_EQ(up.sendLabel(), "Send again");
    // A failed send has to reset the flag too, or the dialog would stay busy and could not be
    // cancelled.
    EXPECT_FALSE(up.sending());
}

TEST_F(StepUpTest, ChoosingAMethodStartsItAfresh) {
    signedInGuarded();
    StepUpDialogState& up = dialogFor(billingChallenge());
    up.choose("email");
    runTask(up._send());
    up.codeInput()->edit("12");
    // Five digits make the confirmation below fail without a request, which is a cheap way to have
    // an error on show next to the notice of the sent code.
    up.codeInput()->edit("12345");
    runTask(up._confirm());
    ASSERT_TRUE(up.error());
    // Created after the edits above, so the count of one belongs to the repeated choice alone.
    QSignalSpy replaced(up.codeInput(), &SixDigitInput::replaced);

    // Tapping the chosen chip again also empties what it showed.
    up.choose("email");
    EXPECT_FALSE(up.info());
    EXPECT_FALSE(up.error());
    EXPECT_TRUE(up.codeInput()->code().isEmpty());
    EXPECT_EQ(replaced.count(), 1) << "the field is told to empty";
    EXPECT_EQ(up.sendLabel(), "Send again") << "a code was sent by e-mail in this dialog";

    // Which methods have had a code sent is remembered per method: text message still offers a
    // first send, and going back to e-mail offers another one.
    up.choose("sms");
    EXPECT_EQ(up.sendLabel(), "Send code");
    up.choose("email");
    EXPECT_EQ(up.sendLabel(), "Send again");
    up.choose("carrier-pigeon");
    EXPECT_EQ(up.method(), "email") << "only the challenge's methods";
}

TEST_F(StepUpTest, SendingAndCheckingNeverOverlap) {
    signedInGuarded();
    StepUpDialogState& up = dialogFor(billingChallenge());
    up.choose("email");
    // The 600 ms hold leaves time for all the calls below to run while the send is still waiting
    // for its answer.
    cloud->fault(holdAnswers(sendPath, std::chrono::milliseconds(600), "POST"));
    // The task starts running when it is created and stops at the held request, so sending is true
    // on the next line without any event loop turn. It is kept in a variable to be finished later.
    QCoro::Task<void> sending = up._send();
    ASSERT_TRUE(up.sending());
    EXPECT_EQ(up.sendLabel(), "Sending\u2026");
    EXPECT_TRUE(up.busy());

    up.choose("totp");
    EXPECT_EQ(up.method(), "email");
    up.codeInput()->edit(guardedTotp);
    // Both tasks must return at once without a request. A full, correct code is in the input, so
    // what stops the confirmation is the running send and not the length check.
    runTask(up._confirm());
    runTask(up._send());
    QSignalSpy closing(&up, &StepUpDialogState::closeRequested);
    up.cancel();
    EXPECT_EQ(closing.count(), 0) << "cancel waits for the send";

    runTask(std::move(sending));
    EXPECT_FALSE(up.sending());
    // Counted after the held answer arrived: one send and no check in total, so the refused calls
    // were dropped and not queued for later.
    EXPECT_EQ(countOf("POST", sendPath), 1);
    EXPECT_EQ(countOf("POST", verifyPath), 0);
    up.cancel();
    ASSERT_EQ(closing.count(), 1);
    EXPECT_FALSE(closing.at(0).at(0).toBool());
}

TEST_F(StepUpTest, AnAnswerAfterTheDialogClosedChangesNothing) {
    signedInGuarded();
    StepUpDialogState& up = dialogFor(billingChallenge());
    up.choose("email");
    cloud->fault(holdAnswers(sendPath, std::chrono::milliseconds(300), "POST"));
    QCoro::Task<void> sending = up._send();
    // Disposed while the answer is still held. The task is then run to its end, so the late answer
    // really reaches a disposed state object.
    up.dispose();
    runTask(std::move(sending));
    EXPECT_FALSE(up.info());
    // The label still reads as it did at the moment of disposal, which shows that the answer did
    // not even reset the sending flag.
    EXPECT_EQ(up.sendLabel(), "Sending\u2026");
}

// A challenge and what the dialog must make of it. The challenge is written as area, offered
// methods, phone; lead is the protection sentence and help the line for the method chosen first.
struct ChallengeRow {
    const char* name;
    StepUpChallenge challenge;
    const char* locale;
    QStringList methods;
    bool chips;
    bool send;
    QString lead;
    QString help;
};

TEST(StepUpDialogLayout, FollowsTheChallenge) {
    // Both leads begin with a space because the area's name is put in front of them. The row for
    // an unknown area therefore reads "This is protected by two-step verification…".
    const QString persianLead =
        QString::fromUtf16(u" با تأیید دومرحله\u200Cای محافظت می\u200Cشود. برای ادامه کد را وارد کنید.");
    const QString lead = QStringLiteral(" is protected by two-step verification. Enter a code to continue.");
    const QString emailHelp = QStringLiteral("We\u2019ll email a code to your sign-in address.");
    const QString masked = QStringLiteral("+44 \u2022\u2022\u2022\u2022 900109");
    const std::vector<ChallengeRow> rows{
        {"no methods: e-mail only",
         {"team", {}, {}},
         "en",
         {"email"},
         false,
         true,
         "Team & roles" + lead,
         emailHelp},
        {"one method: no chips",
         {"payments", {"totp"}, {}},
         "en",
         {"totp"},
         false,
         false,
         "Payments & payouts" + lead,
         "Open your authenticator app and enter the 6-digit code for Brenvik."},
        {"unknown area",
         {"printing", {"email", "sms"}, {}},
         "en",
         {"email", "sms"},
         true,
         true,
         "This" + lead,
         emailHelp},
        {"no area", {"", {"passkey"}, {}}, "en", {"passkey"}, false, true, "This" + lead, emailHelp},
        {"text message without a phone",
         {"ai", {"sms", "email"}, {}},
         "en",
         {"sms", "email"},
         true,
         true,
         "AI provider" + lead,
         "We\u2019ll text a code to your mobile."},
        {"text message with a phone",
         {"numbers", {"sms"}, masked},
         "en",
         {"sms"},
         false,
         true,
         "Phone numbers" + lead,
         "We\u2019ll text a code to your mobile (" + masked + ")."},
        // The number stays Latin and isolated inside the Persian sentence.
        {"Persian text message",
         {"billing", {"sms"}, masked},
         "fa",
         {"sms"},
         false,
         true,
         QString::fromUtf16(u"طرح و صورت\u200Cحساب") + persianLead,
         QString::fromUtf16(u"کد را به همراهتان (\u2066") + masked +
             QString::fromUtf16(u"\u2069) پیامک می\u200Cکنیم.")},
        {"Persian unknown area",
         {"printing", {"email"}, {}},
         "fa",
         {"email"},
         false,
         true,
         QString::fromUtf16(u"این بخش") + persianLead,
         QString::fromUtf16(u"کد را به ایمیلی که با آن وارد می\u200Cشوید می\u200Cفرستیم.")},
    };
    for (const ChallengeRow& row : rows) {
        // No session is needed, since nothing is sent or confirmed here; wording and controls come
        // from the challenge and the locale.
        StepUpDialogState up(nullptr, row.challenge, QString::fromLatin1(row.locale));
        EXPECT_EQ(up.methods(), row.methods) << row.name;
        // Each row lists at least one method, which first() relies on. The row without methods
        // expects the e-mail fallback, so its list is not empty either.
        EXPECT_EQ(up.method(), row.methods.first()) << row.name;
        EXPECT_EQ(up.showChips(), row.chips) << row.name;
        EXPECT_EQ(up.showSend(), row.send) << row.name;
        EXPECT_EQ(up.protectedLine(), row.lead) << row.name;
        EXPECT_EQ(up.help(), row.help) << row.name;
    }
}

TEST(StepUpDialogLayout, ChipLabelsReadUnknownMethodsAsEmail) {
    EXPECT_EQ(stepup_texts::methodLabel("totp", "en"), "Authenticator app");
    EXPECT_EQ(stepup_texts::methodLabel("sms", "en"), "Text message");
    EXPECT_EQ(stepup_texts::methodLabel("email", "en"), "Email");
    // A method this client does not know is labelled as e-mail, in line with the "no area" row
    // above, where "passkey" gets the e-mail help.
    EXPECT_EQ(stepup_texts::methodLabel("passkey", "en"), "Email");
    EXPECT_EQ(stepup_texts::methodLabel("sms", "fa"), QString::fromUtf16(u"پیامک"));
    // Persian digits in the Persian wording.
    EXPECT_EQ(stepup_texts::word("smsSent", "fa"),
              QString::fromUtf16(u"کد ارسال شد و ۱۰ دقیقه اعتبار دارد."));
}

class StepUpView : public StepUpTest {
protected:
    // Loads the billing and writes it to `out` once the answer is there. Both references are used
    // after the coroutine has been suspended, so the session and the optional must outlive the
    // task; the caller waits for the value before it leaves.
    static QCoro::Task<void> billingInto(CloudSession& on, std::optional<Billing>& out) {
        QCoro::Task<Billing> loading = on.api().billing(guardedBusiness);
        out = co_await std::move(loading);
    }
};

TEST_F(StepUpView, TheDialogAnswersTheRefusedRequestWhichRepeatsOnce) {
    signedInGuarded();
    host = view.load(QStringLiteral("Item { width: 560; height: 640 }"), {600, 720});
    ASSERT_NE(host, nullptr) << view.errors().toStdString();
    // Connects the session to the dialog as the app would: a refusal that requires step-up calls
    // this prompt, and the task's bool tells the session whether to repeat the request.
    session->stepUpPrompt = [this](StepUpChallenge challenge) {
        return showStepUpDialog(host.data(), *session, std::move(challenge));
    };
    std::optional<Billing> billing;
    platform::startGuarded(nullptr, billingInto(*session, billing));
    ASSERT_TRUE(waitUntil([&] { return dialogOpen(); }));
    view.grab();

    QQuickItem* field = shown("stepup-code");
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->hasActiveFocus()) << "the authenticator code is typed at once";
    EXPECT_EQ(shown("stepup-send"), nullptr) << "an authenticator code is not sent";
    typeInto(view.window(), field, guardedTotp);
    view.grab();
    // Checks the text on the screen as well as the state: six digits are in the field and still no
    // request went out, since this dialog waits for its button.
    EXPECT_EQ(field->property("text").toString(), guardedTotp);
    EXPECT_EQ(countOf("POST", verifyPath), 0);

    view.click(shown("stepup-confirm"));
    ASSERT_TRUE(waitUntil([&] { return billing.has_value(); }));
    EXPECT_FALSE(dialogOpen());
    std::vector<int> statuses;
    // -1 stands in for a recorded request without a status, so such a record would fail the
    // comparison below. The expected pair is the refusal that opened the dialog and the single
    // repeat after it.
    for (const Json& request : recorded("GET", "/api/t/biz_guarded/billing"))
        statuses.push_back(request.value("status", -1));
    EXPECT_EQ(statuses, (std::vector<int>{403, 200}));
    EXPECT_TRUE(session->elevatedUntil);
}

TEST_F(StepUpView, CancelAnswersFalseAndAPressOutsideDoesNotClose) {
    signedInGuarded();
    std::optional<bool> answer;
    openDialog(billingChallenge(), answer);
    // A point near the window's corner, away from the dialog. A code half typed should not be lost
    // to a stray press, and Escape is held back in the same way below.
    QTest::mouseClick(view.window(), Qt::LeftButton, {}, QPoint(4, 4));
    view.grab();
    EXPECT_TRUE(dialogOpen());
    QTest::keyClick(view.window(), Qt::Key_Escape);
    view.grab();
    EXPECT_TRUE(dialogOpen());

    // Shows that the clicks do reach the dialog, so the two refused ways to close it were not
    // simply missed by the window.
    view.click(shown("stepup-method-email"));
    EXPECT_EQ(shownState()->method(), "email");
    view.click(shown("stepup-cancel"));
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    // The optional tells "not answered yet" from "answered no": it has a value now, and that value
    // is false.
    EXPECT_FALSE(*answer);
    EXPECT_EQ(countOf("POST", verifyPath), 0);
}

TEST_F(StepUpView, ReturnInTheCodeFieldConfirms) {
    signedInGuarded();
    std::optional<bool> answer;
    openDialog(billingChallenge(), answer);
    // The line break at the end is typed as Return, which confirms without the button.
    typeInto(view.window(), shown("stepup-code"), guardedTotp + "\n");
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    EXPECT_TRUE(*answer);
}

TEST_F(StepUpView, InLightDarkAndPersian) {
    signedInGuarded();
    // Read once before the loop. Each round ends with cancel, so the session is not elevated and
    // the challenge stays valid for all the pictures.
    const StepUpChallenge challenge = billingChallenge();
    for (const sign_in_pictures::Shot& shot : sign_in_pictures::lightDarkPersian()) {
        const QString language = QString::fromLatin1(shot.locale);
        // showStepUpDialog takes no locale, so the language has to be set on the session's api
        // before the dialog opens.
        session->api().setLanguage([language] { return language; });
        // A fresh optional per round: one left over from the round before would already have a
        // value and end the wait below too early.
        std::optional<bool> answer;
        openDialog(challenge, answer, shot.look);
        StepUpDialogState* up = shownState();
        // The ASSERTs inside openDialog end that helper alone, not this test, so a dialog that did
        // not open has to be caught here before `up` is used.
        ASSERT_NE(up, nullptr);
        view.click(shown("stepup-method-sms"));
        view.click(shown("stepup-send"));
        ASSERT_TRUE(waitUntil([&] { return !up->sending(); }));
        view.grab();
        EXPECT_TRUE(shown("stepup-error") == nullptr) << up->errorText().toStdString();
        EXPECT_EQ(shown("stepup-send")->property("label").toString(), up->word("sendAgain"));
        if (language == u"fa") {
            EXPECT_EQ(shown("stepup-title")->property("text").toString(),
                      QString::fromUtf16(u"تأیید هویت شما"));
        }
        EXPECT_TRUE(QFileInfo::exists(savePng(QStringLiteral("stepup_") + QString::fromLatin1(shot.name))));
        view.click(shown("stepup-cancel"));
        ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
        // Deletes the closed dialog now. The next round finds its dialog by the same object name
        // and could otherwise pick up the old one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
} // namespace brenvik::sign_in_testing
