#include "brenvik_app/src/cloud/pages/sections/section_view.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

const Json kShape = Json::parse(R"({"statuses": ["new", "preparing", "ready", "done", "cancelled"]})");

// The extra fields are written last, so they replace the defaults: passing a "type" of "Delivery"
// overrides "collection".
Json order(qint64 id, const char* status, Json extra = Json::object()) {
    Json record{{"id", id}, {"table", "orders"}, {"status", status}, {"type", "collection"}};
    for (auto& [key, value] : extra.items())
        record[key] = value;
    return record;
}

// Looks at the first block only. With no blocks, value(0) gives an invalid variant, so first() and
// columns() come back empty instead of failing.
struct Built {
    QVariantList blocks;
    QVariantMap first() const { return blocks.value(0).toMap(); }
    QVariantList columns() const { return first().value(QStringLiteral("columns")).toList(); }
    // Header keys and the ids of their cards, column by column.
    QStringList groups() const {
        QStringList shown;
        for (const QVariant& column : columns()) {
            for (const QVariant& group : column.toMap().value(QStringLiteral("groups")).toList()) {
                QStringList ids;
                for (const QVariant& card : group.toMap().value(QStringLiteral("cards")).toList())
                    ids << card.toMap().value(QStringLiteral("id")).toString();
                // A group without cards still appears, as its key with nothing after the equals
                // sign.
                shown << group.toMap().value(QStringLiteral("key")).toString() + u'=' + ids.join(u',');
            }
        }
        return shown;
    }
};

// The records are filed under app 3, so an app passed in has to keep that id. Leaving "orders" or
// "bookings" out of it describes an app without that feature.
Built build(const Json& orders, const char* section = "manager", bool showTables = false, double width = 960,
            Json app = Json{{"id", 3}, {"name", "Olive"}, {"orders", kShape}},
            Json bookings = Json::array()) {
    // The input holds pointers to these two objects. As statics they outlive the call, but each
    // call overwrites them, so two builds must not run at once.
    static Json data;
    static std::map<qint64, Json> byApp;
    data = Json{{"section", section}, {"label", "Orders"}, {"apps", Json::array({app})}};
    byApp = {{3, Json{{"orders", orders}, {"bookings", bookings}}}};
    SectionViewInput input;
    input.data = &data;
    input.byApp = &byApp;
    input.showTables = showTables;
    input.width = width;
    input.now = QDateTime::currentDateTime();
    return Built{sectionBlocks(input)};
}

TEST(SectionView, OpenOrdersFallIntoOneGroupEach) {
    // Orders 2 and 4 both await payment, but the stale mark puts 2 among those needing action. A
    // refunded order counts as finished although its status is "new". Only a boolean true marks an
    // order stale: 7 carries the text "yes" and stays in progress.
    const Json orders = Json::array({
        order(1, "new", {{"acceptance", {{"state", "waiting"}, {"label", "Waiting"}}}}),
        order(2, "preparing",
              {{"acceptance", {{"state", "payment"}, {"label", "Awaiting payment"}}}, {"stale", true}}),
        order(3, "preparing"),
        order(4, "new", {{"acceptance", {{"state", "payment"}, {"label", "Awaiting payment"}}}}),
        order(5, "done"),
        order(6, "new", {{"payment_status", "refunded"}}),
        order(7, "new", {{"stale", "yes"}}),
    });
    const Built built = build(orders);
    EXPECT_EQ(built.groups(), (QStringList{QStringLiteral("todo-3=1,2"), QStringLiteral("going-3=3,7"),
                                           QStringLiteral("paying-3=4"), QStringLiteral("done-3=5,6")}));
    EXPECT_EQ(built.first().value(QStringLiteral("summary")).toString(),
              QStringLiteral("2 need action · 2 in progress · 1 waiting for payment · 2 finished"));
    const QVariantMap urgent = built.columns()[0]
                                   .toMap()[QStringLiteral("groups")]
                                   .toList()[0]
                                   .toMap()[QStringLiteral("cards")]
                                   .toList()[0]
                                   .toMap();
    EXPECT_TRUE(urgent[QStringLiteral("urgent")].toBool());
    // The card key joins "order", the record's table and its id.
    EXPECT_EQ(urgent[QStringLiteral("key")].toString(), QStringLiteral("order-orders-1"));
    // Three columns never fit the page's 960.
    EXPECT_FALSE(built.first().value(QStringLiteral("sideBySide")).toBool());
}

