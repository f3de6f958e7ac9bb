#include "brenvik_app/src/cloud/sign_in/verification_screen.h"

#include "brenvik_app/src/cloud/sign_in/sms_code_autofill.h"
#include "brenvik_app/src/cloud/sign_in/tests/sign_in_fixture.h"
#include "brenvik_app/src/cloud/sign_in/tests/verification_fixture.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QQuickWindow>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

namespace brenvik {
namespace {

using namespace std::chrono_literals;
using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;
using verification_testing::Answer;
using verification_testing::FlowLog;
using verification_testing::refusal;
using verification_testing::savePngOf;
using verification_testing::scriptedFlow;
using verification_testing::waitScreen;

// The fixed Persian text for the error code "invalid_code", used instead of the service's own
// message.
const QString invalidCodePersian =
    QStringLiteral("کد نادرست است یا اعتبار آن تمام شده. کد جدیدی درخواست کنید.");

// One screen state over a scripted flow and a manual clock. An operation with nothing queued
// succeeds, so a test queues just the failures, named waits and held answers it needs.
class VerificationScreen : public ::testing::Test {
protected:
    // The autofill object is shared by the whole process, so a code left in it would confirm
    // itself on the next test's phone screen.
    ~VerificationScreen() override { SmsCodeAutofill::instance().setCode(std::nullopt); }

    // Starts the screen and may be called again to start it afresh, as the tests with a table do.
    // The flow's callbacks hold the log that is current now, so a test that wants a new log must
    // replace `log` before calling this.
    VerificationScreenState& opened(bool byPhone = false, int resendSeconds = 60,
                                    const QString& locale = QStringLiteral("en"),
                                    bool serverMessages = false) {
        VerificationFlow flow = scriptedFlow(log, byPhone, resendSeconds);
        flow.serverMessages = serverMessages;
        screen.start(std::move(flow), locale, &timers);
        return screen;
    }

    // Goes one second at a time and fires the timers after each step, so each tick of the
    // countdown becomes due on its own, as it would in real time.
    void seconds(int count) {
        for (int i = 0; i < count; ++i) {
            clock.advance(1s);
            timers.fireDue();
        }
    }

    // Runs the queued work (the first frame's autofill look, a finished task's follow-up).
    static void settle() { QCoreApplication::processEvents(); }

