/*
 * Checks how MarketCatalog turns an app's layout and stored rows into a public menu: finding the
 * menu and deals tables, reading prices, times, flags and photos, building whole items and summing
 * up the ways to order. The builders menuField, menuOf and ordersOf put small layouts together,
 * fullMenu has a field for every role of an item, and noon fixes the time that holds are measured
 * against. Many tests are tables of cases walked by a loop, whose message carries the case's name
 * or value so that a failure points at its row. The tests share no changing state and can run in
 * any order.
 */
#include "harlune_apps/orders/market_catalog.h"

#include "platform/json/record_error.h"

#include <gtest/gtest.h>

namespace harlune::testing::market_menu_test {
namespace {

// The other parts of the field keep their defaults; a caller that needs a link, quantities or
// options sets them on the returned copy, as ordersOf and fullMenu do.
FieldSpec menuField(std::string id, std::string type, bool managerOnly = false) {
    FieldSpec f;
    f.id = std::move(id);
    f.type = std::move(type);
    f.managerOnly = managerOnly;
    return f;
}

// The access pair is {true, false}, the reverse of the one in ordersOf; a test that needs another,
// like the one with private deals, overwrites it afterwards. The default id "menu" is also what
// ordersOf links to by default, so the two fit together without arguments.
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
    // The link has to equal the id of the menu table: OrderingWaysFollowTheOrderTypes passes
    // "dishes" here and expects no way to order at all.
    items.link = std::move(menu);
    items.qty = true;
    FieldSpec status = menuField("status", "choice");
    status.options = {"New", "Done"};
    t.fields = {menuField("name", "text"), items, status};
    // An empty list leaves the order type field out altogether, and orders without that field are
    // expected to offer collection.
    if (!types.empty()) {
        FieldSpec type = menuField("order_type", "choice");
        type.options = std::move(types);
        t.fields.push_back(type);
    }
    return t;
}

TEST(MarketMenu, MenuTableIsAListWithAPublicPrice) {
    AppSpec spec;
    // The two tables to be turned down both have "menu" in their id, so the name is not what rules
    // them out: in one the price is for managers only, and the other is a single record instead of
    // a list. The third says "MENU" in its title alone, in capitals, and still has to be found
    // although it comes last.
    TableSpec hidden =
        menuOf({menuField("name", "text"), menuField("price", "money", true)}, "menu_costs", "Costs");
    TableSpec single = menuOf({menuField("name", "text"), menuField("price", "money")}, "menu_note", "Note");
    single.single = true;
    TableSpec drinks =
        menuOf({menuField("name", "text"), menuField("price", "money")}, "drinks", "Drinks MENU");
    spec.tables = {hidden, single, drinks};
    ASSERT_NE(MarketCatalog::menuTable(spec), nullptr);
    EXPECT_EQ(MarketCatalog::menuTable(spec)->id, "drinks");
    // Without the fitting table the answer is null; a table that fits in part is not taken
    // instead.
    spec.tables = {hidden, single};
    EXPECT_EQ(MarketCatalog::menuTable(spec), nullptr);
}

TEST(MarketMenu, DealsTableIsPublicAndNotTheMenu) {
    AppSpec spec;
    // Fits a deals table by name, as its id holds "offer", but is the menu itself. The next one is
    // named for deals and has both access flags off. That leaves "Combos", whose capital letter
    // must not matter.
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
    // Amounts are pounds unless a "p" follows: 4.5 gives 450, "250p" gives 250. 100000 pounds is
    // the highest amount accepted, so 100000 gives 10000000 and 100000.01 gives none; "25000000p"
    // would be 250000 pounds and gives none either. One or two digits after a lone comma are
    // decimals ("4,5" is 4.50), three make it a thousands mark ("1,250" is 1250.00). Where both
    // marks occur, the later one is the decimal mark: "1.250,00" gives 125000 and "£1,250.50"
    // gives 125050. Half a penny rounds up, so 0.125 gives 13.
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
        // Halves of a penny as written, not as a double holds them (1.00499..., 2.67499...).
        {1.005, 101},
        {"2.675", 268},
        {100000, 10000000},
        {100000.01, std::nullopt},
        {"100000.01", std::nullopt},
        {" £12.5 ", 1250},
        {"€12,50", 1250},
        {"12,505", 1250500},         // three digits after one comma: a thousands separator
        {"1,234,567", std::nullopt}, // every comma removed: above 100000 pounds
        {"£1,250.50", 125050},
        {"1.250", 125}, // one point is the decimal point
        {"1.250.000", std::nullopt},
        {"12.345,6", 1234560},
        {"9.99 each", 999},
        {"from 4,50", 450},
        {"45 p", 45},
        {"1234567p", 1234567},
        {"FREE", std::nullopt},
        {" -2.50", std::nullopt},
        {std::string(41, '1'), std::nullopt},
        {Json::array({4}), 400}, // as text "[4]": its first run of digits
    };
    // These cases have no names, so the message shows the value itself.
    for (const auto& c : cases)
        EXPECT_EQ(MarketCatalog::pence(c.value), c.pence) << c.value.dump();
}

