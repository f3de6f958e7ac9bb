#include "brenvik_app/src/cloud/purchase/tests/history_fixture.h"

#include <gtest/gtest.h>

namespace brenvik::history_testing {
namespace {

// Two purchases as the service lists them, newest first: a refunded number with two references, one of
// them longer than 18 characters, and a domain in a state the page does not know.
Json twoPurchases() {
    // Amounts are in hundredths, so 1250 shows as 12.50 and 300 as 3.00. The gaps are deliberate
    // material for the checks: the first purchase has no "refunded_at", the second has no "at",
    // "reason" or "references".
    return Json::parse(R"({"purchases": [
        {"what": "Number +44 20 7946 0000", "currency": "usd", "status": "refunded",
         "at": "2026-12-01T10:15:00Z", "amount_cents": 1250, "refunded_cents": 1250,
         "reason": "The number was taken meanwhile.",
         "references": {"payment": "pi_1234567890123456", "checkout": "cs_test_123456789"}},
        {"what": "bakery.test", "currency": "sek", "status": "waiting_for_bank", "amount_cents": 300,
         "refunded_cents": 300, "refunded_at": "2026-12-02T08:30:00Z"}
    ]})");
}

TEST_F(HistoryPageTest, AnAnswerWithoutPurchasesShowsNoPurchasesYet) {
    signInToBakery();
    // An object without the "purchases" key must count as an empty list, not as an unreadable
    // answer.
    answerPurchases(Json::object());
    PurchaseHistoryPageState* state = showHistory();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->phase(), QStringLiteral("empty"));
    EXPECT_TRUE(shownNow(QStringLiteral("purchases-empty")));
    EXPECT_EQ(item(QStringLiteral("purchases-empty"))->property("title").toString(),
              QStringLiteral("No purchases yet"));
    EXPECT_EQ(item(QStringLiteral("purchases-empty"))->property("text").toString(),
              QStringLiteral("Numbers, domains and top-ups you buy show here."));
    // One showing makes exactly one request; a second load would fail here.
    EXPECT_EQ(loads(), 1);
}

TEST_F(HistoryPageTest, ListsThePurchasesInTheOrderSentWithTheirStateAmountRefundAndReferences) {
    signInToBakery();
    answerPurchases(twoPurchases());
    PurchaseHistoryPageState* state = showHistory();
    ASSERT_TRUE(state);
    ASSERT_EQ(state->phase(), QStringLiteral("list"));
    const QVariantList rows = state->rows();
    ASSERT_EQ(rows.size(), 2);
    const QString number = rows[0].toMap().value("key").toString();
    const QString domain = rows[1].toMap().value("key").toString();
    // The key joins the item and its date. The second purchase has no date, so only the part up to
    // the item is checked for it.
    EXPECT_TRUE(number.startsWith(QStringLiteral("purchase-Number +44 20 7946 0000-2026-12-01T")));
    EXPECT_TRUE(domain.startsWith(QStringLiteral("purchase-bakery.test-")));
    ASSERT_TRUE(waitShown(number));
    // Compares places on the page, so the order is proved for what is drawn and not just for
    // rows(). The wait above makes sure the cards are there to be measured.
    EXPECT_LT(item(number)->y(), item(domain)->y());

    EXPECT_EQ(textOf(number + QStringLiteral("-amount")), QStringLiteral("$12.50"));
    // The check stops after the date; the text that follows it is left open.
    EXPECT_TRUE(
        textOf(number + QStringLiteral("-meta")).startsWith(QStringLiteral("Refunded · 1 Dec 2026 ")));
    EXPECT_EQ(textOf(number + QStringLiteral("-reason")), QStringLiteral("The number was taken meanwhile."));
    // The full stop comes right after "automatically" because this purchase has no refund date;
    // the other one, which has it, goes on with "on 2 Dec 2026".
    EXPECT_EQ(textOf(number + QStringLiteral("-refund")),
              QStringLiteral("$12.50 refunded to your card automatically."));
    // The reference has 19 characters, one over the limit of 18, so it is shown as its first 10,
    // an ellipsis and its last 6. The checkout reference below has 17 and stays whole.
    EXPECT_EQ(textOf(number + QStringLiteral("-ref-payment")),
              QStringLiteral("Payment reference: pi_1234567…123456"));
    EXPECT_EQ(textOf(number + QStringLiteral("-ref-checkout")),
              QStringLiteral("Checkout reference: cs_test_123456789"));

    // An unknown state and no date: "Processing" alone; another currency in capitals with a space.
    EXPECT_EQ(textOf(domain + QStringLiteral("-meta")), QStringLiteral("Processing"));
    EXPECT_EQ(item(domain + QStringLiteral("-icon"))->property("name").toString(), QStringLiteral("timer"));
    EXPECT_EQ(textOf(domain + QStringLiteral("-amount")), QStringLiteral("SEK 3.00"));
    EXPECT_TRUE(
        textOf(domain + QStringLiteral("-refund"))
            .startsWith(QStringLiteral("SEK 3.00 refunded to your card automatically on 2 Dec 2026 ")));
    // A purchase without a reason gets no visible reason line, not an empty one.
    EXPECT_FALSE(shownNow(domain + QStringLiteral("-reason")));

    // The copy button puts the whole 19 characters on the clipboard and says so.
    const QString copy = number + QStringLiteral("-copy-payment");
    ASSERT_TRUE(press(copy));
    ASSERT_TRUE(waitSnack(QStringLiteral("Payment reference copied")));
    EXPECT_EQ(clipboard->copied, QStringList{QStringLiteral("pi_1234567890123456")});
    savePicture(QStringLiteral("history-list-light"));
}

