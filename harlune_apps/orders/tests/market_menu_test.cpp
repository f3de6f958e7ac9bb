#include "harlune_apps/orders/market_catalog.h"

#include <gtest/gtest.h>

namespace harlune {
namespace {

FieldSpec menuField(std::string id, std::string type, bool managerOnly = false) {
    FieldSpec f;
    f.id = std::move(id);
    f.type = std::move(type);
    f.managerOnly = managerOnly;
    return f;
}

TableSpec menuOf(std::vector<FieldSpec> fields, std::string id = "menu", std::string title = "Menu") {
    TableSpec t;
    t.id = std::move(id);
    t.title = std::move(title);
    t.access = {true, false};
    t.fields = std::move(fields);
    return t;
}

// Orders that link the menu with quantities and offer the order types given.
TableSpec ordersOf(std::vector<std::string> types, std::string menu = "menu") {
    TableSpec t;
    t.id = "orders";
    t.title = "Orders";
    t.access = {false, true};
    FieldSpec items = menuField("items", "links");
    items.link = std::move(menu);
    items.qty = true;
    FieldSpec status = menuField("status", "choice");
    status.options = {"New", "Done"};
    t.fields = {menuField("name", "text"), items, status};
    if (!types.empty()) {
        FieldSpec type = menuField("order_type", "choice");
        type.options = std::move(types);
        t.fields.push_back(type);
    }
    return t;
}

TEST(MarketMenu, MenuTableIsAListWithAPublicPrice) {
    AppSpec spec;
    TableSpec hidden =
        menuOf({menuField("name", "text"), menuField("price", "money", true)}, "menu_costs", "Costs");
    TableSpec single = menuOf({menuField("name", "text"), menuField("price", "money")}, "menu_note", "Note");
    single.single = true;
    TableSpec drinks =
        menuOf({menuField("name", "text"), menuField("price", "money")}, "drinks", "Drinks MENU");
    spec.tables = {hidden, single, drinks};
    ASSERT_NE(MarketCatalog::menuTable(spec), nullptr);
    EXPECT_EQ(MarketCatalog::menuTable(spec)->id, "drinks");
    spec.tables = {hidden, single};
    EXPECT_EQ(MarketCatalog::menuTable(spec), nullptr);
}

TEST(MarketMenu, DealsTableIsPublicAndNotTheMenu) {
    AppSpec spec;
    TableSpec offersMenu =
        menuOf({menuField("name", "text"), menuField("price", "money")}, "offer_menu", "Menu");
    TableSpec privateDeals = menuOf({menuField("name", "text")}, "deals", "Deals");
    privateDeals.access = {false, false};
    TableSpec combos = menuOf({menuField("name", "text")}, "Combos", "Combos");
    spec.tables = {offersMenu, privateDeals, combos};
    ASSERT_NE(MarketCatalog::dealsTable(spec), nullptr);
    EXPECT_EQ(MarketCatalog::dealsTable(spec)->id, "Combos");
}

TEST(MarketMenu, PenceReadsNumbersAndTexts) {
    const struct {
        Json value;
        std::optional<qint64> pence;
    } cases[] = {
        {4.5, 450},
        {100001, std::nullopt},
        {-1, std::nullopt},
        {"£4.50", 450},
        {"4,5", 450},
        {"1,250", 125000},
        {"1.250,00", 125000},
        {"250p", 250},
        {"25000000p", std::nullopt},
        {"-5", std::nullopt},
        {"free", std::nullopt},
        {"2.50.", 250},
        {"1.234.567", std::nullopt},
        {true, std::nullopt},
        {Json(), std::nullopt},
        {"", std::nullopt},
        {0.125, 13},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MarketCatalog::pence(c.value), c.pence) << c.value.dump();
}

TEST(MarketMenu, MinutesOfFreeText) {
    const struct {
        const char* text;
        std::optional<int> minutes;
    } cases[] = {
        {"20-30 mins", 30},
        {"1-2 hours", 120},
        {"1.5 hrs", 90},
        {"an hour", 60},
        {"one hour", 60},
        {"half an hour", 30},
        {"90", 90},
        {"48 hours", std::nullopt},
        {"0 min", std::nullopt},
        {"soon", std::nullopt},
        {"1 hour 30 min", 30},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MarketCatalog::minutes(QString::fromUtf8(c.text)), c.minutes) << c.text;
    EXPECT_EQ(MarketCatalog::minutes(std::nullopt), std::nullopt);
}

TEST(MarketMenu, YesNoAndCleanText) {
    EXPECT_EQ(MarketCatalog::yesNo(Json()), std::nullopt);
    EXPECT_EQ(MarketCatalog::yesNo(" Yes "), true);
    EXPECT_EQ(MarketCatalog::yesNo("ON"), true);
    EXPECT_EQ(MarketCatalog::yesNo("no"), false);
    EXPECT_EQ(MarketCatalog::yesNo(0), false);
    EXPECT_EQ(MarketCatalog::yesNo(2), true);
    EXPECT_EQ(MarketCatalog::cleanText(12.0, 10), "12");
    EXPECT_EQ(MarketCatalog::cleanText(true, 10), std::nullopt);
    EXPECT_EQ(MarketCatalog::cleanText(QString("  a\x01"
                                               "b\tc  ")
                                           .toStdString(),
                                       10),
              "ab\tc");
    EXPECT_EQ(MarketCatalog::cleanText("abcdef", 3), "abc");
    EXPECT_EQ(MarketCatalog::cleanText(" \x02 ", 3), std::nullopt);
}

TEST(MarketMenu, PriceTakesALowerSalePrice) {
    const TableSpec menu = menuOf({menuField("name", "text"), menuField("price", "money"),
                                   menuField("sale_price", "money"), menuField("price_large", "money")});
    const struct {
        Json row;
        std::optional<qint64> pence;
    } cases[] = {
        {{{"price", 8}}, 800},
        {{{"price", 8}, {"sale_price", 6.5}}, 650},
        {{{"price", 8}, {"sale_price", 0}}, 800},
        {{{"price", 8}, {"sale_price", 9}}, 800},
        {{{"sale_price", 5}}, 500},
        {{{"price_large", 9}}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MarketCatalog::price(menu, c.row), c.pence) << c.row.dump();
}

TEST(MarketMenu, AvailableByFlagsAndHolds) {
    const TableSpec menu = menuOf({menuField("name", "text"), menuField("price", "money"),
                                   menuField("in_stock", "yesno"), menuField("sold_out", "yesno")});
    const QDateTime now(QDate(2026, 3, 24), QTime(12, 0));
    const struct {
        const char* name;
        Json row;
        std::optional<bool> available;
    } cases[] = {
        {"plain dish", {{"name", "Soup"}, {"price", 4}}, true},
        {"no name", {{"name", " "}, {"price", 4}}, std::nullopt},
        {"no price", {{"name", "Soup"}}, std::nullopt},
        {"out of stock", {{"name", "Soup"}, {"price", 4}, {"in_stock", "no"}}, false},
        {"flag off as 0", {{"name", "Soup"}, {"price", 4}, {"in_stock", 0}}, false},
        {"sold out", {{"name", "Soup"}, {"price", 4}, {"sold_out", "yes"}}, false},
        {"hold off", {{"name", "Soup"}, {"price", 4}, {"_hold", {{"kind", "off"}}}}, false},
        {"hold until later",
         {{"name", "Soup"}, {"price", 4}, {"_hold", {{"kind", "until"}, {"until", "2026-03-24 18:00"}}}},
         false},
        {"hold over",
         {{"name", "Soup"}, {"price", 4}, {"_hold", {{"kind", "today"}, {"until", "2026-03-24T11:59"}}}},
         true},
        {"held in a record view",
         {{"name", "Soup"}, {"price", 4}, {"_unavailable", "Sold out today"}},
         false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MarketCatalog::available(menu, c.row, now), c.available) << c.name;
}

TEST(MarketMenu, OrderingReadsTheSite) {
    AppSpec spec;
    spec.tables = {menuOf({menuField("name", "text"), menuField("price", "money")}),
                   ordersOf({"Collection", "Delivery", "Dine in"})};
    spec.site = {{"delivery_fee", "£2.50"},
                 {"min_order", "15"},
                 {"delivery_time", "30-45 mins"},
                 {"collection_time", "about 20 minutes"},
                 {"delivery_area", "Leeds LS1 to LS6"},
                 {"delivery_radius_km", "8"},
                 {"table_qr", "yes"},
                 {"auto_accept", "Delivery, collection"}};
    EXPECT_EQ(MarketCatalog::ordering(spec),
              Json::parse(R"({"collection": true, "delivery": true, "dine_in": true,
        "delivery_fee_pence": 250, "min_order_pence": 1500, "delivery_minutes": 45, "collection_minutes": 20,
        "delivery_area": "Leeds LS1 to LS6", "delivery_radius_km": 8.0, "pay_online": null,
        "auto_accept": ["collection", "delivery"]})"));
}

TEST(MarketMenu, OrderingWaysFollowTheOrderTypes) {
    const struct {
        const char* name;
        std::vector<std::string> types;
        const char* orderTypes;
        std::string menuLink;
        bool collection, delivery, dineIn;
    } cases[] = {
        {"no order type field", {}, "", "menu", true, false, false},
        {"no order type field, collection switched off", {}, "Delivery", "menu", false, false, false},
        {"both offered", {"Collection", "Delivery"}, "", "menu", true, true, false},
        {"delivery switched off", {"Collection", "Delivery"}, "Collection", "menu", true, false, false},
        {"orders do not link the menu", {"Collection", "Delivery"}, "", "dishes", false, false, false},
    };
    for (const auto& c : cases) {
        AppSpec spec;
        spec.tables = {menuOf({menuField("name", "text"), menuField("price", "money")}),
                       ordersOf(c.types, c.menuLink)};
        if (*c.orderTypes)
            spec.site = {{"order_types", c.orderTypes}};
        const Json ordering = MarketCatalog::ordering(spec);
        EXPECT_EQ(ordering["collection"], c.collection) << c.name;
        EXPECT_EQ(ordering["delivery"], c.delivery) << c.name;
        EXPECT_EQ(ordering["dine_in"], c.dineIn) << c.name;
        EXPECT_EQ(ordering["delivery_fee_pence"], 0) << c.name;
        EXPECT_FALSE(ordering.contains("auto_accept")) << c.name;
    }
}

} // namespace
} // namespace harlune
