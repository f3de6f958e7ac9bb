/*
 * Checks the summary of a business that BusinessBrief builds, both read from stored rows and made
 * from hand-filled parts. The stored-row tests put dishes, deals, hours and orders in through the
 * fixture, then run BusinessBrief::of to its end and compare the lists, the JSON or the whole
 * described text. Order lines refer to dishes by the row ids that storing them returned, so dishes
 * go in before the orders that sell them. Some tests replace the fixture's layout with their own
 * before they store anything. The last two need no database.
 */
#include "harlune_apps/site_services/marketing/business_brief.h"
#include "harlune_apps/site_services/marketing/marketing_writer.h"

#include "harlune_apps/app_data/tests/app_data_fixture.h"
#include "harlune_apps/store/sqlite_row_store.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace harlune::testing::business_brief_test {
namespace {

using platform::testing::runTask;

// The product, 86,400,000, fits an int, but multiples of it soon don't: 40 days are 3,456,000,000
// ms, so the constant is 64 bits wide.
constexpr qint64 kDayMs = 24 * 3600 * 1000;

// A pizzeria with a menu (sizes, diet flags and an availability switch), deals with a long text, a list of
// opening hours by day, and orders whose dish lines link to the menu.
const char* const kPizzeria = R"({"name": "Luigi's", "summary": "Wood-fired pizza by the harbour.",
  "site": {"cuisine": "Neapolitan pizza", "about": "  Family pizzeria since 1998. ", "tagline": "Not this",
           "currency": "€"},
  "tables": [
  {"id": "menu", "title": "Menu", "fields": [{"id": "name", "type": "text"},
     {"id": "category", "type": "choice", "options": ["Pizzas", "Sides", "Desserts"]},
     {"id": "price", "type": "money"}, {"id": "price_large", "type": "money"},
     {"id": "vegetarian", "type": "yesno"}, {"id": "vegan", "type": "yesno"}, {"id": "spicy", "type": "yesno"},
     {"id": "available", "type": "yesno"}]},
  {"id": "deals", "title": "Deals", "access": "public", "fields": [{"id": "title", "type": "text"},
     {"id": "details", "type": "longtext"}, {"id": "price", "type": "money"}]},
  {"id": "opening_hours", "title": "Opening hours", "fields": [
     {"id": "day", "type": "choice",
      "options": ["Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"]},
     {"id": "opens", "type": "time"}, {"id": "closes", "type": "time"}]},
  {"id": "orders", "title": "Orders", "access": "add", "fields": [{"id": "name", "type": "text"},
     {"id": "items", "type": "links", "link": "menu", "qty": true},
     {"id": "status", "type": "choice", "manager_only": true,
      "options": ["New", "Done", "Cancelled", "Declined", "Refused", "Expired", "Rejected", "No-show"]}]}
]})";

class BusinessBriefTest : public AppDataTest {
protected:
    // The base fixture is set up first, since the layout is loaded and the rows are stored on top
    // of it.
    void SetUp() override {
        AppDataTest::SetUp();
        data = std::make_unique<AppData>(dataOf(kPizzeria));
    }

    BusinessBrief brief(const QString& language = "English") {
        return runTask(BusinessBrief::of(*data, language));
    }

    // Returns the new row's id, which order lines use as their "id".
    qint64 dish(const Json& values) { return store("menu", values); }
    // An order made `daysAgo` days before now.
    void order(const Json& items, const char* status, double daysAgo = 1) {
        Json values = {{"name", "Ann"}, {"items", items}};
        // A null status leaves the field out of the row altogether, which is not the same as
        // storing an empty one.
        if (status)
            values["status"] = status;
        // The product is taken in double and cut to whole milliseconds afterwards, so parts of a
        // day count: 29.9 days become 2,583,360,000 ms. Casting daysAgo first would make it 29
        // days and spoil the checks around the 30-day edge.
        store("orders", values, 1, clock.nowMs() - qint64(daysAgo * double(kDayMs)));
    }

