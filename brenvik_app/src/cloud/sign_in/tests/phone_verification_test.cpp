/*
 * Tests confirming the number of a signed-in account through two entry points: an offer that
 * appears when the service asks for it, and a panel that shows the number's state. Both read
 * /api/me/phone, send a code through the start route and hand over to a VerificationScreenState;
 * the offer keeps that screen itself, the panel passes it to showVerification and waits for the
 * returned task. They read different flags of the same answer, phone_verified for the offer and
 * verified for the panel. Tests either run a coroutine to its end with runTask or hold the answer
 * back and change the state meanwhile, to see that a late answer is dropped.
 */
#include "brenvik_app/src/cloud/sign_in/phone_verification_common.h"
#include "brenvik_app/src/cloud/sign_in/tests/phone_fixture.h"

#include "harlune_ui/ui/widgets/text_controller.h"

#include <QCoroSignal>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brenvik::phone_testing {
namespace {

using standin_client::standinRefusal;

// Persian words of the panel's title, as the person reads them.
const QString persianVerified = QString::fromUtf16(u"شماره تأیید شده: ");
// Unicode isolates: U+2066 opens a left-to-right span and U+2069 closes it, so a number keeps its
// order inside right-to-left text.
const QString ltrOpen = QString(QChar(0x2066));
const QString ltrClose = QString(QChar(0x2069));

class PhoneVerification : public PhoneTest {};

// ---- the offer ------------------------------------------------------------------------------------------

TEST_F(PhoneVerification, OfferShowsOnlyWhenTheServiceAsksForAnUnverifiedNumberItCanText) {
    struct Case {
        const char* name;
        Json answer;
        bool shown;
        const char* number;
    };
    // The offer needs contact_ask and available to be real booleans that are true, and
    // phone_verified not to be true. A missing phone_verified counts as unverified, while the text
    // "true" and the number 1 do not count as true.
    const std::vector<Case> cases{
        {"all three hold",
         {{"phone", "+447700900199"}, {"contact_ask", true}, {"phone_verified", false}, {"available", true}},
         true,
         "+447700900199"},
        {"no number and no verified flag", {{"contact_ask", true}, {"available", true}}, true, ""},
        {"already verified",
         {{"contact_ask", true}, {"phone_verified", true}, {"available", true}},
         false,
         ""},
        {"texts unavailable",
         {{"contact_ask", true}, {"phone_verified", false}, {"available", false}},
         false,
         ""},
        {"not asked", {{"contact_ask", false}, {"phone_verified", false}, {"available", true}}, false, ""},
        {"asked as text", {{"contact_ask", "true"}, {"available", true}}, false, ""},
        {"available as number", {{"contact_ask", true}, {"available", 1}}, false, ""},
        {"the panel's verified flag is not the offer's",
         {{"contact_ask", true}, {"verified", true}, {"phone_verified", false}, {"available", true}},
         true,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cloud->clearFaults();
        // The count below is per case, so requests of the case before must not be in it.
        cloud->clearRequests();
        answerPhone(c.answer);
        auto offer = offerFor();
        runTask(offer->_check());
        EXPECT_EQ(offer->visible(), c.shown);
        // The service is told as soon as the offer appears, not when the person presses Not now,
        // so a shown offer gives one request before any dismiss().
        EXPECT_EQ(countOf("POST", QStringLiteral("/api/me/phone/later")), c.shown ? 1 : 0)
            << "the service is told only when the person was asked";
        EXPECT_EQ(offer->numberInput()->text(), QString::fromLatin1(c.number));
    }
}

TEST_F(PhoneVerification, OfferAsksNothingWhenDisabledOrWithoutAccount) {
    struct Case {
        const char* name;
        bool enabled;
        std::optional<QString> account;
    };
    const std::vector<Case> cases{{"disabled", false, askedId}, {"no account", true, std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto offer = offerFor(c.account);
        offer->setEnabled(c.enabled);
        runTask(offer->_check());
        EXPECT_FALSE(offer->visible());
        // The fixture clears the requests of its own sign-in, so an empty list means that the
        // check ended before asking anything.
        EXPECT_TRUE(cloud->requests().empty()) << cloud->requests().dump();
    }
}

TEST_F(PhoneVerification, OfferComesOnceAndAgainOnlyForAnotherAccountOrEnabledChange) {
    auto offer = offerFor();
    // Completing the component starts the first check by itself; the test only waits for its
    // result.
    offer->componentComplete();
    ASSERT_TRUE(waitOn(*offer, [&] { return offer->visible(); }));
    EXPECT_EQ(offer->numberInput()->text(), askedPhone);
    EXPECT_EQ(countOf("POST", QStringLiteral("/api/me/phone/later")), 1);
    offer->dismiss();
    EXPECT_FALSE(offer->visible());
    runTask(offer->_check());
    EXPECT_FALSE(offer->visible()) << "the service stopped asking once it was told";

    // A service that asks again is heard only when the flag or the account changes.
    answerPhone({{"contact_ask", true}, {"available", true}});
    // Switching off and on again counts as a change and starts a new check, which now meets the
    // faked answer.
    offer->setEnabled(false);
    offer->setEnabled(true);
    ASSERT_TRUE(waitOn(*offer, [&] { return offer->visible(); }));
    // The faked answer belongs to the route and not to an account, so the new account is asked as
    // well. The offer has to vanish at once, before that answer arrives, or it would show the old
    // account's state.
    offer->setAccountId(QStringLiteral("acct_other"));
    EXPECT_FALSE(offer->visible()) << "cleared before the new account is checked";
    ASSERT_TRUE(waitOn(*offer, [&] { return offer->visible(); }));
}

TEST_F(PhoneVerification, SendShowsTheCodeScreenAndChangeNumberGoesBackWithTheNumberKept) {
    auto offer = offerFor();
    runTask(offer->_check());
    ASSERT_TRUE(offer->visible());
    // The surrounding spaces are dropped before sending, and the trimmed number replaces the text
    // in the field.
    offer->numberInput()->setText(QStringLiteral("  +447700900177 "));
    runTask(offer->_send());
    ASSERT_TRUE(offer->codeSent());
    ASSERT_NE(offer->verification(), nullptr);
    EXPECT_FALSE(offer->busy());
    EXPECT_EQ(offer->numberInput()->text(), QStringLiteral("+447700900177"))
        << "the sent form is written back";
    // Valid only up to change() further down, after which the offer has no verification screen.
    const VerificationScreenState& screen = *offer->verification();
    EXPECT_EQ(screen.destination(), QStringLiteral("+447700900177"));
    EXPECT_TRUE(screen.byPhone());
    EXPECT_TRUE(screen.showChange());
    EXPECT_TRUE(screen.showNotNow());
    EXPECT_FALSE(screen.showSignOut());
    EXPECT_EQ(screen.secondsLeft(), 60);
    const std::vector<Json> starts = recorded("POST", QStringLiteral("/api/me/phone/start"));
    ASSERT_EQ(starts.size(), 1u);
    // The app name comes from the options the fixture gives its API client.
    EXPECT_EQ(starts[0].at("body"), (Json{{"phone", "+447700900177"}, {"app", "business"}}));

    // Only the code screen goes: the offer stays open, so the number can be corrected and sent
    // again.
    offer->verification()->change();
    EXPECT_FALSE(offer->codeSent());
    EXPECT_EQ(offer->verification(), nullptr);
    EXPECT_TRUE(offer->visible());
    EXPECT_EQ(offer->numberInput()->text(), QStringLiteral("+447700900177"));
}

TEST_F(PhoneVerification, ConfirmedCodeLeavesTheOfferAndVerifiesTheNumber) {
    auto offer = offerFor();
    runTask(offer->_check());
    runTask(offer->_send());
    ASSERT_NE(offer->verification(), nullptr);
    // Setting the full code starts the confirmation; there is no separate step to submit it.
    offer->verification()->codeInput()->setCode(sentCode());
    ASSERT_TRUE(waitOn(*offer, [&] { return !offer->visible(); }));
    EXPECT_FALSE(offer->codeSent());
    const std::vector<Json> verifies = recorded("POST", QStringLiteral("/api/me/phone/verify"));
    ASSERT_EQ(verifies.size(), 1u);
    EXPECT_EQ(verifies[0].at("body").size(), 1u) << "the code alone: " << verifies[0].at("body").dump();
    // Asks the service itself, so the test does not rest on the offer having closed.
    const Json status = runTask(api->phoneStatus());
    EXPECT_EQ(status.value("phone_verified", false), true) << status.dump();
}

TEST_F(PhoneVerification, OfferShowsSendingFailuresAsTheServiceWordedThem) {
    struct Case {
        const char* name;
        const char* number;
        bool sms;
        const char* code;
    };
    const std::vector<Case> cases{{"no country code", "12345", true, "invalid_phone"},
                                  {"texts switched off", "+447700900150", false, "sms_unavailable"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setSms(c.sms);
        // The same refusal is fetched directly from the service, so the expected sentence is not
        // repeated here. The check of its code makes sure each case meets the refusal it is meant
        // for.
        const ApiException refusal =
            standinRefusal(api->startPhoneVerification(QString::fromLatin1(c.number)));
        ASSERT_EQ(refusal.code(), QString::fromLatin1(c.code));
        auto offer = offerFor();
        // No _check() ran, so the number is put in by hand; sending needs only the field.
        offer->numberInput()->setText(QString::fromLatin1(c.number));
        runTask(offer->_send());
        EXPECT_FALSE(offer->codeSent());
        EXPECT_FALSE(offer->busy());
        EXPECT_EQ(offer->errorText(), refusal.message());
        setSms(true);
    }
}

TEST_F(PhoneVerification, DismissDropsWhatARunningSendOrCheckAnswersLater) {
    auto offer = offerFor();
    // The delay keeps the request open long enough for dismiss() to come before its answer.
    cloud->fault(holdAnswers(QStringLiteral("/api/me/phone/start"), std::chrono::milliseconds(300), "POST"));
    offer->numberInput()->setText(askedPhone);
    // Called without being run to its end: it goes as far as its first wait, which is enough to
    // make the offer busy.
    auto sending = offer->_send();
    EXPECT_TRUE(offer->busy());
    offer->dismiss();
    // Dismissing frees the offer at once, without waiting for the request that is still open.
    EXPECT_FALSE(offer->busy());
    // The late answer has to be handled before the expectations below; otherwise they would pass
    // merely because nothing had arrived yet.
    runTask(std::move(sending));
    EXPECT_FALSE(offer->codeSent()) << "a send that ended after Not now shows no code screen";
    EXPECT_EQ(offer->verification(), nullptr);

    cloud->fault(holdAnswers(QStringLiteral("/api/me/phone"), std::chrono::milliseconds(300)));
    auto checking = offer->_check();
    offer->dismiss();
    runTask(std::move(checking));
    EXPECT_FALSE(offer->visible());
    // The person never saw this offer, so the service must not be told that they were asked.
    EXPECT_EQ(countOf("POST", QStringLiteral("/api/me/phone/later")), 0);
}

TEST_F(PhoneVerification, BackLeavesTheOfferButNotWhileTheCodeIsChecked) {
    auto offer = offerFor();
    offer->setLocale(QStringLiteral("fa"));
    runTask(offer->_check());
    runTask(offer->_send());
    ASSERT_NE(offer->verification(), nullptr);
    cloud->fault(holdAnswers(QStringLiteral("/api/me/phone/verify"), std::chrono::milliseconds(300), "POST"));
    VerificationScreenState* screen = offer->verification();
    // A complete code is sent at once, so the screen is busy right after this line.
    screen->codeInput()->setCode(QStringLiteral("000000"));
    ASSERT_TRUE(screen->busy());
    // A false return means the step back was refused and the offer is still open. Leaving now
    // would drop the answer to a code that is already on its way.
    EXPECT_FALSE(offer->back());
    EXPECT_TRUE(offer->visible());
    ASSERT_TRUE(waitOn(*screen, [&] { return !screen->busy(); }));
    // The business app shows the service's own sentence, in every wording.
    EXPECT_EQ(screen->errorText(), standinRefusal(api->verifyPhone(QStringLiteral("000000"))).message());
    // Once the answer is in, even a refusal, back() leaves the whole offer and not just the code
    // screen.
    EXPECT_TRUE(offer->back());
    EXPECT_FALSE(offer->visible());
}

// ---- the panel ------------------------------------------------------------------------------------------

TEST_F(PhoneVerification, PanelShowsWhatTheAnswerSays) {
    struct Case {
        const char* name;
        Json answer;
        bool row;
        const char* title;
        const char* line;
        const char* send;
        const char* number;
    };
    // The row shows when the number is verified or texts are available. Verified without texts
    // still shows the number but offers no change; neither of the two hides the row. Flags sent as
    // text count as false, and phone_verified is not read here, so the last case counts as
    // unverified and without texts.
    const std::vector<Case> cases{
        {"verified, texts available",
         {{"phone", "+447700900150"}, {"verified", true}, {"available", true}},
         true,
         "Phone verified: +447700900150",
         "To change it, we text a code to the new number.",
         "Change number",
         "+447700900150"},
        {"verified, texts unavailable",
         {{"phone", "+447700900151"}, {"verified", true}, {"available", false}},
         true,
         "Phone verified: +447700900151",
         "Text messages are unavailable. You can change your number when they are available again.",
         "",
         "+447700900151"},
        {"unverified, no number yet",
         {{"verified", false}, {"available", true}},
         true,
         "Verify your phone",
         "We text you a code to confirm your number.",
         "Text me a verification code",
         ""},
        {"unverified, texts unavailable", {{"verified", false}, {"available", false}}, false, "", "", "", ""},
        {"flags as texts", {{"verified", "true"}, {"available", "true"}}, false, "", "", "", ""},
        {"the offer's verified flag is not the panel's",
         {{"phone_verified", true}, {"available", false}},
         false,
         "",
         "",
         "",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cloud->clearFaults();
        answerPhone(c.answer);
        auto panel = startedPanel();
        runTask(panel->_load());
        EXPECT_FALSE(panel->showLoadFailure());
        EXPECT_EQ(panel->showRow(), c.row);
        // A hidden row has no title, line or label worth comparing; the empty strings in those
        // cases are only fillers.
        if (!c.row)
            continue;
        EXPECT_EQ(panel->title(), QString::fromUtf8(c.title));
        EXPECT_EQ(panel->line(), QString::fromUtf8(c.line));
        // Without texts there is no sending, so the empty label in the table is not compared.
        if (panel->available()) {
            EXPECT_EQ(panel->sendLabel(), QString::fromUtf8(c.send));
        }
        EXPECT_EQ(panel->numberInput()->text(), QString::fromLatin1(c.number));
    }
}

TEST_F(PhoneVerification, PanelWithoutAccountShowsAndAsksNothing) {
    auto panel = startedPanel();
    // startedPanel() has set the seeded account, so it is taken away again before the load.
    panel->setAccountId(std::nullopt);
    runTask(panel->_load());
    EXPECT_FALSE(panel->showRow());
    EXPECT_FALSE(panel->showLoadFailure());
    EXPECT_TRUE(cloud->requests().empty());
}

TEST_F(PhoneVerification, LoadFailureShowsTheMessageAndTryAgainLoadsAgain) {
    answerPhone({{"error", {{"code", "phone_lookup_failed"}, {"message", "Phone details are resting."}}}},
                503);
    auto panel = startedPanel();
    runTask(panel->_load());
    EXPECT_TRUE(panel->showLoadFailure());
    EXPECT_FALSE(panel->showRow());
    EXPECT_EQ(panel->errorText(), QStringLiteral("Phone details are resting."));
    // A failed load still leaves an info, one that says texts are unavailable. That keeps it apart
    // from a panel that has not loaded at all, whose info is empty, and it also keeps the row
    // hidden.
    ASSERT_TRUE(panel->info().has_value());
    EXPECT_EQ(*panel->info(), (Json{{"available", false}}));

    cloud->clearFaults();
    panel->retry();
    ASSERT_TRUE(waitOn(*panel, [&] { return panel->showRow(); }));
    EXPECT_FALSE(panel->showLoadFailure());
    EXPECT_TRUE(panel->errorText().isEmpty());
    EXPECT_EQ(panel->title(), QStringLiteral("Verify your phone"));
}

TEST_F(PhoneVerification, LoadWithoutAnAnswerShowsTheTransportSentence) {
    auto panel = startedPanel();
    // With no answer there is no message from the service, so the panel falls back to the app's
    // own sentence for a lost connection.
    cloud->stop();
    runTask(panel->_load());
    EXPECT_TRUE(panel->showLoadFailure());
    EXPECT_EQ(panel->errorText(), transportMessage(QStringLiteral("connection")));
}

// The code screen as the panel pushes it, with the code the stand-in texted typed in; what it showed is kept.
struct ShownScreen {
    // Plain copies and not a pointer to the screen, since the test compares them after the panel
    // has finished with it.
    QString destination{};
    bool byPhone = false;
    bool change = false;
    bool signOut = false;
    bool notNow = false;
};

QCoro::Task<void> typeSentCode(CloudStandin* cloud, VerificationScreenState* screen, ShownScreen* seen) {
    *seen = {screen->destination(), screen->byPhone(), screen->showChange(), screen->showSignOut(),
             screen->showNotNow()};
    // The outbox is read with the awaited call, so the panel's flow is suspended meanwhile and the
    // event loop keeps running.
    auto reading = cloud->controlAsync("GET", outbox);
    const Json sent = co_await std::move(reading);
    screen->codeInput()->setCode(lastPhoneCode(sent));
    // Waiting only after the code is set loses nothing: the screen closes on the service's answer,
    // which cannot arrive before the coroutine is suspended.
    co_await qCoro(screen, &VerificationScreenState::closeRequested);
}

QCoro::Task<void> untilClosed(VerificationScreenState* screen) {
    co_await qCoro(screen, &VerificationScreenState::closeRequested);
}

TEST_F(PhoneVerification, ConfirmedCodeReloadsThePanelToTheVerifiedTitle) {
    auto panel = startedPanel();
    runTask(panel->_load());
    ASSERT_EQ(panel->title(), QStringLiteral("Verify your phone"));
    ShownScreen seen;
    // Set before send(), which needs it to show the code screen. The panel stays busy until the
    // returned task ends.
    panel->showVerification = [&](VerificationScreenState* screen) {
        return typeSentCode(cloud.get(), screen, &seen);
    };
    panel->send();
    EXPECT_TRUE(panel->busy());
    EXPECT_EQ(panel->sendLabel(), QStringLiteral("Sending\u2026"));
    ASSERT_TRUE(waitOn(*panel, [&] { return !panel->busy(); }));
    EXPECT_EQ(seen.destination, askedPhone);
    EXPECT_TRUE(seen.byPhone);
    EXPECT_TRUE(seen.change);
    // The reverse of the offer's screen, which has Not now but no sign-out.
    EXPECT_TRUE(seen.signOut);
    EXPECT_FALSE(seen.notNow);
    EXPECT_EQ(panel->title(), QStringLiteral("Phone verified: ") + askedPhone);
    EXPECT_EQ(panel->sendLabel(), QStringLiteral("Change number"));
    // One request from the first _load() and one after the confirmed code, which brings the
    // verified title.
    EXPECT_EQ(countOf("GET", QStringLiteral("/api/me/phone")), 2) << "loaded again after the code";
}

TEST_F(PhoneVerification, SignOutOnTheCodeScreenClosesItThenSignsOutWithoutReloading) {
    auto panel = startedPanel();
    runTask(panel->_load());
    int signOuts = 0;
    bool closed = false;
    bool closedBeforeSignOut = false;
    panel->signOut = [&]() -> QCoro::Task<void> {
        ++signOuts;
        // Notes the order at the moment of signing out; afterwards both flags would be true
        // whichever came first.
        closedBeforeSignOut = closed;
        co_return;
    };
    panel->showVerification = [&](VerificationScreenState* screen) {
        QObject::connect(screen, &VerificationScreenState::closeRequested, screen, [&] { closed = true; });
        // Queued, so that signOut() runs after untilClosed has begun to wait. Called directly, the
        // close signal would be sent before anyone listened, and the panel would stay busy.
        QMetaObject::invokeMethod(
            screen, [screen] { screen->signOut(); }, Qt::QueuedConnection);
        return untilClosed(screen);
    };
    panel->send();
    ASSERT_TRUE(waitOn(*panel, [&] { return !panel->busy(); }));
    EXPECT_EQ(signOuts, 1);
    EXPECT_TRUE(closedBeforeSignOut);
    // The one request is the load at the start of the test.
    EXPECT_EQ(countOf("GET", QStringLiteral("/api/me/phone")), 1) << "no reload without a confirmed code";
}

TEST_F(PhoneVerification, PanelSendFailureShowsUnderTheRow) {
    auto panel = startedPanel();
    runTask(panel->_load());
    panel->numberInput()->setText(QStringLiteral("12345"));
    // The coroutine behind the button is run directly, so the refusal has been handled when
    // runTask returns.
    runTask(panel->_start());
    EXPECT_FALSE(panel->busy());
    EXPECT_TRUE(panel->showRow()) << "a sending failure keeps the row";
    // Load and sending failures share errorText(); this flag tells them apart, and only a load
    // failure takes the row away.
    EXPECT_FALSE(panel->showLoadFailure());
    EXPECT_EQ(panel->errorText(),
              standinRefusal(api->startPhoneVerification(QStringLiteral("12345"))).message());
}

TEST_F(PhoneVerification, NotNowOnTheOfferLeavesThePanelOffering) {
    auto offer = offerFor();
    runTask(offer->_check());
    ASSERT_TRUE(offer->visible());
    offer->dismiss();
    auto panel = startedPanel();
    // The panel goes by the verified and available flags and not by contact_ask, so it still
    // offers the code after the service has stopped asking.
    runTask(panel->_load());
    ASSERT_TRUE(panel->showRow());
    EXPECT_FALSE(panel->verified());
    EXPECT_EQ(panel->sendLabel(), QStringLiteral("Text me a verification code"));
}

TEST_F(PhoneVerification, AnotherAccountResetsThePanelAndDropsTheOldAnswer) {
    auto panel = startedPanel();
    panel->componentComplete();
    ASSERT_TRUE(waitOn(*panel, [&] { return panel->showRow(); }));
    // Taken after the automatic first load, so only the loads that follow are counted.
    const int loads = panel->loadCount();
    cloud->fault(holdAnswers(QStringLiteral("/api/me/phone"), std::chrono::milliseconds(300)));
    // This load is for the old account and is still open when the account changes in the next
    // line.
    auto late = panel->_load();
    panel->setAccountId(std::nullopt);
    // Emptied at once with the change and not when the next answer comes, so nothing of the old
    // account stays visible.
    EXPECT_FALSE(panel->info().has_value());
    EXPECT_TRUE(panel->numberInput()->text().isEmpty());
    runTask(std::move(late));
    EXPECT_FALSE(panel->info().has_value()) << "the answer for the account before is dropped";
    EXPECT_FALSE(panel->showRow());
    // One for the load that was held back and one for the change of account, which counts even
    // though the new account is empty.
    EXPECT_EQ(panel->loadCount(), loads + 2);
}

TEST_F(PhoneVerification, PanelFollowsTheSessionsAccount) {
    // The sign-in has to be stored before the session is made, since restore() takes the account
    // from there.
    storeSignIn(standin_client::ownerId);
    makeSession();
    restore();
    PhoneVerificationPanelState panel;
    // No API or account is set by hand here: the panel gets both from the session.
    panel.setSessionObject(session.get());
    EXPECT_EQ(panel.accountId(), std::optional<QString>(standin_client::ownerId));
    // Without a workspace the country is empty.
    EXPECT_EQ(panel.country(), session->workspace() ? session->workspace()->country : QString());
    panel.componentComplete();
    // Waits for info() and not for the row, because info() is filled whatever the answer says
    // about the number.
    ASSERT_TRUE(waitOn(panel, [&] { return panel.info().has_value(); }));
    runTask(session->signOut());
    // The panel notices the sign-out by itself; nothing is set on it after the session object.
    EXPECT_FALSE(panel.accountId().has_value());
    EXPECT_FALSE(panel.showRow());
}

// ---- texts ----------------------------------------------------------------------------------------------

TEST(PhoneVerificationTexts, VerifiedTitleKeepsTheNumberLatinAndLeftToRight) {
    struct Case {
        const char* locale;
        QString number;
        QString title;
    };
    // In Persian, +447700900150 becomes the title's words, U+2066, the number and U+2069, with the
    // digits left as they are. In English the number simply follows the words, without marks.
    const std::vector<Case> cases{
        {"en", QStringLiteral("+447700900150"), QStringLiteral("Phone verified: +447700900150")},
        {"fa", QStringLiteral("+447700900150"),
         persianVerified + ltrOpen + QStringLiteral("+447700900150") + ltrClose},
        // Too short to pass for a phone number by itself: the protected span still keeps its digits.
        {"fa", QStringLiteral("12345"), persianVerified + ltrOpen + QStringLiteral("12345") + ltrClose},
    };
    for (const Case& c : cases) {
        // The same number appears in both languages, so the trace needs the locale to tell the
        // cases apart.
        SCOPED_TRACE(c.number.toStdString() + " " + c.locale);
        EXPECT_EQ(phone_verification::verifiedTitle(c.number, QString::fromLatin1(c.locale)), c.title);
    }
}

} // namespace
} // namespace brenvik::phone_testing
