/*
 * Checks the JSON record that Deliveries builds for one order, in its full form for a manager and
 * its narrower form for a driver. The tests share one menu row and two address-book rows, stored
 * before each test starts. Some hand an order straight to toJson, while others store it and read
 * it back through find first, so that the stored form is exercised too. The last tests turn to the
 * site itself: a layout with no delivery option, where calls are refused, and the position of the
 * business. toJson and find give tasks, so their results are only there once runTask has driven
 * them.
 */
#include "harlune_apps/deliveries/tests/deliveries_fixture.h"
#include "platform/testing/category_messages.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace harlune::testing::delivery_record_test {
namespace {

using platform::testing::runTask;

// The two address rows differ in how they can be found: the first has a phone long enough for a
// phone key, the second only matches through its postcode and address.
class DeliveryRecordTest : public DeliveriesTest {
protected:
    void SetUp() override {
        // GoogleTest calls only this override, so without this line the base fixture would never
        // prepare itself.
        DeliveriesTest::SetUp();
        // The id is kept because orders refer to a dish by its row id, not by its name.
        margherita = store(QStringLiteral("menu"), {{"name", "Margherita"}, {"price", 9}});
        // This postcode is stored in lower case without a blank, while the orders below write it
        // in capitals with one. A match therefore shows that neither case nor blanks count.
        store(QStringLiteral("addresses"), {{"name", "Sam"},
                                            {"phone", "07700 900123"},
                                            {"address", "1 Quay St"},
                                            {"postcode", "sw1a1aa"},
                                            {"notes", "Blue door"}});
        // The phone has nothing in common with the 12345 of the short-phone case, so that match
        // has to come from the postcode and from the address, of which the order gives only the
        // beginning.
        store(QStringLiteral("addresses"), {{"name", "Jo"},
                                            {"phone", "0123"},
                                            {"address", "Flat 2, 9 Mill Lane"},
                                            {"postcode", "E1 6AN"},
                                            {"notes", "Buzz flat 2"}});
    }
    // Takes the order as it is, without storing it, and passes no planned stop, which is why "eta"
    // is null in these records. The local Deliveries lives until runTask has returned, so the task
    // never outlasts the object it works on.
    Json recordOf(const Json& order, bool manager) {
        Deliveries d = deliveries();
        return runTask(d.toJson(order, manager));
    }

