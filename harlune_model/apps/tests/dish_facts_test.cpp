/*
 * Pins the edges of the dietary and dish option rules: which texts and lists are understood, what
 * messages a form gets back, and where prices, counts and lengths stop being accepted. Dietary
 * cases compare dumped JSON or message text. Option cases go through refusal(), which turns a
 * thrown RecordError into its message so that accepted and refused calls fit one table. The
 * pricing tests share the pizza menu, and the limit tests build plain groups of a chosen size.
 */
#include "harlune_model/apps/dietary.h"
#include "harlune_model/apps/dish_options.h"
#include "platform/json/record_error.h"

#include <gtest/gtest.h>

#include <limits>

using namespace harlune;

namespace {

// The option refusals tested here carry this same message, so a failing case cannot show which
// rule fired. The notes streamed with the checks fill that gap.
const char kRefusal[] = "Please check the dish option groups and choices.";

// A pizza's groups: a required base, up to two extras (one cheaper), and an optional dip.
const char kPizza[] = R"([
    {"id":"base","name":"Base","required":true,"choices":[
        {"id":"thin","name":"Thin"},{"id":"deep","name":"Deep pan","price_delta_pence":150}]},
    {"id":"extras","name":"Extras","min":0,"max":2,"choices":[
        {"id":"olives","name":"Olives","price_delta_pence":80},{"id":"no_cheese","name":"No cheese","price_delta_pence":-100},
        {"id":"chilli","name":"Chilli","price_delta_pence":50}]},
    {"id":"size","name":"Size","min":0,"max":1,"choices":[
        {"id":"regular","name":"Regular"},{"id":"large","name":"Large","price_delta_pence":300}]}])";

// Base is required and gives no min or max, so exactly one must be chosen. Extras and size may be
// left empty.
std::vector<DishOptionGroup> pizza() {
    return DishOptions::parse(Json::parse(kPizza));
}

// Runs the call and gives the message it threw, or "accepted".
template <typename Call>
std::string refusal(Call call) {
    try {
        // Only RecordError is turned into text. Another exception type would leave this helper and
        // fail the test, so it cannot pass for a refusal.
        call();
    } catch (const platform::RecordError& error) {
        return error.message().toStdString();
    }
    return "accepted";
}

// Ids are unique across the whole list, for example g1c0 for the first choice of the second group,
// and no min, max or price is set. A refusal of such a list therefore comes from its counts and
// not from a clash.
Json groupsOf(int count, int choices) {
    Json groups = Json::array();
    for (int g = 0; g < count; ++g) {
        Json list = Json::array();
        for (int c = 0; c < choices; ++c)
            list.push_back(Json{{"id", "g" + std::to_string(g) + "c" + std::to_string(c)}, {"name", "C"}});
        groups.push_back(Json{{"id", "g" + std::to_string(g)}, {"name", "G"}, {"choices", list}});
    }
    return groups;
}

} // namespace

TEST(DishFacts, OfferedDiets) {
    std::vector<std::string> keys;
    for (const Diet diet : offeredDiets())
        keys.emplace_back(dietKey(diet));
    // The order matters as well as the members, since vectors compare item by item.
    EXPECT_EQ(keys, (std::vector<std::string>{"vegetarian", "vegan", "gluten_free", "dairy_free", "halal",
                                              "kosher"}));
    // Pescatarian is a known Diet value that is not offered, so reading it from a list drops it,
    // as the next check shows.
    EXPECT_FALSE(dietOffered(Diet::pescatarian));
    EXPECT_EQ(DietInfo::fromList(Json::parse(R"(["pescatarian"])")).toJson().dump(), "[]");
    EXPECT_EQ(DietInfo::fromList(Json::parse(R"(["Gluten \u00a0 - free","DAIRY\tfree"])")).toJson().dump(),
              R"(["gluten_free","dairy_free"])");
}

