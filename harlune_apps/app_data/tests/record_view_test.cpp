/*
 * Checks what RecordView::of makes of a stored record for a manager and for a customer: which keys
 * appear, in which order, and how values are converted. Most tests build the data as Json and go
 * through view(), which writes it to text, wraps it in a StoredRecord with a fixed id and creation
 * time and passes a fixed now(), so results don't depend on the machine's clock or zone. Tests
 * that need raw text or another zone call RecordView::of directly. The tests share no mutable
 * state and can run in any order.
 */
#include "harlune_apps/app_data/record_view.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using harlune::FieldSpec;
using harlune::RecordView;
using harlune::StoredRecord;
using harlune::TableSpec;

namespace record_view_test {

FieldSpec field(std::string id, std::string type, std::string label = {}, bool managerOnly = false) {
    FieldSpec spec;
    spec.id = std::move(id);
    spec.type = std::move(type);
    spec.label = std::move(label);
    spec.managerOnly = managerOnly;
    return spec;
}

// A menu with two availability flags (one by its id, one only by its label), a yes/no field that is no
// availability flag, a spice level and a manager-only cost.
TableSpec dishes() {
    TableSpec table;
    table.id = "dishes";
    table.fields = {field("name", "text", "Name"),          field("price", "money", "Price"),
                    field("in_stock", "yesno", "In stock"), field("can_order", "yesno", "AVAILABLE to order"),
                    field("vegan", "yesno", "Vegan"),       field("spicy", "yesno", "Spicy"),
                    field("spice_level", "spice", "Heat"),  field("cost", "money", "Cost", true)};
    return table;
}

// 2025-06-13 12:00 UTC, read in a zone one hour ahead.
QDateTime now() {
    return QDateTime(QDate(2025, 6, 13), QTime(13, 0), QTimeZone(3600));
}

// The data goes in as text, so the view has to parse it itself. In a manager's view the creation
// time reads 2025-06-13 13:30: the zone of now() adds an hour and the seconds are dropped.
Json view(const Json& data, bool manager, const TableSpec& table = dishes()) {
    const StoredRecord record{7, platform::dumpJsonQ(data), 1749817805000}; // 2025-06-13T12:30:05Z
    return RecordView::of(table, record, manager, now());
}

// Keys come back in the order the object iterates them, so comparing with a vector checks the
// order too, and an unexpected extra key fails the test.
std::vector<std::string> keysOf(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& item : object.items())
        keys.push_back(item.key());
    return keys;
}

// A null hold adds no _hold key at all. Price and can_order are stored as text, yet the view must
// return them as 4.5 and true.
Json dish(Json hold) {
    Json data = {
        {"name", "Soup"}, {"price", "4.50"}, {"in_stock", true}, {"can_order", "yes"}, {"vegan", true}};
    if (!hold.is_null())
        data["_hold"] = std::move(hold);
    return data;
}

TEST(RecordView, HoldShowsAsUnavailableAndHidesTheFlagsFromThePublic) {
    // One minute before now(), which is 12:00 UTC, so this hold has ended and the dish is
    // available again.
    const Json passed = {{"kind", "until"}, {"until", "2025-06-13T11:59:00.000Z"}};
    // 13:30 UTC is 14:30 in the zone of now(), and the label must show that local time.
    const Json later = {{"kind", "until"}, {"until", "2025-06-13T13:30:00.000Z"}};
    // 23:00 UTC is midnight in the zone of now(), the end of the local day.
    const Json today = {{"kind", "today"}, {"until", "2025-06-13T23:00:00.000Z"}};
    const Json off = {{"kind", "off"}};
    // Without an until time a today hold has no effect: the flags stay true and no label appears.
    const Json malformed = {{"kind", "today"}};
    const struct {
        const char* name;
        Json hold;
        bool manager;
        Json flags; // in_stock, can_order, vegan
        // Null stands for a view without an _unavailable key.
        Json unavailable;
    } cases[] = {
        {"no hold, customer", nullptr, false, {true, true, true}, nullptr},
        {"passed, customer", passed, false, {true, true, true}, nullptr},
        {"passed, manager", passed, true, {true, true, true}, nullptr},
        {"malformed, customer", malformed, false, {true, true, true}, nullptr},
        {"until later, customer", later, false, {false, false, true}, "Unavailable until 14:30"},
        {"until later, manager", later, true, {true, true, true}, "Unavailable until 14:30"},
        {"today, customer", today, false, {false, false, true}, "Sold out today"},
        {"off, manager", off, true, {true, true, true}, "Unavailable"},
        {"off, customer", off, false, {false, false, true}, "Unavailable"},
    };
    for (const auto& c : cases) {
        const Json shown = view(dish(c.hold), c.manager);
        // dish() stores true or yes in all three fields, so a false here comes from the hold.
        // Vegan stays true because it is no availability flag, and a manager keeps the stored
        // flags next to the label.
        EXPECT_EQ((Json{shown["in_stock"], shown["can_order"], shown["vegan"]}), c.flags) << c.name;
        EXPECT_EQ(shown.contains("_unavailable") ? shown["_unavailable"] : Json(), c.unavailable) << c.name;
        EXPECT_FALSE(shown.contains("_hold")) << c.name;
    }
}