    qint64 margherita = 0;
};

// Each case adds its own fields to a small delivery order and looks at a single key of the record.
// Three outcomes are kept apart: a value, a null, and a key that is not there at all.
TEST_F(DeliveryRecordTest, EdgeCasesOfTheRecord) {
    struct Case {
        const char* name;
        Json order;
        // True asks for the manager's record, false for the driver's, in which the total, its
        // pence and the receipt are missing keys and not nulls.
        bool manager;
        const char* key;
        Json expected; // the value; a discarded Json means the key must be missing
    };
    // Null can't serve as this marker, because many cases expect a key that is present and null.
    const Json missing = Json(Json::value_t::discarded);
    // Both numbers are text and the longitude has blanks around it; the record must still give
    // plain numbers.
    const Json textGeo = {{"lat", "51.5"}, {"lng", " -0.12 "}};
    // Numbers stored as text are treated differently from field to field. A position, a quantity
    // and a stop number are read from text, and "2.9" becomes stop 2, cut and not rounded. Money
    // is not: a total of "12.50" is shown as it stands but gets no pence, and a service fee of
    // "50" becomes null. Numeric money is rounded, so a fee of 249.5 gives 250. Stop and pin
    // depend on a "_driver" map being there, even one with an empty user, though such a map names
    // no driver.
    const Case cases[] = {
        {"a position stored as text",
         {{"_geo", textGeo}},
         false,
         "geo",
         {{"lat", 51.5}, {"lng", -0.12}, {"src", "address"}}},
        {"a position at 0, 0 is none", {{"_geo", {{"lat", 0}, {"lng", 0}}}}, false, "geo", nullptr},
        {"so it has no map links", {{"_geo", {{"lat", 0}, {"lng", 0}}}}, false, "map", nullptr},
        {"a latitude of 91 is none", {{"_geo", {{"lat", 91}, {"lng", 0.5}}}}, false, "geo", nullptr},
        {"drivers never see the total", {{"total", 12.5}}, false, "total", missing},
        {"nor its pence", {{"total", 12.5}}, false, "total_pence", missing},
        {"nor the receipt", {{"_receipt", {{"platform", "Just Eat"}}}}, false, "receipt", missing},
        {"a total stored as text", {{"total", "12.50"}}, true, "total", "12.50"},
        {"has no pence", {{"total", "12.50"}}, true, "total_pence", missing},
        {"9.99 is 999 pence, rounded", {{"total", 9.99}}, true, "total_pence", 999},
        {"18.5 is 1850 pence", {{"total", 18.5}}, true, "total_pence", 1850},
        {"a driver map with an empty user is no driver",
         {{"_driver", {{"user", ""}, {"name", "Ann"}}}, {"_stop", {{"n", 3}, {"pinned", true}}}},
         false,
         "driver",
         nullptr},
        {"but its stop is read",
         {{"_driver", {{"user", ""}}}, {"_stop", {{"n", 3}, {"pinned", true}}}},
         false,
         "stop",
         3},
        {"and its pin",
         {{"_driver", {{"user", ""}}}, {"_stop", {{"n", 3}, {"pinned", true}}}},
         false,
         "pinned",
         true},
        {"no driver map: no stop", {{"_stop", {{"n", 3}, {"pinned", true}}}}, false, "stop", nullptr},
        {"a driver without a name",
         {{"_driver", {{"user", "site-4"}}}},
         false,
         "driver",
         {{"id", "site-4"}, {"name", ""}}},
        {"a stop number stored as text",
         {{"_driver", {{"user", "site-4"}}}, {"_stop", "2.9"}},
         false,
         "stop",
         2},
        {"an unknown dish shows its id",
         {{"items", Json::array({Json{{"id", 99}, {"qty", "2"}}})}},
         false,
         "items",
         Json::array({Json{{"name", "99"}, {"qty", 2}}})},
        {"a note is kept, an unreadable qty is 1",
         {{"items", Json::array({Json{{"id", 99}, {"qty", "lots"}, {"note", "no olives"}}})}},
         false,
         "items",
         Json::array({Json{{"name", "99"}, {"qty", 1}, {"note", "no olives"}}})},
        {"no item list", {{"items", "pizza"}}, false, "items", Json::array()},
        {"phone key: the last ten digits of a long number",
         {{"phone", "+44 7700 900123"}, {"postcode", "SW1A 1AA"}, {"address", "somewhere else"}},
         false,
         "address_notes",
         "Blue door"},
        {"a short phone is matched by postcode and address only",
         {{"phone", "12345"}, {"postcode", "e16an"}, {"address", "FLAT 2 , 9 Mill"}},
         false,
         "address_notes",
         "Buzz flat 2"},
        {"neither postcode nor address: no match",
         {{"phone", "07700 900123"}},
         false,
         "address_notes",
         nullptr},
        {"the platform of the receipt when the field is empty",
         {{"_receipt", {{"platform", "Uber Eats"}}}},
         false,
         "platform",
         "Uber Eats"},
        {"else the channel the order came by", {{"via", "counter"}}, false, "platform", "Phone"},
        {"a channel with no label", {{"via", "receipt"}}, false, "platform", nullptr},
        {"the apple link",
         {{"_geo", {{"lat", 51.5}, {"lng", -0.12}}}},
         false,
         "map",
         {{"google",
           "https://www.google.com/maps/dir/?api=1&destination=51.500000%2C-0.120000&travelmode=driving"},
          {"apple", "maps://?daddr=51.500000%2C-0.120000&dirflg=d"}}},
        {"photos are counted",
         {{"_receipt", {{"photos", {"/files/receipts/r-a.jpg", "/files/receipts/r-b.jpg"}}}}},
         false,
         "receipt_photos",
         2},
        {"the receipt summary",
         {{"_receipt",
           {{"platform", "Just Eat"},
            {"ref", "AB1"},
            {"delivery_fee_pence", 249.5},
            {"service_fee_pence", "50"},
            {"off_menu", "dip"},
            {"photos", {"/files/receipts/r-a.jpg"}}}}},
         true,
         "receipt",
         {{"platform", "Just Eat"},
          {"ref", "AB1"},
          {"delivery_fee_pence", 250},
          {"service_fee_pence", nullptr},
          {"discount_pence", nullptr},
          {"off_menu", Json::array()},
          {"photos", 1}}},
        {"an empty receipt map has no summary", {{"_receipt", Json::object()}}, true, "receipt", missing},
        {"no planned stop: no arrival", Json::object(), false, "eta", nullptr},
    };
    for (const Case& c : cases) {
        // The case's fields are laid over a base order whose type is "Delivery", so a case lists
        // just what it is about.
        Json order = with(Json{{"id", 5}, {"type", "Delivery"}}, c.order);
        const Json record = recordOf(order, c.manager);
        // A missing key needs its own branch, since value() below would quietly replace it with
        // the default. There the default "(missing)" makes a failure for an absent key readable.
        if (c.expected.is_discarded())
            EXPECT_FALSE(record.contains(c.key)) << c.name;
        else
            EXPECT_EQ(record.value(c.key, Json("(missing)")), c.expected) << c.name;
    }
}

// An item may be just a row id in place of a map with "id" and "qty". It then counts as one of
// that dish and has no note.
TEST_F(DeliveryRecordTest, AMenuRecordNamesABareItemId) {
    const Json record = recordOf(Json{{"id", 5}, {"items", Json::array({margherita})}}, false);
    EXPECT_EQ(record["items"], Json::parse(R"([{"name": "Margherita", "qty": 1}])"));
}

// With the row from SetUp the menu holds 601 dishes. A lookup that stopped after a first batch of
// rows would not find the last one and would show its id as the name.
TEST_F(DeliveryRecordTest, EveryDishOfALongMenuShowsByName) {
    // Ends up as the id of the dish stored last, the one furthest from the start of the menu.
    qint64 last = 0;
    for (int i = 1; i <= 600; ++i)
        last = store(QStringLiteral("menu"), {{"name", "Dish " + std::to_string(i)}, {"price", 5}});
    const Json record =
        recordOf(Json{{"id", 5}, {"items", Json::array({Json{{"id", last}, {"qty", 1}}})}}, false);
    EXPECT_EQ(record["items"][0]["name"], "Dish 600");
}

// One whole manager record, from a stored order read back as the board reads it.
TEST_F(DeliveryRecordTest, GoldenManagerRecord) {
    // Name, address and postcode are not given here, yet the record has them, so they come from
    // the order helper's own defaults. Extra parts are stored on purpose of the check: "at" and
    // "by" of the driver and "q" of the position must not show up in the record.
    const qint64 id =
        order({{"_no", 14},
               {"phone", "07700 900123"},
               {"items", Json::array({Json{{"id", margherita}, {"qty", 2}, {"note", "well done"}}})},
               {"ready_at", "18:30"},
               {"notes", "Ring twice"},
               {"status", "Out for delivery"},
               {"total", 19.8},
               {"_via", "website"},
               {"_driver", {{"user", "site-2"}, {"name", "Ann"}, {"at", "x"}, {"by", "Staff"}}},
               {"_stop", {{"n", 1}, {"pinned", false}}},
               {"_geo", {{"lat", 51.5}, {"lng", -0.12}, {"src", "book"}, {"q", "1 quay st|sw1a 1aa"}}},
               {"_delivery", {{"picked_at", "2026-12-01T11:50:00.000Z"}}},
               {"_receipt", {{"platform", "Website"}, {"ref", ""}, {"photos", Json::array()}}}});
    Deliveries d = deliveries();
    const Json order = runTask(d.find(id));
    // A planned stop is what fills "eta" and "km"; the id is the order's number written as text.
    PlannedStop at;
    at.stop.id = QString::number(id);
    // The record gives one decimal, so 2.345 km becomes 2.3.
    at.km = 2.345;
    // The zone is given outright, so the expected text ending in Z holds whatever zone the
    // computer is in.
    at.eta = QDateTime(QDate(2026, 12, 1), QTime(12, 7, 30), QTimeZone::utc());
    const Json record = runTask(d.toJson(order, true, at));
    // The text is compared as a whole, so the order of the keys counts as well as their values.
    // Adding, removing or moving a key in the record means changing this string. The total of 19.8
    // appears twice, as it was stored and as 1980 pence.
    const std::string expected =
        std::string(R"({"id":)") + std::to_string(id) +
        R"(,"order_no":14,"name":"Sam Lee","phone":"07700 900123","address":"1 Quay St",)"
        R"("postcode":"SW1A 1AA","notes":"Ring twice","address_notes":"Blue door",)"
        R"("items":[{"name":"Margherita","qty":2,"note":"well done"}],"total":19.8,)"
        R"("total_pence":1980,"status":"Out for delivery","ready_at":"18:30",)"
        R"("platform":"Website","geo":{"lat":51.5,"lng":-0.12,"src":"book"},)"
        R"("driver":{"id":"site-2","name":"Ann"},"stop":1,"pinned":false,)"
        R"("eta":"2026-12-01T12:07:30.000Z","km":2.3,"receipt_photos":0,)"
        R"("picked_at":"2026-12-01T11:50:00.000Z","delivered_at":null,)"
        R"("receipt":{"platform":"Website","ref":"","delivery_fee_pence":null,)"
        R"("service_fee_pence":null,"discount_pence":null,"off_menu":[],"photos":0},)"
        R"("map":{"google":"https://www.google.com/maps/dir/?api=1&destination=51.500000%2C-0.120000)"
        R"(&travelmode=driving","apple":"maps://?daddr=51.500000%2C-0.120000&dirflg=d"}})";
    EXPECT_EQ(record.dump(), expected);
}

