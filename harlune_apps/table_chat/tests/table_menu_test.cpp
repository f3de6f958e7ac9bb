/*
 * Runs the table menu against a small restaurant and checks four things in turn: finding a table
 * by number and key, listing and pricing dishes, searching and describing them, and pricing a
 * basket. The fixture class stores the same dishes and tables before each test and keeps their
 * ids, so expected positions, prices and ids can be written out by hand. Asynchronous calls go
 * through runTask, which hands back their result. The dish list read that way is then passed into
 * the search, card and basket calls, so those are tested on real menu output and not on hand-made
 * JSON.
 */
#include "harlune_apps/table_chat/table_menu.h"

#include "harlune_apps/table_chat/tests/table_chat_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace harlune::testing::table_menu_test {
namespace {

using table_chat_fixture::kRestaurant;
using table_chat_fixture::runTask;
using table_chat_fixture::TableChatTest;

// Keys come back in the order the object yields them, so comparing with a written list pins the
// field order as well as which fields are present.
std::vector<std::string> keysOf(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items())
        keys.push_back(key);
    return keys;
}

// Reading the name as a string throws if a dish has none, so this also relies on the menu listing
// named dishes only.
std::vector<std::string> namesOf(const std::vector<Json>& dishes) {
    std::vector<std::string> names;
    for (const Json& dish : dishes)
        names.push_back(dish["name"].get<std::string>());
    return names;
}

class TableMenuTest : public TableChatTest {
protected:
    // The order of the dish calls matters: the tests index the list by position, from 0 for
    // Margherita to 4 for Garlic bread. A new dish here shifts or extends the expected lists in
    // several tests.
    void SetUp() override {
        TableChatTest::SetUp();
        // The only dish with a large price, which the "large" option in the basket tests depends
        // on.
        margherita = dish(Json{{"name", "Margherita"},
                               {"category", "Pizzas"},
                               {"description", "Tomatoes, mozzarella and basil"},
                               {"price", 8.5},
                               {"price_large", 11},
                               {"photo", "unsplash:1513104890138-7c749659a591"},
                               {"vegetarian", true},
                               {"allergens", "milk, gluten"}});
        wings = dish(Json{{"name", "Spicy wings"},
                          {"category", "Starters"},
                          {"description", "Chicken wings"},
                          {"price", 6},
                          {"photo", "/files/wings.jpg"},
                          {"spicy", true}});
        // Has no photo and no large price, so it covers the null photo link and the basket line at
        // the normal price.
        tiramisu = dish(Json{{"name", "Tiramisu"},
                             {"category", "Desserts"},
                             {"description", "Coffee and mascarpone"},
                             {"price", 5.25},
                             {"vegetarian", true},
                             {"allergens", "milk, eggs"}});
        // The word "spicy" occurs only in the description and no spicy flag is set, so a search
        // for it finds this dish through its text. It is marked vegan but not vegetarian, which
        // lets the vegetarian filter show that it accepts vegan dishes too.
        bowl = dish(Json{{"name", "Grain bowl"},
                         {"category", "Mains"},
                         {"description", "Roasted tomatoes and spicy chickpeas"},
                         {"price", 9.99},
                         {"vegan", true},
                         {"gluten_free", true}});
        // Without a category, description or allergens, and not available: it exercises the
        // omitted card fields, the category filter, the ranking and the basket refusal.
        bread = dish(Json{{"name", "Garlic bread"}, {"price", 3.5}, {"available", false}});
        // A dish with no name is left out of the menu, which is why the listing test expects five
        // dishes and not six.
        dish(Json{{"price", 2}});
        table7 = diningTable("7");
        // Stored with blanks around the number, yet it must be found when asked for as plain 12.
        diningTable(" 12 ");
    }

    TableMenu& menu() { return chat->menu(); }
    // With no base address given, a site-relative photo path stays as it was stored.
    std::vector<Json> dishes() { return runTask(menu().menuDishes(std::nullopt)); }

