/*
 * Checks how Nominatim reads the service's JSON and what its search and reverse calls send and
 * give back. The first two tests are tables of JSON texts run straight through addressOf and
 * placeOf, without a request. The tests on the fixture drive the coroutines to their end with
 * runTask, then ask GeoPeer which requests arrived at a path, or first tell it through fault to
 * answer badly.
 */
#include "harlune_ui/ui/map_picker/nominatim.h"

#include "harlune_ui/testing/geo_peer.h"
#include "platform/http/http_client.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

namespace harlune::ui {
namespace {

using platform::testing::runTask;

TEST(NominatimAddress, shortLineOfAResult) {
    struct Case {
        const char* name;
        const char* json;
        QString line;
    };
    // Two rules show in these cases. Blank or non-text values give way to the next name of the
    // same kind: the blank road leaves the line to the footway, suburb 7 to the neighbourhood, and
    // the numeric house number is dropped. A line of one distinct part yields to display_name when
    // there is one, so suburb York plus city York counts as one part and gives "d", while a lone
    // postcode without a display name stands.
    const Case cases[] = {
        {"number, road, suburb, city, postcode",
         R"({"display_name":"full","address":{"house_number":"2","road":"Marlow Street","suburb":"Micklegate",
             "city":"York","postcode":"YO1 7HH","country":"United Kingdom"}})",
         "2 Marlow Street, Micklegate, York, YO1 7HH"},
        {"only a city gives the display name", R"({"display_name":"York, England, United Kingdom",
             "address":{"city":"York","state":"England"}})",
         "York, England, United Kingdom"},
        {"pedestrian way and town", R"({"address":{"pedestrian":"Shambles","town":"York"}})",
         "Shambles, York"},
        {"blank and non-text values are skipped",
         R"({"address":{"road":"  ","footway":"Bell Passage","suburb":7,"neighbourhood":"Micklegate",
             "house_number":12}})",
         "Bell Passage, Micklegate"},
        {"repeated values count once", R"({"display_name":"d","address":{"suburb":"York","city":"York"}})",
         "d"},
        {"no address and no name", R"({"lat":"1"})", ""},
        {"one part without a display name", R"({"address":{"postcode":"YO1 7HH"}})", "YO1 7HH"},
        {"village and hamlet: the first wins", R"({"address":{"road":"Main Street","village":"Askham",
             "hamlet":"Low"}})",
         "Main Street, Askham"},
    };
    for (const Case& c : cases) {
        const std::optional<Json> result = platform::parseJson(QByteArray(c.json));
        // ASSERT leaves the test here, since the next line dereferences the optional.
        ASSERT_TRUE(result) << c.name;
        EXPECT_EQ(Nominatim::addressOf(*result), c.line) << c.name;
    }
}

TEST(NominatimAddress, placeNeedsBothCoordinates) {
    struct Case {
        const char* name;
        const char* json;
        bool place;
    };
    // Coordinates arrive as texts, so each has to be parsed and then checked. The text "nan" needs
    // its own case because common number parsers accept it, and 95 is a good number but lies
    // beyond the 90 degrees a latitude can have.
    const Case cases[] = {
        {"texts", R"({"lat":"53.9593000","lon":"-1.0813000"})", true},
        {"missing lon", R"({"lat":"53.9"})", false},
        {"not a number", R"({"lat":"north","lon":"-1.08"})", false},
        {"not a finite number", R"({"lat":"nan","lon":"-1.08"})", false},
        {"out of range", R"({"lat":"95","lon":"-1.08"})", false},
        {"a list", R"(["53.9","-1.0"])", false},
    };
    for (const Case& c : cases) {
        const std::optional<Json> result = platform::parseJson(QByteArray(c.json));
        ASSERT_TRUE(result) << c.name;
        EXPECT_EQ(Nominatim::placeOf(*result).has_value(), c.place) << c.name;
    }
    // The table sees just whether a place came back; this part checks that lat and lon land in the
    // right fields with their digits kept.
    const auto place =
        Nominatim::placeOf(*platform::parseJson(QByteArray(R"({"lat":"53.9593","lon":"-1.0813"})")));
    ASSERT_TRUE(place);
    EXPECT_DOUBLE_EQ(place->lat, 53.9593);
    EXPECT_DOUBLE_EQ(place->lng, -1.0813);
}

// The order of the members matters: nominatim is built from client, so client has to be declared
// first, and destruction runs the other way round. GoogleTest builds the fixture anew for each
// test.
class NominatimService : public ::testing::Test {
protected:
    testing::GeoPeer geo;
    platform::http::HttpClient client;
    Nominatim nominatim{client};
};

