// The driver's collect step over the cloud stand-in: each way of taking the money, the report line it gives
// the hand-over, and the pending payment that makes a retry record the money once.

#include "brenvik_app/src/cloud/pay_in_person/collect_payment_step.h"

#include "brenvik_app/src/cloud/pay_in_person/tests/pay_in_person_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace brenvik::pay_in_person_testing {
namespace {
namespace collect_cases {

using platform::testing::CloudStandin;

// A free coroutine and not a capturing lambda: its parameters are copied into the coroutine's own
// frame and outlive each suspension, while captures would be gone with the lambda object. For an
// order that already has a bill it gives that bill back, which is how a test can lay one first.
QCoro::Task<Bill> collectTestOpen(ControlApi* api, qint64 order) {
    BillRequest request;
    request.app = kApp;
    request.runtimeOrder = order;
    auto creating = InPersonApi::createBill(*api, kTenant, request);
    Bill bill = co_await std::move(creating);
    co_return bill;
}

// Wraps a plain answer in the task type the screens have to return, so no dialog is needed.
QCoro::Task<bool> collectTestYes(bool answer) {
    co_return answer;
}

// No value means the person went back, an empty string means they closed the bill without writing
// a reason. The two lead to different outcomes and must not be merged.
QCoro::Task<std::optional<QString>> collectTestReason(std::optional<QString> reason) {
    co_return reason;
}

// The full page "takes the card": here it records the rest in cash behind the step's back.
QCoro::Task<void> collectTestPage(ControlApi* api, Bill bill) {
    // Pays all that is left under a new request id, so a bill fetched afterwards has nothing to
    // collect. The step is not told of it directly.
    auto paying = PayInPersonBills::cash(*api, kTenant, bill.id, bill.leftPence, newPaymentRequest());
    co_await std::move(paying);
}

class CollectPaymentStepTest : public PayInPersonTest {
protected:
    // The step of the order's bill, shown (without a view) and loaded.
    CollectPaymentStepState& step(qint64 order, const QString& wording = QStringLiteral("en")) {
        BillToCollect source;
        source.api = &api();
        source.tenant = kTenant;
        source.customerPhone = QStringLiteral("+447700900123");
        ControlApi* client = &api();
        source.open = [client, order](QQuickItem*) { return collectTestOpen(client, order); };
        // Replaces the step of an earlier call, so the loops below work on a new one for each case
        // and must not keep the old reference.
        state = std::make_unique<CollectPaymentStepState>(
            std::move(source), [this](QString line) { reports.push_back(line); }, wording);
        CollectStepScreens screens;
        screens.confirmElsewhere = [this](QString amount) {
            asked.push_back(amount);
            return collectTestYes(approve);
        };
        screens.shortReason = [this](QString amount) {
            asked.push_back(amount);
            return collectTestReason(reason);
        };
        screens.fullPage = [this, client](Bill bill) {
            ++pages;
            return collectTestPage(client, std::move(bill));
        };
        // The screens are in place before show(), which opens the bill and may already end in a
        // report.
        state->setScreens(std::move(screens));
        state->show(nullptr);
        EXPECT_TRUE(settled());
        return *state;
    }
    // Covers success and failure alike; error(), reports or pendingPayment() tell which it was.
    bool settled() {
        return waitOn(*state, [&] { return !state->busy(); });
    }
    // An empty tail gives the path of the bill itself, as used to count its GET.
    static QString billPath(const Bill& bill, const char* tail) {
        return QStringLiteral("/api/t/biz_bakery/in-person/bills/") + bill.id + QString::fromLatin1(tail);
    }
    void failNext(const QString& path, int status) {
        CloudStandin::Fault fault;
        // A 502 answers with an HTML page and no error message to show, unlike the other statuses,
        // whose JSON message "Not recorded." the step is expected to repeat.
        if (status == 502) {
            fault.kind = CloudStandin::FaultKind::html502;
        } else {
            fault.kind = CloudStandin::FaultKind::answer;
            fault.status = status;
            fault.body = QByteArray::fromStdString(
                Json{{"error", Json{{"code", "refused"}, {"message", "Not recorded."}}}}.dump());
        }
        fault.method = "POST";
        fault.path = path;
        fault.count = 1;
        cloud->fault(fault);
    }

