/*
 * Checks the static functions of AddressFinder that turn JSON from the geocoder and from Overpass
 * into hits and street points, and those that build the query text, without any network or event
 * loop. Small builders make the elements, mostly around one postcode centre in York, and each test
 * compares the result with written-out values. The order of results matters as much as their
 * content, since the lists are compared in sequence.
 */
#include "harlune_ui/ui/address_picker/address_finder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace harlune::ui {
namespace {

Json parsed(const char* text) {
    return Json::parse(text);
}

TEST(AddressHitOf, kindsTitlesAndAddresses) {
    // The postcode is an input, handed to hitOf beside the properties; the four strings after it
    // are the expected result.
    struct Case {
        const char* name;
        const char* properties;
        QString postcode;
        QString kind;
        QString title;
        QString subtitle;
        QString address;
    };
    // The address is put together differently by kind. A business with a street line leaves its
    // name out ("6 St Helen's Square, York, YO1 8QP"), while a named house keeps it in front ("Bar
    // Convent, 17 Blossom Street, York"). Without a line, the name takes the line's place. Area
    // parts that repeat each other or the title are dropped: district York and city York give one
    // "York", and a village named like the title gives none. A value that is blank or not a
    // string, such as the city 7, counts as missing.
    const Case cases[] = {
        {"street by type",
         R"({"type":"street","name":"Micklegate","city":"York","postcode":"YO1 6JX"})",
         {},
         "street",
         "Micklegate",
         "York, YO1 6JX",
         "Micklegate, York, YO1 6JX"},
        {"highway without a name takes the street",
         R"({"osm_key":"highway","type":"road","street":"Skeldergate"})",
         {},
         "street",
         "Skeldergate",
         "",
         "Skeldergate"},
        {"highway typed as a house is not a street",
         R"({"osm_key":"highway","type":"house","housenumber":"3","street":"Skeldergate"})",
         {},
         "house",
         "3 Skeldergate",
         "",
         "3 Skeldergate"},
        {"named shop",
         R"({"osm_key":"shop","type":"house","name":"Bettys","housenumber":"6","street":"St Helen's Square","city":"York","postcode":"YO1 8QP"})",
         {},
         "business",
         "Bettys",
         "6 St Helen's Square, York, YO1 8QP",
         "6 St Helen's Square, York, YO1 8QP"},
        {"named shop without a line",
         R"({"osm_key":"amenity","name":"Bettys","city":"York"})",
         {},
         "business",
         "Bettys",
         "York",
         "Bettys, York"},
        {"named building",
         R"({"osm_key":"building","type":"house","name":"Bar Convent","housenumber":"17","street":"Blossom Street","city":"York"})",
         {},
         "house",
         "Bar Convent",
         "17 Blossom Street, York",
         "Bar Convent, 17 Blossom Street, York"},
        {"named place house",
         R"({"osm_key":"place","type":"house","name":"Rose Cottage","city":"York"})",
         {},
         "house",
         "Rose Cottage",
         "York",
         "Rose Cottage, York"},
        {"name equal to the line is a house",
         R"({"name":"12 Micklegate","housenumber":"12","street":"Micklegate","city":"York"})",
         {},
         "house",
         "12 Micklegate",
         "York",
         "12 Micklegate, York"},
        {"name equal to the street alone is a place",
         R"({"name":"Micklegate","street":"Micklegate","osm_key":"building"})",
         {},
         "place",
         "Micklegate",
         "",
         "Micklegate"},
        {"number and street",
         R"({"housenumber":" 4 ","street":"Toft Green","town":"York"})",
         {},
         "house",
         "4 Toft Green",
         "York",
         "4 Toft Green, York"},
        {"only a name is a business",
         R"({"name":"Dringhouses","village":"Dringhouses","district":"York"})",
         {},
         "business",
         "Dringhouses",
         "York",
         "Dringhouses, York"},
        {"passed postcode fills in", R"({"housenumber":"2","street":"Toft Green"})", "YO1 7HH", "house",
         "2 Toft Green", "YO1 7HH", "2 Toft Green, YO1 7HH"},
        {"own postcode wins over the passed one",
         R"({"housenumber":"2","street":"Toft Green","postcode":"YO1 6AA"})", "YO1 7HH", "house",
         "2 Toft Green", "YO1 6AA", "2 Toft Green, YO1 6AA"},
        {"district, city and postcode once each",
         R"({"housenumber":"1","street":"Tanner Row","district":"York","city":"York","postcode":"YO1 6JB"})",
         {},
         "house",
         "1 Tanner Row",
         "York, YO1 6JB",
         "1 Tanner Row, York, YO1 6JB"},
        {"city before town and village",
         R"({"street":"Fishergate","city":"York","town":"Fulford","village":"Heslington"})",
         {},
         "place",
         "Fishergate",
         "York",
         "Fishergate, York"},
        {"blank values count as missing",
         R"({"name":"  ","housenumber":"","street":"Nunnery Lane","city":7})",
         {},
         "place",
         "Nunnery Lane",
         "",
         "Nunnery Lane"},
        {"street title not repeated in its area",
         R"({"type":"street","name":"York","city":"York"})",
         {},
         "street",
         "York",
         "",
         "York"},
    };
    for (const Case& c : cases) {
        // The position comes from the arguments and not from the properties, so it is the same for
        // all the cases and must come out exactly as passed in.
        const std::optional<AddressHit> hit =
            AddressFinder::hitOf(parsed(c.properties), 53.9, -1.08, c.postcode);
        // The lines below read through the optional, so a missing hit has to end the test here.
        ASSERT_TRUE(hit.has_value()) << c.name;
        EXPECT_EQ(hit->kind, c.kind) << c.name;
        EXPECT_EQ(hit->title, c.title) << c.name;
        EXPECT_EQ(hit->subtitle, c.subtitle) << c.name;
        EXPECT_EQ(hit->place.address, c.address) << c.name;
        EXPECT_EQ(hit->place.lat, 53.9) << c.name;
        EXPECT_EQ(hit->place.lng, -1.08) << c.name;
    }
}

// A city, a postcode or a house number alone is not enough for a hit, and neither is a street type
// with nothing to call it by. The last two inputs are valid JSON but not objects; they must give
// no hit as well.
TEST(AddressHitOf, noHitWithoutANameOrStreet) {
    const char* cases[] = {
        R"({"type":"street","city":"York"})",
        R"({"osm_key":"highway","type":"road","housenumber":"4"})",
        R"({"city":"York","postcode":"YO1 7HH"})",
        R"({})",
        R"([1,2])",
        R"("text")",
    };
    for (const char* properties : cases)
        EXPECT_FALSE(AddressFinder::hitOf(parsed(properties), 1, 2).has_value()) << properties;
}

TEST(AddressHitOf, markupAndOddTextStayPlainText) {
    const std::optional<AddressHit> hit = AddressFinder::hitOf(
        parsed(R"({"name":"<b>Café</b> \u2603","street":"A\u0000B","osm_key":"shop"})"), 1, 2);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->title, QStringLiteral("<b>Café</b> ☃"));
    // The zero character sits in the middle of the street name. A conversion that took the text as
    // a C string would stop there and give just "A".
    EXPECT_EQ(hit->subtitle, QString(QStringLiteral("A") + QChar(0) + QStringLiteral("B")));
}

