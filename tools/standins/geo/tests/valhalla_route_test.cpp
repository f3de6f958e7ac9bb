#include "tools/standins/geo/polyline6_encoder.h"
#include "tools/standins/geo/road_network.h"
#include "tools/standins/geo/tests/geo_test_server.h"
#include "tools/standins/geo/valhalla_service.h"

namespace geo_standin::testing {
namespace {

// Marlow Street's west end and Kestrel Lane's two ends.
const Point marlowWest{53.9594, -1.083};
const Point kestrelSouth{53.958, -1.0816};
const Point kestrelNorth{53.96, -1.0816};

// Every location is a break, so each stop ends a leg: three points give two legs.
QByteArray valhallaBody(const std::vector<Point>& points, const char* units = "miles") {
    Json locations = Json::array();
    for (const Point& point : points)
        locations.push_back(Json{{"lat", point.lat}, {"lon", point.lon}, {"type", "break"}});
    return QByteArray::fromStdString(platform::dumpJson(
        Json{{"locations", locations}, {"costing", "auto"}, {"units", units}, {"language", "en-GB"}}));
}

class ValhallaRouteTest : public GeoServerTest {
protected:
    // The status is a parameter because refusals are tested through here too; their bodies are
    // returned in the same way.
    Json route(const std::vector<Point>& points, const char* units = "miles", int status = 200) {
        const platform::http::ClientResponse answer =
            send("POST", "/valhalla/route", valhallaBody(points, units));
        EXPECT_EQ(answer.status, status) << answer.body.toStdString();
        return platform::parseJson(answer.body).value_or(Json());
    }
};

TEST(Polyline6Encoder, WritesTheFormatsOwnExamples) {
    // At six decimals 3.85 becomes 3850000, the integer that 38.5 gives at five, so the strings
    // match the well-known five-decimal ones. Later points are stored as differences: -12.095
    // after -12.02 is -75000, which doubled and inverted is 149999. Its five-bit groups, lowest
    // first, are 15, 15, 18 and 4; adding 32 to all but the last and 63 to each gives "nnqC".
    EXPECT_EQ(encodePolyline6({}), QString());
    EXPECT_EQ(encodePolyline6({{3.85, -12.02}}), QStringLiteral("_p~iF~ps|U"));
    EXPECT_EQ(encodePolyline6({{3.85, -12.02}, {4.07, -12.095}}), QStringLiteral("_p~iF~ps|U_ulLnnqC"));
    EXPECT_EQ(encodePolyline6({{53.958, -1.08}}), QStringLiteral("_vi|eB~j|`A"));
}

TEST_F(ValhallaRouteTest, DrivesAlongTheStreetsWithValhallasManeuvers) {
    const Json answer = route({marlowWest, kestrelSouth});
    const Json& trip = answer["trip"];
    EXPECT_EQ(trip["units"], "miles");
    ASSERT_EQ(trip["legs"].size(), 1u);
    // The prefix check below works because each point is encoded as its difference from the one
    // before, so the first two points always yield the same leading characters.
    const Json& leg = trip["legs"][0];
    // East along Marlow Street to where Kestrel Lane crosses it, then south past the streets that join it.
    EXPECT_TRUE(text(leg["shape"]).startsWith(encodePolyline6({marlowWest, {53.9594, -1.0816}})));
    const Json& maneuvers = leg["maneuvers"];
    ASSERT_EQ(maneuvers.size(), 3u);
    EXPECT_EQ(maneuvers[0]["type"], 1);
    EXPECT_EQ(maneuvers[0]["instruction"], "Drive east on Marlow Street.");
    EXPECT_EQ(maneuvers[0]["street_names"], Json::array({"Marlow Street"}));
    EXPECT_EQ(maneuvers[1]["type"], 10);
    EXPECT_EQ(maneuvers[1]["instruction"], "Turn right onto Kestrel Lane.");
    // Shape point 0 is the start and 1 the crossing. The end index is left open because joining
    // streets add points along Kestrel Lane.
    EXPECT_EQ(maneuvers[1]["begin_shape_index"], 1);
    EXPECT_GT(maneuvers[1]["end_shape_index"], 1);
    EXPECT_EQ(maneuvers[2]["type"], 4);
    // Arrival begins at the shape point where the last street ends, so the maneuvers cover the
    // shape without a gap.
    EXPECT_EQ(maneuvers[2]["begin_shape_index"], maneuvers[1]["end_shape_index"]);
    // About 92 m east and 156 m south: 247 m, or 0.154 miles and close to 30 s at 30 km/h.
    const double metres =
        metresBetween(marlowWest, {53.9594, -1.0816}) + metresBetween({53.9594, -1.0816}, kestrelSouth);
    EXPECT_NEAR(leg["summary"]["length"].get<double>(), metres / 1609.344, 0.001);
    // Two lengths are added, each of which may be off by 0.001, hence the doubled tolerance.
    EXPECT_NEAR(maneuvers[0]["length"].get<double>() + maneuvers[1]["length"].get<double>(),
                leg["summary"]["length"].get<double>(), 0.002);
    // Residential streets at 30 km/h.
    EXPECT_NEAR(leg["summary"]["time"].get<double>(), metres / (30 / 3.6), 0.01);
    EXPECT_EQ(trip["summary"]["length"], leg["summary"]["length"]);
}

TEST_F(ValhallaRouteTest, GivesALegPerStopInTheUnitsAsked) {
    const Json miles = route({marlowWest, kestrelSouth, {53.9602, -1.078}});
    const Json kilometres = route({marlowWest, kestrelSouth, {53.9602, -1.078}}, "kilometers");
    ASSERT_EQ(miles["trip"]["legs"].size(), 2u);
    ASSERT_EQ(kilometres["trip"]["legs"].size(), 2u);
    EXPECT_EQ(kilometres["trip"]["units"], "kilometers");
    for (std::size_t i = 0; i < 2; ++i) {
        // An error of 0.001 miles grows to 0.0016 km, and the kilometre figure may be off as well,
        // so 0.003 leaves room for both.
        EXPECT_NEAR(miles["trip"]["legs"][i]["summary"]["length"].get<double>() * 1.609344,
                    kilometres["trip"]["legs"][i]["summary"]["length"].get<double>(), 0.003);
    }
    // The second leg climbs Kestrel Lane and crosses the gap to Mill Road, whose end it reaches.
    const Json& second = kilometres["trip"]["legs"][1]["maneuvers"];
    EXPECT_EQ(second[0]["street_names"], Json::array({"Kestrel Lane"}));
    // The last maneuver is the arrival, so the one before it names the final street driven.
    EXPECT_EQ(second[second.size() - 2]["street_names"], Json::array({"Mill Road"}));
}

TEST_F(ValhallaRouteTest, AnswersLikeValhallaWhenItCannotRoute) {
    // The HTTP status is 400 in every case; error_code and error in the body tell the causes
    // apart. The far location is hundreds of kilometres from the fixture's streets.
    const struct {
        const char* name;
        QByteArray body;
        int code;
        const char* error;
    } cases[] = {
        {"notJson", "{locations", 100, "Failed to parse json request"},
        {"oneLocation", valhallaBody({marlowWest}), 120, "Insufficient number of locations provided"},
        {"locationWithoutLon", R"({"locations":[{"lat":53.9},{"lat":53.9,"lon":-1.08}]})", 130,
         "Failed to parse location"},
        {"farAway", valhallaBody({marlowWest, {48.8625, 2.3363}}), 171, "No suitable edges near location"},
    };
    for (const auto& c : cases) {
        // Posted to /route while the other tests use /valhalla/route, so both paths have to work.
        const platform::http::ClientResponse answer = send("POST", "/route", c.body);
        EXPECT_EQ(answer.status, 400) << c.name;
        const Json body = platform::parseJson(answer.body).value_or(Json());
        EXPECT_EQ(body.value("error_code", 0), c.code) << c.name;
        EXPECT_EQ(body.value("error", ""), c.error) << c.name;
    }
    EXPECT_EQ(get("/valhalla/route").status, 405);
}

TEST_F(ValhallaRouteTest, StreetsThatDoNotMeetHaveNoPath) {
    // Two streets a kilometre apart.
    const Json area =
        Json::parse(R"({"nodes":[{"id":1,"lat":53.0,"lon":-1.0},{"id":2,"lat":53.0,"lon":-1.001},
        {"id":3,"lat":53.01,"lon":-1.0},{"id":4,"lat":53.01,"lon":-1.001}],
        "ways":[{"id":10,"nodes":[1,2],"tags":{"highway":"residential"}},
                {"id":11,"nodes":[3,4],"tags":{"highway":"residential"}}]})");
    QString error;
    std::optional<Fixture> fixture = Fixture::parse(area, &error);
    ASSERT_TRUE(fixture) << error.toStdString();
    // Called directly because the server's network comes from the shipped fixture. Both locations
    // sit exactly on a street, so finding an edge succeeds and only the search for a path can
    // fail. A gap this wide must not be bridged, unlike the one to Mill Road.
    const RoadNetwork roads(*fixture);
    const platform::http::Response answer =
        valhallaRoute(roads, valhallaBody({{53.0, -1.0}, {53.01, -1.0}}), ValhallaOverride{});
    EXPECT_EQ(answer.status(), 400);
    EXPECT_EQ(platform::parseJson(answer.body()).value_or(Json()).value("error", ""),
              "No path could be found");
}

