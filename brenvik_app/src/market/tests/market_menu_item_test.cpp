/*
 * Checks how one dish is read from JSON, which facts are derived from others, and what is written
 * back. Reading fills gaps from neighbouring fields: vegan sets vegetarian, a spice level sets
 * spicy, a large price becomes a size group, and a missing place id comes from the caller. Most
 * odd values fall back to a default, but malformed option groups throw. The last two tests close
 * the loop by writing items, reading them again and checking the key order.
 */
#include "brenvik_app/src/market/market_menu_item.h"

#include "platform/json/record_error.h"

#include <gtest/gtest.h>

namespace brenvik::market {
namespace {

// The second argument is the place id used when the JSON names no place, which is why "place-1"
// turns up in the expectations below.
MenuItem menuItemFrom(const char* json) {
    return MenuItem::fromJson(Json::parse(json), QStringLiteral("place-1"));
}

TEST(MarketMenuItem, VeganDishIsVegetarian) {
    const MenuItem item = menuItemFrom(R"({"id": "d1", "vegan": true})");
    EXPECT_TRUE(item.vegan);
    EXPECT_TRUE(item.vegetarian);
    // Capital "Yes" is not one of the accepted yes texts, so the flag stays off.
    EXPECT_FALSE(menuItemFrom(R"({"vegetarian": "Yes"})").vegetarian);
}

// An explicit level wins over the flag and is kept within 0 to 3, so 7 gives 3 and -2 gives 0. The
// flag alone counts as level 1. A level above 0 makes the dish spicy by itself, while a true flag
// with level 0 stays spicy at level 0.
TEST(MarketMenuItem, SpiceLevelAndSpicy) {
    struct SpiceCase {
        const char* json = "";
        int level = 0;
        bool spicy = false;
    };
    const SpiceCase cases[] = {
        {R"({"spicy": true})", 1, true},         {R"({"spicy": "yes", "spice_level": 0})", 0, true},
        {R"({"spice_level": 7})", 3, true},      {R"({"spice_level": -2, "spicy": false})", 0, false},
        {R"({"spice_level": "2"})", 2, true},    {R"({"spice_level": 2.9})", 2, true},
        {R"({"spice_level": "hot"})", 0, false}, {R"({})", 0, false},
    };
    for (const SpiceCase& testCase : cases) {
        SCOPED_TRACE(testCase.json);
        const MenuItem item = menuItemFrom(testCase.json);
        EXPECT_EQ(item.spiceLevel, testCase.level);
        EXPECT_EQ(item.spicy, testCase.spicy);
    }
}

// The id is looked for in "place_id", then in the id of the "place" object, then in "place" itself
// as a text or number, and last in the caller's id. Empty ids are passed over, so the fifth case
// ends at "place-1". The name follows the same order but has no last resort and stays absent.
TEST(MarketMenuItem, PlaceOfTheItem) {
    struct PlaceCase {
        const char* json = "";
        QString placeId{};
        std::optional<QString> placeName{};
    };
    const PlaceCase cases[] = {
        {R"({"place": {"id": "p9", "name": "Noodle Bar"}})", "p9", QStringLiteral("Noodle Bar")},
        {R"({"place_id": "p2", "place_name": "Corner", "place": {"id": "p9", "name": "Noodle Bar"}})", "p2",
         QStringLiteral("Corner")},
        {R"({"place": "p5"})", "p5", std::nullopt},
        {R"({"place": 12})", "12", std::nullopt},
        {R"({"place_id": "", "place": {"id": ""}})", "place-1", std::nullopt},
        {R"({})", "place-1", std::nullopt},
    };
    for (const PlaceCase& testCase : cases) {
        SCOPED_TRACE(testCase.json);
        const MenuItem item = menuItemFrom(testCase.json);
        EXPECT_EQ(item.placeId, testCase.placeId);
        EXPECT_EQ(item.placeName, testCase.placeName);
    }
}

// Availability is the reverse of the yes flags: a dish counts as available unless the JSON holds a
// real false, so the text "false" and the number 0 leave it on the menu.
TEST(MarketMenuItem, OnlyJsonFalseMakesADishUnavailable) {
    EXPECT_FALSE(menuItemFrom(R"({"available": false})").available);
    EXPECT_TRUE(menuItemFrom(R"({"available": "false"})").available);
    EXPECT_TRUE(menuItemFrom(R"({"available": 0})").available);
    EXPECT_TRUE(menuItemFrom(R"({})").available);
}

TEST(MarketMenuItem, BackAtIsReadInUtc) {
    const MenuItem item = menuItemFrom(R"({"back_at": "2027-01-02T12:30:00+01:00"})");
    ASSERT_TRUE(item.backAt.has_value());
    // The time spec is checked separately because QDateTime compares moments, and an equal moment
    // in another zone would pass. The offset is taken off: 12:30 at +01:00 is 11:30 UTC.
    EXPECT_EQ(item.backAt->timeSpec(), Qt::UTC);
    EXPECT_EQ(item.backAt->toString(Qt::ISODate), "2027-01-02T11:30:00Z");
    EXPECT_FALSE(menuItemFrom(R"({"back_at": "soon"})").backAt.has_value());
    EXPECT_FALSE(menuItemFrom(R"({"back_at": 5})").backAt.has_value());
}

// The size group is built from the two prices: Regular changes nothing and Large adds 1250 - 900 =
// 350. Its minimum of 0 means that a size need not be chosen.
TEST(MarketMenuItem, LargePriceAddsASizeGroupOnce) {
    const MenuItem item = menuItemFrom(R"({"price_pence": 900, "price_large_pence": 1250})");
    // Fatal, because front() on an empty list is undefined; the size checks on the choices guard
    // the indexing in the same way.
    ASSERT_EQ(item.optionGroups.size(), 1u);
    const harlune::DishOptionGroup& size = item.optionGroups.front();
    EXPECT_EQ(size.id, "size");
    EXPECT_EQ(size.min, 0);
    EXPECT_EQ(size.max, 1);
    ASSERT_EQ(size.choices.size(), 2u);
    EXPECT_EQ(size.choices[0].name, "Regular");
    EXPECT_EQ(size.choices[0].priceDeltaPence, 0);
    EXPECT_EQ(size.choices[1].name, "Large");
    EXPECT_EQ(size.choices[1].priceDeltaPence, 350);

    // The dish brings its own group with the id "size", so none is derived from the large price
    // and its choices stay as sent.
    const MenuItem own = menuItemFrom(R"({"price_pence": 900, "price_large_pence": 1250, "option_groups": [
        {"id": "size", "name": "Size", "min": 1, "max": 1,
         "choices": [{"id": "s", "name": "Small", "price_delta_pence": 0}]}]})");
    ASSERT_EQ(own.optionGroups.size(), 1u);
    EXPECT_EQ(own.optionGroups.front().choices.front().name, "Small");
    EXPECT_TRUE(menuItemFrom(R"({"price_pence": 900})").optionGroups.empty());
}

