/*
 * Pins down, mostly word for word, the text that OrderFacts writes about how a business takes
 * orders, what is on its menu and which records it holds. The first tests build an AppSpec and
 * menu rows in memory and hand both straight to OrderFacts, so they need no database. The later
 * ones store records through the app data fixture and read them back before describing them.
 * Expected texts are put together from shared constants and small sentence builders, in the order
 * in which describe() must write them, so a change of wording has to be made here too.
 */
#include "harlune_apps/app_data/order_facts.h"
#include "harlune_apps/app_data/tests/app_data_fixture.h"

#include <gtest/gtest.h>

using platform::testing::runTask;

namespace harlune::testing::order_facts_test {
namespace {

FieldSpec field(std::string id, std::string type, std::string label = {}) {
    FieldSpec f;
    // `id` is read here before the next line moves it away; swapping the two lines would leave the
    // label empty whenever none is given.
    f.label = label.empty() ? id : std::move(label);
    f.id = std::move(id);
    f.type = std::move(type);
    return f;
}

// The label falls back to the id, as in field().
FieldSpec choice(std::string id, std::vector<std::string> options) {
    FieldSpec f = field(std::move(id), "choice");
    f.options = std::move(options);
    return f;
}

// A takeaway whose orders offer the given ways, with these site settings; no ways, no orders table.
AppSpec takeaway(std::vector<std::string> ways, SiteSettings site) {
    // The spec is built by hand rather than parsed from JSON, so ids and links have to agree by
    // themselves: `items` must link to the id given to the menu table.
    AppSpec spec;
    spec.name = "Pars Grill";
    spec.site = std::move(site);
    TableSpec menu;
    menu.id = "menu";
    menu.title = "Menu";
    menu.access = {true, false};
    // The optional facts a menu line can show each have a field here: description, allergens,
    // diets and stock. A row may leave them out, which is how the line cases below test unset
    // values.
    menu.fields = {field("name", "text"),         field("price", "money"),
                   field("about", "longtext"),    field("allergens", "text"),
                   field("vegetarian", "yesno"),  field("vegan", "yesno"),
                   field("gluten_free", "yesno"), field("in_stock", "yesno", "In stock")};
    TableSpec orders;
    orders.id = "orders";
    orders.title = "Orders";
    orders.access = {false, true};
    FieldSpec items = field("items", "links");
    items.link = "menu";
    items.qty = true;
    // The ways on offer are the options of the `type` field; this is what changes between "offer
    // only that" and "offer only these" in the expected texts.
    orders.fields = {field("name", "text"), items, choice("type", ways), choice("status", {"New", "Done"})};
    spec.tables = {menu};
    // Without the orders table the description must say that no orders are taken, even when a
    // minimum order is set.
    if (!ways.empty())
        spec.tables.push_back(orders);
    return spec;
}

// The leading space belongs to the expected text, and this opening also stands before the sentence
// for a business that takes no orders.
const QString kHow =
    QStringLiteral(" How Pars Grill takes orders now (from its website's settings: tell customers "
                   "only this, never other times or fees): ");
const QString kWords = QStringLiteral(
    "\"Takeaway\", \"pick up\" and \"\u0628\u06cc\u0631\u0648\u0646\u200c\u0628\u0631\" mean collection; "
    "\"delivery\", \"\u062f\u0644\u06cc\u0648\u0631\u06cc\" and \"\u0627\u0631\u0633\u0627\u0644\" mean "
    "delivery: "
    "don't ask again which they want. ");
// Expected only where delivery is offered, after the fee, area and distance and before the
// minimum.
const QString kAddress = QStringLiteral("For a delivery, ask for the delivery address and postcode first; "
                                        "read a new address back once to confirm it. ");

// `money` comes with its sign and two decimals, such as "£12.00" for the setting "12". Like the
// other pieces, the sentence ends in a space so that the next can follow directly.
QString minimumSentence(const QString& money) {
    return QStringLiteral("The minimum order for delivery is ") + money +
           QStringLiteral(
               " (none for collection): for a delivery, add up the food as soon as they say what they "
               "want; when it comes to less, say so at once (before asking for an address or anything "
               "else) and ask what they would like to add. ");
}

// Expected only where delivery is offered; a fee that is set while delivery is off must not be
// mentioned.
QString feeSentence(const QString& money) {
    return QStringLiteral("The delivery fee is ") + money +
           QStringLiteral(", on top of the food: a delivery order's total is the food plus this fee. Say "
                          "\"including delivery\" only for that full total, never for the food alone. ");
}

struct WaysCase {
    // Becomes the last part of the test's name, so it must be unique among the cases and hold only
    // letters and digits.
    const char* name;
    std::vector<std::string> ways;
    SiteSettings site;
    QString text;
};

class OrderFactsWays : public ::testing::TestWithParam<WaysCase> {};

TEST_P(OrderFactsWays, SayHowTheSiteTakesOrdersWordForWord) {
    const WaysCase& c = GetParam();
    // The empty second member is the menu: with no dishes there is no menu paragraph, and the text
    // ends with the ways.
    const OrderFacts facts{takeaway(c.ways, c.site), {}};
    EXPECT_EQ(facts.describe(), c.text);
}

// Each setting adds its sentence only when it is set and its way is offered: "delivery_time" of 40
// gives "about 40 minutes" with delivery on and nothing with it off. The radius is written with
// one decimal, so "8" becomes "8.0 km". The sign is trimmed, so " € " with a fee of "2.50" gives
// "€2.50", and it is "£" when no currency is set. The full delivery case fixes the order: time,
// fee, area, distance, address, minimum.
INSTANTIATE_TEST_SUITE_P(
    Cases, OrderFactsWays,
    ::testing::Values(
        WaysCase{"CollectionAlone",
                 {"Collection"},
                 {{"collection_time", "15"}},
                 kHow + "it takes collection — offer only that. " + kWords +
                     "A collection order is ready about 15 minutes after it is placed. "},
        WaysCase{
            "CollectionAndDelivery",
            {"Collection", "Delivery"},
            {{"delivery_fee", "2.50"},
             {"delivery_time", "40"},
             {"delivery_area", "Leeds and Headingley"},
             {"delivery_radius_km", "8"},
             {"min_order", "12"}},
            kHow + "it takes collection and delivery — offer only these. " + kWords +
                "Delivery takes about 40 minutes. " + feeSentence("£2.50") +
                "It delivers to: Leeds and Headingley. It delivers up to 8.0 km away: whether an address is "
                "in range is checked when the order is placed, so for \"do you deliver to …?\" take their "
                "full address and postcode instead of saying you don't know. " +
                kAddress + minimumSentence("£12.00")},
        // The minimum is still said when delivery is off; the fee is not.
        WaysCase{"MinimumWithDeliveryOff",
                 {"Collection"},
                 {{"min_order", "10"}, {"delivery_fee", "2.50"}, {"delivery_time", "40"}},
                 kHow + "it takes collection — offer only that. " + kWords + minimumSentence("£10.00")},
        WaysCase{
            "EuroSign",
            {"Delivery"},
            {{"currency", " € "}, {"delivery_fee", "2.50"}, {"delivery_radius_km", "2.5"}},
            kHow + "it takes delivery — offer only that. " + kWords + feeSentence("€2.50") +
                "It delivers up to 2.5 km away: whether an address is in range is checked when the order is "
                "placed, so for \"do you deliver to …?\" take their full address and postcode instead of "
                "saying you don't know. " +
                kAddress},
        WaysCase{"NoWay",
                 {},
                 {{"min_order", "10"}},
                 kHow + "it is not taking orders right now: say so kindly, and never take one. "}),
    [](const auto& test) { return std::string(test.param.name); });

struct LineCase {
    const char* name;
    Json row;
    std::optional<QString> line; // none: not listed
};

class OrderFactsLines : public ::testing::TestWithParam<LineCase> {};

// Each case puts a single row on the menu, so the result is either one line or none.
TEST_P(OrderFactsLines, WriteOneDishAsTheBusinessListsIt) {
    const LineCase& c = GetParam();
    const OrderFacts facts{takeaway({"Collection"}, {}), {c.row}};
    const std::vector<QString> lines = facts.menuLines();
    if (!c.line) {
        // lines.front() is evaluated only when the check fails, and then the vector is not empty,
        // so the message never reads from an empty one.
        EXPECT_TRUE(lines.empty()) << lines.front().toStdString();
        return;
    }
    // Must be an ASSERT: it stops the test before front() is called on an empty vector.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.front(), *c.line);
}

// Prices have two decimals even when whole, so 10 is "£10.00", and a price that isn't a number
// ("free") is left out. Spaces and line breaks inside a description shrink to one space. "Wheat"
// is listed under its allergen group, while a text that names no known allergen is repeated as
// written. Vegan alone also gives "vegetarian". Only a stock value of false takes a dish off the
// list; null keeps it.
INSTANTIATE_TEST_SUITE_P(
    Cases, OrderFactsLines,
    ::testing::Values(
        LineCase{"NamePriceDescriptionAllergens",
                 {{"id", 1},
                  {"name", " Kebab "},
                  {"price", 10},
                  {"about", "  Lamb  on\n rice "},
                  {"allergens", "Wheat, milk. May contain sesame"}},
                 QStringLiteral("Kebab £10.00, Lamb on rice, allergens: cereals containing gluten, milk; may "
                                "contain sesame")},
        // A half penny rounds up as written; a dish without allergen facts says so.
        LineCase{"HalfPennyAndUnknownAllergens",
                 {{"id", 2}, {"name", "Tea"}, {"price", 1.005}, {"vegan", true}, {"gluten_free", true}},
                 QStringLiteral("Tea £1.01, allergens unknown, diet: vegetarian, vegan, gluten-free")},
        LineCase{"AllergenTextNamingNone",
                 {{"id", 3}, {"name", "Water"}, {"price", "free"}, {"allergens", "Made with love"}},
                 QStringLiteral("Water, allergens: Made with love")},
        LineCase{"OnlyMayContain",
                 {{"id", 4}, {"name", "Bread"}, {"price", 2}, {"allergens", "may contain sesame"}},
                 QStringLiteral("Bread £2.00, allergens: may contain sesame")},
        LineCase{"BlankName", {{"id", 5}, {"name", "  "}, {"price", 2}}, std::nullopt},
        LineCase{
            "OutOfStock", {{"id", 6}, {"name", "Soup"}, {"price", 4}, {"in_stock", false}}, std::nullopt},
        LineCase{"StockUnset",
                 {{"id", 7}, {"name", "Soup"}, {"price", 4}, {"in_stock", nullptr}},
                 QStringLiteral("Soup £4.00, allergens unknown")}),
    [](const auto& test) { return std::string(test.param.name); });

// Allergens are given as "none", so each line ends in "allergens: none" rather than "allergens
// unknown". The number in the name shows which dishes were listed and where the list stopped.
std::vector<Json> dishes(int count) {
    std::vector<Json> rows;
    for (int i = 1; i <= count; ++i)
        rows.push_back(
            {{"id", i}, {"name", "Dish " + std::to_string(i)}, {"price", 1}, {"allergens", "none"}});
    return rows;
}

// Follows the menu whether it is listed whole or in part.
const QString kNames = QStringLiteral(
    "Use these exact names and prices; work a total out only from them. Callers name dishes loosely or in "
    "their "
    "own language (\"\u06a9\u0628\u0627\u0628 \u06a9\u0648\u0628\u06cc\u062f\u0647\", \"koobideh\", \"a "
    "falafel\"): take the dish on the menu they mean, say its name back, and never tell them it isn't on the "
    "menu "
    "after taking it. ");
// Closes the description whenever dishes are listed, so the test of a cut menu can look for it at
// the very end.
const QString kAllergens = QStringLiteral("Ingredients and allergens: answer only from this menu. When a "
                                          "dish's allergens are listed, say them as listed "
                                          "(\"the restaurant lists milk in it\"), never in other words "
                                          "(\"served with milk\"), and add that this is the "
                                          "restaurant's own information, so they should ask a member of our "
                                          "staff before ordering. When a dish says "
                                          "\"allergens unknown\", or the menu doesn't say what they ask, say "
                                          "only: \"I don't have that information — "
                                          "please ask a member of our staff.\" (never the words \"allergens "
                                          "unknown\" themselves). Never guess, never "
                                          "work allergens out from a dish's name or description, never say a "
                                          "dish is safe for someone's allergy, and "
                                          "give the same answer every time they ask on this call. ");

// Eighty is the largest menu given in full. The whole text is compared, so the order of the
// dishes, the "; " between them and the place of the menu after the ways are all fixed.
TEST(OrderFactsMenu, EightyDishesAreTheWholeMenu) {
    const OrderFacts facts{takeaway({"Collection"}, {}), dishes(80)};
    const QString text = facts.describe();
    QStringList lines;
    for (int i = 1; i <= 80; ++i)
        lines << QStringLiteral("Dish %1 £1.00, allergens: none").arg(i);
    const QString menu =
        QStringLiteral(
            "The whole menu (name, price, what it is, allergens and diets as the business lists them): ") +
        lines.join(QStringLiteral("; ")) +
        QStringLiteral(
            ". This is all of it (no need to look it up). Nothing else is sold: when they ask for "
            "something not on it (e.g. a drink it doesn't list), say it isn't on the menu and offer the "
            "nearest that is. ") +
        kNames + kAllergens;
    EXPECT_EQ(text, kHow + "it takes collection — offer only that. " + kWords + menu);
}

TEST(OrderFactsMenu, EightyOneDishesListEightyAndPointToTheListTool) {
    const OrderFacts facts{takeaway({"Collection"}, {}), dishes(81)};
    const QString text = facts.describe();
    // menuLines() stops at eighty by itself, so its length is the same for 80 and 81 dishes;
    // describe() must still tell the two apart and change its wording.
    EXPECT_EQ(facts.menuLines().size(), 80u);
    // The match starts with the full stop that ends the words about collection and delivery, so
    // the menu paragraph has to follow them directly.
    EXPECT_TRUE(text.contains(QStringLiteral(". Some of the menu (name, price,")));
    EXPECT_TRUE(
        text.contains(QStringLiteral("Dish 80 £1.00, allergens: none. Look anything else up with its list_ "
                                     "tool. Use these exact names")));
    EXPECT_FALSE(text.contains(QStringLiteral("Dish 81")));
    EXPECT_FALSE(text.contains(QStringLiteral("This is all of it")));
    EXPECT_TRUE(text.endsWith(kAllergens));
}

// There is a row here, but its blank name keeps it off the list. The paragraph depends on the
// lines listed, not on the rows, and the advice on names and allergens goes with it.
TEST(OrderFactsMenu, NoListedDishGivesNoMenuParagraph) {
    const OrderFacts facts{takeaway({"Collection"}, {}), {{{"id", 1}, {"name", ""}, {"price", 3}}}};
    EXPECT_EQ(facts.describe(), kHow + "it takes collection — offer only that. " + kWords);
}

TEST(OrderFactsShorten, LongDescriptionsAreCutAtAWord) {
    QString words;
    // "saffron rice " is 13 characters, so 24 rounds give 312.
    while (words.size() < 300)
        words += QStringLiteral("saffron rice ");
    const QString cut = OrderFacts::shorten(words.trimmed());
    EXPECT_TRUE(cut.endsWith(QStringLiteral("…")));
    // The bounds leave one possible cut. Words end after 98, 103 and 111 characters in this
    // stretch; with the ellipsis these make 99, 104 and 112, and only 104 lies between 100 and
    // 111.
    EXPECT_LE(cut.size(), 111);
    EXPECT_GE(cut.size(), 100);
    // Without its ellipsis the cut must be followed by a space in the source, which proves that it
    // ended at a whole word.
    EXPECT_TRUE(words.startsWith(cut.chopped(1) + QStringLiteral(" ")));

    // A text of exactly 110 characters is kept and gets no ellipsis. In the check after it the
    // only space comes after one letter, too early to cut at, so 40 characters stay: "x " and 38
    // letters.
    const QString exact = QString(110, u'a');
    EXPECT_EQ(OrderFacts::shorten(exact), exact);
    // One long word: held to the shortest cut rather than kept whole.
    EXPECT_EQ(OrderFacts::shorten(QStringLiteral("x ") + QString(200, u'b')),
              QStringLiteral("x ") + QString(38, u'b') + QStringLiteral("…"));
    // Spacing is tidied even in a text that is short enough to keep.
    EXPECT_EQ(OrderFacts::shorten(QStringLiteral("a\t\tb\n c")), QStringLiteral("a b c"));
}

// Orders of a restaurant with its dishes and tables, delivering for £2.50.
const char* const kLayout =
    R"({"name": "Mario's", "site": {"delivery_fee": "2.50", "currency": "£"}, "tables": [
  {"id": "menu", "title": "Menu", "access": "see", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "price", "label": "Price", "type": "money"}]},
  {"id": "dining_tables", "title": "Tables", "fields": [{"id": "number", "label": "Number", "type": "text"}]},
  {"id": "orders", "title": "Orders", "access": "add", "fields": [{"id": "name", "label": "Name", "type": "text"},
     {"id": "items", "label": "Items", "type": "links", "link": "menu", "qty": true},
     {"id": "table", "label": "Table", "type": "link", "link": "dining_tables"},
     {"id": "type", "label": "Type", "type": "choice", "options": ["Collection", "Delivery"]},
     {"id": "paid", "label": "Paid", "type": "yesno"},
     {"id": "heat", "label": "Heat", "type": "spice"},
     {"id": "photo", "label": "Photo", "type": "image"},
     {"id": "date", "label": "Date", "type": "date"},
     {"id": "status", "label": "Status", "type": "choice", "options": ["New", "Done"], "manager_only": true},
     {"id": "total", "label": "Total", "type": "money", "manager_only": true}]}
]})";

