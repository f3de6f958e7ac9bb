/*
 * Drives the state behind the result page with no window, session or network. Answers are parsed
 * from JSON and handed over with takeAnswer, failures with takeFailure, and the tests read back
 * the title, body, button, progress and whether another check is planned. The timers run on a
 * manual clock that is not moved here, so a planned check stays planned and does not fire. The
 * chosen settings tab lives outside the fixture, which is why it is put back to general before and
 * after each test.
 */
#include "brenvik_app/src/cloud/cloud_tab.h"
#include "brenvik_app/src/cloud/purchase/result/purchase_result_page.h"
#include "brenvik_app/src/cloud/purchase/result/result_texts.h"
#include "harlune_ui/state/testing/fake_app_model.h"

#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <vector>

namespace brenvik {
namespace {

using namespace std::chrono_literals;

// A checkout answer as the service writes it.
CheckoutResult answer(const char* json) {
    // Going through the real reader lets the cases below cover missing keys and values of the
    // wrong kind as well as the texts.
    return CheckoutResult::fromJson(Json::parse(json));
}

class ResultContent : public ::testing::Test {
protected:
    // The timers are handed over before any answer arrives, because a pending answer plans the
    // next check on them.
    ResultContent() {
        page.useTimers(&timers);
        page.setWording(QStringLiteral("en"));
        cloudTab().set(CloudTab::general);
    }
    ~ResultContent() override { cloudTab().set(CloudTab::general); }