// Covers groups that are not a list, a minimum above the maximum, a group without choices and a
// price change that is too big. The last case sends no groups at all: the change of 50000000
// derived from its large price breaks the same rule.
TEST(MarketMenuItem, MalformedOptionGroupsFailTheItem) {
    const char* const cases[] = {
        R"({"option_groups": "extras"})",
        R"({"option_groups": [{"id": "x", "name": "X", "min": 2, "max": 1,
            "choices": [{"id": "a", "name": "A", "price_delta_pence": 0}]}]})",
        R"({"option_groups": [{"id": "x", "name": "X", "min": 0, "max": 1, "choices": []}]})",
        R"({"option_groups": [{"id": "x", "name": "X", "min": 0, "max": 1,
            "choices": [{"id": "a", "name": "A", "price_delta_pence": 99999999}]}]})",
        R"({"price_pence": 0, "price_large_pence": 50000000})",
    };
    for (const char* json : cases) {
        SCOPED_TRACE(json);
        try {
            (void)menuItemFrom(json);
            // Reached when nothing was thrown. An exception of another type is not caught here and
            // fails the test through the framework.
            ADD_FAILURE() << "read without failing";
        } catch (const platform::RecordError& error) {
            EXPECT_EQ(error.message(), "Please check the dish option groups and choices.");
        }
    }
}