TEST_F(HistoryPageTest, ARefusedClipboardSaysSoAndCopiesNothing) {
    signInToBakery();
    answerPurchases(twoPurchases());
    PurchaseHistoryPageState* state = showHistory();
    ASSERT_TRUE(state && state->phase() == u"list");
    // Set once the page is loaded and before the press. The recording clipboard then throws before
    // it stores the text, which is why the list of copies must stay empty.
    clipboard->refuse = true;
    const QString number = state->rows()[0].toMap().value("key").toString();
    ASSERT_TRUE(press(number + QStringLiteral("-copy-checkout")));
    ASSERT_TRUE(waitSnack(QStringLiteral("Could not copy. Please try again.")));
    EXPECT_TRUE(clipboard->copied.isEmpty());
}

TEST_F(HistoryPageTest, AFailedOrUnreadableLoadShowsTheErrorAndTryAgainLoadsAfresh) {
    struct Case {
        const char* name;
        int status;
        Json answer;
        QString text;
    };
    // The first case expects the service's own message, word for word. In the second the status is
    // 200 and the first purchase is readable, yet the 12.5 in the other one fails the whole
    // answer: no partial list is shown.
    const Case cases[] = {
        {"a refusal", 403,
         Json{{"error", {{"code", "forbidden"}, {"message", "Only owners see purchases."}}}},
         QStringLiteral("Only owners see purchases.")},
        {"an amount that is no whole number", 200,
         Json::parse(
             R"({"purchases": [{"what": "x", "amount_cents": 1250}, {"what": "y", "amount_cents": 12.5}]})"),
         QStringLiteral("Brenvik sent an answer this app cannot read. Please try again.")},
    };
    signInToBakery();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cloud->clearFaults();
        // Requests are counted from zero in each case, so the 2 expected at the end is one failed
        // load and one retry.
        cloud->clearRequests();
        answerPurchases(c.answer, c.status);
        PurchaseHistoryPageState* state = showHistory();
        ASSERT_TRUE(state);
        EXPECT_EQ(state->phase(), QStringLiteral("failed"));
        ASSERT_TRUE(waitShown(QStringLiteral("purchases-failed")));
        EXPECT_EQ(item(QStringLiteral("purchases-failed"))->property("title").toString(),
                  QStringLiteral("Couldn’t load your purchases"));
        EXPECT_EQ(item(QStringLiteral("purchases-failed"))->property("text").toString(), c.text);
        EXPECT_EQ(textOf(QStringLiteral("purchases-retry")), QStringLiteral("Try again"));

        // The failing answer is removed before the good one is set, so the retry cannot meet it
        // again.
        cloud->clearFaults();
        answerPurchases(Json{{"purchases", Json::array()}});
        ASSERT_TRUE(press(QStringLiteral("purchases-retry")));
        ASSERT_TRUE(settled());
        // The same state object moves from "failed" to "empty", so trying again reloads the page
        // in place.
        EXPECT_EQ(state->phase(), QStringLiteral("empty"));
        EXPECT_EQ(loads(), 2);
    }
}

