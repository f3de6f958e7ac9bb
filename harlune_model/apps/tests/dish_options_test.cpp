/*
 * Checks that dish option groups are read into a normal form, that malformed lists are refused
 * with one message, and that a separate large price becomes a size group. Accepted menus are
 * parsed and written back, so defaults filled in by the parser show in the text. Refused ones must
 * throw RecordError. The last test feeds a produced size group back in to show that the conversion
 * can be repeated.
 */
#include "harlune_model/apps/dish_options.h"
#include "platform/json/record_error.h"

#include <gtest/gtest.h>

using namespace harlune;

namespace {
// Returns what a stored menu looks like after one read and write; a refused menu throws out of
// here and fails the calling test.
std::string parsed(const char* json) {
    Json list = Json::array();
    for (const DishOptionGroup& group : DishOptions::parse(Json::parse(json)))
        list.push_back(group.toJson());
    return list.dump();
}
} // namespace

TEST(DishOptions, ReadAndWritten) {
    // Spaces around ids and names are trimmed, a missing price difference becomes 0, and negative
    // ones are kept. Required is written even when it was not given.
    EXPECT_EQ(parsed(R"([{"id":" toppings ","name":"Toppings","min":0,"max":3,
        "choices":[{"id":"a","name":"A"},{"id":"b","name":"B","price_delta_pence":-50},{"id":"c","name":" C "}]}])"),
              R"([{"id":"toppings","name":"Toppings","required":false,"min":0,"max":3,"choices":[)"
              R"({"id":"a","name":"A","price_delta_pence":0},{"id":"b","name":"B","price_delta_pence":-50},)"
              R"({"id":"c","name":"C","price_delta_pence":0}]}])");
    // With required set and no min or max, both become 1: exactly one choice must be made.
    EXPECT_EQ(
        parsed(R"([{"id":"s","name":"S","required":true,"choices":[{"id":"a","name":"A"}]}])"),
        R"([{"id":"s","name":"S","required":true,"min":1,"max":1,"choices":[{"id":"a","name":"A","price_delta_pence":0}]}])");
    EXPECT_EQ(parsed("null"), "[]");
}

TEST(DishOptions, RefusedGroups) {
    // Most entries break a single rule, such as a repeated group id, a choice id reused in another
    // group, or required with a min of 0. The price 18446744073709551615 is the largest unsigned
    // 64-bit number; narrowed to a signed one it would turn into -1 and look valid.
    const char* bad[] = {
        R"({"id":"s"})",
        R"([5])",
        R"([{"id":"s d","name":"S","choices":[{"id":"a","name":"A"}]}])",
        R"([{"id":"s","name":" ","choices":[{"id":"a","name":"A"}]}])",
        R"([{"id":"s","name":"S","choices":[{"id":"a","name":"A"}]},{"id":"s","name":"T","choices":[{"id":"b","name":"B"}]}])",
        R"([{"id":"s","name":"S","choices":[{"id":"a","name":"A"}]},{"id":"t","name":"T","choices":[{"id":"a","name":"B"}]}])",
        R"([{"id":"s","name":"S","min":"1","choices":[{"id":"a","name":"A"}]}])",
        R"([{"id":"s","name":"S","min":1.5,"choices":[{"id":"a","name":"A"}]}])",
        R"([{"id":"s","name":"S","min":2,"max":1,"choices":[{"id":"a","name":"A"},{"id":"b","name":"B"}]}])",
        R"([{"id":"s","name":"S","max":2,"choices":[{"id":"a","name":"A"}]}])",
        R"([{"id":"s","name":"S","max":0,"choices":[{"id":"a","name":"A"}]}])",
        R"([{"id":"s","name":"S","required":true,"min":0,"choices":[{"id":"a","name":"A"}]}])",
        R"([{"id":"s","name":"S","choices":[]}])",
        R"([{"id":"s","name":"S","choices":[{"id":"a","name":"A","price_delta_pence":10000001}]}])",
        R"([{"id":"s","name":"S","choices":[{"id":"a","name":"A","price_delta_pence":18446744073709551615}]}])",
        R"([{"id":"s","name":"S","choices":["a"]}])",
    };
    for (const char* json : bad) {
        try {
            (void)DishOptions::parse(Json::parse(json));
            // Reached only if parse did not throw. The failure is not fatal, so the remaining
            // entries are still tried.
            ADD_FAILURE() << "accepted " << json;
        } catch (const platform::RecordError& error) {
            EXPECT_EQ(error.message().toStdString(), "Please check the dish option groups and choices.");
        }
    }
    // Ids differ throughout, so the count is the only thing wrong with these 21 groups; removing
    // one makes the same list acceptable.
    Json many = Json::array();
    for (int i = 0; i < 21; ++i)
        many.push_back(
            Json{{"id", "g" + std::to_string(i)},
                 {"name", "G"},
                 {"choices", Json::array({Json{{"id", "c" + std::to_string(i)}, {"name", "C"}}})}});
    EXPECT_THROW(DishOptions::parse(many), platform::RecordError);
    many.erase(many.begin());
    EXPECT_EQ(DishOptions::parse(many).size(), 20u);
}

TEST(DishOptions, LargeSizeGroupAddedOnce) {
    // Null groups count as an empty menu, and the large choice costs 1150 - 900 = 250 more.
    const std::vector<DishOptionGroup> sized = DishOptions::withLargeSize(nullptr, 900, 1150);
    ASSERT_EQ(sized.size(), 1u);
    EXPECT_EQ(
        sized[0].toJson().dump(),
        R"({"id":"size","name":"Size","required":false,"min":0,"max":1,"choices":[)"
        R"({"id":"regular","name":"Regular","price_delta_pence":0},{"id":"large","name":"Large","price_delta_pence":250}]})");
    Json groups = Json::array({sized[0].toJson()});
    // A size group is already there, so no second one is added even though the large price is now
    // different.
    EXPECT_EQ(DishOptions::withLargeSize(groups, 900, 1500).size(), 1u);
    EXPECT_TRUE(DishOptions::withLargeSize(nullptr, 900, std::nullopt).empty());
    // Takes a JSON value, so a number is a bad id by type. Letters of either case, digits, hyphens
    // and underscores are allowed, and a space is not.
    EXPECT_TRUE(DishOptions::isBadId(3));
    EXPECT_TRUE(DishOptions::isBadId("a b"));
    EXPECT_FALSE(DishOptions::isBadId("a-b_C9"));
}
