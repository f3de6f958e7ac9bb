/*
 * Checks which points count as valid, how loosely stored positions are read and the exact JSON
 * written. The first two tests walk tables of named cases with non-fatal expectations, so a
 * failing row prints its name and the remaining rows still run.
 */
#include "harlune_apps/geocode/geo_hit.h"

#include <gtest/gtest.h>

#include <limits>

namespace harlune::testing::geo_hit_test {
namespace {

struct PointCase {
    const char* name;
    double lat;
    double lng;
    bool valid;
};

TEST(GeoHitTest, ValidPointsLieOnTheGlobeAndAreNotTheUnsetOrigin) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The pole row sits exactly on both limits and shows that they are inclusive; -180.5 shows
    // that the range holds on the negative side.
    const PointCase cases[] = {
        {"london", 51.5, -0.12, true},         {"origin", 0.0, 0.0, false},
        {"equator", 0.0, 10.0, true},          {"pole", 90.0, 180.0, true},
        {"beyond the pole", 91.0, 0.0, false}, {"beyond the date line", 10.0, -180.5, false},
        {"not a number", nan, 1.0, false},     {"infinite", 1.0, inf, false},
    };
    for (const PointCase& c : cases)
        EXPECT_EQ(GeoHit::isValidPoint(c.lat, c.lng), c.valid) << c.name;
}

struct StoredCase {
    const char* name;
    Json stored;
    std::optional<GeoHit> expected;
};

TEST(GeoHitTest, StoredPositionsReadLooselyAndBadOnesReadAsNone) {
    // "north" fails to parse, whereas "nan" parses and is refused later as not finite. The padded
    // " 51.5 " needs the trimming.
    const StoredCase cases[] = {
        {"numbers", Json{{"lat", 51.5}, {"lng", -0.12}, {"src", "book"}, {"q", "1 high st|sw1a 1aa"}},
         GeoHit{51.5, -0.12, "book", "1 high st|sw1a 1aa"}},
        {"texts default src and q", Json{{"lat", " 51.5 "}, {"lng", "-0.12"}},
         GeoHit{51.5, -0.12, "address", ""}},
        {"origin", Json{{"lat", 0}, {"lng", 0}}, std::nullopt},
        {"latitude 91", Json{{"lat", 91}, {"lng", 0.5}}, std::nullopt},
        {"unparsable text", Json{{"lat", "north"}, {"lng", 1}}, std::nullopt},
        {"missing longitude", Json{{"lat", 51.5}}, std::nullopt},
        {"a text", Json("51.5,-0.12"), std::nullopt},
        {"a list", Json::array({51.5, -0.12}), std::nullopt},
        {"nan text", Json{{"lat", "nan"}, {"lng", 1}}, std::nullopt},
    };
    for (const StoredCase& c : cases)
        EXPECT_EQ(GeoHit::fromJson(c.stored), c.expected) << c.name;
}

TEST(GeoHitTest, WritesItsFourKeysInOrder) {
    const GeoHit hit{51.5, -0.12, "manual", "|"};
    // Sorted keys would put "q" before "src", so this holds only while Json keeps insertion order.
    EXPECT_EQ(hit.toJson().dump(), R"({"lat":51.5,"lng":-0.12,"src":"manual","q":"|"})");
}

} // namespace
} // namespace harlune::testing::geo_hit_test
