/*
 * Checks how MenuReader turns menu text and the model's JSON answers into MenuDish records. Text
 * is split into parts and searched for shared price lines, answers are read into dishes with
 * prices held in hundredths, and repeats of a dish are merged by name, price and category. Other
 * tests cover how dishes are written to JSON and back, the summary line and the choice of the menu
 * table in an app spec. Many expectations are dumped JSON, so the order of keys and dishes counts.
 */
#include "harlune_model/apps/app_spec.h"
#include "harlune_model/apps/menu_reader.h"

#include <gtest/gtest.h>

using namespace harlune;

namespace {

// Shows the price in hundredths, so 8.5 reads "850". A refused value becomes "none", which lets
// one text column hold both outcomes.
std::string priceText(const Json& value) {
    const std::optional<std::int64_t> read = MenuReader::price(value);
    return read ? std::to_string(*read) : "none";
}

// The price is in hundredths, so 900 stands for 9.00, and nullopt means that the menu gave none. A
// category left empty matches any other when dishes are merged.
MenuDish dish(const char* name, std::optional<std::int64_t> price, const char* category = "") {
    MenuDish d;
    d.name = name;
    d.price = price;
    d.category = category;
    return d;
}

// Reads an answer the way the model would send it and returns the dishes as compact JSON. The
// shared set holds the price lines that apply to a whole section; it is empty unless a test is
// about them.
std::string dishes(const char* answer, std::set<std::string> shared = {}) {
    Json list = Json::array();
    for (const MenuDish& d : MenuReader::dishesOf(Json::parse(answer), shared))
        list.push_back(d.toJson());
    return list.dump();
}

} // namespace

TEST(MenuPrice, NumbersAndTexts) {
    struct Case {
        Json value;
        const char* hundredths;
    };
    // In texts the separators are told apart by what follows them. "8,50" has two digits after the
    // comma, so they are decimals; "1,250" has three, so the comma marks thousands. With both
    // signs present the last one is the decimal mark, so "1.234,56" and "1,234.56" both give
    // 123456. A minus sign refuses the price instead of being skipped, and 400 nines are refused
    // rather than overflowing.
    const Case cases[] = {
        {8.5, "850"},
        {0, "none"},
        {100000, "none"},
        {12.3456, "1235"},
        {99999.999, "none"},
        {99999.99, "9999999"},
        {0.004, "none"},
        {true, "none"},
        {"\u00a38.50", "850"},
        {"8,50", "850"},
        {"1,250", "125000"},
        {"1.234,56", "123456"},
        {"1,234.56", "123456"},
        {"1.234.567", "none"},
        {"-2.00", "none"},
        {"from 7.", "700"},
        {"free", "none"},
        {"0.00", "none"},
        {"99999.999", "none"},
        {"NaN", "none"},
        {"Infinity", "none"},
        {"0x1A", "none"},
        {"1e309", "100"},
        {std::string(400, '9'), "none"},
        {"\u06f8.\u06f5", "none"}, // Persian digits are not read as a price
    };
    for (const Case& c : cases)
        EXPECT_EQ(priceText(c.value), c.hundredths) << c.value.dump();
}

TEST(MenuDishJson, ReadAndWritten) {
    // The texts "true" and "no" are not booleans: vegan stays false and keep stays at its default
    // of true. The category is trimmed, and the price "9" is read from text.
    const MenuDish read = MenuDish::fromJson(Json::parse(
        R"({"category":" Pizzas ","name":"Margherita","price":"9","price_large":11.5,"vegan":"true","spicy":true,"keep":"no"})"));
    EXPECT_FALSE(read.vegan);
    EXPECT_TRUE(read.keep);
    // Marks that are false are left out, and so is keep while it is true. Prices return to whole
    // units, with 900 written as 9.
    EXPECT_EQ(read.toJson().dump(),
              R"({"category":"Pizzas","name":"Margherita","price":9,"price_large":11.5,"spicy":true})");
    // keep is written when it is false, so a dropped dish stays dropped after a round trip.
    MenuDish dropped = read;
    dropped.keep = false;
    EXPECT_EQ(MenuDish::fromJson(dropped.toJson()), dropped);
    // Category and name are written even when empty; the other keys appear when they have
    // something to say.
    EXPECT_EQ(MenuDish::fromJson(Json::object()).toJson().dump(), R"({"category":"","name":""})");
}

