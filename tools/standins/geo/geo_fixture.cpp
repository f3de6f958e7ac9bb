/*
 * Turns a JSON description of a small map into typed lists, then derives the flat list of features
 * that searches work on. Reading stops at the first bad entry and hands back a reason. Derivation
 * comes last because features keep pointers into the way and place lists, so those lists must not
 * change afterwards. Distances treat the surroundings as flat, with longitude shrunk by the cosine
 * of the latitude.
 */
#include "tools/standins/geo/geo_fixture.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace geo_standin {

namespace {

// Holds for latitude as it stands; longitude also needs cosLat. At latitude 60 the cosine is 0.5,
// so a degree of longitude is 55,660 metres.
constexpr double kMetresPerDegree = 111'320.0;

double cosLat(double lat) {
    return std::cos(lat * std::numbers::pi / 180.0);
}

// A missing key and a value that is no string both give an empty result, so callers need just one
// isEmpty test.
QString textOf(const Json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? platform::toQString(it->get<std::string>()) : QString();
}

std::optional<Point> pointOf(const Json& object, const char* latKey, const char* lonKey) {
    auto lat = object.find(latKey);
    auto lon = object.find(lonKey);
    if (lat == object.end() || lon == object.end() || !lat->is_number() || !lon->is_number())
        return std::nullopt;
    return Point{lat->get<double>(), lon->get<double>()};
}

} // namespace

double metresBetween(Point a, Point b) {
    // Taking the cosine at the mean latitude makes the result the same in both directions. From
    // (60, 10) to (60, 10.01) this is 0.01 * 0.5 * 111,320, about 557 metres.
    const double dx = (b.lon - a.lon) * cosLat((a.lat + b.lat) / 2) * kMetresPerDegree;
    const double dy = (b.lat - a.lat) * kMetresPerDegree;
    return std::hypot(dx, dy);
}

// Projects the point onto each segment in a frame centred on it, with longitude scaled to the
// length of a latitude degree. Distances are compared squared and in degrees, which is enough to
// rank them.
Point nearestOnLine(const std::vector<Point>& line, Point from) {
    // Without a line the answer is the starting point itself, which a caller will measure as
    // distance 0.
    if (line.empty())
        return from;
    const double c = cosLat(from.lat);
    Point best = line.front();
    double bestDistance = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < line.size(); ++i) {
        const Point a = line[i];
        // The last point is paired with itself. That zero-length segment is what gives a line of
        // one point its answer.
        const Point b = line[std::min(i + 1, line.size() - 1)];
        const double ax = (a.lon - from.lon) * c, ay = a.lat - from.lat;
        const double bx = (b.lon - from.lon) * c, by = b.lat - from.lat;
        const double length = (bx - ax) * (bx - ax) + (by - ay) * (by - ay);
        // The share of the way from a to b at which the perpendicular from the origin meets the
        // segment. With a at x -1 and b at x 3, both at y 1, it is 4 / 16 = 0.25, which lands on x
        // 0. Clamping keeps the result between the ends, and the zero test avoids a division by
        // zero.
        const double t = length == 0 ? 0 : std::clamp(-(ax * (bx - ax) + ay * (by - ay)) / length, 0.0, 1.0);
        const double x = ax + t * (bx - ax), y = ay + t * (by - ay);
        if (const double distance = x * x + y * y; distance < bestDistance) {
            bestDistance = distance;
            // Undoes the frame: longitude is divided by the cosine it was multiplied with, then
            // both offsets are added back.
            best = Point{from.lat + y, from.lon + x / c};
        }
    }
    return best;
}

// Uses the extremes rather than the average, so closely spaced points on one side don't pull the
// centre. Latitudes 0, 0, 0 and 4 give 2, not 1. A way without points gives (0, 0).
Point OsmWay::center() const {
    if (points.empty())
        return {};
    double minLat = points.front().lat, maxLat = minLat, minLon = points.front().lon, maxLon = minLon;
    for (const Point& p : points) {
        minLat = std::min(minLat, p.lat);
        maxLat = std::max(maxLat, p.lat);
        minLon = std::min(minLon, p.lon);
        maxLon = std::max(maxLon, p.lon);
    }
    return {(minLat + maxLat) / 2, (minLon + maxLon) / 2};
}

QString tagOf(const Json& tags, const char* key) {
    return textOf(tags, key);
}

const std::vector<const char*>& businessKeys() {
    static const std::vector<const char*> keys{"shop",    "amenity", "office",    "craft",
                                               "tourism", "leisure", "healthcare"};
    return keys;
}

QString Feature::tag(const char* key) const {
    return tagOf(tags, key);
}

