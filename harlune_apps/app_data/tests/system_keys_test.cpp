/*
 * Runs one table of patches through mayPatch, which accepts or refuses a patch as a whole by its
 * key names.
 */
#include "harlune_apps/app_data/system_keys.h"

#include <gtest/gtest.h>

namespace SystemKeys = harlune::SystemKeys;

namespace system_keys_test {

TEST(SystemKeys, PatchMaySetOnlyUnprotectedSystemKeys) {
    // One refused key spoils the patch: "_stop" passes alone, but not beside "_offer". A null
    // value changes nothing about the verdict, and names match exactly, so "_Pay" is not "_pay".
    // An empty object passes, while an array or null is refused for not being a map.
    const struct {
        const char* name;
        Json parts;
        bool allowed;
    } cases[] = {
        {"delivery keys", {{"_driver", {{"user", "d1"}}}, {"_stop", nullptr}, {"_geo", {{"q", "x"}}}}, true},
        {"hold removed", {{"_hold", nullptr}}, true},
        {"nothing", Json::object(), true},
        {"a field", {{"status", "Ready"}}, false},
        {"a field among system keys", {{"_driver", nullptr}, {"name", "Al"}}, false},
        {"a field named like a view key", {{"via", "phone"}}, false},
        {"channel", {{"_via", "website"}}, false},
        {"timeline", {{"_log", Json::array()}}, false},
        {"customer", {{"_customer", 1}}, false},
        {"payment", {{"_pay", {{"state", "paid"}}}}, false},
        {"acceptance", {{"_accept", {{"state", "accepted"}}}}, false},
        {"offer", {{"_stop", nullptr}, {"_offer", nullptr}}, false},
        {"protected key in another case", {{"_Pay", 1}}, true},
        {"not a map", Json::array({"_driver"}), false},
        {"null", nullptr, false},
    };
    // The case name is printed on failure, since the line number is the same for every row.
    for (const auto& c : cases)
        EXPECT_EQ(SystemKeys::mayPatch(c.parts), c.allowed) << c.name;
}

} // namespace system_keys_test