TEST_F(HistoryPageTest, OpensAsAPageOverTheWindowTitledPurchaseHistory) {
    signInToBakery();
    answerPurchases(twoPurchases());
    // A plain item stands for the screen that opens the history; the page is shown over the window
    // from it, not inside it.
    QQuickItem* context =
        harness->load(QStringLiteral("Item { objectName: \"billing\"; anchors.fill: parent }"), {760, 900});
    ASSERT_TRUE(context);
    openPurchaseHistory(harness->find(QStringLiteral("billing")), session.get(), QStringLiteral("en"));
    ASSERT_TRUE(waitShown(QStringLiteral("purchase-history")));
    EXPECT_EQ(textOf(QStringLiteral("page-title")), QStringLiteral("Purchase history"));
    // This page is not opened through showHistory, which would have waited for the load, so the
    // test waits for the request and then for the "list" phase itself.
    ASSERT_TRUE(waitUntil([&] { return loads() == 1; }));
    // Copying from the page over the window reaches its own snack bar.
    auto* screen = item(QStringLiteral("purchase-history"));
    auto* state = modelOf<PurchaseHistoryPageState>(screen);
    ASSERT_TRUE(state && waitUntil([&] { return state->phase() == u"list"; }));
    const QString number = state->rows()[0].toMap().value("key").toString();
    ASSERT_TRUE(press(number + QStringLiteral("-copy-checkout")));
    // Reads the text of the page's own bar by its name, so a message shown in a bar elsewhere in
    // the window would not satisfy the wait.
    ASSERT_TRUE(waitUntil([&] {
        return item(QStringLiteral("purchase-history-snacks"))->property("text").toString() ==
               QStringLiteral("Checkout reference copied");
    }));
    ASSERT_TRUE(press(QStringLiteral("page-back")));
    EXPECT_TRUE(waitGone(QStringLiteral("purchase-history")));
}

TEST_F(HistoryPageTest, PicturesInDarkAndPersian) {
    signInToBakery();
    answerPurchases(twoPurchases());
    // The first flag of Look is dark and the second right-to-left, as the picture names and the
    // loop at the end show.
    ASSERT_TRUE(showHistory(QStringLiteral("en"), Look{true, false}));
    savePicture(QStringLiteral("history-list-dark"));
    PurchaseHistoryPageState* persian = showHistory(QStringLiteral("faDigits"), Look{false, true});
    ASSERT_TRUE(persian);
    const QString number = persian->rows()[0].toMap().value("key").toString();
    // The amount sits between a left-to-right isolate (U+2066) and its end (U+2069), which keeps
    // the "$" in front of the digits inside right-to-left text. The digits are the Persian form of
    // 12.50, with the Persian decimal sign.
    EXPECT_EQ(textOf(number + QStringLiteral("-amount")), QStringLiteral("\u2066$۱۲٫۵۰\u2069"));
    // Persian parts the state from the date with its own comma where English has a middle dot.
    EXPECT_TRUE(textOf(number + QStringLiteral("-meta")).startsWith(QStringLiteral("بازپرداخت شد ، ")));
    savePicture(QStringLiteral("history-list-persian"));
    cloud->clearFaults();
    answerPurchases(Json::object());
    ASSERT_TRUE(showHistory(QStringLiteral("fa"), Look{false, true}));
    savePicture(QStringLiteral("history-empty-persian"));
    cloud->clearFaults();
    answerPurchases(Json{{"error", {{"code", "unavailable"}, {"message", "Billing is resting."}}}}, 503);
    // One 503 answer serves both passes: English in dark from left to right, then Persian in light
    // from right to left.
    for (const bool rtl : {false, true}) {
        ASSERT_TRUE(showHistory(rtl ? QStringLiteral("fa") : QStringLiteral("en"), Look{!rtl, rtl}));
        EXPECT_TRUE(shownNow(QStringLiteral("purchases-failed")));
        savePicture(rtl ? QStringLiteral("history-failed-persian") : QStringLiteral("history-failed-dark"));
    }
}

} // namespace
} // namespace brenvik::history_testing

