// The pay-in-person page's view over the cloud stand-in: its controls found by their keys, pressed as a
// person would, and a picture of each state in light, dark and Persian right to left.

#include "brenvik_app/src/cloud/pay_in_person/pay_in_person_page.h"

#include "brenvik_app/src/cloud/pay_in_person/tests/pay_in_person_fixture.h"
#include "harlune_ui/testing/view_tasks.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace brenvik {
namespace {

using namespace pay_in_person_testing;
using namespace std::chrono_literals;
using harlune::ui::testing::Look;
using harlune::ui::testing::ViewHarness;

class PayInPersonViewTest : public PayInPersonTest {
protected:
    // The loaded QML holds a bare pointer to the page, so the view goes before the page. The page
    // in turn uses the fixture's client and timers, so it goes before the fixture takes those
    // down.
    void TearDown() override {
        harness.reset();
        page.reset();
        PayInPersonTest::TearDown();
    }

    // The page over the bill as the stand-in holds it, loaded, in a window of its own.
    void showOn(const Bill& bill, const QString& wording = QStringLiteral("en"), Look look = {}) {
        // Assigning the new harness destroys the old view while the old page is still alive; only
        // then is that page dropped. This order lets one test call showOn several times.
        harness = std::make_unique<ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
        page.reset();
        ControlApi& client = api();
        // The id is copied because openBill may run again later, when the caller's bill need not
        // exist any more.
        const QString id = bill.id;
        PayInPersonPage::Options options;
        options.tenant = kTenant;
        // The bill is fetched afresh by id, so a caller may pass a copy that is out of date.
        // ALinkOnTheirPhoneCanBeStopped passes the sale as it was before its link was sent and
        // still sees the waiting view.
        options.openBill = [&client, id] { return InPersonApi::getBill(client, kTenant, id); };
        options.timers = &timers;
        options.wording = wording;
        page = std::make_unique<PayInPersonPage>(api(), std::move(options));
        page->open();
        // The load is finished before the QML is created, so the view starts with a bill in hand.
        // A failed assertion here leaves showOn alone, not the test that called it.
        ASSERT_TRUE(idle());
        ASSERT_TRUE(harness->load(
            QStringLiteral("PayInPersonPage { width: 600; height: 820; page: shownPage }"), {640, 860}, look,
            {{QStringLiteral("shownPage"), QVariant::fromValue<QObject*>(page.get())}}))
            << harness->errors().toStdString();
        harness->grab();
    }
    bool idle() {
        // Answers arrive through the event loop, so this waits until the actions stop being busy
        // and gives false if they do not. Callers assert it before they read what a press changed.
        return waitOn(*page, [this] { return !page->actions()->busy(); });
    }
    void after(std::chrono::milliseconds by) {
        clock.advance(by);
        timers.fireDue();
    }
    // The pictures of the state shown now: light, dark, and Persian right to left.
    void picturesOf(const Bill& bill, const QString& name) {
        // Each picture needs a page of its own, as the look and wording are given when it is
        // loaded. The Persian page is the one left open at the end, so a test that goes on to read
        // English text calls showOn again.
        showOn(bill);
        savePicture(name + QStringLiteral("_light"));
        showOn(bill, QStringLiteral("en"), {.dark = true});
        savePicture(name + QStringLiteral("_dark"));
        // Wording and direction are separate settings: the first goes to the page's options, the
        // second to the view's look, so both must be given for Persian.
        showOn(bill, QStringLiteral("faDigits"), {.dark = false, .rtl = true});
        savePicture(name + QStringLiteral("_fa_rtl"));
    }
    QPointF centre(const QString& name) {
        // An item's own x counts from its parent, so the middle is mapped to the scene to let
        // items from different rows be compared. A missing item gives the point 0,0.
        QQuickItem* found = item(name);
        return found ? found->mapToScene(QPointF(found->width() / 2, found->height() / 2)) : QPointF();
    }

