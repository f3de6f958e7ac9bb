// The order bill screens as a person sees them, over the cloud stand-in: the opener's two questions, the
// finish-order-payment dialog and the collect step inside a stand-in of the driver's hand-over. Each is
// driven by its keyed controls and pictured in light, dark and Persian right to left.

#include "brenvik_app/src/cloud/pay_in_person/collect_payment_step.h"
#include "brenvik_app/src/cloud/pay_in_person/finish_order_payment.h"
#include "brenvik_app/src/cloud/pay_in_person/order_bill_opener.h"

#include "brenvik_app/src/cloud/pay_in_person/tests/pay_in_person_fixture.h"
#include "harlune_ui/testing/view_tasks.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace brenvik::pay_in_person_testing {
namespace {
namespace order_bill_view_cases {

using harlune::ui::testing::Look;
using harlune::ui::testing::startTask;
using platform::testing::CloudStandin;

struct Shot {
    const char* suffix;
    const char* wording;
    Look look;
};
// The two flags of the look are dark and right to left. Tests that run once use the first entry,
// the plain English one, so its place matters.
const Shot kShots[] = {{"light", "en", {}}, {"dark", "en", {true, false}}, {"fa", "fa", {false, true}}};

// Opens the order's bill with no questions. No amount is sent, since the tests have already made
// the bill with orderBill and the order keeps it; the api pointer has to stay valid until the task
// ends.
QCoro::Task<Bill> viewTestOpen(ControlApi* api, qint64 order) {
    BillRequest request;
    request.app = kApp;
    request.runtimeOrder = order;
    auto creating = InPersonApi::createBill(*api, kTenant, request);
    Bill bill = co_await std::move(creating);
    co_return bill;
}

class OrderBillViewsTest : public PayInPersonTest {
protected:
    // A page of the wording for the dialogs to open over.
    QQuickItem* page(const Shot& shot, const QVariantMap& context = {}, const QString& inside = {}) {
        // Both arguments are put in by one arg call, so a percent sign in the inner QML is left
        // alone. The inner text has to close its own braces; the last brace here closes the Item.
        const QString body = QStringLiteral("Item { objectName: \"view\"; width: parent.width; height: 760; "
                                            "property string wording: \"%1\"\n%2 }")
                                 .arg(QString::fromLatin1(shot.wording), inside);
        // Taking a new harness destroys the previous page, so item pointers found on it are dead
        // from here on.
        harness = std::make_unique<harlune::ui::testing::ViewHarness>(
            QStringList{QStringLiteral("Harlune.Ui"), QStringLiteral(PAGE_QML_MODULE)});
        // ASSERT macros need a void function, so a failed load is just recorded here and the
        // callers check the returned item.
        EXPECT_TRUE(harness->load(body, {640, 820}, shot.look, context)) << harness->errors().toStdString();
        return harness->find(QStringLiteral("view"));
    }
    void refuseNext(const char* code, const char* message) {
        CloudStandin::Fault fault =
            answerWith(QStringLiteral("/api/t/biz_bakery/in-person/bills"), 409,
                       Json{{"error", Json{{"code", code}, {"message", message}}}}, "POST");
        fault.count = 1;
        cloud->fault(fault);
    }
};

TEST_F(OrderBillViewsTest, TheOpenerAsksBothQuestionsThroughItsDialogs) {
    qint64 order = 200;
    for (const Shot& shot : kShots) {
        SCOPED_TRACE(shot.suffix);
        QQuickItem* view = page(shot);
        ASSERT_TRUE(view);
        refuseNext("platform_payment_unknown", "Was order 201 paid on Deliveroo?");
        refuseNext("amount_required", "This order has no total.");
        // startTask returns while the opener is still waiting for an answer, which leaves the test
        // free to press the dialog's buttons.
        auto opened = startTask(openOrderBill(view, api(), kTenant, kApp, ++order));

        ASSERT_TRUE(waitShown(QStringLiteral("platform-payment-question")));
        if (QLatin1String(shot.wording) == QLatin1String("en")) {
            EXPECT_EQ(textOf(QStringLiteral("platform-payment-question")),
                      QStringLiteral("Was order 201 paid on Deliveroo?"));
        }
        savePicture(QStringLiteral("order_bill_platform_") + QString::fromLatin1(shot.suffix));
        ASSERT_TRUE(press(QStringLiteral("platform-unpaid")));

        ASSERT_TRUE(waitShown(QStringLiteral("collect-amount")));
        type(QStringLiteral("collect-amount"), QStringLiteral("18.5x0"));
        EXPECT_EQ(textOf(QStringLiteral("collect-amount")), QStringLiteral("18.50"));
        // Not offered until the amount is confirmed.
        EXPECT_FALSE(item(QStringLiteral("collect-ok"))->isEnabled());
        ASSERT_TRUE(press(QStringLiteral("collect-confirm")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return item(QStringLiteral("collect-ok"))->isEnabled(); }, 5000));
        savePicture(QStringLiteral("order_bill_amount_") + QString::fromLatin1(shot.suffix));
        ASSERT_TRUE(press(QStringLiteral("collect-ok")));

        ASSERT_TRUE(QTest::qWaitFor([&] { return opened.done(); }, 10'000));
        EXPECT_EQ((*opened.result)->leftPence, 1850);
        const std::vector<Json> creates = sent("POST", QStringLiteral("/api/t/biz_bakery/in-person/bills"));
        // Calling back() on an empty vector is undefined. The last request is the accepted one,
        // after the two refusals, so it has to carry both answers.
        ASSERT_FALSE(creates.empty());
        EXPECT_EQ(creates.back()["body"]["platform_payment"], "unpaid");
        EXPECT_EQ(creates.back()["body"]["confirm_amount"], true);
        cloud->clearRequests();
    }
}

TEST_F(OrderBillViewsTest, TheFinishDialogTakesCashBeforeTheStatusChange) {
    qint64 order = 210;
    for (const Shot& shot : kShots) {
        SCOPED_TRACE(shot.suffix);
        orderBill(++order, 1250);
        QQuickItem* view = page(shot);
        ASSERT_TRUE(view);
        // With 1250 pence left to pay in person and the wanted status among the finished ones,
        // this record makes the dialog open. Its figure matches the bill made above.
        const Json record{{"id", order},
                          {"status", "ready"},
                          {"pay_in_person", true},
                          {"finished_statuses", Json::array({"collected"})},
                          {"in_person_left_pence", 1250}};
        auto asked =
            startTask(finishOrderPayment(view, api(), kTenant, kApp, record, QStringLiteral("collected")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return shownNow(QStringLiteral("finish-payment-cash")); }, 10'000));
        if (QLatin1String(shot.wording) == QLatin1String("en")) {
            EXPECT_EQ(textOf(QStringLiteral("finish-payment-cash")), QStringLiteral("Paid by cash £12.50"));
        }
        savePicture(QStringLiteral("order_bill_finish_") + QString::fromLatin1(shot.suffix));
        ASSERT_TRUE(press(QStringLiteral("finish-payment-cash")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return asked.done(); }, 10'000));
        // True tells the caller to go on with the status change; cancelling gives false, as the
        // next test shows.
        EXPECT_TRUE(**asked.result);
        EXPECT_TRUE(waitGone(QStringLiteral("finish-payment-dialog")));
    }
    // The ledger is not cleared between the looks: three looks with one cash payment each make 3
    // entries, and making the bills adds none.
    EXPECT_EQ(ledger().size(), 3u);
}

TEST_F(OrderBillViewsTest, TheFinishDialogCancelLeavesTheStatusAndAFailureShowsItsRetryLine) {
    const Bill bill = orderBill(220, 900);
    QQuickItem* view = page(kShots[0]);
    ASSERT_TRUE(view);
    // The fault answers in place of the cash request for this one bill, so the payment is not
    // carried out and the ledger is still empty at the end.
    CloudStandin::Fault fault = answerWith(
        QStringLiteral("/api/t/biz_bakery/in-person/bills/") + bill.id + QStringLiteral("/cash"), 500,
        Json{{"error", Json{{"code", "down"}, {"message", "Payments are down for a moment."}}}}, "POST");
    fault.count = 1;
    cloud->fault(fault);
    const Json record{{"id", 220},
                      {"status", "ready"},
                      {"pay_in_person", true},
                      {"finished_statuses", Json::array({"collected"})},
                      {"in_person_left_pence", 900}};
    auto asked =
        startTask(finishOrderPayment(view, api(), kTenant, kApp, record, QStringLiteral("collected")));
    ASSERT_TRUE(press(QStringLiteral("finish-payment-cash")));
    ASSERT_TRUE(waitShown(QStringLiteral("finish-payment-error")));
    EXPECT_TRUE(shownNow(QStringLiteral("finish-payment-retry-first")));
    EXPECT_EQ(textOf(QStringLiteral("finish-payment-error")),
              QStringLiteral("Payments are down for a moment."));
    // After a failed cash try the other ways to settle are switched off. A 500 does not tell
    // whether the cash was recorded, so settling another way could count the same 900 pence twice.
    EXPECT_FALSE(item(QStringLiteral("finish-payment-card"))->isEnabled());
    EXPECT_FALSE(item(QStringLiteral("finish-payment-unpaid"))->isEnabled());
    savePicture(QStringLiteral("order_bill_finish_failed"));
    ASSERT_TRUE(press(QStringLiteral("finish-payment-cancel")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked.done(); }, 10'000));
    EXPECT_FALSE(**asked.result);
    EXPECT_TRUE(ledger().empty());
}

// Stands in for the hand-over flow: it shows the step while the payment is not settled, and on paid keeps the
// line as its payment badge and hides the step.
struct HandoverDouble {
    // Both pointers are set after the page is loaded, as the items do not exist before. paid()
    // uses them unchecked, so they have to be set before a payment is pressed.
    QPointer<QQuickItem> badge;
    QPointer<QQuickItem> slot;
    bool settled = false;

    void paid(const QString& line) {
        badge->setProperty("text", line);
        settled = true;
        // An inactive Loader releases its item, so the step disappears from the page. The step's
        // state is not owned by the Loader and lives on in the test.
        slot->setProperty("active", false);
    }
};

TEST_F(OrderBillViewsTest, TheCollectStepInsideTheHandOverTakesCashAndReportsIt) {
    qint64 order = 230;
    for (const Shot& shot : kShots) {
        SCOPED_TRACE(shot.suffix);
        const Bill bill = orderBill(++order, 2000);
        // 500 of the 2000 pence is paid beforehand, so the step has to show 1500 left and the part
        // already paid.
        run(PayInPersonBills::cash(api(), kTenant, bill.id, 500, newPaymentRequest()));
        // Declared before the step, whose callback refers to it: locals are destroyed in reverse
        // order, so it outlives the step.
        HandoverDouble handover;
        BillToCollect source;
        source.api = &api();
        source.tenant = kTenant;
        ControlApi* client = &api();
        const qint64 id = order;
        // The lambda is no coroutine itself. It passes copies of the client pointer and the id to
        // viewTestOpen, whose frame keeps them while the request runs, so nothing hangs on the
        // captures.
        source.open = [client, id](QQuickItem*) { return viewTestOpen(client, id); };
        auto step = std::make_unique<CollectPaymentStepState>(
            std::move(source), [&handover](QString line) { handover.paid(line); },
            QString::fromLatin1(shot.wording));
        // QML gets the state as a plain QObject pointer named collect. The page does not own it,
        // so the step has to outlive the page.
        QQuickItem* view =
            page(shot, {{QStringLiteral("collect"), QVariant::fromValue<QObject*>(step.get())}},
                 QStringLiteral(
                     "Column { width: parent.width; spacing: 12\n"
                     "  Text { objectName: \"handover-payment\"; visible: text !== \"\"; color: \"green\" }\n"
                     "  Loader { objectName: \"handover-step\"; width: parent.width; active: true\n"
                     "    sourceComponent: CollectPaymentStep { width: parent ? parent.width : 0; "
                     "step: collect } } }"));
        ASSERT_TRUE(view);
        handover.badge = item(QStringLiteral("handover-payment"));
        handover.slot = item(QStringLiteral("handover-step"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return shownNow(QStringLiteral("collect-left")); }, 10'000));
        if (QLatin1String(shot.wording) == QLatin1String("en")) {
            EXPECT_EQ(textOf(QStringLiteral("collect-left")), QStringLiteral("Collect £15"));
            EXPECT_EQ(textOf(QStringLiteral("collect-paid")), QStringLiteral("£5 of £20 paid already"));
        }
        EXPECT_FALSE(shownNow(QStringLiteral("pay-elsewhere")));
        ASSERT_TRUE(press(QStringLiteral("collect-other")));
        ASSERT_TRUE(waitShown(QStringLiteral("pay-elsewhere")));
        EXPECT_TRUE(shownNow(QStringLiteral("bill-short")));
        EXPECT_TRUE(shownNow(QStringLiteral("collect-different")));
        savePicture(QStringLiteral("order_bill_collect_") + QString::fromLatin1(shot.suffix));

        ASSERT_TRUE(press(QStringLiteral("collect-cash")));
        // Cash takes the remaining 1500 pence, which leaves nothing due; the step then calls its
        // callback, and that sets settled.
        ASSERT_TRUE(QTest::qWaitFor([&] { return handover.settled; }, 10'000));
        EXPECT_TRUE(waitGone(QStringLiteral("collect-step")));
        EXPECT_TRUE(shownNow(QStringLiteral("handover-payment")));
        if (QLatin1String(shot.wording) == QLatin1String("en")) {
            EXPECT_EQ(textOf(QStringLiteral("handover-payment")),
                      QStringLiteral("Paid · nothing to collect"));
        }
        savePicture(QStringLiteral("order_bill_collected_") + QString::fromLatin1(shot.suffix));
        // Takes the page down while the step it binds to still exists; the step is destroyed at
        // the end of this pass.
        harness.reset();
    }
}

TEST_F(OrderBillViewsTest, CardOnAnotherMachineAsksTheConfirmationFirst) {
    const Bill bill = orderBill(240, 700);
    HandoverDouble handover;
    BillToCollect source;
    source.api = &api();
    source.tenant = kTenant;
    ControlApi* client = &api();
    source.open = [client](QQuickItem*) { return viewTestOpen(client, 240); };
    auto step = std::make_unique<CollectPaymentStepState>(
        std::move(source), [&handover](QString line) { handover.paid(line); }, QStringLiteral("en"));
    QQuickItem* view =
        page(kShots[0], {{QStringLiteral("collect"), QVariant::fromValue<QObject*>(step.get())}},
             QStringLiteral("Column { width: parent.width\n"
                            "  Text { objectName: \"handover-payment\"; visible: text !== \"\" }\n"
                            "  Loader { objectName: \"handover-step\"; width: parent.width; active: true\n"
                            "    sourceComponent: CollectPaymentStep { width: parent ? parent.width : 0; "
                            "step: collect } } }"));
    ASSERT_TRUE(view);
    handover.badge = item(QStringLiteral("handover-payment"));
    handover.slot = item(QStringLiteral("handover-step"));
    ASSERT_TRUE(press(QStringLiteral("collect-other")));
    ASSERT_TRUE(press(QStringLiteral("pay-elsewhere")));
    ASSERT_TRUE(waitShown(QStringLiteral("elsewhere-confirm")));
    // The first press just brings up the confirmation: no card-elsewhere request has gone out yet.
    EXPECT_TRUE(sent("POST", QStringLiteral("/api/t/biz_bakery/in-person/bills/") + bill.id +
                                 QStringLiteral("/card-elsewhere"))
                    .empty());
    ASSERT_TRUE(press(QStringLiteral("elsewhere-confirm")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return handover.settled; }, 10'000));
    const Json money = ledger();
    // Indexing a constant JSON array past its end is undefined, so the size is asserted first. The
    // whole 700 pence due is recorded as one movement.
    ASSERT_EQ(money.size(), 1u);
    EXPECT_EQ(money[0]["kind"], "card_elsewhere");
    EXPECT_EQ(money[0]["amount_pence"], 700);
    // The step is a local and would otherwise go before the page, which belongs to the fixture.
    harness.reset();
}

} // namespace order_bill_view_cases
} // namespace
} // namespace brenvik::pay_in_person_testing
