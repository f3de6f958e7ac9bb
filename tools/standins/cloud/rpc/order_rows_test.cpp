/*
 * Puts orders straight into a restaurant app's data and then reads or changes them through the
 * business and deliveries rows, checking the JSON answers and refusal sentences. The id that
 * addOrder returns ties the two sides together: tests use it to find the record in an answer and
 * to name the order in later calls. A test therefore makes the restaurant first, then the orders,
 * then the calls; the first test skips the restaurant to cover an engine without one.
 */
#include "tools/standins/cloud/rpc/engine_rows_fixture.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/manager/apps_manager.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using cloud_standin::testing::kEngineRowsTime;
using platform::testing::runTask;

// The business front's order and delivery rows over a hosted engine with a restaurant that takes
// orders (collection, delivery, dine-in) and reservations.
class OrderRowsTest : public cloud_standin::testing::EngineRowsFixture {
protected:
    // Both sets are needed: the last test reads the same order through the deliveries rows that
    // the others reach through the business rows.
    void addMethods(cloud_standin::RpcMethods& rows) override {
        cloud_standin::addBusinessMethods(rows);
        cloud_standin::addDeliveriesMethods(rows);
    }

    // The name given here comes back as "app" in the business.orders answer.
    qint64 makeRestaurant() { return makeApp("restaurant", "Olive"); }
    // Adds a record to the orders table without going through a remote row, and returns its id.
    // The add is a task, so runTask runs it to its end at the fixture's fixed time and hands back
    // the result.
    qint64 addOrder(qint64 app, Json values) {
        std::shared_ptr<harlune::AppData> data = model->appsManager().dataOf(app);
        EXPECT_TRUE(data);
        harlune::AddOptions options;
        options.manager = true;
        options.dedupe = false;
        options.via = QStringLiteral("seed");
        // These fields may be missing from an order. The tests rely on it: only the board test
        // gives an address and postcode, and none gives items or a phone.
        for (const char* field : {"items", "table", "address", "postcode", "ready_at", "phone"})
            options.optional.insert(QString::fromLatin1(field));
        return runTask(data->add(QStringLiteral("orders"), std::move(values), options), kEngineRowsTime);
    }

    // The pointer leads into the answer itself, so it is good only while that answer lives. It may
    // be used on a temporary within one statement, but must not be kept from one. Null means that
    // no record in "orders" has the id; bookings are not searched.
    static const Json* recordWithId(const Json& answer, qint64 id) {
        for (const Json& record : answer["orders"]) {
            if (record["id"] == Json(id))
                return &record;
        }
        return nullptr;
    }
};

TEST_F(OrderRowsTest, AnEngineWithoutAnOrderingAppAnswersEmptyLists) {
    // Reading without an app gives empty lists, while changing a status is refused with a
    // sentence.
    EXPECT_EQ(call(QStringLiteral("business.orders")),
              Json::parse(R"({"app":"","shape":{},"orders":[],"bookings":[]})"));
    EXPECT_EQ(refusal(QStringLiteral("business.setOrderStatus"),
                      Json{{"table", "orders"}, {"id", 1}, {"status", "Done"}}),
              QStringLiteral("This business doesn’t take orders yet."));
}

TEST_F(OrderRowsTest, OrdersCarryTheirShapeAndWhatIsLeftToPayInPerson) {
    const qint64 app = makeRestaurant();
    // The total is in pounds and the amount left is in pence, so 2.5 unpaid must come back as 250.
    const qint64 unpaid = addOrder(app, Json{{"name", "Ann"},
                                             {"type", "Delivery"},
                                             {"status", "New"},
                                             {"payment", "Unpaid"},
                                             {"total", 2.5},
                                             {"notes", "No nuts"}});
    // A card payment leaves 0 to pay in person, although the total is 9.
    const qint64 paid = addOrder(app, Json{{"name", "Bo"},
                                           {"type", "Collection"},
                                           {"status", "Preparing"},
                                           {"payment", "Paid card"},
                                           {"total", 9}});
    const Json answer = call(QStringLiteral("business.orders"));
    EXPECT_EQ(answer["app"], "Olive");
    EXPECT_EQ(answer["shape"]["orders"]["statuses"],
              Json::parse(R"(["New","Preparing","Ready","Out for delivery","Done","Cancelled"])"));
    EXPECT_EQ(answer["shape"]["bookings"]["title"], "Reservations");
    ASSERT_EQ(answer["orders"].size(), 2u);
    // Records are looked up by id, so the test does not depend on the order of the list.
    const Json* first = recordWithId(answer, unpaid);
    ASSERT_TRUE(first);
    EXPECT_EQ((*first)["table"], "orders");
    EXPECT_EQ((*first)["type"], "Delivery");
    EXPECT_EQ((*first)["status"], "New");
    EXPECT_EQ((*first)["notes"], "No nuts");
    EXPECT_EQ((*first)["pay_in_person"], true);
    EXPECT_EQ((*first)["in_person_left_pence"], 250);
    // Cancelled is among the table's statuses but does not count as finished for this order; only
    // Done does.
    EXPECT_EQ((*first)["finished_statuses"], Json::parse(R"(["Done"])"));
    EXPECT_EQ((*first)["stale"], false);
    EXPECT_TRUE((*first)["created"].is_string());
    const Json* second = recordWithId(answer, paid);
    ASSERT_TRUE(second);
    EXPECT_EQ((*second)["pay_in_person"], false);
    EXPECT_EQ((*second)["in_person_left_pence"], 0);
}