// The rules are posted one after another without clearing, so each new rule for the path has to
// win over the earlier one. The second shows that a refusal may arrive with status 200, so only
// the missing trip reveals it.
TEST_F(ValhallaRouteTest, SwitchesMakeItRefuseTheWayValhallaDoes) {
    const struct {
        const char* name;
        Json rule;
        int status;
        const char* error;
    } cases[] = {
        {"noRoute", Json{{"path", "/valhalla/route"}, {"noRoute", true}}, 400, "No path could be found"},
        {"noRouteAnswered200", Json{{"path", "/valhalla/route"}, {"noRoute", true}, {"status", 200}}, 200,
         "No path could be found"},
        {"tooMany", Json{{"path", "/valhalla/route"}, {"status", 429}}, 429, "geo stand-in fault"},
    };
    for (const auto& c : cases) {
        send("POST", "/_geo/faults", QByteArray::fromStdString(platform::dumpJson(c.rule)));
        const Json body = route({marlowWest, kestrelSouth}, "miles", c.status);
        EXPECT_EQ(body.value("error", ""), c.error) << c.name;
        EXPECT_FALSE(body.contains("trip")) << c.name;
    }
    send("DELETE", "/_geo/faults");
    EXPECT_TRUE(route({marlowWest, kestrelSouth}).contains("trip"));
    const Json log = getJson("/_geo/requests");
    ASSERT_FALSE(log.empty());
    // The route call was the last request before the log was read, so reading the log must not add
    // an entry of its own ahead of the answer.
    EXPECT_EQ(log.back()["service"], "valhalla");
}

