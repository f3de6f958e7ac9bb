/*
 * Prices orders against a small pizzeria menu in a database and compares the results with amounts
 * worked out by hand. A test stores dishes, builds an AppData from a JSON layout and passes order
 * records to OrderPricing, which reads the dishes that the lines link to. Order matters between
 * the calls: priceOrder uses a unit price already saved on a line, so priceOptions has to run
 * before it to replace whatever came in with the order. Refusals arrive as AppDataError, and the
 * tests compare their messages.
 */
#include "harlune_apps/app_data/order_pricing.h"
#include "harlune_apps/app_data/tests/app_data_fixture.h"

#include <gtest/gtest.h>

#include <limits>

using platform::testing::runTask;

namespace harlune::testing::order_pricing_test {
namespace {

// A pizzeria: dishes with prices, sale and large prices; orders whose lines name dishes; tickets for
// events priced by a link; stays of rooms.
Json layout(Json site = Json::object()) {
    // The site settings sit beside the tables, so a test can vary the fee, the minimum or the
    // currency and keep the same tables. In orders, both order_type and fulfilment can say
    // Delivery, but fulfilment is manager_only; one pricing case relies on that difference.
    return with(Json{{"site", std::move(site)}}, Json::parse(R"({"name": "Mario's", "tables": [
  {"id": "dishes", "title": "Dishes", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "price", "label": "Price", "type": "money"},
     {"id": "sale_price", "label": "Sale price", "type": "money"},
     {"id": "price_large", "label": "Large price", "type": "money"}]},
  {"id": "orders", "title": "Orders", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "items", "label": "Items", "type": "links", "link": "dishes", "qty": true},
     {"id": "size", "label": "Size", "type": "choice", "options": ["Regular", "Large"]},
     {"id": "order_type", "label": "Order type", "type": "choice", "options": ["Delivery", "Collection"]},
     {"id": "fulfilment", "label": "Fulfilment", "type": "choice", "options": ["Delivery"], "manager_only": true},
     {"id": "total", "label": "Total", "type": "money", "manager_only": true}]},
  {"id": "events", "title": "Events", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "price", "label": "Price", "type": "money"}]},
  {"id": "tickets", "title": "Tickets", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "event", "label": "Event", "type": "link", "link": "events"},
     {"id": "qty", "label": "Tickets", "type": "number"},
     {"id": "total", "label": "Total", "type": "money", "manager_only": true}]},
  {"id": "rooms", "title": "Rooms", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "price", "label": "Price per night", "type": "money"}]},
  {"id": "stays", "title": "Stays", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "room", "label": "Room", "type": "link", "link": "rooms"},
     {"id": "check_in", "label": "Check in", "type": "date"},
     {"id": "check_out", "label": "Check out", "type": "date"},
     {"id": "total", "label": "Total", "type": "money", "manager_only": true}]}
]})"));
}

// Crust is required; extras are not.
const Json kGroups = Json::parse(R"([
  {"id": "crust", "name": "Crust", "min": 1, "max": 1, "choices": [
     {"id": "thin", "name": "Thin", "price_delta_pence": 0},
     {"id": "stuffed", "name": "Stuffed", "price_delta_pence": 150}]},
  {"id": "extras", "name": "Extras", "min": 0, "max": 2, "choices": [
     {"id": "olives", "name": "Olives", "price_delta_pence": 75},
     {"id": "chilli", "name": "Chilli", "price_delta_pence": -20}]}])");
// No group here needs a choice, so a line may leave its options out and still be priced. With
// kGroups such a line is refused, because crust has a minimum of 1.
const Json kOptionalGroups = Json::parse(R"([
  {"id": "extras", "name": "Extras", "min": 0, "max": 1, "choices": [
     {"id": "olives", "name": "Olives", "price_delta_pence": 75}]}])");

// A null argument leaves its key out altogether, so line(id) is a line without a quantity, which
// pricing counts as 1, and not a line whose quantity is null.
Json line(qint64 id, Json qty = Json(), Json options = Json()) {
    Json made = {{"id", id}};
    if (!qty.is_null())
        made["qty"] = std::move(qty);
    if (!options.is_null())
        made["options"] = std::move(options);
    return made;
}