TEST(RecordView, CustomerSeesPublicFieldsAndOrderNumbersOnly) {
    Json data = dish(Json{{"kind", "off"}});
    data.update({{"cost", 1.2},
                 {"_no", 12},
                 {"_day", "2025-06-13"},
                 {"_via", "website"},
                 {"_pay", {{"state", "paid"}}},
                 {"_allergy", {{"contains", {"milk"}}}}});
    const Json customer = view(data, false);
    // Spicy and spice_level appear although the record stores neither, because the table's fields
    // decide what is listed, not the stored keys. Cost is dropped as manager-only, and _via, _pay
    // and _allergy must not reach a customer either.
    EXPECT_EQ(keysOf(customer),
              (std::vector<std::string>{"id", "name", "price", "in_stock", "can_order", "vegan", "spicy",
                                        "spice_level", "_unavailable", "order_no", "order_day"}));
    EXPECT_EQ(customer["id"], 7);
    EXPECT_EQ(customer["price"], 4.5);
    EXPECT_EQ(customer["order_no"], 12);
    EXPECT_EQ(customer["order_day"], "2025-06-13");
    const Json manager = view(data, true);
    EXPECT_EQ(manager["cost"], 1.2);
    EXPECT_EQ(manager["order_no"], 12);
}

// A readable level wins over the tick: 2.6 becomes 3, 9 is capped at 3, and a stored "0" stays 0
// although spicy is true. Without a readable level, as with "hot", the tick gives 1, but only as a
// JSON true: the text "yes" gives 0 here, although can_order accepts it as true.
TEST(RecordView, SpiceLevelFallsBackOnTheSpicyTick) {
    const struct {
        Json data;
        int level;
    } cases[] = {
        {{{"spice_level", "2"}}, 2}, {{{"spice_level", 2.6}}, 3},
        {{{"spice_level", 9}}, 3},   {{{"spice_level", "0"}, {"spicy", true}}, 0},
        {{{"spicy", true}}, 1},      {{{"spice_level", "hot"}, {"spicy", true}}, 1},
        {{{"spicy", "yes"}}, 0},     {Json::object(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(view(c.data, false)["spice_level"], c.level) << c.data.dump();
}

TEST(RecordView, ManagerViewKeepsTheOrderOfItsSystemKeys) {
    TableSpec orders;
    orders.id = "orders";
    orders.fields = {field("name", "text"), field("note", "text", "Note", true)};
    // Stored in a shuffled order with extra system keys the view never shows.
    const Json data = {{"_diets", {"vegan"}},
                       {"_allergy", {{"none", true}}},
                       {"_day", "2025-06-13"},
                       {"_no", 3},
                       {"_delivery", {{"out_at", "2025-06-13T12:00:00Z"}}},
                       {"_receipt", {{"photos", Json::array()}}},
                       {"_geo", {{"q", "1 High St"}}},
                       {"_stop", {{"n", 1}}},
                       {"_driver", {{"user", "d1"}}},
                       {"_offer", {{"discount_pence", 100}}},
                       {"_market", {{"ref", "M-1"}, {"user", "u-9"}, {"phone", "07700"}}},
                       {"_accept", {{"state", "accepted"}}},
                       {"_pay", {{"state", "paid"}}},
                       {"_option_groups", Json::array()},
                       {"_tables", {4, 5}},
                       {"_customer", 42},
                       {"_log", {{{"status", "New"}}}},
                       {"_via", "phone"},
                       {"_key", "k-1"},
                       {"_deleted", ""},
                       {"_sender", "x:1|Al"},
                       {"_hold", {{"kind", "off"}}},
                       {"note", "ring twice"},
                       {"name", "Al"}};
    const Json shown = view(data, true, orders);
    // Fields come first in the table's order, name before note although stored the other way
    // round, and the system keys follow in a fixed order. Some change their name on the way, such
    // as _log to log and _no to order_no. The list is not alphabetical, so the check also relies
    // on Json keeping insertion order.
    EXPECT_EQ(keysOf(shown),
              (std::vector<std::string>{
                  "id",        "name",      "note",      "_unavailable",   "created_at", "via",
                  "log",       "_customer", "_tables",   "_option_groups", "pay",        "accept",
                  "_market",   "offer",     "_driver",   "_stop",          "_geo",       "_receipt",
                  "_delivery", "order_no",  "order_day", "_allergy",       "_diets"}));
    EXPECT_EQ(shown["created_at"], "2025-06-13 13:30");
    EXPECT_EQ(shown["via"], "phone");
    EXPECT_EQ(shown["pay"], data["_pay"]);
    EXPECT_EQ(shown["log"], data["_log"]);
    EXPECT_EQ(shown["offer"], data["_offer"]);
    // User and phone are stripped even for a manager. The extra parentheses keep the comma inside
    // the braces from splitting the macro's arguments.
    EXPECT_EQ(shown["_market"], (Json{{"ref", "M-1"}}));
    EXPECT_EQ(shown["_diets"], data["_diets"]);
}

TEST(RecordView, MarketShowsOnlyItsReference) {
    const struct {
        Json market;
        Json shown;
    } cases[] = {
        {{{"user", "u-9"}, {"ref", "M-1"}, {"total", 12}}, {{"ref", "M-1"}}},
        {{{"user", "u-9"}}, Json::object()},
    };
    // An object without a ref still yields the key, with an empty object as its value.
    for (const auto& c : cases)
        EXPECT_EQ(view({{"_market", c.market}}, true)["_market"], c.shown) << c.market.dump();
    // Plain text is no object, so here the key itself is left out.
    EXPECT_FALSE(view({{"_market", "M-1"}}, true).contains("_market"));
    EXPECT_FALSE(view({{"_market", {{"ref", "M-1"}}}}, false).contains("_market"));
}

TEST(RecordView, SystemKeysOfTheWrongTypeAreLeftOut) {
    // Values of the wrong type are dropped, not converted: the text "42" is not read as customer
    // 42 and 3.5 is not rounded to an order number, whereas a price field does turn text into a
    // number. The log must be a list, so a single entry stored as a bare object is refused too.
    const struct {
        const char* key;
        Json value;
        const char* shownAs;
    } cases[] = {
        {"_log", {{"status", "New"}}, "log"},
        {"_customer", "42", "_customer"},
        {"_customer", 4.2, "_customer"},
        {"_tables", 4, "_tables"},
        {"_option_groups", "size", "_option_groups"},
        {"_pay", "paid", "pay"},
        {"_pay", Json::array(), "pay"},
        {"_accept", "accepted", "accept"},
        {"_offer", 100, "offer"},
        {"_no", "3", "order_no"},
        {"_no", 3.5, "order_no"},
        {"_day", 20250613, "order_day"},
        {"_via", nullptr, "via"},
    };
    for (const auto& c : cases) {
        // The manager's view is needed here: a customer never gets keys such as pay, so their
        // absence would prove nothing about the type.
        const Json shown = view({{c.key, c.value}}, true);
        EXPECT_FALSE(shown.contains(c.shownAs)) << c.key << " " << c.value.dump();
    }
}

TEST(RecordView, DataThatIsNoObjectReadsAsAnEmptyRecord) {
    for (const char* data : {"not json", "[1,2]", "\"text\"", ""}) {
        // The id and creation time live outside the data, so they survive even when the text can't
        // be parsed or holds an array or a string. The fields are then shown as null.
        const StoredRecord record{9, QString::fromLatin1(data), 0};
        const Json shown = RecordView::of(dishes(), record, true, now());
        EXPECT_EQ(shown["id"], 9) << data;
        EXPECT_EQ(shown["name"], nullptr) << data;
        EXPECT_EQ(shown["spice_level"], 0) << data;
        // Time 0 is midnight UTC on 1 January 1970, which is 01:00 in the zone of now().
        EXPECT_EQ(shown["created_at"], "1970-01-01 01:00") << data;
        EXPECT_FALSE(shown.contains("_unavailable")) << data;
    }
}

TEST(RecordView, CreatedAtIsTheReadersWallClock) {
    const StoredRecord record{1, "{}", 1736523000000}; // 2025-01-10T15:30:00Z
    // Only the zone of now affects the result, not its time of day. 15:30 UTC is 10:30 five hours
    // behind, and nine hours ahead it passes midnight, so the date has to move to the 11th as
    // well.
    const struct {
        QDateTime now;
        const char* shown;
    } cases[] = {
        {QDateTime(QDate(2025, 1, 10), QTime(12, 0), QTimeZone::utc()), "2025-01-10 15:30"},
        {QDateTime(QDate(2025, 1, 10), QTime(12, 0), QTimeZone(-5 * 3600)), "2025-01-10 10:30"},
        {QDateTime(QDate(2025, 1, 10), QTime(12, 0), QTimeZone(9 * 3600)), "2025-01-11 00:30"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecordView::of(dishes(), record, true, c.now)["created_at"], c.shown) << c.shown;
}

} // namespace record_view_test
