/*
 * Answers a route request from the road network, as JSON with Valhalla's field names. The body is
 * parsed and checked, each location is snapped to a vertex, and a quickest path is sought for each
 * neighbouring pair. legOf turns one path into maneuvers, a summary and an encoded shape; tripOf
 * joins the legs and their totals into a trip, and alternates go through the same tripOf. A failed
 * check or a pair without a path ends the request early with an error body. Nothing is kept
 * between calls.
 */
#include "tools/standins/geo/valhalla_service.h"

#include "tools/standins/geo/polyline6_encoder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace geo_standin {

namespace {

using platform::http::Response;

// Locations farther than this from every street are not routed.
constexpr double kSnapMetres = 1000;
constexpr double kMetresPerMile = 1609.344;

// The status goes into the body and onto the HTTP response, so the two agree. Only 200 gives the
// text "OK", so a caller can send an error body under a successful HTTP status.
Response valhallaError(int code, const char* message, int status = 400) {
    Json body = Json::object();
    body["error_code"] = code;
    body["error"] = message;
    body["status_code"] = status;
    body["status"] = status == 200 ? "OK" : "Bad Request";
    return Response::json(body, status);
}

// Counts whole steps, halves away from zero: 1.23456 with step 0.001 is 1234.56 steps, rounded to
// 1235, so about 1.235.
double roundTo(double value, double step) {
    return std::round(value / step) * step;
}

double bearingOf(Point from, Point to) {
    // A degree of longitude shrinks away from the equator, so it is scaled by the cosine of the
    // latitude; at 60 degrees it counts half.
    const double dx = (to.lon - from.lon) * std::cos(from.lat * std::numbers::pi / 180.0);
    const double dy = to.lat - from.lat;
    // atan2 gets dx first, which puts zero at north and lets angles grow clockwise. Due west comes
    // out as -90 and is lifted to 270 below.
    const double degrees = std::atan2(dx, dy) * 180.0 / std::numbers::pi;
    return degrees < 0 ? degrees + 360 : degrees;
}

QString compassWord(double bearing) {
    static const char* const words[] = {"north", "northeast", "east", "southeast",
                                        "south", "southwest", "west", "northwest"};
    // Each word covers 45 degrees around its heading. A bearing of 350 rounds to 8, and the modulo
    // brings that back to 0, north; without it the index would run past the array. The bearing
    // must not be negative.
    return QString::fromLatin1(words[int(std::lround(bearing / 45.0)) % 8]);
}

struct ValhallaTurn {
    int type = 8;
    QString verb;
};

// Valhalla's types for a change of heading: continue 8, slight/plain/sharp right 9/10/11, left 16/15/14.
ValhallaTurn turnOf(double inBearing, double outBearing) {
    // Wraps the difference into -180 up to, but not including, 180. From 350 to 10 it is -340 +
    // 540 = 200, less 180 gives 20: a small right turn, not a large left one. An exact reversal
    // gives -180 and so counts as left.
    double change = std::fmod(outBearing - inBearing + 540.0, 360.0) - 180.0;
    // The side must be read before abs drops the sign.
    const bool right = change > 0;
    change = std::abs(change);
    // Upper bounds are exclusive: a change of exactly 20 already bears, and one of 135 is already
    // sharp.
    if (change < 20)
        return {8, QStringLiteral("Continue")};
    if (change < 60)
        return right ? ValhallaTurn{9, QStringLiteral("Bear right")}
                     : ValhallaTurn{16, QStringLiteral("Bear left")};
    if (change < 135)
        return right ? ValhallaTurn{10, QStringLiteral("Turn right")}
                     : ValhallaTurn{15, QStringLiteral("Turn left")};
    return right ? ValhallaTurn{11, QStringLiteral("Make a sharp right")}
                 : ValhallaTurn{14, QStringLiteral("Make a sharp left")};
}

QString ontoStreet(const QString& verb, const QString& street) {
    // An unnamed street leaves only the verb, as in "Turn right."
    if (street.isEmpty())
        return verb + u'.';
    return verb + (verb == u"Continue" ? QStringLiteral(" on ") : QStringLiteral(" onto ")) + street + u'.';
}

struct LegFigures {
    Json leg = Json::object();
    // Kept unrounded and in metres, so that tripOf can add up legs before it converts and rounds.
    double metres = 0;
    double seconds = 0;
};

// Relies on edge i running from vertex i to vertex i + 1, so a path has one vertex more than edges
// and an edge index doubles as an index into the shape. A path without edges yields the arrival
// maneuver alone and zero totals.
LegFigures legOf(const RoadNetwork& roads, const RoadNetwork::Path& path, double unit) {
    std::vector<Point> shape;
    for (const int vertex : path.vertices)
        shape.push_back(roads.vertices()[std::size_t(vertex)].point);
    // Maneuvers start where the street name changes.
    struct Stretch {
        std::size_t firstEdge = 0;
        // One past the last edge: streets A, A, B give {0, 2} and {2, 3}.
        std::size_t endEdge = 0;
    };
    std::vector<Stretch> stretches;
    for (std::size_t i = 0; i < path.edges.size(); ++i) {
        const QString& street = roads.edges()[std::size_t(path.edges[i])].street;
        // The empty test comes first, so i - 1 is not evaluated at i = 0. Only neighbouring edges
        // are compared: a street left and joined again gets two stretches, while successive
        // unnamed edges share one.
        if (stretches.empty() || roads.edges()[std::size_t(path.edges[i - 1])].street != street)
            stretches.push_back({i, i + 1});
        else
            stretches.back().endEdge = i + 1;
    }
    auto edgeAt = [&](std::size_t i) -> const RoadNetwork::Edge& {
        return roads.edges()[std::size_t(path.edges[i])];
    };
    auto streetNames = [](const QString& street) {
        Json names = Json::array();
        if (!street.isEmpty())
            names.push_back(platform::toStdString(street));
        return names;
    };

    std::vector<QString> instructions;
    Json maneuvers = Json::array();
    LegFigures figures;
    for (std::size_t m = 0; m < stretches.size(); ++m) {
        const Stretch& stretch = stretches[m];
        double metres = 0, seconds = 0;
        for (std::size_t i = stretch.firstEdge; i < stretch.endEdge; ++i) {
            metres += edgeAt(i).metres;
            seconds += edgeAt(i).seconds;
        }
        const QString street = edgeAt(stretch.firstEdge).street;
        // The heading comes from the first edge of the stretch; later bends on the same street do
        // not change the instruction.
        const Point begin = shape[stretch.firstEdge], next = shape[stretch.firstEdge + 1];
        Json maneuver = Json::object();
        QString instruction;
        if (m == 0) {
            maneuver["type"] = 1;
            instruction = QStringLiteral("Drive %1").arg(compassWord(bearingOf(begin, next))) +
                          (street.isEmpty() ? QStringLiteral(".") : QStringLiteral(" on %1.").arg(street));
        } else {
            // Stretches after the first begin at edge 1 or later, so there is a point before the
            // turn.
            const Point before = shape[stretch.firstEdge - 1];
            const ValhallaTurn turn = turnOf(bearingOf(before, begin), bearingOf(begin, next));
            maneuver["type"] = turn.type;
            instruction = ontoStreet(turn.verb, street);
        }
        maneuver["instruction"] = platform::toStdString(instruction);
        maneuver["street_names"] = streetNames(street);
        maneuver["time"] = roundTo(seconds, 0.001);
        maneuver["length"] = roundTo(metres / unit, 0.001);
        maneuver["begin_shape_index"] = stretch.firstEdge;
        // The end index equals the next maneuver's begin index, so neighbours share the point
        // where they meet.
        maneuver["end_shape_index"] = stretch.endEdge;
        maneuvers.push_back(std::move(maneuver));
        instructions.push_back(instruction);
        figures.metres += metres;
        figures.seconds += seconds;
    }
    const QString arrived = QStringLiteral("You have arrived at your destination.");
    Json arrive = Json::object();
    arrive["type"] = 4;
    arrive["instruction"] = platform::toStdString(arrived);
    arrive["verbal_transition_alert_instruction"] = "You will arrive at your destination.";
    arrive["verbal_pre_transition_instruction"] = platform::toStdString(arrived);
    arrive["time"] = 0;
    arrive["length"] = 0;
    // The index of the last shape point: 3 edges have 4 points, so the arrival begins and ends at
    // 3.
    arrive["begin_shape_index"] = path.edges.size();
    arrive["end_shape_index"] = path.edges.size();
    maneuvers.push_back(std::move(arrive));
    instructions.push_back(arrived);
    // Spoken forms: what to do now, and what follows right after, as the server's English voice says it.
    for (std::size_t m = 0; m + 1 < instructions.size(); ++m) {
        // Both lists were filled in step, so m addresses the same maneuver in each. The arrival is
        // left out because it has no successor and its spoken texts are already set.
        Json& maneuver = maneuvers[m];
        maneuver["verbal_transition_alert_instruction"] = platform::toStdString(instructions[m]);
        maneuver["verbal_pre_transition_instruction"] =
            platform::toStdString(instructions[m] + QStringLiteral(" Then ") + instructions[m + 1]);
    }
    Json summary = Json::object();
    summary["length"] = roundTo(figures.metres / unit, 0.001);
    summary["time"] = roundTo(figures.seconds, 0.001);
    figures.leg["maneuvers"] = std::move(maneuvers);
    figures.leg["summary"] = std::move(summary);
    figures.leg["shape"] = platform::toStdString(encodePolyline6(shape));
    return figures;
}

Json tripOf(const RoadNetwork& roads, const std::vector<RoadNetwork::Path>& paths, const Json& locations,
            const QString& units) {
    // Expects the normalised name from valhallaRoute; "mi" would be taken as kilometres here.
    const double unit = units == u"miles" ? kMetresPerMile : 1000.0;
    Json legs = Json::array();
    double metres = 0, seconds = 0;
    for (const RoadNetwork::Path& path : paths) {
        LegFigures figures = legOf(roads, path, unit);
        metres += figures.metres;
        seconds += figures.seconds;
        legs.push_back(std::move(figures.leg));
    }
    Json summary = Json::object();
    // Rounded from the raw sum, so it can differ from the sum of the legs shown: three legs of
    // 0.0004 each show 0, the trip 0.001.
    summary["length"] = roundTo(metres / unit, 0.001);
    summary["time"] = roundTo(seconds, 0.001);
    Json trip = Json::object();
    trip["locations"] = locations;
    trip["legs"] = std::move(legs);
    trip["summary"] = std::move(summary);
    trip["status_message"] = "Found route between points";
    trip["status"] = 0;
    trip["units"] = platform::toStdString(units);
    trip["language"] = "en-GB";
    Json answer = Json::object();
    answer["trip"] = std::move(trip);
    return answer;
}

} // namespace