TEST(SectionView, SummaryCountsAndTheFirstTenFinished) {
    // Being stale is enough to need action, even with no acceptance on the record.
    Json orders = Json::array({order(100, "new", {{"stale", true}})});
    for (int i = 0; i < 12; ++i)
        orders.push_back(order(i + 1, "done"));
    const Built built = build(orders);
    // Twelve orders are done, but the count is of the ten shown. The verb follows the number, a
    // zero for in progress is still printed, and the payment part is dropped when nothing waits
    // for it.
    EXPECT_EQ(built.first().value(QStringLiteral("summary")).toString(),
              QStringLiteral("1 needs action · 0 in progress · 10 finished"));
    // The first ten in input order are kept; 11 and 12 are dropped.
    EXPECT_EQ(built.groups().last(), QStringLiteral("done-3=1,2,3,4,5,6,7,8,9,10"));
    const QVariantMap header = built.columns().last().toMap()[QStringLiteral("groups")].toList()[0].toMap();
    EXPECT_EQ(header[QStringLiteral("title")].toString(), QStringLiteral("Finished today (10)"));
}

TEST(SectionView, TheKitchenFinishesAtReadyTheCounterDoesNot) {
    const Json orders = Json::array({order(1, "ready")});
    // The same "ready" order is finished for the kitchen and still open for the counter.
    EXPECT_EQ(build(orders, "kitchen").groups(), QStringList{QStringLiteral("done-3=1")});
    const QVariantMap header =
        build(orders, "kitchen").columns()[0].toMap()[QStringLiteral("groups")].toList()[0].toMap();
    EXPECT_EQ(header[QStringLiteral("title")].toString(), QStringLiteral("Earlier (1)"));
    EXPECT_EQ(build(orders, "counter").groups(), QStringList{QStringLiteral("todo-3=1")});
}

TEST(SectionView, TabsCountWaitingOrdersOnBothSidesAndFilter) {
    // The type decides the side regardless of case: "Dine-in" and "table 2" belong to tables,
    // "Delivery" and "delivery" to the other tab. Order 4 has no waiting acceptance, so it adds
    // nothing to the count on the tables label.
    const Json orders = Json::array({
        order(1, "new", {{"type", "Dine-in"}, {"acceptance", {{"state", "waiting"}, {"label", "Waiting"}}}}),
        order(2, "new", {{"type", "Delivery"}, {"acceptance", {{"state", "waiting"}, {"label", "Waiting"}}}}),
        order(3, "new", {{"type", "delivery"}, {"acceptance", {{"state", "waiting"}, {"label", "Waiting"}}}}),
        order(4, "preparing", {{"type", "table 2"}}),
    });
    // Both labels carry their counts whichever tab is open; only the groups are filtered.
    const Built away = build(orders);
    EXPECT_EQ(away.first()[QStringLiteral("deliveriesLabel")].toString(),
              QStringLiteral("Deliveries & collections · 2 waiting"));
    EXPECT_EQ(away.first()[QStringLiteral("tablesLabel")].toString(), QStringLiteral("Tables · 1 waiting"));
    EXPECT_TRUE(away.first()[QStringLiteral("tabs")].toBool());
    EXPECT_EQ(away.groups(), QStringList{QStringLiteral("todo-3=2,3")});
    EXPECT_EQ(build(orders, "manager", true).groups(),
              (QStringList{QStringLiteral("todo-3=1"), QStringLiteral("going-3=4")}));
    // Other sections see every order and no tabs.
    const Built counter = build(orders, "counter");
    EXPECT_FALSE(counter.first()[QStringLiteral("tabs")].toBool());
    EXPECT_EQ(counter.groups(), (QStringList{QStringLiteral("todo-3=1,2,3"), QStringLiteral("going-3=4")}));
}

TEST(SectionView, DriversSeeDeliveriesOnly) {
    // All three records have the default type "collection". The first passes by its title and the
    // second by the "Type" row in its details, whatever the case; the third has neither and is
    // left out.
    const Json orders = Json::array({
        order(1, "new", {{"title", "Deliver to 1 High St"}}),
        order(2, "new",
              {{"title", "Collection"}, {"details", Json::array({Json::array({"Type", "DELIVERY"})})}}),
        order(3, "new", {{"title", "Collection"}}),
    });
    EXPECT_EQ(build(orders, "driver").groups(), QStringList{QStringLiteral("todo-3=1,2")});
}

TEST(SectionView, TwoColumnsStandSideBySideFrom696) {
    // One order in progress and one finished give exactly two columns. The widths 690 and 700 lie
    // on either side of the limit, so the exact edge is not pinned here.
    const Json orders = Json::array({order(1, "preparing"), order(2, "done")});
    EXPECT_FALSE(build(orders, "manager", false, 690).first()[QStringLiteral("sideBySide")].toBool());
    EXPECT_TRUE(build(orders, "manager", false, 700).first()[QStringLiteral("sideBySide")].toBool());
    EXPECT_EQ(build(orders).columns().size(), 2);
    // The in-progress header takes the first key when nothing needs action.
    EXPECT_EQ(build(orders).groups().first(), QStringLiteral("todo-3=1"));
}

