/*
 * Posts baskets to the table chat's order route and checks each answer together with what reached
 * the orders table. SetUp gives every test a menu of three dishes and a table 7; orderBody builds
 * a basket with a key for its table, place sends it, and orders or stored reads back what was
 * saved. The refusal tests end by checking that the orders table is still empty, so an error
 * answer that had saved something would fail too. The paused-site test calls the chat object
 * directly instead of posting.
 */
#include "harlune_apps/table_chat/table_chat.h"

#include "harlune_apps/offers/offers.h"
#include "harlune_apps/table_chat/tests/table_chat_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace harlune::testing::table_order_test {
namespace {

using table_chat_fixture::Answer;
using table_chat_fixture::kRestaurant;
using table_chat_fixture::runTask;
using table_chat_fixture::TableChatTest;

// A wrong key, a missing key and an unknown table are all expected to give this same text, so the
// answer doesn't tell which of them was the trouble.
const char kTableGone[] = "This table’s code doesn’t work any more. Please ask a member of staff.";

// Keeps the order in which the object gives its keys, so comparing the result with a list checks
// the order of an answer's fields as well as their presence.
std::vector<std::string> keysOf(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items())
        keys.push_back(key);
    return keys;
}

// Prices are in pounds here and in pence in the answers: wings at 6 come back as 600, and a large
// Margherita at 11 as 1100. The bread is on the menu but unavailable, for the refusal of a dish
// that exists.
class TableOrderTest : public TableChatTest {
protected:
    void SetUp() override {
        TableChatTest::SetUp();
        margherita =
            dish(Json{{"name", "Margherita"}, {"category", "Pizzas"}, {"price", 8.5}, {"price_large", 11}});
        wings = dish(Json{{"name", "Spicy wings"}, {"price", 6}});
        bread = dish(Json{{"name", "Garlic bread"}, {"price", 3.5}, {"available", false}});
        table7 = diningTable("7");
    }

    // The table number goes into the body as given, but the key is made for the trimmed number.
    // That lets a test send " 7 " with the key of table 7, or "8" with a key made for a table that
    // SetUp didn't add.
    Json orderBody(const Json& items, const QString& number = QStringLiteral("7")) const {
        Json body = Json::object();
        body["table"] = platform::toStdString(number);
        body["k"] = platform::toStdString(keyOf(number.trimmed()));
        body["items"] = items;
        return body;
    }
    Answer place(const Json& body) { return send("POST", QStringLiteral("/api/_chat/order"), body); }
    // Reads the rows straight from the data layer, so a test sees what was saved and not what the
    // answer claims.
    std::vector<Json> orders() { return runTask(data->rawRows(QStringLiteral("orders"))); }

    qint64 margherita = 0, wings = 0, bread = 0, table7 = 0;
};