    std::unique_ptr<AppData> data;
};

TEST_F(BusinessBriefTest, DescribesTheBusinessLineByLine) {
    const qint64 margherita = dish({{"name", "Margherita"},
                                    {"category", "Pizzas"},
                                    {"price", 12.5},
                                    {"price_large", 15},
                                    {"vegetarian", true},
                                    {"available", true}});
    const qint64 diavola =
        dish({{"name", "Diavola"}, {"category", "Pizzas"}, {"price", 13}, {"spicy", true}});
    const qint64 bread = dish({{"name", "Garlic bread"},
                               {"category", "Sides"},
                               {"price", "4.50"},
                               {"vegetarian", true},
                               {"vegan", true},
                               {"spicy", false}});
    // Marked as not available, so it must be missing from the text, the list and the known prices.
    // Diavola has no such value at all and stays.
    dish({{"name", "Calzone"}, {"category", "Pizzas"}, {"price", 11}, {"available", false}});
    const qint64 tiramisu = dish({{"name", "Tiramisu"}, {"price", 5.5}});
    store("deals", {{"title", "Two pizzas"}, {"details", "Any two pizzas on Fridays."}, {"price", 20}});
    store("deals", {{"title", "Lunch deal"}});
    // The day texts cover a range, a single day, a list that mixes both, and a lower-case "every
    // day"; each must come out in the short form expected below, in row order.
    store("opening_hours", {{"day", "Monday to Friday"}, {"opens", "12:00"}, {"closes", "22:00"}});
    store("opening_hours", {{"day", "Sunday"}, {"opens", "12:00"}, {"closes", "16:00"}});
    store("opening_hours", {{"day", "Monday, Saturday and Sunday"}, {"opens", "18:00"}, {"closes", "23:00"}});
    store("opening_hours", {{"day", "every day"}, {"opens", "09:00"}, {"closes", "10:00"}});

    // Expected counts: Diavola 3, Margherita 1 + 1 = 2, and Garlic bread 1 from its line without a
    // quantity. That is the order of the best sellers in the text.
    order(Json::array({Json{{"id", diavola}, {"qty", 3}}, Json{{"id", margherita}, {"qty", 1}}}), "New");
    // A line without a quantity counts once; lines that are no objects and a list that is none count nothing.
    order(Json::array({Json{{"id", margherita}, {"qty", 1}}, Json{{"id", bread}}, 7}), nullptr, 29.9);
    order("Diavola", "Done");
    // These orders would give Tiramisu 70 sales and the first place if their statuses counted. "no
    // show" is not among the layout's options, but must be treated like "No-show".
    for (const char* notSold :
         {"Cancelled", "Declined", "Refused", "Expired", "Rejected", "No-show", "no show"})
        order(Json::array({Json{{"id", tiramisu}, {"qty", 10}}}), notSold);
    // Twenty more Tiramisu, in a status that counts but 30.1 days old. With the counted order at
    // 29.9 days, this pins the edge of the period between the two.
    order(Json::array({Json{{"id", tiramisu}, {"qty", 20}}}), "Done", 30.1);

    const BusinessBrief read = brief("Italian");
    EXPECT_EQ(read.language(), "Italian");
    // Also fixes the small forms: whole prices lose their decimals (€13 but €12.50), a price
    // stored as the text "4.50" is read as a number, a dish without a category has no brackets,
    // and the "about" text is trimmed and wins over the tagline.
    EXPECT_EQ(read.describe(), QString::fromUtf8("Business: Luigi's (Neapolitan pizza).\n"
                                                 "About: Family pizzeria since 1998.\n"
                                                 "Opening hours: Mon–Fri 12:00–22:00; Sun 12:00–16:00; "
                                                 "Mon, Sat–Sun 18:00–23:00; Every day 09:00–10:00.\n"
                                                 "Best sellers lately: Diavola, Margherita, Garlic bread.\n"
                                                 "Menu (name · price in €):\n"
                                                 "- Margherita [Pizzas] · €12.50 (large €15) · vegetarian\n"
                                                 "- Diavola [Pizzas] · €13 · spicy\n"
                                                 "- Garlic bread [Sides] · €4.50 · vegetarian · vegan\n"
                                                 "- Tiramisu · €5.50\n"
                                                 "Deals now:\n"
                                                 "- Two pizzas · €20: Any two pizzas on Fridays.\n"
                                                 "- Lunch deal"));
    // The sizes are asserted, not just expected, because the lines after them index into the lists
    // and must not run on a shorter one.
    ASSERT_EQ(read.menu().size(), 4u);
    EXPECT_EQ(read.menu()[0].toJson(),
              Json::parse(R"({"name": "Margherita", "category": "Pizzas", "price": 12.5,
        "large_price": 15.0, "vegetarian": true})"));
    // Values a dish doesn't have are left out of its JSON. A deal, below, keeps its "description"
    // even when that is empty.
    EXPECT_EQ(read.menu()[3].toJson(), Json::parse(R"({"name": "Tiramisu", "price": 5.5})"));
    ASSERT_EQ(read.deals().size(), 2u);
    EXPECT_EQ(read.deals()[1].toJson(), Json::parse(R"({"name": "Lunch deal", "description": ""})"));
    // The set holds the large size (15) and the deal (20) as well as the plain prices. Calzone's
    // 11 is missing, because the dish is not on offer.
    EXPECT_EQ(MarketingWriter::knownPrices(read), (std::set<double>{4.5, 5.5, 12.5, 13, 15, 20}));
}