TEST(MarketMenu, MinutesOfFreeText) {
    // A range counts by its upper end: "20-30 mins" gives 30 and "1-2 hours" gives 2 × 60 = 120.
    // Hours can be fractions or words, so "1.5 hrs" is 90 and "half an hour" is 30, and a number
    // without a unit is taken as minutes. Zero is no time at all, and 48 hours, which is 2880
    // minutes, is turned down as well.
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
    // A text that is absent, not merely empty, has to be accepted and gives no time.
    EXPECT_EQ(MarketCatalog::minutes(std::nullopt), std::nullopt);
}

TEST(MarketMenu, YesNoReadsEveryKindOfValue) {
    // There are three answers: null gives none, while an empty text is a plain no. A number is yes
    // unless it is 0, so 0.5 and -1 both count. A text has to be a yes word as a whole, trimmed
    // and in any letter case, which is why " Yes " passes and "yes please" does not.
    const struct {
        Json value;
        std::optional<bool> yes;
    } cases[] = {
        {Json(), std::nullopt},
        {true, true},
        {false, false},
        {0, false},
        {2, true},
        {0.5, true},
        {-1, true},
        {" Yes ", true},
        {"ON", true},
        {"y", true},
        {"1", true},
        {"TRUE", true},
        {"no", false},
        {"0", false},
        {"", false},
        {"maybe", false},
        {"yes please", false},
        {Json::object(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MarketCatalog::yesNo(c.value), c.yes) << c.value.dump();
}

TEST(MarketMenu, CleanTextDropsControlsAndCuts) {
    // Numbers become text without a needless fraction (12.0 gives "12"), while true and null give
    // none. Tabs and line breaks inside the text stay, other control characters go, and a text
    // with nothing left gives none. The limit counts UTF-16 units: the character after "ab" takes
    // two, so the whole needs 4. Some literals are split in two because a letter such as "b" right
    // after \x01 would be read as one more hex digit.
    const struct {
        Json value;
        int max;
        std::optional<QString> text;
    } cases[] = {
        {12.0, 10, QStringLiteral("12")},
        {12.5, 10, QStringLiteral("12.5")},
        {7, 10, QStringLiteral("7")},
        {true, 10, std::nullopt},
        {Json(), 10, std::nullopt},
        {"  a\x01"
         "b\tc\r\nd  ",
         10, QStringLiteral("ab\tc\r\nd")},
        {"abcdef", 3, QStringLiteral("abc")},
        {" \x02 ", 3, std::nullopt},
        {"a\x0b"
         "b\x0c"
         "c\x1f",
         10, QStringLiteral("abc")},
        // A cut never leaves half of a character written as two code units.
        {"ab\xf0\x9f\x8c\xb6", 3, QStringLiteral("ab")},
        {"ab\xf0\x9f\x8c\xb6", 4, QString::fromUtf8("ab\xf0\x9f\x8c\xb6")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MarketCatalog::cleanText(c.value, c.max), c.text) << c.value.dump() << " max " << c.max;
}

TEST(MarketMenu, PriceTakesALowerSalePrice) {
    // A sale price counts only when it is above zero and below the price: with a price of 8, a
    // sale price of 6.5 gives 650, but 0 and 9 both leave 800. On its own it serves as the price.
    // The large price does not, so a row with nothing else has no price.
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
    // This time and the ends of the holds are all written without a zone. At noon a hold until
    // 18:00 still runs and one until 11:59 is over; the date and the time may be parted by a space
    // or a "T". No value, as opposed to false, is expected for a row that lacks a name or a price
    // and so is no dish at all.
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

// A dish table with a field for every role of a catalogue item, and manager-only fields ahead of some of
// them that must never be taken for them.
TableSpec fullMenu() {
    FieldSpec category = menuField("category", "choice");
    category.options = {"Starters", "Mains"};
    // The order matters: kitchen_notes stands before description and large_cost before
    // price_large, so a search that ignored managerOnly would pick the wrong field and the tests
    // below would show it.
    return menuOf({menuField("name", "text"), category, menuField("kitchen_notes", "longtext", true),
                   menuField("description", "longtext"), menuField("price", "money"),
                   menuField("large_cost", "money", true), menuField("price_large", "money"),
                   menuField("photo", "image"), menuField("vegetarian", "yesno"), menuField("vegan", "yesno"),
                   menuField("gluten_free", "yesno"), menuField("spicy", "yesno"),
                   menuField("spice_level", "spice"), menuField("popular", "yesno"),
                   menuField("allergens", "text"), menuField("available", "yesno")});
}

// Midday in winter: the UK clock shows UTC.
QDateTime noon() {
    // The UK changes its clocks on the last Sunday of March, the 29th in 2026, so the 24th is
    // still in winter time. With a later date, labels such as "Unavailable until 18:00" would no
    // longer match the 18:00 in UTC that the holds are given.
    return QDateTime(QDate(2026, 3, 24), QTime(12, 0), Qt::UTC);
}

TEST(MarketItem, FullDishInItsKeyOrder) {
    // The row mixes the ways values get written: padded texts, a price with a pound sign, and
    // flags as words, a letter and a boolean. The manager's note and large_cost carry values too,
    // so a leak would show: a large price read from large_cost would be 400 instead of 1200.
    const Json row = Json::parse(R"({"id": 12, "name": "  Chicken Jalfrezi ", "category": "Mains",
        "kitchen_notes": "Use the big pan", "description": "Tender chicken\nwith peppers", "price": "£9.50",
        "large_cost": 4, "price_large": 12, "photo": " /files/abc123.jpg ", "vegetarian": "no", "vegan": false,
        "gluten_free": "yes", "spicy": "yes", "spice_level": 2, "popular": "Y", "allergens": "Contains milk",
        "available": "yes",
        "_option_groups": [{"id": "rice", "name": "Rice", "min": 1, "max": 1, "choices": [
            {"id": "pilau", "name": "Pilau", "price_delta_pence": 0},
            {"id": "plain", "name": "Plain", "price_delta_pence": -50}]}],
        "_allergy": {"contains": ["milk"], "none": false, "other": "", "confirmed": true},
        "_diets": ["gluten_free"]})");
    const std::optional<Json> item = MarketCatalog::item(fullMenu(), row, noon());
    ASSERT_TRUE(item.has_value());
    // Comparing the dumped text checks the order of the keys as well as the values. The price is
    // 950 and the large price 1200, so the added size group charges 250 for large. The stored rice
    // group gets "required": true from its minimum of 1, and the size group, with a minimum of 0,
    // gets false.
    EXPECT_EQ(
        item->dump(),
        R"({"id":"12","name":"Chicken Jalfrezi","category":"Mains","description":"Tender chicken\nwith )"
        R"(peppers","price_pence":950,"option_groups":[{"id":"rice","name":"Rice","required":true,"min":1,)"
        R"("max":1,"choices":[{"id":"pilau","name":"Pilau","price_delta_pence":0},{"id":"plain","name":)"
        R"("Plain","price_delta_pence":-50}]},{"id":"size","name":"Size","required":false,"min":0,"max":1,)"
        R"("choices":[{"id":"regular","name":"Regular","price_delta_pence":0},{"id":"large","name":"Large",)"
        R"("price_delta_pence":250}]}],"price_large_pence":1200,"photo":"/files/abc123.jpg",)"
        R"("vegetarian":false,"vegan":false,"gluten_free":true,"spicy":true,"spice_level":2,"popular":true,)"
        R"("allergens":"Contains milk","allergy":{"contains":["milk"],"none":false,"other":"",)"
        R"("confirmed":true,"state":"given"},"diets":["gluten_free"],"available":true})");
}

TEST(MarketItem, ABareHeldDishHasEveryKeyWithNullsAndItsHoldLast) {
    // Nothing but an id, a name, a price and a hold. The keys must all be there even so, with
    // null, false, 0 or an empty list, so that a reader of the item need not test for them;
    // "unavailable" is the one key added just for a dish that is held. The end of the hold comes
    // back with milliseconds, whichever way it was stored.
    const Json row = {{"id", 3},
                      {"name", "Bread"},
                      {"price", 2},
                      {"_hold", {{"kind", "until"}, {"until", "2026-03-24T18:00:00Z"}}}};
    const std::optional<Json> item = MarketCatalog::item(fullMenu(), row, noon());
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(item->dump(),
              R"({"id":"3","name":"Bread","category":null,"description":null,"price_pence":200,)"
              R"("option_groups":[],"price_large_pence":null,"photo":null,"vegetarian":false,"vegan":false,)"
              R"("gluten_free":false,"spicy":false,"spice_level":0,"popular":false,"allergens":null,)"
              R"("allergy":{"contains":[],"none":false,"other":"","confirmed":false,"state":"missing"},)"
              R"("diets":null,"available":false,"unavailable":{"label":"Unavailable until 18:00",)"
              R"("back_at":"2026-03-24T18:00:00.000Z"}})");
}

TEST(MarketItem, NoItemWithoutANameOrAPrice) {
    // A name has to have something left after cleaning, which neither white space nor control
    // characters do. A price of 0 counts as no price here, and a large price does not stand in for
    // the normal one.
    const struct {
        const char* name;
        Json row;
    } cases[] = {
        {"no name", {{"name", " \t"}, {"price", 4}}},
        {"name of control characters", {{"name", "\x01\x02"}, {"price", 4}}},
        {"no price", {{"name", "Soup"}}},
        {"price of nothing", {{"name", "Soup"}, {"price", 0}}},
        {"price that is no amount", {{"name", "Soup"}, {"price", "ask"}}},
        {"only a large price", {{"name", "Soup"}, {"price_large", 6}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MarketCatalog::item(fullMenu(), c.row, noon()), std::nullopt) << c.name;
}

// Each role of an item is the first public field of its kind; what the item shows under one key.
TEST(MarketItem, EachRoleTakesTheFirstPublicFieldThatFits) {
    // The cases pair a field that fits with a decoy that comes first or looks alike, and check one
    // key of the item. Ids are not all matched the same way: "no_gluten" sets gluten_free, whereas
    // "not_vegan" must not set vegan. Texts are cut to a length of their own: 1200 characters of
    // description to 1000, 90 of category to 80 and 310 of allergens to 300. A photo goes by the
    // field's type and position, so "picture" wins over the later "photo2".
    const struct {
        const char* name;
        std::vector<FieldSpec> extra; // after name and price
        Json row;                     // besides name and price
        const char* key;
        Json value;
    } cases[] = {
        {"description from the first longtext without a description field",
         {menuField("notes", "longtext", true), menuField("blurb", "longtext"),
          menuField("more", "longtext")},
         {{"notes", "secret"}, {"blurb", " Crispy "}, {"more", "x"}},
         "description",
         "Crispy"},
        {"a description field of another type wins",
         {menuField("blurb", "longtext"), menuField("description", "text")},
         {{"blurb", "b"}, {"description", "d"}},
         "description",
         "d"},
        {"description cut at 1000",
         {menuField("description", "longtext")},
         {{"description", std::string(1200, 'd')}},
         "description",
         std::string(1000, 'd')},
        {"category from a section choice",
         {menuField("section", "choice")},
         {{"section", "Sides"}},
         "category",
         "Sides"},
        {"a category text field is no category",
         {menuField("course_note", "text")},
         {{"course_note", "Sides"}},
         "category",
         nullptr},
        {"category cut at 80",
         {menuField("category", "text")},
         {{"category", std::string(90, 'c')}},
         "category",
         std::string(80, 'c')},
        {"allergens from a text field before a longtext one",
         {menuField("allergy_notes", "longtext"), menuField("allergens_list", "text")},
         {{"allergy_notes", "long"}, {"allergens_list", "Nuts"}},
         "allergens",
         "Nuts"},
        {"allergens from a longtext field",
         {menuField("allergy_notes", "longtext")},
         {{"allergy_notes", "Sesame"}},
         "allergens",
         "Sesame"},
        {"allergens cut at 300",
         {menuField("allergens", "text")},
         {{"allergens", std::string(310, 'a')}},
         "allergens",
         std::string(300, 'a')},
        {"the vegan flag's id must begin with vegan",
         {menuField("not_vegan", "yesno")},
         {{"not_vegan", true}},
         "vegan",
         false},
        {"ids are matched in their letter case",
         {menuField("Vegan", "yesno")},
         {{"Vegan", true}},
         "vegan",
         false},
        {"veggie is vegetarian", {menuField("veggie", "yesno")}, {{"veggie", "yes"}}, "vegetarian", true},
        {"a hidden vegetarian flag is no flag",
         {menuField("vegetarian", "yesno", true)},
         {{"vegetarian", "yes"}},
         "vegetarian",
         false},
        {"a vegetarian text is no flag",
         {menuField("vegetarian", "text")},
         {{"vegetarian", "yes"}},
         "vegetarian",
         false},
        {"gluten free by any id with gluten",
         {menuField("no_gluten", "yesno")},
         {{"no_gluten", 1}},
         "gluten_free",
         true},
        {"popular as the chef's favourite",
         {menuField("chef_favourite", "yesno")},
         {{"chef_favourite", "on"}},
         "popular",
         true},
        {"popular as a best seller",
         {menuField("best_seller", "yesno")},
         {{"best_seller", "no"}},
         "popular",
         false},
        {"photo from the first public image field",
         {menuField("proof", "image", true), menuField("picture", "image"), menuField("photo2", "image")},
         {{"proof", "/files/a1.png"}, {"picture", "unsplash:abc-1"}, {"photo2", "/files/b2.png"}},
         "photo",
         "unsplash:abc-1"},
        {"a photo that is no picture reference",
         {menuField("photo", "image")},
         {{"photo", "data:image/png;base64,iVBORw0KGgo="}},
         "photo",
         nullptr},
        {"a large price below a penny is none",
         {menuField("large_price", "money")},
         {{"large_price", 0}},
         "price_large_pence",
         nullptr},
        {"a large price in a field of another type is none",
         {menuField("large", "number")},
         {{"large", 9}},
         "price_large_pence",
         nullptr},
        {"the id is written as text", {}, {{"id", "a7"}}, "id", "a7"},
        {"a row without an id gets empty text", {}, Json::object(), "id", ""},
    };
    for (const auto& c : cases) {
        // Name and price come first in each layout, and the row gets both values below, because
        // without them there would be no item to look at. Neither is a longtext, choice, yesno or
        // image field, so they do not get in the way of the roles being tested.
        std::vector<FieldSpec> fields = {menuField("name", "text"), menuField("price", "money")};
        fields.insert(fields.end(), c.extra.begin(), c.extra.end());
        Json row = c.row;
        row["name"] = "Soup";
        row["price"] = 4;
        const std::optional<Json> item = MarketCatalog::item(menuOf(fields), row, noon());
        ASSERT_TRUE(item.has_value()) << c.name;
        // The keys named in the cases are ones that even a bare item has, so an expected null
        // means a key that is there with a null, not a missing one.
        EXPECT_EQ((*item)[c.key], c.value) << c.name;
    }
}

TEST(MarketItem, SpiceFromALevelFieldOrASpicyFlag) {
    // One menu has a level field and a flag, the other the flag alone. The level is rounded (1.5
    // gives 2) and held between 0 and 3 (7 gives 3, -2 gives 0). A dish is spicy when the level is
    // above 0 or the flag is on, so level 1 with the flag off is still spicy. A level that was
    // read is not raised by the flag: 0 with the flag on stays 0. When there is no readable level,
    // the flag alone gives level 1.
    const TableSpec withLevel = menuOf({menuField("name", "text"), menuField("price", "money"),
                                        menuField("chilli", "yesno"), menuField("heat", "spice")});
    const TableSpec flagOnly =
        menuOf({menuField("name", "text"), menuField("price", "money"), menuField("spicy", "yesno")});
    const struct {
        const char* name;
        // A reference to one of the two menus above, which outlive the cases.
        const TableSpec& menu;
        Json row;
        bool spicy;
        int level;
    } cases[] = {
        {"level 2", withLevel, {{"heat", 2}}, true, 2},
        {"level as text", withLevel, {{"heat", " 3 "}}, true, 3},
        {"level rounded half up", withLevel, {{"heat", 1.5}}, true, 2},
        {"level held at 3", withLevel, {{"heat", 7}}, true, 3},
        {"level held at 0", withLevel, {{"heat", -2}}, false, 0},
        {"level 0 and a spicy flag", withLevel, {{"heat", 0}, {"chilli", "yes"}}, true, 0},
        {"level 1 and the flag off", withLevel, {{"heat", 1}, {"chilli", "no"}}, true, 1},
        {"unreadable level and the flag on", withLevel, {{"heat", "hot"}, {"chilli", true}}, true, 1},
        {"unreadable level and no flag", withLevel, {{"heat", "hot"}}, false, 0},
        {"no level and no flag", withLevel, Json::object(), false, 0},
        {"flag only, on", flagOnly, {{"spicy", "Y"}}, true, 1},
        {"flag only, off", flagOnly, {{"spicy", "n"}}, false, 0},
    };
    for (const auto& c : cases) {
        Json row = c.row;
        row["name"] = "Curry";
        row["price"] = 9;
        const std::optional<Json> item = MarketCatalog::item(c.menu, row, noon());
        ASSERT_TRUE(item.has_value()) << c.name;
        EXPECT_EQ((*item)["spicy"], c.spicy) << c.name;
        EXPECT_EQ((*item)["spice_level"], c.level) << c.name;
    }
}

TEST(MarketItem, ALargePriceAddsASizeGroup) {
    const TableSpec menu = menuOf({menuField("name", "text"), menuField("price", "money"),
                                   menuField("sale_price", "money"), menuField("price_large", "money")});
    // What a price of 8 and a large price of 11 should add: regular at no extra cost, and large at
    // 1100 - 800 = 300 pence more. The choice is not required, as a dish ordered without it is the
    // regular one.
    const Json sizeGroup = Json::parse(R"([{"id": "size", "name": "Size", "required": false, "min": 0,
        "max": 1, "choices": [{"id": "regular", "name": "Regular", "price_delta_pence": 0},
        {"id": "large", "name": "Large", "price_delta_pence": 300}]}])");
    // A stored group that already has the id "size". It has no "required", which the item is
    // expected to work out from the minimum.
    const Json ownSize = Json::parse(R"([{"id": "size", "name": "Portion", "min": 1, "max": 1, "choices": [
        {"id": "half", "name": "Half", "price_delta_pence": -200},
        {"id": "full", "name": "Full", "price_delta_pence": 0}]}])");
    const struct {
        const char* name;
        Json row;
        Json groups;
        Json large;
    } cases[] = {
        {"large price", {{"price", 8}, {"price_large", "£11"}}, sizeGroup, 1100},
        {"the difference is to the price sold at",
         {{"price", 9}, {"sale_price", 8}, {"price_large", 11}},
         [&] {
             Json groups = sizeGroup;
             // 1100 less the sale price of 800. Measured against the full price of 900 the
             // difference would be 200, and a customer would pay 1000 for the large one instead of
             // 1100.
             groups[0]["choices"][1]["price_delta_pence"] = 300;
             return groups;
         }(),
         1100},
        {"a large price below the price",
         {{"price", 8}, {"price_large", 7}},
         [&] {
             Json groups = sizeGroup;
             // 700 - 800 = -100: a large price below the normal one is kept as a negative
             // difference, not dropped or raised to 0.
             groups[0]["choices"][1]["price_delta_pence"] = -100;
             return groups;
         }(),
         700},
        {"no large price", {{"price", 8}}, Json::array(), nullptr},
        {"a large price of nothing", {{"price", 8}, {"price_large", "0"}}, Json::array(), nullptr},
        {"a size group of its own stays alone",
         {{"price", 8}, {"price_large", 11}, {"_option_groups", ownSize}},
         [&] {
             Json groups = ownSize;
             // No second group with the same id is added, and the choices stay as stored. The
             // expected object is written out in full, with "required" between the name and the
             // minimum. The large price itself is still given, as 1100.
             groups[0] = Json{{"id", "size"}, {"name", "Portion"}, {"required", true},
                              {"min", 1},     {"max", 1},          {"choices", ownSize[0]["choices"]}};
             return groups;
         }(),
         1100},
    };
    for (const auto& c : cases) {
        Json row = c.row;
        row["name"] = "Pizza";
        const std::optional<Json> item = MarketCatalog::item(menu, row, noon());
        ASSERT_TRUE(item.has_value()) << c.name;
        EXPECT_EQ((*item)["option_groups"], c.groups) << c.name;
        EXPECT_EQ((*item)["price_large_pence"], c.large) << c.name;
    }
}