TEST_F(TableOrderTest, APlacedBasketIsSavedAsADineInOrderOfItsTable) {
    // The wings carry a false price of 1 penny, which must not count, and the Margherita has no
    // qty, which must become 1. The total is then 2 × 600 + 1100 = 2300 pence.
    Json body =
        orderBody(Json::array({Json{{"id", wings}, {"qty", 2}, {"note", "extra <hot>"}, {"price_pence", 1}},
                               Json{{"id", margherita}, {"options", Json::array({"large"})}}}),
                  QStringLiteral(" 7 "));
    body["notes"] = "Nut allergy at this table";
    const Answer answer = place(body);
    ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
    const Json placed = answer.json();
    EXPECT_EQ(keysOf(placed), (std::vector<std::string>{"id", "number", "table", "table_label", "place",
                                                        "items", "total", "total_pence", "currency", "pay"}));
    EXPECT_EQ(placed["table"], "7");
    EXPECT_EQ(placed["table_label"], "Table 7");
    EXPECT_EQ(placed["place"], "Luigi's");
    // Each angle bracket in the note becomes a space and the one at the end is trimmed, so "extra
    // <hot>" comes back with two spaces in the middle. The chosen option turns into the note
    // "Large".
    EXPECT_EQ(placed["items"],
              Json::parse(R"([{"name": "Spicy wings", "qty": 2, "price_pence": 600, "note": "extra  hot"},
        {"name": "Margherita", "qty": 1, "price_pence": 1100, "note": "Large"}])"));
    // The menu's prices now, whatever the page sent.
    EXPECT_EQ(placed["total"], "£23.00");
    EXPECT_EQ(placed["total_pence"], 2300);
    EXPECT_EQ(placed["currency"], "GBP");
    EXPECT_EQ(placed["pay"], "table");

    const std::vector<Json> saved = orders();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0]["id"], placed["id"]);
    // The answer describes the lines by name and price, while the stored record holds dish ids and
    // options, so the two are checked separately.
    const Json record = stored(placed["id"].get<qint64>());
    // The data layer keeps its own pricing of each line beside what the basket gave.
    Json lines = record["items"];
    for (Json& line : lines)
        line.erase("_priced");
    EXPECT_EQ(lines, Json::parse(R"([{"id": )" + std::to_string(wings) + R"(, "qty": 2, "note": "extra  hot"},
        {"id": )" + std::to_string(margherita) +
                                 R"(, "qty": 1, "options": ["large"], "note": "Large"}])"));
    EXPECT_EQ(record["order_type"], "Dine in");
    // The record points to the dining table by its row id, not by the "7" that the page sent.
    EXPECT_EQ(record["table_no"], table7);
    EXPECT_EQ(record["kitchen_notes"], "Nut allergy at this table");
    EXPECT_EQ(record["name"], "Table 7");
    // A table order is marked with its origin and has no customer attached.
    EXPECT_EQ(record["_via"], "table");
    EXPECT_FALSE(record.contains("_customer"));
}

TEST_F(TableOrderTest, AnOfferTakesItsSavingOffTheAnswer) {
    // Two wings make 1200 pence, above the offer's minimum spend of 200, so the 150 comes off and
    // 1050 is left. The saving must show in the answer and also in the saved record's "_offer".
    Offers site(*data);
    runTask(site.save(
        Json{{"kind", "amount"}, {"value", 150}, {"min_spend_pence", 200}, {"title", "Table treat"}}));
    const Answer answer = place(orderBody(Json::array({Json{{"id", wings}, {"qty", 2}}})));
    ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
    const Json placed = answer.json();
    EXPECT_EQ(keysOf(placed),
              (std::vector<std::string>{"id", "number", "table", "table_label", "place", "items", "total",
                                        "total_pence", "discount_pence", "offers", "currency", "pay"}));
    EXPECT_EQ(placed["total_pence"], 1050);
    EXPECT_EQ(placed["discount_pence"], 150);
    EXPECT_EQ(placed["total"], 10.5);
    ASSERT_EQ(placed["offers"].size(), 1u);
    EXPECT_EQ(placed["offers"][0]["title"], "Table treat");
    EXPECT_EQ(placed["offers"][0]["pence"], 150);
    EXPECT_EQ(stored(placed["id"].get<qint64>())["_offer"]["discount_pence"], 150);
}