    qint64 margherita = 0, wings = 0, tiramisu = 0, bowl = 0, bread = 0, table7 = 0;
};

// Both parts must fit: a correct key for a number with no record fails, and so does an existing
// number with a key made for another table. Blanks around the number are ignored on both sides,
// but 07 and 7 remain different.
TEST_F(TableMenuTest, ATableResolvesOnlyWithItsNumberAndKey) {
    struct Case {
        const char* name;
        QString number;
        QString key;
        bool resolves;
    };
    const std::vector<Case> cases{
        {"right key", QStringLiteral("7"), keyOf(QStringLiteral("7")), true},
        {"blanks around the number", QStringLiteral(" 7\t"), keyOf(QStringLiteral("7")), true},
        {"blanks in the record", QStringLiteral("12"), keyOf(QStringLiteral("12")), true},
        {"wrong key", QStringLiteral("7"), keyOf(QStringLiteral("12")), false},
        {"cut key", QStringLiteral("7"), keyOf(QStringLiteral("7")).left(21), false},
        {"no key", QStringLiteral("7"), QString(), false},
        {"empty number", QString(), keyOf(QString()), false},
        {"41 characters", QString(41, u'7'), keyOf(QString(41, u'7')), false},
        {"unknown table", QStringLiteral("8"), keyOf(QStringLiteral("8")), false},
        {"leading zero is another table", QStringLiteral("07"), keyOf(QStringLiteral("07")), false},
    };
    for (const Case& c : cases) {
        const std::optional<RequestTable> table = runTask(menu().tableOf(c.number, c.key));
        EXPECT_EQ(table.has_value(), c.resolves) << c.name;
        // Only the two cases that ask for table 7 are compared with its label and row id; the
        // table 12 case has other values.
        if (table && c.number.trimmed() == QLatin1String("7")) {
            EXPECT_EQ(table->label, QStringLiteral("Table 7")) << c.name;
            EXPECT_EQ(table->row["id"], table7) << c.name;
            EXPECT_EQ(table->q.orders.id, "orders");
        }
    }
    // Forty characters is still an accepted length. The record is added here, after the loop, and
    // the key is made from the same forty digits.
    const std::string fortyChars(40, '4');
    diningTable(fortyChars.c_str());
    const QString forty = QString::fromStdString(fortyChars);
    EXPECT_TRUE(runTask(menu().tableOf(forty, keyOf(forty))).has_value());
}

// Either condition alone is enough to refuse table 7, even though its record exists.
TEST_F(TableMenuTest, NoTableResolvesWithoutASecretOrWithTableOrderingOff) {
    server->tableSecret.clear();
    // The key is derived from an empty secret to agree with the cleared one, so the refusal has to
    // come from the secret being absent and not from a differing key.
    EXPECT_FALSE(runTask(menu().tableOf(QStringLiteral("7"), tableKey(QString(), QStringLiteral("7")))));
    Json layout = Json::parse(kRestaurant);
    layout["site"]["table_qr"] = "no";
    useLayout(layout.dump().c_str());
    EXPECT_FALSE(runTask(menu().tableOf(QStringLiteral("7"), keyOf(QStringLiteral("7")))));
}