Response valhallaNoPath(int status) {
    return valhallaError(442, "No path could be found", status);
}

// Checks go from the whole body down to single locations, and the first failure decides the error
// code. A setting in the override wins over the same one in the request.
Response valhallaRoute(const RoadNetwork& roads, const QByteArray& body, const ValhallaOverride& override) {
    const std::optional<Json> request = platform::parseJson(body);
    if (!request || !request->is_object())
        return valhallaError(100, "Failed to parse json request");
    const Json locations = request->value("locations", Json());
    if (!locations.is_array() || locations.size() < 2)
        return valhallaError(120, "Insufficient number of locations provided");
    std::vector<int> snapped;
    Json echoed = Json::array();
    for (const Json& location : locations) {
        // The object test must come first, since the fields can only be looked up in an object.
        if (!location.is_object() || !location.value("lat", Json()).is_number() ||
            !location.value("lon", Json()).is_number())
            return valhallaError(130, "Failed to parse location");
        const Point point{location["lat"].get<double>(), location["lon"].get<double>()};
        const std::optional<int> vertex = roads.nearestVertex(point, kSnapMetres);
        if (!vertex)
            return valhallaError(171, "No suitable edges near location");
        snapped.push_back(*vertex);
        Json echo = Json::object();
        echo["type"] = location.value("type", Json("break"));
        // The caller's own coordinates are echoed, not those of the vertex they were snapped to.
        echo["lat"] = point.lat;
        echo["lon"] = point.lon;
        // Read before the push, so it is the zero-based position of this location.
        echo["original_index"] = echoed.size();
        echoed.push_back(std::move(echo));
    }
    std::vector<RoadNetwork::Path> paths;
    // Three locations make two legs. One leg without a path fails the whole request.
    for (std::size_t i = 0; i + 1 < snapped.size(); ++i) {
        std::optional<RoadNetwork::Path> path = roads.quickest(snapped[i], snapped[i + 1]);
        if (!path)
            return valhallaNoPath(400);
        paths.push_back(std::move(*path));
    }
    QString units = override.units.value_or(platform::stringOf(request->value("units", Json())));
    // Reduces the unit to the two names used further on; anything but "miles" or "mi" becomes
    // kilometers.
    units = units == u"miles" || units == u"mi" ? QStringLiteral("miles") : QStringLiteral("kilometers");
    Json answer = tripOf(roads, paths, echoed, units);

    // Alternatives exist between two locations only: the quickest way with the main one's streets made
    // five times slower, when it differs.
    const Json asked = request->value("alternates", Json(0));
    // A value that is not an integer counts as 0, and zero or less skips the search.
    const int alternates = override.alternates.value_or(asked.is_number_integer() ? asked.get<int>() : 0);
    if (alternates > 0 && paths.size() == 1) {
        Json list = Json::array();
        std::vector<int> avoid = paths[0].edges;
        std::vector<std::vector<int>> found = {paths[0].edges};
        for (int i = 0; i < alternates; ++i) {
            std::optional<RoadNetwork::Path> other = roads.quickest(snapped[0], snapped[1], avoid, 5);
            // Compares whole edge lists with the main route and the earlier alternates. A repeat
            // ends the search, because avoid would stay as it is and the next round would ask the
            // same again.
            if (!other || std::find(found.begin(), found.end(), other->edges) != found.end())
                break;
            found.push_back(other->edges);
            // Later rounds also steer away from this alternate, not just from the main route.
            avoid.insert(avoid.end(), other->edges.begin(), other->edges.end());
            list.push_back(tripOf(roads, {*other}, echoed, units));
        }
        // The key is left out when no different way was found, rather than sent as an empty array.
        if (!list.empty())
            answer["alternates"] = std::move(list);
    }
    return Response::json(answer);
}

} // namespace geo_standin