class OrderPricingTest : public AppDataTest {
protected:
    AppData pizzeria(Json site = Json::object()) {
        const std::string text = layout(std::move(site)).dump();
        return dataOf(text.c_str());
    }
    // Fills the id members, which are 0 until then, so it must run before a test builds cases from
    // them. Each dish stands for one situation: a large price, a sale, a price with half a penny,
    // no price, a required option group and an optional one.
    void storeMenu() {
        margherita =
            store(QStringLiteral("dishes"), {{"name", "Margherita"}, {"price", 9.5}, {"price_large", 13}});
        pepperoni =
            store(QStringLiteral("dishes"), {{"name", "Pepperoni"}, {"price", 11}, {"sale_price", 9.99}});
        garlic = store(QStringLiteral("dishes"), {{"name", "Garlic bread"}, {"price", 1.005}});
        unpriced = store(QStringLiteral("dishes"), {{"name", "Ask the chef"}});
        pizza = store(
            QStringLiteral("dishes"),
            {{"name", "Build your own"}, {"price", 9.5}, {"price_large", 13}, {"_option_groups", kGroups}});
        calzone = store(QStringLiteral("dishes"),
                        {{"name", "Calzone"}, {"price", 1.005}, {"_option_groups", kOptionalGroups}});
    }
    // Collection is the default, so cases that are not about delivery pay no fee and meet no
    // minimum, whatever the site sets.
    static Json order(Json lines, const char* type = "Collection") {
        return {{"name", "Ann"}, {"items", std::move(lines)}, {"order_type", type}};
    }
    // Turns the outcome into one string, so that a table of cases can list refusals and successes
    // side by side. An exception of another type is not caught here and fails the test.
    static QString refusal(const std::function<void()>& run) {
        try {
            run();
        } catch (const AppDataError& error) {
            return error.message();
        }
        return QStringLiteral("(no refusal)");
    }

    qint64 margherita = 0, pepperoni = 0, garlic = 0, unpriced = 0, pizza = 0, calzone = 0;
};