    std::unique_ptr<PayInPersonPage> page;
};

TEST_F(PayInPersonViewTest, PayNowTakesTheTypedAmountWithHalfAllAndATipChip) {
    showOn(tillSale(1250, QStringLiteral("Lunch")));
    EXPECT_EQ(textOf(QStringLiteral("pay-title")), QStringLiteral("Lunch"));
    EXPECT_EQ(textOf(QStringLiteral("bill-due")), QStringLiteral("£12.50"));
    EXPECT_EQ(textOf(QStringLiteral("pay-amount")), QStringLiteral("12.50"));
    EXPECT_TRUE(shownNow(QStringLiteral("pay-card")));
    EXPECT_TRUE(shownNow(QStringLiteral("tip-area")));
    // No Tap to Pay on this desktop.
    EXPECT_FALSE(shownNow(QStringLiteral("pay-android")));
    EXPECT_FALSE(shownNow(QStringLiteral("no-reader")));
    EXPECT_FALSE(shownNow(QStringLiteral("bill-receipt")));

    // Half of the 1250 pence still due is 625, shown as 6.25.
    ASSERT_TRUE(press(QStringLiteral("pay-half")));
    EXPECT_EQ(textOf(QStringLiteral("pay-amount")), QStringLiteral("6.25"));
    ASSERT_TRUE(press(QStringLiteral("tip-200")));
    EXPECT_EQ(page->actions()->tip(), 200);
    // The card button adds the tip to the typed amount: 6.25 and 2.00 make 8.25. Whole pounds lose
    // their pence, so the tip below reads £2.
    EXPECT_EQ(textOf(QStringLiteral("pay-card")), QStringLiteral("Card £8.25"));
    EXPECT_EQ(textOf(QStringLiteral("tip-now")), QStringLiteral("Tip on the card: £2"));
    // The chosen chip is told from the others by its kind property, not by its text.
    EXPECT_EQ(item(QStringLiteral("tip-200"))->property("kind").toString(), QStringLiteral("primary"));
    ASSERT_TRUE(press(QStringLiteral("pay-all")));
    EXPECT_EQ(textOf(QStringLiteral("pay-amount")), QStringLiteral("12.50"));

    // What is typed reaches the page; a letter does not get into the field.
    QMetaObject::invokeMethod(item(QStringLiteral("pay-amount")), "selectAll");
    // The selection made above is replaced by the first key, so the old 12.50 does not stay in
    // front. Of the four keys the x is dropped, which leaves 4.5.
    type(QStringLiteral("pay-amount"), QStringLiteral("4x.5"));
    EXPECT_EQ(page->amount(), QStringLiteral("4.5"));
    EXPECT_EQ(textOf(QStringLiteral("pay-amount")), QStringLiteral("4.5"));
    // The tip of 200 is still chosen here, yet the cash button shows the typed amount alone.
    EXPECT_EQ(textOf(QStringLiteral("pay-cash")), QStringLiteral("Cash £4.50"));

    ASSERT_TRUE(press(QStringLiteral("pay-cash")));
    ASSERT_TRUE(idle());
    // 12.50 due less 4.50 in cash leaves 8.00.
    EXPECT_EQ(textOf(QStringLiteral("bill-left")), QStringLiteral("£8"));
    EXPECT_EQ(textOf(QStringLiteral("bill-paid")), QStringLiteral("£4.50"));
}

TEST_F(PayInPersonViewTest, PicturesOfPayNow) {
    picturesOf(tillSale(1250, QStringLiteral("Sale at the till")), QStringLiteral("pay_page_pay_now"));
    // Persian: the figures run from the right, their amounts in Persian digits held left to right.
    EXPECT_GT(centre(QStringLiteral("bill-due")).x(), centre(QStringLiteral("bill-left")).x());
    // The amount sits between the characters that open and close a left-to-right isolate, so its
    // order holds inside right-to-left text. The decimal sign is the Persian one as well.
    EXPECT_EQ(textOf(QStringLiteral("bill-due")), QStringLiteral("\u2066£۱۲٫۵۰\u2069"));
    // The amount field keeps Latin digits and a plain point even in Persian, unlike the figures
    // around it.
    EXPECT_EQ(textOf(QStringLiteral("pay-amount")), QStringLiteral("12.50"));
}

TEST_F(PayInPersonViewTest, TheReaderViewFollowsTheCardAndItsTestTap) {
    const Bill waiting = cardWaiting(tillSale(1250), 1250);
    picturesOf(waiting, QStringLiteral("pay_page_at_reader"));
    // Opened once more in English, since the pictures leave the Persian page behind.
    showOn(waiting);
    EXPECT_TRUE(shownNow(QStringLiteral("at-reader")));
    EXPECT_FALSE(shownNow(QStringLiteral("pay-now")));
    EXPECT_EQ(textOf(QStringLiteral("reader-message")),
              QStringLiteral("Tap, insert or swipe the card on the reader."));
    EXPECT_TRUE(shownNow(QStringLiteral("reader-cancel")));
    EXPECT_FALSE(shownNow(QStringLiteral("reader-retry")));
    // While a card waits at the reader, the amount of the bill cannot be changed.
    EXPECT_FALSE(item(QStringLiteral("bill-change-amount"))->isEnabled());
    ASSERT_TRUE(press(QStringLiteral("reader-simulate")));
    ASSERT_TRUE(idle());
    // The receipt is waited for on its own after the action ends. The card covered all 1250 pence,
    // so the bill is paid and the reader view gives way.
    ASSERT_TRUE(waitShown(QStringLiteral("bill-receipt")));
    EXPECT_TRUE(shownNow(QStringLiteral("bill-paid-badge")));
    EXPECT_FALSE(shownNow(QStringLiteral("at-reader")));
}

TEST_F(PayInPersonViewTest, ADeclinedCardOffersRetry) {
    const Bill waiting = cardWaiting(tillSale(1250), 1250);
    // The card is declined before any page opens, so the page meets the decline on loading. The
    // text given here is the one the reader message must repeat word for word.
    decide(waiting.id, false, QStringLiteral("Do not honour"));
    picturesOf(waiting, QStringLiteral("pay_page_declined"));
    showOn(waiting);
    EXPECT_EQ(textOf(QStringLiteral("reader-message")), QStringLiteral("Do not honour"));
    EXPECT_FALSE(shownNow(QStringLiteral("reader-simulate")));
    ASSERT_TRUE(press(QStringLiteral("reader-retry")));
    ASSERT_TRUE(idle());
    // The retry puts the card back to waiting: the test tap returns and the retry button goes.
    EXPECT_TRUE(shownNow(QStringLiteral("reader-simulate")));
    EXPECT_FALSE(shownNow(QStringLiteral("reader-retry")));
}

TEST_F(PayInPersonViewTest, ALinkOnTheirPhoneCanBeStopped) {
    const Bill sale = tillSale(1800);
    run(InPersonApi::sendLink(api(), kTenant, sale.id, newPaymentRequest(), QStringLiteral("+447700900123")));
    picturesOf(sale, QStringLiteral("pay_page_on_their_phone"));
    showOn(sale);
    EXPECT_TRUE(shownNow(QStringLiteral("on-their-phone")));
    EXPECT_FALSE(shownNow(QStringLiteral("at-reader")));
    EXPECT_EQ(textOf(QStringLiteral("online-title")),
              QStringLiteral("Waiting for the customer to pay on their phone"));
    ASSERT_TRUE(press(QStringLiteral("online-cancel")));
    ASSERT_TRUE(idle());
    // Nothing was paid and the bill is still open, so stopping the link brings back the payment
    // controls.
    EXPECT_TRUE(shownNow(QStringLiteral("pay-now")));
}

TEST_F(PayInPersonViewTest, TheReceiptListsThePartsAndOpensTheRefundDialog) {
    const Bill sale = tillSale(2000);
    Bill paid = run(PayInPersonBills::cash(api(), kTenant, sale.id, 1200, newPaymentRequest()));
    // Cash of 1200 and a card of 800 pay the 2000 in full. The second answer carries both parts in
    // the order they were made, so front() is the cash and back() the card.
    paid = run(PayInPersonBills::cardElsewhere(api(), kTenant, sale.id, 800, newPaymentRequest()));
    const QString cashPart = paid.parts.front().id;
    run(InPersonApi::refundPart(api(), kTenant, sale.id, cashPart, 200, newPaymentRequest()));
    picturesOf(sale, QStringLiteral("pay_page_receipt"));
    showOn(sale);
    EXPECT_EQ(textOf(QStringLiteral("bill-receipt-heading")), QStringLiteral("Refund recorded"));
    // One refund is enough to change the heading and hide the paid badge, though the bill had been
    // paid in full.
    EXPECT_FALSE(shownNow(QStringLiteral("bill-paid-badge")));
    EXPECT_EQ(textOf(QStringLiteral("part-line-") + cashPart), QStringLiteral("Cash £12 · refunded £2"));
    const QString refundKey = QStringLiteral("refund-part-") + cashPart;
    // The most that can go back is the part less what was refunded before: 1200 less 200 is 1000
    // pence.
    EXPECT_EQ(textOf(refundKey), QStringLiteral("Refund cash payment up to £10"));
    // A card taken on another machine is not refunded here.
    EXPECT_FALSE(shownNow(QStringLiteral("refund-part-") + paid.parts.back().id));

    // The refund of 200 above went to the same path, so the record is emptied to count the
    // dialog's request alone.
    cloud->clearRequests();
    ASSERT_TRUE(press(refundKey));
    ASSERT_TRUE(waitShown(QStringLiteral("refund-amount")));
    EXPECT_EQ(textOf(QStringLiteral("refund-amount")), QStringLiteral("10.00"));
    QMetaObject::invokeMethod(item(QStringLiteral("refund-amount")), "selectAll");
    type(QStringLiteral("refund-amount"), QStringLiteral("3"));
    ASSERT_TRUE(press(QStringLiteral("refund-confirm")));
    ASSERT_TRUE(waitGone(QStringLiteral("refund-amount")));
    ASSERT_TRUE(idle());
    const auto refunds = sent("POST", QStringLiteral("/api/t/biz_bakery/in-person/bills/") + sale.id +
                                          QStringLiteral("/parts/") + cashPart + QStringLiteral("/refund"));
    ASSERT_EQ(refunds.size(), 1u);
    // The 3 typed over the offered 10.00 means three pounds, sent as 300 pence. With the earlier
    // 200 the line then reads £5 refunded.
    EXPECT_EQ(refunds.front()["body"]["amount"], 300);
    EXPECT_EQ(textOf(QStringLiteral("part-line-") + cashPart), QStringLiteral("Cash £12 · refunded £5"));
}

TEST_F(PayInPersonViewTest, AClosedBillWithLessPaidShowsItsReason) {
    const Bill sale = tillSale(1500);
    run(PayInPersonBills::cash(api(), kTenant, sale.id, 1000, newPaymentRequest()));
    run(InPersonApi::closeBill(api(), kTenant, sale.id, QStringLiteral("Left without <b>paying</b>")));
    picturesOf(sale, QStringLiteral("pay_page_short"));
    showOn(sale);
    // 1500 due less 1000 in cash leaves the £5 named in the heading.
    EXPECT_EQ(textOf(QStringLiteral("bill-receipt-heading")), QStringLiteral("Closed with £5 not paid"));
    // The tags in the reason must still be there in the text, just as they were typed.
    EXPECT_EQ(textOf(QStringLiteral("bill-short-reason")),
              QStringLiteral("Reason: Left without <b>paying</b>"));
}

TEST_F(PayInPersonViewTest, SeveralOnlineReadersAskWhichOne) {
    // Laid out before the page opens. Both readers are online, which is what makes the card button
    // ask instead of sending straight away.
    layCardReaders(
        Json{{"readers", Json::array({Json{{"id", "tmr_counter"}, {"label", "Counter"}, {"online", true}},
                                      Json{{"id", "tmr_patio"}, {"label", "Patio"}, {"online", true}}})}});
    const Bill sale = tillSale(1000);
    showOn(sale);
    ASSERT_TRUE(press(QStringLiteral("pay-card")));
    ASSERT_TRUE(waitShown(QStringLiteral("pick-reader-tmr_patio")));
    savePicture(QStringLiteral("pay_page_pick_reader_light"));
    ASSERT_TRUE(press(QStringLiteral("pick-reader-tmr_patio")));
    ASSERT_TRUE(idle());
    const auto cards = sent("POST", QStringLiteral("/api/t/biz_bakery/in-person/bills/") + sale.id +
                                        QStringLiteral("/card"));
    // One request in all: the first press opened the choice, and picking a reader sent the
    // payment.
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards.front()["body"]["reader"], "tmr_patio");
    EXPECT_TRUE(shownNow(QStringLiteral("at-reader")));
}