// Five parts that should be maps hold text, a list or a number instead. The record must come out
// with nulls in their place, and the order must stay readable.
TEST_F(DeliveryRecordTest, StoredPartsOfTheWrongKindReadAsAbsentWithOneLogLine) {
    const qint64 id = order({{"_geo", "51.5,-0.12"},
                             {"_pay", "paid"},
                             {"_stop", Json::array({1, 2})},
                             {"_driver", 7},
                             {"_delivery", "soon"}});
    Deliveries d = deliveries();
    // Listening starts before find and goes on through toJson and isOpen, so a part that was
    // logged again at a later step would push the count above four.
    platform::testing::CategoryMessages warnings("harlune.apps.deliveries", QtWarningMsg);
    const Json order = runTask(d.find(id));
    const Json record = runTask(d.toJson(order, true));
    EXPECT_EQ(record["geo"], nullptr);
    EXPECT_EQ(record["driver"], nullptr);
    EXPECT_EQ(record["stop"], nullptr);
    EXPECT_EQ(record["picked_at"], nullptr);
    EXPECT_TRUE(d.isOpen(order)) << "a \"_pay\" that is no map does not hold the order back";
    // The record view drops a "_pay" that is no map; the other four are logged once each.
    EXPECT_EQ(warnings.lines.size(), 4) << warnings.lines.join(u'\n').toStdString();
}

