// The finish-order-payment dialog's state over the cloud stand-in (its bill made and paid there), and the
// check that decides whether a status change shows it.

#include "brenvik_app/src/cloud/pay_in_person/finish_order_payment.h"

#include "brenvik_app/src/cloud/pay_in_person/tests/pay_in_person_fixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace brenvik::pay_in_person_testing {
namespace {
namespace finish_cases {

using platform::testing::CloudStandin;

// Adds the dialog's own steps to the shared pay-in-person fixture: making and loading the state,
// waiting for it to come to rest, and arming a single failed payment. The waiting matters because
// load and the pay calls return before their answer is in.
class FinishOrderPaymentTest : public PayInPersonTest {
protected:
    // The dialog over the order's bill, as the section home makes it, loaded.
    std::unique_ptr<FinishOrderPaymentDialogState> opened(qint64 order,
                                                          const QString& wording = QStringLiteral("en")) {
        auto state = std::make_unique<FinishOrderPaymentDialogState>(
            orderFinishPaymentOps(api(), kTenant, kApp, order), wording);
        state->load();
        // EXPECT rather than ASSERT, since ASSERT needs a function that returns void; a load that
        // never settles still hands its state back to the test.
        EXPECT_TRUE(settled(*state));
        return state;
    }
    static bool settled(FinishOrderPaymentDialogState& state) {
        // Settled means only that no request is running. It says nothing about success, so callers
        // look at error(), pending() or answer() afterwards.
        return waitOn(state, [&] { return !state.busy(); });
    }
    QString payPath(const Bill& bill, const char* tail) {
        // The id goes in as it stands, without percent-encoding, and the tail brings its own
        // slash, as in "/cash".
        return QStringLiteral("/api/t/biz_bakery/in-person/bills/") + bill.id + QString::fromLatin1(tail);
    }
    void failNext(const QString& path, int status) {
        CloudStandin::Fault fault;
        if (status == 502) {
            fault.kind = CloudStandin::FaultKind::html502;
        } else {
            fault.kind = CloudStandin::FaultKind::answer;
            fault.status = status;
            fault.body = QByteArray::fromStdString(
                Json{{"error", Json{{"code", "refused"}, {"message", "The payment was not recorded."}}}}
                    .dump());
        }
        fault.method = "POST";
        fault.path = path;
        fault.count = 1;
        cloud->fault(fault);
    }
};

TEST_F(FinishOrderPaymentTest, NothingLeftClosesAtOnceWithTrue) {
    // The status stays "open" here, so it is the 0 in left_pence alone that must close the dialog.
    CloudStandin::Fault fault =
        answerWith(QStringLiteral("/api/t/biz_bakery/in-person/bills"), 200,
                   Json{{"id", "bill_x"}, {"status", "open"}, {"left_pence", 0}}, "POST");
    cloud->fault(fault);
    FinishOrderPaymentDialogState state(orderFinishPaymentOps(api(), kTenant, kApp, 70),
                                        QStringLiteral("en"));
    // The spy has to be attached before load(), or a signal sent before then would go uncounted.
    QSignalSpy finished(&state, &FinishOrderPaymentDialogState::finished);
    state.load();
    ASSERT_TRUE(finished.wait(10'000));
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).toBool(), true);
    EXPECT_FALSE(state.hasBill());
    // The order went as "runtime_order" with its app and no amount.
    EXPECT_EQ(sent("POST", QStringLiteral("/api/t/biz_bakery/in-person/bills"))[0]["body"].dump(),
              R"({"app":3,"runtime_order":70})");
}

TEST_F(FinishOrderPaymentTest, CashOfWhatIsLeftSettlesTheOrder) {
    orderBill(71, 1250);
    auto state = opened(71);
    ASSERT_TRUE(state->hasBill());
    // The buttons name the whole amount left: 1250 pence reads as £12.50 for cash and card alike.
    EXPECT_EQ(state->words().value(QStringLiteral("cash")).toString(), QStringLiteral("Paid by cash £12.50"));
    EXPECT_EQ(state->words().value(QStringLiteral("card")).toString(), QStringLiteral("Paid by card £12.50"));
    QSignalSpy finished(state.get(), &FinishOrderPaymentDialogState::finished);
    state->payCash();
    ASSERT_TRUE(finished.wait(10'000));
    EXPECT_EQ(finished.at(0).at(0).toBool(), true);
    const Json money = ledger();
    ASSERT_EQ(money.size(), 1u);
    EXPECT_EQ(money[0]["kind"], "cash");
    EXPECT_EQ(money[0]["amount_pence"], 1250);
}

TEST_F(FinishOrderPaymentTest, APartialPaymentKeepsTheDialogWithTheNewAmount) {
    const Bill bill = orderBill(72, 1000);
    auto state = opened(72);
    // The dialog sends the full 1000, but this prepared answer says 300 is still left, which makes
    // the payment a partial one from the dialog's point of view.
    cloud->fault(answerWith(payPath(bill, "/card-elsewhere"), 200,
                            Json{{"id", bill.id.toStdString()}, {"status", "open"}, {"left_pence", 300}},
                            "POST"));
    state->payCard();
    ASSERT_TRUE(settled(*state));
    // No answer means the dialog is still open, and nothing pending means the next press is a new
    // payment rather than a retry of the last.
    EXPECT_FALSE(state->answer().has_value());
    EXPECT_FALSE(state->pending());
    EXPECT_EQ(state->bill()->leftPence, 300);
    // Whole pounds are written without pence: 300 reads as £3, where 1250 reads as £12.50.
    EXPECT_EQ(state->words().value(QStringLiteral("cash")).toString(), QStringLiteral("Paid by cash £3"));
    EXPECT_EQ(state->words().value(QStringLiteral("card")).toString(), QStringLiteral("Paid by card £3"));
}

TEST_F(FinishOrderPaymentTest, AFailedPaymentIsRetriedUnderItsRequestUnlessNothingWasRecorded) {
    struct Case {
        int status;
        // Whether the failed payment is held for a retry. After 500, 502 and 409 it is; after 403
        // and 404 it is dropped and any way of paying is open again.
        bool kept;
    };
    qint64 order = 80;
    for (const Case& c :
         {Case{500, true}, Case{502, true}, Case{409, true}, Case{403, false}, Case{404, false}}) {
        SCOPED_TRACE(c.status);
        // Each case has a fresh order, 81 to 85, and so its own bill and cash path. The bill is
        // made first so that its path is known before the dialog loads it.
        const Bill bill = orderBill(++order, 900);
        auto state = opened(order);
        const QString cashPath = payPath(bill, "/cash");
        failNext(cashPath, c.status);
        state->payCash();
        ASSERT_TRUE(settled(*state));
        EXPECT_FALSE(state->error().isEmpty());
        EXPECT_TRUE(state->hasBill());
        EXPECT_FALSE(state->answer().has_value());
        EXPECT_EQ(state->pending(), c.kept);
        // While cash waits for its retry, only cash can be sent.
        EXPECT_EQ(state->canCard(), !c.kept);
        EXPECT_EQ(state->canNotPaid(), !c.kept);
        EXPECT_TRUE(state->canCash());
        // Pressing card is tried in both kinds of case. With cash held the press is ignored and
        // the state never turns busy; otherwise it starts a real payment that settles the order.
        state->payCard();
        EXPECT_EQ(state->busy(), !c.kept);
        ASSERT_TRUE(settled(*state));
        if (!c.kept) {
            EXPECT_TRUE(state->answer().value_or(false));
            continue;
        }
        state->payCash();
        ASSERT_TRUE(settled(*state));
        EXPECT_TRUE(state->answer().value_or(false));
        const std::vector<Json> tries = sent("POST", cashPath);
        ASSERT_EQ(tries.size(), 2u);
        // Equal bodies include the request id, by which the service can tell the retry from a
        // second payment of 900.
        EXPECT_EQ(tries[0]["body"], tries[1]["body"]);
        EXPECT_EQ(tries[1]["body"]["amount"], 900);
        EXPECT_TRUE(sent("POST", payPath(bill, "/card-elsewhere")).empty());
    }
}

TEST_F(FinishOrderPaymentTest, AFailedLoadOffersRetry) {
    orderBill(90, 700);
    // Loading makes the bill with a POST, so that is the request to fail. The fault is then used
    // up and the second load finds the 700 pence.
    failNext(QStringLiteral("/api/t/biz_bakery/in-person/bills"), 500);
    FinishOrderPaymentDialogState state(orderFinishPaymentOps(api(), kTenant, kApp, 90),
                                        QStringLiteral("en"));
    state.load();
    ASSERT_TRUE(settled(state));
    EXPECT_EQ(state.error(), QStringLiteral("The payment was not recorded."));
    EXPECT_TRUE(state.retryShown());
    EXPECT_FALSE(state.hasBill());
    state.load();
    ASSERT_TRUE(settled(state));
    EXPECT_TRUE(state.error().isEmpty());
    EXPECT_EQ(state.bill()->leftPence, 700);
}

TEST_F(FinishOrderPaymentTest, NotPaidYetGoesOnAndCancelStopsButNotWhileSending) {
    orderBill(91, 400);
    auto state = opened(91);
    state->payCash();
    // The state is busy as soon as payCash() returns, so the two calls below land while the
    // payment is under way. Both must be ignored, or the dialog could close as cancelled although
    // the money is being recorded.
    ASSERT_TRUE(state->busy());
    state->cancel();
    state->notPaid();
    EXPECT_FALSE(state->answer().has_value());
    ASSERT_TRUE(settled(*state));
    EXPECT_TRUE(state->answer().value_or(false));

    orderBill(92, 400);
    auto other = opened(92);
    other->cancel();
    // Cancel answers false, which stops the status change; not paid yet answers true, which lets
    // it go on with the money still owed.
    EXPECT_EQ(other->answer(), std::optional<bool>(false));

    orderBill(93, 400);
    auto third = opened(93);
    third->notPaid();
    EXPECT_EQ(third->answer(), std::optional<bool>(true));
    // Only order 91 paid: neither cancel nor not paid yet adds an entry to the ledger.
    EXPECT_TRUE(ledger().size() == 1u);
}

TEST_F(FinishOrderPaymentTest, AnOrderThatNeedsNoPaymentGoesOnWithoutAsking) {
    // The record has 300 pence left, yet with pay_in_person false the task gives true without
    // opening a dialog.
    const Json record{
        {"id", 95}, {"status", "ready"}, {"pay_in_person", false}, {"in_person_left_pence", 300}};
    // No view is needed: nothing is shown and nothing is sent.
    EXPECT_TRUE(run(finishOrderPayment(nullptr, api(), kTenant, kApp, record, QStringLiteral("collected"))));
    EXPECT_TRUE(cloud->requests().empty());
}

TEST(OrderNeedsFinishPayment, OnlyAFinishingInPersonOrderWithMoneyLeft) {
    // This order does ask when it goes to "collected". Each case below changes one key or the new
    // status, so a false can be put down to that one change.
    const Json base{{"id", 5},
                    {"status", "ready"},
                    {"pay_in_person", true},
                    {"finished_statuses", Json::array({"collected", "delivered"})},
                    {"in_person_left_pence", 450}};
    struct Case {
        const char* name;
        const char* key;
        Json value;
        const char* status;
        bool asks;
    };
    const Case cases[] = {
        {"finishing with money left", nullptr, nullptr, "collected", true},
        {"not a finished status", nullptr, nullptr, "preparing", false},
        {"already in that status", "status", "collected", "collected", false},
        {"pay in person as text", "pay_in_person", "true", "collected", false},
        {"not pay in person", "pay_in_person", false, "collected", false},
        {"nothing left", "in_person_left_pence", 0, "collected", false},
        {"left as text", "in_person_left_pence", "450", "collected", false},
        {"finished statuses not a list", "finished_statuses", "collected", "collected", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json order = base;
        // Cases without a key keep the base order and differ only in the status asked for.
        if (c.key)
            order[c.key] = c.value;
        EXPECT_EQ(orderNeedsFinishPayment(order, QString::fromLatin1(c.status)), c.asks);
    }
}

} // namespace finish_cases
} // namespace
} // namespace brenvik::pay_in_person_testing