TEST(MenuDishes, SameDishAndMerging) {
    const MenuDish pizza = dish("Margherita", 900, "Pizzas");
    // The third argument is a name key that the caller has already worked out, here from the name
    // with its punctuation.
    EXPECT_TRUE(MenuReader::sameDish(pizza, dish("margherita!", 900), MenuReader::nameKey("margherita!")));
    EXPECT_FALSE(MenuReader::sameDish(pizza, dish("Margherita", 1100), "margherita"));
    // Equal name and price are not enough when both dishes name a category and the categories
    // differ.
    EXPECT_FALSE(MenuReader::sameDish(dish("Coke", 150, "Drinks"), dish("Coke", 150, "Kids"), "coke"));
    EXPECT_EQ(MenuReader::nameKey("Chicken Tikka-Masala!"), "chicken tikka masala");
    EXPECT_EQ(MenuReader::nameKey("\u06a9\u0628\u0627\u0628 \u06a9\u0648\u0628\u06cc\u062f\u0647!"),
              "\u06a9\u0628\u0627\u0628 \u06a9\u0648\u0628\u06cc\u062f\u0647");
    // Lacks a price and a category, and neither gap stands in the way of a match.
    MenuDish second = dish("MARGHERITA", std::nullopt);
    second.description = "Tomato and mozzarella";
    second.vegetarian = true;
    // "!!" has no letter or digit, so its name key is empty and the dish is left out. The second
    // Margherita joins the first, which leaves two dishes.
    const std::vector<MenuDish> merged =
        MenuReader::mergeSameDishes({pizza, dish("!!", 100), second, dish("Coke", 150)});
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(merged[0].description, "Tomato and mozzarella");
    EXPECT_TRUE(merged[0].vegetarian);
    EXPECT_EQ(merged[0].price, 900);
}

// A dish that is not kept counts neither as a dish nor through its category: "Other" goes
// unmentioned, and the three remaining dishes have no category to report.
TEST(MenuDishes, SummaryLine) {
    MenuDish unpriced = dish("C", std::nullopt);
    MenuDish dropped = dish("D", 100, "Other");
    dropped.keep = false;
    EXPECT_EQ(MenuReader::summary({dish("A", 100), dish("B", 100), unpriced, dropped}),
              "3 dishes; 1 without a price");
    EXPECT_EQ(MenuReader::summary({dish("A", 100, "Mains")}), "1 dish in 1 category");
    EXPECT_EQ(MenuReader::summary({}), "0 dishes");
    // Categories are compared after trimming, so "X" and " X " are one and Y is the second.
    EXPECT_EQ(MenuReader::summary({dish("A", 1, "X"), dish("B", 1, " X "), dish("C", 1, "Y")}),
              "3 dishes in 2 categories");
}

// Both tables have the same title and a money field. The first is not visible to visitors, so the
// search passes over it.
TEST(MenuDishes, MenuTables) {
    const AppSpec spec = AppSpec::fromJson(Json::parse(R"({"tables":[
        {"id":"hidden_food","title":"Our food","access":"none","fields":[{"id":"price","type":"money"}]},
        {"id":"dishes","title":"Our food","access":"see","fields":[{"id":"price","type":"money"}]}]})"));
    // menuTable returns null when no table qualifies, so this has to hold before its id is read.
    ASSERT_TRUE(MenuReader::menuTable(spec));
    EXPECT_EQ(MenuReader::menuTable(spec)->id, "dishes");
    EXPECT_FALSE(MenuReader::isMenuTable(spec.tables[0]));
}

TEST(MenuAnswers, PartsOfMenuText) {
    const std::string paragraph(1000, 'a');
    // Two paragraphs and a line break come to 2001 characters and fit in 2200; a third would bring
    // it to 3002, so it starts a new part. A line holding just a space separates paragraphs like
    // an empty one, and paragraphs are joined again with a single line break.
    const std::vector<std::string> three =
        MenuReader::splitText(paragraph + "\n\n" + paragraph + "\n \n" + paragraph, 2200);
    ASSERT_EQ(three.size(), 2u);
    EXPECT_EQ(three[0], paragraph + "\n" + paragraph);
    // A paragraph without a break is not cut, so a part can be longer than the limit.
    EXPECT_EQ(MenuReader::splitText(std::string(5000, 'b'), 2200).size(), 1u);
    // A heading stays with the line below it: "## A" and "x" make 6 characters, over the limit of
    // 4, yet remain together, and the break falls before the next heading.
    EXPECT_EQ(MenuReader::splitText("## A\nx\n## B\ny", 4), (std::vector<std::string>{"## A\nx", "## B\ny"}));
    // Blank text gives no parts at all rather than one empty part.
    EXPECT_TRUE(MenuReader::splitText(" \n\n ").empty());
}