TEST(DishFacts, Problems) {
    struct Case {
        const char* diets;
        std::optional<std::string> problem;
    };
    // An empty optional means there is nothing to correct. The first case is reported as a
    // conflict although writing the same list out would keep halal alone, so problem() still sees
    // that "none" was sent. An empty list and null both get the unanswered message.
    const Case diets[] = {
        {R"(["none","halal"])", "Choose the diets it suits, or \u201cNone of these\u201d: not both."},
        {R"(["none"])", std::nullopt},
        {R"(["vegan"])", std::nullopt},
        {"[]", "Diets: choose those it suits, or \u201cNone of these\u201d."},
        {"null", "Diets: choose those it suits, or \u201cNone of these\u201d."},
    };
    for (const Case& c : diets)
        EXPECT_EQ(DietInfo::fromList(Json::parse(c.diets)).problem(), c.problem) << c.diets;
    struct AllergyCase {
        const char* allergy;
        std::optional<std::string> problem;
    };
    // Ticked allergens or "none" is enough, and confirmation is not asked for at this point. A
    // note by itself does not count as an answer, and a value that is not an object is treated
    // like a missing one.
    const AllergyCase allergies[] = {
        {R"({"contains":["milk"],"none":true})",
         "Tick the allergens it contains, or \u201cNone of these 14\u201d: not both."},
        {R"({"none":true})", std::nullopt},
        {R"({"contains":["sesame"]})", std::nullopt},
        {R"({"other":"ask staff"})",
         "Allergy info: tick the allergens this dish contains, or \u201cNone of these 14\u201d."},
        {"5", "Allergy info: tick the allergens this dish contains, or \u201cNone of these 14\u201d."},
    };
    for (const AllergyCase& c : allergies)
        EXPECT_EQ(AllergyInfo::fromJson(Json::parse(c.allergy)).problem(), c.problem) << c.allergy;
}

