/*
 * Runs the field helpers on small JSON values held in tables of cases and compares what comes
 * back. Stored values and expected results are mostly written as JSON texts and parsed inside the
 * loops, so a case can tell the text "2" from the number 2. One group reads single values into the
 * kind of their field. The other compares a record before and after a change and keeps linked
 * fields in step: spice level with spicy, allergen text and diet ticks with the facts behind them.
 */
#include "harlune_apps/app_data/field_types.h"

#include <gtest/gtest.h>

using harlune::FieldSpec;
using harlune::TableSpec;

namespace {

// The fixed id and label appear in no expected value; the type and the quantity flag are what the
// cases vary.
FieldSpec typedField(const char* type, bool qty = false) {
    FieldSpec field;
    field.id = "f";
    field.label = "F";
    field.type = type;
    field.qty = qty;
    return field;
}

// Fields get an id and nothing more, so a table made here differs from another only by which ids
// it has and their order.
TableSpec dishTable(std::initializer_list<const char*> ids) {
    TableSpec table;
    table.id = "menu";
    for (const char* id : ids) {
        FieldSpec field;
        field.id = id;
        table.fields.push_back(field);
    }
    return table;
}

} // namespace

// What cannot be read becomes null instead of an error. "£1,234.50" is cut to "1234.50" and read
// as 1234.5, while "1-2" keeps its minus and is no number. A link takes 7.0 because it is whole
// and refuses 2.5; an id written as text counts in a list but not inside a map. With quantities
// on, a bare 5 becomes a line with qty 1.
TEST(FieldTypes, TypedValueReadsStoredValuesInTheirKind) {
    const struct {
        const char* type;
        bool qty;
        const char* stored;
        const char* typed;
    } cases[] = {
        // Numbers keep numbers; texts lose everything but digits, "." and "-".
        {"number", false, "2.5", "2.5"},
        {"money", false, R"("£1,234.50")", "1234.5"},
        {"money", false, R"("12")", "12"},
        {"number", false, "true", "null"},
        {"number", false, R"("abc")", "null"},
        {"number", false, R"("1-2")", "null"},
        {"number", false, R"("")", "null"},
        // Yes/no: booleans as they are, numbers by zero, words by the yes list.
        {"yesno", false, R"("yes")", "true"},
        {"yesno", false, R"(" ON ")", "true"},
        {"yesno", false, R"("Y")", "true"},
        {"yesno", false, R"("maybe")", "false"},
        {"yesno", false, "0", "false"},
        {"yesno", false, "2", "true"},
        {"yesno", false, "false", "false"},
        // Spice through the level rules.
        {"spice", false, R"("2")", "2"},
        {"spice", false, R"("hot")", "null"},
        // Link: an id from a number, a map, the first of a list or a text.
        {"link", false, "7", "7"},
        {"link", false, "7.0", "7"},
        {"link", false, R"([{"id": 7}])", "7"},
        {"link", false, R"(["9", 4])", "9"},
        {"link", false, "[]", "null"},
        {"link", false, R"({"id": "7"})", "null"},
        {"link", false, R"({"id": 3})", "3"},
        {"link", false, R"(" 12 ")", "12"},
        {"link", false, R"("table 4")", "null"},
        {"link", false, "2.5", "null"},
        // Links: lists of ids, or of lines with quantities.
        {"links", false, R"([1, {"id": 2}])", "[1,2]"},
        {"links", true, R"([1, {"id": 2, "qty": 3}])", R"([{"id":1,"qty":1},{"id":2,"qty":3}])"},
        {"links", false, "5", "[5]"},
        {"links", true, "5", R"([{"id":5,"qty":1}])"},
        {"links", false, R"("1,2")", "null"},
        // Images: only the accepted forms.
        {"image", false, R"(" /files/ab12.JPG ")", R"("/files/ab12.JPG")"},
        {"image", false, R"("https://x.example/a.png")", R"("https://x.example/a.png")"},
        {"image", false, R"("unsplash:abc_D-1")", R"("unsplash:abc_D-1")"},
        {"image", false, R"("/files/../x.jpg")", "null"},
        {"image", false, R"("https://x.example/a b.png")", "null"},
        // Texts: lists joined, items by name or id, flags in words.
        {"text", false, R"(["a", {"name": "b"}])", R"("a, b")"},
        {"text", false, R"([{"id": 4}, 5])", R"("4, 5")"},
        {"text", false, "true", R"("Yes")"},
        {"choice", false, "false", R"("No")"},
        {"date", false, "12", R"("12")"},
        {"text", false, "2.5", R"("2.5")"},
        {"longtext", false, R"("as it is ")", R"("as it is ")"},
        // Nothing stays nothing; an unknown kind keeps the value.
        {"text", false, "null", "null"},
        {"other", false, R"({"a": 1})", R"({"a":1})"},
    };
    for (const auto& c : cases) {
        // Both sides are parsed, so spacing in a case does not matter, and numbers compare by
        // value: 7 equals 7.0.
        const Json typed = harlune::typedValue(typedField(c.type, c.qty), Json::parse(c.stored));
        EXPECT_EQ(typed, Json::parse(c.typed)) << c.type << " " << c.stored << " gave " << typed.dump();
    }
}

// An empty optional means no level could be read, which is not the same as level 0. Rounding comes
// with a clamp to 0 to 3: 2.5 gives 3, 1.49 gives 1, 7 is held at 3 and -1 at 0.
TEST(FieldTypes, SpiceLevelRoundsHalfAwayAndHoldsTheRange) {
    const struct {
        const char* value;
        std::optional<int> level;
    } cases[] = {
        {R"("2.6")", 3},  {"7", 3},     {"-1", 0},     {"true", 1}, {"false", 0},
        {"2.5", 3},       {"1.49", 1},  {"0.5", 1},    {"-0.4", 0}, {R"(" 2 ")", 2},
        {R"("hot")", {}}, {"null", {}}, {R"("")", {}}, {"[2]", {}}, {R"({"a": 1})", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(harlune::spiceLevel(Json::parse(c.value)), c.level) << c.value;
}

// A readable level decides: 0 turns a given spicy true into false. Without a level, spicy false
// sets 0, but spicy true adds nothing, since it fits 1, 2 and 3 alike. An unreadable level such as
// "hot" leaves both values as given.
TEST(FieldTypes, SyncSpiceKeepsSpicyInStepOnlyWhenBothFieldsExist) {
    const TableSpec both = dishTable({"name", "spicy", "spice_level"});
    const struct {
        const char* values;
        const char* synced;
    } cases[] = {
        {R"({"spice_level": 2})", R"({"spice_level": 2, "spicy": true})"},
        {R"({"spice_level": 0, "spicy": true})", R"({"spice_level": 0, "spicy": false})"},
        {R"({"spicy": false})", R"({"spicy": false, "spice_level": 0})"},
        {R"({"spicy": true})", R"({"spicy": true})"},
        {R"({"spice_level": "hot", "spicy": "no"})", R"({"spice_level": "hot", "spicy": "no"})"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(harlune::syncSpice(Json::parse(c.values), both), Json::parse(c.synced)) << c.values;
    // A table without both fields is left alone.
    const Json values = Json::parse(R"({"spice_level": 2})");
    EXPECT_EQ(harlune::syncSpice(values, dishTable({"spice_level"})), values);
}

TEST(FieldTypes, StripInvisibleRemovesOnlyTheInvisibleMarks) {
    const QString marks =
        QString::fromUtf16(u"\u200B\u200E\u200F\u202A\u202B\u202C\u202D\u202E\u2066\u2067\u2068\u2069");
    // The marks stand between two digits, so trimming the ends of the text would not be enough to
    // pass.
    EXPECT_EQ(harlune::stripInvisible(u'1' + marks + QStringLiteral("2:30")), QStringLiteral("12:30"));
    // Neighbours of the ranges, joiners and the byte-order mark are kept.
    const QString kept = QString::fromUtf16(u"a\u200C\u200D\u2029\u202F\u2065\u206A\uFEFFb");
    // U+2029 and U+202F lie just outside the run U+202A to U+202E, U+2065 and U+206A just outside
    // U+2066 to U+2069. A range one code point too wide fails here.
    EXPECT_EQ(harlune::stripInvisible(kept), kept);
}

// The record before the change comes first, the changed one second, and the result is the second
// with its facts brought up to date. Swapping the two would turn a tick into an untick.
TEST(FieldTypes, SyncDishFactsDropsStaleAllergensAndFollowsDietTicks) {
    const Json allergy = Json::parse(R"({"contains": ["milk", "gluten"], "none": false, "confirmed": true})");
    const std::string summary = harlune::AllergyInfo::fromJson(allergy).summary();
    // Asserted, not expected, because the cases below use this text as the one that belongs to the
    // facts. The summary has its own order and names: milk is given first but comes out last.
    ASSERT_EQ(summary, "Cereals containing gluten, Milk");
    const Json before = {{"allergens", summary}, {"_allergy", allergy}};
    const struct {
        Json allergens;
        bool kept;
    } cases[] = {
        {"Milk", false},
        {summary, true},
        {nullptr, false},
        {"cereals containing gluten, milk", false},
    };
    for (const auto& c : cases) {
        // Each case starts from a fresh copy, so the allergen text is the only difference. The
        // comparison is exact: the same words in lower case already drop the facts.
        Json after = before;
        after["allergens"] = c.allergens;
        EXPECT_EQ(harlune::syncDishFacts(before, after).contains("_allergy"), c.kept) << c.allergens.dump();
    }
    // An unchanged text keeps the facts even when they do not match it.
    const Json stale = {{"allergens", "Milk"}, {"_allergy", allergy}};
    EXPECT_TRUE(harlune::syncDishFacts(stale, stale).contains("_allergy"));

    // Ticking vegan brings vegetarian with it and keeps the other diets.
    const Json dish = {{"vegan", false}, {"_diets", {"halal", "gluten_free"}}, {"gluten_free", true}};
    // The new list has its own order too: halal is stored first but comes out last.
    Json ticked = dish;
    ticked["vegan"] = true;
    EXPECT_EQ(harlune::syncDishFacts(dish, ticked)["_diets"],
              Json::parse(R"(["vegetarian", "vegan", "gluten_free", "halal"])"));
    // Unticking the last diet of a list without a none mark drops the facts.
    const Json glutenFree = {{"gluten_free", true}, {"_diets", {"gluten_free"}}};
    // With gluten_free gone no diet is left, and the key is removed, not stored as an empty list.
    Json unticked = glutenFree;
    unticked["gluten_free"] = false;
    EXPECT_FALSE(harlune::syncDishFacts(glutenFree, unticked).contains("_diets"));
    // Without a change of the ticks the stored list stays as it is.
    EXPECT_EQ(harlune::syncDishFacts(dish, dish)["_diets"], dish["_diets"]);
}

// The three flags are all written out, false ones included. Vegan also sets vegetarian, while
// halal has no flag and leaves no trace.
TEST(FieldTypes, DietFlagsNameTheThreeTickedDiets) {
    const auto flags = [](const char* list) {
        return harlune::dietFlags(harlune::DietInfo::fromList(Json::parse(list)));
    };
    EXPECT_EQ(flags(R"(["vegan"])"),
              Json::parse(R"({"vegetarian": true, "vegan": true, "gluten_free": false})"));
    EXPECT_EQ(flags(R"(["gluten_free", "halal"])"),
              Json::parse(R"({"vegetarian": false, "vegan": false, "gluten_free": true})"));
    EXPECT_EQ(flags(R"(["none"])"),
              Json::parse(R"({"vegetarian": false, "vegan": false, "gluten_free": false})"));
}

// Twenty nines do not fit a 64-bit integer, so they are read as a decimal and give 1e20. 1e999 is
// beyond a double as well and gives null, not infinity. Hexadecimal is not read.
TEST(FieldTypes, ReadNumberTakesWholeThenDecimalNumbers) {
    const struct {
        const char* text;
        const char* number;
    } numbers[] = {
        {" 12 ", "12"},
        {"-3", "-3"},
        {"+4", "4"},
        {"1234.50", "1234.5"},
        {".5", "0.5"},
        {"5.", "5.0"},
        {"1e3", "1000.0"},
        {"1.2.3", "null"},
        {"-", "null"},
        {"", "null"},
        {"1e999", "null"},
        {"0x10", "null"},
        {"99999999999999999999", "1e20"},
    };
    for (const auto& c : numbers)
        EXPECT_EQ(harlune::readNumber(QString::fromUtf8(c.text)), Json::parse(c.number)) << c.text;
}