    // The order of these members matters: the timers refer to the clock and the screen is given a
    // pointer to the timers. Members are destroyed in reverse, so the screen goes first and the
    // clock after the timers.
    platform::ManualClock clock;
    platform::ClockTimers timers{clock};
    std::shared_ptr<FlowLog> log = std::make_shared<FlowLog>();
    VerificationScreenState screen;
};

TEST_F(VerificationScreen, CountsDownOneSecondAtATimeFromTheStart) {
    opened();
    EXPECT_EQ(screen.resendLabel(), QStringLiteral("Resend in 60 s"));
    EXPECT_FALSE(screen.canResend());
    // 999 ms and then 1 ms: the first step must leave 60 and the second makes the second whole.
    // The steps of 1, 57 and 1 s that follow take the count from 59 to 58, 1 and 0.
    clock.advance(999ms);
    timers.fireDue();
    EXPECT_EQ(screen.secondsLeft(), 60) << "no tick before a whole second";
    clock.advance(1ms);
    timers.fireDue();
    EXPECT_EQ(screen.resendLabel(), QStringLiteral("Resend in 59 s"));
    seconds(1);
    EXPECT_EQ(screen.resendLabel(), QStringLiteral("Resend in 58 s"));
    seconds(57);
    EXPECT_EQ(screen.resendLabel(), QStringLiteral("Resend in 1 s"));
    EXPECT_FALSE(screen.canResend());
    seconds(1);
    EXPECT_EQ(screen.secondsLeft(), 0);
    EXPECT_EQ(screen.resendLabel(), QStringLiteral("Resend code"));
    EXPECT_TRUE(screen.canResend());
    EXPECT_EQ(timers.activeCount(), 0) << "the countdown stops at 0";
    // Time goes on after the end, and the count must not run below zero.
    seconds(5);
    EXPECT_EQ(screen.secondsLeft(), 0);
}

TEST_F(VerificationScreen, WithoutAWaitResendIsOpenAndNoTimerRuns) {
    opened(false, 0);
    EXPECT_TRUE(screen.canResend());
    EXPECT_EQ(screen.resendLabel(), QStringLiteral("Resend code"));
    // With a wait of 0 not even a timer that would stop at its first tick is started.
    EXPECT_EQ(timers.activeCount(), 0);
}

TEST_F(VerificationScreen, PersianCountdownInPersianDigits) {
    opened(false, 60, QStringLiteral("fa"));
    seconds(1);
    EXPECT_EQ(screen.resendLabel(), QStringLiteral("ارسال دوباره پس از ۵۹ ثانیه"));
    seconds(59);
    EXPECT_EQ(screen.resendLabel(), QStringLiteral("ارسال دوباره کد"));
}

// After a successful resend the wait is the one the answer names, or the flow's own when it names
// none. A named 0 is a value and not "none": with a flow of 30 s it leaves resend open at once
// instead of waiting 30 s.
TEST_F(VerificationScreen, ResendRestartsFromTheAnswersOwnWait) {
    struct Case {
        const char* name;
        std::optional<int> named;
        int expected;
    };
    const std::vector<Case> cases{
        {"the answer's own seconds", 120, 120},
        {"an answer naming none: the flow's", std::nullopt, 30},
        {"an answer naming none to wait", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log = std::make_shared<FlowLog>();
        opened(false, 30);
        // Tried at 30 s left: the call is dropped, not kept for later, as the count of one after
        // the second call shows.
        screen.resend();
        EXPECT_EQ(log->resends, 0) << "no resend while seconds are left";
        seconds(30);
        // Two digits are put in so that the emptied field below is a real change.
        screen.codeInput()->edit(QStringLiteral("12"));
        log->resendAnswers.push_back(Answer{nullptr, c.named, false});
        screen.resend();
        // The answer is not held, but the follow-up of the finished task may still be queued, so
        // the event loop runs once before the checks.
        settle();
        ASSERT_EQ(log->resends, 1);
        EXPECT_EQ(screen.secondsLeft(), c.expected);
        EXPECT_EQ(screen.codeInput()->length(), 0) << "a new code empties the field";
        EXPECT_FALSE(screen.busy());
        seconds(1);
        // The new countdown really runs: 120 becomes 119 and 30 becomes 29, while 0 stays 0, which
        // is what the max is for.
        EXPECT_EQ(screen.secondsLeft(), std::max(0, c.expected - 1));
    }
}

TEST_F(VerificationScreen, AFailedResendIsWordedAndLeavesResendOpen) {
    struct Case {
        const char* locale;
        QString expected;
    };
    // The same refusal in two languages: English shows the service's message, Persian the app's
    // own text for the error.
    const std::vector<Case> cases{
        {"en", QStringLiteral("Too many codes. Wait a minute.")},
        {"fa", QStringLiteral("لطفاً کمی صبر کنید و دوباره تلاش کنید.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        log = std::make_shared<FlowLog>();
        opened(false, 0, QString::fromLatin1(c.locale));
        screen.codeInput()->edit(QStringLiteral("12"));
        log->resendAnswers.push_back(
            Answer{refusal(429, "rate_limited", "Too many codes. Wait a minute."), {}});
        screen.resend();
        settle();
        EXPECT_EQ(screen.errorText(), c.expected);
        EXPECT_EQ(screen.secondsLeft(), 0);
        // The failed resend does not start a new wait, so the user can try again at once.
        EXPECT_TRUE(screen.canResend());
        EXPECT_EQ(screen.codeInput()->code(), QStringLiteral("12")) << "a failed resend leaves the inputs";
    }
}

TEST_F(VerificationScreen, TheSixthDigitConfirmsOnce) {
    opened();
    screen.codeInput()->edit(QStringLiteral("12345"));
    EXPECT_TRUE(log->confirms.empty());
    EXPECT_FALSE(screen.canConfirm());
    // Two characters more than "12345" count as a paste, but seven digits hold no run of exactly
    // six, so the first six digits are kept. That completes the code and starts the confirmation
    // without a button.
    EXPECT_EQ(screen.codeInput()->edit(QStringLiteral("1234567")), QStringLiteral("123456"))
        << "a seventh digit is not kept";
    settle();
    ASSERT_EQ(log->confirms.size(), 1u);
    EXPECT_EQ(log->confirms[0].first, QStringLiteral("123456"));
    // No authenticator code is passed as long as the service has not asked for one.
    EXPECT_EQ(log->confirms[0].second, std::nullopt);
    EXPECT_TRUE(screen.verified());
    EXPECT_EQ(log->verified, 1);
    // Neither the button's path nor Return in the field may confirm a second time, although the
    // input still holds a complete code.
    screen.confirm();
    screen.codeInput()->submit();
    settle();
    EXPECT_EQ(log->confirms.size(), 1u) << "nothing is confirmed after verification";
    EXPECT_EQ(log->verified, 1);
}

// The one refusal here that does not empty the field: the texted code was not wrong, it just needs
// the authenticator's code with it. Once the field is there, both codes are needed, and they go
// out together.
TEST_F(VerificationScreen, TotpRequiredKeepsTheCodeAndAsksForTheAuthenticator) {
    opened(true);
    // One refusal is queued. The second confirmation finds the queue empty and therefore succeeds.
    log->confirmAnswers.push_back(
        Answer{refusal(401, "totp_required", "Enter your authenticator code."), {}});
    screen.codeInput()->edit(QStringLiteral("123456"));
    settle();
    EXPECT_TRUE(screen.authenticatorNeeded());
    EXPECT_EQ(screen.codeInput()->code(), QStringLiteral("123456")) << "the code stays";
    EXPECT_EQ(screen.errorText(), QStringLiteral("Enter your authenticator code."));
    EXPECT_FALSE(screen.canConfirm()) << "the authenticator code is missing";
    // Two ways that must not send: Return with no authenticator code, and five of its six digits.
    screen.codeInput()->submit();
    screen.authenticatorInput()->edit(QStringLiteral("24681"));
    settle();
    EXPECT_EQ(log->confirms.size(), 1u) << "nothing goes without six authenticator digits";
    // The sixth digit of the second field confirms by itself, as the first field's did, and sends
    // the kept code along with it.
    screen.authenticatorInput()->edit(QStringLiteral("246810"));
    settle();
    ASSERT_EQ(log->confirms.size(), 2u);
    EXPECT_EQ(log->confirms[1].first, QStringLiteral("123456"));
    EXPECT_EQ(log->confirms[1].second, std::optional<QString>(QStringLiteral("246810")));
    EXPECT_TRUE(screen.verified());
    EXPECT_TRUE(screen.authenticatorNeeded()) << "the field stays for the screen's life";
}

// A refused code is removed from its field, and its sentence depends on locale, error code and the
// serverMessages flag. Persian normally uses the app's own text; with the flag set it shows the
// service's message. An error that is no service answer has no message to show, so it is worded by
// the app even then.
TEST_F(VerificationScreen, ARefusedCodeEmptiesTheFieldAndIsWorded) {
    struct Case {
        const char* name;
        const char* locale;
        bool serverMessages;
        std::exception_ptr failure;
        QString expected;
    };
    // One exception shared by three rows; an exception_ptr can be rethrown as often as needed.
    const std::exception_ptr wrong = refusal(400, "invalid_code", "That code isn't right.");
    const std::vector<Case> cases{
        {"English: the service's message", "en", false, wrong, QStringLiteral("That code isn't right.")},
        {"Persian: the fixed text of the code", "fa", false, wrong, invalidCodePersian},
        {"Persian with server messages: the service's", "fa", true, wrong,
         QStringLiteral("That code isn't right.")},
        {"English: a fixed sentence for a taken address", "en", false, refusal(409, "email_taken", "Taken."),
         QStringLiteral("You already have an account with this email. Sign in instead.")},
        {"Persian with server messages: no answer is still worded here", "fa", true,
         std::make_exception_ptr(std::runtime_error("socket gone")),
         QStringLiteral(
             "درخواست شما انجام نشد. دوباره تلاش کنید. اگر مشکل ادامه داشت با پشتیبانی تماس بگیرید.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log = std::make_shared<FlowLog>();
        opened(false, 60, QString::fromLatin1(c.locale), c.serverMessages);
        log->confirmAnswers.push_back(Answer{c.failure, {}});
        screen.codeInput()->edit(QStringLiteral("111111"));
        settle();
        EXPECT_EQ(screen.errorText(), c.expected);
        EXPECT_EQ(screen.codeInput()->length(), 0);
        EXPECT_FALSE(screen.verified());
        EXPECT_FALSE(screen.busy());
        // An ordinary refusal must not bring up the authenticator field; that is kept for
        // "totp_required".
        EXPECT_FALSE(screen.authenticatorNeeded());
        EXPECT_EQ(log->verified, 0);
    }
}

TEST_F(VerificationScreen, BusyRefusesBackChangeAndASecondConfirmButNotSignOut) {
    // The wait is 0, so what closes resend below is the running confirmation and not the
    // countdown.
    opened(true, 0);
    // The third value holds the answer open, which keeps the screen busy until the gate is opened.
    log->confirmAnswers.push_back(Answer{nullptr, {}, true});
    QSignalSpy closing(&screen, &VerificationScreenState::closeRequested);
    // The sixth digit starts the confirmation and runs it up to the gate within this call, so busy
    // can be checked without a turn of the event loop.
    screen.codeInput()->edit(QStringLiteral("123456"));
    ASSERT_TRUE(screen.busy());
    EXPECT_FALSE(screen.canResend());
    EXPECT_EQ(screen.confirmLabel(), QStringLiteral("Checking\u2026"));
    // back() tells its caller that it refused, and no closeRequested goes out; once the screen is
    // idle it returns true and emits one.
    EXPECT_FALSE(screen.back());
    screen.change();
    screen.resend();
    screen.confirm();
    screen.signOut();
    screen.notNow();
    EXPECT_EQ(closing.size(), 0);
    EXPECT_EQ(log->changes, 0);
    EXPECT_EQ(log->resends, 0);
    EXPECT_EQ(log->confirms.size(), 1u);
    EXPECT_EQ(log->signOuts, 1) << "the top bar stays usable";
    EXPECT_EQ(log->notNows, 1);
    // The gate decides the outcome: a confirmation held as a success ends as a refusal here, so
    // the screen becomes idle without being verified.
    log->gate->open(refusal(400, "invalid_code", "Wrong."));
    settle();
    EXPECT_FALSE(screen.busy());
    EXPECT_TRUE(screen.back());
    EXPECT_EQ(closing.size(), 1);
    screen.change();
    EXPECT_EQ(log->changes, 1);
}

TEST_F(VerificationScreen, TextMessageAutofillConfirmsOnlyWhenIdle) {
    // Set before the screen starts, to show that a code already waiting is picked up and not just
    // one that arrives later.
    SmsCodeAutofill::instance().setCode(QStringLiteral("654321"));
    opened(true);
    EXPECT_TRUE(log->confirms.empty()) << "read after the first frame";
    // Must be queued before settle(), because the event loop turn is what reads the waiting code
    // and starts the confirmation.
    log->confirmAnswers.push_back(Answer{nullptr, {}, true});
    settle();
    ASSERT_EQ(log->confirms.size(), 1u) << "a code that came before the screen is used";
    EXPECT_EQ(log->confirms[0].first, QStringLiteral("654321"));
    ASSERT_TRUE(screen.busy());
    // A code that arrives during a confirmation is dropped, not put off: the second confirmation
    // below is 333444, and 111222 is not sent at any point.
    SmsCodeAutofill::instance().setCode(QStringLiteral("111222"));
    settle();
    EXPECT_EQ(log->confirms.size(), 1u) << "ignored while a confirmation runs";
    EXPECT_EQ(screen.codeInput()->code(), QStringLiteral("654321"));
    log->gate->open(refusal(400, "invalid_code", "Wrong."));
    settle();
    // Idle again after the refusal, so a new text message fills the field and confirms; with
    // nothing queued, this one succeeds.
    SmsCodeAutofill::instance().setCode(QStringLiteral("333444"));
    settle();
    ASSERT_EQ(log->confirms.size(), 2u);
    EXPECT_EQ(log->confirms[1].first, QStringLiteral("333444"));
    EXPECT_TRUE(screen.verified());
    SmsCodeAutofill::instance().setCode(QStringLiteral("555666"));
    settle();
    EXPECT_EQ(log->confirms.size(), 2u) << "ignored once verified";
}

// The same steps as for a phone, but with an e-mail flow: a texted code belongs to something else
// and must neither fill the field nor be sent.
TEST_F(VerificationScreen, AnEmailCodeScreenIgnoresTextMessages) {
    opened(false);
    SmsCodeAutofill::instance().setCode(QStringLiteral("654321"));
    settle();
    EXPECT_TRUE(log->confirms.empty());
    EXPECT_EQ(screen.codeInput()->length(), 0);
}

TEST_F(VerificationScreen, AnswersAfterTheScreenWentAreDropped) {
    opened(true, 60);
    log->confirmAnswers.push_back(Answer{nullptr, {}, true});
    screen.codeInput()->edit(QStringLiteral("123456"));
    ASSERT_TRUE(screen.busy());
    // Disposed with a confirmation still held. The task cannot be taken back, so its late answer
    // has to find a screen that no longer reacts.
    screen.dispose();
    EXPECT_EQ(timers.activeCount(), 0) << "the countdown stops with the screen";
    log->gate->open(refusal(400, "invalid_code", "Wrong."));
    settle();
    EXPECT_EQ(screen.errorText(), QString());
    // A refusal would normally set the error and empty the field. Both are unchanged, so the late
    // answer was dropped whole.
    EXPECT_EQ(screen.codeInput()->code(), QStringLiteral("123456"));
    // The screen must have let go of the shared autofill object too, or this phone code would
    // start a second confirmation.
    SmsCodeAutofill::instance().setCode(QStringLiteral("999999"));
    settle();
    EXPECT_EQ(log->confirms.size(), 1u);
}

// byPhone chooses the title and the label of the change button, and a control is shown when the
// flow has the callback behind it. A flow without onChange, onNotNow and onSignOut therefore shows
// none of the three.
TEST_F(VerificationScreen, TheFlowChoosesTitleAndControls) {
    struct Case {
        bool byPhone;
        bool optionals;
        QString title;
        QString change;
    };
    const std::vector<Case> cases{
        {true, true, QStringLiteral("Verify your phone"), QStringLiteral("Change number")},
        {false, true, QStringLiteral("Check your email"), QStringLiteral("Change email")},
        {false, false, QStringLiteral("Check your email"), QStringLiteral("Change email")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString() + (c.optionals ? " with" : " without") + " optional controls");
        log = std::make_shared<FlowLog>();
        // Builds the flow directly because opened() leaves the optional callbacks in.
        screen.start(scriptedFlow(log, c.byPhone, 60, c.optionals), QStringLiteral("en"), &timers);
        EXPECT_EQ(screen.title(), c.title);
        EXPECT_EQ(screen.changeLabel(), c.change);
        EXPECT_EQ(screen.showChange(), c.optionals);
        EXPECT_EQ(screen.showNotNow(), c.optionals);
        EXPECT_EQ(screen.showSignOut(), c.optionals);
    }
}

// The screen itself, offscreen, over a scripted flow.
class VerificationScreenView : public VerificationScreen {
protected:
    // The page's model is the base class's screen, so the page has to go while that is still
    // alive. Deferred deletes are delivered here as well, so no item is left to read the state
    // later.
    ~VerificationScreenView() override {
        delete view.root();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Loads the page with the state as its model and renders one frame. It returns a value, so it
    // cannot use ASSERT itself; callers check the result and stop on null.
    QQuickItem* mount(Look look = {}) {
        QQuickItem* page =
            view.load(QStringLiteral("VerificationScreen { width: 440; height: 720; model: shown }"),
                      {460, 740}, look, {{QStringLiteral("shown"), QVariant::fromValue<QObject*>(&screen)}});
        EXPECT_NE(page, nullptr) << view.errors().toStdString();
        view.grab();
        return page;
    }

    // False both for an item that does not exist and for one that is hidden, so a test need not
    // know which of the two the page uses.
    bool shown(const char* name) {
        QQuickItem* item = view.find(QString::fromLatin1(name));
        return item && item->isVisible();
    }
    bool enabled(const char* name) { return view.property(QString::fromLatin1(name), "enabled").toBool(); }

    ViewHarness view{{QStringLiteral("Harlune.Ui"), QStringLiteral("Brenvik.SignIn")}};
};

TEST_F(VerificationScreenView, TypingTheCodeConfirmsItAndTheControlsFollowTheState) {
    opened(false, 60);
    ASSERT_NE(mount(), nullptr);
    EXPECT_EQ(view.window()->activeFocusItem(), view.find(QStringLiteral("verification-code")))
        << "the code field takes the focus";
    EXPECT_TRUE(shown("verification-sign-out"));
    EXPECT_TRUE(shown("verification-not-now"));
    EXPECT_TRUE(shown("verification-change"));
    EXPECT_FALSE(shown("verification-authenticator"));
    EXPECT_FALSE(shown("verification-error"));
    EXPECT_FALSE(enabled("verification-resend"));
    // The address is wrapped in the Unicode marks for a left-to-right isolate, which keeps it
    // readable inside a right-to-left sentence.
    EXPECT_EQ(view.property(QStringLiteral("verification-destination"), "text").toString(),
              QStringLiteral("\u2066una@example.test\u2069"));
    EXPECT_EQ(view.property(QStringLiteral("verification-code"), "autofillHint").toString(),
              QStringLiteral("oneTimeCode"));

    log->confirmAnswers.push_back(
        Answer{refusal(401, "totp_required", "Enter your authenticator code."), {}});
    // The letter is dropped and "6" is the sixth digit, so the code is confirmed there. The 7, 8
    // and 9 typed after it change nothing and must not confirm again.
    view.type(QStringLiteral("verification-code"), QStringLiteral("12a3456789"));
    settle();
    view.grab();
    ASSERT_EQ(log->confirms.size(), 1u);
    EXPECT_EQ(log->confirms[0].first, QStringLiteral("123456"));
    EXPECT_EQ(view.property(QStringLiteral("verification-code"), "text").toString(),
              QStringLiteral("123456"));
    EXPECT_TRUE(shown("verification-authenticator"));
    EXPECT_TRUE(shown("verification-error"));
    // The first code is still complete, so the button is off because of the empty authenticator
    // field alone.
    EXPECT_FALSE(enabled("verification-confirm"));
    view.type(QStringLiteral("verification-authenticator"), QStringLiteral("135790"));
    settle();
    ASSERT_EQ(log->confirms.size(), 2u);
    EXPECT_EQ(log->confirms[1].second, std::optional<QString>(QStringLiteral("135790")));
    // The screen is verified by now, and signing out still reaches the flow.
    view.click(QStringLiteral("verification-sign-out"));
    EXPECT_EQ(log->signOuts, 1);
}

TEST_F(VerificationScreenView, ARefusedCodeEmptiesTheField) {
    opened(true, 0);
    ASSERT_NE(mount(), nullptr);
    EXPECT_TRUE(enabled("verification-resend"));
    log->confirmAnswers.push_back(Answer{refusal(400, "invalid_code", "That code isn't right."), {}});
    view.type(QStringLiteral("verification-code"), QStringLiteral("111111"));
    settle();
    view.grab();
    // Reads the text of the item itself: the state emptying its code is not enough if the field
    // goes on showing the old digits.
    EXPECT_EQ(view.property(QStringLiteral("verification-code"), "text").toString(), QString());
    EXPECT_EQ(view.property(QStringLiteral("verification-error"), "text").toString(),
              QStringLiteral("That code isn't right."));
}

// Takes two pictures per look, the plain screen and the one with the authenticator field. The
// Persian look also has its title and resend label compared.
TEST_F(VerificationScreenView, LightDarkAndPersian) {
    for (const verification_testing::Shot& shot : verification_testing::lightDarkPersian()) {
        SCOPED_TRACE(shot.name);
        log = std::make_shared<FlowLog>();
        // The light one is an e-mail code, the others a text-message code.
        opened(shot.look.dark || shot.look.rtl, 60, QString::fromLatin1(shot.locale));
        // Leaves 42 of the 60 seconds, the number the Persian label below shows in Persian digits.
        seconds(18);
        ASSERT_NE(mount(shot.look), nullptr);
        const QString base = QStringLiteral("verification_") + QString::fromLatin1(shot.name);
        EXPECT_TRUE(QFileInfo::exists(savePngOf(view, base)));
        // Queued before the code is set, because setCode completes it and so starts the
        // confirmation.
        log->confirmAnswers.push_back(
            Answer{refusal(401, "totp_required", "Enter your authenticator code."), {}});
        screen.codeInput()->setCode(QStringLiteral("424242"));
        settle();
        view.grab();
        EXPECT_TRUE(shown("verification-authenticator"));
        EXPECT_TRUE(QFileInfo::exists(savePngOf(view, base + QStringLiteral("_authenticator"))));
        if (QString::fromLatin1(shot.locale) == u"fa") {
            EXPECT_EQ(view.property(QStringLiteral("verification-title"), "text").toString(),
                      QStringLiteral("تأیید شماره تلفن"));
            EXPECT_EQ(view.property(QStringLiteral("verification-resend"), "label").toString(),
                      QStringLiteral("ارسال دوباره پس از ۴۲ ثانیه"));
        }
        // Removes this look's page before the next round starts the same screen again and loads a
        // new page over it.
        delete view.root();
    }
}

// The e-mail sign-up stage over a real session whose account still has to confirm its address.
class EmailSignUpStage : public sign_in_testing::SignInTest {
protected:
    // Signed in with the address still to confirm, where a sign-up leaves the session.
    void unconfirmed() {
        // The sign-in has to be stored before the session is made and restored, since the restore
        // is what turns it into a signed-in account.
        storeSignIn(QStringLiteral("acct_unconfirmed"));
        makeSession();
        restore();
        ASSERT_TRUE(session->me());
        ASSERT_FALSE(session->me()->account.emailVerified);
        session->setStage(CloudStage::signupEmail);
    }
};

TEST_F(EmailSignUpStage, TheMailedCodeConfirmsAndTheSessionMovesOn) {
    unconfirmed();
    VerificationScreenState stage;
    // Needs just the session: address, wait and controls come with the sign-up flow. Signing out
    // is the one way off the stage, as there is no change and no "not now".
    stage.startEmailSignUp(session.get(), QStringLiteral("en"));
    EXPECT_EQ(stage.destination(), QStringLiteral("una.unconfirmed@example.test"));
    EXPECT_FALSE(stage.byPhone());
    EXPECT_TRUE(stage.showSignOut());
    EXPECT_FALSE(stage.showChange());
    EXPECT_FALSE(stage.showNotNow());
    EXPECT_EQ(stage.secondsLeft(), 60);

    stage.codeInput()->edit(QStringLiteral("000000"));
    ASSERT_TRUE(stage.busy());
    ASSERT_TRUE(waitScreen(stage, [&] { return !stage.busy(); }));
    EXPECT_FALSE(stage.errorText().isEmpty());
    EXPECT_EQ(stage.codeInput()->length(), 0);
    // A wrong code leaves the session where it was; the stage moves on a confirmed address alone.
    EXPECT_EQ(session->stage(), CloudStage::signupEmail);

    stage.codeInput()->edit(QStringLiteral("424242"));
    ASSERT_TRUE(waitScreen(stage, [&] { return stage.verified(); })) << stage.errorText().toStdString();
    // Waited for separately, because the session may leave the stage later than the screen reports
    // success.
    ASSERT_TRUE(waitFor([&] { return session->stage() != CloudStage::signupEmail; }));
    ASSERT_TRUE(session->me());
    EXPECT_TRUE(session->me()->account.emailVerified);
    // One request for the refused code and one for the accepted code, so each completed code was
    // sent once.
    EXPECT_EQ(countOf("POST", QStringLiteral("/api/auth/verify-email/code")), 2);
}

TEST_F(EmailSignUpStage, ResendAfterTheCountdownAsksForTheBusinessApp) {
    unconfirmed();
    VerificationScreenState stage;
    // Starts the sign-up flow through start() so that the fixture's timers can be passed in; the
    // 60 seconds then go by on the manual clock.
    stage.start(VerificationScreenState::emailSignUpFlow(session.get()), QStringLiteral("fa"), &timers);
    EXPECT_EQ(stage.word(QStringLiteral("signOut")), QStringLiteral("خروج از حساب"));
    // With the countdown still running, this call must not reach the cloud.
    stage.resend();
    EXPECT_EQ(countOf("POST", QStringLiteral("/api/auth/verify-email/resend")), 0);
    for (int second = 0; second < 60; ++second) {
        clock.advance(1s);
        timers.fireDue();
    }
    ASSERT_TRUE(stage.canResend());
    stage.resend();
    ASSERT_TRUE(waitScreen(stage, [&] { return !stage.busy(); }));
    EXPECT_EQ(stage.errorText(), QString());
    // The countdown starts over from 60 after the successful resend.
    EXPECT_EQ(stage.secondsLeft(), 60);
    const std::vector<Json> sent = recorded("POST", QStringLiteral("/api/auth/verify-email/resend"));
    ASSERT_EQ(sent.size(), 1u);
    // The resend names the app it is for, and the comparison covers the whole body.
    EXPECT_EQ(sent[0].value("body", Json()), (Json{{"app", "business"}}));
}

// Leaving by the screen's own control ends the session: the stage goes to signedOut with the
// address still unconfirmed.
TEST_F(EmailSignUpStage, SignOutLeavesTheStage) {
    unconfirmed();
    VerificationScreenState stage;
    stage.startEmailSignUp(session.get(), QStringLiteral("en"));
    stage.signOut();
    ASSERT_TRUE(waitFor([&] { return session->stage() == CloudStage::signedOut; }));
}

} // namespace
} // namespace brenvik