// Stored decimal prices become whole pence plus a display text: 8.5 gives 850 and "£8.50", and a
// large price of 11 gives 1100.
TEST_F(TableMenuTest, DishesCarryTheirDisplayPriceAPhotoLinkAndThePlace) {
    const std::vector<Json> list = dishes();
    EXPECT_EQ(namesOf(list), (std::vector<std::string>{"Margherita", "Spicy wings", "Tiramisu", "Grain bowl",
                                                       "Garlic bread"}));
    const Json& first = list[0];
    EXPECT_EQ(first["id"], margherita);
    EXPECT_TRUE(first["id"].is_number_integer());
    EXPECT_EQ(first["price_pence"], 850);
    EXPECT_EQ(first["price"], "£8.50");
    EXPECT_EQ(first["price_large_pence"], 1100);
    EXPECT_EQ(first["photo"],
              "https://images.unsplash.com/photo-1513104890138-7c749659a591?w=900&q=78&fm=jpg&fit=crop");
    // The place id is a string, while the dish id above must be an integer.
    EXPECT_EQ(first["place"], Json::parse(R"({"id": "1", "name": "Luigi's"})"));
    EXPECT_EQ(list[1]["photo"], "/files/wings.jpg");
    EXPECT_TRUE(list[2]["photo"].is_null());
    EXPECT_EQ(list[2]["price"], "£5.25");
    EXPECT_EQ(list[4]["available"], false);
    // A base address is put before site-relative photo paths only; a photo that already expands to
    // a full link is unchanged.
    const std::vector<Json> prefixed = runTask(menu().menuDishes(QStringLiteral("http://luigi.local")));
    EXPECT_EQ(prefixed[1]["photo"], "http://luigi.local/files/wings.jpg");
    EXPECT_EQ(prefixed[0]["photo"], first["photo"]);
}

// Case, surrounding blanks and symbols are all accepted as ways to write a currency. An unknown
// one such as "yen" gives no code, but prices are still shown in pounds, so callers must not take
// a readable price as proof of a known currency.
TEST_F(TableMenuTest, CurrencyFollowsTheSiteSetting) {
    struct Case {
        const char* setting; // nullptr: not set
        std::optional<QString> code;
        const char* five;
        const char* eightFifty;
    };
    const std::vector<Case> cases{
        {nullptr, QStringLiteral("gbp"), "£0.05", "£8.50"},
        {" GBP ", QStringLiteral("gbp"), "£0.05", "£8.50"},
        {"£", QStringLiteral("gbp"), "£0.05", "£8.50"},
        {"EUR", QStringLiteral("eur"), "€0.05", "€8.50"},
        {"€", QStringLiteral("eur"), "€0.05", "€8.50"},
        {"US$", QStringLiteral("usd"), "$0.05", "$8.50"},
        {"yen", std::nullopt, "£0.05", "£8.50"},
    };
    for (const Case& c : cases) {
        // A fresh copy for every case keeps one appended setting from carrying over into the next.
        AppSpec spec = data->spec();
        if (c.setting)
            spec.site.emplace_back("currency", c.setting);
        EXPECT_EQ(TableMenu::currencyCode(spec), c.code) << (c.setting ? c.setting : "none");
        // Five pence checks the zero padding: the pence part always has two digits, giving 0.05
        // and not 0.5.
        EXPECT_EQ(TableMenu::priceText(spec, 5), QString::fromUtf8(c.five));
        EXPECT_EQ(TableMenu::priceText(spec, 850), QString::fromUtf8(c.eightFifty));
    }
    // Large amounts get no thousands separators: 123456789 pence reads £1234567.89.
    EXPECT_EQ(TableMenu::priceText(data->spec(), 123456789), QStringLiteral("£1234567.89"));
}

TEST_F(TableMenuTest, SearchScoresWordsAndKeepsMenuOrderForTies) {
    const std::vector<Json> list = dishes();
    struct Case {
        const char* name;
        QString query;
        QString category;
        bool glutenFree, vegan, vegetarian;
        std::vector<std::string> found;
    };
    // The three flags stand in the order gluten free, vegan, vegetarian, as in the call below.
    // Category matching ignores case and works in both directions: "pizza" lies inside "Pizzas",
    // and "Pizzas menu" contains it. "tomatoes" matches the descriptions of two dishes equally, so
    // they stay in menu order.
    const std::vector<Case> cases{
        // Stop words and short words leave no words: everything, available dishes first.
        {"only stop words",
         QStringLiteral("is there any food?"),
         {},
         false,
         false,
         false,
         {"Margherita", "Spicy wings", "Tiramisu", "Grain bowl", "Garlic bread"}},
        // Name 5 + spicy flag 3 + available 1 beats description 2 + spicy flag 3 + 1.
        {"spicy", QStringLiteral("spicy"), {}, false, false, false, {"Spicy wings", "Grain bowl"}},
        {"plural folded", QStringLiteral("tomatoes"), {}, false, false, false, {"Margherita", "Grain bowl"}},
        {"veggies",
         QStringLiteral("veggies"),
         {},
         false,
         false,
         false,
         {"Margherita", "Tiramisu", "Grain bowl"}},
        {"no match", QStringLiteral("sushi"), {}, false, false, false, {}},
        {"category inside", {}, QStringLiteral("pizza"), false, false, false, {"Margherita"}},
        {"category around", {}, QStringLiteral("Pizzas menu"), false, false, false, {"Margherita"}},
        {"vegetarian takes vegan", {}, {}, false, false, true, {"Margherita", "Tiramisu", "Grain bowl"}},
        {"vegan", {}, {}, false, true, false, {"Grain bowl"}},
        {"gluten free", {}, {}, true, false, false, {"Grain bowl"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            namesOf(TableMenu::menuSearch(list, c.query, c.category, c.glutenFree, c.vegan, c.vegetarian)),
            c.found)
            << c.name;
    // A dish with no category never passes a category filter, however wide.
    const std::vector<Json> wide = TableMenu::menuSearch(list, {}, QStringLiteral("s"), false, false, false);
    // The letter s occurs in Pizzas, Starters, Desserts and Mains, so four dishes pass and Garlic
    // bread drops out.
    EXPECT_EQ(namesOf(wide),
              (std::vector<std::string>{"Margherita", "Spicy wings", "Tiramisu", "Grain bowl"}));
}

// Garlic dip is added after Garlic bread, so menu order alone would put it second. It comes first
// only because availability adds to the score.
TEST_F(TableMenuTest, AnAvailableDishRanksBeforeAnEqualOneThatIsNot) {
    dish(Json{{"name", "Garlic dip"}, {"price", 1}});
    const std::vector<Json> found =
        TableMenu::menuSearch(dishes(), QStringLiteral("garlic"), {}, false, false, false);
    EXPECT_EQ(namesOf(found), (std::vector<std::string>{"Garlic dip", "Garlic bread"}));
}

// Fields with nothing to say are omitted, while allergens are always answered in these cards: a
// dish without any declared gets a sentence saying so instead of a missing field that could be
// read as "none".
TEST_F(TableMenuTest, TheDishCardSaysOnlyWhatTheMenuHolds) {
    const std::vector<Json> list = dishes();
    // The second argument asks for the full card; it decides whether a long description is kept
    // whole or shortened.
    const Json card = TableMenu::dishCard(list[0], true);
    EXPECT_EQ(keysOf(card),
              (std::vector<std::string>{"id", "name", "category", "price", "price_large", "allergens",
                                        "allergen_answer", "vegetarian", "has_photo", "business_text"}));
    EXPECT_EQ(card["price_large"], "£11.00");
    EXPECT_EQ(card["allergens"], "milk, gluten");
    EXPECT_NE(card["allergen_answer"].get<std::string>().find("Luigi's"), std::string::npos) << card.dump();
    const Json unavailable = TableMenu::dishCard(list[4], false);
    EXPECT_EQ(keysOf(unavailable), (std::vector<std::string>{"id", "name", "price", "allergens",
                                                             "allergen_answer", "available_today"}));
    EXPECT_EQ(unavailable["allergens"], "not declared by the business");
    EXPECT_EQ(unavailable["available_today"], false);

    // At 170 characters the description is over the limit, so the short card keeps 160 and adds an
    // ellipsis, while the full card keeps all 170.
    Json longer = list[2];
    longer["description"] = std::string(170, 'a');
    EXPECT_EQ(TableMenu::dishCard(longer, false)["business_text"]["description"],
              std::string(160, 'a') + "…");
    EXPECT_EQ(TableMenu::dishCard(longer, true)["business_text"]["description"], std::string(170, 'a'));
}

// The request supplies only ids, quantities, options and notes; prices come from the dish list.
// Two large Margheritas at 1100 make 2200, one Tiramisu at 525 is added, and the total is 2725
// pence, or £27.25.
TEST_F(TableMenuTest, BasketLinesArePricedFromTheMenu) {
    Json request = Json::object();
    // The second id is sent as a string and without a quantity: it must match the same dish as the
    // number would, and count as one.
    request["items"] = Json::array({Json{{"id", margherita}, {"qty", 2}, {"options", Json::array({"large"})}},
                                    Json{{"id", std::to_string(tiramisu)}, {"note", " <b>no cocoa</b>\n"}}});
    request["notes"] = "Birthday\tat table <7>";
    const Json basket =
        menu().basket(dishes(), request, QStringLiteral("Table 7"), QStringLiteral("7"), TablePay{});
    EXPECT_EQ(keysOf(basket),
              (std::vector<std::string>{"place", "type", "table", "table_label", "items", "subtotal_pence",
                                        "total_pence", "total", "currency", "pay", "notes"}));
    // The ids are assigned when the dishes are stored, so they are spliced into the expected text.
    // Angle brackets and control characters in a note turn into blanks and the ends are trimmed,
    // which leaves "b no cocoa /b". The chosen size also appears as the line's note, "Large".
    const Json expectedItems = Json::parse(R"([
      {"id": )" + std::to_string(margherita) +
                                           R"(, "name": "Margherita", "qty": 2, "price_pence": 1100,
       "options": ["large"], "price": "£11.00", "line_pence": 2200, "note": "Large"},
      {"id": )" + std::to_string(tiramisu) +
                                           R"(, "name": "Tiramisu", "qty": 1, "price_pence": 525,
       "price": "£5.25", "line_pence": 525, "note": "b no cocoa /b"}])");
    EXPECT_EQ(basket["items"], expectedItems);
    EXPECT_EQ(basket["type"], "Dine in");
    EXPECT_EQ(basket["total_pence"], 2725);
    EXPECT_EQ(basket["subtotal_pence"], 2725);
    EXPECT_EQ(basket["total"], "£27.25");
    EXPECT_EQ(basket["currency"], "GBP");
    EXPECT_EQ(basket["pay"], "table");
    // The tab and the opening bracket each become one blank. Blanks inside the text are not
    // merged, hence the two before the 7.
    EXPECT_EQ(basket["notes"], "Birthday at table  7");
}

// Halves round up, so 2.5 becomes 3 whether sent as a number or as text. Whatever can't be read as
// a number, including a list, a boolean or "1e400", which is too large for a double, counts as 1.
TEST_F(TableMenuTest, BasketQuantitiesAreHeldBetweenOneAndTwenty) {
    struct Case {
        Json qty;
        int expected;
    };
    // 1e308 is a valid double but far beyond an int, so the upper bound has to be applied before
    // the value is converted.
    const std::vector<Case> cases{{Json(2.5), 3}, {Json("2.5"), 3},   {Json(-2.5), 1},       {Json(0), 1},
                                  {Json(50), 20}, {Json("abc"), 1},   {Json(1e308), 20},     {Json(" 4 "), 4},
                                  {Json(), 1},    {Json("1e400"), 1}, {Json::array({3}), 1}, {Json(true), 1}};
    for (const Case& c : cases) {
        Json entry = Json{{"id", wings}};
        // The null case stands for an entry with no quantity field at all.
        if (!c.qty.is_null())
            entry["qty"] = c.qty;
        const Json basket = menu().basket(dishes(), Json{{"items", Json::array({entry})}},
                                          QStringLiteral("Table 7"), QStringLiteral("7"), TablePay{});
        // Stops the test here if the line is missing, because the checks below index the first
        // item.
        ASSERT_EQ(basket["items"].size(), 1u) << c.qty.dump();
        EXPECT_EQ(basket["items"][0]["qty"], c.expected) << c.qty.dump();
        EXPECT_EQ(basket["items"][0]["line_pence"], 600 * c.expected) << c.qty.dump();
    }
}

// Each bad entry adds one message, in request order and without merging repeats, and the good
// entry after them is still priced.
TEST_F(TableMenuTest, BasketProblemsNeverStopTheOtherLines) {
    Json items = Json::array();
    items.push_back(Json{{"id", 999}});
    // A bare id instead of an object is accepted as an entry; it is refused here only because the
    // dish is unavailable.
    items.push_back(bread);
    items.push_back(Json{{"id", margherita}, {"options", Json::array({"no-such"})}});
    // Options must be a list, so a plain string is refused even though it names a valid option.
    items.push_back(Json{{"id", margherita}, {"options", "large"}});
    // The note consists only of characters that are blanked, so nothing is left after trimming and
    // the field is omitted instead of being sent empty. The same holds for the order notes below.
    items.push_back(Json{{"id", wings}, {"note", "<>\n\t"}});
    const Json basket = menu().basket(dishes(), Json{{"items", items}, {"notes", "\n<>"}},
                                      QStringLiteral("Table 7"), QStringLiteral("7"), TablePay{});
    EXPECT_EQ(basket["problems"], Json::parse(R"(["Dish id 999 isn’t on the menu.",
        "Garlic bread isn’t available today.", "Choose valid options for Margherita.",
        "Choose valid options for Margherita."])"));
    ASSERT_EQ(basket["items"].size(), 1u);
    EXPECT_FALSE(basket["items"][0].contains("note"));
    EXPECT_FALSE(basket.contains("notes"));
}

// The cap counts entries, not different dishes, and repeated dishes stay separate lines.
TEST_F(TableMenuTest, OnlyTheFirstTwentyFiveEntriesCount) {
    Json items = Json::array();
    for (int n = 0; n < 1000; ++n)
        items.push_back(Json{{"id", n % 2 ? wings : tiramisu}, {"qty", 20}});
    const Json basket = menu().basket(dishes(), Json{{"items", items}}, QStringLiteral("Table 7"),
                                      QStringLiteral("7"), TablePay{});
    EXPECT_EQ(basket["items"].size(), 25u);
    // Even positions hold Tiramisu, so entries 0 to 24 contain 13 of those and 12 wings, each with
    // quantity 20: 136500 + 144000 = 280500 pence.
    EXPECT_EQ(basket["total_pence"], 13 * 20 * 525 + 12 * 20 * 600);
    // Here the items are an object and not a list, which gives an empty basket with no problem
    // message.
    const Json notAList = menu().basket(dishes(), Json{{"items", Json{{"id", wings}}}},
                                        QStringLiteral("Table 7"), QStringLiteral("7"), TablePay{});
    EXPECT_TRUE(notAList["items"].empty());
    EXPECT_FALSE(notAList.contains("problems"));
}

// Line notes are cut at 120 characters and order notes at 300, with the ellipsis added on top of
// that length.
TEST_F(TableMenuTest, ALongLineNoteIsCut) {
    const std::string note(130, 'x');
    const Json basket =
        menu().basket(dishes(), Json{{"items", Json::array({Json{{"id", wings}, {"note", note}}})}},
                      QStringLiteral("Table 7"), QStringLiteral("7"), TablePay{});
    EXPECT_EQ(basket["items"][0]["note"], std::string(120, 'x') + "…");
    // The request has no items at all, and its notes are still carried over.
    const Json kitchen = menu().basket(dishes(), Json{{"notes", std::string(310, 'k')}},
                                       QStringLiteral("Table 7"), QStringLiteral("7"), TablePay{});
    EXPECT_EQ(kitchen["notes"], std::string(300, 'k') + "…");
}

} // namespace
} // namespace harlune::testing::table_menu_test