TEST_F(ValhallaRouteTest, TheControlRouteSetsUnitsAndAlternates) {
    // The setting outranks the request, which still asks for miles. Two alternates are a ceiling:
    // the test relies on just one, which must take another way and be no quicker than the main
    // trip.
    const QByteArray settings = R"({"units":"kilometers","alternates":2})";
    EXPECT_EQ(send("POST", "/_geo/valhalla", settings).status, 200);
    // Orchard Row's east end is reached by Kestrel Lane or by the service road off Marlow Street.
    const Json answer = route({kestrelNorth, {53.95865, -1.08}});
    EXPECT_EQ(answer["trip"]["units"], "kilometers");
    ASSERT_TRUE(answer.contains("alternates"));
    ASSERT_GE(answer["alternates"].size(), 1u);
    const Json& alternate = answer["alternates"][0]["trip"];
    EXPECT_NE(alternate["legs"][0]["shape"], answer["trip"]["legs"][0]["shape"]);
    EXPECT_GE(alternate["summary"]["time"].get<double>(), answer["trip"]["summary"]["time"].get<double>());
    EXPECT_EQ(send("POST", "/_geo/valhalla", R"({"alternates":-1})").status, 400);
    // Reset has to bring back both the units from the request and an answer without alternates.
    send("POST", "/_geo/reset");
    const Json plain = route({kestrelNorth, {53.95865, -1.08}});
    EXPECT_EQ(plain["trip"]["units"], "miles");
    EXPECT_FALSE(plain.contains("alternates"));
}

} // namespace
} // namespace geo_standin::testing