TEST(MarketItem, StoredOptionGroupsThatDoNotReadAreRefused) {
    const TableSpec menu = menuOf({menuField("name", "text"), menuField("price", "money")});
    const Json row = {{"name", "Pizza"}, {"price", 8}, {"_option_groups", {{{"id", "bad id!"}}}}};
    // Groups that cannot be read stop the whole item; it is not offered without the options the
    // owner stored. The cast to void says that the result is dropped on purpose, as the throw is
    // all that counts.
    EXPECT_THROW((void)MarketCatalog::item(menu, row, noon()), platform::RecordError);
}

TEST(MarketItem, DietaryFactsFallBackToTheFlagsAndAllergensText) {
    // The older kind of row has flags and a free text but none of the stored dietary facts. Vegan
    // brings vegetarian along, and "no" for gluten_free adds nothing. The allergen found in the
    // text is listed in lower case with the state "confirm", which sets it apart from facts the
    // owner has given.
    const TableSpec menu =
        menuOf({menuField("name", "text"), menuField("price", "money"), menuField("vegan", "yesno"),
                menuField("gluten_free", "yesno"), menuField("allergens", "text")});
    const Json older = {
        {"name", "Salad"}, {"price", 6}, {"vegan", "yes"}, {"gluten_free", "no"}, {"allergens", "Sesame"}};
    const std::optional<Json> item = MarketCatalog::item(menu, older, noon());
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ((*item)["diets"], Json::parse(R"(["vegetarian", "vegan"])"));
    EXPECT_EQ((*item)["allergy"]["contains"], Json::parse(R"(["sesame"])"));
    EXPECT_EQ((*item)["allergy"]["state"], "confirm");

    // Stored facts win over the flags and the text.
    Json stored = older;
    stored["_diets"] = Json::array({"none"});
    // The stored facts name no list of allergens, and the item fills in an empty one. "Sesame"
    // from the text must not slip back in.
    stored["_allergy"] = {{"none", true}, {"confirmed", true}};
    const std::optional<Json> facts = MarketCatalog::item(menu, stored, noon());
    ASSERT_TRUE(facts.has_value());
    EXPECT_EQ((*facts)["diets"], Json::array({"none"}));
    EXPECT_EQ((*facts)["allergy"]["contains"], Json::array());
    EXPECT_EQ((*facts)["allergy"]["state"], "given");
}

