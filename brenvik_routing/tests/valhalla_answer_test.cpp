/*
 * Checks both sides of the exchange with Valhalla without a server: the request body as exact
 * text, and the parsing of answers into routes, legs and maneuvers. Parsing is lenient in some
 * places and strict in others. Stray list entries that are not objects are skipped and missing
 * fields keep their defaults, but a known field of the wrong type makes the whole answer
 * unavailable.
 */
#include "brenvik_routing/src/routing_engine.h"
#include "brenvik_routing/src/valhalla_answer.h"

#include <gtest/gtest.h>

namespace brenvik {
namespace {

std::vector<NavRoute> parseValhalla(const char* text) {
    return ValhallaAnswer::parse(QString::fromUtf8(text));
}

// Gives the message of the failure, or a marker when parsing succeeds, so a case that is wrongly
// accepted shows up as a text mismatch.
QString valhallaFailure(const char* text) {
    try {
        parseValhalla(text);
    } catch (const RoutingUnavailable& unavailable) {
        return unavailable.message();
    }
    return QStringLiteral("<no RoutingUnavailable>");
}

// Compared as text, since comparing parsed JSON would not notice a changed key order. The start
// comes first in the same list as the stops, and all of them are of type "break".
TEST(ValhallaAnswer, RequestBodyKeepsTheServersKeyOrder) {
    EXPECT_EQ(valhallaRequestBody({{53.959, -1.081}}, {{53.96, -1.08}, {53.9585, -1.0835}}),
              QStringLiteral("{\"locations\":[{\"lat\":53.959,\"lon\":-1.081,\"type\":\"break\"},"
                             "{\"lat\":53.96,\"lon\":-1.08,\"type\":\"break\"},"
                             "{\"lat\":53.9585,\"lon\":-1.0835,\"type\":\"break\"}],"
                             "\"costing\":\"auto\",\"units\":\"miles\",\"language\":\"en-GB\"}"));
}

TEST(ValhallaAnswer, ReadsLegsInTripUnits) {
    // A mile is 1609.344 m, so 2.5 miles are 4023.36 m. Both "kilometers" and "km" must give 1000
    // m per unit.
    const struct {
        const char* units;
        double metres;
    } cases[] = {{"kilometers", 2500}, {"miles", 4023.36}, {"km", 2500}};
    for (const auto& c : cases) {
        const std::string text =
            std::string(R"({"trip":{"units":")") + c.units +
            R"(","legs":[{"shape":"_p~iF~ps|U_ulLnnqC","summary":{"length":2.5,"time":301.5},)"
            R"("maneuvers":[{"type":1,"length":0.5,"time":60}]}]}})";
        const std::vector<NavRoute> routes = parseValhalla(text.c_str());
        ASSERT_EQ(routes.size(), 1u) << c.units;
        ASSERT_EQ(routes[0].legs.size(), 1u);
        const NavLeg& leg = routes[0].legs[0];
        EXPECT_NEAR(leg.metres, c.metres, 1e-9) << c.units;
        EXPECT_EQ(leg.seconds, 301.5);
        ASSERT_EQ(leg.points.size(), 2u);
        EXPECT_EQ(leg.points[1], (LatLng{4.07, -12.095}));
        ASSERT_EQ(leg.maneuvers.size(), 1u);
        // The maneuver's 0.5 is a fifth of the leg's 2.5, so its length must be converted with the
        // same unit: 804.672 m for miles.
        EXPECT_NEAR(leg.maneuvers[0].metres, c.metres / 5, 1e-9) << c.units;
        EXPECT_EQ(leg.maneuvers[0].seconds, 60);
    }
}

TEST(ValhallaAnswer, ReadsManeuvers) {
    const std::vector<NavRoute> routes = parseValhalla(R"({"trip":{"units":"miles","legs":[{"maneuvers":[
        {"type":26,"instruction":"Enter the roundabout.","street_names":["A1",7,"High St"],
         "verbal_pre_transition_instruction":"Continue. Then Bear left.",
         "verbal_transition_alert_instruction":"Thenceforth Go. Then Turn right. Then Then Keep left.",
         "begin_shape_index":3.9,"end_shape_index":7,"roundabout_exit_count":2},
        {"type":22,"street_names":[],"verbal_pre_transition_instruction":""},
        {"type":"10"},
        {"type":10.0},
        "not an object",
        {}
    ]}, "not a leg"]}})");
    ASSERT_EQ(routes.size(), 1u);
    // The string after the leg is dropped instead of failing the answer.
    ASSERT_EQ(routes[0].legs.size(), 1u);
    const std::vector<NavManeuver>& steps = routes[0].legs[0].maneuvers;
    // Six entries give five steps: the string is skipped, while the empty object stays as a step
    // with default values. Later indexes therefore move up by one after a skipped entry.
    ASSERT_EQ(steps.size(), 5u);
    EXPECT_EQ(steps[0].kind, QStringLiteral("roundabout"));
    EXPECT_EQ(steps[0].instruction, QStringLiteral("Enter the roundabout."));
    // The number 7 among the names is left out and the remaining ones are joined with " / ".
    EXPECT_EQ(steps[0].street, QStringLiteral("A1 / High St"));
    // Only the word straight after a whole "Then" is lowered. "Thenceforth Go" stays as it is, and
    // in "Then Then Keep" the second "Then" is used up as the lowered word, so "Keep" keeps its
    // capital.
    EXPECT_EQ(steps[0].preTransition, QStringLiteral("Continue. Then bear left."));
    EXPECT_EQ(steps[0].transitionAlert,
              QStringLiteral("Thenceforth Go. Then turn right. Then then Keep left."));
    // A fractional index is cut, not rounded: 3.9 becomes 3.
    EXPECT_EQ(steps[0].beginShapeIndex, 3);
    EXPECT_EQ(steps[0].endShapeIndex, 7);
    EXPECT_EQ(steps[0].roundaboutExits, 2);
    EXPECT_EQ(steps[1].kind, QStringLiteral("straight"));
    // An empty name list and an empty spoken text both read as absent, so callers need to test for
    // presence alone. The instruction is a plain string and just stays empty.
    EXPECT_EQ(steps[1].street, std::nullopt);
    EXPECT_EQ(steps[1].preTransition, std::nullopt);
    EXPECT_EQ(steps[1].instruction, QString());
    EXPECT_EQ(steps[1].beginShapeIndex, std::nullopt);
    // A type that is not an integer counts as 0.
    EXPECT_EQ(steps[2].kind, QStringLiteral("straight"));
    // Even 10.0 is not taken as the integer 10, which would have been "right".
    EXPECT_EQ(steps[3].kind, QStringLiteral("straight"));
    NavManeuver empty;
    empty.kind = QStringLiteral("straight");
    // Comparing the whole object catches a field that gets a value although the JSON did not hold
    // it.
    EXPECT_EQ(steps[4], empty);
}