TEST_F(OrderRowsTest, AStatusChangeIsStoredAndAnUnknownStatusOrTableIsRefused) {
    const qint64 app = makeRestaurant();
    const qint64 order = addOrder(app, Json{{"name", "Ann"}, {"type", "Collection"}, {"status", "New"}});
    EXPECT_EQ(call(QStringLiteral("business.setOrderStatus"),
                   Json{{"table", "orders"}, {"id", order}, {"status", "Ready"}})["status"],
              "Ready");
    // Read again through business.orders, because the answer to the change could merely repeat the
    // status it was sent.
    EXPECT_EQ((*recordWithId(call(QStringLiteral("business.orders")), order))["status"], "Ready");
    // This and the next three refusals each spoil one part of a request that would otherwise hold:
    // the status, the table, the type of the id, and the id itself.
    EXPECT_EQ(refusal(QStringLiteral("business.setOrderStatus"),
                      Json{{"table", "orders"}, {"id", order}, {"status", "Lost"}}),
              QStringLiteral("That status isn’t one of this table’s."));
    EXPECT_EQ(refusal(QStringLiteral("business.setOrderStatus"),
                      Json{{"table", "menu_items"}, {"id", order}, {"status", "Ready"}}),
              QStringLiteral("That isn’t a table of orders or bookings."));
    // A text id is refused whole; its leading 7 must not be read as the number 7.
    EXPECT_EQ(refusal(QStringLiteral("business.setOrderStatus"),
                      Json{{"table", "orders"}, {"id", "7; DROP"}, {"status", "Ready"}}),
              QStringLiteral("\"id\" must be a whole number."));
    // The test has added a single order, so an id 100 higher belongs to none.
    EXPECT_EQ(refusal(QStringLiteral("business.setOrderStatus"),
                      Json{{"table", "orders"}, {"id", order + 100}, {"status", "Ready"}}),
              QStringLiteral("That order isn’t there any more."));
    // Nothing waits for the business here: there is nothing to answer.
    EXPECT_EQ(refusal(QStringLiteral("business.answerOrder"),
                      Json{{"table", "orders"}, {"id", order}, {"accepted", true}}),
              QStringLiteral("This was decided already."));
}

TEST_F(OrderRowsTest, TheBoardListsTheOpenDeliveryAndItsEvidenceIsRead) {
    const qint64 app = makeRestaurant();
    const qint64 order = addOrder(app, Json{{"name", "Ann"},
                                            {"type", "Delivery"},
                                            {"status", "Preparing"},
                                            {"address", "1 High St"},
                                            {"postcode", "AB1 2CD"}});
    const Json board = call(QStringLiteral("deliveries.board"));
    // Checked before the loop below, with the whole board printed on failure to show what came
    // back instead.
    ASSERT_TRUE(board["orders"].is_array()) << board.dump();
    // Looks for the order anywhere on the board, so its position is left open.
    bool listed = false;
    for (const Json& delivery : board["orders"])
        listed = listed || delivery["id"] == Json(order);
    EXPECT_TRUE(listed) << board.dump();
    // Sends 0 for app instead of the restaurant's id, and the order must still be found.
    const Json evidence = call(QStringLiteral("deliveries.evidence"), Json{{"order", order}, {"app", 0}});
    EXPECT_EQ(evidence["order"], Json(order));
    EXPECT_EQ(evidence["status"], "Preparing");
    // An unknown driver must be refused, but the sentence is not fixed here.
    EXPECT_FALSE(
        refusal(QStringLiteral("deliveries.assign"), Json{{"order", order}, {"driver", "nobody-known"}})
            .isEmpty());
}

} // namespace