// Area, latitude, longitude and postcode. The area may be empty, which other tests here use for a
// postcode without one.
PostcodeCentre yorkCentre() {
    return {QStringLiteral("York"), 53.959, -1.081, QStringLiteral("YO1 7HH")};
}

// A node carries its position directly, unlike a way, which the tests below give a "center" or a
// "geometry". The default position is that of yorkCentre().
Json element(Json tags, double lat = 53.959, double lon = -1.081) {
    return Json{{"type", "node"}, {"lat", lat}, {"lon", lon}, {"tags", std::move(tags)}};
}

QStringList shapeTitles(const std::vector<AddressHit>& hits) {
    QStringList out;
    for (const AddressHit& hit : hits)
        out << hit.title;
    return out;
}

// The elements are listed out of order on purpose. Named ones come first, by name. House numbers
// follow by value and not as text, so 2 and 2a stand before 10, and the two number tens are
// ordered by street: Barker Lane before Toft Green. The element whose name only repeats its street
// is not taken for a business and ends up last.
TEST(AddressHousesFrom, businessesFirstThenNumbersThenNames) {
    const Json elements = Json::array({
        element({{"addr:housenumber", "10"}, {"addr:street", "Toft Green"}}),
        element({{"name", "Rose House"}, {"addr:street", "Toft Green"}, {"building", "yes"}}),
        element({{"addr:housenumber", "2"}, {"addr:street", "Toft Green"}}),
        element({{"name", "Zed Books"},
                 {"shop", "books"},
                 {"addr:housenumber", "5"},
                 {"addr:street", "Toft Green"}}),
        element({{"addr:housenumber", "2a"}, {"addr:street", "Toft Green"}}),
        element({{"name", "Acorn Café"}, {"amenity", "cafe"}, {"addr:street", "Toft Green"}}),
        element({{"addr:housenumber", "10"}, {"addr:street", "Barker Lane"}}),
        element({{"name", "Toft Green"}, {"addr:street", "Toft Green"}}, 53.9592),
    });
    const std::vector<AddressHit> hits = AddressFinder::housesFrom(elements, yorkCentre());
    EXPECT_EQ(shapeTitles(hits),
              (QStringList{"Acorn Café", "Rose House", "Zed Books", "2 Toft Green", "2a Toft Green",
                           "10 Barker Lane", "10 Toft Green", "Toft Green"}));
    // Named elements count as businesses: they are what a customer would look for.
    EXPECT_EQ(hits[0].kind, "business");
    EXPECT_EQ(hits[3].kind, "house");
    // The element has neither a city nor a postcode tag; both parts come from the centre.
    EXPECT_EQ(hits[3].subtitle, "York, YO1 7HH");
    EXPECT_EQ(hits[3].place.address, "2 Toft Green, York, YO1 7HH");
}