// A sale price replaces the price when it is above 0 and lower: 11 with a sale of 9.99 gives 9.99,
// while a sale of 0 or 11 leaves 11. Without a price the sale stands by itself. A negative,
// enormous or text price gives no unit at all instead of 0, so the dish counts as unpriced and not
// as free.
TEST_F(OrderPricingTest, UnitPricesTakeAPositiveLowerSaleAndRefuseOddAmounts) {
    AppData data = pizzeria();
    const TableSpec& dishes = data.tableOf(QStringLiteral("dishes"));
    struct Case {
        const char* name;
        Json item;
        std::optional<double> unit;
    };
    const std::vector<Case> cases = {
        {"plain price", {{"price", 9.5}}, 9.5},
        {"lower sale", {{"price", 11}, {"sale_price", 9.99}}, 9.99},
        {"sale of 0 ignored", {{"price", 11}, {"sale_price", 0}}, 11},
        {"negative sale ignored", {{"price", 11}, {"sale_price", -2}}, 11},
        {"sale not lower ignored", {{"price", 11}, {"sale_price", 11}}, 11},
        {"sale without a price", {{"sale_price", 4}}, 4},
        {"nothing", Json::object(), std::nullopt},
        {"negative price", {{"price", -3}}, std::nullopt},
        {"absurd price", {{"price", 1e308}}, std::nullopt},
        {"text price", {{"price", "9.50"}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OrderPricing::unitPrice(dishes, c.item), c.unit);
    }
}

// The total is items plus fee less discount, held at 0 or above. In the offer case 2 × 9.50 = 19,
// plus 2.50, less 4.50, gives 17. A discount of 50 against 12 gives 0, yet is still reported as
// 50.
TEST_F(OrderPricingTest, OrdersPriceToHandComputedAmounts) {
    storeMenu();
    struct Case {
        const char* name;
        Json site;
        Json record;
        // Empty when no line could be priced, which is not the same as a total of 0. The short
        // initialisers in the cases run discount, fee, items, total.
        std::optional<PricedOrder> priced;
    };
    const Json fee = {{"delivery_fee", "£2.50"}};
    // Options add to the unit before the quantity is applied: 950 + 150 + 75 - 20 = 1155 pence,
    // times 2, is 23.10. With size Large the margherita costs 13, while the pepperoni has no large
    // price and keeps its sale price of 9.99, making 22.99. A saved unit_pence of 1250 is used as
    // it stands, but -900 is out of range and the menu's 9.50 applies. Lines with an unknown id or
    // no map at all are passed over, and a negative quantity counts as 0.
    const std::vector<Case> cases = {
        {"qty 2 and a line without qty, sale price used",
         {},
         order({line(margherita, 2), line(pepperoni)}),
         PricedOrder{.discount = 0, .fee = 0, .items = 28.99, .total = 28.99}},
        {"a fraction of a quantity is cut", {}, order({line(margherita, 2.9)}), PricedOrder{0, 0, 19, 19}},
        {"half pennies add up exactly", {}, order({line(garlic, 3)}), PricedOrder{0, 0, 3.015, 3.015}},
        {"fee on delivery", fee, order({line(margherita)}, "Delivery"), PricedOrder{0, 2.5, 9.5, 12}},
        {"fee on a delivery variant", fee, order({line(margherita)}, "delivery (evening)"),
         PricedOrder{0, 2.5, 9.5, 12}},
        {"no fee on collection", fee, order({line(margherita)}), PricedOrder{0, 0, 9.5, 9.5}},
        {"a manager-only choice is no delivery", fee,
         with(order({line(margherita)}), Json{{"order_type", nullptr}, {"fulfilment", "Delivery"}}),
         PricedOrder{0, 0, 9.5, 9.5}},
        {"discount from the offer", fee,
         with(order({line(margherita, 2)}, "Delivery"), Json{{"_offer", {{"discount_pence", 450}}}}),
         PricedOrder{4.5, 2.5, 19, 17}},
        {"discount above items and fee gives 0", fee,
         with(order({line(margherita)}, "Delivery"), Json{{"offer", {{"discount_pence", 5000}}}}),
         PricedOrder{50, 2.5, 9.5, 0}},
        {"large size uses the large price",
         {},
         with(order({line(margherita), line(pepperoni)}), Json{{"size", "Large"}}),
         PricedOrder{0, 0, 22.99, 22.99}},
        {"a negative quantity takes nothing off",
         {},
         order({line(margherita), line(pepperoni, -5)}),
         PricedOrder{0, 0, 9.5, 9.5}},
        {"options priced on the line",
         {},
         order({line(pizza, 2, {"stuffed", "olives", "chilli"})}),
         PricedOrder{0, 0, 23.1, 23.1}},
        {"large as an option", {}, order({line(pizza, 1, {"large", "thin"})}), PricedOrder{0, 0, 13, 13}},
        {"a saved unit price wins",
         {},
         order({Json{{"id", pizza}, {"_priced", {{"unit_pence", 1250}, {"choices", Json::array()}}}}}),
         PricedOrder{0, 0, 12.5, 12.5}},
        {"a saved unit price out of range is not trusted",
         {},
         order({Json{{"id", margherita}, {"_priced", {{"unit_pence", -900}}}}}),
         PricedOrder{0, 0, 9.5, 9.5}},
        {"only unpriced lines price to none", {}, order({line(unpriced), line(99999), "junk"}), std::nullopt},
        {"no lines", {}, order(Json::array()), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppData data = pizzeria(c.site);
        OrderPricing pricing(data);
        const std::optional<PricedOrder> priced =
            runTask(pricing.priceOrder(QStringLiteral("orders"), c.record));
        // Ends the test when one side is empty and the other is not, because the comparisons below
        // read through both.
        ASSERT_EQ(priced.has_value(), c.priced.has_value());
        if (!priced)
            continue;
        // Sums such as 28.99 have no exact binary form, so the comparison allows a difference in
        // the last few bits.
        EXPECT_DOUBLE_EQ(priced->items, c.priced->items);
        EXPECT_DOUBLE_EQ(priced->fee, c.priced->fee);
        EXPECT_DOUBLE_EQ(priced->discount, c.priced->discount);
        EXPECT_DOUBLE_EQ(priced->total, c.priced->total);
    }
}

// Price lists can be read once and handed to lineItems, and the loop shows that both ways give the
// same lines. A dish without a price is missing from the lists, so its line drops out while the
// others keep their order.
TEST_F(OrderPricingTest, LineItemsKeepLineOrderAndMatchPriceListsGivenOnce) {
    storeMenu();
    AppData data = pizzeria();
    OrderPricing pricing(data);
    const Json record = order({line(pepperoni, 3), line(unpriced), line(margherita)});
    const PriceLists lists = runTask(pricing.priceLists(QStringLiteral("orders")));
    ASSERT_EQ(lists.lists.size(), 1u);
    EXPECT_EQ(lists.lists[0].field, QStringLiteral("items"));
    EXPECT_EQ(lists.lists[0].units.size(), 5u); // every dish but the unpriced one
    EXPECT_DOUBLE_EQ(lists.lists[0].units.at(pepperoni), 9.99);

    for (const bool given : {false, true}) {
        SCOPED_TRACE(given ? "lists given" : "lists read");
        const std::vector<LineItem> lines = runTask(pricing.lineItems(
            QStringLiteral("orders"), record, given ? std::optional<PriceLists>(lists) : std::nullopt));
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].id, pepperoni);
        EXPECT_EQ(lines[0].link, QStringLiteral("dishes"));
        EXPECT_EQ(lines[0].qty, 3);
        EXPECT_DOUBLE_EQ(lines[0].unit, 9.99);
        EXPECT_EQ(lines[1].id, margherita);
        EXPECT_EQ(lines[1].qty, 1);
    }
    // Large prices come as separate lists holding just the dishes that have price_large. A dish
    // missing here falls back to its ordinary price when a large order is priced.
    const PriceLists large = runTask(pricing.largePrices(QStringLiteral("orders")));
    ASSERT_EQ(large.lists.size(), 1u);
    EXPECT_EQ(large.lists[0].units, (std::map<qint64, double>{{margherita, 13}, {pizza, 13}}));
}