// Long streets would seem far away if measured from their stored middle, so they answer with the
// closest point of their line. Other kinds keep their stored point.
Point Feature::pointNear(Point from) const {
    return kind == Kind::street && way ? nearestOnLine(way->points, from) : point;
}

// The error pointer is written without a null check, so callers must pass a real one. It stays
// untouched on success.
std::optional<Fixture> Fixture::load(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    std::optional<Json> json = platform::parseJson(file.readAll());
    if (!json) {
        *error = QStringLiteral("%1 is not JSON").arg(path);
        return std::nullopt;
    }
    return parse(*json, error);
}

std::optional<Fixture> Fixture::parse(const Json& json, QString* error) {
    auto fail = [&](const QString& why) {
        *error = why;
        return std::nullopt;
    };
    if (!json.is_object())
        return fail(QStringLiteral("the fixture is not a JSON object"));
    // A section that is missing or no array reads as empty, which makes every section optional.
    // The result is a copy that lives as long as the loop over it.
    auto listOf = [&](const char* key) {
        auto it = json.find(key);
        return it != json.end() && it->is_array() ? *it : Json::array();
    };
    Fixture fixture;
    if (auto area = json.find("area"); area != json.end() && area->is_object())
        fixture.area = {textOf(*area, "district"), textOf(*area, "city"),    textOf(*area, "county"),
                        textOf(*area, "state"),    textOf(*area, "country"), textOf(*area, "countryCode")};
    for (const Json& entry : listOf("postcodes")) {
        // Current and terminated postcodes spell longitude "lng", while the sections further down
        // use "lon".
        std::optional<Point> point = pointOf(entry, "lat", "lng");
        if (!point || textOf(entry, "postcode").isEmpty())
            return fail(QStringLiteral("a postcode needs postcode, lat and lng"));
        fixture.postcodes.push_back({textOf(entry, "postcode"), *point, textOf(entry, "adminDistrict"),
                                     textOf(entry, "adminWard"), textOf(entry, "region"),
                                     textOf(entry, "country")});
    }
    for (const Json& entry : listOf("terminatedPostcodes")) {
        std::optional<Point> point = pointOf(entry, "lat", "lng");
        if (!point || textOf(entry, "postcode").isEmpty())
            return fail(QStringLiteral("a terminated postcode needs postcode, lat and lng"));
        // A missing year or month is kept as 0 and does not reject the entry.
        fixture.terminated.push_back({textOf(entry, "postcode"), *point, entry.value("yearTerminated", 0),
                                      entry.value("monthTerminated", 0)});
    }
    for (const Json& entry : listOf("foreignPostcodes")) {
        std::optional<Point> point = pointOf(entry, "lat", "lon");
        if (!point || textOf(entry, "postcode").isEmpty())
            return fail(QStringLiteral("a foreign postcode needs postcode, lat and lon"));
        fixture.foreign.push_back({textOf(entry, "postcode"), *point, textOf(entry, "city"),
                                   textOf(entry, "state"), textOf(entry, "country"),
                                   textOf(entry, "countryCode")});
    }
    for (const Json& entry : listOf("places")) {
        std::optional<Point> point = pointOf(entry, "lat", "lon");
        const QString osmType = textOf(entry, "osmType");
        // One character exactly, because at(0) below takes it as the type. Which letter it is goes
        // unchecked.
        if (!point || osmType.size() != 1 || !entry.value("id", Json()).is_number_integer())
            return fail(QStringLiteral("a place needs id, osmType, lat and lon"));
        fixture.places.push_back({entry["id"].get<qint64>(), osmType.at(0), textOf(entry, "key"),
                                  textOf(entry, "value"), textOf(entry, "type"), textOf(entry, "name"),
                                  *point});
    }
    // Nodes have to be read before ways, since a way finds its points by looking up node ids in
    // the finished list.
    for (const Json& entry : listOf("nodes")) {
        std::optional<Point> point = pointOf(entry, "lat", "lon");
        if (!point || !entry.value("id", Json()).is_number_integer())
            return fail(QStringLiteral("a node needs id, lat and lon"));
        // Missing tags become an empty object; the check below rejects tags that are present but
        // of another type.
        OsmNode node{entry["id"].get<qint64>(), *point, entry.value("tags", Json::object())};
        if (!node.tags.is_object())
            return fail(QStringLiteral("node %1 has tags that are not an object").arg(node.id));
        fixture.nodes.push_back(std::move(node));
    }
    for (const Json& entry : listOf("ways")) {
        if (!entry.value("id", Json()).is_number_integer() || !entry.value("nodes", Json()).is_array())
            return fail(QStringLiteral("a way needs id and nodes"));
        OsmWay way{entry["id"].get<qint64>(), {}, {}, entry.value("tags", Json::object())};
        // Ids and points are filled in step, so equal indexes mean the same node. A closed way
        // lists its first node again at the end. One unknown id fails the whole fixture.
        for (const Json& id : entry["nodes"]) {
            const OsmNode* node = id.is_number_integer() ? fixture.node(id.get<qint64>()) : nullptr;
            if (!node)
                return fail(QStringLiteral("way %1 names a node that is not there").arg(way.id));
            way.nodeIds.push_back(node->id);
            way.points.push_back(node->point);
        }
        if (way.points.empty() || !way.tags.is_object())
            return fail(QStringLiteral("way %1 has no nodes or bad tags").arg(way.id));
        fixture.ways.push_back(std::move(way));
    }
    // Runs once the lists are full, because a growing vector may move its elements and break the
    // pointers taken here. Moving the fixture out afterwards keeps the vectors' storage, so the
    // pointers survive.
    fixture.deriveFeatures();
    return fixture;
}