TEST_F(DeliveryRecordTest, ASiteWithoutDeliveriesRefusesRecords) {
    // The edits below go by position in the layout. If a table or field moves in
    // deliverySiteLayout, they land on another field without any error, and the site may still
    // take deliveries.
    Json layout = deliverySiteLayout();
    layout["tables"][1]["fields"][2]["options"] = Json::array({"Collection", "Eat in"});
    // "Deliveroo" begins with "deliver" too.
    layout["tables"][1]["fields"][10]["options"] = Json::array({"Just Eat", "Other"});
    // The changed layout has to be opened before deliveries() is called, so that the object works
    // with it.
    openLayout(layout);
    Deliveries d = deliveries();
    EXPECT_EQ(deliveryRefusalOf(d.toJson(Json{{"id", 1}}, true)),
              QStringLiteral("no_deliveries: This website doesn’t take deliveries."));
    // These three throw from the call itself, while the refusal of toJson is read from its task.
    EXPECT_THROW(d.isDelivery(Json::object()), DeliveryError);
    EXPECT_THROW(d.addressQuery(Json::object()), DeliveryError);
    EXPECT_THROW(d.dueAt(Json::object()), DeliveryError);
}

// The site's latitude and longitude arrive as text and come out as numbers. They count only as a
// pair: with one missing, or both zero, the two are null, while the name stays.
TEST_F(DeliveryRecordTest, TheBusinessPositionComesFromTheSiteSettings) {
    struct Case {
        const char* name;
        Json site;
        Json base;
    };
    const Case cases[] = {
        {"no position", Json::object(), {{"lat", nullptr}, {"lng", nullptr}, {"name", "Quay Pizza"}}},
        {"both zero",
         {{"lat", "0"}, {"lng", "0"}},
         {{"lat", nullptr}, {"lng", nullptr}, {"name", "Quay Pizza"}}},
        {"only a latitude", {{"lat", "51.5"}}, {{"lat", nullptr}, {"lng", nullptr}, {"name", "Quay Pizza"}}},
        {"a position",
         {{"lat", "51.5"}, {"lng", "-0.12"}},
         {{"lat", 51.5}, {"lng", -0.12}, {"name", "Quay Pizza"}}},
    };
    for (const Case& c : cases) {
        // The site is opened anew with the settings of this case, and a new Deliveries is made
        // after that.
        open(c.site);
        EXPECT_EQ(deliveries().baseJson(), c.base) << c.name;
    }
}

} // namespace
} // namespace harlune::testing::delivery_record_test