    std::unique_ptr<CollectPaymentStepState> state;
    std::vector<QString> reports;
    std::vector<QString> asked;
    bool approve = true;
    // Starts without a value, which is the answer of someone who went back.
    std::optional<QString> reason;
    int pages = 0;
};

TEST_F(CollectPaymentStepTest, AnOpenBillWithNothingLeftReportsAtOnce) {
    // The bill is still open but has nothing left, so the step has to decide by the amount and not
    // wait for the status to change. No button is pressed before the report.
    cloud->fault(answerWith(QStringLiteral("/api/t/biz_bakery/in-person/bills"), 200,
                            Json{{"id", "bill_z"}, {"status", "open"}, {"left_pence", 0}}, "POST"));
    step(100);
    EXPECT_EQ(reports, std::vector<QString>{QStringLiteral("Paid · nothing to collect")});
}

TEST_F(CollectPaymentStepTest, CashTakesWhatIsLeftAtOnce) {
    orderBill(101, 1250);
    CollectPaymentStepState& shown = step(101);
    EXPECT_EQ(shown.leftText(), QStringLiteral("Collect £12.50"));
    EXPECT_EQ(shown.paidText(), QString());
    EXPECT_EQ(shown.words().value(QStringLiteral("cash")).toString(), QStringLiteral("Cash £12.50 received"));
    shown.cash();
    ASSERT_TRUE(settled());
    // Cash is recorded straight away; only a card taken elsewhere and closing short put a question
    // first.
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(reports, std::vector<QString>{QStringLiteral("Paid · nothing to collect")});
    const Json money = ledger();
    ASSERT_EQ(money.size(), 1u);
    EXPECT_EQ(money[0]["kind"], "cash");
    EXPECT_EQ(money[0]["amount_pence"], 1250);
}

TEST_F(CollectPaymentStepTest, WhatWasPaidAlreadyShowsBesideTheDue) {
    const Bill bill = orderBill(102, 1250);
    // Paid before the step opens, so the step learns of it from the bill: 1250 less 500 leaves
    // 750, shown as £7.50. Whole pounds lose their pence, hence £5 and not £5.00.
    run(PayInPersonBills::cash(api(), kTenant, bill.id, 500, newPaymentRequest()));
    CollectPaymentStepState& shown = step(102);
    EXPECT_EQ(shown.leftText(), QStringLiteral("Collect £7.50"));
    EXPECT_EQ(shown.paidText(), QStringLiteral("£5 of £12.50 paid already"));
}

TEST_F(CollectPaymentStepTest, AFailedCashBlocksTheOtherKindAndIsResentUnchanged) {
    const Bill bill = orderBill(103, 800);
    CollectPaymentStepState& shown = step(103);
    failNext(billPath(bill, "/cash"), 500);
    shown.cash();
    ASSERT_TRUE(settled());
    EXPECT_EQ(shown.error(), QStringLiteral("Not recorded."));
    // The failed cash may or may not have reached the books, so another kind of payment is refused
    // before the question is asked and before anything is sent.
    shown.elsewhere();
    ASSERT_TRUE(settled());
    EXPECT_EQ(shown.error(), QStringLiteral("Retry the previous payment first so it is recorded once."));
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(sent("POST", billPath(bill, "/card-elsewhere")).empty());
    shown.cash();
    ASSERT_TRUE(settled());
    const std::vector<Json> tries = sent("POST", billPath(bill, "/cash"));
    ASSERT_EQ(tries.size(), 2u);
    // The bodies must be equal down to the request id, since that is what lets the service see a
    // repeat and keep one ledger line.
    EXPECT_EQ(tries[0]["body"], tries[1]["body"]);
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(ledger().size(), 1u);
}

TEST_F(CollectPaymentStepTest, AFailedCardElsewhereIsResentWithoutAskingAgain) {
    const Bill bill = orderBill(104, 650);
    CollectPaymentStepState& shown = step(104);
    failNext(billPath(bill, "/card-elsewhere"), 502);
    shown.elsewhere();
    ASSERT_TRUE(settled());
    EXPECT_EQ(asked, std::vector<QString>{QStringLiteral("£6.50")});
    EXPECT_FALSE(shown.error().isEmpty());
    // The driver has confirmed this payment once already, so the pending one is sent again without
    // a second question.
    shown.elsewhere();
    ASSERT_TRUE(settled());
    EXPECT_EQ(asked.size(), 1u);
    const std::vector<Json> tries = sent("POST", billPath(bill, "/card-elsewhere"));
    ASSERT_EQ(tries.size(), 2u);
    EXPECT_EQ(tries[0]["body"], tries[1]["body"]);
    EXPECT_EQ(reports, std::vector<QString>{QStringLiteral("Paid · nothing to collect")});
}

TEST_F(CollectPaymentStepTest, CardElsewhereNotApprovedSendsNothing) {
    const Bill bill = orderBill(105, 650);
    approve = false;
    CollectPaymentStepState& shown = step(105);
    shown.elsewhere();
    ASSERT_TRUE(settled());
    EXPECT_EQ(asked.size(), 1u);
    // A payment becomes pending only after the approval. Otherwise a refused question would block
    // cash as well.
    EXPECT_FALSE(shown.pendingPayment().has_value());
    EXPECT_TRUE(sent("POST", billPath(bill, "/card-elsewhere")).empty());
}

// A refusal that recorded nothing (403, 404) frees the driver to take the money another way; a lost or
// failed answer (5xx) keeps the payment for its retry.
TEST_F(CollectPaymentStepTest, OnlyAnswersThatRecordedNothingForgetThePendingPayment) {
    struct Case {
        int status;
        bool kept;
    };
    qint64 order = 110;
    for (const Case& c : {Case{403, false}, Case{404, false}, Case{500, true}, Case{502, true}}) {
        SCOPED_TRACE(c.status);
        asked.clear();
        reports.clear();
        // Each case gets an order and a bill of its own, 111 to 114, so the requests counted on
        // its path are not mixed with another case's.
        const Bill bill = orderBill(++order, 300);
        CollectPaymentStepState& shown = step(order);
        failNext(billPath(bill, "/cash"), c.status);
        shown.cash();
        ASSERT_TRUE(settled());
        EXPECT_EQ(shown.pendingPayment().has_value(), c.kept);
        shown.elsewhere();
        ASSERT_TRUE(settled());
        // After a 403 the pending payment is gone, so elsewhere() asks once, sends once and
        // reports once. After a 500 it is kept, and all three counts stay at zero.
        EXPECT_EQ(asked.size(), c.kept ? 0u : 1u);
        EXPECT_EQ(sent("POST", billPath(bill, "/card-elsewhere")).size(), c.kept ? 0u : 1u);
        EXPECT_EQ(reports.size(), c.kept ? 0u : 1u);
    }
}

TEST_F(CollectPaymentStepTest, ClosingWithLessPaidReportsWhatWasNotPaid) {
    struct Case {
        qint64 left;
        std::optional<QString> reason;
        const char* line;
    };
    qint64 order = 120;
    // QString() puts an empty reason into the optional and does not leave it without a value, so
    // the bill is closed and the empty string is sent. 250 pence reads £2.50, 300 reads £3.
    for (const Case& c : {Case{250, QString(), "Closed with £2.50 not paid"},
                          Case{300, QStringLiteral("Customer short"), "Closed with £3 not paid"}}) {
        SCOPED_TRACE(c.line);
        reports.clear();
        asked.clear();
        reason = c.reason;
        const Bill bill = orderBill(++order, c.left);
        CollectPaymentStepState& shown = step(order);
        shown.closeShort();
        ASSERT_TRUE(settled());
        EXPECT_EQ(asked.size(), 1u);
        const std::vector<Json> closes = sent("POST", billPath(bill, "/close"));
        ASSERT_EQ(closes.size(), 1u);
        EXPECT_EQ(closes[0]["body"]["reason"], c.reason->toStdString());
        EXPECT_EQ(reports, std::vector<QString>{QString::fromUtf8(c.line)});
    }
}

TEST_F(CollectPaymentStepTest, BackFromTheShortReasonSendsNothing) {
    const Bill bill = orderBill(130, 400);
    // Without a value the close is given up, so there is neither a request nor a report.
    reason.reset();
    CollectPaymentStepState& shown = step(130);
    shown.closeShort();
    ASSERT_TRUE(settled());
    EXPECT_TRUE(sent("POST", billPath(bill, "/close")).empty());
    EXPECT_TRUE(reports.empty());
}

TEST_F(CollectPaymentStepTest, TheFullPageIsFollowedByAFreshBill) {
    const Bill bill = orderBill(131, 990);
    CollectPaymentStepState& shown = step(131);
    shown.fullPage();
    // Waits for the report and not for busy() to end, because the report follows only after the
    // page has returned and the bill has been read again.
    ASSERT_TRUE(waitOn(shown, [&] { return !reports.empty(); }));
    EXPECT_EQ(pages, 1);
    // The payment happened outside the step, so this one GET is how it finds out that nothing is
    // left.
    EXPECT_EQ(sent("GET", billPath(bill, "")).size(), 1u);
    EXPECT_EQ(reports, std::vector<QString>{QStringLiteral("Paid · nothing to collect")});
}

TEST_F(CollectPaymentStepTest, AFailedOpenOffersRetry) {
    orderBill(132, 500);
    // Laid after the order's bill exists, so that the single failure is spent on the step's own
    // attempt to open it.
    failNext(QStringLiteral("/api/t/biz_bakery/in-person/bills"), 500);
    CollectPaymentStepState& shown = step(132);
    EXPECT_FALSE(shown.hasBill());
    EXPECT_EQ(shown.error(), QStringLiteral("Not recorded."));
    shown.retry();
    ASSERT_TRUE(settled());
    EXPECT_TRUE(shown.hasBill());
    EXPECT_TRUE(shown.error().isEmpty());
}

TEST_F(CollectPaymentStepTest, PersianKeepsAmountsLeftToRightInPersianDigits) {
    const Bill bill = orderBill(133, 1250);
    run(PayInPersonBills::cash(api(), kTenant, bill.id, 500, newPaymentRequest()));
    CollectPaymentStepState& shown = step(133, QStringLiteral("faDigits"));
    // The pound sign, 7, the Arabic decimal separator, 5 and 0 between the isolate marks: the 750
    // pence left of 1250 once 500 are paid. The marks keep the amount in order within
    // right-to-left text.
    const QString isolated = QStringLiteral("\u2066£\u06F7\u066B\u06F5\u06F0\u2069");
    EXPECT_TRUE(shown.leftText().contains(isolated)) << shown.leftText().toStdString();
    EXPECT_TRUE(shown.paidText().contains(QStringLiteral("\u2066£\u06F5\u2069")))
        << shown.paidText().toStdString();
}

TEST_F(CollectPaymentStepTest, AnswersAfterTheStepWentAreDropped) {
    const Bill bill = orderBill(134, 450);
    CollectPaymentStepState& shown = step(134);
    shown.cash();
    // Hidden while the request is still on its way, so the answer comes to a step that is no
    // longer shown.
    shown.hide();
    // Watches the ledger instead of the step, since what matters is that the money was recorded.
    // Waiting this way keeps the event loop running, without which the request would not go out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ledger().size() == 1u; }, 10'000));
    // The money was taken, but nothing is told to a hand-over that no longer shows the step.
    EXPECT_TRUE(reports.empty());
}

} // namespace collect_cases
} // namespace
} // namespace brenvik::pay_in_person_testing