TEST(SectionView, NoOpenOrdersShowTheEmptyState) {
    // A finished order does not prevent the empty state; only open ones count.
    const Built built = build(Json::array({order(1, "done")}));
    EXPECT_TRUE(built.first()[QStringLiteral("empty")].toBool());
    EXPECT_EQ(built.first()[QStringLiteral("emptyTitle")].toString(), QStringLiteral("No orders to do"));
}

TEST(SectionView, TheBookingsPageShowsOnlyBookings) {
    // With no "orders" entry the app has no orders part, which also turns the tabs off for the
    // manager section.
    const Json app{{"id", 3}, {"name", "Olive"}, {"bookings", {{"statuses", {"Confirmed", "Seated"}}}}};
    // "Seated" is the last status, so booking 10 counts as finished and gets no card. Booking 9 is
    // offered the next status, "Seated".
    const Json bookings = Json::array({Json{{"id", 9}, {"table", "reservations"}, {"status", "Confirmed"}},
                                       Json{{"id", 10}, {"table", "reservations"}, {"status", "Seated"}}});
    const Built built = build(Json::array(), "manager", false, 960, app, bookings);
    const QVariantMap block = built.first();
    EXPECT_FALSE(block[QStringLiteral("tabs")].toBool());
    EXPECT_FALSE(block[QStringLiteral("hasOrders")].toBool());
    EXPECT_TRUE(block[QStringLiteral("showBookings")].toBool());
    EXPECT_EQ(block[QStringLiteral("bookingsTitle")].toString(), QStringLiteral("Bookings"));
    const QVariantList cards = block[QStringLiteral("bookingCards")].toList();
    ASSERT_EQ(cards.size(), 1);
    const QVariantMap card = cards[0].toMap();
    EXPECT_EQ(card[QStringLiteral("key")].toString(), QStringLiteral("order-reservations-9"));
    EXPECT_EQ(card[QStringLiteral("action")].toMap()[QStringLiteral("label")].toString(),
              QStringLiteral("Mark Seated"));
    EXPECT_FALSE(card[QStringLiteral("payment")].toBool());
    // No bookings: the empty state.
    EXPECT_TRUE(
        build(Json::array(), "manager", false, 960, app).first()[QStringLiteral("bookingsEmpty")].toBool());
}