using OrderFactsRows = AppDataTest;

// `table` is taken by value because a coroutine may go on after the caller's temporary has gone;
// its frame then owns the string. `data` is a reference and must outlive the task, which holds
// here because runTask finishes it within the test.
QCoro::Task<QString> describeAll(AppData& data, QString table) {
    const AppData::RowsOptions options{.manager = true};
    // Read as a manager, so that the fields marked manager_only, Status and Total, are there to
    // describe.
    std::vector<Json> rows = co_await data.rows(table, options);
    co_return co_await OrderFacts::describeRows(data, table, std::move(rows));
}

// The sentence takes the table's title in lower case: "Orders" gives "No orders yet."
TEST_F(OrderFactsRows, AnEmptyTableSaysSo) {
    AppData data = dataOf(kLayout);
    EXPECT_EQ(runTask(describeAll(data, QStringLiteral("orders"))), QStringLiteral("No orders yet."));
}

TEST_F(OrderFactsRows, AnUnknownTableIsRefused) {
    AppData data = dataOf(kLayout);
    // No rows are passed, yet the call must throw rather than answer that there are none yet, so
    // an unknown table is not taken for an empty one.
    EXPECT_THROW(runTask(OrderFacts::describeRows(data, QStringLiteral("nothing"), {})), AppDataError);
}