TEST(AddressHousesFrom, skipsWhatDoesNotBelong) {
    // Only 3 and 13 may remain. Number 1 has another postcode, while "yo17hh" on number 3 equals
    // YO1 7HH once case and spacing are ignored. Number 5 is tagged as a highway, 7 and 9 lie
    // outside the range of latitude and longitude, and 11 has its latitude as a string. The
    // untagged node, the building without name or number and the plain string give nothing, and
    // the second number 3 is a duplicate.
    const Json elements = Json::array({
        element({{"addr:housenumber", "1"}, {"addr:street", "Toft Green"}, {"addr:postcode", "YO1 6AA"}}),
        element({{"addr:housenumber", "3"}, {"addr:street", "Toft Green"}, {"addr:postcode", "yo17hh"}}),
        element({{"addr:housenumber", "5"}, {"addr:street", "Toft Green"}, {"highway", "residential"}}),
        element({{"addr:housenumber", "7"}, {"addr:street", "Toft Green"}}, 200, -1.08),
        element({{"addr:housenumber", "9"}, {"addr:street", "Toft Green"}}, 53.9, -400),
        Json{{"type", "way"},
             {"center", {{"lat", "53.9"}, {"lon", -1.08}}},
             {"tags", {{"addr:housenumber", "11"}, {"addr:street", "Toft Green"}}}},
        Json{{"type", "way"},
             {"center", {{"lat", 53.9591}, {"lon", -1.0811}}},
             {"tags", {{"addr:housenumber", "13"}, {"addr:street", "Toft Green"}}}},
        Json{{"type", "node"}, {"lat", 53.9}, {"lon", -1.08}},
        element({{"addr:housenumber", "3"}, {"addr:street", "Toft Green"}}),
        element({{"building", "yes"}}),
        Json("not an element"),
    });
    const std::vector<AddressHit> hits = AddressFinder::housesFrom(elements, yorkCentre());
    EXPECT_EQ(shapeTitles(hits), (QStringList{"3 Toft Green", "13 Toft Green"}));
    // The way has no position of its own, so this one must have been read from its "center".
    EXPECT_DOUBLE_EQ(hits[1].place.lat, 53.9591);
    EXPECT_DOUBLE_EQ(hits[1].place.lng, -1.0811);
    // An answer that is not an array gives an empty list.
    EXPECT_TRUE(AddressFinder::housesFrom(Json::object(), yorkCentre()).empty());
}

// Without a street line the name leads the address and the subtitle says only where it is. An
// empty area must leave no stray comma: "The Fat Badger, YO1 9ZZ".
TEST(AddressHousesFrom, businessWithoutAStreetShowsWhere) {
    struct Case {
        const char* name;
        PostcodeCentre centre;
        QString subtitle;
        QString address;
    };
    const Case cases[] = {
        {"with an area", yorkCentre(), "York, YO1 7HH", "The Fat Badger, York, YO1 7HH"},
        {"terminated postcode, no area",
         {QString(), 53.96, -1.08, "YO1 9ZZ"},
         "YO1 9ZZ",
         "The Fat Badger, YO1 9ZZ"},
    };
    for (const Case& c : cases) {
        const Json elements = Json::array({element({{"name", "The Fat Badger"}, {"amenity", "pub"}})});
        const std::vector<AddressHit> hits = AddressFinder::housesFrom(elements, c.centre);
        ASSERT_EQ(hits.size(), 1u) << c.name;
        EXPECT_EQ(hits[0].kind, "business") << c.name;
        EXPECT_EQ(hits[0].subtitle, c.subtitle) << c.name;
        EXPECT_EQ(hits[0].place.address, c.address) << c.name;
    }
}