TEST_F(BusinessBriefTest, FiveBestSellersAtMostAndOnlyKnownNames) {
    std::vector<qint64> dishes;
    for (int i = 1; i <= 7; ++i)
        dishes.push_back(dish({{"name", "Dish " + std::to_string(i)}, {"price", 5}}));
    const qint64 nameless = dish({{"name", ""}, {"price", 5}});
    Json lines = Json::array();
    // Dish n is sold n times, so the ranking is the reverse of the order in which the dishes were
    // stored.
    for (std::size_t i = 0; i < dishes.size(); ++i)
        lines.push_back(Json{{"id", dishes[i]}, {"qty", int(i) + 1}});
    // The two best sold are a dish with no name and one that is not on the menu: they take places in the
    // top five but give no name.
    lines.push_back(Json{{"id", nameless}, {"qty", 50}});
    lines.push_back(Json{{"id", 9999}, {"qty", 40}});
    order(lines, "New");
    // The ranking is 50, 40, 7, 6, 5, and only then cut to five. The first two places yield no
    // name, and Dish 4 does not move up to fill them, so three names remain.
    EXPECT_EQ(brief().bestSellers(), (QStringList{"Dish 7", "Dish 6", "Dish 5"}));
}

// More old orders than the brief reads: the recent ones still count.
TEST_F(BusinessBriefTest, ALongHistoryStillShowsWhatSellsNow) {
    const qint64 margherita = dish({{"name", "Margherita"}, {"price", 12.5}});
    const qint64 diavola = dish({{"name", "Diavola"}, {"price", 13}});
    const qint64 old = clock.nowMs() - 40 * kDayMs;
    const std::string lines = Json{{"items", Json::array({Json{{"id", margherita}, {"qty", 1}}})}}.dump();
    // One recursive statement writes all 50,000 rows: it starts at 1 and adds a row until i
    // reaches 50000. Each row sells one Margherita and is 40 days old. The bound values are the
    // JSON data, the creation time and the update time, in that order.
    db->execute(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50000) "
        "INSERT INTO app_rows (app_id, tbl, data, created_at, updated_at) SELECT 1, 'orders', ?, ?, ? FROM n",
        {QString::fromStdString(lines), old, old});
    // Stored after the old orders and dated yesterday. If the reading stopped among the old rows,
    // Diavola would be missed.
    order(Json::array({Json{{"id", diavola}, {"qty", 1}}}), "New");
    EXPECT_EQ(brief().bestSellers(), QStringList{"Diavola"});
}