// The first read may normalise, such as the number 31 into a text id or +02:00 into UTC, so the
// comparison is between the item after that read and the item after a second one. The first case
// also shows that the size group is not added again when a written item is read.
TEST(MarketMenuItem, WrittenItemReadsBackEqual) {
    const char* const cases[] = {
        R"({"id": 31, "name": "Dal", "category": "Mains", "description": "Lentils", "price_pence": "650",
            "price_large_pence": 900, "photo": "https://img/dal.jpg", "vegetarian": "yes", "gluten_free": 1,
            "spicy": true, "popular": "true", "allergens": "Contains mustard", "available": false,
            "unavailable": "Sold out", "back_at": "2027-01-02T18:00:00.250+02:00",
            "place": {"id": "p3", "name": "Dal House"},
            "option_groups": [{"id": "extras", "name": "Extras", "min": 0, "max": 2, "choices": [
                {"id": "rice", "name": "Rice", "price_delta_pence": 150},
                {"id": "naan", "name": "Naan", "price_delta_pence": -20}]}]})",
        R"({"id": "d2", "allergy": {"contains": ["milk", "peanuts"], "none": false, "other": "Made near sesame",
            "confirmed": true}, "diets": ["Vegan", "halal"]})",
        R"({"id": "d3", "allergy": {"contains": [], "none": true, "confirmed": false}, "diets": ["none"]})",
        R"({"id": "d4", "vegan": "yes", "allergens": "may contain nuts"})",
        R"({})",
    };
    for (const char* json : cases) {
        SCOPED_TRACE(json);
        const MenuItem item = menuItemFrom(json);
        // The fallback id differs on purpose: if the writer left out the place id, items without a
        // place of their own would come back as "elsewhere" and not match.
        const MenuItem back = MenuItem::fromJson(item.toJson(), QStringLiteral("elsewhere"));
        // Comparing the dumped text also catches a change in key order or number form, which
        // comparing the items' fields need not show.
        EXPECT_EQ(back.toJson().dump(), item.toJson().dump());
        EXPECT_TRUE(back == item);
    }
}

TEST(MarketMenuItem, WriterKeysInOrder) {
    const MenuItem item = menuItemFrom(R"({"id": "d1", "place_name": "Corner", "available": false,
        "unavailable": "Off", "back_at": "2027-01-02T10:00:00Z"})");
    std::vector<std::string> keys;
    // Kept in a variable because items() refers to the object it is called on, and a temporary may
    // be gone before the loop runs.
    const Json json = item.toJson();
    for (const auto& entry : json.items())
        keys.push_back(entry.key());
    const std::vector<std::string> expected = {"id",
                                               "name",
                                               "category",
                                               "description",
                                               "price_pence",
                                               "price_large_pence",
                                               "option_groups",
                                               "photo",
                                               "vegetarian",
                                               "vegan",
                                               "gluten_free",
                                               "spicy",
                                               "spice_level",
                                               "popular",
                                               "allergens",
                                               "allergy",
                                               "diets",
                                               "available",
                                               "unavailable",
                                               "back_at",
                                               "place_id",
                                               "place_name"};
    EXPECT_EQ(keys, expected);
    // Milliseconds are written even when zero, so times have one form and a value such as .250 is
    // not lost.
    EXPECT_EQ(json["back_at"], "2027-01-02T10:00:00.000Z");
    // An absent large price is written as null, while the reason for being off, the return time
    // and the place name are left out when absent.
    EXPECT_EQ(json["price_large_pence"], nullptr);

    const Json plain = menuItemFrom(R"({"id": "d2"})").toJson();
    EXPECT_FALSE(plain.contains("unavailable"));
    EXPECT_FALSE(plain.contains("back_at"));
    EXPECT_FALSE(plain.contains("place_name"));
    EXPECT_EQ(plain["place_id"], "place-1");
}

} // namespace
} // namespace brenvik::market
