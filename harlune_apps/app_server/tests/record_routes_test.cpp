/*
 * Covers reading, changing, deleting and placing records over the "t/" paths, and the accepting of
 * waiting orders, for visitors, staff, customers and the manager. Tests start the server with the
 * settings they need, store records directly when a state cannot be reached by a plain request,
 * send the request and compare both the reply and the stored record. Refusals are followed by a
 * check that nothing was written wherever a write was at stake. An identical order counts as a
 * repeat of the first, so tests that place several give each another guest name.
 */
#include "harlune_apps/app_server/tests/order_road_fixture.h"

#include "harlune_apps/offers/offers.h"

#include <QString>

#include <gtest/gtest.h>

namespace harlune::testing::record_routes_test {
namespace {

using namespace harlune::testing::order_road;

const char* const kOnlyManager = "Only the manager can do that.";
// The same words answer a wrong key, a missing key and a table that does not exist, so the reply
// does not tell which it was.
const char* const kTableCode = "This table’s code doesn’t work any more. Please ask a member of staff.";

class RecordRoutesTest : public OrderRoadTest {
protected:
    // This and cardsWithout hold a scenario shared by two tests. Each test calls it once, because
    // serve() sets the whole scene and both variants need a database without orders.
    void hoursWith(bool tableQr);
    void cardsWithout(const char* mode, const Json& extra, const char* error);
    // Makes the right key for any number, even for a table that was never stored. That allows a
    // case with a valid key and no table behind it.
    std::string keyOf(const char* number) {
        return tableKey(kSecret, QString::fromLatin1(number)).toStdString();
    }
};

TEST_F(RecordRoutesTest, ReadsAsEachCallerMay) {
    serve();
    // Stored directly, since the underscore keys are the app's own and a guest's request cannot
    // set most of them.
    const qint64 order =
        store(QStringLiteral("orders"),
              {{"name", "Ann"}, {"_customer", 7}, {"_pay", {{"state", "paid"}}}, {"status", "New"}});
    const qint64 waiting =
        store(QStringLiteral("orders"), {{"name", "Bo"}, {"_pay", {{"state", "awaiting"}}}});
    struct Case {
        const char* name;
        int who; // 0 visitor, 1 manager, else a member id + 1
        const char* path;
        int status;
        const char* error;
    };
    // The cases below keep bare pointers into these two strings, so both must stay alive and
    // unchanged until the loop is done.
    const std::string one = "t/orders/" + std::to_string(order);
    const std::string held = "t/orders/" + std::to_string(waiting);
    // The kitchen gets 404, not 403, for the order awaiting payment, so the reply does not give
    // away that it exists. A strange table id such as "..orders" is treated like any unknown
    // table, and a negative id like a missing record.
    const std::vector<Case> cases = {
        {"visitor lists the menu", 0, "t/menu", 200, nullptr},
        {"visitor may not list orders", 0, "t/orders", 403, kOnlyManager},
        {"visitor may not read an order", 0, one.c_str(), 403, kOnlyManager},
        {"unknown table", 0, "t/nope", 404, "No such table."},
        {"a dotted table id", 1, "t/..orders", 404, "No such table."},
        {"empty table id", 1, "t/", 404, "No such table."},
        {"manager reads an order", 1, one.c_str(), 200, nullptr},
        {"manager: missing id", 1, "t/orders/9999999999999", 404, "Not found"},
        {"manager: negative id", 1, "t/orders/-5", 404, "Not found"},
        {"kitchen reads an order", 2, one.c_str(), 200, nullptr},
        {"kitchen never sees an order awaiting payment", 2, held.c_str(), 404, "Not found"},
        {"kitchen may not read bookings", 2, "t/bookings", 403, kOnlyManager},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = QString::fromLatin1(c.path);
        // For staff rows who is the member id plus one: 2 means member 1, the kitchen. 0 and 1 are
        // taken by the visitor and the manager.
        const Reply reply = c.who == 0   ? visitor("GET", path)
                            : c.who == 1 ? manager("GET", path)
                                         : staff(c.who - 1, "GET", path);
        EXPECT_EQ(reply.status, c.status);
        if (c.error) {
            EXPECT_EQ(reply.body, (Json{{"error", c.error}}));
        }
    }
    const Json staffView = staff(1, "GET", QString::fromStdString(one)).body;
    // The order was stored with "_pay", and the manager reads it as "pay". Staff must get neither
    // form.
    for (const char* hidden : {"_customer", "pay", "accept", "_pay"})
        EXPECT_FALSE(staffView.contains(hidden)) << hidden;
    EXPECT_TRUE(manager("GET", QString::fromStdString(one)).body.contains("pay"));
    // The kitchen's list leaves out the order still waiting for its payment.
    const Json list = staff(1, "GET", QStringLiteral("t/orders")).body;
    ASSERT_TRUE(list.is_array());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["id"], order);
    // A path whose third part is not a number lists the table.
    EXPECT_EQ(visitor("GET", QStringLiteral("t/menu/abc")).body.size(), 2u);
}

TEST_F(RecordRoutesTest, ManagerChangesAndDeletes) {
    serve();
    // Four records for four outcomes of a delete: a plain order is marked as deleted, one with a
    // payment under way and one with a customer waiting are refused, and a message is removed
    // outright.
    const qint64 order =
        store(QStringLiteral("orders"), {{"name", "Ann"},
                                         {"phone", "07700 900123"},
                                         {"items", Json::array({Json{{"id", burger}, {"qty", 1}}})}});
    const qint64 paying =
        store(QStringLiteral("orders"), {{"name", "Bo"}, {"_pay", {{"state", "awaiting"}}}});
    const qint64 brenvik = store(QStringLiteral("orders"),
                                 {{"name", "Cy"}, {"_accept", {{"state", "waiting"}, {"brenvik", true}}}});
    const qint64 note = store(QStringLiteral("messages"), {{"name", "Di"}, {"message", "Hi"}});
    // A list table needs an id to change a record. "details", further down, takes a change without
    // one and answers with the id of its record.
    EXPECT_EQ(manager("PUT", QStringLiteral("t/orders"), {{"status", "Ready"}}).body,
              (Json{{"error", "Which record?"}}));
    EXPECT_EQ(visitor("PUT", QStringLiteral("t/orders/%1").arg(order), {{"status", "Ready"}}).status, 403);
    const Reply changed = manager("PUT", QStringLiteral("t/orders/%1").arg(order), {{"status", "Ready"}});
    EXPECT_EQ(changed.status, 200);
    EXPECT_EQ(changed.body, (Json{{"ok", true}}));
    const Json saved = stored(order);
    EXPECT_EQ(saved["status"], "Ready");
    // The order was stored directly and had no log, so the single entry must come from this
    // change. It names who made it and in which role.
    ASSERT_EQ(saved["_log"].size(), 1u);
    EXPECT_EQ(saved["_log"][0]["status"], "Ready");
    EXPECT_EQ(saved["_log"][0]["by"], "Manager");
    EXPECT_EQ(saved["_log"][0]["role"], "manager");
    const Reply single = manager("PUT", QStringLiteral("t/details"), {{"about", "By the sea"}});
    EXPECT_EQ(single.status, 200);
    EXPECT_TRUE(single.body["id"].is_number_integer());

    EXPECT_EQ(manager("DELETE", QStringLiteral("t/orders/999")).body,
              (Json{{"error", "No orders record with id 999."}}));
    EXPECT_EQ(manager("DELETE", QStringLiteral("t/orders/%1").arg(paying)).body,
              (Json{{"error", "Its card payment is still going through: finish or refund it first."}}));
    EXPECT_EQ(manager("DELETE", QStringLiteral("t/orders/%1").arg(brenvik)).body,
              (Json{{"error", "A Brenvik customer is still waiting for it: finish or cancel it first."}}));
    // Checks the record and not only the reply: a refused delete must not have marked it already.
    EXPECT_FALSE(stored(paying).contains("_deleted"));
    EXPECT_EQ(staff(1, "DELETE", QStringLiteral("t/orders/%1").arg(order)).status, 403);
    const Reply gone = manager("DELETE", QStringLiteral("t/orders/%1").arg(order));
    EXPECT_EQ(gone.status, 200);
    // Deleting an order leaves the record with a "_deleted" mark and returns a batch. The message
    // below gets a bare ok and its record is really gone.
    EXPECT_TRUE(gone.body["batch"].is_string());
    EXPECT_TRUE(stored(order).contains("_deleted"));
    EXPECT_EQ(manager("DELETE", QStringLiteral("t/messages/%1").arg(note)).body, (Json{{"ok", true}}));
    EXPECT_TRUE(stored(note).is_null());
    EXPECT_EQ(manager("DELETE", QStringLiteral("t/messages")).body, (Json{{"error", "Which record?"}}));
    EXPECT_EQ(manager("PATCH", QStringLiteral("t/messages/1")).status, 405);
}

// All cases act on one order, so the final record shows the sum of what was let through.
TEST_F(RecordRoutesTest, StaffChangeOnlyTheirFieldsAndStatuses) {
    serve();
    const qint64 order =
        store(QStringLiteral("orders"), {{"name", "Ann"}, {"status", "New"}, {"type", "Collection"}});
    struct Case {
        const char* name;
        qint64 member;
        Json body;
        int status;
        const char* error;
    };
    // A single field the section may not change refuses the whole body, even next to an allowed
    // status, and so does a body with nothing in it. Marking as paid is refused to the kitchen and
    // granted to the counter, so the right goes with the role, not with the field alone.
    const std::vector<Case> cases = {
        {"kitchen sets Ready", 1, {{"status", "Ready"}}, 200, nullptr},
        {"kitchen may not add a note",
         1,
         {{"status", "Ready"}, {"notes", "x"}},
         403,
         "Your section can’t change that."},
        {"an empty change", 1, Json::object(), 403, "Your section can’t change that."},
        {"kitchen may not set Done", 1, {{"status", "Done"}}, 403, "Your section can’t set “Done”."},
        {"kitchen may not mark it paid", 1, {{"payment", "Paid"}}, 403, "Your section can’t change that."},
        {"counter marks it paid", 2, {{"payment", "Paid"}}, 200, nullptr},
        {"a driver moves deliveries only", 4, {{"status", "Done"}}, 403, "Drivers move deliveries only."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Reply reply = staff(c.member, "PUT", QStringLiteral("t/orders/%1").arg(order), c.body);
        EXPECT_EQ(reply.status, c.status);
        if (c.error) {
            EXPECT_EQ(reply.body, (Json{{"error", c.error}}));
        }
    }
    const Json saved = stored(order);
    EXPECT_EQ(saved["status"], "Ready");
    EXPECT_EQ(saved["payment"], "Paid");
    // Seven requests, two accepted: the kitchen's status, then the counter's payment. A third
    // entry would mean a refused change was logged.
    ASSERT_EQ(saved["_log"].size(), 2u);
    EXPECT_EQ(saved["_log"][0]["by"], "Kit");
    EXPECT_EQ(saved["_log"][0]["role"], "kitchen");
    EXPECT_EQ(staff(1, "PUT", QStringLiteral("t/orders"), {{"status", "Ready"}}).body,
              (Json{{"error", "Which record?"}}));
    EXPECT_EQ(staff(1, "PUT", QStringLiteral("t/orders/999"), {{"status", "Ready"}}).status, 404);
}

TEST_F(RecordRoutesTest, DriversSeeAndMoveOnlyTheirDeliveries) {
    serve();
    // Switches to the mode in which the manager hands out deliveries. Without it an order with no
    // driver need not stay hidden from the driver.
    db->setSetting(QStringLiteral("app.1.deliveries.assigned"), QStringLiteral("1"));
    const Json delivery{{"name", "Ann"}, {"type", "Delivery"}, {"address", "1 Quay St"}, {"status", "Ready"}};
    // Member 4 is known on orders as "site-4", and "site-9" is another driver.
    const qint64 mine = store(QStringLiteral("orders"), with(delivery, {{"_driver", {{"user", "site-4"}}}}));
    const qint64 theirs =
        store(QStringLiteral("orders"), with(delivery, {{"_driver", {{"user", "site-9"}}}}));
    store(QStringLiteral("orders"), delivery); // nobody's: drivers do not take while the manager assigns
    const qint64 collection = store(QStringLiteral("orders"), with(delivery, {{"type", "Collection"}}));
    const Json list = staff(4, "GET", QStringLiteral("t/orders")).body;
    ASSERT_TRUE(list.is_array()) << list.dump();
    // Four orders are stored: his, another driver's, nobody's and a collection. Only the first may
    // show.
    ASSERT_EQ(list.size(), 1u) << list.dump();
    EXPECT_EQ(list[0]["id"], mine);
    EXPECT_FALSE(list[0].contains("_driver"));
    // Reading another driver's order answers as if it were not there, while trying to move it says
    // it isn't his.
    EXPECT_EQ(staff(4, "GET", QStringLiteral("t/orders/%1").arg(theirs)).status, 404);
    const Json out{{"status", "Out for delivery"}};
    EXPECT_EQ(staff(4, "PUT", QStringLiteral("t/orders/%1").arg(theirs), out).body,
              (Json{{"error", "That delivery isn’t yours."}}));
    // This order has no driver and the wrong type; the type is what the reply names.
    EXPECT_EQ(staff(4, "PUT", QStringLiteral("t/orders/%1").arg(collection), out).body,
              (Json{{"error", "Drivers move deliveries only."}}));
    const Reply moved = staff(4, "PUT", QStringLiteral("t/orders/%1").arg(mine), out);
    EXPECT_EQ(moved.status, 200) << moved.body.dump();
    EXPECT_EQ(stored(mine)["status"], "Out for delivery");
    // The refused move above must not have touched the other driver's order.
    EXPECT_EQ(stored(theirs)["status"], "Ready");
}

TEST_F(RecordRoutesTest, WaiterOrdersNeedATableAndAreNamedAfterIt) {
    // Printers are set so that the order can produce the one print job counted below.
    serve({{"printers", printersSetting()}});
    const Json lines = Json::array({Json{{"id", burger}, {"qty", 2}}});
    EXPECT_EQ(staff(3, "POST", QStringLiteral("t/orders"), {{"items", lines}}).body,
              (Json{{"error", "Choose the table first."}}));
    EXPECT_EQ(count("orders"), 0);
    // The table is given by its record id, and the app turns that into the name "Table 5". The
    // type is not sent either and comes out as "Dine in".
    const Reply placed = staff(3, "POST", QStringLiteral("t/orders"), {{"items", lines}, {"table", table5}});
    ASSERT_EQ(placed.status, 200) << placed.body.dump();
    const Json saved = stored(placed.body["id"].get<qint64>());
    EXPECT_EQ(saved["name"], "Table 5");
    EXPECT_EQ(saved["type"], "Dine in");
    EXPECT_EQ(saved["_via"], "waiter");
    ASSERT_EQ(saved["_log"].size(), 1u);
    // A new order starts its log with its first status, signed by the waiter who took it.
    EXPECT_EQ(saved["_log"][0]["status"], "New");
    EXPECT_EQ(saved["_log"][0]["by"], "Wyn");
    EXPECT_EQ(saved["_log"][0]["role"], "waiter");
    EXPECT_EQ(printJobsOf(placed.body["id"].get<qint64>()), 1);
    // The same body that worked for the waiter, so the kitchen's role is the only difference.
    EXPECT_EQ(staff(1, "POST", QStringLiteral("t/orders"), {{"items", lines}, {"table", table5}}).status,
              403);
}

TEST_F(RecordRoutesTest, TableOrdersAreTakenOnlyWithTheirTablesCode) {
    serve({{"table_qr", "yes"}, {"printers", printersSetting()}});
    const Json dineIn{
        {"name", "Guest"}, {"items", Json::array({Json{{"id", burger}, {"qty", 1}}})}, {"type", "Dine in"}};
    struct Case {
        const char* name;
        Json extra;
        int status;
        const char* error;
    };
    // Without a table the guest is told to scan, with 400. Once a table is named, whatever is
    // wrong with it gives 403 and one text. Table 9 comes with a correct key for "9", which shows
    // that a matching key is not enough: the table must exist.
    const std::vector<Case> cases = {
        {"dine in without a table", Json::object(), 400, "To order to your table, scan the QR code on it."},
        {"wrong key", {{"_table", "5"}, {"_table_key", keyOf("6")}}, 403, kTableCode},
        {"missing key", {{"_table", "5"}}, 403, kTableCode},
        {"a table that is not there", {{"_table", "9"}, {"_table_key", keyOf("9")}}, 403, kTableCode},
        {"a list for a table", {{"_table", Json::array({5})}, {"_table_key", keyOf("5")}}, 403, kTableCode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a fresh copy, so keys added by one do not carry over to the next.
        Json body = dineIn;
        body.update(c.extra);
        const Reply reply = visitor("POST", QStringLiteral("t/orders"), body);
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.body, (Json{{"error", c.error}}));
    }
    EXPECT_EQ(count("orders"), 0);

    Json right = dineIn;
    // The spaces around 5 are dropped before the key is checked, since the key was made for "5".
    // The type sent is wrong and is replaced by "Dine in", "_customer" is thrown away, and the
    // number ends up as the table's record id.
    right.update({{"_table", " 5 "}, {"_table_key", keyOf("5")}, {"type", "Collection"}, {"_customer", 99}});
    const Reply placed = visitor("POST", QStringLiteral("t/orders"), right);
    ASSERT_EQ(placed.status, 200) << placed.body.dump();
    const qint64 id = placed.body["id"].get<qint64>();
    const Json saved = stored(id);
    EXPECT_EQ(saved["_via"], "table");
    EXPECT_EQ(saved["type"], "Dine in");
    EXPECT_EQ(saved["table"], table5);
    EXPECT_FALSE(saved.contains("_customer"));
    EXPECT_FALSE(saved.contains("phone")); // not required at a table
    EXPECT_EQ(printJobsOf(id), 1);
    // The manager orders to a table without any code.
    EXPECT_EQ(manager("POST", QStringLiteral("t/orders"), with(dineIn, {{"phone", "07700 900999"}})).status,
              200);
}

// Ordering hours hold for every order whose table code was not checked.
void RecordRoutesTest::hoursWith(bool tableQr) {
    serve({{"table_qr", tableQr ? "yes" : "no"}});
    // The closure has to cover the fixture clock's current day. If either is moved alone, the
    // reply no longer says "closed today" and the first half fails.
    store(QStringLiteral("closures"),
          {{"starts", "2026-11-30"}, {"ends", "2026-12-02"}, {"reason", "Repairs"}});
    const Reply closed = visitor("POST", QStringLiteral("t/orders"), burgerOrder());
    EXPECT_EQ(closed.status, 409);
    EXPECT_EQ(closed.body["code"], "closed");
    EXPECT_EQ(
        closed.body["error"],
        "Harbour Bistro is closed today (Repairs), so it isn’t taking orders for then. Please try again "
        "when it’s open.");
    // The same order with a right key. With table ordering on it gets past the closure; with it
    // off the answer is 403 and not the 409 of a closed shop.
    const Reply atTable = visitor("POST", QStringLiteral("t/orders"),
                                  burgerOrder({{"_table", "5"}, {"_table_key", keyOf("5")}}));
    if (tableQr) {
        EXPECT_EQ(atTable.status, 200) << atTable.body.dump();
    } else {
        // Where no key is checked a table number lifts nothing: it is refused.
        EXPECT_EQ(atTable.status, 403);
        EXPECT_EQ(atTable.body, (Json{{"error", kTableCode}}));
    }
    // The first order was refused in both variants, so the one record can only be the order at the
    // table.
    EXPECT_EQ(count("orders"), tableQr ? 1 : 0);
}

TEST_F(RecordRoutesTest, ATableOrderWithItsCodeIsTakenWhileClosed) {
    hoursWith(true);
}

TEST_F(RecordRoutesTest, WithoutTableOrderingATableNumberLiftsNoOrderingHours) {
    hoursWith(false);
}

// A card mode without a provider refuses before saving, and no table number lifts it where none is checked.
void RecordRoutesTest::cardsWithout(const char* mode, const Json& extra, const char* error) {
    // No provider is set here, so a card payment cannot be started. The 503 must come before
    // saving, or an order nobody can pay would stay behind.
    serve({{"pay_online", mode}, {"table_qr", "no"}});
    const Reply reply = visitor("POST", QStringLiteral("t/orders"), burgerOrder(extra));
    EXPECT_EQ(reply.status, 503);
    EXPECT_EQ(reply.body, (Json{{"error", error}}));
    EXPECT_EQ(count("orders"), 0);
    // Adds a table number with its right key to the same order. With table ordering off it is
    // refused as a bad code, so naming a table is no way round paying by card.
    const Reply dodge = visitor("POST", QStringLiteral("t/orders"),
                                burgerOrder(with(extra, {{"_table", "5"}, {"_table_key", keyOf("5")}})));
    EXPECT_EQ(dodge.status, 403);
    EXPECT_EQ(count("orders"), 0);
}

TEST_F(RecordRoutesTest, CardOnlyWithoutAProvider) {
    // In this mode every order must be paid by card, so the guest need not ask for it and the
    // error offers no other way to pay.
    cardsWithout("only", Json::object(),
                 "Card payments aren’t available right now. Please try again in a few minutes, or call us.");
}

TEST_F(RecordRoutesTest, CardChosenWithoutAProvider) {
    // Here the guest may pay later, so the refusal applies because "card" was asked for, and the
    // error can suggest paying on collection.
    cardsWithout(
        "yes", Json{{"_pay", "card"}},
        "Card payments aren’t available right now. Choose to pay when you collect, or try again in a few "
        "minutes.");
}

TEST_F(RecordRoutesTest, PayLaterSavesAndAnnouncesOnce) {
    serve({{"pay_online", "yes"}, {"printers", printersSetting()}});
    // In the request "_pay" is a plain word, the guest's choice. In the record it becomes an
    // object that holds the state of the payment.
    const Reply first = visitor("POST", QStringLiteral("t/orders"), burgerOrder({{"_pay", "later"}}));
    ASSERT_EQ(first.status, 200) << first.body.dump();
    const qint64 id = first.body["id"].get<qint64>();
    EXPECT_TRUE(first.body["number"].is_number_integer());
    EXPECT_EQ(stored(id)["_pay"]["state"], "later");
    EXPECT_EQ(printJobsOf(id), 1);
    // The same order again is the same order, announced once.
    const Reply again = visitor("POST", QStringLiteral("t/orders"), burgerOrder({{"_pay", "later"}}));
    EXPECT_EQ(again.body["id"], id);
    EXPECT_EQ(count("orders"), 1);
    EXPECT_EQ(printJobsOf(id), 1);
}

TEST_F(RecordRoutesTest, CardOrdersAreHeldAndFreeOrdersAreNot) {
    serve({{"pay_online", "only"}, {"printers", printersSetting()}});
    // Set after the server has started, and still used by the next request.
    cards = std::make_shared<FakeCards>();
    const Reply paying = visitor("POST", QStringLiteral("t/orders"), burgerOrder());
    ASSERT_EQ(paying.status, 200) << paying.body.dump();
    const qint64 id = paying.body["id"].get<qint64>();
    EXPECT_EQ(paying.body["pay"]["url"], "https://pay.test/" + std::to_string(id));
    EXPECT_EQ(stored(id)["_pay"]["state"], "awaiting");
    EXPECT_EQ(printJobsOf(id), 0); // held orders never print
    // Neither a print nor a log entry may exist before the payment is settled, as the kitchen
    // would otherwise start on an unpaid order.
    EXPECT_FALSE(stored(id).contains("_log"));

    cards->refusal = QStringLiteral("The card was declined.");
    // Another name keeps this from counting as a repeat of the first order, which would return
    // that order instead.
    const Reply refused = visitor("POST", QStringLiteral("t/orders"), burgerOrder({{"name", "Bo Ray"}}));
    EXPECT_EQ(refused.status, 502);
    // The refusal still carries an id, because the order was saved before the card was tried. It
    // stays "awaiting", and the error gives the guest its number.
    const qint64 kept = refused.body["id"].get<qint64>();
    EXPECT_EQ(refused.body["error"],
              "The card was declined. Your order #" + std::to_string(kept) + " is saved but not paid.");
    EXPECT_EQ(stored(kept)["_pay"]["state"], "awaiting");

    Offers offers(*data);
    // Takes the whole price off. With nothing left to pay, the order must go through at once
    // although this shop takes cards only.
    runTask(offers.save(Json{{"kind", "percent"}, {"value", 100}, {"code", "FREE100"}}));
    // Remembered here because the orders above already started payments; the free order must not
    // add one.
    const int started = cards->started;
    const Reply free =
        visitor("POST", QStringLiteral("t/orders"), burgerOrder({{"name", "Cy Free"}, {"_code", "free100"}}));
    ASSERT_EQ(free.status, 200) << free.body.dump();
    const qint64 freeId = free.body["id"].get<qint64>();
    EXPECT_EQ(free.body["free"], true);
    EXPECT_TRUE(free.body["number"].is_number_integer());
    EXPECT_EQ(cards->started, started);
    EXPECT_EQ(printJobsOf(freeId), 1);
    // A free order is announced at once, so it has a log entry, and the entry says why no payment
    // came in.
    EXPECT_EQ(stored(freeId)["_log"][0]["payment"], "Nothing to pay: covered by offers and points");
    // The guest typed the code in small letters. It matches all the same and is stored as the
    // offer spells it.
    EXPECT_EQ(stored(freeId)["_offer"]["code"], "FREE100");
}

TEST_F(RecordRoutesTest, OfferCodesAreCheckedAndLimited) {
    serve();
    Offers offers(*data);
    runTask(offers.save(Json{{"kind", "percent"}, {"value", 10}, {"code", "SAVE10"}}));
    const Reply unknown = visitor("POST", QStringLiteral("t/orders"), burgerOrder({{"_code", "NOPE"}}));
    EXPECT_EQ(unknown.status, 400);
    EXPECT_EQ(unknown.body, (Json{{"error", "That code isn’t right."}}));
    EXPECT_EQ(count("orders"), 0);
    // 19 more tries (right or wrong) fill the window; the 21st is refused before anything is read.
    for (int i = 0; i < 19; ++i) {
        // Odd i sends the right code and gives 9 orders; even i sends a wrong one and gives 10
        // refusals. With the first wrong try that makes 20. The names differ so that no order
        // counts as a repeat of the one before.
        const Json body =
            burgerOrder({{"_code", i % 2 ? "SAVE10" : "NOPE"}, {"name", "Guest " + std::to_string(i)}});
        const Reply reply = visitor("POST", QStringLiteral("t/orders"), body);
        EXPECT_EQ(reply.status, i % 2 ? 200 : 400) << i;
    }
    const qint64 before = count("orders");
    // The code is right this time, so 429 can come only from the number of tries.
    const Reply limited =
        visitor("POST", QStringLiteral("t/orders"), burgerOrder({{"_code", "SAVE10"}, {"name", "Late"}}));
    EXPECT_EQ(limited.status, 429);
    EXPECT_EQ(limited.body, (Json{{"error", "Too many codes tried. Please wait a few minutes."}}));
    EXPECT_EQ(count("orders"), before);
    // Orders without a code still go through.
    EXPECT_EQ(visitor("POST", QStringLiteral("t/orders"), burgerOrder({{"name", "No Code"}})).status, 200);
    const Json saved =
        stored(runTask(data->rows(QStringLiteral("orders"), {.manager = true})).at(0)["id"].get<qint64>());
    // Row 0 is one of the discounted orders, not the last one without a code.
    EXPECT_EQ(saved["_offer"]["code"], "SAVE10");
    // The burger order costs 12.50, which is 1250 pence, and 10 percent of that is 125.
    EXPECT_EQ(saved["_offer"]["food_off_pence"], 125);
}

TEST_F(RecordRoutesTest, SignedInCustomersFillTheirDetailsAndNeverTheirId) {
    serve({{"extras", "accounts"}});
    const CustomerStore::SignUpResult made = runTask(
        server->customers().signUp(QStringLiteral("ann@example.test"), QStringLiteral("Ann Lee"),
                                   QStringLiteral("long-password-1"), QStringLiteral("07700 900555")));
    // The cookie below is made from this customer, so the test must stop here if signing up
    // failed.
    ASSERT_TRUE(made.customer) << made.error.value_or(QString()).toStdString();
    const QByteArray cookie = "hl_cust=" + server->customers().session(*made.customer).toUtf8();
    // An empty name and a phone of one space both count as not filled in and are taken from the
    // account. The forged "_customer" must lose against the id from the session.
    Json empty = burgerOrder({{"name", ""}, {"phone", " "}, {"_customer", 99}, {"_marketing_optin", true}});
    const Reply filled = visitor("POST", QStringLiteral("t/orders"), empty, {{"Cookie", cookie}});
    ASSERT_EQ(filled.status, 200) << filled.body.dump();
    const Json saved = stored(filled.body["id"].get<qint64>());
    EXPECT_EQ(saved["name"], "Ann Lee");
    EXPECT_EQ(saved["email"], "ann@example.test");
    EXPECT_EQ(saved["_customer"], made.customer->id);
    // Compares the last digits only, so the test does not depend on how the number is written when
    // stored.
    EXPECT_TRUE(saved["phone"].get<std::string>().find("900555") != std::string::npos) << saved.dump();
    // This order brings its own phone number, and that one must be kept: the account fills gaps
    // and does not overwrite what was typed.
    const Reply typed = visitor("POST", QStringLiteral("t/orders"), burgerOrder({{"name", "Someone Else"}}),
                                {{"Cookie", cookie}});
    EXPECT_TRUE(stored(typed.body["id"].get<qint64>())["phone"].get<std::string>().find("900123") !=
                std::string::npos);
    // Read again after the order, because made.customer is the copy from signing up and does not
    // show the new consent.
    const std::optional<Customer> after = runTask(server->customers().get(made.customer->id));
    ASSERT_TRUE(after);
    EXPECT_EQ(after->data["marketing"]["on"], true);
    EXPECT_EQ(after->data["marketing"]["source"], "order");
    // A customer reads no orders at all through the record paths, their own included.
    EXPECT_EQ(visitor("GET", QStringLiteral("t/orders/%1").arg(filled.body["id"].get<qint64>()), Json(),
                      {{"Cookie", cookie}})
                  .status,
              403);
}

TEST_F(RecordRoutesTest, HostileBodiesWriteNothing) {
    serve();
    struct Case {
        const char* name;
        QByteArray body;
        int status;
    };
    // The raw string keeps the backslashes, so the parser really meets half a surrogate pair and a
    // cut-off escape. The last body is valid JSON with useless values: the id is text and the
    // quantity is far beyond any integer.
    const std::vector<Case> cases = {
        {"a list for the order", "[1, 2]", 400},
        {"broken escapes", R"({"name": "\ud800\u12", "items": []})", 400},
        {"ids as text and huge numbers",
         QByteArray::fromStdString(Json{{"name", "Ann"},
                                        {"phone", "07700 900123"},
                                        {"items", Json::array({Json{{"id", "1e308"}, {"qty", 1e308}}})}}
                                       .dump()),
         400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sends bytes instead of a Json value, since a broken body cannot be built as one. The
        // header marks the request as a visitor's.
        const Reply reply = send("POST", QStringLiteral("t/orders"), {{"x-visitor", "1"}}, c.body);
        EXPECT_EQ(reply.status, c.status);
        EXPECT_TRUE(reply.body["error"].is_string());
    }
    EXPECT_EQ(count("orders"), 0);
}

TEST_F(RecordRoutesTest, AGuestCannotWriteSystemKeys) {
    serve();
    // This order takes number 1. Without it the forged order would rightly get 1 as well, and the
    // check on "_no" could not tell a real number from the forged one.
    ASSERT_EQ(visitor("POST", QStringLiteral("t/orders"), burgerOrder({{"name", "First Guest"}})).status,
              200);
    // Every extra key here is one the app sets for itself or works out. The order must still be
    // accepted, with these values dropped or replaced and not the whole body refused.
    const Json forged = burgerOrder({{"_offer", {{"discount_pence", 999}}},
                                     {"_accept", {{"state", "accepted"}}},
                                     {"_no", 1},
                                     {"_key", "k1"},
                                     {"_via", "manager"},
                                     {"_geo", {{"lat", 1}, {"lng", 2}}},
                                     {"_save_address", true},
                                     {"total", 0.01}});
    const Reply placed = visitor("POST", QStringLiteral("t/orders"), forged);
    ASSERT_EQ(placed.status, 200) << placed.body.dump();
    const Json saved = stored(placed.body["id"].get<qint64>());
    for (const char* key : {"_offer", "_accept", "_key", "_geo", "_save_address"})
        EXPECT_FALSE(saved.contains(key)) << key;
    EXPECT_EQ(saved["_via"], "website");
    // The total is worked out from the menu again; the 0.01 that was sent has no effect.
    EXPECT_EQ(saved["total"], 12.5);
    EXPECT_EQ(saved["_no"], 2) << saved.dump();
}

TEST_F(RecordRoutesTest, DecidingWaitingOrders) {
    serve();
    const qint64 waiting =
        store(QStringLiteral("orders"), {{"name", "Ann"}, {"_accept", {{"state", "waiting"}}}});
    const qint64 decided =
        store(QStringLiteral("orders"), {{"name", "Bo"}, {"_accept", {{"state", "accepted"}}}});
    // The id is sent as text here and as a number for the decided order below, and both must be
    // understood.
    const Json ask{{"table", "orders"}, {"id", std::to_string(waiting)}, {"accepted", false}};
    EXPECT_EQ(staff(2, "POST", QStringLiteral("_accept"), ask).body, (Json{{"error", kOnlyManager}}));
    EXPECT_EQ(visitor("POST", QStringLiteral("_accept"), ask).status, 403);
    // accepted has to be a real true or false. Taking the text "yes" for one could decide an order
    // by accident.
    EXPECT_EQ(manager("POST", QStringLiteral("_accept"), with(ask, {{"accepted", "yes"}})).body,
              (Json{{"error", "table, id and accepted are needed."}}));
    EXPECT_EQ(manager("POST", QStringLiteral("_accept"), with(ask, {{"table", "nope"}})).status, 400);
    EXPECT_EQ(manager("POST", QStringLiteral("_accept"), with(ask, {{"id", decided}})).body,
              (Json{{"error", "This was decided already."}}));
    // No decideOrder hook is set yet. The request is valid and the order is waiting, so the answer
    // shows what happens when nobody can carry out the decision.
    EXPECT_EQ(manager("POST", QStringLiteral("_accept"), ask).body, (Json{{"error", "Not available here."}}));
    QString heard;
    // The hook keeps a reference to heard, so it may run only while this test's locals exist. The
    // text it returns becomes the error of a 409.
    server->hooks.decideOrder = [&heard](QString, qint64, bool, QString reason,
                                         QString) -> QCoro::Task<std::optional<QString>> {
        heard = reason;
        co_return QStringLiteral("Not available here.");
    };
    const Reply refused =
        manager("POST", QStringLiteral("_accept"), with(ask, {{"reason", std::string(250, 'r')}}));
    EXPECT_EQ(refused.status, 409);
    EXPECT_EQ(refused.body, (Json{{"error", "Not available here."}}));
    // The reason had 250 letters and the hook got 200: the route cuts it before passing it on and
    // does not refuse it.
    EXPECT_EQ(heard, QString(200, QLatin1Char('r')));
    EXPECT_EQ(manager("GET", QStringLiteral("_accept")).status, 404);
}

} // namespace
} // namespace harlune::testing::record_routes_test