    // The order of these members matters: the timers are built on the clock, and the page is given
    // the address of the timers. Members are destroyed in reverse, so the page goes first and is
    // not left pointing at timers that are gone.
    platform::ManualClock clock{0};
    platform::ClockTimers timers{clock};
    PurchaseResultPageState page;
};

TEST_F(ResultContent, BeforeAnyAnswerOnlyTheTitleAndTheProgressShow) {
    const PurchaseResultContent shown = page.content();
    EXPECT_EQ(shown.title, QStringLiteral("Finishing your purchase…"));
    // Nothing is said about a payment the service has not confirmed.
    EXPECT_EQ(shown.body, QString());
    EXPECT_FALSE(shown.button);
    EXPECT_TRUE(page.progressShown());
    // Changing the wording changes the title at once, with no new answer needed, and it must not
    // bring in a body either.
    page.setWording(QStringLiteral("fa"));
    EXPECT_EQ(page.body(), QString());
    EXPECT_EQ(page.title(), QStringLiteral("در حال تکمیل خرید شما…"));
}

TEST_F(ResultContent, EveryStateShowsItsOwnContent) {
    struct Case {
        const char* name;
        const char* json;
        PurchaseResultContent shown;
    };
    const QString back = QStringLiteral("Back");
    const QString billing = QStringLiteral("Open Plan & billing");
    const QString added = QStringLiteral(" has been added to your account");
    // Shared by the completed kinds except a phone number, whose body speaks of calls and the
    // receptionist instead.
    const QString ready = QStringLiteral("It’s ready to use.");
    // Chosen unless "refunded" is the boolean true. In the row that sends the string "true" with
    // 100 cents, the amount is ignored and this text appears.
    const QString noRefund =
        QStringLiteral("We couldn’t refund it automatically: please contact support and we’ll give it back.");
    // Begins with a blank because the amount goes before it. 1250 in "usd" gives "USD 12.50", with
    // the code where the history texts would use $. Only a missing currency or the exact "gbp"
    // gives £, so 5 without a currency is "£0.05", and with no amount at all the sentence starts
    // with "Your payment".
    const QString refunded =
        QStringLiteral(" has been refunded to your card automatically (it can take 5–10 days to show).");
    // Each row lists title, body, tone, icon, button label and the step the button leads to. A
    // completed answer without "next" leads to "billing"; the other states have no step, and the
    // pending one has no button either. "complete", "done" and "paid" all end in the green
    // content. The item is worked into the title for a number, a domain, a top-up and minutes, but
    // left out for a renewal, phone credit and a plan even when it is sent.
    const std::vector<Case> cases = {
        {"no state is pending",
         "{}",
         {"Finishing your purchase…", "Paid. We’re setting it up now, this usually takes a few seconds.",
          "amber", "timer", std::nullopt, std::nullopt}},
        {"cancelled",
         R"({"state": "cancelled", "kind": "number"})",
         {"Payment cancelled", "Nothing was charged. You can try again any time.", "amber", "cancel", back,
          std::nullopt}},
        {"processing",
         R"({"state": "processing"})",
         {"Payment processing",
          "Your bank is still processing the payment. It will be added to your account as soon as it clears.",
          "amber", "clock", back, std::nullopt}},
        {"failed without a reason nor a refund",
         R"({"state": "failed"})",
         {"We couldn’t set up your purchase", "It couldn’t be set up.\n\n" + noRefund, "red", "error", back,
          std::nullopt}},
        {"failed and refunded in usd",
         R"({"state": "failed", "item": "+1 555 0100", "reason": "Taken.",
           "refunded": true, "refunded_cents": 1250, "currency": "usd"})",
         {"We couldn’t set up +1 555 0100", "Taken.\n\nUSD 12.50" + refunded, "red", "error", back,
          std::nullopt}},
        {"refunded without a currency is in pounds",
         R"({"state": "failed", "refunded": true, "refunded_cents": 5})",
         {"We couldn’t set up your purchase", "It couldn’t be set up.\n\n£0.05" + refunded, "red", "error",
          back, std::nullopt}},
        {"refunded in GBP capitals is not pounds",
         R"({"state": "failed", "refunded": true, "refunded_cents": 100, "currency": "GBP"})",
         {"We couldn’t set up your purchase", "It couldn’t be set up.\n\nGBP 1.00" + refunded, "red", "error",
          back, std::nullopt}},
        {"refunded without an amount",
         R"({"state": "failed", "refunded": true})",
         {"We couldn’t set up your purchase", "It couldn’t be set up.\n\nYour payment" + refunded, "red",
          "error", back, std::nullopt}},
        {"refunded only when exactly true",
         R"({"state": "failed", "refunded": "true", "refunded_cents": 100})",
         {"We couldn’t set up your purchase", "It couldn’t be set up.\n\n" + noRefund, "red", "error", back,
          std::nullopt}},
        {"a number without an item",
         R"({"state": "complete", "kind": "number", "next": "numbers"})",
         {"Your phone number" + added, "Calls to it reach your AI receptionist. Choose how it answers next.",
          "green", "check_circle", QStringLiteral("Set up calls on this number"), QStringLiteral("numbers")}},
        {"a domain",
         R"({"state": "done", "kind": "domain", "item": "bakery.co.uk", "next": "domains"})",
         {"Your domain bakery.co.uk" + added, ready, "green", "check_circle",
          QStringLiteral("Open your domains"), QStringLiteral("domains")}},
        {"a renewal",
         R"({"state": "complete", "kind": "domain_renewal", "item": "x.test"})",
         {"Your domain renewal" + added, ready, "green", "check_circle", billing, QStringLiteral("billing")}},
        {"a top-up",
         R"({"state": "complete", "kind": "wallet_topup", "item": "£20"})",
         {"£20 of balance" + added, ready, "green", "check_circle", billing, QStringLiteral("billing")}},
        {"a top-up without an item",
         R"({"state": "complete", "kind": "wallet_topup"})",
         {"Your top-up of balance" + added, ready, "green", "check_circle", billing,
          QStringLiteral("billing")}},
        {"minutes",
         R"({"state": "complete", "kind": "minutes", "item": "100 minutes", "next": "usage"})",
         {"100 minutes" + added, ready, "green", "check_circle", billing, QStringLiteral("usage")}},
        {"minutes without an item",
         R"({"state": "complete", "kind": "minutes"})",
         {"Your minutes" + added, ready, "green", "check_circle", billing, QStringLiteral("billing")}},
        {"phone credit",
         R"({"state": "complete", "kind": "phone_credit", "item": "£5"})",
         {"Your phone credit" + added, ready, "green", "check_circle", billing, QStringLiteral("billing")}},
        {"backups",
         R"({"state": "complete", "kind": "backups"})",
         {"Backups" + added, ready, "green", "check_circle", billing, QStringLiteral("billing")}},
        {"a website plan",
         R"({"state": "complete", "kind": "website"})",
         {"Your website plan" + added, ready, "green", "check_circle", billing, QStringLiteral("billing")}},
        {"any other kind is a plan",
         R"({"state": "paid", "kind": "starter", "item": "Starter"})",
         {"Your plan" + added, ready, "green", "check_circle", billing, QStringLiteral("billing")}},
        {"no kind is a plan",
         R"({"state": "complete"})",
         {"Your plan" + added, ready, "green", "check_circle", billing, QStringLiteral("billing")}},
    };
    for (const Case& c : cases) {
        // A fresh state for each row, so that the answer and the count of tries from one row
        // cannot colour the next.
        PurchaseResultPageState state;
        state.useTimers(&timers);
        state.setWording(QStringLiteral("en"));
        state.takeAnswer(answer(c.json));
        EXPECT_EQ(state.content(), c.shown)
            << c.name << ": " << state.title().toStdString() << " / " << state.body().toStdString();
        // In these rows progress and button exclude each other. The one state with neither is the
        // pending answer that ends the wait, which has its own test below.
        EXPECT_EQ(state.progressShown(), !c.shown.button) << c.name;
        // An answer of "{}" is read as the state "pending", so only the first row plans another
        // check. "processing" does not, although it sounds unfinished too.
        EXPECT_EQ(state.timerArmed(), state.result->state == u"pending") << c.name;
    }
}