// The points are pairs of latitude and longitude, in that order. A null name leaves the tag out
// altogether, which is a different case from a blank name.
Json way(const char* name, std::initializer_list<std::pair<double, double>> points,
         const char* highway = "residential") {
    Json geometry = Json::array();
    for (const auto& [lat, lon] : points)
        geometry.push_back({{"lat", lat}, {"lon", lon}});
    Json tags = {{"highway", highway}};
    if (name)
        tags["name"] = name;
    return Json{{"type", "way"}, {"tags", tags}, {"geometry", geometry}};
}

TEST(AddressStreetsFrom, nearestPointPerNameNearestFirst) {
    const double lat0 = 53.959;
    const double lng0 = -1.081;
    const Json elements = Json::array({
        // Runs east-west 0.001° north of the centre, across it: its nearest point is straight north.
        way("Toft Green", {{lat0 + 0.001, lng0 - 0.002}, {lat0 + 0.001, lng0 + 0.002}}),
        // The same name again, nearer: it wins.
        way("Micklegate", {{lat0 - 0.002, lng0 - 0.001}, {lat0 - 0.002, lng0 + 0.001}}),
        way("Micklegate", {{lat0 - 0.0005, lng0 + 0.003}, {lat0 - 0.0005, lng0 + 0.004}}),
        // A later way of the same name but further away does not replace it.
        way("Micklegate", {{lat0 - 0.003, lng0}, {lat0 - 0.003, lng0 + 0.001}}),
        // One point only: the segment of zero length.
        way("Tanner Row", {{lat0 + 0.002, lng0}}),
        way(nullptr, {{lat0, lng0}}),
        way("  ", {{lat0, lng0}}),
        Json{{"type", "way"},
             {"tags", {{"name", "No Highway"}}},
             {"geometry", Json::array({{{"lat", lat0}, {"lon", lng0}}})}},
        Json{{"type", "way"}, {"tags", {{"name", "No Geometry"}, {"highway", "service"}}}},
    });
    // Measured in degrees of latitude, with longitude shrunk by cos 53.959°, about 0.588. Toft
    // Green is 0.001 away. The second Micklegate way is 0.0005 south and 0.003 × 0.588 ≈ 0.00176
    // east, so about 0.00183 away, which beats the first one at 0.002. Tanner Row, at 0.002, comes
    // last.
    const std::vector<StreetPoint> streets = AddressFinder::streetsFrom(elements, lat0, lng0);
    // The unnamed and the blank way lie right on the centre, so they would come first if they were
    // not dropped. The way without a highway tag and the one without geometry are left out too.
    ASSERT_EQ(streets.size(), 3u);
    EXPECT_EQ(streets[0].name, "Toft Green");
    // The nearest point lies between the two ends of the way, so it is calculated and not copied;
    // hence the tolerance.
    EXPECT_NEAR(streets[0].lat, lat0 + 0.001, 1e-12);
    EXPECT_NEAR(streets[0].lng, lng0, 1e-12);
    EXPECT_EQ(streets[1].name, "Micklegate");
    // The nearest end of the nearer way, east of the centre.
    EXPECT_NEAR(streets[1].lat, lat0 - 0.0005, 1e-12);
    EXPECT_NEAR(streets[1].lng, lng0 + 0.003, 1e-12);
    EXPECT_EQ(streets[2].name, "Tanner Row");
    EXPECT_NEAR(streets[2].lat, lat0 + 0.002, 1e-12);
}

TEST(AddressStreetsFrom, distancesShrinkEastWestWithLatitude) {
    // At 60° a degree of longitude is half a degree of latitude: 0.0015° east is nearer than 0.001° north.
    const Json elements = Json::array({
        way("North Road", {{60.001, 10.0}, {60.001, 10.0}}),
        way("East Road", {{60.0, 10.0015}, {60.0, 10.0015}}),
    });
    // East Road is 0.0015 × 0.5 = 0.00075 away against 0.001 for North Road; comparing plain
    // degrees would swap them. Both ways repeat one point, so their segments have no length and
    // the nearest point must still be that point.
    const std::vector<StreetPoint> streets = AddressFinder::streetsFrom(elements, 60.0, 10.0);
    ASSERT_EQ(streets.size(), 2u);
    EXPECT_EQ(streets[0].name, "East Road");
    EXPECT_NEAR(streets[0].lng, 10.0015, 1e-12);
}

