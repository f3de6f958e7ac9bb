/*
 * Checks withOwnChanges, a three-way merge of JSON: what differs between base and ours is laid
 * over current, and whatever else current holds stays. Objects are merged key by key and lists of
 * unique ids entry by entry, while any other value is taken whole.
 */
#include "harlune_apps/manager/own_changes.h"

#include <gtest/gtest.h>

namespace harlune::testing {
namespace {

TEST(OwnChanges, OursGoOverCurrentAndTheRestOfCurrentStays) {
    // The order of a merged id list follows current. In the case of lists with ids, ours sets a to
    // 2 while current moved b to the front, set it to 3 and added c, so the result is b 3, a 2, c
    // 1. A key that only one side dropped stays dropped, even if the other side changed something
    // beside it.
    const struct {
        const char* name;
        const char* base;
        const char* ours;
        const char* current;
        const char* merged;
    } cases[] = {
        {"nothing changed", R"({"a":1})", R"({"a":1})", R"({"a":1})", R"({"a":1})"},
        {"only ours changed", R"({"a":1,"b":1})", R"({"a":2,"b":1})", R"({"a":1,"b":1})", R"({"a":2,"b":1})"},
        {"only current changed", R"({"a":1,"b":1})", R"({"a":1,"b":1})", R"({"a":1,"b":3})",
         R"({"a":1,"b":3})"},
        {"different keys changed", R"({"a":1,"b":1})", R"({"a":2,"b":1})", R"({"a":1,"b":3})",
         R"({"a":2,"b":3})"},
        {"one key changed by both: ours wins", R"({"a":1})", R"({"a":2})", R"({"a":3})", R"({"a":2})"},
        {"added on each side", R"({})", R"({"ours":1})", R"({"theirs":2})", R"({"theirs":2,"ours":1})"},
        {"dropped by ours", R"({"a":1,"b":1})", R"({"b":1})", R"({"a":1,"b":3})", R"({"b":3})"},
        {"dropped by current", R"({"a":1,"b":1})", R"({"a":2,"b":1})", R"({"a":1})", R"({"a":2})"},
        {"nested objects go key by key", R"({"site":{"x":"1","y":"1"}})", R"({"site":{"x":"2","y":"1"}})",
         R"({"site":{"x":"1","y":"3"}})", R"({"site":{"x":"2","y":"3"}})"},
        {"lists of ids go id by id", R"({"t":[{"id":"a","n":1},{"id":"b","n":1}]})",
         R"({"t":[{"id":"a","n":2},{"id":"b","n":1}]})",
         R"({"t":[{"id":"b","n":3},{"id":"a","n":1},{"id":"c","n":1}]})",
         R"({"t":[{"id":"b","n":3},{"id":"a","n":2},{"id":"c","n":1}]})"},
        {"an id dropped by ours", R"({"t":[{"id":"a"},{"id":"b"}]})", R"({"t":[{"id":"b"}]})",
         R"({"t":[{"id":"a"},{"id":"b","n":1}]})", R"({"t":[{"id":"b","n":1}]})"},
        {"a list without ids changed by both: ours", R"({"l":[1]})", R"({"l":[1,2]})", R"({"l":[3]})",
         R"({"l":[1,2]})"},
        {"repeated ids are no list of ids", R"({"l":[{"id":"a"},{"id":"a"}]})", R"({"l":[{"id":"a","n":1}]})",
         R"({"l":[{"id":"b"}]})", R"({"l":[{"id":"a","n":1}]})"},
        {"a part that changed kind", R"({"a":{"x":1}})", R"({"a":{"x":2}})", R"({"a":"text"})",
         R"({"a":{"x":2}})"},
    };
    // Comparing parsed values keeps spacing in the literals out of it, and the case name tells
    // which row failed.
    for (const auto& c : cases)
        EXPECT_EQ(withOwnChanges(Json::parse(c.base), Json::parse(c.ours), Json::parse(c.current)),
                  Json::parse(c.merged))
            << c.name;
}

} // namespace
} // namespace harlune::testing