// A linear scan in which the first of several equal ids wins. The pointer is good while the node
// list stays unchanged.
const OsmNode* Fixture::node(qint64 id) const {
    auto it = std::find_if(nodes.begin(), nodes.end(), [&](const OsmNode& node) { return node.id == id; });
    return it == nodes.end() ? nullptr : &*it;
}

QString Fixture::mainPostcode() const {
    return postcodes.empty() ? QString() : postcodes.front().postcode;
}

const Feature* Fixture::nearestStreet(Point from, double metres) const {
    const Feature* best = nullptr;
    // Starts at the limit, and the test below includes equality: with a limit of 50, a street at
    // exactly 50 metres counts and one at 50.1 does not. Of two equally near streets the later one
    // wins.
    double bestDistance = metres;
    for (const Feature& feature : features) {
        if (feature.kind != Feature::Kind::street)
            continue;
        if (const double distance = feature.metresFrom(from); distance <= bestDistance) {
            bestDistance = distance;
            best = &feature;
        }
    }
    return best;
}

// Gives each node or way at most one feature, by the first test that fits. It appends without
// clearing, so a second call would double the list.
void Fixture::deriveFeatures() {
    auto isBusiness = [](const Json& tags) {
        if (tagOf(tags, "name").trimmed().isEmpty())
            return false;
        return std::any_of(businessKeys().begin(), businessKeys().end(),
                           [&](const char* key) { return !tagOf(tags, key).isEmpty(); });
    };
    for (const OsmNode& node : nodes) {
        // Business is tested before house number, so a named shop with an address is listed as a
        // business.
        if (isBusiness(node.tags))
            features.push_back({Feature::Kind::business, QChar('N'), node.id, node.point, node.tags});
        else if (!tagOf(node.tags, "addr:housenumber").isEmpty())
            features.push_back({Feature::Kind::house, QChar('N'), node.id, node.point, node.tags});
    }
    for (const OsmWay& way : ways) {
        const bool named = !tagOf(way.tags, "name").trimmed().isEmpty();
        if (!tagOf(way.tags, "highway").isEmpty()) {
            // An unnamed road is dropped here and is not tried as a business or a building.
            if (!named)
                continue;
            // The middle by point count, not by length. Five points give index 2; four give the
            // mean of indexes 1 and 2. Parsing rejects ways without points, so an even count is at
            // least 2.
            const Point middle = way.points.size() % 2 == 1
                                     ? way.points[way.points.size() / 2]
                                     : Point{(way.points[way.points.size() / 2 - 1].lat +
                                              way.points[way.points.size() / 2].lat) /
                                                 2,
                                             (way.points[way.points.size() / 2 - 1].lon +
                                              way.points[way.points.size() / 2].lon) /
                                                 2};
            features.push_back({Feature::Kind::street, QChar('W'), way.id, middle, way.tags, &way});
        } else if (isBusiness(way.tags)) {
            features.push_back({Feature::Kind::business, QChar('W'), way.id, way.center(), way.tags, &way});
        } else if (!tagOf(way.tags, "building").isEmpty() &&
                   (named || !tagOf(way.tags, "addr:housenumber").isEmpty())) {
            features.push_back({Feature::Kind::house, QChar('W'), way.id, way.center(), way.tags, &way});
        }
    }
    // Places get empty tags; their name and type are reached through the place pointer.
    for (const AreaPlace& place : places)
        features.push_back(
            {Feature::Kind::place, place.osmType, place.id, place.point, Json::object(), nullptr, &place});
}

} // namespace geo_standin