TEST_F(NominatimService, searchAsksForFiveWithTheSiteHeaders) {
    const QList<MapHit> hits = runTask(nominatim.search("  Marlow Street  "));
    ASSERT_FALSE(hits.isEmpty());
    // Five is an upper bound, as fewer places may match.
    EXPECT_LE(hits.size(), 5);
    const std::vector<Json> sent = geo.requestsTo("/nominatim/search");
    // Exactly one request, which also makes sent[0] below valid.
    ASSERT_EQ(sent.size(), 1u);
    const Json& query = sent[0]["query"];
    // The blanks around the typed text are gone before it is sent.
    EXPECT_EQ(query.value("q", ""), "Marlow Street");
    EXPECT_EQ(query.value("limit", ""), "5");
    EXPECT_EQ(query.value("format", ""), "jsonv2");
    EXPECT_EQ(query.value("addressdetails", ""), "1");
    EXPECT_EQ(sent[0]["headers"].value("user-agent", ""), "Brenvik (https://shop.example)");
    EXPECT_EQ(sent[0]["headers"].value("referer", ""), "https://shop.example/");
    // The target keeps the order: format and addressdetails first.
    EXPECT_EQ(sent[0].value("target", "").find("/nominatim/search?format=jsonv2&addressdetails=1&q="), 0u);
    for (const MapHit& hit : hits) {
        EXPECT_FALSE(hit.label.isEmpty());
        // A hundredth of a degree of latitude is about 1.1 km, enough to tell that the hits lie in
        // the right town.
        EXPECT_NEAR(hit.place.lat, 53.959, 0.01);
    }
}

TEST_F(NominatimService, searchHitCarriesTheShortLineAndTheFullName) {
    const QList<MapHit> hits = runTask(nominatim.search("2 Marlow Street"));
    ASSERT_FALSE(hits.isEmpty());
    // The two texts have different sources: place.address is the line composed by the rules of
    // addressOf, without the country, while label is the full name with its own commas.
    EXPECT_EQ(hits.first().place.address, "2 Marlow Street, Micklegate, York, YO1 7HH");
    EXPECT_EQ(hits.first().label, "2, Marlow Street, Micklegate, York, England, YO1 7HH, United Kingdom");
    EXPECT_NEAR(hits.first().place.lat, 53.9593, 1e-6);
    EXPECT_NEAR(hits.first().place.lng, -1.0813, 1e-6);
}

// The asked point differs from the coordinates of the found address, 53.9593 and -1.0813, by one
// hundred-thousandth of a degree. EXPECT_DOUBLE_EQ tells these apart, so the test fails if reverse
// returns the position of the address instead of the point it was given.
TEST_F(NominatimService, reverseKeepsTheAskedPoint) {
    const auto place = runTask(nominatim.reverse(53.95931, -1.08129));
    ASSERT_TRUE(place);
    EXPECT_EQ(place->address, "2 Marlow Street, Micklegate, York, YO1 7HH");
    EXPECT_DOUBLE_EQ(place->lat, 53.95931);
    EXPECT_DOUBLE_EQ(place->lng, -1.08129);
    const std::vector<Json> sent = geo.requestsTo("/nominatim/reverse");
    ASSERT_EQ(sent.size(), 1u);
    // Six decimals are sent, zeros included, which is a step of about 0.1 m in latitude.
    EXPECT_EQ(sent[0]["query"].value("lat", ""), "53.959310");
    EXPECT_EQ(sent[0]["query"].value("lon", ""), "-1.081290");
    EXPECT_EQ(sent[0]["query"].value("zoom", ""), "18");
}

TEST_F(NominatimService, reverseFarFromEverythingIsNone) {
    // The service answers {"error": ...} with status 200.
    EXPECT_FALSE(runTask(nominatim.reverse(10.0, 10.0)).has_value());
}

TEST_F(NominatimService, failuresOfTheService) {
    geo.fault({{"path", "/nominatim/search"}, {"status", 503}});
    try {
        // Reaching the next line means that nothing was thrown. An exception of another type
        // passes the handler below and GoogleTest reports it as a failure.
        runTask(nominatim.search("York"));
        ADD_FAILURE() << "a 503 should fail";
    } catch (const MapSearchError& error) {
        EXPECT_EQ(error.message(), "The map search answered 503.");
    }
    geo.fault({{"path", "/nominatim/search"}, {"garbage", true}});
    // An unreadable answer has to surface as a UserError, not as an empty list that would look
    // like a search without matches.
    EXPECT_THROW(runTask(nominatim.search("York")), platform::UserError);
    geo.fault({{"path", "/nominatim/reverse"}, {"garbage", true}});
    EXPECT_THROW(runTask(nominatim.reverse(53.9593, -1.0813)), platform::UserError);
}

TEST_F(NominatimService, hugeTypedTextIsSearchedAsText) {
    // The tail holds characters with a meaning in an address: unescaped, & would start another
    // parameter and # would cut the target short.
    const QString text = QString(10'000, QLatin1Char('a')) + QStringLiteral("\u0001&=?#");
    const QList<MapHit> hits = runTask(nominatim.search(text));
    // No match is an empty list and not an error.
    EXPECT_TRUE(hits.isEmpty());
    const std::vector<Json> sent = geo.requestsTo("/nominatim/search");
    ASSERT_EQ(sent.size(), 1u);
    // Comparing the decoded parameter with the whole text proves that nothing was shortened or
    // split on the way.
    EXPECT_EQ(platform::toQString(sent[0]["query"].value("q", "")), text);
}

} // namespace
} // namespace harlune::ui