TEST_F(ResultContent, AFailedCheckShowsItsTextButACancelledAnswerStillWins) {
    // The failure comes before any answer, so the page has nothing else to show and offers to ask
    // again.
    page.takeFailure(QStringLiteral("The cloud is down."));
    EXPECT_EQ(page.content(),
              (PurchaseResultContent{"We couldn’t check your purchase", "The cloud is down.", "red",
                                     "public_off", QStringLiteral("Try again"), std::nullopt}));
    EXPECT_FALSE(page.progressShown());

    // A failure after earlier answers keeps them: a pending one gives way to the failure, a cancelled one
    // not.
    page.takeAnswer(answer(R"({"state": "pending"})"));
    // The pending answer had planned a check. The failure has to call it off, or the page would go
    // on asking while it offers "Try again".
    page.takeFailure(QStringLiteral("Later."));
    EXPECT_EQ(page.title(), QStringLiteral("We couldn’t check your purchase"));
    EXPECT_FALSE(page.timerArmed());
    page.takeAnswer(answer(R"({"state": "cancelled"})"));
    // Now both an answer and a failure are held, and the content is chosen by rank: a cancelled
    // answer comes before a failure, and a failure before a pending answer.
    page.takeFailure(QStringLiteral("Later still."));
    EXPECT_EQ(page.title(), QStringLiteral("Payment cancelled"));
    EXPECT_EQ(page.buttonLabel(), QStringLiteral("Back"));
    // Its "Back" closes rather than asking again.
    QSignalSpy closes(&page, &PurchaseResultPageState::closeRequested);
    page.press();
    EXPECT_EQ(closes.count(), 1);
    // Closing leaves the failure stored. It was outranked, not cleared, and a button that went by
    // the failure alone would have asked again here.
    EXPECT_TRUE(page.error.has_value());
}

TEST_F(ResultContent, TheSixtiethPendingAnswerEndsTheWaitWithoutProgressNorButton) {
    // The limit counts answers, not seconds, so handing over 59 of them is enough and the clock
    // can stand still.
    for (int answerNo = 1; answerNo <= 59; ++answerNo)
        page.takeAnswer(answer("{}"));
    EXPECT_EQ(page.tries, 59);
    EXPECT_TRUE(page.timerArmed());
    EXPECT_TRUE(page.progressShown());
    EXPECT_EQ(page.body(),
              QStringLiteral("Paid. We’re setting it up now, this usually takes a few seconds."));
    page.takeAnswer(answer(R"({"state": "pending"})"));
    // The last try takes the count from 59 to 60. That stops the checks and the progress and swaps
    // the body, while the title stays, since the purchase has not failed.
    EXPECT_EQ(page.tries, 60);
    EXPECT_FALSE(page.timerArmed());
    EXPECT_FALSE(page.progressShown());
    // Having no button reads as an empty label here, where content() has an empty optional.
    EXPECT_EQ(page.buttonLabel(), QString());
    EXPECT_EQ(page.title(), QStringLiteral("Finishing your purchase…"));
    EXPECT_EQ(page.body(),
              QStringLiteral("This is taking longer than usual. You can close this page: it will show in "
                             "your account as soon as it’s ready."));
}