namespace brenvik::history_testing {
namespace {

// Checkouts paid and declined through the stand-in's control prefix reach the history, newest first.
TEST_F(HistoryPageTest, OnTheStandInPaidAndDeclinedCheckoutsAreListedNewestFirst) {
    signInToBakery();
    // Creates a checkout and gives back its id, or an empty string when the answer has none. The
    // same path settles a checkout when it is sent that id with "settle".
    auto make = [&](const char* kind, const char* item, qint64 cents, const char* currency) {
        const Json made = cloud->control("POST", QStringLiteral("/_standin/checkouts"),
                                         Json{{"business", "biz_bakery"},
                                              {"kind", kind},
                                              {"item", item},
                                              {"amountCents", cents},
                                              {"currency", currency}});
        return made.value("id", std::string());
    };
    const std::string paid = make("number", "+44 20 7946 0123", 500, "gbp");
    cloud->control("POST", QStringLiteral("/_standin/checkouts"), Json{{"id", paid}, {"settle", "pay"}});
    cloud->advanceClock(60);
    const std::string declined = make("domain", "bakery.test", 1999, "usd");
    cloud->control("POST", QStringLiteral("/_standin/checkouts"),
                   Json{{"id", declined}, {"settle", "decline"}});
    // A cancelled checkout records nothing.
    const std::string cancelled = make("minutes", "100 minutes", 3000, "gbp");
    cloud->control("POST", QStringLiteral("/_standin/checkouts"),
                   Json{{"id", cancelled}, {"settle", "cancel"}});

    PurchaseHistoryPageState* state = showHistory();
    ASSERT_TRUE(state);
    ASSERT_EQ(state->phase(), QStringLiteral("list")) << state->errorText().toStdString();
    // Two, although three checkouts were made: the cancelled one must not appear.
    ASSERT_EQ(state->purchases()->size(), 2u);
    const PurchaseRecord& newest = state->purchases()->at(0);
    const PurchaseRecord& oldest = state->purchases()->at(1);
    // A declined checkout is listed as failed with its full amount refunded, so 1999 appears twice
    // here and as $19.99 on both the amount and the refund line.
    EXPECT_EQ(newest.status, QStringLiteral("failed"));
    EXPECT_EQ(newest.amountCents, 1999);
    EXPECT_EQ(newest.refundedCents, 1999);
    EXPECT_EQ(oldest.status, QStringLiteral("completed"));
    EXPECT_EQ(oldest.amountCents, 500);
    // Asserted, not expected, because front() on an empty list is undefined.
    ASSERT_FALSE(oldest.references.empty());
    EXPECT_EQ(oldest.references.front().first, QStringLiteral("payment"));

    const QString failedCard = state->rows()[0].toMap().value("key").toString();
    const QString doneCard = state->rows()[1].toMap().value("key").toString();
    ASSERT_TRUE(waitShown(doneCard));
    EXPECT_EQ(textOf(failedCard + QStringLiteral("-amount")), QStringLiteral("$19.99"));
    EXPECT_TRUE(
        textOf(failedCard + QStringLiteral("-meta")).startsWith(QStringLiteral("Couldn’t be set up · ")));
    EXPECT_TRUE(textOf(failedCard + QStringLiteral("-refund"))
                    .startsWith(QStringLiteral("$19.99 refunded to your card")));
    EXPECT_EQ(textOf(doneCard + QStringLiteral("-amount")), QStringLiteral("£5.00"));
    EXPECT_TRUE(textOf(doneCard + QStringLiteral("-meta")).startsWith(QStringLiteral("Completed · ")));
    // Nothing was refunded on the completed purchase, so its card has no refund line.
    EXPECT_FALSE(shownNow(doneCard + QStringLiteral("-refund")));

    // The checkout reference copies whole.
    ASSERT_TRUE(press(doneCard + QStringLiteral("-copy-checkout")));
    ASSERT_TRUE(waitSnack(QStringLiteral("Checkout reference copied")));
    ASSERT_EQ(clipboard->copied.size(), 1);
    EXPECT_EQ(clipboard->copied.front(), platform::toQString(paid));
    savePicture(QStringLiteral("history-standin-light"));
}

} // namespace
} // namespace brenvik::history_testing
