// The pay-in-person page as the hub opens it for a sale at the till: the bill is made from the sale, cash
// takes what is left and the receipt follows; the screen going away ends its page.

#include "brenvik_app/src/cloud/pay_in_person/pay_in_person_screen.h"

#include "brenvik_app/src/cloud/pay_in_person/pay_in_person_page.h"
#include "brenvik_app/src/cloud/pay_in_person/tests/pay_in_person_fixture.h"

#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

using namespace pay_in_person_testing;

class PayInPersonScreenTest : public PayInPersonTest {};

TEST_F(PayInPersonScreenTest, ATillSaleOpensItsBillAndCashTakesWhatIsLeft) {
    // The view is handed the session once it is loaded, after the sale: the bill is made then.
    ASSERT_TRUE(
        harness->load(QStringLiteral("PayInPersonScreen { objectName: \"view\"; width: 600; height: 780; "
                                     "pence: 1250; description: \"Sale at the till\"; app: 3 }"),
                      {640, 820}))
        << harness->errors().toStdString();
    QQuickItem* screen = item(QStringLiteral("view"));
    ASSERT_NE(screen, nullptr);
    screen->setProperty("session", QVariant::fromValue<QObject*>(session.get()));
    auto* state = screen->property("state").value<PayInPersonScreenState*>();
    ASSERT_NE(state, nullptr);
    ASSERT_NE(state->page(), nullptr);
    PayInPersonPage* page = state->page();
    ASSERT_TRUE(waitOn(*page, [page] { return page->currentBill() && !page->actions()->busy(); }));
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

} // namespace
} // namespace brenvik