TEST_F(BusinessBriefTest, BestSellersOnlyFromTheMenusOwnLines) {
    // Here the order lines link to "drinks", while "menu" is a table of its own. Four beers are
    // sold, yet they must not appear as best sellers of the menu.
    const char* const layout = R"({"name": "Corner Bar", "tables": [
      {"id": "menu", "title": "Menu", "fields": [{"id": "name", "type": "text"}, {"id": "price", "type": "money"}]},
      {"id": "drinks", "title": "Drinks", "fields": [{"id": "name", "type": "text"},
         {"id": "price", "type": "money"}]},
      {"id": "orders", "title": "Orders", "access": "add", "fields": [
         {"id": "items", "type": "links", "link": "drinks", "qty": true},
         {"id": "status", "type": "choice", "options": ["New", "Done"], "manager_only": true}]}]})";
    data = std::make_unique<AppData>(dataOf(layout));
    const qint64 beer = store("drinks", {{"name", "Beer"}, {"price", 5}});
    store("menu", {{"name", "Chips"}, {"price", 3}});
    order(Json::array({Json{{"id", beer}, {"qty", 4}}}), "New");
    EXPECT_TRUE(brief().bestSellers().isEmpty());
}

TEST_F(BusinessBriefTest, MissingSettingsTakeTheirDefaults) {
    const struct {
        const char* name;
        const char* layout;
        const char* text;
    } cases[] = {
        {"guessed cuisine, the summary and the pound",
         R"({"name": "Harbour Cafe", "summary": "Coffee and cake by the sea.", "tables": [
           {"id": "menu", "title": "Menu", "fields": [{"id": "name", "type": "text"},
              {"id": "price", "type": "money"}]}]})",
         "Business: Harbour Cafe (cafe).\nAbout: Coffee and cake by the sea.\nMenu (name · price in £):\n"
         "- Flat white · £2.50"},
        {"the tagline before the summary", R"({"name": "Roma", "summary": "A summary.",
           "site": {"tagline": "Pizza al taglio."}, "tables": [
           {"id": "menu", "title": "Menu", "fields": [{"id": "name", "type": "text"},
              {"id": "price", "type": "money"}]}]})",
         "Business: Roma (restaurant).\nAbout: Pizza al taglio.\nMenu (name · price in £):\n- Flat white · "
         "£2.50"},
        {"no menu, no summary", R"({"name": "Roma", "tables": []})", "Business: Roma (restaurant)."},
    };
    for (const auto& c : cases) {
        data = std::make_unique<AppData>(dataOf(c.layout));
        // The last layout has no tables, so there is nowhere to store the dish; its text must then
        // end after the first line.
        if (data->spec().table("menu"))
            store("menu", {{"name", "Flat white"}, {"price", 2.5}});
        EXPECT_EQ(brief().describe(), QString::fromUtf8(c.text)) << c.name;
        // The rows live in the database and outlast the replaced AppData. Without this the second
        // case would list Flat white twice.
        db->execute("DELETE FROM app_rows");
    }
}

// A setting that is there counts even when it is empty: the tagline does not stand in for it.
TEST_F(BusinessBriefTest, AnEmptySettingStillCounts) {
    AppSpec spec =
        AppSpec::fromJson(Json::parse(R"({"name": "Roma", "summary": "A summary.", "tables": []})"));
    // All four settings are present, three of them empty. Their defaults must not step in: no "£"
    // for the currency, no guessed cuisine, and neither the tagline nor the summary for "about".
    spec.site = {{"about", ""}, {"tagline", "Pizza al taglio."}, {"currency", ""}, {"cuisine", ""}};
    AppData empty(SqliteRowStore::of(*db), *db, 1, spec, clock);
    const BusinessBrief read = runTask(BusinessBrief::of(empty, "English"));
    EXPECT_EQ(read.about(), "");
    EXPECT_EQ(read.currency(), "");
    // An empty "about" drops its whole line, while an empty cuisine still leaves its brackets.
    EXPECT_EQ(read.describe(), "Business: Roma ().");
}