TEST_F(OrderFactsRows, RecordsNameTheirLinksAndPricedOrdersTheirTotal) {
    AppData data = dataOf(kLayout);
    // Ids are counted across all tables: the kebab is 1, the dining tables 2 and 3, and the orders
    // 4, 5 and 6. Moving a store call would break the links and the expected text.
    store(QStringLiteral("menu"), {{"name", "Kebab"}, {"price", 5}});
    store(QStringLiteral("dining_tables"), {{"number", "T4"}});
    // This dining table has no number, so an order that links to it shows the bare id, 3.
    store(QStringLiteral("dining_tables"), Json::object());
    // Two kebabs at £5 make £10, and the £2.50 delivery fee brings the total to £12.50. The photo
    // is left out of the text, the unset Paid is skipped, and `_no` with `_day` gives the heading
    // "order #3 of 2026-12-01".
    store(QStringLiteral("orders"), {{"name", "Ann"},
                                     {"items", {{{"id", 1}, {"qty", 2}}}},
                                     {"table", 2},
                                     {"type", "Delivery"},
                                     {"heat", 2},
                                     {"photo", "https://example.com/a.jpg"},
                                     {"date", "2026-12-01"},
                                     {"status", "New"},
                                     {"total", 12.5},
                                     {"_no", 3},
                                     {"_day", "2026-12-01"}});
    // Nothing on it has a price: its stored total stands.
    store(QStringLiteral("orders"), {{"name", "Bob"},
                                     {"items", {{{"id", 9}, {"qty", 1}}}},
                                     {"table", 3},
                                     {"paid", true},
                                     {"total", 7.5},
                                     {"date", "soon"}});
    // No total is stored, so it is worked out: £10 for the food less 150 pence gives £8.50. It is
    // a collection, so no delivery fee is added.
    store(QStringLiteral("orders"), {{"name", "Cy"},
                                     {"items", {{{"id", 1}, {"qty", 2}}}},
                                     {"type", "Collection"},
                                     {"_offer", {{"discount_pence", 150}}}});

    const QString text = runTask(describeAll(data, QStringLiteral("orders")));
    // Bob's item links to id 9, which no record has, so the id stands in for the name and there is
    // no price to add up. A date that can't be read ("soon") is repeated as it is. An unset Heat
    // still appears, as "not spicy", unlike other unset fields.
    EXPECT_EQ(text,
              QStringLiteral("order #3 of 2026-12-01 (id 4) · Name: Ann · Items: 2 × Kebab · Table: T4 · "
                             "Type: Delivery · Heat: medium · Date: Tuesday 2026-12-01 · "
                             "Status: New · Total: £12.50 (£10 + £2.50 delivery)\n"
                             "id 5 · Name: Bob · Items: 1 × 9 · Table: 3 · Paid: yes · Heat: not spicy · "
                             "Date: soon · Total: £7.50\n"
                             "id 6 · Name: Cy · Items: 2 × Kebab · Type: Collection · Heat: not spicy · "
                             "Total: £8.50 (£10 − £1.50 offers/points)"));
}

