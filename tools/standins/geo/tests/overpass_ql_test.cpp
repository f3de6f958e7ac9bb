/*
 * Checks the Overpass QL subset by parsing query strings with parseQl and running them with runQl
 * over a tiny area written out in the test. One test compares which elements are selected and in
 * what order, one looks at the fields each kind of out prints, and one feeds in queries that must
 * be refused with an error text. The expected ids and coordinates all depend on the numbers in
 * smallArea, so a change there touches every expectation.
 */
#include "tools/standins/geo/overpass_ql.h"

#include <gtest/gtest.h>

namespace geo_standin {
namespace {

// Node 2 lies about 111 m north of node 1 and node 3 about 1.1 km north. Nodes 4, 5 and 6 carry no
// tags and only shape the two ways along latitude 50, where 0.001 degrees of longitude is about 72
// m.
Fixture smallArea() {
    QString error;
    std::optional<Fixture> fixture = Fixture::parse(*platform::parseJson(QByteArray(R"({
        "nodes": [
            {"id": 1, "lat": 50.0, "lon": 0.0, "tags": {"shop": "bakery", "name": "Crumb"}},
            {"id": 2, "lat": 50.001, "lon": 0.0, "tags": {"addr:housenumber": "2", "addr:street": "High Street"}},
            {"id": 3, "lat": 50.01, "lon": 0.0, "tags": {"amenity": "cafe", "name": "Far Cafe"}},
            {"id": 4, "lat": 50.0, "lon": -0.001},
            {"id": 5, "lat": 50.0, "lon": 0.001},
            {"id": 6, "lat": 50.0, "lon": 0.02}
        ],
        "ways": [
            {"id": 10, "nodes": [4, 5, 6], "tags": {"highway": "residential", "name": "High Street"}},
            {"id": 11, "nodes": [4, 5], "tags": {"highway": "footway"}}
        ]})")),
                                                    &error);
    EXPECT_TRUE(fixture) << error.toStdString();
    return std::move(*fixture);
}

// Shortens each element to its type's first letter and its id, such as n1 or w10, keeping the
// result order so that comparisons check order too.
std::vector<std::string> idsOf(const Json& elements) {
    std::vector<std::string> ids;
    for (Json element : elements)
        ids.push_back(element["type"].get<std::string>().substr(0, 1) +
                      std::to_string(element["id"].get<qint64>()));
    return ids;
}

TEST(OverpassQl, SelectsByTypeAroundAndTags) {
    const Fixture fixture = smallArea();
    // The != and !~ filters also accept elements without the tag, hence the extra [name].
    // Longitude 0.01 is over 600 m from any node of way 10, so only distance to the segment
    // between nodes 5 and 6 can select it within 10 m. A union drops duplicates and lists nodes
    // before ways: n2, w10 and w11 cut by "out 2" leave n2 and w10. Two out statements append
    // their results in turn.
    const struct {
        const char* query;
        std::vector<std::string> ids;
    } cases[] = {
        {"[out:json];node[shop];out;", {"n1"}},
        {"[out:json];node[\"shop\"=\"bakery\"];out;", {"n1"}},
        {"[out:json];node[shop=butcher];out;", {}},
        {"[out:json];node[name!=\"Crumb\"][name];out;", {"n3"}},
        {"[out:json];node[name~\"^f\",i];out;", {"n3"}},
        {"[out:json];node[name~\"^f\"];out;", {}},
        {"[out:json];node[name!~\"Far\"][name];out;", {"n1"}},
        {"[out:json];nwr[!name][highway];out;", {"w11"}},
        {"[out:json];node(around:200,50.0,0.0)[~\"^(shop|amenity)$\"~\".\"];out;", {"n1"}},
        {"[out:json];node(around:2000,50.0,0.0)[~\"^(shop|amenity)$\"~\".\"];out;", {"n1", "n3"}},
        {"[out:json];way(around:10,50.0,0.01)[highway];out;", {"w10"}}, // near the middle of a segment
        {"[out:json];way(around:10,50.0,0.03)[highway];out;", {}},
        {"[out:json];way[highway~\"^(residential|service)$\"][name];out;", {"w10"}},
        {"[out:json];nwr(49.999,-0.0005,50.0015,0.0005);out;", {"n1", "n2"}},
        {"[out:json][timeout:8];(node[shop];way[name];node[shop];);out;", {"n1", "w10"}},
        {"[out:json];(way[highway];node[\"addr:housenumber\"];);out 2;", {"n2", "w10"}},
        {"[out:json];node[shop];out;way[highway=footway];out;", {"n1", "w11"}},
        {"/* comment */ [out:json];\n// line comment\nnode [ shop ] ;\nout ;", {"n1"}},
    };
    for (const auto& c : cases) {
        QString error;
        const std::optional<QlQuery> query = parseQl(QString::fromUtf8(c.query), &error);
        ASSERT_TRUE(query) << c.query << ": " << error.toStdString();
        EXPECT_EQ(idsOf(runQl(*query, fixture)), c.ids) << c.query;
    }
}

TEST(OverpassQl, PrintsWhatOutAsksFor) {
    const Fixture fixture = smallArea();
    auto run = [&](const char* text) {
        QString error;
        const std::optional<QlQuery> query = parseQl(QString::fromUtf8(text), &error);
        // ASSERT_TRUE cannot be used in a lambda that returns a value, so a failed parse is
        // recorded and an empty array returned.
        EXPECT_TRUE(query) << error.toStdString();
        return query ? runQl(*query, fixture) : Json::array();
    };
    Json body = run("[out:json];node[shop];out body;")[0];
    EXPECT_DOUBLE_EQ(body["lat"].get<double>(), 50.0);
    EXPECT_EQ(body["tags"]["name"], "Crumb");

    Json plain = run("[out:json];way[name];out;")[0];
    EXPECT_EQ(plain["nodes"], Json::array({4, 5, 6}));
    EXPECT_FALSE(plain.contains("center"));
    EXPECT_FALSE(plain.contains("geometry"));

    Json center = run("[out:json];way[name];out tags center;")[0];
    EXPECT_FALSE(center.contains("nodes"));
    EXPECT_DOUBLE_EQ(center["center"]["lat"].get<double>(), 50.0);
    // The centre is the middle of the bounding box, 0.0095 here; the mean of the three nodes would
    // be about 0.0067.
    EXPECT_DOUBLE_EQ(center["center"]["lon"].get<double>(), (-0.001 + 0.02) / 2);
    EXPECT_EQ(center["tags"]["name"], "High Street");

    Json tagsOnlyNode = run("[out:json];node[shop];out tags;")[0];
    EXPECT_FALSE(tagsOnlyNode.contains("lat"));
    // For a node, center brings back its own lat and lon, which tags alone leaves out.
    Json centredNode = run("[out:json];node[shop];out tags center;")[0];
    EXPECT_DOUBLE_EQ(centredNode["lat"].get<double>(), 50.0);

    Json skeleton = run("[out:json];node[shop];out skel;")[0];
    EXPECT_FALSE(skeleton.contains("tags"));

    // Points outside the box after geom come as null; the way is still printed whole otherwise.
    Json clipped = run("[out:json];way[name];out geom(49.9,-0.01,50.1,0.01);")[0];
    ASSERT_EQ(clipped["geometry"].size(), 3u);
    EXPECT_DOUBLE_EQ(clipped["geometry"][0]["lon"].get<double>(), -0.001);
    EXPECT_TRUE(clipped["geometry"][2].is_null());
    // Node 6 at 0.02 lies east of the box, so its point is null, yet the bounds still cover the
    // whole way.
    EXPECT_DOUBLE_EQ(clipped["bounds"]["maxlon"].get<double>(), 0.02);
}

TEST(OverpassQl, RefusesWhatItDoesNotKnow) {
    // Each text breaks one rule, such as a missing out, an unclosed bracket, an invalid regular
    // expression or a box given without geom.
    for (const char* text :
         {"", "[out:json];", "[out:json];node[shop];", "[out:json];node[shop]out;",
          "[out:json];rel[name];out;", "[out:json];node[shop;out;", "[out:json];node[\"shop];out;",
          "[out:json];node(around:10,50);out;", "[out:json];node[name~\"(\"];out;",
          "[out:json];node[shop];out fancy;", "[out:json];node[shop];out (1,2,3,4);",
          "[colour:blue];node;out;", "[out:json];(node[shop];out;", "[out:json];node[!shop=x];out;"}) {
        QString error;
        EXPECT_FALSE(parseQl(QString::fromUtf8(text), &error)) << text;
        EXPECT_FALSE(error.isEmpty()) << text;
    }
    // Leaving out the [out:json] setting is no parse error; the caller learns from outJson that
    // JSON was not requested.
    QString error;
    const std::optional<QlQuery> xml = parseQl(QStringLiteral("node[shop];out;"), &error);
    ASSERT_TRUE(xml);
    EXPECT_FALSE(xml->outJson);
}

} // namespace
} // namespace geo_standin
