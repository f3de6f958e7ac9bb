// The business's website record as the service lists it.

#include "brenvik_app/src/cloud/site.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

// Feeds literal JSON to Site::fromJson and compares whole records, then goes through bodies that
// have to throw. The app number alone is mandatory: a missing or null host compares equal to an
// empty QString, and the flag is set by a JSON true and nothing looser.
TEST(SiteRecord, ReadsAppHostAndTheWorkspaceFlag) {
    const struct {
        const char* name;
        const char* json;
        Site site;
    } cases[] = {
        {"all three",
         R"({"app": 7, "host": "a.test", "restaurantWorkspace": true})",
         {7, QStringLiteral("a.test"), true}},
        {"fraction dropped", R"({"app": 12.9})", {12, QString(), false}},
        {"negative fraction toward zero", R"({"app": -3.7})", {-3, QString(), false}},
        {"host in its text form", R"({"app": 1, "host": 42})", {1, QStringLiteral("42"), false}},
        {"null host", R"({"app": 1, "host": null})", {1, QString(), false}},
        {"text true does not count", R"({"app": 1, "restaurantWorkspace": "true"})", {1, QString(), false}},
        {"number 1 does not count", R"({"app": 1, "restaurantWorkspace": 1})", {1, QString(), false}},
        {"false", R"({"app": 1, "restaurantWorkspace": false})", {1, QString(), false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Site::fromJson(Json::parse(c.json)), c.site);
    }
    // 1e300 is valid JSON and a number, yet has no place in the record's integer. The check
    // accepts whatever derives from std::exception, so the exact type stays open.
    for (const char* bad : {R"({})", R"({"app": "7"})", R"({"app": null})", R"({"app": true})",
                            R"({"app": 1e300})", R"([1])"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(Site::fromJson(Json::parse(bad)), std::exception);
    }
}

} // namespace
} // namespace brenvik