// Several types share one kind, and numbers without a kind of their own, such as 39 or -1, fall
// back to "straight", so an unfamiliar type does not fail the route.
TEST(ValhallaAnswer, NamesEveryManeuverKind) {
    const std::pair<int, const char*> kinds[] = {
        {0, "straight"},    {1, "depart"},       {2, "depart"},      {3, "depart"},      {4, "arrive"},
        {5, "arrive"},      {6, "arrive"},       {7, "straight"},    {8, "straight"},    {9, "slight_right"},
        {10, "right"},      {11, "sharp_right"}, {12, "uturn"},      {13, "uturn"},      {14, "sharp_left"},
        {15, "left"},       {16, "slight_left"}, {17, "straight"},   {18, "ramp_right"}, {19, "ramp_left"},
        {20, "exit_right"}, {21, "exit_left"},   {22, "straight"},   {23, "keep_right"}, {24, "keep_left"},
        {25, "merge"},      {26, "roundabout"},  {27, "roundabout"}, {28, "ferry"},      {29, "ferry"},
        {30, "straight"},   {36, "straight"},    {37, "merge"},      {38, "merge"},      {39, "straight"},
        {-1, "straight"},
    };
    for (const auto& [type, kind] : kinds) {
        EXPECT_EQ(valhallaManeuverKind(type), QString::fromLatin1(kind)) << type;
    }
}