TEST(AddressStreetsFrom, skipsBadPoints) {
    // The name and highway tags are fine, so only the points can rule this way out: a latitude
    // given as a string, one beyond 90° and an entry that is no object. With no usable point left,
    // the street is dropped.
    const Json elements = Json::array({
        Json{{"tags", {{"name", "Odd Lane"}, {"highway", "service"}}},
             {"geometry",
              Json::array({{{"lat", "53.9"}, {"lon", -1.0}}, {{"lat", 953.9}, {"lon", -1.0}}, Json(3)})}},
    });
    EXPECT_TRUE(AddressFinder::streetsFrom(elements, 53.9, -1.0).empty());
}

TEST(AddressQueries, housesAndStreetsQueryText) {
    // Three sets are joined: numbered elements with the postcode, named elements with the
    // postcode, and named ones of the listed kinds within 80 metres of the centre, which need not
    // carry a postcode. The output stops at 80 elements and asks for a centre, so that ways have a
    // position too. Coordinates are written with six decimals.
    EXPECT_EQ(
        AddressFinder::housesQuery(yorkCentre()),
        R"((nwr["addr:postcode"="YO1 7HH"]["addr:housenumber"];nwr["addr:postcode"="YO1 7HH"][name];)"
        R"(nwr(around:80,53.959000,-1.081000)[name][~"^(shop|amenity|office|craft|tourism|leisure|healthcare)$"~"."];);)"
        R"(out tags center 80;)");
    // Named ways within 150 metres. The box after "out geom" is south, west, north, east, and
    // reaches 0.004° of latitude and 0.008° of longitude from the centre: 53.959 − 0.004 = 53.955
    // and −1.081 − 0.008 = −1.089.
    EXPECT_EQ(
        AddressFinder::streetsQuery(53.959, -1.081),
        R"(way(around:150,53.959000,-1.081000)[highway~"^(trunk|primary|secondary|tertiary|unclassified|)"
        R"(residential|living_street|pedestrian|service|road)$"][name];out geom(53.955000,-1.089000,53.963000,-1.073000);)");
}

// The postcode stands between quotes in the query text, so a quote, backslash or line break in it
// could end or change the query. The check looks at the characters and not at the form of a
// postcode: "1234-567" passes although it is not British, while an empty text and a letter such as
// Ö are refused.
TEST(AddressQueries, onlyPlainPostcodesReachOverpass) {
    struct Case {
        QString postcode;
        bool safe;
    };
    const Case cases[] = {
        {"YO1 7HH", true},    {"yo17hh", true},    {"1234-567", true},
        {"", false},          {"YO1\"7HH", false}, {"YO1\\ 7HH", false},
        {"YO1];out;", false}, {"YO1\n7HH", false}, {"YÖ1 7HH", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AddressFinder::overpassSafe(c.postcode), c.safe) << c.postcode.toStdString();
}

// QRegularExpression::match() finds a match anywhere in the text, so the pattern itself has to be
// tied to both ends. That is why a leading space or one letter too many fails, and text must be
// trimmed before it is tested. Case does not matter, and the gap may be missing or more than one
// space wide.
TEST(AddressFinderPatterns, ukPostcode) {
    struct Case {
        QString text;
        bool matches;
    };
    const Case cases[] = {
        {"YO1 7HH", true}, {"yo1 7hh", true}, {"SW1A1AA", true},  {"M1 1AE", true},    {"EC1A  1BB", true},
        {"75001", false},  {"YO1 7H", false}, {"YO17 HH", false}, {" YO1 7HH", false}, {"YO1 7HHX", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AddressFinder::ukPostcode().match(c.text).hasMatch(), c.matches) << c.text.toStdString();
}

TEST(AddressCentreHit, middleOfThePostcode) {
    // The whole hit is compared at once, so kind, address, position, subtitle and title must all
    // agree. The title is the postcode alone, while the address puts the area in front of it.
    const AddressHit withArea = AddressFinder::centreHit(yorkCentre());
    EXPECT_EQ(
        withArea,
        (AddressHit{
            "postcode", {"York, YO1 7HH", 53.959, -1.081}, "York · the middle of the postcode", "YO1 7HH"}));
    // Without an area the separator goes too, and the subtitle starts with a capital letter.
    const AddressHit without = AddressFinder::centreHit({QString(), 53.96, -1.08, "YO1 9ZZ"});
    EXPECT_EQ(without,
              (AddressHit{"postcode", {"YO1 9ZZ", 53.96, -1.08}, "The middle of the postcode", "YO1 9ZZ"}));
}

} // namespace
} // namespace harlune::ui
