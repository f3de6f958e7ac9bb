#include "brenvik_app/src/cloud/sign_in/phone_sign_in_panel.h"

#include "brenvik_app/src/cloud/sign_in/sign_in_pages.h"
#include "brenvik_app/src/cloud/sign_in/tests/sign_in_fixture.h"
#include "brenvik_app/src/cloud/sign_in/tests/verification_fixture.h"
#include "brenvik_app/src/cloud/sign_in/verification_screen.h"
#include "harlune_ui/testing/window_driver.h"
#include "platform/async/start_guarded.h"
#include "platform/async/wakeup.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace brenvik {
namespace {

using namespace std::chrono_literals;
using sign_in_testing::Look;
using verification_testing::findShownItem;
using verification_testing::waitScreen;

// The stand-in's form of the guarded account's number, and the account.
const QString guardedPhone = QStringLiteral("+447700900109");
// The texted code alone does not sign this account in; this one is asked for after it.
const QString guardedAuthenticator = QStringLiteral("135790");

// The codes the stand-in texted to `phone`, oldest first.
QStringList textedCodes(sign_in_testing::CloudStandin& cloud, const QString& phone) {
    QStringList codes;
    const Json outbox = cloud.control("GET", QStringLiteral("/_standin/outbox"));
    for (const Json& sent : outbox.value("messages", Json::array())) {
        // Compared as plain text, so `phone` has to be in the service's form: "+447700900109"
        // finds the messages, the typed "07700 900109" finds none.
        if (sent.value("to", std::string()) == phone.toStdString())
            codes.push_back(QString::fromStdString(sent.value("code", std::string())));
    }
    return codes;
}

// As the shown page: ends when the flow closes the screen, or when the screen goes with its panel.
QCoro::Task<void> untilClosed(QPointer<VerificationScreenState> screen) {
    // With the screen already gone neither signal below could come, so there is nothing to wait
    // for.
    if (!screen)
        co_return;
    // Lives in the coroutine's frame and receives both connections, so they end together with the
    // wait.
    platform::Wakeup ended;
    QObject::connect(screen.data(), &VerificationScreenState::closeRequested, &ended,
                     &platform::Wakeup::wake);
    // Resetting the panel can take the screen away without closeRequested; without this connection
    // the wait would never end.
    QObject::connect(screen.data(), &QObject::destroyed, &ended, &platform::Wakeup::wake);
    co_await ended.wait();
}

// A free coroutine, so its arguments live in its own frame and do not depend on the lambda that
// called it. `kept` is only a pointer and has to outlive the task.
QCoro::Task<void> keep(std::vector<SignedIn>* kept, SignedIn signedIn) {
    kept->push_back(std::move(signedIn));
    co_return;
}

class PhoneSignIn : public sign_in_testing::SignInTest {
protected:
    // The panel goes first, while the timers and the session's API it was given still exist. The
    // deferred deletions are then delivered by hand, because no event loop runs here to do it.
    ~PhoneSignIn() override {
        panel.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The panel over the session's API, its verification screen shown until the flow closes it.
    PhoneSignInPanelState& opened(const QString& locale = QStringLiteral("en")) {
        // Each call makes a new session, so a test can open the panel several times, for example
        // once per locale.
        makeSession();
        panel = std::make_unique<PhoneSignInPanelState>(session->api(), locale);
        panel->timers = &timers;
        panel->showVerification = [this](VerificationScreenState* screen) {
            // Recorded before the wait begins, so the size of `screens` tells startWith that a
            // screen was shown.
            screens.push_back(screen);
            return untilClosed(screen);
        };
        panel->onSignedIn = [this](SignedIn signedIn) { return keep(&signedIns, std::move(signedIn)); };
        return *panel;
    }

    // The condition is tested before the first wait, as the change may already have happened. The
    // ten seconds count anew after every change, so they limit the silence between changes and not
    // the whole wait; on a timeout the condition gets one last look. The panel must exist.
    bool waitPanel(const std::function<bool()>& done) {
        QSignalSpy spy(panel.get(), &PhoneSignInPanelState::changed);
        while (!done()) {
            if (!spy.wait(10'000))
                return done();
        }
        return true;
    }

    // Types the number and presses the button; the verification screen once it shows.
    VerificationScreenState* startWith(const QString& typed) {
        panel->phoneInput()->setText(typed);
        // Counted before start(), so screens from earlier starts in the same test are not taken
        // for the new one.
        const size_t before = screens.size();
        panel->start();
        // The screen shows without a change of the panel: its own start answer came.
        if (!QTest::qWaitFor([&] { return screens.size() > before || !panel->busy(); }, 10'000))
            return nullptr;
        // Null stands for a refused start as well as for a timeout; errorText() tells more.
        return screens.size() > before ? screens.back().data() : nullptr;
    }

    // Confirms `code` on `screen` and waits for the answer.
    bool confirmOn(VerificationScreenState& screen, const QString& code) {
        screen.codeInput()->edit(code);
        // True only says that an answer came. A refused code ends busy() too, so callers look at
        // verified(), authenticatorNeeded() or errorText() next.
        return waitScreen(screen, [&] { return !screen.busy(); });
    }

    // The stand-in refuses a new code within the wait: both clocks move past it.
    void waitOut(VerificationScreenState& screen) {
        const int left = screen.secondsLeft();
        cloud->advanceClock(left);
        // The countdown ticks once a second.
        for (int second = 0; second < left; ++second) {
            // The clock moves before the timers fire: until the second has passed, the next tick
            // is not due.
            clock.advance(1s);
            timers.fireDue();
        }
    }

    std::unique_ptr<PhoneSignInPanelState> panel;
    // Guarded pointers: an entry turns null when its screen is deleted, but it still counts as
    // shown.
    std::vector<QPointer<VerificationScreenState>> screens;
    std::vector<SignedIn> signedIns;
};

TEST_F(PhoneSignIn, TheTypedNumberGoesInAsciiDigitsAndTheScreenShowsTheServicesForm) {
    opened();
    // Mixes Persian and Arabic-Indic digits, which have separate code points, with spaces around
    // and inside. It has to leave as "07700 900109".
    VerificationScreenState* screen = startWith(QStringLiteral("  ۰۷۷۰۰ ٩٠٠١٠٩ "));
    ASSERT_NE(screen, nullptr) << panel->errorText().toStdString();
    const std::vector<Json> starts = recorded("POST", QStringLiteral("/api/auth/phone/start"));
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].value("body", Json()), (Json{{"phone", "07700 900109"}, {"app", "business"}}))
        << "trimmed, ASCII digits, inner space kept";
    EXPECT_TRUE(standin_client::clientHeaders(starts[0]).count("authorization") == 0)
        << "sent without a bearer token";
    // The screen names the number as the service answered it, not as it was typed.
    EXPECT_EQ(screen->destination(), guardedPhone);
    EXPECT_TRUE(screen->byPhone());
    EXPECT_TRUE(screen->showChange());
    EXPECT_FALSE(screen->showNotNow());
    EXPECT_FALSE(screen->showSignOut());
    EXPECT_EQ(screen->secondsLeft(), 60) << "the start answer's wait";
    EXPECT_TRUE(panel->busy()) << "busy while the screen is open";
    EXPECT_EQ(panel->sendLabel(), QStringLiteral("Sending\u2026"));
    // The button may be pressed again while the first start is still open. Events are processed
    // before the count, so that a second request would have had its chance to go out.
    panel->start();
    QCoreApplication::processEvents();
    EXPECT_EQ(recorded("POST", QStringLiteral("/api/auth/phone/start")).size(), 1u) << "no second start";
}

TEST_F(PhoneSignIn, AfterTwoResendsOnlyTheLastCodeSignsInAndEachWaitIsTheAnswersOwn) {
    opened();
    VerificationScreenState* screen = startWith(QStringLiteral("07700 900109"));
    ASSERT_NE(screen, nullptr) << panel->errorText().toStdString();
    // Kept from before the resends, to be tried later as a code that has been replaced.
    const QStringList first = textedCodes(*cloud, guardedPhone);
    ASSERT_EQ(first.size(), 1);

    waitOut(*screen);
    ASSERT_TRUE(screen->canResend());
    screen->resend();
    ASSERT_TRUE(waitScreen(*screen, [&] { return !screen->busy(); }));
    ASSERT_EQ(screen->errorText(), QString());
    EXPECT_EQ(screen->secondsLeft(), 60);

    // A cloud that slows resends down names a longer wait in its answer, and that wait counts.
    cloud->control("POST", QStringLiteral("/_standin/verification"), Json{{"resendAfterSeconds", 95}});
    // The stand-in holds the number to its new wait already.
    cloud->advanceClock(95 - 60);
    waitOut(*screen);
    screen->resend();
    ASSERT_TRUE(waitScreen(*screen, [&] { return !screen->busy(); }));
    ASSERT_EQ(screen->errorText(), QString());
    // The countdown restarts from the newest answer and not from the 60 it began with.
    EXPECT_EQ(screen->secondsLeft(), 95);
    const QStringList codes = textedCodes(*cloud, guardedPhone);
    ASSERT_EQ(codes.size(), 3);
    const std::vector<Json> resends = recorded("POST", QStringLiteral("/api/auth/phone/start"));
    ASSERT_EQ(resends.size(), 3u);
    // Starts at 1 because request 0 carries the number as typed, "07700 900109"; the two resends
    // carry "+447700900109".
    for (size_t i = 1; i < resends.size(); ++i)
        EXPECT_EQ(resends[i]["body"].value("phone", std::string()), guardedPhone.toStdString())
            << "every resend sends the service's form of the number";

    // The replaced code goes first: once the valid one is accepted, the screen moves on to the
    // authenticator step.
    ASSERT_TRUE(confirmOn(*screen, first[0]));
    EXPECT_FALSE(screen->verified()) << "an earlier code no longer counts";
    EXPECT_FALSE(screen->errorText().isEmpty());
    ASSERT_TRUE(confirmOn(*screen, codes.back()));
    ASSERT_TRUE(screen->authenticatorNeeded()) << screen->errorText().toStdString();
    // The texted code stays in its field because the next confirmation sends it again, together
    // with the authenticator code.
    EXPECT_EQ(screen->codeInput()->code(), codes.back());
    // The spy starts just before the final step, so the single signal it counts belongs to the
    // completed sign-in.
    QSignalSpy saved(panel.get(), &PhoneSignInPanelState::autofillFinished);
    screen->authenticatorInput()->edit(guardedAuthenticator);
    ASSERT_TRUE(waitPanel([&] { return !panel->busy(); }));
    ASSERT_EQ(signedIns.size(), 1u) << panel->errorText().toStdString();
    EXPECT_EQ(signedIns[0].account.id, QStringLiteral("acct_guarded"));
    EXPECT_EQ(saved.size(), 1);
    EXPECT_EQ(panel->errorText(), QString());
    const std::vector<Json> confirms = recorded("POST", QStringLiteral("/api/auth/phone/confirm"));
    // One for the replaced code, one for the last code alone, and one for the last code with the
    // authenticator code.
    ASSERT_EQ(confirms.size(), 3u);
    EXPECT_EQ(confirms[2]["body"].value("totp", std::string()), "***") << "the authenticator code went too";
}

TEST_F(PhoneSignIn, ChangeNumberReturnsToThePanelWithTheNumberKept) {
    opened();
    VerificationScreenState* screen = startWith(QStringLiteral("07700 900109"));
    ASSERT_NE(screen, nullptr);
    // Going back is no failure: the panel stops being busy without an error, and no confirmation
    // is sent.
    screen->change();
    ASSERT_TRUE(waitPanel([&] { return !panel->busy(); }));
    EXPECT_EQ(panel->errorText(), QString());
    EXPECT_EQ(panel->phoneInput()->text(), QStringLiteral("07700 900109"));
    EXPECT_TRUE(signedIns.empty());
    EXPECT_EQ(countOf("POST", QStringLiteral("/api/auth/phone/confirm")), 0);
}

TEST_F(PhoneSignIn, ARefusedStartIsWordedUnderTheField) {
    struct Case {
        const char* name;
        const char* locale;
        QString typed;
        // A refusal the stand-in is made to answer; none: its own.
        const char* code;
        QString expected;
    };
    // The middle two rows get the same refusal and differ only in locale: English shows the
    // service's message, Persian the app's own text for the code. In the last row the message
    // still speaks of text messages, so the expected sentence can only come from the code.
    const std::vector<Case> cases{
        {"Persian: a number without its country", "fa", QStringLiteral("12"), nullptr,
         QStringLiteral("شماره تلفن را با کد کشور وارد کنید.")},
        {"English: the service's message", "en", QStringLiteral("07700 900109"), "sms_unavailable",
         QStringLiteral("Text messages are off.")},
        {"Persian: the code's own text", "fa", QStringLiteral("07700 900109"), "sms_unavailable",
         QStringLiteral("ورود پیامکی در دسترس نیست. با ایمیل، گوگل، اپل یا مایکروسافت وارد شوید.")},
        {"Persian: a number of two accounts", "fa", QStringLiteral("07700 900109"), "phone_account_conflict",
         QStringLiteral("این شماره به بیش از یک حساب متصل است. با ایمیل وارد شوید.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the refusal of one case could still answer the start of the next.
        cloud->clearFaults();
        if (c.code)
            cloud->fault(answerWith(
                QStringLiteral("/api/auth/phone/start"), 400,
                Json{{"error", {{"code", c.code}, {"message", "Text messages are off."}}}}, "POST"));
        opened(QString::fromLatin1(c.locale));
        EXPECT_EQ(startWith(c.typed), nullptr);
        EXPECT_FALSE(panel->busy());
        // `screens` is not emptied between cases, so this also holds for the cases before.
        EXPECT_TRUE(screens.empty());
        EXPECT_EQ(panel->errorText(), c.expected);
        EXPECT_EQ(panel->phoneInput()->text(), c.typed);
        // Dropped before the next opened() makes a new session, because the panel works on the API
        // of the current one.
        panel.reset();
    }
}

TEST_F(PhoneSignIn, AStartWithoutAnAnswerOffersTheConnectionText) {
    opened(QStringLiteral("fa"));
    // Stopped only after opened(), so the session is set up normally and just the start goes
    // unanswered.
    cloud->stop();
    EXPECT_EQ(startWith(QStringLiteral("07700 900109")), nullptr);
    EXPECT_EQ(panel->errorText(),
              QStringLiteral("اتصال به برنویک برقرار نشد. اتصال اینترنت را بررسی کنید و دوباره تلاش کنید."));
}

// The pages themselves, offscreen: the sign-in screen's phone page with the verification page over it.
class PhoneSignInPages : public sign_in_testing::SignInTest {
protected:
    using Outcome = std::optional<std::optional<SignedIn>>;

    // The outer optional stays empty while the page is open; the inner one is the page's answer.
    // That keeps "still open" apart from "left without signing in". The coroutine shares ownership
    // of the slot, so it can still write there if the test has already returned.
    static QCoro::Task<void> collect(QCoro::Task<std::optional<SignedIn>> page,
                                     std::shared_ptr<Outcome> outcome) {
        std::optional<SignedIn> signedIn = co_await std::move(page);
        *outcome = std::move(signedIn);
    }

    // Opens the phone page over an empty view; its panel's state.
    PhoneSignInPanelState* openPage(Look look, const QString& locale,
                                    const std::shared_ptr<Outcome>& outcome) {
        QQuickItem* host = view.load(QStringLiteral("Item { anchors.fill: parent }"), {480, 760}, look);
        EXPECT_NE(host, nullptr) << view.errors().toStdString();
        if (!host)
            return nullptr;
        // Not awaited: the page stays open after this helper returns, and its answer arrives in
        // `outcome` later.
        platform::startGuarded(nullptr, collect(showPhoneSignIn(host, session->api(), locale), outcome));
        view.grab();
        return modelOf<PhoneSignInPanelState>("phone-sign-in-panel");
    }

    // Searches from the window's root and not from the loaded host, so a page is found wherever in
    // the window it was placed.
    QQuickItem* inWindow(const char* name) {
        return findShownItem(view.window()->contentItem(), QString::fromLatin1(name));
    }
    template <typename T>
    T* modelOf(const char* item) {
        // Null when the item is not shown, and also when its model is of another type, so callers
        // check the result before using it.
        QQuickItem* found = inWindow(item);
        return found ? qobject_cast<T*>(found->property("model").value<QObject*>()) : nullptr;
    }
    void typeIn(const char* name, const QString& text) {
        harlune::ui::testing::typeInto(view.window(), inWindow(name), text);
        view.grab();
    }
    void clickOn(const char* name) {
        harlune::ui::testing::clickItem(view.window(), inWindow(name));
        view.grab();
    }
    // The verification page once its start answer came.
    VerificationScreenState* verificationShown() {
        // The page appears only after the service has answered the start, hence a wait and not a
        // direct lookup.
        const bool shown =
            QTest::qWaitFor([&] { return inWindow("verification-screen") != nullptr; }, 10'000);
        view.grab();
        return shown ? modelOf<VerificationScreenState>("verification-screen") : nullptr;
    }
};

TEST_F(PhoneSignInPages, TheNumberThenTheTextedCodeSignInAndThePagesClose) {
    makeSession();
    auto outcome = std::make_shared<Outcome>();
    PhoneSignInPanelState* panel = openPage({}, QStringLiteral("en"), outcome);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(findShownItem(view.window()->contentItem(), QStringLiteral("page-title"))->property("text"),
              QStringLiteral("Sign in with your phone"));
    typeIn("signin-phone", QStringLiteral("07700 900109"));
    EXPECT_EQ(panel->phoneInput()->text(), QStringLiteral("07700 900109"));
    clickOn("signin-phone-continue");
    VerificationScreenState* screen = verificationShown();
    ASSERT_NE(screen, nullptr) << panel->errorText().toStdString();
    EXPECT_FALSE(inWindow("signin-phone")->isEnabled()) << "the panel waits under the verification page";
    const QStringList codes = textedCodes(*cloud, guardedPhone);
    ASSERT_EQ(codes.size(), 1);
    typeIn("verification-code", codes[0]);
    // Typing the full code sends it without a button press. Waiting for busy() to end as well
    // makes sure the answer is in before the authenticator code is typed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->authenticatorNeeded() && !screen->busy(); }, 10'000));
    view.grab();
    typeIn("verification-authenticator", guardedAuthenticator);
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome->has_value(); }, 10'000));
    ASSERT_TRUE(outcome->value().has_value());
    EXPECT_EQ(outcome->value()->account.id, QStringLiteral("acct_guarded"));
    // Delivers the deletions that closing the pages left pending, so the lookups below do not find
    // items that are about to go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    view.grab();
    EXPECT_EQ(inWindow("verification-screen"), nullptr);
    EXPECT_EQ(inWindow("phone-sign-in-panel"), nullptr);
}

TEST_F(PhoneSignInPages, LeavingWithoutACodeAnswersNone) {
    makeSession();
    auto outcome = std::make_shared<Outcome>();
    PhoneSignInPanelState* panel = openPage({}, QStringLiteral("en"), outcome);
    ASSERT_NE(panel, nullptr);
    harlune::ui::testing::pressKey(view.window(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome->has_value(); }, 10'000));
    // The slot is filled, but with no account in it: the page has ended and nobody signed in.
    EXPECT_FALSE(outcome->value().has_value());
}

TEST_F(PhoneSignInPages, LightDarkAndPersian) {
    makeSession();
    for (const verification_testing::Shot& shot : verification_testing::lightDarkPersian()) {
        SCOPED_TRACE(shot.name);
        // A new slot for each look; an old one would already hold a value and end the wait below
        // at once.
        auto outcome = std::make_shared<Outcome>();
        PhoneSignInPanelState* panel = openPage(shot.look, QString::fromLatin1(shot.locale), outcome);
        ASSERT_NE(panel, nullptr);
        const QString base = QStringLiteral("phone_sign_in_") + QString::fromLatin1(shot.name);
        EXPECT_TRUE(QFileInfo::exists(savePng(base)));
        if (QString::fromLatin1(shot.locale) == u"fa") {
            EXPECT_EQ(inWindow("signin-phone")->property("placeholderText").toString(),
                      QStringLiteral("۰۷۷۰۰ ۹۰۰۱۲۳"));
        }
        // Typed after the first picture, so that one shows the empty field with its placeholder.
        typeIn("signin-phone", QStringLiteral("07700 900109"));
        clickOn("signin-phone-continue");
        VerificationScreenState* screen = verificationShown();
        ASSERT_NE(screen, nullptr) << panel->errorText().toStdString();
        EXPECT_TRUE(QFileInfo::exists(savePng(base + QStringLiteral("_code"))));
        // The way out has two steps: change() closes the code screen, and once the panel is free
        // again Escape closes the phone page.
        screen->change();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->busy(); }, 10'000));
        harlune::ui::testing::pressKey(view.window(), Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return outcome->has_value(); }, 10'000));
        // The stand-in texts one number once per wait.
        advanceBoth(std::chrono::seconds(600));
        // The page has ended by now, as `outcome` shows, so its host can be deleted before the
        // next look loads a new one.
        delete view.root();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
} // namespace brenvik