TEST_F(ResultContent, TheNextStepSetsTheSettingsTabClosesThePageAndOpensTheSettings) {
    struct Case {
        const char* next;
        CloudTab tab;
    };
    // Only "numbers" has a tab of its own; the other three steps all land on billing.
    const Case cases[] = {{"numbers", CloudTab::numbers},
                          {"domains", CloudTab::billing},
                          {"billing", CloudTab::billing},
                          {"usage", CloudTab::billing}};
    for (const Case& c : cases) {
        // Set back for each row, because three rows in turn expect billing and the second and
        // third would otherwise pass on what the row before them left behind.
        cloudTab().set(CloudTab::general);
        // Declared before the state that is given its address, so it is destroyed after it.
        harlune::ui::testing::FakeAppModel engine;
        PurchaseResultPageState state;
        state.useTimers(&timers);
        state.useModel(&engine);
        state.takeAnswer(CheckoutResult::fromJson(Json{{"state", "complete"}, {"next", c.next}}));
        QSignalSpy closes(&state, &PurchaseResultPageState::closeRequested);
        state.press();
        EXPECT_EQ(cloudTab().value(), c.tab) << c.next;
        EXPECT_EQ(closes.count(), 1) << c.next;
        EXPECT_EQ(engine.page(), harlune::ui::PageId::settings) << c.next;
    }
    // Without an engine model the tab is still set and the page closes.
    cloudTab().set(CloudTab::general);
    page.takeAnswer(answer(R"({"state": "complete", "next": "numbers"})"));
    QSignalSpy closes(&page, &PurchaseResultPageState::closeRequested);
    page.press();
    EXPECT_EQ(cloudTab().value(), CloudTab::numbers);
    EXPECT_EQ(closes.count(), 1);
}

TEST_F(ResultContent, PersianIsolatesTheItemAndDropsAnEmptyIsolate) {
    page.setWording(QStringLiteral("fa"));
    // U+2066 and U+2069 isolate the item, so that the plus sign and digit groups of the number
    // keep their left-to-right order inside the right-to-left sentence.
    page.takeAnswer(answer(R"({"state": "complete", "kind": "number", "item": "+44 20 7946 0000"})"));
    EXPECT_EQ(page.title(),
              QStringLiteral("شمارهٔ تلفن شما \u2066+44 20 7946 0000\u2069 به حساب شما افزوده شد"));
    // With no item the pair of isolates has to go together with one of the blanks around it,
    // leaving a single blank between the words.
    page.takeAnswer(answer(R"({"state": "complete", "kind": "number"})"));
    EXPECT_EQ(page.title(), QStringLiteral("شمارهٔ تلفن شما به حساب شما افزوده شد"));
    // This wording turns the digits Persian too: 1250 becomes ۱۲٫۵۰ and the span of 5–10 days is
    // written ۵ تا ۱۰. The code USD stays in Latin letters within the isolate.
    page.setWording(QStringLiteral("faDigits"));
    page.takeAnswer(
        answer(R"({"state": "failed", "refunded": true, "refunded_cents": 1250, "currency": "usd"})"));
    EXPECT_TRUE(page.body().contains(QStringLiteral("\u2066USD ۱۲٫۵۰\u2069 به‌طور خودکار")))
        << page.body().toStdString();
    EXPECT_TRUE(page.body().contains(QStringLiteral("۵ تا ۱۰ روز")));
}

} // namespace
} // namespace brenvik
