/*
 * Sends whole places with absurd numbers or broken dishes through text, the parser and the place
 * reader. Bad plain numbers are bent to a limit or a default, and the place still survives storing
 * and the allergy gate. Bad option groups or prices that feed them have the opposite result: one
 * such dish makes the read of the whole place throw.
 */
#include "brenvik_app/src/market/dish_gate.h"
#include "brenvik_app/src/market/market_place.h"
#include "brenvik_app/src/market/tests/market_big_place.h"

#include "platform/json/record_error.h"

#include <gtest/gtest.h>

#include <limits>

namespace brenvik::market {
namespace {

constexpr int kBadPlaceDishes = 10000;

// The answer as it arrives: text, parsed with the reader's depth limit.
Json badPlaceAnswer(const Json& place) {
    const std::optional<Json> parsed = platform::parseJson(QString::fromStdString(place.dump()));
    // Not a fatal assertion, since those cannot be used in a function that returns a value.
    EXPECT_TRUE(parsed.has_value());
    return parsed.value_or(Json::object());
}

// Wraps a text in one-element arrays from the inside out: depth 2 gives [["x"]], depth 0 the bare
// text.
Json badPlaceNested(int depth) {
    Json nested = "x";
    for (int i = 0; i < depth; ++i)
        nested = Json::array({nested});
    return nested;
}

TEST(MarketBadPlace, TenThousandDishesWithAbsurdNumbersReadAndStoreBackEqual) {
    Json json = market_testing::bigPlaceJson(kBadPlaceDishes);
    for (int i = 0; i < kBadPlaceDishes; i += 4) {
        Json& dish = json["items"][std::size_t(i)];
        // Dishes 0, 12, 24 and so on carry a large price and option groups, and a broken price
        // beside them would bring in the option rules, which throw instead of bending the number.
        dish.erase("price_large_pence");
        dish.erase("option_groups");
        // Multiples of 8 get a number, which is held at the largest qint64. The others, such as
        // dish 4, get a text too long for a qint64, which reads as 0.
        dish["price_pence"] = i % 8 == 0 ? Json(1e300) : Json("-99999999999999999999999");
        dish["spice_level"] = 1e18;
        dish["qty"] = -1e200;
    }
    json["rating_count"] = "999999999999999999999";
    json["distance_m"] = -1e308;
    json["ordering"]["delivery_fee_pence"] = 1e40;
    const Place place = Place::fromJson(badPlaceAnswer(json));
    ASSERT_EQ(place.items.size(), std::size_t(kBadPlaceDishes));
    EXPECT_EQ(place.items[0].pricePence, std::numeric_limits<qint64>::max());
    EXPECT_EQ(place.items[4].pricePence, 0);
    EXPECT_EQ(place.items[4].spiceLevel, 3);
    EXPECT_EQ(place.ratingCount, 0);
    EXPECT_EQ(place.ordering.deliveryFeePence, std::numeric_limits<qint64>::max());

    // What a basket keeps of the place reads back as the same place.
    const std::optional<Json> stored = platform::parseJson(QString::fromStdString(place.toJson().dump()));
    ASSERT_TRUE(stored.has_value());
    EXPECT_TRUE(Place::fromJson(*stored) == place);

    DishGate gate;
    gate.setAllergies({"peanuts"});
    const PlacePtr gated = gatedPlace(gate, std::make_shared<const Place>(place));
    ASSERT_TRUE(gated);
    // Peanuts are in dishes whose index modulo 7 is 0 or 3, so the gate must drop some.
    EXPECT_LT(gated->items.size(), place.items.size());
    for (const MenuItem& item : gated->items)
        EXPECT_FALSE(gate.unsafe(item));
}

TEST(MarketBadPlace, DishesThatBreakTheOptionRulesFailThePlace) {
    struct BadDishCase {
        const char* name = "";
        Json dish{};
    };
    Json deep = market_testing::bigPlaceDish(3);
    deep["option_groups"][0]["choices"][0]["name"] = badPlaceNested(200);
    Json deepGroups = market_testing::bigPlaceDish(4);
    // With the place, the item list and the dish around it this is 243 levels deep, which the
    // parser must still accept so that the option rules do the rejecting.
    deepGroups["option_groups"] = badPlaceNested(240);
    Json manyGroups = market_testing::bigPlaceDish(5);
    // These groups are well formed, which leaves their number as the reason to fail.
    manyGroups["option_groups"] = Json::array();
    for (int i = 0; i < 21; ++i)
        manyGroups["option_groups"].push_back(
            Json{{"id", "g" + std::to_string(i)},
                 {"name", "G"},
                 {"min", 0},
                 {"max", 1},
                 {"choices", Json::array({Json{{"id", "c"}, {"name", "C"}, {"price_delta_pence", 0}}})}});
    Json hugeLarge = market_testing::bigPlaceDish(6);
    // The size group's price change is this price less the regular 456, far outside what a choice
    // may have.
    hugeLarge["price_large_pence"] = 1e300;
    Json hugeDelta = market_testing::bigPlaceDish(9);
    hugeDelta["option_groups"][0]["choices"][0]["price_delta_pence"] = 1e12;
    const BadDishCase cases[] = {{"choice name nested 200 deep", deep},
                                 {"groups nested 240 deep", deepGroups},
                                 {"21 groups", manyGroups},
                                 {"absurd large price", hugeLarge},
                                 {"absurd price change", hugeDelta}};
    for (const BadDishCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        Json json = market_testing::bigPlaceJson(50);
        json["items"][std::size_t(20)] = testCase.dish;
        try {
            (void)Place::fromJson(badPlaceAnswer(json));
            ADD_FAILURE() << "read without failing";
        } catch (const platform::RecordError& error) {
            EXPECT_EQ(error.message(), "Please check the dish option groups and choices.");
        }
    }
}

} // namespace
} // namespace brenvik::market
