// The order messages page's state against the cloud stand-in: the thread fetched through its own client made
// from the session, a message sent, a swap accepted with its payment handed to the browser, and the guest's
// e-mail code confirmed so that the page shows the address verified.

#include "brenvik_app/src/order_contact/guest_order_email_card.h"
#include "brenvik_app/src/order_contact/order_contact_page_state.h"
#include "brenvik_app/src/order_contact/tests/order_contact_fixture.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace brenvik::order_contact_testing {
namespace {

class OrderContactPageStandinTest : public OrderContactTest {
protected:
    // A page over its own client of the bakery's order, as an opener configures it.
    void openPage(OrderContactPageState& page, bool guest) {
        page.setUrlOpener([this](const QUrl& url) {
            opened.push_back(url);
            return true;
        });
        page.setGuestView(guest);
        page.setTenant(kContactTenant);
        page.setApp(kContactApp);
        page.setOrder(kContactOrder);
        page.setSessionObject(session.get());
        page.start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !page.loading(); }, 10000));
    }

    std::vector<QUrl> opened{};
};

TEST_F(OrderContactPageStandinTest, TheBusinessSendsAMessageAndSeesItAfterTheReload) {
    readyOwner();
    OrderContactPageState page;
    openPage(page, false);
    EXPECT_TRUE(page.canContact());
    EXPECT_TRUE(page.emptyShown());
    page.field()->setText(QStringLiteral("  Your bread is in the oven.  "));
    ASSERT_TRUE(runTask(page.sendNow(std::nullopt))) << page.error().toStdString();
    EXPECT_EQ(page.field()->text(), QString());
    ASSERT_EQ(page.messages()->rowCount(), 1);
    EXPECT_EQ(page.messages()->rows()[0].body, QStringLiteral("Your bread is in the oven."));
    const auto posts = contactRequests("POST", "/orders/1/42/messages");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].at("body").at("body"), "Your bread is in the oven.");
    for (const Json& request : cloud->requests())
        EXPECT_FALSE(request.value("query", Json::object()).contains("t")) << request.dump();

    // A ready-made message is worded by the service.
    ASSERT_TRUE(runTask(page.sendNow(QStringLiteral("late"))));
    ASSERT_EQ(page.messages()->rowCount(), 2);
    EXPECT_EQ(page.messages()->rows()[1].body, QStringLiteral("Your order will be about 10 minutes late."));
}

TEST_F(OrderContactPageStandinTest, TheGuestAcceptsASwapAndIsSentToPay) {
    readyOwner();
    const qint64 id = proposeSwap(Json{{"checkout_url", "https://pay.test/checkout/42"}});
    ASSERT_GT(id, 0);
    OrderContactPageState page;
    openPage(page, true);
    ASSERT_EQ(page.messages()->rowCount(), 1);
    const auto before = page.messages()->rows()[0];
    EXPECT_EQ(before.itemLines, QStringList{QStringLiteral("2 × Spelt loaf")});
    EXPECT_EQ(before.totalLine, QStringLiteral("New total: £12.50 · Difference: £1.50"));
    EXPECT_EQ(before.acceptLabel, QStringLiteral("Accept swap"));
    QSignalSpy told(&page, &OrderContactPageState::statusShown);
    ASSERT_TRUE(runTask(page.acceptNow(before.messageId))) << page.error().toStdString();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("https://pay.test/checkout/42")));
    ASSERT_EQ(told.count(), 1);
    EXPECT_TRUE(told[0][0].toString().startsWith(QStringLiteral("The changes are approved.")));
    // The reload shows the proposal accepted and waiting for its payment.
    EXPECT_EQ(page.messages()->rows()[0].acceptLabel, QStringLiteral("Pay difference"));

    // Once contact has ended the acceptance is refused with its own sentence.
    closeContact();
    ASSERT_FALSE(runTask(page.acceptNow(before.messageId)));
    EXPECT_EQ(page.error(), QStringLiteral("Contact is closed for this order."));
    runTask(page.refreshNow());
    EXPECT_TRUE(page.closedShown());
    EXPECT_FALSE(page.composerShown());
}

TEST_F(OrderContactPageStandinTest, TheGuestConfirmsTheEmailAndThePageShowsItVerified) {
    readyOwner();
    OrderContactPageState page;
    openPage(page, true);
    ASSERT_TRUE(page.emailCardShown());
    EXPECT_FALSE(page.emailVerifiedShown());
    GuestOrderEmailCard card;
    page.bindEmailCard(&card);
    runTask(card.run(false));
    ASSERT_TRUE(card.sent()) << card.error().toStdString();
    card.setCode(QString::fromStdString(contactCodes().value("email_code", std::string())));
    const int fetches = int(contactRequests("GET", "/orders/1/42/messages").size());
    runTask(card.run(true));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.emailVerifiedShown(); }, 10000));
    EXPECT_FALSE(page.emailCardShown());
    EXPECT_GT(int(contactRequests("GET", "/orders/1/42/messages").size()), fetches);
}

} // namespace
} // namespace brenvik::order_contact_testing