TEST_F(OrderFactsRows, TheMenuIsReadAsThePublicSeesIt) {
    AppData data = dataOf(R"({"name": "Mario's", "tables": [
      {"id": "menu", "title": "Menu", "access": "see", "fields": [{"id": "name", "label": "Name", "type": "text"},
         {"id": "price", "label": "Price", "type": "money"},
         {"id": "cost", "label": "Cost", "type": "money", "manager_only": true}]}]})");
    store(QStringLiteral("menu"), {{"name", "Kebab"}, {"price", 5}, {"cost", 2}});
    store(QStringLiteral("menu"), {{"name", "Soup"}, {"price", 3}});
    // The menu comes from the store this time, and this layout has no orders table, so the dishes
    // must be found without one.
    const OrderFacts facts = runTask(OrderFacts::orderFacts(data));
    // Stops the test before front() is called if nothing was read.
    ASSERT_EQ(facts.menu.size(), 2u);
    EXPECT_FALSE(facts.menu.front().contains("cost"));
    // The lines don't say "allergens unknown", because this menu has no allergens field at all; in
    // the cases above the field exists and is merely unset.
    EXPECT_EQ(facts.menuLines(),
              (std::vector<QString>{QStringLiteral("Kebab £5.00"), QStringLiteral("Soup £3.00")}));
}

} // namespace
} // namespace harlune::testing::order_facts_test
