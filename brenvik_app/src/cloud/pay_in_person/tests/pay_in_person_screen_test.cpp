// The pay-in-person page as the hub opens it for a sale at the till and as an order's "Take payment" opens
// it: the bill is made from the sale or found for the order, cash takes what is left and the receipt follows;
// the screen going away ends its page.

#include "brenvik_app/src/cloud/pay_in_person/pay_in_person_screen.h"

#include "brenvik_app/src/cloud/business/orders/take_order_payment.h"
#include "brenvik_app/src/cloud/pay_in_person/order_payment_page.h"
#include "brenvik_app/src/cloud/pay_in_person/pay_in_person_page.h"
#include "brenvik_app/src/cloud/pay_in_person/tests/pay_in_person_fixture.h"

#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace pay_in_person_testing;

class PayInPersonScreenTest : public PayInPersonTest {
protected:
    // The screen with those properties, handed the session once it is loaded; its page once the bill is
    // there, null when it never comes.
    PayInPersonPage* showScreen(const QString& properties) {
        const bool loaded = harness->load(
            QStringLiteral("PayInPersonScreen { objectName: \"view\"; width: 600; height: 780; %1 }")
                .arg(properties),
            {640, 820});
        EXPECT_TRUE(loaded) << harness->errors().toStdString();
        QQuickItem* screen = loaded ? item(QStringLiteral("view")) : nullptr;
        if (!screen)
            return nullptr;
        screen->setProperty("session", QVariant::fromValue<QObject*>(session.get()));
        auto* state = screen->property("state").value<PayInPersonScreenState*>();
        PayInPersonPage* page = state ? state->page() : nullptr;
        if (!page || !waitOn(*page, [page] { return page->currentBill() && !page->actions()->busy(); }))
            return nullptr;
        return page;
    }
};

TEST_F(PayInPersonScreenTest, ATillSaleOpensItsBillAndCashTakesWhatIsLeft) {
    // The view is handed the session once it is loaded, after the sale: the bill is made then.
    PayInPersonPage* page =
        showScreen(QStringLiteral("pence: 1250; description: \"Sale at the till\"; app: 3"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->currentBill()->description, QStringLiteral("Sale at the till"));
    EXPECT_EQ(page->currentBill()->duePence, 1250);
    EXPECT_EQ(textOf(QStringLiteral("pay-title")), QStringLiteral("Sale at the till"));

    ASSERT_TRUE(press(QStringLiteral("pay-cash")));
    ASSERT_TRUE(waitOn(*page, [page] { return page->currentBill() && page->currentBill()->leftPence == 0; }));
    EXPECT_EQ(page->currentBill()->status, QStringLiteral("paid"));
    EXPECT_TRUE(waitShown(QStringLiteral("bill-receipt")));
    const Json moved = ledger();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0]["kind"], "cash");
    EXPECT_EQ(moved[0]["amount_pence"], 1250);
}

TEST_F(PayInPersonScreenTest, WithoutPenceNoPageIsMadeAndWithoutItsSessionThePageGoes) {
    PayInPersonScreenState state;
    state.setDescription(QStringLiteral("Sale at the till"));
    state.setSessionObject(session.get());
    EXPECT_EQ(state.page(), nullptr) << "no pence, no sale";
    state.setPence(QStringLiteral("5.00"));
    EXPECT_EQ(state.page(), nullptr) << "pence are a number";
    state.setPence(500);
    ASSERT_NE(state.page(), nullptr);
    // Nothing left on its way when the session goes.
    PayInPersonPage* made = state.page();
    ASSERT_TRUE(waitOn(*made, [made] { return made->currentBill() && !made->actions()->busy(); }));
    // The page holds the session's client: a screen without its session lets the page go.
    QPointer<QObject> page(state.pageObject());
    state.setSessionObject(nullptr);
    EXPECT_EQ(state.page(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&page] { return page.isNull(); }, 5000));
}

TEST_F(PayInPersonScreenTest, AnOrdersScreenOpensTheOrdersBill) {
    const Bill open = orderBill(41, 1250);
    cloud->clearRequests();
    PayInPersonPage* page = showScreen(QStringLiteral("order: 41; app: 3"));
    ASSERT_NE(page, nullptr);
    // The order's open bill, asked for by the order, not a new sale.
    EXPECT_EQ(page->currentBill()->id, open.id);
    EXPECT_EQ(page->currentBill()->leftPence, 1250);
    const std::vector<Json> made = sent("POST", QStringLiteral("/api/t/biz_bakery/in-person/bills"));
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]["body"].dump(), R"({"app":3,"runtime_order":41})");
}

class OrderPaymentPageTest : public PayInPersonTest {
protected:
    void TearDown() override {
        setTakePaymentOpener({});
        PayInPersonTest::TearDown();
    }
};

TEST_F(OrderPaymentPageTest, TakePaymentOpensThePageOnTheOrdersBillOverTheWindow) {
    orderBill(41, 1250);
    installOrderPaymentPage();
    ASSERT_TRUE(harness->load(QStringLiteral("Item { objectName: \"row\"; property QtObject session: null; "
                                             "anchors.fill: parent }"),
                              {640, 820}))
        << harness->errors().toStdString();
    QQuickItem* row = item(QStringLiteral("row"));
    ASSERT_NE(row, nullptr);
    row->setProperty("session", QVariant::fromValue<QObject*>(session.get()));
    TakePaymentRequest request;
    request.api = &api();
    request.tenant = kTenant;
    request.appId = kApp;
    request.orderId = 41;
    request.title = QStringLiteral("Order #41");
    openTakePayment(row, request);
    ASSERT_TRUE(waitShown(QStringLiteral("in-person-screen")));
    auto* state =
        item(QStringLiteral("in-person-screen"))->property("state").value<PayInPersonScreenState*>();
    ASSERT_TRUE(state && state->page());
    PayInPersonPage* page = state->page();
    ASSERT_TRUE(waitOn(*page, [page] { return page->currentBill() && !page->actions()->busy(); }));
    EXPECT_EQ(page->currentBill()->leftPence, 1250);
}

} // namespace
} // namespace brenvik
