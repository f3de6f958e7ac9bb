/*
 * Builds place JSON whose dishes depend on nothing but their index, so tests can work out which
 * dish has which facts and get the same menu on each run. The place builder calls the dish builder
 * for indexes from 0 up, and a test can also take a single dish, spoil it and put it into a place.
 */
#pragma once

#include "platform/json/json.h"

#include <string>

// A place with many dishes shaped like a real menu: every third dish with option groups, every fifth
// unavailable, allergy and diet facts on all of them, some confirmed. Shared by the tests and the benchmark.
namespace brenvik::market_testing {

inline Json bigPlaceDish(int index) {
    // The two picks are three apart in a list of seven, so they are never the same allergen. Dish
    // 5 gets "fish" and, from 8 % 7 = 1, "eggs".
    static const char* const allergens[] = {"milk", "eggs", "gluten", "peanuts", "sesame", "fish", "soya"};
    const std::string id = "dish-" + std::to_string(index);
    Json dish{{"id", id},
              {"name", "Dish " + std::to_string(index)},
              {"category", "Category " + std::to_string(index % 12)},
              {"description", "Slow-cooked with herbs, served with rice and salad."},
              {"price_pence", 450 + index % 900},
              {"photo", "https://img.example/" + id + ".jpg"},
              {"popular", index % 7 == 0},
              {"allergy",
               {{"contains", Json::array({allergens[index % 7], allergens[(index + 3) % 7]})},
                {"none", false},
                {"other", ""},
                {"confirmed", index % 2 == 0}}},
              {"diets", index % 4 == 0 ? Json::array({"vegetarian"}) : Json::array({"halal"})}};
    if (index % 3 == 0) {
        // Uses the same remainder as the regular price, so large costs exactly 450 more at any
        // index: dish 6 has 456 and 906.
        dish["price_large_pence"] = 900 + index % 900;
        dish["option_groups"] = Json::array({Json{
            {"id", "extras"},
            {"name", "Extras"},
            {"min", 0},
            {"max", 3},
            {"choices", Json::array({Json{{"id", "cheese"}, {"name", "Cheese"}, {"price_delta_pence", 80}},
                                     Json{{"id", "chilli"}, {"name", "Chilli"}, {"price_delta_pence", 0}},
                                     Json{{"id", "egg"}, {"name", "Egg"}, {"price_delta_pence", 120}}})}}});
    }
    // Independent of the option groups above, so dishes 0, 15 and 30 have both.
    if (index % 5 == 0) {
        dish["available"] = false;
        dish["back_at"] = "2030-01-01T12:00:00Z";
    }
    return dish;
}

inline Json bigPlaceJson(int dishes) {
    Json place{{"id", "big-place"},
               {"name", "Big Kitchen"},
               {"currency", "GBP"},
               {"ordering", {{"collection", true}, {"delivery", true}, {"hide_unavailable", false}}},
               {"brand", {{"seed", "#336699"}}}};
    Json items = Json::array();
    for (int i = 0; i < dishes; ++i)
        items.push_back(bigPlaceDish(i));
    // Moved, since a copy would duplicate thousands of dishes.
    place["items"] = std::move(items);
    return place;
}

} // namespace brenvik::market_testing
