#include "brenvik_app/src/cloud/purchase/tests/result_fixture.h"

#include <gtest/gtest.h>

namespace brenvik::result_testing {
namespace {

using namespace std::chrono_literals;

// Used with fixed answers on its route, so no checkout with this id has to be made.
const QString kId = QStringLiteral("cs_test_a1B2c3D4e5");

TEST_F(ResultPageTest, AsksEveryTwoSecondsWhilePendingAndStopsAfterTheSixtiethPendingAnswer) {
    signInToBakery();
    // An answer without "state" counts as pending.
    cloud->fault(answerWith(kCheckouts + kId, 200, Json::object()));
    PurchaseResultPageState* state = showResult(kId);
    ASSERT_TRUE(state && answered());
    EXPECT_EQ(checks(kId), 1);
    EXPECT_EQ(textOf(QStringLiteral("purchase-body")),
              QStringLiteral("Paid. We’re setting it up now, this usually takes a few seconds."));
    EXPECT_TRUE(shownNow(QStringLiteral("purchase-progress")));
    EXPECT_FALSE(shownNow(QStringLiteral("purchase-next")));

    // Never sooner than two seconds.
    advanceBoth(1s);
    EXPECT_EQ(checks(kId), 1);
    // Each step waits for its answer before time moves again: only a pending answer plans the next
    // check, so moving the clock while one is still running would skip nothing and start nothing.
    // The first check ran at once, so 59 steps make 60 checks.
    for (int answer = 2; answer <= 60; ++answer) {
        advanceBoth(2s);
        ASSERT_TRUE(waitUntil([&] { return state->tries == answer && !state->asking(); })) << answer;
    }
    EXPECT_EQ(checks(kId), 60);
    EXPECT_FALSE(state->timerArmed());
    // Long enough for five more checks at the usual pace, so an unchanged count shows that the
    // asking has really ended.
    advanceBoth(10s);
    EXPECT_EQ(checks(kId), 60);
    // A frame is drawn before visibility is read, so that the items have caught up with the state.
    harness->grab();
    EXPECT_FALSE(shownNow(QStringLiteral("purchase-progress")));
    EXPECT_FALSE(shownNow(QStringLiteral("purchase-next")));
    EXPECT_TRUE(textOf(QStringLiteral("purchase-body"))
                    .startsWith(QStringLiteral("This is taking longer than usual.")));
}

TEST_F(ResultPageTest, UntilTheFirstAnswerItShowsOnlyTheTitleAndTheProgress) {
    signInToBakery();
    // The delay keeps the first check running long enough to look at the page in between. Without
    // it the answer could arrive before the frame is drawn.
    cloud->fault(holdAnswers(kCheckouts + kId, 1500ms));
    PurchaseResultPageState* state = showResult(kId);
    ASSERT_TRUE(state);
    ASSERT_TRUE(state->asking());
    harness->grab();
    EXPECT_EQ(textOf(QStringLiteral("purchase-title")), QStringLiteral("Finishing your purchase…"));
    // With no text the body is hidden altogether, not shown as an empty line.
    EXPECT_FALSE(shownNow(QStringLiteral("purchase-body")));
    EXPECT_TRUE(shownNow(QStringLiteral("purchase-progress")));
    EXPECT_FALSE(shownNow(QStringLiteral("purchase-next")));
    savePicture(QStringLiteral("result-before-answer"));
    // The held check is allowed to finish, so that it does not run on past the end of the test.
    ASSERT_TRUE(answered());
}

TEST_F(ResultPageTest, AFailedCheckOffersTryAgainWhichAsksOnceMore) {
    signInToBakery();
    CloudStandin::Fault down =
        answerWith(kCheckouts + kId, 503,
                   Json{{"error", {{"code", "unavailable"}, {"message", "Billing is resting. Try later."}}}});
    // Only the first check fails. Left unlimited, as the other fixed answers here are, the failure
    // would meet the retry as well.
    down.count = 1;
    cloud->fault(down);
    PurchaseResultPageState* state = showResult(kId);
    ASSERT_TRUE(state && answered());
    harness->grab();
    EXPECT_EQ(textOf(QStringLiteral("purchase-title")), QStringLiteral("We couldn’t check your purchase"));
    // The message inside the service's error object is shown word for word.
    EXPECT_EQ(textOf(QStringLiteral("purchase-body")), QStringLiteral("Billing is resting. Try later."));
    EXPECT_EQ(textOf(QStringLiteral("purchase-next")), QStringLiteral("Try again"));
    EXPECT_FALSE(shownNow(QStringLiteral("purchase-progress")));
    // No check is planned after a failure.
    advanceBoth(4s);
    EXPECT_EQ(state->error, QStringLiteral("Billing is resting. Try later."));

    cloud->fault(answerWith(kCheckouts + kId, 200, Json{{"state", "processing"}}));
    ASSERT_TRUE(press(QStringLiteral("purchase-next")));
    // Waits for a result in particular, since answered() would also be content with the failure
    // from the first check.
    ASSERT_TRUE(waitUntil([&] { return state->result && !state->asking(); }));
    harness->grab();
    EXPECT_EQ(textOf(QStringLiteral("purchase-title")), QStringLiteral("Payment processing"));
    // The same button does two things: after a failure it asks again and leaves the page open,
    // after an answer without a next step it closes the page. The count therefore stays 0 here and
    // becomes 1 only after the second press.
    EXPECT_EQ(closes->count(), 0);
    ASSERT_TRUE(press(QStringLiteral("purchase-next")));
    EXPECT_EQ(closes->count(), 1);
}

TEST_F(ResultPageTest, AMalformedAnswerIsAFailedCheck) {
    signInToBakery();
    // The status is 200 and "failed" is a known state, but a fractional amount makes the whole
    // answer unreadable. Nothing of it is shown, not even the state, and the app supplies its own
    // message since the service sent none.
    cloud->fault(answerWith(kCheckouts + kId, 200, Json{{"state", "failed"}, {"refunded_cents", 12.5}}));
    PurchaseResultPageState* state = showResult(kId);
    ASSERT_TRUE(state && answered());
    EXPECT_EQ(state->title(), QStringLiteral("We couldn’t check your purchase"));
    EXPECT_EQ(state->body(),
              QStringLiteral("Brenvik sent an answer this app cannot read. Please try again."));
}

TEST_F(ResultPageTest, ADoneDomainPurchaseOpensThePlanAndBillingTabOfTheSettings) {
    signInToBakery();
    cloud->fault(answerWith(
        kCheckouts + kId, 200,
        Json{{"state", "complete"}, {"kind", "domain"}, {"item", "bakery.test"}, {"next", "domains"}}));
    PurchaseResultPageState* state = showResult(kId);
    ASSERT_TRUE(state && answered());
    harness->grab();
    EXPECT_EQ(textOf(QStringLiteral("purchase-title")),
              QStringLiteral("Your domain bakery.test has been added to your account"));
    EXPECT_EQ(textOf(QStringLiteral("purchase-next")), QStringLiteral("Open your domains"));
    // A finished purchase gets the emphasised button; the "Back" of a payment still processing is
    // of the kind "normal".
    EXPECT_EQ(item(QStringLiteral("purchase-next"))->property("kind").toString(), QStringLiteral("primary"));
    ASSERT_TRUE(press(QStringLiteral("purchase-next")));
    // "domains" names the button's label but has no tab of its own, so the press lands on billing.
    EXPECT_EQ(cloudTab().value(), CloudTab::billing);
    EXPECT_EQ(closes->count(), 1);
    EXPECT_EQ(engine.page(), harlune::ui::PageId::settings);
}

TEST_F(ResultPageTest, OddAndHugeCheckoutIdsAreSentAsOneEncodedSegmentAndShownSafely) {
    signInToBakery();
    // A slash and a blank reach the checkout's route only when encoded as one segment.
    const QString odd = QStringLiteral("cs_test_a/b c?d");
    cloud->fault(answerWith(kCheckouts + odd, 200, Json{{"state", "cancelled"}}));
    PurchaseResultPageState* state = showResult(odd);
    ASSERT_TRUE(state && answered());
    EXPECT_EQ(checks(odd), 1);
    EXPECT_EQ(state->title(), QStringLiteral("Payment cancelled"));

    // Ten thousand characters: refused by the service or the transport, never a crash, never shown whole.
    const QString huge = QStringLiteral("cs_test_") + QString(10'000, u'x');
    // From here on the fixture's helpers look at the new page: showResult replaces the view and
    // the spy, so answered() no longer speaks of the first one.
    PurchaseResultPageState* second = showResult(huge);
    ASSERT_TRUE(second && answered());
    ASSERT_TRUE(second->error.has_value());
    EXPECT_EQ(checks(huge), 1);
    EXPECT_EQ(second->title(), QStringLiteral("We couldn’t check your purchase"));
    // A message that quoted the request's address would carry the id with it, so even ten of its
    // characters in a row count as too much.
    EXPECT_FALSE(second->body().contains(QStringLiteral("xxxxxxxxxx")));
    harness->grab();
    EXPECT_TRUE(shownNow(QStringLiteral("purchase-next")));
}

} // namespace
} // namespace brenvik::result_testing

namespace brenvik::result_testing {
namespace {

using namespace std::chrono_literals;

// Checkouts made through the stand-in's control prefix, settled by pressing their payment pages' buttons.
TEST_F(ResultPageTest, OnTheStandInAPaidNumberIsPendingUntilSetUpAndThenDone) {
    signInToBakery();
    // Once paid, the checkout answers "pending" one more time and goes through no "processing".
    answerCounts(1, 0);
    const QString id = makeCheckout("number", "+44 20 7946 0123", 500, "gbp");
    ASSERT_FALSE(id.isEmpty());
    PurchaseResultPageState* state = showResult(id);
    ASSERT_TRUE(state && answered());
    EXPECT_EQ(state->result->state, QStringLiteral("pending"));
    EXPECT_EQ(state->tries, 1);
    savePicture(QStringLiteral("result-pending-light"));

    pressOnItsPage(id, "pay");
    // Paid, and still one pending answer while it is set up.
    advanceBoth(2s);
    ASSERT_TRUE(waitUntil([&] { return state->tries == 2 && !state->asking(); }));
    advanceBoth(2s);
    ASSERT_TRUE(waitUntil([&] { return state->result->state == u"complete" && !state->asking(); }));
    // The first check found it unpaid and the second still being set up, which makes two tries.
    // The third brought "complete", which is not counted as a try, so there are 2 tries but 3
    // checks.
    EXPECT_EQ(state->tries, 2);
    EXPECT_FALSE(state->timerArmed());
    harness->grab();
    EXPECT_EQ(textOf(QStringLiteral("purchase-title")),
              QStringLiteral("Your phone number +44 20 7946 0123 has been added to your account"));
    EXPECT_EQ(textOf(QStringLiteral("purchase-body")),
              QStringLiteral("Calls to it reach your AI receptionist. Choose how it answers next."));
    EXPECT_EQ(textOf(QStringLiteral("purchase-next")), QStringLiteral("Set up calls on this number"));
    EXPECT_FALSE(shownNow(QStringLiteral("purchase-progress")));
    savePicture(QStringLiteral("result-done-light"));
    EXPECT_EQ(checks(id), 3);
    ASSERT_TRUE(press(QStringLiteral("purchase-next")));
    EXPECT_EQ(cloudTab().value(), CloudTab::numbers);
    EXPECT_EQ(engine.page(), harlune::ui::PageId::settings);
}

TEST_F(ResultPageTest, OnTheStandInAPaymentTheBankStillClearsShowsProcessingAndStopsAsking) {
    signInToBakery();
    // A paid checkout skips "pending" and says "processing" three times. It is paid before the
    // page opens, so the first answer is already one of those.
    answerCounts(0, 3);
    const QString id = makeCheckout("minutes", "100 minutes", 3000, "gbp");
    pressOnItsPage(id, "pay");
    PurchaseResultPageState* state = showResult(id);
    ASSERT_TRUE(state && answered());
    harness->grab();
    EXPECT_EQ(textOf(QStringLiteral("purchase-title")), QStringLiteral("Payment processing"));
    EXPECT_EQ(textOf(QStringLiteral("purchase-next")), QStringLiteral("Back"));
    EXPECT_EQ(item(QStringLiteral("purchase-next"))->property("kind").toString(), QStringLiteral("normal"));
    EXPECT_FALSE(state->timerArmed());
    // Time enough for three checks. The count stays 1, so "processing" is final for the page even
    // though later answers would differ.
    advanceBoth(6s);
    EXPECT_EQ(checks(id), 1);
    savePicture(QStringLiteral("result-processing-light"));
}

TEST_F(ResultPageTest, OnTheStandInADeclinedCardShowsTheRefundInItsCurrency) {
    struct Case {
        const char* currency;
        QString amount;
    };
    // The result page writes the code for dollars where the history texts use the symbol, which is
    // why the body is also searched for a "$" below.
    const Case cases[] = {{"gbp", QStringLiteral("£7.50")}, {"usd", QStringLiteral("USD 7.50")}};
    signInToBakery();
    for (const Case& c : cases) {
        // Adds the currency to each failure message of this round, including those raised inside
        // the fixture's helpers.
        SCOPED_TRACE(c.currency);
        const QString id = makeCheckout("domain", "bakery.test", 750, c.currency);
        pressOnItsPage(id, "decline");
        PurchaseResultPageState* state = showResult(id);
        ASSERT_TRUE(state && answered());
        harness->grab();
        EXPECT_EQ(textOf(QStringLiteral("purchase-title")), QStringLiteral("We couldn’t set up bakery.test"));
        EXPECT_EQ(textOf(QStringLiteral("purchase-body")),
                  QStringLiteral("Your card was declined.\n\n") + c.amount +
                      QStringLiteral(
                          " has been refunded to your card automatically (it can take 5–10 days to show)."));
        EXPECT_FALSE(textOf(QStringLiteral("purchase-body")).contains(u'$'));
        EXPECT_EQ(textOf(QStringLiteral("purchase-next")), QStringLiteral("Back"));
        savePicture(QStringLiteral("result-failed-") + QString::fromLatin1(c.currency));
    }
}

TEST_F(ResultPageTest, OnTheStandInACancelledCheckoutSaysNothingWasCharged) {
    signInToBakery();
    const QString id = makeCheckout("wallet_topup", "£20", 2000, "gbp");
    pressOnItsPage(id, "cancel");
    PurchaseResultPageState* state = showResult(id);
    ASSERT_TRUE(state && answered());
    harness->grab();
    EXPECT_EQ(textOf(QStringLiteral("purchase-title")), QStringLiteral("Payment cancelled"));
    EXPECT_EQ(textOf(QStringLiteral("purchase-body")),
              QStringLiteral("Nothing was charged. You can try again any time."));
    savePicture(QStringLiteral("result-cancelled-light"));
    ASSERT_TRUE(press(QStringLiteral("purchase-next")));
    EXPECT_EQ(closes->count(), 1);
}

TEST_F(ResultPageTest, OnTheStandInAnUnknownCheckoutIsAFailedCheck) {
    signInToBakery();
    PurchaseResultPageState* state = showResult(QStringLiteral("cs_test_nobodysCheckout1"));
    ASSERT_TRUE(state && answered());
    ASSERT_TRUE(state->error.has_value());
    EXPECT_FALSE(state->error->isEmpty());
    harness->grab();
    EXPECT_EQ(textOf(QStringLiteral("purchase-title")), QStringLiteral("We couldn’t check your purchase"));
    EXPECT_EQ(textOf(QStringLiteral("purchase-next")), QStringLiteral("Try again"));
    savePicture(QStringLiteral("result-check-failed-light"));
}

// Each state in dark and in Persian right to left.
TEST_F(ResultPageTest, PicturesOfEachStateInDarkAndPersian) {
    signInToBakery();
    // Starts with no waiting answers, so the "done" checkout is complete at its first check.
    answerCounts(0, 0);
    struct Shot {
        const char* name;
        const char* kind;
        const char* settle;
    };
    // A null settle leaves the checkout unpaid, which is what "pending" shows. "processing" has to
    // stay last, because the count set for it also applies to the checkouts made after it.
    const Shot shots[] = {{"done", "number", "pay"},
                          {"failed", "domain", "decline"},
                          {"cancelled", "plan", "cancel"},
                          {"pending", "minutes", nullptr},
                          {"processing", "wallet_topup", "pay"}};
    for (const Shot& shot : shots) {
        // Paid checkouts stay with the bank for the processing shot only.
        if (QByteArray(shot.name) == "processing")
            answerCounts(0, 100);
        // The phone number serves as the item for each kind, so the failed domain shows it in its
        // title too.
        const QString id = makeCheckout(shot.kind, "+44 20 7946 0999", 900, "gbp");
        if (shot.settle)
            pressOnItsPage(id, shot.settle);
        struct Look2 {
            const char* suffix;
            const char* wording;
            Look look;
        };
        // The first flag turns on the dark look and the second the right-to-left one; each picture
        // uses one of them.
        const Look2 looks[] = {{"dark", "en", Look{true, false}}, {"persian", "faDigits", Look{false, true}}};
        for (const Look2& look : looks) {
            // Both looks open a new page on the same checkout, so it is asked at least twice. The
            // high count of 100 above keeps the second page in "processing" as well.
            PurchaseResultPageState* state = showResult(id, QString::fromLatin1(look.wording), look.look);
            ASSERT_TRUE(state && answered()) << shot.name;
            harness->grab();
            if (QByteArray(look.wording) == "faDigits") {
                // "has been" occurs in the English title of a finished purchase, so finding it
                // here would mean that the title was left untranslated.
                EXPECT_FALSE(state->title().contains(QStringLiteral("has been"))) << shot.name;
            }
            savePicture(QStringLiteral("result-%1-%2")
                            .arg(QString::fromLatin1(shot.name), QString::fromLatin1(look.suffix)));
        }
    }
    // Set without a limit, so the check fails in both wordings. The empty object carries no
    // message from the service.
    cloud->fault(answerWith(kCheckouts + QStringLiteral("cs_test_downdowndown"), 500, Json::object()));
    for (const char* wording : {"en", "fa"}) {
        const bool persian = QByteArray(wording) == "fa";
        // Each wording is paired with one look: English is shown dark, and Persian light and right
        // to left.
        PurchaseResultPageState* state = showResult(QStringLiteral("cs_test_downdowndown"),
                                                    QString::fromLatin1(wording), Look{!persian, persian});
        ASSERT_TRUE(state && answered());
        savePicture(QStringLiteral("result-check-failed-%1").arg(persian ? "persian" : "dark"));
    }
}

} // namespace
} // namespace brenvik::result_testing