// What the item says of availability, and that available() always says the same.
TEST(MarketItem, AvailabilityAndTheUnavailableObject) {
    const TableSpec menu = menuOf({menuField("name", "text"), menuField("price", "money"),
                                   menuField("in_stock", "yesno"), menuField("sold_out", "yesno")});
    // The end lies six hours after noon(), so the hold is running. The expected object next to it
    // has the same moment with milliseconds added.
    const Json until18 = {{"kind", "until"}, {"until", "2026-03-24T18:00:00Z"}};
    const Json unavailable18 = {{"label", "Unavailable until 18:00"},
                                {"back_at", "2026-03-24T18:00:00.000Z"}};
    // Stock flags make a dish unavailable without an "unavailable" object; a hold or a record
    // view's text adds one. If a flag is against the dish too, back_at is null, since the end of
    // the hold would not bring it back. A hold that ends exactly at noon is over. One of unknown
    // kind, or of kind "until" without an end, does not count, while kind "off" needs no end.
    const struct {
        const char* name;
        Json row; // besides name and price
        bool available;
        Json unavailable; // null: no such key
    } cases[] = {
        {"no flags set", Json::object(), true, nullptr},
        {"flags set to sell", {{"in_stock", "yes"}, {"sold_out", "no"}}, true, nullptr},
        {"flags of no value", {{"in_stock", nullptr}, {"sold_out", nullptr}}, true, nullptr},
        {"out of stock as no", {{"in_stock", "no"}}, false, nullptr},
        {"out of stock as 0", {{"in_stock", 0}}, false, nullptr},
        {"out of stock as off", {{"in_stock", "off"}}, false, nullptr},
        {"out of stock as false", {{"in_stock", false}}, false, nullptr},
        {"sold out", {{"sold_out", "yes"}}, false, nullptr},
        {"held until later", {{"_hold", until18}}, false, unavailable18},
        {"held and out of stock: no time to promise",
         {{"_hold", until18}, {"in_stock", "no"}},
         false,
         {{"label", "Unavailable until 18:00"}, {"back_at", nullptr}}},
        {"held and sold out",
         {{"_hold", until18}, {"sold_out", true}},
         false,
         {{"label", "Unavailable until 18:00"}, {"back_at", nullptr}}},
        {"sold out today",
         {{"_hold", {{"kind", "today"}, {"until", "2026-03-25T03:00:00Z"}}}},
         false,
         {{"label", "Sold out today"}, {"back_at", "2026-03-25T03:00:00.000Z"}}},
        {"off until put back",
         {{"_hold", {{"kind", "off"}, {"until", nullptr}}}},
         false,
         {{"label", "Unavailable"}, {"back_at", nullptr}}},
        {"a hold that is over",
         {{"_hold", {{"kind", "until"}, {"until", "2026-03-24T11:59:00Z"}}}},
         true,
         nullptr},
        {"a hold ending this minute is over",
         {{"_hold", {{"kind", "today"}, {"until", "2026-03-24T12:00:00Z"}}}},
         true,
         nullptr},
        {"a hold of no known kind",
         {{"_hold", {{"kind", "paused"}, {"until", "2026-03-24T18:00:00Z"}}}},
         true,
         nullptr},
        {"a hold without its end", {{"_hold", {{"kind", "until"}}}}, true, nullptr},
        {"held in a record view",
         {{"_unavailable", "Sold out today"}},
         false,
         {{"label", "Sold out today"}, {"back_at", nullptr}}},
        {"an empty record view text", {{"_unavailable", ""}}, true, nullptr},
    };
    for (const auto& c : cases) {
        Json row = c.row;
        row["name"] = "Soup";
        row["price"] = 4;
        const std::optional<Json> item = MarketCatalog::item(menu, row, noon());
        ASSERT_TRUE(item.has_value()) << c.name;
        EXPECT_EQ((*item)["available"], c.available) << c.name;
        EXPECT_EQ(MarketCatalog::available(menu, row, noon()), c.available) << c.name;
        // The key is tested for before it is read, and a missing one is turned into null to match
        // the cases. An "unavailable" that was there but null would pass this line; the check that
        // follows looks only at where the key stands.
        EXPECT_EQ(item->contains("unavailable") ? (*item)["unavailable"] : Json(), c.unavailable) << c.name;
        if (item->contains("unavailable")) {
            // Holds the object to the end of the item, behind the keys that every item has.
            EXPECT_EQ(std::prev(item->end()).key(), "unavailable") << c.name;
        }
    }
}

