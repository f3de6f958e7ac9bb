/*
 * Turns the fixture's drivable ways into a graph and finds quickest paths through it. The
 * constructor gives each node of those ways one vertex, cuts stretches where two streets cross,
 * then ties loose ends to a street nearby. Edges come last, because a stretch can be split only
 * once all its cuts are known. Crossings and gaps are worked out in a flat frame in metres, while
 * edge lengths come from metresBetween. The public methods only read the finished graph:
 * nearestVertex turns a point into a vertex index, and quickest runs Dijkstra's search between two
 * such indexes.
 */
#include "tools/standins/geo/road_network.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <queue>

namespace geo_standin {

namespace {

// Ends of streets this close to another street are joined to it.
constexpr double kJoinGapMetres = 50;

bool carMayUse(const Json& tags) {
    const QString highway = tagOf(tags, "highway");
    static const QStringList closed = {QStringLiteral("footway"),    QStringLiteral("path"),
                                       QStringLiteral("cycleway"),   QStringLiteral("steps"),
                                       QStringLiteral("pedestrian"), QStringLiteral("bridleway")};
    // A way whose highway tag comes back empty is refused too, so other mapped outlines do not
    // become streets.
    return !highway.isEmpty() && !closed.contains(highway);
}

// Assumed speed in km/h by class of street. A class not named here, such as primary or trunk, gets
// 50.
double speedOf(const Json& tags) {
    const QString highway = tagOf(tags, "highway");
    if (highway == u"living_street")
        return 10;
    if (highway == u"service")
        return 15;
    if (highway == u"residential" || highway == u"unclassified")
        return 30;
    if (highway == u"tertiary" || highway == u"secondary")
        return 40;
    return 50;
}

// A flat frame in metres around the area, where crossings and gaps are found.
struct RoadFrame {
    double lat0 = 0;
    double cosLat0 = 1;