TEST(MenuAnswers, SharedPricesAndSections) {
    // The two lines differ by a trailing space. They are trimmed before they enter the set, so a
    // single entry remains.
    EXPECT_EQ(
        MenuReader::sharedPrices("## PIZZAS\nPrices for every item here: 10\u2033 8.00, 12\u2033 9.00\nA\n"
                                 "Prices for every item here: 10\u2033 8.00, 12\u2033 9.00 "),
        (std::set<std::string>{"10\u2033 8.00, 12\u2033 9.00"}));
    // An answer needs "categories" or "dishes" at its top level; "items" alone brings back the
    // sentence asking for sections. An empty list of dishes is enough to pass.
    EXPECT_EQ(MenuReader::needsSections(Json::parse(R"({"items":[]})")).value_or(QString()).toStdString(),
              R"(Give "categories": a list of sections, each with its "dishes".)");
    EXPECT_FALSE(MenuReader::needsSections(Json::parse(R"({"dishes":[]})")));
    // The heading signs and the item number "1. " are removed, and capitals become title case.
    // Dishes inside sections come before those listed beside them, which have no category.
    EXPECT_EQ(
        dishes(R"({"categories":[{"name":"## FISH AND CHIPS","dishes":[{"name":"1. Cod","price":"8.50"}]}],
                         "dishes":[{"name":"Tea","prices":"1.20"}]})"),
        R"([{"category":"Fish and Chips","name":"Cod","price":8.5},{"category":"","name":"Tea","price":1.2}])");
    // With a single shared line, a dish without a price takes both of its amounts, 8 and 9. Bianca
    // has a price of her own and takes nothing from the line, not even the large price.
    EXPECT_EQ(
        dishes(
            R"({"categories":[{"name":"Pizzas","dishes":[{"name":"Rossa"},{"name":"Bianca","prices":"3"}]}]})",
            {"10\u2033 8.00, 12\u2033 9.00"}),
        R"([{"category":"Pizzas","name":"Rossa","price":8,"price_large":9},{"category":"Pizzas","name":"Bianca","price":3}])");
    // Two different shared lines leave open which one applies, so the dish gets no price.
    EXPECT_EQ(dishes(R"({"categories":[{"name":"Pizzas","dishes":[{"name":"Rossa"}]}]})", {"8.00", "9.00"}),
              R"([{"category":"Pizzas","name":"Rossa"}])");
}

TEST(MenuAnswers, ItemsDropped) {
    // Section titles may come under "category" and dishes under "items". Notices about social
    // media or opening hours are dropped, as are bare strings and an item that merely repeats its
    // section's title. The last item has the same title but also a description, so it counts as a
    // dish.
    EXPECT_EQ(dishes(R"({"categories":[{"category":"Pizzas","items":[
        {"name":"Follow us on social media"},{"name":"Opening hours 12-10"},{"name":"PIZZAS"},"Margherita",
        {"name":"PIZZAS","description":"All our pizzas"}]}]})"),
              R"([{"category":"Pizzas","name":"PIZZAS","description":"All our pizzas"}])");
    // A name of 130 characters is taken to be no dish name, and the item is dropped.
    const std::string longName = std::string(130, 'x');
    EXPECT_EQ(dishes(("{\"dishes\":[{\"name\":\"" + longName + "\"}]}").c_str()), "[]");
}