TEST_F(OrderPricingTest, TheNewestItemsArePricedHoweverLargeTheMenu) {
    // 6000 dishes: a read capped in id order would miss the newest ones.
    db->execute(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6000) "
                       "INSERT INTO app_rows (app_id, tbl, data, created_at, updated_at) "
                       "SELECT 1, 'dishes', json_object('name', 'Dish ' || i, 'price', 2), 0, 0 FROM n"));
    // Stored last, so it has the highest id of the 6001 dishes. Two at 7.25 make 14.50; if the
    // read had stopped before this row, the order would have no priced line and the result would
    // be empty.
    const qint64 newest = store(QStringLiteral("dishes"), {{"name", "Special"}, {"price", 7.25}});
    AppData data = pizzeria();
    OrderPricing pricing(data);
    const std::optional<PricedOrder> priced =
        runTask(pricing.priceOrder(QStringLiteral("orders"), order({line(newest, 2)})));
    ASSERT_TRUE(priced);
    EXPECT_DOUBLE_EQ(priced->items, 14.5);
    const PriceLists lists = runTask(pricing.priceLists(QStringLiteral("orders")));
    EXPECT_EQ(lists.lists.at(0).units.size(), 6001u);
    EXPECT_DOUBLE_EQ(lists.lists.at(0).units.at(newest), 7.25);
}