TEST_F(BusinessBriefTest, FirstEightyDishesAndTwentyDeals) {
    // Dishes cost 1 to 100 and deals 101 to 125, so no two entries share a price. The checks at
    // the end can thus tell from a price alone which entry got in: 80 and 120 are the last kept,
    // 81 and 121 the first cut.
    for (int i = 1; i <= 100; ++i)
        dish({{"name", "Dish " + std::to_string(i)}, {"price", i}});
    for (int i = 1; i <= 25; ++i)
        store("deals", {{"title", "Deal " + std::to_string(i)}, {"price", 100 + i}});
    const BusinessBrief read = brief();
    ASSERT_EQ(read.menu().size(), 80u);
    EXPECT_EQ(read.menu().front().name, "Dish 1");
    EXPECT_EQ(read.menu().back().name, "Dish 80");
    ASSERT_EQ(read.deals().size(), 20u);
    EXPECT_EQ(read.deals().back().name, "Deal 20");
    EXPECT_FALSE(read.describe().contains("Dish 81"));
    const std::set<double> prices = MarketingWriter::knownPrices(read);
    EXPECT_TRUE(prices.count(80) && prices.count(120));
    EXPECT_FALSE(prices.count(81) || prices.count(121));
}

TEST(BusinessBriefDays, RunsOfShortNames) {
    // Days count from 1 for Monday to 7 for Sunday. Neighbours that go up by one join into a run,
    // even just two of them, and the given order is kept. A run does not wrap round the week: {7,
    // 1} stays "Sun, Mon", and {6, 7, 1, 2} makes two runs.
    const struct {
        std::vector<int> days;
        const char* text;
    } cases[] = {
        {{1, 2, 3, 4, 5}, "Mon–Fri"},
        {{7}, "Sun"},
        {{1, 6, 7}, "Mon, Sat–Sun"},
        {{1, 2, 3, 4, 5, 6, 7}, "Every day"},
        {{}, ""},
        {{1, 3, 5}, "Mon, Wed, Fri"},
        {{2, 3}, "Tue–Wed"},
        {{6, 7, 1, 2}, "Sat–Sun, Mon–Tue"},
        {{7, 1}, "Sun, Mon"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BusinessBrief::days(c.days), QString::fromUtf8(c.text)) << c.text;
}

TEST(BusinessBriefParts, ListsAreCutAndEarlierOffersShown) {
    // The limits hold for parts filled in by hand too, not just for rows read from the database:
    // the constructed brief keeps 80 dishes, 20 deals, five best sellers and five earlier offers,
    // each from the front of its list.
    BusinessBrief::Parts parts;
    parts.name = "Roma";
    parts.cuisine = "pizza";
    for (int i = 0; i < 100; ++i)
        parts.menu.push_back({.name = QString::number(i), .pricePence = 100 + i});
    for (int i = 0; i < 30; ++i)
        parts.deals.push_back({.name = QString::number(i)});
    parts.bestSellers = {"a", "b", "c", "d", "e", "f"};
    parts.earlierOffers = {"10% off pizzas", "A free dessert", "3", "4", "5", "6"};
    const BusinessBrief brief(std::move(parts));
    EXPECT_EQ(brief.menu().size(), 80u);
    EXPECT_EQ(brief.deals().size(), 20u);
    EXPECT_EQ(brief.bestSellers().size(), 5);
    EXPECT_EQ(brief.earlierOffers().size(), 5);
    // The sixth offer is gone from the text as well, and the offers are the last thing in it.
    EXPECT_TRUE(brief.describe().endsWith("Offers sent before (don't repeat them word for word):\n- 10% off "
                                          "pizzas\n- A free dessert\n- 3\n- 4\n- 5"));
}

} // namespace
} // namespace harlune::testing::business_brief_test