TEST_F(TableOrderTest, RefusedBasketsSaveNothing) {
    // The name is printed with a failed check, since the cases share one loop and a line number
    // alone wouldn't tell them apart.
    struct Case {
        const char* name;
        Json body;
        int status;
        Json answer;
    };
    // A real key, but for table 8: a key must fit the table named in the same body.
    Json wrongKey = orderBody(Json::array({Json{{"id", wings}}}));
    wrongKey["k"] = platform::toStdString(keyOf(QStringLiteral("8")));
    Json noKey = orderBody(Json::array({Json{{"id", wings}}}));
    noKey.erase("k");
    // Trouble with the table or its key gives 403, and a basket without a usable dish gives 400.
    // The last case sends bare ids instead of objects and mixes a text, a negative, a huge
    // floating-point number and a 13-digit id; each must come back as a problem of its own, in the
    // order sent.
    const std::vector<Case> cases{
        {"wrong key", wrongKey, 403, Json{{"error", kTableGone}}},
        {"no key", noKey, 403, Json{{"error", kTableGone}}},
        {"unknown table", orderBody(Json::array({Json{{"id", wings}}}), QStringLiteral("8")), 403,
         Json{{"error", kTableGone}}},
        {"no items", orderBody(Json()), 400, Json{{"error", "Choose at least one dish from the menu."}}},
        {"items a map", orderBody(Json{{"id", wings}}), 400,
         Json{{"error", "Choose at least one dish from the menu."}}},
        {"nothing on the menu", orderBody(Json::array({bread, "../1", -5, 1e308, 1234567890123LL})), 400,
         Json::parse(R"({"error": "Choose at least one dish from the menu.", "problems": [
            "Garlic bread isn’t available today.", "Dish id ../1 isn’t on the menu.", "Dish id -5 isn’t on the menu.",
            "Dish id 1e+308 isn’t on the menu.", "Dish id 1234567890123 isn’t on the menu."]})")},
    };
    // These six posts stay below the ten that one address may send, a limit that counts refused
    // orders as well. A longer list of cases would start to get 429.
    for (const Case& c : cases) {
        const Answer answer = place(c.body);
        EXPECT_EQ(answer.status, c.status) << c.name;
        EXPECT_EQ(answer.json(), c.answer) << c.name;
    }
    EXPECT_TRUE(orders().empty());
}

TEST_F(TableOrderTest, AMenuTheOrdersCannotHoldIsRefused) {
    Json layout = Json::parse(kRestaurant);
    // Changes a parsed copy of the layout, so kRestaurant stays as it is for the other tests. The
    // dishes were added by SetUp under the unchanged layout, and the key is still good, so the 404
    // comes from the layout alone.
    layout["tables"][1]["fields"][1]["qty"] = false;
    useLayout(layout.dump().c_str());
    const Answer answer = place(orderBody(Json::array({Json{{"id", wings}}})));
    EXPECT_EQ(answer.status, 404);
    EXPECT_EQ(answer.json(),
              (Json{{"error", "This menu can’t be ordered from here: please ask a member of staff."}}));
    EXPECT_TRUE(orders().empty());
}

TEST_F(TableOrderTest, APausedSiteTakesNoTableOrders) {
    // Calling placeTableOrder directly checks that the order code itself refuses while the site is
    // paused, whatever the HTTP route does before it.
    server->paused = true;
    const std::pair<int, Json> answer =
        runTask(chat->placeTableOrder(QStringLiteral("7"), Json::array({Json{{"id", wings}}}),
                                      keyOf(QStringLiteral("7")), Json(), QString()));
    EXPECT_EQ(answer.first, 503);
    EXPECT_EQ(answer.second, (Json{{"error", "Luigi's isn’t taking orders right now."}}));
    EXPECT_TRUE(orders().empty());
}

TEST_F(TableOrderTest, TheEleventhOrderFromOneAddressIsRefused) {
    // Orders for the unknown table 8 are refused with 403 but still use up the allowance. The
    // eleventh is a good basket for table 7, so its 429 can come only from the limit.
    const Json refused = orderBody(Json::array({Json{{"id", wings}}}), QStringLiteral("8"));
    for (int n = 0; n < 10; ++n)
        ASSERT_EQ(place(refused).status, 403) << n;
    const Answer limited = place(orderBody(Json::array({Json{{"id", wings}}})));
    EXPECT_EQ(limited.status, 429);
    EXPECT_EQ(limited.json(), (Json{{"error", "Too many orders from here. Please ask a member of staff."}}));
    EXPECT_TRUE(orders().empty());
}

TEST_F(TableOrderTest, AnOrderBodyOverTheLimitIsRefused) {
    Json body = orderBody(Json::array({Json{{"id", wings}}}));
    // The notes alone are 256 KiB (262,144 bytes), and the JSON around them takes the body past
    // that. The rest of the basket is valid, so size is the one reason to refuse it.
    body["notes"] = std::string(262'144, 'n');
    const Answer answer = place(body);
    EXPECT_EQ(answer.status, 400);
    EXPECT_EQ(answer.json(), (Json{{"error", "That’s too much to send at once."}}));
    EXPECT_TRUE(orders().empty());
}

} // namespace
} // namespace harlune::testing::table_order_test