TEST(MarketItem, PhotoIsATrimmedPictureReference) {
    // Accepted are paths under /files/ with a picture ending in any letter case, https addresses
    // and "unsplash:" references, after trimming. Plain http, "..", an .svg ending, data URIs, and
    // addresses with a space or a quotation mark give none. The value has to be a text itself: an
    // array around a good path gives none, whereas pence does read a number out of an array.
    const struct {
        Json value;
        std::optional<QString> photo;
    } cases[] = {
        {"/files/abc123.jpg", QStringLiteral("/files/abc123.jpg")},
        {"  /FILES/Pic2.WEBP\n", QStringLiteral("/FILES/Pic2.WEBP")},
        {"https://img.example.com/a.png?w=400", QStringLiteral("https://img.example.com/a.png?w=400")},
        {"unsplash:photo-15_x", QStringLiteral("unsplash:photo-15_x")},
        {"/files/../secret.jpg", std::nullopt},
        {"/files/abc.svg", std::nullopt},
        {"http://img.example.com/a.png", std::nullopt},
        {"https://img.example.com/a b.png", std::nullopt},
        {"https://x.example/\"onerror=\"x", std::nullopt},
        {"data:image/png;base64,iVBORw0KGgo=", std::nullopt},
        {"", std::nullopt},
        {Json(), std::nullopt},
        {42, std::nullopt},
        {Json::array({"/files/abc123.jpg"}), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MarketCatalog::photo(c.value), c.photo) << c.value.dump();
}

TEST(MarketMenu, OrderingReadsTheSite) {
    AppSpec spec;
    spec.tables = {menuOf({menuField("name", "text"), menuField("price", "money")}),
                   ordersOf({"Collection", "Delivery", "Dine in"})};
    // The settings are free text, as an owner would type them, and go through the same kinds of
    // reading as the menu: "£2.50" gives 250, "15" gives 1500, and "30-45 mins" gives the upper
    // end, 45. The accepted types are written with delivery first, but the result lists collection
    // first. These orders have no link to a table of tables, and dine_in is expected to be true
    // all the same.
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
    // Orders without an order type field stand for collection alone, and an order_types setting
    // that names just "Delivery" takes even that away without adding delivery. With the field
    // there, the setting narrows down what the options offer. Orders that link some other table
    // than the menu offer no way to order, whatever their options say.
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
        // An empty text in a case means that the setting is left out of the site, not that it is
        // set to nothing.
        if (*c.orderTypes)
            spec.site = {{"order_types", c.orderTypes}};
        const Json ordering = MarketCatalog::ordering(spec);
        EXPECT_EQ(ordering["collection"], c.collection) << c.name;
        EXPECT_EQ(ordering["delivery"], c.delivery) << c.name;
        EXPECT_EQ(ordering["dine_in"], c.dineIn) << c.name;
        // A fee that is not set is 0 and its key is there, but auto_accept has no key at all until
        // the site sets it.
        EXPECT_EQ(ordering["delivery_fee_pence"], 0) << c.name;
        EXPECT_FALSE(ordering.contains("auto_accept")) << c.name;
    }
}

} // namespace
} // namespace harlune::testing::market_menu_test