TEST(SectionView, CardsShowTheirButtonsOnlyWhereTheyMayAct) {
    // The list puts "cancelled" before "ready" on purpose for the checks below: the order of the
    // further choices must not simply follow the list.
    const auto card = [](const Json& record, bool dim = false) {
        static Json data = Json{{"apps", Json::array()}};
        SectionViewInput input;
        input.data = &data;
        input.now = QDateTime::currentDateTime();
        input.workspaceOpen = true;
        return orderCardView(input, 3, record,
                             {QStringLiteral("new"), QStringLiteral("preparing"), QStringLiteral("cancelled"),
                              QStringLiteral("ready")},
                             false, dim);
    };
    // The leading spaces in the driver's name must not reach the label, which shows just the first
    // word of the name.
    const QVariantMap fresh =
        card(order(5, "new", {{"type", "Delivery"}, {"driver", {{"id", "d1"}, {"name", "  Dara Kay"}}}}));
    // The main button offers the status after the current one, and its key joins "set", the order
    // id and the target status.
    EXPECT_EQ(fresh[QStringLiteral("action")].toMap()[QStringLiteral("label")].toString(),
              QStringLiteral("Mark preparing"));
    EXPECT_EQ(fresh[QStringLiteral("action")].toMap()[QStringLiteral("key")].toString(),
              QStringLiteral("set-5-preparing"));
    // The remaining statuses go under "more", with "cancelled" moved to the end although "ready"
    // comes later in the list.
    const QVariantList more = fresh[QStringLiteral("more")].toList();
    ASSERT_EQ(more.size(), 2);
    EXPECT_EQ(more[0].toMap()[QStringLiteral("key")].toString(), QStringLiteral("set-5-ready"));
    EXPECT_EQ(more[1].toMap()[QStringLiteral("key")].toString(), QStringLiteral("set-5-cancelled"));
    EXPECT_TRUE(fresh[QStringLiteral("payment")].toBool());
    EXPECT_TRUE(fresh[QStringLiteral("driverButton")].toBool());
    EXPECT_EQ(fresh[QStringLiteral("driverLabel")].toString(), QStringLiteral("Driver: Dara · Change"));
    // Without a title of its own the card falls back to the order id.
    EXPECT_EQ(fresh[QStringLiteral("title")].toString(), QStringLiteral("#5"));

    // "ready" follows "cancelled" in the list, yet a cancelled order offers no next step.
    const QVariantMap cancelled = card(order(5, "cancelled", {{"type", "Delivery"}}));
    EXPECT_FALSE(cancelled[QStringLiteral("hasAction")].toBool());
    EXPECT_FALSE(cancelled[QStringLiteral("payment")].toBool());
    EXPECT_FALSE(cancelled[QStringLiteral("driverButton")].toBool());
    EXPECT_EQ(cancelled[QStringLiteral("tone")].toString(), QStringLiteral("red"));

    // While payment is awaited the card shows the acceptance state and holds back both the status
    // button and the payment button.
    const QVariantMap waiting =
        card(order(5, "new", {{"acceptance", {{"state", "payment"}, {"label", "Awaiting payment"}}}}));
    EXPECT_TRUE(waiting[QStringLiteral("acceptance")].toBool());
    EXPECT_FALSE(waiting[QStringLiteral("hasAction")].toBool());
    EXPECT_FALSE(waiting[QStringLiteral("payment")].toBool());

    // A dimmed card drops the driver button even for a delivery that would otherwise have one.
    EXPECT_FALSE(
        card(order(5, "new", {{"type", "Delivery"}}), true)[QStringLiteral("driverButton")].toBool());
    // A driver with an id but an empty name still counts as assigned, so the label uses a general
    // wording.
    EXPECT_EQ(card(order(5, "new",
                         {{"type", "Delivery"},
                          {"driver", {{"id", "d1"}, {"name", ""}}}}))[QStringLiteral("driverLabel")]
                  .toString(),
              QStringLiteral("Driver: Assigned driver · Change"));
    // This status is not in the list handed to the card, so evidence depends on the record's own
    // status and not on its place in the list.
    EXPECT_TRUE(
        card(order(5, "Out for delivery", {{"type", "Delivery"}}))[QStringLiteral("evidence")].toBool());
    EXPECT_FALSE(card(order(5, "preparing", {{"type", "Delivery"}}))[QStringLiteral("evidence")].toBool());

    // The "Payment" row is left out of the details line; the other rows keep their order and are
    // joined by a middle dot.
    const QVariantMap details = card(order(
        5, "new",
        {{"details", Json::array({Json::array({"Payment", "card"}), Json::array({"Address", "1 High St"}),
                                  Json::array({"Type", "delivery"})})},
         {"items", {{{"qty", 2}, {"name", "Flat white"}}}}}));
    EXPECT_EQ(details[QStringLiteral("details")].toString(),
              QStringLiteral("Address: 1 High St · Type: delivery"));
    EXPECT_EQ(details[QStringLiteral("items")].toList(), QVariantList{QStringLiteral("2 × Flat white")});
}

TEST(SectionView, TheProblemCallAndThePaymentReadTheRecordItself) {
    static Json data = Json{{"apps", Json::array()}};
    // The record is the same in both cases, so any difference between the cards comes from
    // managesWebsite alone.
    const Json record = order(
        5, "new", {{"callable", true}, {"payment_state", {{"state", "part_paid"}, {"left_pence", 700}}}});
    struct Case {
        const char* name;
        bool managesWebsite;
    };
    for (const Case& c : {Case{"a website manager", true}, Case{"anyone else", false}}) {
        SectionViewInput input;
        input.data = &data;
        input.now = QDateTime::currentDateTime();
        input.workspaceOpen = true;
        input.managesWebsite = c.managesWebsite;
        const QVariantMap card = orderCardView(input, 3, record, {QStringLiteral("new")}, false, false);
        // A callable order is not enough: the viewer must also manage the website. For others the
        // order handed to the button lacks the mark, and the lookup below then reads false.
        EXPECT_EQ(card[QStringLiteral("problemCall")].toBool(), c.managesWebsite) << c.name;
        // The call button is handed the order as the engine sent it, for its "callable" mark and items.
        EXPECT_EQ(card[QStringLiteral("problemOrder")].toMap().value(QStringLiteral("callable")).toBool(),
                  c.managesWebsite)
            << c.name;
        // The payment state does not depend on that right, so both viewers see 700 left.
        EXPECT_EQ(card[QStringLiteral("paymentState")].toMap().value(QStringLiteral("left_pence")).toInt(),
                  700)
            << c.name;
    }
}

} // namespace
} // namespace brenvik