TEST(ValhallaAnswer, AlternatesFollowTheMainTrip) {
    const std::vector<NavRoute> routes = parseValhalla(R"({"trip":{"legs":[{"summary":{"time":10}}]},
        "alternates":[{"trip":{"legs":[{"summary":{"time":20}}]}}, 5, {"trip":{"legs":[{"summary":{"time":30}}]}}]})");
    // The 5 in the list is skipped without leaving a gap, and the routes on either side of it keep
    // their order.
    ASSERT_EQ(routes.size(), 3u);
    EXPECT_EQ(routes[0].totalSeconds(), 10);
    EXPECT_EQ(routes[1].totalSeconds(), 20);
    EXPECT_EQ(routes[2].totalSeconds(), 30);
    // Missing fields read as nothing.
    EXPECT_EQ(parseValhalla(R"({"trip":{"legs":[{}]},"alternates":{}})"),
              std::vector<NavRoute>{NavRoute{{NavLeg{}}}});
}

// Damage inside a shape string costs the leg its points but not its time, so the route can still
// be used for its duration. A shape that is not a string at all is refused instead.
TEST(ValhallaAnswer, AnUndecodableShapeLeavesTheLegWithoutPoints) {
    const std::vector<NavRoute> routes =
        parseValhalla(R"({"trip":{"legs":[{"shape":"_p~iF","summary":{"time":5}}]}})");
    ASSERT_EQ(routes[0].legs.size(), 1u);
    EXPECT_TRUE(routes[0].legs[0].points.empty());
    EXPECT_EQ(routes[0].legs[0].seconds, 5);
}

TEST(ValhallaAnswer, EveryUnusableAnswerIsUnavailable) {
    // One broken alternate is enough to refuse the answer, even when the main trip parses. An
    // "error" that is not text is printed as it stands, as with 171. The index 1e300 is a number,
    // but far beyond what an integer can hold, so it is refused before conversion.
    const std::pair<const char*, const char*> cases[] = {
        {"<html>busy</html>", "Valhalla: not JSON"},
        {"", "Valhalla: not JSON"},
        {"[1,2]", "Valhalla: no trip"},
        {"{}", "Valhalla: no trip"},
        {R"({"trip":[]})", "Valhalla: no trip"},
        {R"({"error":"No path could be found","error_code":442})", "Valhalla: No path could be found"},
        {R"({"error":171})", "Valhalla: 171"},
        {R"({"trip":{"units":"miles"}})", "Valhalla: no trip"},
        {R"({"trip":{"legs":{}}})", "Valhalla: no trip"},
        {R"({"trip":{"legs":[]},"alternates":[{"trip":{}}]})", "Valhalla: no trip"},
        {R"({"trip":{"legs":[]},"alternates":[{"other":1}]})", "Valhalla: no trip"},
        // Fields of the wrong type.
        {R"({"trip":{"legs":[{"summary":"fast"}]}})", "Valhalla: bad answer"},
        {R"({"trip":{"legs":[{"summary":{"length":"2.5"}}]}})", "Valhalla: bad answer"},
        {R"({"trip":{"legs":[{"summary":{"time":true}}]}})", "Valhalla: bad answer"},
        {R"({"trip":{"legs":[{"shape":17}]}})", "Valhalla: bad answer"},
        {R"({"trip":{"legs":[{"maneuvers":{}}]}})", "Valhalla: bad answer"},
        {R"({"trip":{"legs":[{"maneuvers":[{"length":[]}]}]}})", "Valhalla: bad answer"},
        {R"({"trip":{"legs":[{"maneuvers":[{"time":"1"}]}]}})", "Valhalla: bad answer"},
        {R"({"trip":{"legs":[{"maneuvers":[{"instruction":5}]}]}})", "Valhalla: bad answer"},
        {R"({"trip":{"legs":[{"maneuvers":[{"street_names":"A1"}]}]}})", "Valhalla: bad answer"},
        {R"({"trip":{"legs":[{"maneuvers":[{"begin_shape_index":"0"}]}]}})", "Valhalla: bad answer"},
        {R"({"trip":{"legs":[{"maneuvers":[{"end_shape_index":1e300}]}]}})", "Valhalla: bad answer"},
    };
    for (const auto& [text, message] : cases) {
        EXPECT_EQ(valhallaFailure(text), QString::fromUtf8(message)) << text;
    }
}

} // namespace
} // namespace brenvik
