/*
 * Tests the row of actions under an order, from its rules up to the pages it opens. The first
 * tests ask the static functions of ManageOrderButtonState about hand-made orders and workspaces,
 * with no window. The later ones load the QML row, first without a session and then signed in, and
 * find each button by a name that ends in the order's id. In the signed-in fixture
 * ManagementPage::open is swapped for a recorder, so pressing "Manage order" leaves a title and
 * link to inspect.
 */
#include "brenvik_app/src/cloud/business/hub/manage_order_button.h"

#include "brenvik_app/src/cloud/business/hub/tests/hub_views_fixture.h"
#include "brenvik_app/src/cloud/settings/website/management_page.h"
#include "brenvik_app/src/cloud/ui/tests/account_view_fixture.h"
#include "brenvik_app/src/workspace.h"

#include <QTest>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace brenvik {
namespace {

using State = ManageOrderButtonState;

// The id and app id are QVariants because their type is part of what is tested: a number, a text
// or nothing.
QVariantMap order(QVariant id, QVariant app, QString table) {
    return QVariantMap{{QStringLiteral("id"), std::move(id)},
                       {QStringLiteral("app_id"), std::move(app)},
                       {QStringLiteral("table"), std::move(table)}};
}

// The role is the same for each workspace made here, so the cases differ by their permissions
// alone.
Workspace memberWith(QSet<QString> permissions) {
    Workspace workspace;
    workspace.role = QStringLiteral("member");
    workspace.permissions = std::move(permissions);
    return workspace;
}

// The part reads order:table:id. The table is percent-encoded so that a separator in its name
// cannot be taken for one of the part's own: "a:b/c?d#e f" becomes "a%3Ab%2Fc%3Fd%23e%20f".
TEST(ManageOrderButton, ThePartTakesAWholeNumberIdAndEncodesTheTable) {
    struct Case {
        const char* name;
        QVariant id;
        QString table;
        std::optional<QString> part;
    };
    // A numeric text is trimmed, so " 42 " gives 42. An id that is not wholly a number gives no
    // part: 4.5 is not cut to 4, nor is "12:t:settings" read as 12.
    const std::vector<Case> cases = {
        {"a number", 17, QStringLiteral("orders"), QStringLiteral("order:orders:17")},
        {"a numeric text", QStringLiteral(" 42 "), QStringLiteral("orders"),
         QStringLiteral("order:orders:42")},
        {"a table with separators", 5, QStringLiteral("a:b/c?d#e f"),
         QStringLiteral("order:a%3Ab%2Fc%3Fd%23e%20f:5")},
        {"a text id", QStringLiteral("A12"), QStringLiteral("orders"), std::nullopt},
        {"an id with a part", QStringLiteral("12:t:settings"), QStringLiteral("orders"), std::nullopt},
        {"a fraction", 4.5, QStringLiteral("orders"), std::nullopt},
        {"no id", QVariant(), QStringLiteral("orders"), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(State::managementPart(order(c.id, 3, c.table)), c.part) << c.name;
    // The title's digits follow the wording too: 17 is written ۱۷ for "faDigits".
    EXPECT_EQ(State::managementTitle(QStringLiteral("en"), 17), QStringLiteral("Order 17"));
    EXPECT_EQ(State::managementTitle(QStringLiteral("faDigits"), 17), QString::fromUtf8("سفارش ۱۷"));
}

TEST(ManageOrderButton, ShowsOnlyToWebsiteManagersOfAnOrderWithAnAppAndAReadableId) {
    const Workspace manager = memberWith({QStringLiteral("website_manage")});
    const Workspace ordersOnly = memberWith({QStringLiteral("website_orders")});
    const Workspace neither = memberWith({QStringLiteral("payments")});
    // Workspaces are held by pointer so that a case can pass null for having none.
    struct Case {
        const char* name;
        const Workspace* workspace;
        QVariantMap order;
        bool row;
        bool manage;
        bool messages;
        // The call button itself still needs an order the engine can call about.
        bool problemCall;
    };
    // In these cases the row shows exactly when at least one of its three actions does. For id A12
    // a manager keeps the row because of the problem call alone; with just the orders permission
    // it is the messages that keep it. An app id must be a number: the text "3" hides everything,
    // although a numeric text is accepted as an order id.
    const std::vector<Case> cases = {
        {"a manager", &manager, order(17, 3, QStringLiteral("orders")), true, true, true, true},
        {"a manager, id A12", &manager, order(QStringLiteral("A12"), 3, QStringLiteral("orders")), true,
         false, false, true},
        {"website orders only", &ordersOnly, order(17, 3, QStringLiteral("orders")), true, false, true,
         false},
        {"neither permission", &neither, order(17, 3, QStringLiteral("orders")), false, false, false, false},
        {"an app id that is text", &manager, order(17, QStringLiteral("3"), QStringLiteral("orders")), false,
         false, false, false},
        {"no workspace", nullptr, order(17, 3, QStringLiteral("orders")), false, false, false, false},
    };
    // Each rule is asked separately, and the case's name in the message tells which row failed.
    for (const Case& c : cases) {
        EXPECT_EQ(State::rowShown(c.workspace, c.order), c.row) << c.name;
        EXPECT_EQ(State::manageShownFor(c.workspace, c.order), c.manage) << c.name;
        EXPECT_EQ(State::messagesShownFor(c.workspace, c.order), c.messages) << c.name;
        EXPECT_EQ(State::problemCallShownFor(c.workspace, c.order), c.problemCall) << c.name;
    }
}

class ManageOrderButtonView : public hub_testing::HubViewsTest {};

TEST_F(ManageOrderButtonView, WithoutASessionTheRowTakesNoRoom) {
    // The order is complete, with a number for its id and its app, so it is the lack of a session
    // that hides the row.
    ASSERT_TRUE(load(QStringLiteral("Item { ManageOrderButton { objectName: \"row\"; width: 300\n"
                                    "  order: ({id: 17, app_id: 3, table: \"orders\"}) } }"),
                     {320, 80}));
    EXPECT_FALSE(valueOf(QStringLiteral("row"), "visible").toBool());
    // The height is checked besides `visible`, as an invisible item can keep its size and a parent
    // that goes by that size would leave a gap.
    EXPECT_EQ(valueOf(QStringLiteral("row"), "height").toReal(), 0);
    EXPECT_EQ(shown(QStringLiteral("manage-order-17")), nullptr);
}

// The row under an order for a signed-in website manager of the bakery (whose site 7 the cloud knows).
class ManageOrderButtonSession : public account_testing::AccountViewTest {
protected:
    // ManagementPage::open is static and shared by the whole program, so the real opener is kept
    // for TearDown to put back.
    void SetUp() override {
        _opener = ManagementPage::open;
        // Opens nothing and finishes at once. It captures this fixture, so it must not stay
        // installed after the test.
        ManagementPage::open = [this](QPointer<QQuickItem>, QString link, QString title,
                                      ManagementPage::Relink) -> QCoro::Task<void> {
            // Stored as title and then link, the reverse of the parameters' order: `first` is the
            // title and `second` the link.
            opened.emplace_back(std::move(title), std::move(link));
            co_return;
        };
    }
    void TearDown() override {
        // Put back before the base class tears down, so nothing called from there or from a later
        // test reaches a fixture that is gone.
        ManagementPage::open = std::move(_opener);
        AccountViewTest::TearDown();
    }

    // One entry for each opening, in order, which tests read after pressing a button.
    std::vector<std::pair<QString, QString>> opened;

private:
    // The real opener, held here between SetUp and TearDown.
    ManagementPage::Opener _opener;
};

TEST_F(ManageOrderButtonSession, ManageOrderOpensTheOrdersPlaceWithItsTableEncoded) {
    signInToWorkspace(QStringLiteral("acct_owner"), QStringLiteral("biz_bakery"));
    QQuickItem* view = show(QStringLiteral("ManageOrderButton"), QStringLiteral("en"), {}, {420, 120});
    ASSERT_NE(view, nullptr);
    // The id is a numeric text and the app id a double, and both are accepted. The table shows the
    // two rounds of encoding: "a:b" becomes "a%3Ab" inside the part "order:a%3Ab:17", and encoding
    // the whole part for the link turns that into "order%3Aa%253Ab%3A17".
    view->setProperty("order", QVariantMap{{QStringLiteral("id"), QStringLiteral("17")},
                                           {QStringLiteral("app_id"), 7.0},
                                           {QStringLiteral("table"), QStringLiteral("a:b")}});
    ASSERT_TRUE(press(QStringLiteral("manage-order-17")));
    // The press returns before the page is opened, so the test waits for the recorder. On a
    // timeout the failure prints the snack text.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !opened.empty(); }, 10'000)) << snackText().toStdString();
    EXPECT_EQ(opened.front().first, QStringLiteral("Order 17"));
    // The whole place is encoded into the fragment once more, so the table's own colon stays inside it.
    EXPECT_TRUE(opened.front().second.endsWith(QStringLiteral("#order%3Aa%253Ab%3A17")))
        << opened.front().second.toStdString();

    // An order id that is no whole number leaves the button out.
    view->setProperty("order", QVariantMap{{QStringLiteral("id"), QStringLiteral("A12")},
                                           {QStringLiteral("app_id"), 7.0},
                                           {QStringLiteral("table"), QStringLiteral("orders")}});
    // Both names are checked: no button may appear for the new id, and the one for the earlier
    // order has to be gone.
    EXPECT_FALSE(shownNow(QStringLiteral("manage-order-A12")));
    EXPECT_FALSE(shownNow(QStringLiteral("manage-order-17")));
}

// For a website manager the row offers the call about a problem between the thread and "Manage order", for an
// order the engine can call about only.
TEST_F(ManageOrderButtonSession, TheProblemCallSitsBetweenMessagesAndManageForACallableOrder) {
    signInToWorkspace(QStringLiteral("acct_owner"), QStringLiteral("biz_bakery"));
    // The row sits inside the page host's home component, as it needs the host for its `pages`. An
    // empty QtObject is enough of an engine for the call button to show.
    QQuickItem* host = harness->load(
        QStringLiteral("HubPages { id: host; objectName: \"host\"; width: parent.width; height: 300\n"
                       "  home: Component { Item { ManageOrderButton { objectName: \"row\"; width: 800;\n"
                       "    pages: host; engine: QtObject {} } } } }"),
        {900, 340});
    ASSERT_NE(host, nullptr) << harness->errors().toStdString();
    QQuickItem* row = item(QStringLiteral("row"));
    ASSERT_NE(row, nullptr);
    // Set from C++ because the document is loaded through the harness directly, and its QML leaves
    // the session out.
    row->setProperty("session", QVariant::fromValue<QObject*>(session.get()));
    QVariantMap callable{{QStringLiteral("id"), 42.0},
                         {QStringLiteral("app_id"), 1.0},
                         {QStringLiteral("table"), QStringLiteral("orders")},
                         {QStringLiteral("callable"), true}};
    row->setProperty("order", callable);
    // The button does not have to be there as soon as the order is set, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownNow(QStringLiteral("call-customer-42")); }, 10'000));
    // The row lays out when it is drawn.
    harness->grab();
    QQuickItem* messages = item(QStringLiteral("order-messages-42"));
    QQuickItem* call = item(QStringLiteral("call-customer-42"));
    QQuickItem* manage = item(QStringLiteral("manage-order-42"));
    // Ends the test if a button is missing, since the pointers are used unchecked below.
    ASSERT_TRUE(messages && call && manage);
    EXPECT_EQ(call->property("label"), QStringLiteral("Call the customer"));
    // In reading order, whether the row wraps or not.
    const auto place = [](QQuickItem* button) {
        // A pair compares y first and x only on a tie. A button wrapped to the next line, at x 0
        // and y 56, thus comes after one at x 500 and y 0.
        const QPointF at = button->mapToScene({0, 0});
        return std::pair(at.y(), at.x());
    };
    EXPECT_LT(place(messages), place(call));
    EXPECT_LT(place(call), place(manage));

    // An order the engine marked as not callable offers no call.
    callable.insert(QStringLiteral("callable"), false);
    // The row got its own copy of the map, so changing `callable` here has no effect until the map
    // is set again.
    row->setProperty("order", callable);
    EXPECT_FALSE(shownNow(QStringLiteral("call-customer-42")));
    // The rest of the row stays, so it is the call alone that went away.
    EXPECT_TRUE(shownNow(QStringLiteral("manage-order-42")));
}

// "Order messages" opens the business's side of the order's thread on the hub's page host: the thread of that
// app and order, fetched without a guest's token, with the staff's ready-made messages.
TEST_F(ManageOrderButtonSession, OrderMessagesOpensTheThreadOfThatOrderOnThePageHost) {
    signInToWorkspace(QStringLiteral("acct_owner"), QStringLiteral("biz_bakery"));
    // Drops the requests made while signing in, so that those looked at below come from the row
    // and the page it opens.
    cloud->clearRequests();
    QQuickItem* host = harness->load(
        QStringLiteral("HubPages { id: host; objectName: \"host\"; width: parent.width; height: 620\n"
                       "  home: Component { Item { ManageOrderButton { objectName: \"row\"; width: 400;\n"
                       "    pages: host } } } }"),
        {900, 660});
    ASSERT_NE(host, nullptr) << harness->errors().toStdString();
    QQuickItem* row = item(QStringLiteral("row"));
    ASSERT_NE(row, nullptr);
    row->setProperty("session", QVariant::fromValue<QObject*>(session.get()));
    row->setProperty("order", QVariantMap{{QStringLiteral("id"), QStringLiteral("42")},
                                          {QStringLiteral("app_id"), 1.0},
                                          {QStringLiteral("table"), QStringLiteral("orders")}});
    ASSERT_TRUE(press(QStringLiteral("order-messages-42")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownNow(QStringLiteral("order-contact-page")); }, 10'000));
    // Made of the workspace, the app and the order. The app id is set as 1.0 and has to appear in
    // the path as plain 1.
    const QString thread = QStringLiteral("/api/t/biz_bakery/orders/1/42/messages");
    // Showing the page and fetching its thread are waited for separately, as the page can be up
    // before the request is sent.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sent("GET", thread).empty(); }, 10'000));
    // A request without a query falls back to an empty object, so the check for "t" works either
    // way.
    EXPECT_FALSE(sent("GET", thread).front().value("query", Json::object()).contains("t"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownNow(QStringLiteral("contact-chip-allergies")); }, 10'000));

    // An order id that is no whole number offers no thread.
    row->setProperty("order", QVariantMap{{QStringLiteral("id"), QStringLiteral("A12")},
                                          {QStringLiteral("app_id"), 1.0},
                                          {QStringLiteral("table"), QStringLiteral("orders")}});
    EXPECT_EQ(item(QStringLiteral("order-messages-A12")), nullptr);
}

} // namespace
} // namespace brenvik