TEST(DishFacts, Summary) {
    struct Case {
        const char* allergy;
        const char* summary;
    };
    // Labels follow key order and not input order, so gluten is printed before milk. When none is
    // set, its sentence is printed in place of the list. The note is added after "Also:", cleaned
    // to one line, and with nothing to say the summary is an empty string.
    const Case cases[] = {
        {R"({"contains":["milk","gluten"],"other":"may contain nuts"})",
         "Cereals containing gluten, Milk. Also: may contain nuts"},
        {R"({"none":true,"other":"cooked near sesame"})",
         "None of the 14 allergens. Also: cooked near sesame"},
        {R"({"none":true,"contains":["sulphites"]})", "None of the 14 allergens"},
        {R"({"contains":["sulphites"]})", "Sulphites (sulphur dioxide)"},
        {R"({"other":"  ask\n staff "})", "Also: ask staff"},
        {"{}", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AllergyInfo::fromJson(Json::parse(c.allergy)).summary(), c.summary) << c.allergy;
}

TEST(DishFacts, AllergenTexts) {
    struct Case {
        std::optional<std::string> text;
        const char* facts;
    };
    // Placeholders such as "N/A" or "?" count as undeclared only when they are the whole text:
    // "n/a please" is declared with nothing found. Matching goes by words alone, so "coconut milk"
    // gives milk and "soy-free" gives soya. Words after "may contain", "Trace" or the kitchen
    // phrase go to may_contain, unless contains already has them.
    const Case cases[] = {
        {"N/A", R"({"declared":false,"contains":[],"may_contain":[]})"},
        {" not declared ", R"({"declared":false,"contains":[],"may_contain":[]})"},
        {"?", R"({"declared":false,"contains":[],"may_contain":[]})"},
        {std::nullopt, R"({"declared":false,"contains":[],"may_contain":[]})"},
        {"Wheat, MILK; may contain traces of nuts",
         R"({"declared":true,"contains":["gluten","milk"],"may_contain":["nuts"]})"},
        {"coconut milk, soy-free", R"({"declared":true,"contains":["milk","soya"],"may_contain":[]})"},
        {"Made in a kitchen that uses peanuts and eggs",
         R"({"declared":true,"contains":[],"may_contain":["eggs","peanuts"]})"},
        {"eggs. Trace: eggs, fish", R"({"declared":true,"contains":["eggs"],"may_contain":["fish"]})"},
        {"n/a please", R"({"declared":true,"contains":[],"may_contain":[]})"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AllergenFacts::parse(c.text).toJson().dump(), c.facts) << c.text.value_or("(none)");
    // The legacy "none of the 14" texts, with or without the full stop, answer none.
    for (const char* text : {"none of the 14 allergens", "None of these 14.", "NIL"}) {
        const AllergyInfo info = AllergyInfo::fromText(text);
        EXPECT_TRUE(info.none) << text;
        // An empty note shows that the phrase was understood as the answer and not also kept as
        // free text.
        EXPECT_EQ(info.other, "") << text;
    }
    // Unrecognised legacy text becomes the note and is cut to the same 200 characters as a typed
    // one.
    EXPECT_EQ(AllergyInfo::fromText(std::string(250, 'z')).other, std::string(200, 'z'));
}

TEST(DishFacts, DietaryFromRowsAndLegacyFlags) {
    // The underscored row keys come first: the plain allergy key says none and the flag says
    // vegan, yet fish and halal are what is read.
    const DishDietary row = DishDietary::fromRow(Json::parse(
        R"({"_allergy":{"contains":["fish"],"confirmed":true},"_diets":["halal"],"allergy":{"none":true},"vegan":true})"));
    EXPECT_EQ(row.allergy.summary(), "Fish");
    EXPECT_EQ(row.allergy.state(), AllergyState::given);
    EXPECT_EQ(row.diets.toJson().dump(), R"(["halal"])");
    // Each legacy flag counts for its own diet, and only when exactly true.
    const DishDietary legacy =
        DishDietary::fromRow(Json::parse(R"({"allergens":"celery","gluten_free":true,"vegetarian":"yes"})"));
    EXPECT_EQ(legacy.diets.toJson().dump(), R"(["gluten_free"])");
    EXPECT_EQ(legacy.allergy.summary(), "Celery");
    // With both JSON values null and no legacy text, the flags alone decide. The first of the
    // three is vegetarian, and it does not bring vegan with it.
    EXPECT_EQ(DishDietary::read(nullptr, nullptr, std::nullopt, true, false, false).diets.toJson().dump(),
              R"(["vegetarian"])");
}

TEST(DishFacts, ChosenIds) {
    // Null means nothing was chosen and is accepted, unlike other values that are not lists.
    EXPECT_TRUE(DishOptions::chosenIds(nullptr).empty());
    EXPECT_EQ(DishOptions::chosenIds(Json::parse(R"(["thin","olives"])")),
              (std::vector<std::string>{"thin", "olives"}));
    Json hundred = Json::array();
    for (int i = 0; i < 100; ++i)
        hundred.push_back("c" + std::to_string(i));
    EXPECT_EQ(DishOptions::chosenIds(hundred).size(), 100u);
    // One hundred ids are accepted, so this extra one makes the list the shortest that is too
    // long.
    hundred.push_back("c100");
    // Chosen ids are matched strictly: " thin" is refused and not trimmed, although group ids are
    // trimmed when a menu is read. Repeats, non-strings, a dot, 41 characters and anything but a
    // list are refused as well.
    const Json refused[] = {hundred,
                            Json::parse(R"(["thin","thin"])"),
                            Json::parse(R"(["thin",3])"),
                            Json::parse(R"([" thin"])"),
                            Json::parse(R"(["thin\n"])"),
                            Json::parse(R"(["x.y"])"),
                            Json::array({std::string(41, 'a')}),
                            Json::parse(R"("thin")"),
                            Json::parse(R"({"thin":true})")};
    for (const Json& chosen : refused)
        EXPECT_EQ(refusal([&] { (void)DishOptions::chosenIds(chosen); }), kRefusal) << chosen.dump();
}

TEST(DishFacts, PricedRows) {
    const DishOptions::PricedChoice priced =
        DishOptions::rows(899, pizza(), Json::parse(R"(["no_cheese","deep","olives"])"));
    // Rows follow the groups' and choices' order, not the order chosen.
    EXPECT_EQ(priced.rows.dump(),
              R"([{"group":"base","id":"deep","name":"Deep pan","price_delta_pence":150},)"
              R"({"group":"extras","id":"olives","name":"Olives","price_delta_pence":80},)"
              R"({"group":"extras","id":"no_cheese","name":"No cheese","price_delta_pence":-100}])");
    // The deltas add to the base price: 899 + 150 + 80 - 100 = 1029 pence.
    EXPECT_EQ(priced.unitPence, 899 + 150 + 80 - 100);
    // An old order line that only said "large".
    const DishOptions::PricedChoice large = DishOptions::rows(899, pizza(), Json::parse(R"(["thin"])"), true);
    // The last argument adds the size group's large choice as if it had been picked: 899 + 0 + 300
    // = 1199, with one row for thin and one for large.
    EXPECT_EQ(large.unitPence, 1199);
    EXPECT_EQ(large.rows.size(), 2u);
    // Both ends of the price range are allowed, 0 and 10,000,000 pence. Below, 100 + 0 - 100 lands
    // exactly on 0 and is accepted too.
    EXPECT_EQ(DishOptions::rows(0, {}, nullptr).unitPence, 0);
    EXPECT_EQ(DishOptions::rows(10000000, {}, nullptr).unitPence, 10000000);
    EXPECT_EQ(DishOptions::rows(100, pizza(), Json::parse(R"(["thin","no_cheese"])")).unitPence, 0);

    struct Case {
        std::int64_t base;
        const char* chosen;
        bool legacyLarge;
        bool accepted;
        const char* why;
    };
    // The extreme bases check that an overflowing sum is refused. For example kMax - 100 + 80 + 50
    // would pass the limit by 30, and a wrapped result must not be mistaken for a price.
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    // The legacy flag does not count large twice when it is also chosen, but with regular it makes
    // two sizes where one is allowed. The range applies to the final total and not to the base:
    // -50 + 150 = 100 is accepted, while 99 - 100 = -1 is refused.
    const Case cases[] = {
        {899, "[]", false, false, "the required base is missing"},
        {899, R"(["thin","deep"])", false, false, "two bases"},
        {899, R"(["thin","olives","chilli","no_cheese"])", false, false, "three extras of two"},
        {899, R"(["thin","ham"])", false, false, "no such choice"},
        {899, R"(["thin","regular"])", true, false, "regular and the legacy large"},
        {899, R"(["thin","large"])", true, true, "large chosen and legacy large"},
        {99, R"(["thin","no_cheese"])", false, false, "a total below zero"},
        {10000000, R"(["thin","olives"])", false, false, "a total above 10,000,000 pence"},
        {kMax, R"(["deep"])", false, false, "a total past the 64-bit limit"},
        {kMax - 100, R"(["thin","olives","chilli"])", false, false, "a sum that wraps round"},
        {std::numeric_limits<std::int64_t>::min(), R"(["thin","no_cheese"])", false, false,
         "a sum that wraps below"},
        {-50, R"(["deep"])", false, true, "a negative base that the options bring into range"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            refusal([&] { (void)DishOptions::rows(c.base, pizza(), Json::parse(c.chosen), c.legacyLarge); }),
            c.accepted ? "accepted" : kRefusal)
            << c.why;
}

TEST(DishFacts, LargeSize) {
    // A large price below the base gives the large choice a negative difference.
    const std::vector<DishOptionGroup> cheaper = DishOptions::withLargeSize(groupsOf(1, 1), 900, 700);
    ASSERT_EQ(cheaper.size(), 2u);
    EXPECT_EQ(
        cheaper[1].toJson().dump(),
        R"({"id":"size","name":"Size","required":false,"min":0,"max":1,"choices":[)"
        R"({"id":"regular","name":"Regular","price_delta_pence":0},{"id":"large","name":"Large","price_delta_pence":-200}]})");
    // The added group counts towards the limit of 20, so 19 + 1 just fits. Without a large price
    // nothing is added, and a full list of 20 passes unchanged.
    EXPECT_EQ(DishOptions::withLargeSize(groupsOf(19, 2), 900, 1200).size(), 20u);
    EXPECT_EQ(DishOptions::withLargeSize(groupsOf(20, 2), 900, std::nullopt).size(), 20u);
    struct Case {
        Json groups;
        std::int64_t base;
        std::optional<std::int64_t> large;
        const char* why;
    };
    // The two minimum-value cases make large minus base leave the 64-bit range in either
    // direction. The choice named large clashes because choice ids must be unique across groups,
    // including the one being added. The last case has no large price, which shows that the groups
    // are still checked when nothing is added.
    const Case refused[] = {
        {groupsOf(20, 2), 900, 1200, "the size group would be the 21st"},
        {groupsOf(1, 1), 0, 10000001, "a difference above the limit"},
        {groupsOf(1, 1), std::numeric_limits<std::int64_t>::min(), 1, "a difference past the 64-bit limit"},
        {groupsOf(1, 1), 1, std::numeric_limits<std::int64_t>::min(),
         "a difference past the 64-bit limit below"},
        {Json::parse(R"([{"id":"x","name":"X","choices":[{"id":"large","name":"L"}]}])"), 900, 1200,
         "a choice already called large"},
        {Json::parse(R"({"id":"size"})"), 900, std::nullopt, "groups that are not a list"},
    };
    for (const Case& c : refused)
        EXPECT_EQ(refusal([&] { (void)DishOptions::withLargeSize(c.groups, c.base, c.large); }), kRefusal)
            << c.why;
}

TEST(DishFacts, GroupLimits) {
    struct Case {
        std::string groups;
        bool accepted;
    };
    // The group object is left open here so that a case can append the fields under test and close
    // it.
    const std::string base = R"({"id":"g","name":"G",)";
    // Pairs of cases sit on either side of a limit: max may equal the number of choices but not
    // exceed it, names stop at 120 characters, ids at 40, and a price difference at 10,000,000
    // either way. Fractional prices and a negative min are refused, but a "required" that is not a
    // boolean does not cause a refusal.
    const Case cases[] = {
        {"[" + base + R"("max":3,"choices":[{"id":"a","name":"A"},{"id":"b","name":"B"}]}])", false},
        {"[" + base + R"("max":2,"choices":[{"id":"a","name":"A"},{"id":"b","name":"B"}]}])", true},
        {"[" + base + R"("min":2,"max":2,"choices":[{"id":"a","name":"A"},{"id":"b","name":"B"}]}])", true},
        {"[" + base + R"("min":-1,"choices":[{"id":"a","name":"A"}]}])", false},
        {"[" + base + R"("required":"yes","choices":[{"id":"a","name":"A"}]}])", true},
        {"[" + base + R"("choices":[{"id":"a","name":"A","price_delta_pence":-10000000}]}])", true},
        {"[" + base + R"("choices":[{"id":"a","name":"A","price_delta_pence":-10000001}]}])", false},
        {"[" + base + R"("choices":[{"id":"a","name":"A","price_delta_pence":1.5}]}])", false},
        {"[" + base + R"("choices":[{"id":"a","name":")" + std::string(121, 'n') + R"("}]}])", false},
        {"[" + base + R"("choices":[{"id":"a","name":")" + std::string(120, 'n') + R"("}]}])", true},
        {"[" + base + R"("choices":[{"id":")" + std::string(41, 'i') + R"(","name":"A"}]}])", false},
        {"[" + base + R"("choices":[{"id":")" + std::string(40, 'i') + R"(","name":"A"}]}])", true},
        {R"([{"id":"g","name":"G","choices":[{"id":"g","name":"A"}]}])", true}, // groups and choices apart
    };
    for (const Case& c : cases)
        EXPECT_EQ(refusal([&] { (void)DishOptions::parse(Json::parse(c.groups)); }),
                  c.accepted ? "accepted" : kRefusal)
            << c.groups;
    // Thirty choices is the most one group may hold; the ids from groupsOf are distinct, so the
    // 31st is refused for the count alone.
    EXPECT_EQ(refusal([] { (void)DishOptions::parse(groupsOf(1, 30)); }), "accepted");
    EXPECT_EQ(refusal([] { (void)DishOptions::parse(groupsOf(1, 31)); }), kRefusal);
}