    // Longitude shrinks with the cosine of the latitude: at 53.96° cosLat0 is about 0.588, so
    // 0.001° is about 65.5 m east, against 111.3 m north. One cosine for the whole area keeps
    // straight stretches straight.
    double x(Point p) const { return p.lon * cosLat0 * 111'320.0; }
    double y(Point p) const { return p.lat * 111'320.0; }
};

// A point to be put on a street between two of its nodes, at `t` along that stretch.
struct RoadCut {
    // Fraction of the stretch, 0 at its first node and 1 at its second.
    double t = 0;
    int vertex = 0;
};

// One drivable way while the graph is built. Its vertices and cuts hold indexes into the network's
// vertices, and cuts has one entry fewer than vertices.
struct RoadStreet {
    std::vector<int> vertices;
    // Cuts per stretch (stretch i runs from vertex i to vertex i + 1).
    std::vector<std::vector<RoadCut>> cuts;
    QString name;
    double speedKmh = 30;
};

} // namespace

// Both vectors grow together, so the returned index fits either. Growing may move the vertices, so
// hold no reference into them across a call.
int RoadNetwork::addVertex(Point point) {
    _vertices.push_back({point});
    _leaving.emplace_back();
    return int(_vertices.size()) - 1;
}

// Lays the street both ways, as two directed edges with neighbouring indexes and the same length
// and time.
void RoadNetwork::addEdge(int from, int to, const QString& street, double speedKmh) {
    if (from == to)
        return;
    const double metres = metresBetween(_vertices[std::size_t(from)].point, _vertices[std::size_t(to)].point);
    // Dividing km/h by 3.6 gives metres per second: 100 m at 30 km/h takes 100 / 8.33 = 12 s.
    const double seconds = metres / (speedKmh / 3.6);
    for (const auto& [a, b] : {std::pair{from, to}, std::pair{to, from}}) {
        _edges.push_back({a, b, metres, seconds, street});
        _leaving[std::size_t(a)].push_back(int(_edges.size()) - 1);
    }
}

RoadNetwork::RoadNetwork(const Fixture& fixture) {
    QHash<qint64, int> byNode;
    std::vector<RoadStreet> streets;
    for (const OsmWay& way : fixture.ways) {
        // At least two points are needed for one stretch; the unsigned size() - 1 below would wrap
        // on an empty street.
        if (!carMayUse(way.tags) || way.points.size() < 2)
            continue;
        RoadStreet street;
        street.name = tagOf(way.tags, "name");
        street.speedKmh = speedOf(way.tags);
        for (std::size_t i = 0; i < way.nodeIds.size(); ++i) {
            // Streets that share a node id get the same vertex here, which is what joins them.
            auto known = byNode.find(way.nodeIds[i]);
            if (known == byNode.end())
                known = byNode.insert(way.nodeIds[i], addVertex(way.points[i]));
            street.vertices.push_back(*known);
        }
        street.cuts.resize(street.vertices.size() - 1);
        streets.push_back(std::move(street));
    }
    if (_vertices.empty())
        return;
    RoadFrame frame;
    for (const Vertex& vertex : _vertices)
        frame.lat0 += vertex.point.lat / double(_vertices.size());
    frame.cosLat0 = std::cos(frame.lat0 * std::numbers::pi / 180.0);
    // Gives a copy, so the points stay valid when addVertex below makes the vertex list move.
    auto pointAt = [&](int vertex) { return _vertices[std::size_t(vertex)].point; };

    // Crossings of stretches of two different streets.
    for (std::size_t s = 0; s < streets.size(); ++s) {
        // Starting at s + 1 handles each pair of streets once, so a crossing gets a single vertex
        // shared by both.
        for (std::size_t o = s + 1; o < streets.size(); ++o) {
            for (std::size_t i = 0; i + 1 < streets[s].vertices.size(); ++i) {
                for (std::size_t j = 0; j + 1 < streets[o].vertices.size(); ++j) {
                    const Point a = pointAt(streets[s].vertices[i]), b = pointAt(streets[s].vertices[i + 1]);
                    const Point c = pointAt(streets[o].vertices[j]), d = pointAt(streets[o].vertices[j + 1]);
                    const double rx = frame.x(b) - frame.x(a), ry = frame.y(b) - frame.y(a);
                    const double sx = frame.x(d) - frame.x(c), sy = frame.y(d) - frame.y(c);
                    // Cross product of the two directions. Near zero the stretches are parallel or
                    // one has no length, and the divisions below would have no usable result.
                    const double across = rx * sy - ry * sx;
                    if (std::abs(across) < 1e-9)
                        continue;
                    const double qx = frame.x(c) - frame.x(a), qy = frame.y(c) - frame.y(a);
                    // Solves a + t·r = c + u·s. With a (0,0), b (10,0), c (4,-5), d (4,5), across
                    // is 100, t is 40 / 100 = 0.4 and u is 50 / 100 = 0.5, so they meet at (4,0).
                    const double t = (qx * sy - qy * sx) / across;
                    const double u = (qx * ry - qy * rx) / across;
                    // Shared end nodes already join; only crossings strictly inside both stretches count.
                    if (t <= 1e-9 || t >= 1 - 1e-9 || u <= 1e-9 || u >= 1 - 1e-9)
                        continue;
                    // The frame only scales degrees, so the same t can be applied to latitude and
                    // longitude directly.
                    const int vertex = addVertex({a.lat + t * (b.lat - a.lat), a.lon + t * (b.lon - a.lon)});
                    streets[s].cuts[i].push_back({t, vertex});
                    streets[o].cuts[j].push_back({u, vertex});
                }
            }
        }
    }

    // Loose ends: joined to the nearest point of another street within the gap.
    std::vector<int> uses(_vertices.size(), 0);
    // Counts how often streets use each vertex. An end counted more than once already joins
    // something, or closes its own street into a ring, and needs no link.
    for (const RoadStreet& street : streets) {
        for (int vertex : street.vertices)
            ++uses[std::size_t(vertex)];
        for (const auto& stretch : street.cuts) {
            for (const RoadCut& cut : stretch)
                ++uses[std::size_t(cut.vertex)];
        }
    }
    struct Link {
        int from = 0;
        int to = 0;
        std::size_t street = 0;
    };
    std::vector<Link> links;
    for (std::size_t s = 0; s < streets.size(); ++s) {
        for (const int end : {streets[s].vertices.front(), streets[s].vertices.back()}) {
            if (uses[std::size_t(end)] > 1)
                continue;
            const Point p = pointAt(end);
            double best = kJoinGapMetres;
            std::optional<std::pair<std::size_t, std::size_t>> where;
            double bestT = 0;
            for (std::size_t o = 0; o < streets.size(); ++o) {
                if (o == s)
                    continue;
                for (std::size_t j = 0; j + 1 < streets[o].vertices.size(); ++j) {
                    const Point c = pointAt(streets[o].vertices[j]), d = pointAt(streets[o].vertices[j + 1]);
                    const double sx = frame.x(d) - frame.x(c), sy = frame.y(d) - frame.y(c);
                    const double length = sx * sx + sy * sy;
                    // Projects the end onto the stretch and clamps to its two nodes. A stretch of
                    // no length would divide by zero, so its first node is taken.
                    const double t =
                        length == 0
                            ? 0
                            : std::clamp(((frame.x(p) - frame.x(c)) * sx + (frame.y(p) - frame.y(c)) * sy) /
                                             length,
                                         0.0, 1.0);
                    const double dx = frame.x(c) + t * sx - frame.x(p), dy = frame.y(c) + t * sy - frame.y(p);
                    // Strictly less, so an end exactly 50 m away stays loose, and of equal gaps
                    // the first found is kept.
                    if (const double gap = std::hypot(dx, dy); gap < best) {
                        best = gap;
                        where = std::pair{o, j};
                        bestT = t;
                    }
                }
            }
            if (!where)
                continue;
            auto& [o, j] = *where;
            const Point c = pointAt(streets[o].vertices[j]), d = pointAt(streets[o].vertices[j + 1]);
            int target = 0;
            // At either end of the stretch the existing node is reused, so no second vertex is put
            // on the same spot.
            if (bestT <= 1e-9) {
                target = streets[o].vertices[j];
            } else if (bestT >= 1 - 1e-9) {
                target = streets[o].vertices[j + 1];
            } else {
                target = addVertex({c.lat + bestT * (d.lat - c.lat), c.lon + bestT * (d.lon - c.lon)});
                streets[o].cuts[j].push_back({bestT, target});
            }
            // Only noted for now. The link later takes the name and speed of the street whose end
            // was loose.
            links.push_back({end, target, s});
        }
    }

    for (const RoadStreet& street : streets) {
        for (std::size_t i = 0; i + 1 < street.vertices.size(); ++i) {
            std::vector<RoadCut> cuts = street.cuts[i];
            // Cuts were added in the order they were found. Sorted, cuts at 0.7 and 0.2 on stretch
            // A–B give the edges A–0.2, 0.2–0.7 and 0.7–B.
            std::sort(cuts.begin(), cuts.end(), [](const RoadCut& l, const RoadCut& r) { return l.t < r.t; });
            int previous = street.vertices[i];
            for (const RoadCut& cut : cuts) {
                addEdge(previous, cut.vertex, street.name, street.speedKmh);
                previous = cut.vertex;
            }
            addEdge(previous, street.vertices[i + 1], street.name, street.speedKmh);
        }
    }
    for (const Link& link : links)
        addEdge(link.from, link.to, streets[link.street].name, streets[link.street].speedKmh);
}

// Looks at every vertex. One exactly `metres` away still counts, and of equally near ones the last
// wins.
std::optional<int> RoadNetwork::nearestVertex(Point point, double metres) const {
    std::optional<int> best;
    double bestMetres = metres;
    for (std::size_t i = 0; i < _vertices.size(); ++i) {
        if (const double distance = metresBetween(_vertices[i].point, point); distance <= bestMetres) {
            bestMetres = distance;
            best = int(i);
        }
    }
    return best;
}

// `from` and `to` must be valid vertex indexes and `penalty` must not be negative. `avoid` names
// directed edges, so the opposite direction keeps its normal cost unless it is named too. When
// both ends are the same, the path has one vertex and no edges.
std::optional<RoadNetwork::Path> RoadNetwork::quickest(int from, int to, const std::vector<int>& avoid,
                                                       double penalty) const {
    const double infinity = std::numeric_limits<double>::infinity();
    std::vector<double> cost(_vertices.size(), infinity);
    std::vector<int> through(_vertices.size(), -1);
    using Item = std::pair<double, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> queue;
    cost[std::size_t(from)] = 0;
    queue.push({0, from});
    while (!queue.empty()) {
        const auto [reached, vertex] = queue.top();
        queue.pop();
        // A vertex is queued again whenever a cheaper way to it is found; its older, dearer
        // entries are dropped here.
        if (reached > cost[std::size_t(vertex)])
            continue;
        // Times are not negative, so the first current entry taken for `to` is already its lowest
        // cost.
        if (vertex == to)
            break;
        for (const int index : _leaving[std::size_t(vertex)]) {
            const Edge& edge = _edges[std::size_t(index)];
            const bool avoided = std::find(avoid.begin(), avoid.end(), index) != avoid.end();
            const double next = reached + edge.seconds * (avoided ? penalty : 1);
            if (next < cost[std::size_t(edge.to)]) {
                cost[std::size_t(edge.to)] = next;
                through[std::size_t(edge.to)] = index;
                queue.push({next, edge.to});
            }
        }
    }
    if (cost[std::size_t(to)] == infinity)
        return std::nullopt;
    Path path;
    // Walks back along the edge that reached each vertex, then turns both lists round. The result
    // has one vertex more than edges, and edge i leads from vertex i to vertex i + 1.
    for (int vertex = to; vertex != from;) {
        const int edge = through[std::size_t(vertex)];
        path.edges.push_back(edge);
        path.vertices.push_back(vertex);
        vertex = _edges[std::size_t(edge)].from;
    }
    path.vertices.push_back(from);
    std::reverse(path.vertices.begin(), path.vertices.end());
    std::reverse(path.edges.begin(), path.edges.end());
    return path;
}

} // namespace geo_standin