// Amounts are summed as integers of limited range, so an order too large for them must be refused
// instead of wrapping round to a small or negative total.
TEST_F(OrderPricingTest, SumsThatWouldWrapAreRefused) {
    storeMenu();
    AppData data = pizzeria();
    OrderPricing pricing(data);
    // 9.0e18 itself still fits a qint64, whose largest value is about 9.22e18, but 9.5 times as
    // much does not.
    const Json huge = order({line(margherita, 9.0e18)});
    EXPECT_EQ(refusal([&] { runTask(pricing.priceOrder(QStringLiteral("orders"), huge)); }),
              QStringLiteral("That order comes to more than can be taken: check the quantities."));
    // Here the amount builds up over three lines, so adding lines together must be guarded as well
    // as multiplying a price by a quantity.
    const Json many = order({line(margherita, 4.8e13), line(margherita, 4.8e13), line(margherita, 4.8e13)});
    EXPECT_EQ(refusal([&] { runTask(pricing.priceOrder(QStringLiteral("orders"), many)); }),
              QStringLiteral("That order comes to more than can be taken: check the quantities."));
}

TEST_F(OrderPricingTest, DishOptionsArePricedIntoTheLinesBeforeSaving) {
    storeMenu();
    struct Case {
        const char* name;
        Json record;
        Json priced; // the first line's "_priced", null when it has none
    };
    // A _priced that arrives with the order does not survive. On a plain dish it is removed, and
    // on a dish with groups it is worked out anew, so 1 becomes 950. Left in place, it would be
    // taken by priceOrder as the saved unit price.
    const std::vector<Case> cases = {
        {"chosen options with a negative delta",
         order({line(pizza, 1, {"stuffed", "chilli"})}),
         {{"unit_pence", 1080}, {"choices", Json::parse(R"([
              {"group": "crust", "id": "stuffed", "name": "Stuffed", "price_delta_pence": 150},
              {"group": "extras", "id": "chilli", "name": "Chilli", "price_delta_pence": -20}])")}}},
        {"large size group added from the large price",
         order({line(pizza, 1, {"thin", "large"})}),
         {{"unit_pence", 1300}, {"choices", Json::parse(R"([
              {"group": "crust", "id": "thin", "name": "Thin", "price_delta_pence": 0},
              {"group": "size", "id": "large", "name": "Large", "price_delta_pence": 350}])")}}},
        {"optional groups and no choice: the base price",
         order({line(calzone)}),
         {{"unit_pence", 101}, {"choices", Json::array()}}},
        {"half penny base rounds up",
         order({line(calzone, 1, {"olives"})}),
         {{"unit_pence", 176}, {"choices", Json::parse(R"([
              {"group": "extras", "id": "olives", "name": "Olives", "price_delta_pence": 75}])")}}},
        {"old large orders buy the large choice",
         with(order({Json{{"id", calzone}}, line(pizza, 1, {"thin"})}), Json{{"size", "Large"}}),
         {{"unit_pence", 101}, {"choices", Json::array()}}},
        {"a plain dish gets no price and loses a stale one",
         order({Json{{"id", margherita}, {"_priced", {{"unit_pence", 1}}}}}), nullptr},
        {"a price smuggled in is replaced",
         order({Json{{"id", pizza}, {"options", {"thin"}}, {"_priced", {{"unit_pence", 1}}}}}),
         {{"unit_pence", 950},
          {"choices",
           Json::parse(R"([{"group": "crust", "id": "thin", "name": "Thin", "price_delta_pence": 0}])")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppData data = pizzeria();
        OrderPricing pricing(data);
        Json record = c.record;
        runTask(pricing.priceOptions(QStringLiteral("orders"), record));
        // On a const value operator[] may not be used for an absent key, so contains is asked
        // first.
        const Json& first = record["items"][0];
        EXPECT_EQ(first.contains("_priced") ? first["_priced"] : Json(), c.priced);
    }
}

// Here the whole order says Large and the line names no options. The size is turned into the large
// choice on the line, 800 + 350 = 1150 pence. priceOrder then reads that saved unit and must not
// apply the size a second time: 2 × 11.50 = 23.
TEST_F(OrderPricingTest, LegacyLargeOnADishWithGroupsBuysTheLargeChoice) {
    const qint64 dish = store(
        QStringLiteral("dishes"),
        {{"name", "Marinara"}, {"price", 8}, {"price_large", 11.5}, {"_option_groups", kOptionalGroups}});
    AppData data = pizzeria();
    OrderPricing pricing(data);
    Json record = with(order({line(dish, 2)}), Json{{"size", "Large"}});
    runTask(pricing.priceOptions(QStringLiteral("orders"), record));
    EXPECT_EQ(record["items"][0]["_priced"]["unit_pence"], 1150);
    const std::optional<PricedOrder> priced = runTask(pricing.priceOrder(QStringLiteral("orders"), record));
    ASSERT_TRUE(priced);
    EXPECT_DOUBLE_EQ(priced->items, 23);
}

// The pizza is the last line of each case, so the message has to name it even when a good line
// stands before it. Crust has a maximum of 1, which is why thin and stuffed together are refused.
TEST_F(OrderPricingTest, RefusedOptionsNameTheDishOrAskForTheRequiredChoices) {
    storeMenu();
    AppData data = pizzeria();
    OrderPricing pricing(data);
    struct Case {
        const char* name;
        Json lines;
    };
    const std::vector<Case> cases = {
        {"required group without a choice", {line(margherita), line(pizza)}},
        {"unknown choice", {line(pizza, 1, {"thin", "pineapple"})}},
        {"two crusts", {line(pizza, 1, {"thin", "stuffed"})}},
        {"options not a list", {line(pizza, 1, "thin")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json record = order(c.lines);
        EXPECT_EQ(refusal([&] { runTask(pricing.priceOptions(QStringLiteral("orders"), record)); }),
                  QStringLiteral("Choose valid dish options for Build your own."));
        // Unsaved lines carrying refused options are refused when the order is priced too.
        const Json unsaved = order(c.lines);
        // The case whose pizza carries no options is left out here; the second message is expected
        // for lines that do carry some. The order is built again from c.lines because priceOptions
        // works on its record in place.
        if (unsaved["items"].back().contains("options")) {
            EXPECT_EQ(refusal([&] { runTask(pricing.priceOrder(QStringLiteral("orders"), unsaved)); }),
                      QStringLiteral("Choose the required dish options."));
        }
    }
}

// The minimum is compared with the items before the fee: 2 × 6 = 12 falls short of 15, although
// the fee of 3 would bring the total there. Reaching 15 exactly is enough. An order with no priced
// line has no amount to compare and passes.
TEST_F(OrderPricingTest, DeliveryBelowTheMinimumIsRefusedOnTheFoodAlone) {
    const qint64 lasagne = store(QStringLiteral("dishes"), {{"name", "Lasagne"}, {"price", 6}});
    const qint64 salad = store(QStringLiteral("dishes"), {{"name", "Salad"}, {"price", 3}});
    AppData data = pizzeria({{"min_order", "15"}, {"delivery_fee", "3"}, {"currency", "£"}});
    OrderPricing pricing(data);
    struct Case {
        const char* name;
        Json record;
        QString refusal;
    };
    const std::vector<Case> cases = {
        {"food 12 plus fee 3 is still short", order({line(lasagne, 2)}, "Delivery"),
         QStringLiteral("The minimum order for delivery is £15 (this order is £12): add something more, or "
                        "choose collection.")},
        {"collection has no minimum", order({line(lasagne, 2)}), QStringLiteral("(no refusal)")},
        {"exactly the minimum", order({line(lasagne, 2), line(salad)}, "Delivery"),
         QStringLiteral("(no refusal)")},
        {"an unpriced order passes", order({line(99999)}, "Delivery"), QStringLiteral("(no refusal)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refusal([&] { runTask(pricing.checkMinOrder(QStringLiteral("orders"), c.record)); }),
                  c.refusal);
    }
}

// The currency sign, the thousands comma and a minus are all skipped, so "-3" reads as 3. Text
// that does not form one number, such as "2.5.0" or "free", gives 0, and so does an amount far out
// of range. The fee and the minimum follow the same reading.
TEST_F(OrderPricingTest, SiteAmountsReadAsNumbersAndOddOnesAsNothing) {
    struct Case {
        const char* fee;
        double read;
    };
    const std::vector<Case> cases = {
        {"£2.50", 2.5}, {"1,000", 1000}, {"-3", 3},
        {"2.5.0", 0},   {"free", 0},     {"1000000000000000000000000000000", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fee);
        AppData data = pizzeria({{"delivery_fee", c.fee}, {"min_order", c.fee}});
        EXPECT_DOUBLE_EQ(OrderPricing(data).deliveryFee(), c.read);
        EXPECT_DOUBLE_EQ(OrderPricing(data).minOrder(), c.read);
    }
    // A site without the setting reads like one whose fee is 0.
    AppData none = pizzeria();
    EXPECT_EQ(OrderPricing(none).deliveryFee(), 0);
}

// A whole amount is written without pence, and others with two decimals. 4.999 is not whole when
// that choice is made, so it is rounded to 5.00 and not shortened to 5. Without a currency setting
// no sign is put in front.
TEST_F(OrderPricingTest, MoneyIsWrittenInTheAppsCurrency) {
    AppData pounds = pizzeria({{"currency", "£"}});
    AppData plain = pizzeria();
    EXPECT_EQ(OrderPricing(pounds).money(12), QStringLiteral("£12"));
    EXPECT_EQ(OrderPricing(pounds).money(12.5), QStringLiteral("£12.50"));
    EXPECT_EQ(OrderPricing(plain).money(4.999), QStringLiteral("5.00"));
}

// An order's total comes from its lines, while tickets and stays multiply the price of the linked
// row. Rounding to pence waits for the sum: three garlic breads come to 301.5 pence and are
// written as 3.02, where rounding each to 101 first would give 3.03.
TEST_F(OrderPricingTest, TotalsAreFilledInWholePenceFromLinesOrALinkedPrice) {
    storeMenu();
    const qint64 gig = store(QStringLiteral("events"), {{"name", "Jazz night"}, {"price", 12.5}});
    const qint64 room = store(QStringLiteral("rooms"), {{"name", "Sea view"}, {"price", 80.25}});
    AppData data = pizzeria({{"delivery_fee", "2"}});
    OrderPricing pricing(data);
    struct Case {
        const char* name;
        const char* table;
        Json record;
        Json total; // null: no total set
    };
    // The delivery order is 2 × 9.50 plus the fee of 2, so 21. A ticket without qty counts as one,
    // and -2 counts as none and sets a total of 0, unlike a missing event, which sets no total. A
    // stay is charged by the nights between its dates: 1 to 4 December is 3 nights, and 3 × 80.25
    // = 240.75. When check-out comes before check-in the record is left without a total.
    const std::vector<Case> cases = {
        {"half pennies round to pence once", "orders", order({line(garlic, 3)}), 3.02},
        {"whole pounds stay whole", "orders", order({line(margherita, 2)}, "Delivery"), 21},
        {"an unpriced order gets no total", "orders", order({line(unpriced)}), nullptr},
        {"tickets times the quantity", "tickets", {{"event", gig}, {"qty", 3}}, 37.5},
        {"tickets without a quantity", "tickets", {{"event", gig}}, 12.5},
        {"negative tickets cost nothing", "tickets", {{"event", gig}, {"qty", -2}}, 0},
        {"a missing event", "tickets", {{"event", 99999}}, nullptr},
        {"a stay of three nights",
         "stays",
         {{"room", room}, {"check_in", "2026-12-01"}, {"check_out", "2026-12-04"}},
         240.75},
        {"a stay the wrong way round",
         "stays",
         {{"room", room}, {"check_in", "2026-12-04"}, {"check_out", "2026-12-01"}},
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json record = c.record;
        runTask(pricing.fillTotal(QString::fromLatin1(c.table), record));
        EXPECT_EQ(record.contains("total") ? record["total"] : Json(), c.total);
    }
}

} // namespace
} // namespace harlune::testing::order_pricing_test