TEST_F(PayInPersonViewTest, AFailedLoadShowsRetry) {
    // The steps of showOn are written out here because it needs a bill that exists, while this
    // page must be opened on an id the test never made.
    harness = std::make_unique<ViewHarness>(
        QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
    PayInPersonPage::Options options;
    options.tenant = kTenant;
    options.openBill = [this] {
        return InPersonApi::getBill(api(), kTenant, QStringLiteral("bill_missing"));
    };
    options.timers = &timers;
    page = std::make_unique<PayInPersonPage>(api(), std::move(options));
    page->open();
    ASSERT_TRUE(idle());
    ASSERT_TRUE(harness->load(QStringLiteral("PayInPersonPage { width: 600; height: 400; page: shownPage }"),
                              {640, 440}, {},
                              {{QStringLiteral("shownPage"), QVariant::fromValue<QObject*>(page.get())}}));
    EXPECT_TRUE(shownNow(QStringLiteral("pay-error")));
    // The wording of the error is left open; it just must not be empty. With no bill loaded, the
    // summary stays hidden.
    EXPECT_FALSE(textOf(QStringLiteral("pay-error")).isEmpty());
    EXPECT_TRUE(shownNow(QStringLiteral("pay-load-retry")));
    EXPECT_FALSE(shownNow(QStringLiteral("bill-summary")));
    savePicture(QStringLiteral("pay_page_load_failed_light"));
}

} // namespace
} // namespace brenvik