// Covers the shapes in which prices arrive: a list with labels, a list with sizes and amounts, an
// object keyed by size, and a plain text.
TEST(MenuAnswers, PricesToSizes) {
    struct Case {
        const char* prices;
        const char* dish;
    };
    // Regular and Large fill the two price fields and need no sizes text. A third size adds that
    // text, and "Large" still supplies the large price although Family costs more. Among 10, 12
    // and 14 inches the first and the last are used, 8 and 10. "Meal" is not a bigger "Single", so
    // there is no large price and the sizes text keeps both. Null and "x" are skipped, leaving 5.
    const Case cases[] = {
        {R"([{"label":"Regular","price":"8.50"},{"label":"Large","price":"11.00"}])",
         R"("price":8.5,"price_large":11)"},
        {R"([{"label":"Regular","price":"8.50"},{"label":"Large","price":"11.00"},{"label":"Family","price":14}])",
         "\"price\":8.5,\"price_large\":11,\"sizes\":\"Regular 8.50 \u00b7 Large 11.00 \u00b7 Family "
         "14.00\""},
        {"[{\"size\":\"10\u2033\",\"amount\":8},{\"size\":\"12\u2033\",\"amount\":9},{\"size\":\"14\u2033\","
         "\"amount\":10}]",
         "\"price\":8,\"price_large\":10,\"sizes\":\"10\u2033 8.00 \u00b7 12\u2033 9.00 \u00b7 14\u2033 "
         "10.00\""},
        {R"([{"label":"Single","price":5},{"label":"Meal","price":7}])",
         "\"price\":5,\"sizes\":\"Single 5.00 \u00b7 Meal 7.00\""},
        {R"({"Small":"4","Large":"6"})", R"("price":4,"price_large":6)"},
        {R"("Regular 8.50, Large 11.00")", R"("price":8.5,"price_large":11)"},
        {R"([null,"x",5])", R"("price":5)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dishes((std::string(R"({"dishes":[{"name":"P","prices":)") + c.prices + "}]}").c_str()),
                  std::string(R"([{"category":"","name":"P",)") + c.dish + "}]")
            << c.prices;
    // "large" directly on the dish is read as the large price.
    EXPECT_EQ(dishes(R"({"dishes":[{"name":"P","price":"5","large":"7"}]})"),
              R"([{"category":"","name":"P","price":5,"price_large":7}])");
}

TEST(MenuAnswers, MarksAllergensAndHeadings) {
    struct Case {
        const char* item;
        const char* marks;
    };
    // A text of marks is split at commas and brackets are ignored. VG sets vegetarian as well as
    // vegan. "plant based" counts as an entry of a list but not as a bare text. The text "true"
    // does not set a mark, "N/A" is no allergen, and blanks and nulls vanish from allergen lists.
    // The x delimiter is needed because "(S)" puts a bracket before a quote.
    const Case cases[] = {
        {R"("marks":"(V), GF")", R"("vegetarian":true,"gluten_free":true)"},
        {R"("marks":["VG"])", R"("vegetarian":true,"vegan":true)"},
        {"\"marks\":[\"\U0001F336\U0001F336\"]", R"("spicy":true)"},
        {R"("marks":"plant based")", ""},
        {R"("marks":["plant based"])", R"("vegetarian":true,"vegan":true)"},
        {R"x("dietary":["(S)"],"vegetarian":"true")x", R"("spicy":true)"},
        {R"("allergens":"N/A")", ""},
        {R"("allergens":["milk","",null,"eggs"])", R"("allergens":"milk, eggs")"},
    };
    for (const Case& c : cases) {
        // Left open so that the marks can be added before the dish is closed.
        std::string expected = R"([{"category":"","name":"P")";
        // Without marks there must be no comma either, or the expected text would not match.
        if (*c.marks)
            expected += std::string(",") + c.marks;
        // allergens come after the marks in the dish JSON
        EXPECT_EQ(dishes((std::string(R"({"dishes":[{"name":"P",)") + c.item + "}]}").c_str()),
                  expected + "}]")
            << c.item;
    }
    // Titles in capitals are recased with joining words in lower case, except that a first word
    // keeps its capital, as in "The Grill".
    EXPECT_EQ(MenuReader::categoryTitle("## FISH AND CHIPS"), "Fish and Chips");
    EXPECT_EQ(MenuReader::categoryTitle("THE GRILL"), "The Grill");
    // A title that already has small letters is left as it is.
    EXPECT_EQ(MenuReader::categoryTitle("Pizzas"), "Pizzas");
    // Runs of spaces shrink to one, and "OF" becomes small while a single "A" keeps its capital.
    EXPECT_EQ(MenuReader::categoryTitle("#  A  TASTE OF A  CITY "), "A Taste of A City");
    // A script without capitals passes through unchanged.
    EXPECT_EQ(MenuReader::categoryTitle("\u0633\u0627\u0644\u0627\u062f"), "\u0633\u0627\u0644\u0627\u062f");
}

// Each case merges two dishes and expects one or two back. Names are compared by their letters and
// digits in whatever script, ignoring case and punctuation.
TEST(MenuDishes, MergeKeysLettersAndDigitsOfEveryScript) {
    struct Case {
        const char* name;
        MenuDish first;
        MenuDish second;
        bool merged;
    };
    // A missing price or an empty category matches anything, so "Chips" merges across Sides and
    // Kids, while two Colas with a price and two named categories stay apart. A zero-width joiner
    // works like a space, which makes the two spellings of the kebab equal. Persian 2 and 3 are
    // different digits, so those dishes differ, and a letter outside the first Unicode plane is
    // kept rather than dropped.
    const Case cases[] = {
        {"capitals and punctuation", dish("Margherita", 850, "Pizzas"), dish("MARGHERITA!", 850, "PIZZAS"),
         true},
        {"different prices", dish("Margherita", 850, "Pizzas"), dish("Margherita", 950, "Pizzas"), false},
        {"same price, two categories", dish("Cola", 120, "Drinks"), dish("Cola", 120, "Kids menu"), false},
        {"same price, one category empty", dish("Cola", 120, "Drinks"), dish("Cola", 120), true},
        {"no price merges across categories", dish("Chips", std::nullopt, "Sides"),
         dish("chips", 250, "Kids"), true},
        {"Persian with a joiner and spaces",
         dish("\u06a9\u0628\u0627\u0628 \u06a9\u0648\u0628\u06cc\u062f\u0647", 900),
         dish(" \u06a9\u0628\u0627\u0628\u200c\u06a9\u0648\u0628\u06cc\u062f\u0647 ", 900), true},
        {"Persian digits are digits",
         dish("\u067e\u06cc\u062a\u0632\u0627 \u06f2 \u0646\u0641\u0631\u0647", 900),
         dish("\u067e\u06cc\u062a\u0632\u0627 \u06f3 \u0646\u0641\u0631\u0647", 900), false},
        {"Arabic words",
         dish("\u0634\u0627\u0648\u0631\u0645\u0627 \u062f\u062c\u0627\u062c", 700,
              "\u0633\u0646\u062f\u0648\u064a\u0634"),
         dish("\u0634\u0627\u0648\u0631\u0645\u0627-\u062f\u062c\u0627\u062c", 700,
              "\u0633\u0646\u062f\u0648\u064a\u0634!"),
         true},
        {"Arabic letters are not dropped", dish("\u0641\u0644\u0627\u0641\u0644", 500),
         dish("\u0641\u0644\u0627", 500), false},
        {"an emoji is no letter", dish("Pizza \U0001F355", 800), dish("pizza", 800), true},
        {"letters beyond the first plane count", dish("\U00020000\u996d", 300), dish("\u996d", 300), false},
        {"Greek and accents", dish("Souvl\u00e1ki \u03a3\u03bf\u03c5\u03b2\u03bb\u03ac\u03ba\u03b9", 600),
         dish("souvl\u00e1ki \u03c3\u03bf\u03c5\u03b2\u03bb\u03ac\u03ba\u03b9.", 600), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MenuReader::mergeSameDishes({c.first, c.second}).size(), c.merged ? 1u : 2u) << c.name;
    // Signs between words leave a single space, however many stand together.
    EXPECT_EQ(MenuReader::nameKey("  Fish & Chips (large)  "), "fish chips large");
    EXPECT_EQ(
        MenuReader::nameKey("\u0634\u0627\u0648\u0631\u0645\u0627\u060c \u062f\u062c\u0627\u062c\u061f"),
        "\u0634\u0627\u0648\u0631\u0645\u0627 \u062f\u062c\u0627\u062c");
}

TEST(MenuDishes, MergeTakesWhatTheFirstLacksAndKeepsFirstOrder) {
    // Has a description and a photo but no price or category, so the later dish can match it and
    // fill the gaps.
    MenuDish first = dish("Margherita", std::nullopt);
    first.description = "Tomato";
    first.photo = "/files/a.jpg";
    // The merged dish takes its category, prices, sizes, allergens and spicy mark from here. The
    // longer description replaces "Tomato", while the first photo is kept. keep is false here, yet
    // the merged dish stays kept, as the missing "keep" key below shows.
    MenuDish later = dish("margherita", 850, "Pizzas");
    later.description = "Tomato and mozzarella";
    later.priceLarge = 1100;
    later.sizes = "Regular 8.50 \u00b7 Large 11.00";
    later.allergens = "milk";
    later.spicy = true;
    later.photo = "/files/b.jpg";
    later.keep = false;
    // Compared with the first dish as it was, without a price, this one would have matched. By the
    // time it is reached the merged price is 850, and 900 differs from that.
    MenuDish third = dish("MARGHERITA", 900);
    third.vegan = true;
    // The third has another price than the merged first, so it stays a dish of its own.
    const std::vector<MenuDish> merged =
        MenuReader::mergeSameDishes({first, dish("?!", 100), dish("Cola", 120), later, third});
    // Of the five dishes, "?!" has no usable name and the later Margherita is absorbed, which
    // leaves three.
    ASSERT_EQ(merged.size(), 3u);
    EXPECT_EQ(merged[0].toJson().dump(), "{\"category\":\"Pizzas\",\"name\":\"Margherita\",\"description\":"
                                         "\"Tomato and mozzarella\",\"price\":8.5,"
                                         "\"price_large\":11,\"sizes\":\"Regular 8.50 \u00b7 Large "
                                         "11.00\",\"spicy\":true,\"allergens\":\"milk\","
                                         "\"photo\":\"/files/a.jpg\"}");
    // Dishes keep the place where their name first appeared, so Cola still follows the first
    // Margherita.
    EXPECT_EQ(merged[1].name, "Cola");
    EXPECT_EQ(merged[2].price, 900);
}

// Sets each field to something other than its default so that each key is written, then checks
// that reading the result gives the same dish.
TEST(MenuDishJson, EveryKeyInItsOrder) {
    MenuDish full = dish("Margherita", 850, "Pizzas");
    full.description = "Tomato";
    full.priceLarge = 1100;
    full.sizes = "S 8.50 \u00b7 L 11.00";
    full.vegetarian = full.vegan = full.glutenFree = full.spicy = true;
    full.allergens = "milk";
    full.photo = "unsplash:abc";
    // Must be false here, because a kept dish is written without this key.
    full.keep = false;
    EXPECT_EQ(full.toJson().dump(),
              "{\"category\":\"Pizzas\",\"name\":\"Margherita\",\"description\":\"Tomato\",\"price\":8.5,"
              "\"price_large\":11,\"sizes\":\"S 8.50 \u00b7 L 11.00\",\"vegetarian\":true,\"vegan\":true,"
              "\"gluten_free\":true,\"spicy\":true,\"allergens\":\"milk\",\"photo\":\"unsplash:abc\","
              "\"keep\":false}");
    EXPECT_EQ(MenuDish::fromJson(full.toJson()), full);
}

// No photo at all is not a bad one. Paths under /files/, https addresses and unsplash: references
// pass, while data: and javascript: texts and a path that climbs with ".." do not.
TEST(MenuDishJson, BadPhotos) {
    const std::pair<const char*, bool> cases[] = {
        {"", false},
        {"/files/margherita.jpg", false},
        {"https://example.com/pizza.png", false},
        {"unsplash:abc123", false},
        {"data:image/png;base64,iVBORw0KGgo=", true},
        {"javascript:alert(1)", true},
        {"/files/../secret.txt", true},
    };
    for (const auto& [photo, bad] : cases) {
        MenuDish d = dish("P", 100);
        d.photo = photo;
        EXPECT_EQ(MenuDish::hasBadPhoto(d), bad) << photo;
    }
}

// A menu table needs four things together: a food word in its id, title or purpose, a money field,
// visitors who may see it, and a kind other than "single".
TEST(MenuDishes, MenuTableRules) {
    struct Case {
        const char* table;
        bool menu;
    };
    // Food words count in either case but must stand whole: "DRINKS" in the purpose is enough and
    // "Foodies" is not. The underscore in "our_menu" separates words. "see+add" includes seeing,
    // whereas "add" alone does not, and a number field does not replace a money field.
    const Case cases[] = {
        {R"({"id":"our_menu","title":"Things","access":"see","fields":[{"id":"p","type":"money"}]})", true},
        {R"({"id":"items","title":"Pizzas","access":"see","fields":[{"id":"p","type":"money"}]})", true},
        {R"({"id":"items","title":"Things","purpose":"Hot DRINKS and cakes","access":"see+add","fields":[{"id":"p","type":"money"}]})",
         true},
        {R"({"id":"items","title":"Foodies","access":"see","fields":[{"id":"p","type":"money"}]})", false},
        {R"({"id":"menu","kind":"single","access":"see","fields":[{"id":"p","type":"money"}]})", false},
        {R"({"id":"menu","access":"add","fields":[{"id":"p","type":"money"}]})", false},
        {R"({"id":"menu","access":"see","fields":[{"id":"p","type":"number"}]})", false},
    };
    for (const Case& c : cases) {
        // Each spec holds a single table, so a null result means that this table was refused.
        const AppSpec spec = AppSpec::fromJson(Json::parse(std::string(R"({"tables":[)") + c.table + "]}"));
        EXPECT_EQ(MenuReader::menuTable(spec) != nullptr, c.menu) << c.table;
    }
}
