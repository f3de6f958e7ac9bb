#include "platform/http/form_encode.h"
#include "platform/testing/checkout_paths.h"
#include "tools/standins/geo/geo_services.h"
#include "tools/standins/geo/tests/geo_test_server.h"

#include <QElapsedTimer>
#include <QImage>
#include <QSet>
#include <QUrlQuery>

#include <functional>

namespace geo_standin::testing {
namespace {

// Reads entry[object][key] from each entry. A missing key still adds an item, so positions in the
// result match positions in the list.
QStringList namesOf(const Json& list, const char* object, const char* key) {
    QStringList names;
    for (Json entry : list)
        names << text(entry[object].value(key, Json()));
    return names;
}

// Joins three groups: numbered addresses of the postcode, named things of the postcode, and named
// things of the listed kinds within 80 m. The last filter asks for a key from the list with a
// value of at least one character. "center" gives ways one point to stand at, and the final 80
// caps the number of elements.
QString finderHousesQuery() {
    return QStringLiteral(
        R"((nwr["addr:postcode"="YO1 7HH"]["addr:housenumber"];nwr["addr:postcode"="YO1 7HH"][name];)"
        R"(nwr(around:80,53.959000,-1.081000)[name][~"^(shop|amenity|office|craft|tourism|leisure|healthcare)$"~"."];);)"
        R"(out tags center 80;)");
}

// The list of street classes runs across two literals that join into one pattern, anchored at both
// ends so that only whole class names match. The box after "out geom" is south, west, north, east:
// 0.004° of latitude and 0.008° of longitude to each side of the point.
QString finderStreetsQuery() {
    return QStringLiteral(
        R"(way(around:150,53.959000,-1.081000)[highway~"^(trunk|primary|secondary|tertiary|unclassified|residential|)"
        R"(living_street|pedestrian|service|road)$"][name];out geom(53.955000,-1.089000,53.963000,-1.073000);)");
}

// Builds the body a form would post, with the settings ahead of the query. Each query ends its own
// statements, so two can be put together by plain joining.
QByteArray overpassForm(const QString& query) {
    return platform::http::formEncode(
        {{QStringLiteral("data"), QStringLiteral("[out:json][timeout:8];") + query}});
}

struct RouteCase {
    const char* name;
    // Already percent-encoded, as it is sent.
    const char* target;
    int status;
    // Gets the parsed body. Left null where the status alone is checked.
    std::function<void(Json)> check;
};

TEST_F(GeoServerTest, EachServiceAnswersFromTheFixture) {
    const RouteCase cases[] = {
        {"photon search by number and street", "/photon/api/?q=2%20Marlow&limit=8&lang=en&lat=54.0&lon=-2.5",
         200,
         [](Json a) {
             // ASSERT_EQ leaves only this lambda, which must therefore return void. It protects
             // the [0] below from an empty list.
             ASSERT_EQ(a["features"].size(), 1u);
             Json f = a["features"][0];
             EXPECT_EQ(text(f["properties"]["housenumber"]), "2");
             EXPECT_EQ(text(f["properties"]["street"]), "Marlow Street");
             EXPECT_EQ(text(f["properties"]["osm_key"]), "building");
             EXPECT_EQ(text(f["properties"]["type"]), "house");
             EXPECT_EQ(text(f["properties"]["postcode"]), "YO1 7HH");
             // GeoJSON puts longitude first, so index 0 is -1.0813 and index 1 is the latitude.
             EXPECT_TRUE(near(f["geometry"]["coordinates"][0].get<double>(), -1.0813));
             EXPECT_TRUE(near(f["geometry"]["coordinates"][1].get<double>(), 53.9593));
         }},
        {"photon search for a business", "/photon/api/?q=marlow%20bakery", 200,
         [](Json a) {
             Json p = a["features"][0]["properties"];
             EXPECT_EQ(text(p["name"]), "Marlow Bakery");
             EXPECT_EQ(text(p["osm_key"]), "shop");
             EXPECT_EQ(text(p["osm_value"]), "bakery");
             EXPECT_EQ(text(p["housenumber"]), "8");
         }},
        {"photon puts the street named by the whole text first", "/photon/api/?q=Marlow%20Street", 200,
         [](Json a) {
             EXPECT_EQ(text(a["features"][0]["properties"]["type"]), "street");
             EXPECT_EQ(text(a["features"][0]["properties"]["osm_key"]), "highway");
             // Addresses on the street contain the same words, so the street has to lead a longer
             // list, not just be found.
             EXPECT_GT(a["features"].size(), 5u);
         }},
        {"photon keeps the limit", "/photon/api/?q=Marlow&limit=2", 200,
         [](Json a) { EXPECT_EQ(a["features"].size(), 2u); }},
        {"photon finds by postcode", "/photon/api/?q=YO1%207HH&limit=50", 200,
         [](Json a) { EXPECT_GE(a["features"].size(), 15u); }},
        {"photon answers areas with their types", "/photon/api/?q=york&limit=50", 200,
         [](Json a) {
             const QStringList types = namesOf(a["features"], "properties", "type");
             // The text fits a county as well, and the city has to come before it.
             EXPECT_EQ(types.first(), "city");
             EXPECT_TRUE(types.contains("county"));
         }},
        {"photon nothing found", "/photon/api/?q=Zanzibar", 200,
         [](Json a) { EXPECT_TRUE(a["features"].empty()); }},
        {"photon without text", "/photon/api/?q=%20", 400, nullptr},
        {"photon reverse default limit", "/photon/reverse?lat=53.9593&lon=-1.0813", 200,
         [](Json a) {
             // The request gives no limit, so one feature is the default for reverse searches.
             ASSERT_EQ(a["features"].size(), 1u);
             EXPECT_EQ(text(a["features"][0]["properties"]["housenumber"]), "2");
         }},
        {"photon reverse without lat", "/photon/reverse?lon=-1.0813", 400, nullptr},
        {"nominatim postcode",
         "/nominatim/search?format=jsonv2&addressdetails=1&limit=1&postalcode=yo1%207hh", 200,
         [](Json a) {
             ASSERT_EQ(a.size(), 1u);
             // Nominatim writes coordinates as text, here with seven decimals: 53.959 becomes
             // 53.9590000.
             EXPECT_EQ(text(a[0]["lat"]), "53.9590000");
             EXPECT_EQ(text(a[0]["lon"]), "-1.0810000");
             EXPECT_EQ(text(a[0]["address"]["postcode"]), "YO1 7HH");
             EXPECT_EQ(text(a[0]["address"]["city"]), "York");
             EXPECT_EQ(text(a[0]["category"]), "place");
         }},
        {"nominatim foreign postcode", "/nominatim/search?format=jsonv2&addressdetails=1&postalcode=75001",
         200,
         [](Json a) {
             // The request names no country, so the postcode alone must lead to the place in
             // France.
             ASSERT_EQ(a.size(), 1u);
             EXPECT_EQ(text(a[0]["address"]["city"]), "Paris");
             EXPECT_EQ(text(a[0]["address"]["country_code"]), "fr");
         }},
        {"nominatim knows no terminated postcode", "/nominatim/search?format=jsonv2&postalcode=YO19ZZ", 200,
         [](Json a) { EXPECT_TRUE(a.empty()); }},
        {"nominatim city only", "/nominatim/search?format=jsonv2&addressdetails=1&q=York&limit=5", 200,
         [](Json a) {
             // Exactly the limit asked for, with the city itself ahead of the other matches for
             // its name.
             ASSERT_EQ(a.size(), 5u);
             EXPECT_EQ(text(a[0]["display_name"]), "York, England, United Kingdom");
             EXPECT_EQ(text(a[0]["address"]["city"]), "York");
             // A result for a whole city carries no street and no postcode.
             EXPECT_FALSE(a[0]["address"].contains("road"));
             EXPECT_FALSE(a[0]["address"].contains("postcode"));
         }},
        {"nominatim a business in full",
         "/nominatim/search?format=jsonv2&addressdetails=1&q=Kestrel%20Caf%C3%A9", 200,
         [](Json a) {
             ASSERT_FALSE(a.empty());
             // The parts run from the name through number, street, suburb and city to the country,
             // with the postcode just before the country. In the request, %C3%A9 is the UTF-8 form
             // of é.
             EXPECT_EQ(text(a[0]["display_name"]),
                       "Kestrel Café, 9, Kestrel Lane, Micklegate, York, England, YO1 7HH, United Kingdom");
             EXPECT_EQ(text(a[0]["address"]["amenity"]), "Kestrel Café");
             EXPECT_EQ(text(a[0]["address"]["house_number"]), "9");
             EXPECT_EQ(text(a[0]["address"]["road"]), "Kestrel Lane");
             EXPECT_EQ(text(a[0]["address"]["suburb"]), "Micklegate");
         }},
        {"nominatim without address details", "/nominatim/search?format=jsonv2&q=Marlow%20Bakery", 200,
         [](Json a) {
             ASSERT_FALSE(a.empty());
             // The address object appears only when addressdetails=1 is asked for.
             EXPECT_FALSE(a[0].contains("address"));
         }},
        {"nominatim old json format", "/nominatim/search?format=json&q=Marlow%20Bakery", 200,
         [](Json a) {
             // The older json format calls this key "class", where jsonv2 calls it "category".
             EXPECT_EQ(text(a[0]["class"]), "shop");
             EXPECT_FALSE(a[0].contains("category"));
         }},
        {"nominatim country filter", "/nominatim/search?format=jsonv2&q=York&countrycodes=fr", 200,
         [](Json a) { EXPECT_TRUE(a.empty()); }},
        {"nominatim without format", "/nominatim/search?q=York", 400, nullptr},
        {"nominatim free text and postcode together",
         "/nominatim/search?format=jsonv2&q=York&postalcode=YO17HH", 400, nullptr},
        {"nominatim reverse at a house",
         "/nominatim/reverse?format=jsonv2&addressdetails=1&lat=53.95931&lon=-1.08131&zoom=18", 200,
         [](Json a) {
             EXPECT_EQ(text(a["address"]["house_number"]), "2");
             EXPECT_EQ(text(a["address"]["road"]), "Marlow Street");
             EXPECT_EQ(text(a["address"]["postcode"]), "YO1 7HH");
             // The answer gives the house's own position, not the 53.95931 asked about, which is
             // about a metre away.
             EXPECT_EQ(text(a["lat"]), "53.9593000");
         }},
        {"nominatim reverse at street zoom",
         "/nominatim/reverse?format=jsonv2&addressdetails=1&lat=53.95931&lon=-1.08131&zoom=17", 200,
         [](Json a) {
             // The same point as above, but zoom 17 stops at the street, so the house number is
             // gone.
             EXPECT_EQ(text(a["address"]["road"]), "Marlow Street");
             EXPECT_FALSE(a["address"].contains("house_number"));
         }},
        {"nominatim reverse takes the nearest street for an unaddressed business",
         "/nominatim/reverse?format=jsonv2&addressdetails=1&lat=53.95885&lon=-1.0809", 200,
         [](Json a) {
             EXPECT_EQ(text(a["address"]["amenity"]), "Orchard Dental Practice");
             // The practice has no address of its own. Its road is taken from the nearest street,
             // but no postcode is filled in.
             EXPECT_EQ(text(a["address"]["road"]), "Orchard Row");
             EXPECT_FALSE(a["address"].contains("postcode"));
         }},
        {"nominatim reverse at town zoom",
         "/nominatim/reverse?format=jsonv2&addressdetails=1&lat=53.96&lon=-1.09&zoom=10", 200,
         [](Json a) { EXPECT_EQ(text(a["display_name"]), "York, England, United Kingdom"); }},
        {"nominatim reverse far away", "/nominatim/reverse?format=jsonv2&lat=51.5&lon=-0.12&zoom=18", 200,
         [](Json a) { EXPECT_EQ(text(a["error"]), "Unable to geocode"); }},
        {"nominatim reverse without coordinates", "/nominatim/reverse?format=jsonv2&zoom=18", 400, nullptr},
        {"postcode", "/postcodes.io/postcodes/YO17HH", 200,
         [](Json a) {
             // The body repeats the HTTP status as a number.
             EXPECT_EQ(a["status"], 200);
             EXPECT_EQ(text(a["result"]["postcode"]), "YO1 7HH");
             // Coordinates are JSON numbers here, unlike the text that Nominatim gives.
             EXPECT_EQ(a["result"]["latitude"], 53.959);
             EXPECT_EQ(a["result"]["longitude"], -1.081);
             EXPECT_EQ(text(a["result"]["admin_district"]), "York");
         }},
        {"postcode in lower case with a space", "/postcodes.io/postcodes/yo1%207hh", 200,
         [](Json a) { EXPECT_EQ(text(a["result"]["postcode"]), "YO1 7HH"); }},
        {"terminated postcode", "/postcodes.io/postcodes/YO19ZZ", 404,
         [](Json a) {
             EXPECT_EQ(text(a["error"]), "Postcode not found");
             // Still a 404, but the body tells where the ended postcode was, so a client can tell
             // it from one that never existed.
             EXPECT_EQ(text(a["terminated"]["postcode"]), "YO1 9ZZ");
             EXPECT_EQ(a["terminated"]["latitude"], 53.9601);
             EXPECT_EQ(a["terminated"]["longitude"], -1.0825);
         }},
        {"unknown postcode", "/postcodes.io/postcodes/YO16AB", 404,
         [](Json a) {
             EXPECT_EQ(text(a["error"]), "Postcode not found");
             // Well formed but not known, so there is nothing to report beyond the error.
             EXPECT_FALSE(a.contains("terminated"));
         }},
        {"not a postcode", "/postcodes.io/postcodes/HELLO", 404,
         [](Json a) { EXPECT_EQ(text(a["error"]), "Invalid postcode"); }},
        {"terminated postcode service", "/postcodes.io/terminated_postcodes/yo19zz", 200,
         [](Json a) {
             EXPECT_EQ(a["result"]["year_terminated"], 2011);
             EXPECT_EQ(a["result"]["month_terminated"], 6);
         }},
        {"live postcode is no terminated one", "/postcodes.io/terminated_postcodes/YO17HH", 404, nullptr},
        {"root reverse with format is nominatim", "/reverse?format=jsonv2&lat=53.95931&lon=-1.08131", 200,
         [](Json a) { EXPECT_TRUE(a.contains("display_name")); }},
        {"root reverse without format is photon", "/reverse?lat=53.95931&lon=-1.08131", 200,
         [](Json a) { EXPECT_EQ(text(a["type"]), "FeatureCollection"); }},
        {"root photon search", "/api/?q=Abbey", 200,
         [](Json a) { EXPECT_EQ(text(a["features"][0]["properties"]["name"]), "Abbey House"); }},
        {"root nominatim search", "/search?format=jsonv2&postalcode=YO17HH", 200,
         [](Json a) { EXPECT_EQ(a.size(), 1u); }},
        {"root postcode", "/postcodes/YO17HH", 200, [](Json a) { EXPECT_EQ(a["status"], 200); }},
        {"unknown path", "/nothing/here", 404, nullptr},
    };
    for (const RouteCase& c : cases) {
        // Names the case in every failure below, as all cases share the same lines.
        SCOPED_TRACE(c.name);
        const platform::http::ClientResponse answer = get(QString::fromUtf8(c.target));
        EXPECT_EQ(answer.status, c.status) << answer.body.toStdString();
        // Without a check the body is not parsed, so error answers need not be JSON.
        if (!c.check)
            continue;
        std::optional<Json> body = platform::parseJson(answer.body);
        // Unlike an ASSERT inside a check, this one ends the whole test, because there is no body
        // to hand on.
        ASSERT_TRUE(body) << answer.body.toStdString();
        c.check(*body);
    }
}

TEST_F(GeoServerTest, PhotonReverseGivesEverythingInTheRadiusNearestFirst) {
    const Point centre{53.959, -1.081};
    // The radius is in kilometres: 0.15 is the 150 m checked below.
    Json answer = getJson("/photon/reverse?lat=53.959000&lon=-1.081000&limit=50&radius=0.15&lang=en");
    ASSERT_GT(answer["features"].size(), 15u);
    double last = 0;
    QStringList types;
    for (Json feature : answer["features"]) {
        // Point takes latitude first and GeoJSON gives it second, hence index 1 before index 0.
        const Point at{feature["geometry"]["coordinates"][1].get<double>(),
                       feature["geometry"]["coordinates"][0].get<double>()};
        const double metres = metresBetween(at, centre);
        EXPECT_LE(metres, 150.0) << text(feature["properties"]["name"]).toStdString();
        // The small allowance lets two features at the same distance differ by rounding.
        EXPECT_GE(metres + 1e-6, last);
        last = metres;
        types << text(feature["properties"]["type"]);
    }
    EXPECT_EQ(text(answer["features"][0]["properties"]["name"]), "Orchard Dental Practice");
    EXPECT_TRUE(types.contains("city")); // the town's own point lies within the radius
    EXPECT_FALSE(types.contains("county"));
    // A street comes at its nearest point: Orchard Row straight south of the centre.
    for (Json feature : answer["features"]) {
        if (text(feature["properties"]["name"]) == "Orchard Row") {
            // The street lies 53.959 - 53.95865 = 0.00035° south of the centre, about 39 m, and
            // keeps the centre's longitude.
            EXPECT_TRUE(near(feature["geometry"]["coordinates"][1].get<double>(), 53.95865));
            EXPECT_TRUE(near(feature["geometry"]["coordinates"][0].get<double>(), -1.081));
            break;
        }
    }
}

TEST_F(GeoServerTest, OverpassAnswersTheHouseAndStreetQueries) {
    const platform::http::ClientResponse houses =
        send("POST", "/overpass/api/interpreter", overpassForm(finderHousesQuery()),
             {{"Content-Type", "application/x-www-form-urlencoded"}});
    ASSERT_EQ(houses.status, 200) << houses.body.toStdString();
    Json elements = houses.json()["elements"];
    // Sets ignore order and repeats; the element count further down catches anything returned
    // twice.
    QSet<QString> numbers, names;
    for (Json element : elements) {
        ASSERT_TRUE(element["tags"].is_object());
        EXPECT_FALSE(element["tags"].contains("highway"));
        EXPECT_FALSE(element.contains("nodes")); // "out tags" leaves node lists out
        // A way has no position of its own and is given by its centre, while a node holds lat and
        // lon directly.
        Json point = element["type"] == "way" ? element["center"] : element;
        EXPECT_TRUE(point["lat"].is_number() && point["lon"].is_number()) << platform::dumpJson(element);
        numbers << text(element["tags"].value("addr:housenumber", Json()));
        names << text(element["tags"].value("name", Json()));
    }
    EXPECT_EQ(numbers, (QSet<QString>{"1", "2", "3", "4", "4A", "10", "12", "5", "6", "7", "14", "Unit 3",
                                      "8", "9", "21", ""}));
    // The dentist has no address; the garage has another postcode but stands within 80 m.
    EXPECT_TRUE(names.contains("Orchard Dental Practice"));
    EXPECT_TRUE(names.contains("Mill Road Garage"));
    // The set above has sixteen different entries, the empty one included. Sixteen elements
    // therefore mean one for each, even where an element fits more than one part of the query.
    EXPECT_EQ(elements.size(), 16u);

    const platform::http::ClientResponse streets =
        send("POST", "/overpass/api/interpreter", overpassForm(finderStreetsQuery()));
    ASSERT_EQ(streets.status, 200) << streets.body.toStdString();
    // A list and not a set, because order counts and two ways may share a name, as Orchard Row
    // does.
    QStringList streetNames;
    Json streetElements = streets.json()["elements"];
    for (Json way : streetElements) {
        EXPECT_EQ(way["type"], "way");
        // A line needs two points, and the next check reads the first of them.
        ASSERT_GE(way["geometry"].size(), 2u);
        EXPECT_TRUE(way["geometry"][0]["lat"].is_number());
        streetNames << text(way["tags"]["name"]);
    }
    // No unnamed service road, no footway.
    EXPECT_EQ(streetNames,
              (QStringList{"Marlow Street", "Kestrel Lane", "Orchard Row", "Orchard Row", "Mill Road"}));

    const platform::http::ClientResponse both =
        send("POST", "/overpass/api/interpreter", overpassForm(finderHousesQuery() + finderStreetsQuery()));
    ASSERT_EQ(both.status, 200);
    // Each query has its own "out", so the results follow one another: 16 houses, then 5 streets.
    EXPECT_EQ(both.json()["elements"].size(), 16u + 5u);
    // The last street closes the list, which shows that the streets come after the houses.
    EXPECT_EQ(both.json()["elements"].back()["tags"]["name"], "Mill Road");
}

// Queries outside the part of the language that is understood must get 400, not an empty result.
// The last case posts the query itself with no "data=" before it, and that is accepted.
TEST_F(GeoServerTest, OverpassRefusesWhatItCannotRead) {
    struct Case {
        const char* name;
        QByteArray body;
        int status;
    } cases[] = {
        {"no data", "", 400},
        {"xml output asked", platform::http::formEncode({{"data", "[out:xml];node[name];out;"}}), 400},
        {"broken query", platform::http::formEncode({{"data", "[out:json];node[name;out;"}}), 400},
        {"unknown statement", platform::http::formEncode({{"data", "[out:json];rel[name];out;"}}), 400},
        {"bare query body", "[out:json];node[name=\"Marlow Bakery\"];out;", 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::http::ClientResponse answer = send("POST", "/overpass/api/interpreter", c.body);
        EXPECT_EQ(answer.status, c.status) << answer.body.toStdString();
        if (c.status == 400) {
            // Errors come as an HTML page even when the query asked for JSON, so a client must
            // look at the status before parsing.
            EXPECT_TRUE(answer.header("Content-Type").startsWith("text/html"));
        }
    }
    // The same query can come by GET. Its brackets and semicolons are percent-encoded to survive
    // in the address.
    Json viaGet = getJson(QStringLiteral("/overpass/api/interpreter?data=") +
                          QString::fromLatin1(QUrl::toPercentEncoding("[out:json];node[shop];out;")));
    EXPECT_EQ(viaGet["elements"].size(), 2u);
}

TEST_F(GeoServerTest, TilesArePngOnTheGridOnly) {
    // Zoom, column, row. At zoom 17 there are 131,072 columns, so column 65142 starts at 65142 /
    // 131072 × 360 - 180, about -1.082° of longitude, within the fixture's area.
    const platform::http::ClientResponse tile = get("/tiles/17/65142/42110.png");
    ASSERT_EQ(tile.status, 200);
    EXPECT_EQ(tile.header("Content-Type"), "image/png");
    EXPECT_EQ(QImage::fromData(tile.body, "PNG").size(), QSize(256, 256));
    // The same tile is also served without the /tiles prefix.
    EXPECT_EQ(get("/17/65142/42110.png").status, 200);
    // Zoom 3 has 2³ = 8 columns, numbered 0 to 7, so column 8 is off the grid. Zoom 23, a missing
    // part and letters are refused as well.
    for (const char* target : {"/tiles/3/8/1.png", "/tiles/23/0/0.png", "/tiles/2/1.png", "/tiles/a/b/c.png"})
        EXPECT_EQ(get(QString::fromLatin1(target)).status, 404) << target;
}

TEST_F(GeoServerTest, LogKeepsEveryServiceRequestWithItsHeaders) {
    send("GET", "/photon/api/?q=Marlow&lang=en", {},
         {{"User-Agent", "Brenvik (https://brenvik.example)"}, {"Referer", "https://brenvik.example/"}});
    send("POST", "/overpass/api/interpreter", overpassForm("node[shop];out;"));
    get("/_geo/faults");
    get("/nominatim/reverse?lat=1&lon=2");

    // Counts from the start of the test, so the log must be empty before the first request above.
    Json log = getJson("/_geo/requests");
    ASSERT_EQ(log.size(), 3u) << platform::dumpJson(log); // control routes are not logged
    EXPECT_EQ(log[0]["service"], "photon");
    EXPECT_EQ(log[0]["method"], "GET");
    // The path is kept with its service prefix, while the query is split off and decoded into its
    // own object.
    EXPECT_EQ(log[0]["path"], "/photon/api/");
    EXPECT_EQ(log[0]["query"]["q"], "Marlow");
    EXPECT_EQ(log[0]["query"]["lang"], "en");
    // Header names are stored in lower case, whatever case they were sent in; values stay as they
    // were.
    EXPECT_EQ(log[0]["headers"]["user-agent"], "Brenvik (https://brenvik.example)");
    EXPECT_EQ(log[0]["headers"]["referer"], "https://brenvik.example/");
    EXPECT_EQ(log[0]["status"], 200);
    EXPECT_EQ(log[1]["service"], "overpass");
    EXPECT_EQ(log[1]["method"], "POST");
    // The body is logged as it arrived, still form-encoded.
    EXPECT_EQ(text(log[1]["body"]), QString::fromUtf8(overpassForm("node[shop];out;")));
    EXPECT_EQ(log[2]["service"], "nominatim");
    EXPECT_EQ(log[2]["status"], 400); // no format

    EXPECT_EQ(send("DELETE", "/_geo/requests").status, 200);
    // Neither the DELETE nor this read adds an entry, so the log can be seen empty.
    EXPECT_TRUE(getJson("/_geo/requests").empty());
}

// Gives the fault tests a short way to set a fault. It returns the control route's status, 200
// when taken and 400 when refused. Check it, or a refused fault would make the requests after it
// look like normal service.
class GeoFaultTest : public GeoServerTest {
protected:
    int setFault(const QByteArray& body) { return send("POST", "/_geo/faults", body).status; }
};

TEST_F(GeoFaultTest, EachKindOfFault) {
    struct Case {
        const char* name;
        QByteArray fault;
        int status;
        // Whether the body parses as JSON. This is separate from the status: a plain error still
        // has a JSON body, and garbage can come with 200.
        bool json;
        int atLeastMs;
    } cases[] = {
        {"status", R"({"path":"/photon/","status":503})", 503, true, 0},
        {"garbage", R"({"path":"/photon/","garbage":true})", 200, false, 0},
        {"garbage with a status", R"({"path":"/photon/","garbage":true,"status":502})", 502, false, 0},
        {"delay alone answers normally, late", R"({"path":"/photon/","delayMs":400})", 200, true, 400},
        {"delay and status", R"({"path":"/photon/","delayMs":300,"status":504})", 504, true, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case uses the same path, so each fault replaces the one before and no reset is
        // needed in between.
        ASSERT_EQ(setFault(c.fault), 200);
        QElapsedTimer clock;
        clock.start();
        const platform::http::ClientResponse answer = get("/photon/api/?q=Marlow");
        // Only a lower bound is checked, so a slow machine cannot fail the test.
        EXPECT_GE(clock.elapsed(), c.atLeastMs);
        EXPECT_EQ(answer.status, c.status);
        const std::optional<Json> body = platform::parseJson(answer.body);
        EXPECT_EQ(body.has_value(), c.json) << answer.body.toStdString();
        // Only a delay without a status or garbage lets the real answer through, so only then are
        // there results to find.
        if (c.status == 200 && c.json) {
            EXPECT_FALSE((*body)["features"].empty());
        }
        // Other services stay well.
        EXPECT_EQ(get("/nominatim/search?format=jsonv2&q=York").status, 200);
    }
}

TEST_F(GeoFaultTest, FailFirstFailsOnlyTheNextRequests) {
    // The fault is used up after two requests, giving 429, 429 and then 200 from there on.
    ASSERT_EQ(setFault(R"({"path":"/overpass/","status":429,"failFirst":2})"), 200);
    const QByteArray form = overpassForm("node[shop];out;");
    EXPECT_EQ(send("POST", "/overpass/api/interpreter", form).status, 429);
    EXPECT_EQ(send("POST", "/overpass/api/interpreter", form).status, 429);
    EXPECT_EQ(send("POST", "/overpass/api/interpreter", form).status, 200);
    EXPECT_EQ(send("POST", "/overpass/api/interpreter", form).status, 200);
    Json faults = getJson("/_geo/faults")["faults"];
    ASSERT_EQ(faults.size(), 1u);
    // Four requests were sent but only the two that failed are counted. The used-up fault stays in
    // the list.
    EXPECT_EQ(faults[0]["hits"], 2);
}

TEST_F(GeoFaultTest, TheLongestPrefixWinsAndAFaultCanBeTakenBack) {
    ASSERT_EQ(setFault(R"({"path":"/nominatim/","status":500})"), 200);
    ASSERT_EQ(setFault(R"({"path":"/nominatim/reverse","status":503})"), 200);
    // Both prefixes fit this path and the longer one decides. The search below fits only the
    // shorter one and gets its 500.
    EXPECT_EQ(get("/nominatim/reverse?format=jsonv2&lat=53.959&lon=-1.081").status, 503);
    EXPECT_EQ(get("/nominatim/search?format=jsonv2&q=York").status, 500);
    // Replacing a path's fault keeps one entry for it.
    ASSERT_EQ(setFault(R"({"path":"/nominatim/reverse","status":502})"), 200);
    // Three faults were set for two different paths.
    EXPECT_EQ(getJson("/_geo/faults")["faults"].size(), 2u);
    EXPECT_EQ(get("/nominatim/reverse?format=jsonv2&lat=53.959&lon=-1.081").status, 502);
    // A path with nothing else takes its fault away. The shorter prefix then applies again, which
    // is why the next answer is 500 and not 200.
    ASSERT_EQ(setFault(R"({"path":"/nominatim/reverse"})"), 200);
    EXPECT_EQ(get("/nominatim/reverse?format=jsonv2&lat=53.959&lon=-1.081").status, 500);
    // DELETE clears all faults at once, the one on the shorter prefix included.
    EXPECT_EQ(send("DELETE", "/_geo/faults").status, 200);
    EXPECT_EQ(get("/nominatim/reverse?format=jsonv2&lat=53.959&lon=-1.081").status, 200);
}

TEST_F(GeoFaultTest, AClientGivingUpOnADelayedAnswerLeavesTheServerWell) {
    // failFirst 1 spends the delay on the request that gives up, so the second one is not delayed
    // by the fault itself.
    ASSERT_EQ(setFault(R"({"path":"/photon/","delayMs":1500,"failFirst":1})"), 200);
    platform::http::ClientRequest request;
    request.url = url(QStringLiteral("/photon/api/?q=Marlow"));
    // Far below the 1500 ms delay, so the client always stops waiting first.
    request.timeout = std::chrono::milliseconds(200);
    // The outer 5 s is longer than both the delay and the client's limit, so the exception comes
    // from the request and not from runTask.
    EXPECT_THROW(platform::testing::runTask(client.send(request), std::chrono::seconds(5)), std::exception);
    // The stalled answer finishes into a closed connection; the next request is served at once.
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(get("/photon/api/?q=Marlow").status, 200);
    // Below the 1500 ms delay, so an answer queued behind the stalled one would fail here.
    EXPECT_LT(clock.elapsed(), 1000);
    // The request that was given up is logged as well as the one that was answered.
    EXPECT_EQ(getJson("/_geo/requests").size(), 2u);
}

TEST_F(GeoFaultTest, ResetClearsFaultsAndLog) {
    // "/" is a prefix of every service's path, so this one fault reaches them all.
    ASSERT_EQ(setFault(R"({"path":"/","status":500})"), 200);
    EXPECT_EQ(get("/postcodes.io/postcodes/YO17HH").status, 500);
    // Control routes answer normally even under a fault on "/"; otherwise the reset could not get
    // through.
    EXPECT_EQ(send("POST", "/_geo/reset").status, 200);
    EXPECT_TRUE(getJson("/_geo/requests").empty());
    EXPECT_TRUE(getJson("/_geo/faults")["faults"].empty());
    EXPECT_EQ(get("/postcodes.io/postcodes/YO17HH").status, 200);
}

TEST_F(GeoFaultTest, RefusesBadSwitches) {
    // In order: not JSON, not an object, no path, a path without its leading slash, a status out
    // of range, a negative delay, a text where a boolean belongs, and a count that is not whole.
    for (const char* body :
         {"not json", "[]", R"({"status":500})", R"({"path":"photon","status":500})",
          R"({"path":"/photon/","status":42})", R"({"path":"/photon/","delayMs":-5})",
          R"({"path":"/photon/","garbage":"yes"})", R"({"path":"/photon/","failFirst":1.5})"})
        EXPECT_EQ(setFault(body), 400) << body;
    // A refused body must leave nothing behind, not even the parts of it that were valid.
    EXPECT_TRUE(getJson("/_geo/faults")["faults"].empty());
}

struct ParseCase {
    const char* name;
    const char* json;
};

// Broken data must stop the load with a message, so that a mistake in a fixture is not taken for a
// place with no results.
TEST(GeoFixture, RefusesBrokenData) {
    const ParseCase cases[] = {
        {"not an object", "[]"},
        {"node without coordinates", R"({"nodes":[{"id":1,"lat":1}]})"},
        {"way naming a missing node",
         R"({"nodes":[{"id":1,"lat":1,"lon":2}],"ways":[{"id":5,"nodes":[1,2]}]})"},
        {"way without nodes", R"({"ways":[{"id":5,"nodes":[]}]})"},
        {"postcode without point", R"({"postcodes":[{"postcode":"AB1 2CD"}]})"},
        {"place without type letter", R"({"places":[{"id":1,"lat":1,"lon":2,"osmType":"node"}]})"},
    };
    for (const ParseCase& c : cases) {
        QString error;
        // The parse result is used without a check because each text here is valid JSON; only its
        // content is wrong.
        EXPECT_FALSE(Fixture::parse(*platform::parseJson(QByteArray(c.json)), &error)) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
    }
}

TEST(GeoFixture, StreetsReportTheirNearestPoint) {
    // Both points have the same latitude, so along this line only the longitude can change.
    const std::vector<Point> line{{53.95865, -1.0812}, {53.95865, -1.0800}};
    struct Case {
        Point from;
        Point expected;
    } cases[] = {
        {{53.959, -1.081}, {53.95865, -1.081}},   // beside the middle: straight across
        {{53.959, -1.083}, {53.95865, -1.0812}},  // past the start: the start
        {{53.958, -1.0790}, {53.95865, -1.0800}}, // past the end: the end
    };
    for (const Case& c : cases) {
        // The result is held to the ends of the line. From longitude -1.083, west of the start at
        // -1.0812, the answer is the start and not a point beyond it.
        const Point got = nearestOnLine(line, c.from);
        EXPECT_TRUE(near(got.lat, c.expected.lat) && near(got.lon, c.expected.lon))
            << got.lat << "," << got.lon;
    }
    // A line of a single point has no stretch to measure along, so that point is the answer from
    // anywhere.
    EXPECT_TRUE(near(nearestOnLine({{1, 2}}, {5, 5}).lat, 1));
    // 0.001° of latitude at 111,320 m per degree is 111.32 m.
    EXPECT_NEAR(metresBetween({53.959, -1.081}, {53.960, -1.081}), 111.32, 0.01);
}

TEST(GeoSearch, TokensMustAllPrefixWords) {
    QString error;
    const std::optional<Fixture> fixture =
        Fixture::load(platform::testing::sourcePath(QStringLiteral(GEO_FIXTURE)), &error);
    ASSERT_TRUE(fixture);
    // Finds the first feature whose name, or whose number and street, equals the title, and scores
    // the text against it. Houses without a name can only be found by the second form.
    auto scoreOf = [&](const char* title, const char* text) {
        for (const Feature& feature : fixture->features) {
            const QString name = feature.place ? feature.place->name : feature.tag("name");
            const QString line = feature.tag("addr:housenumber") + u' ' + feature.tag("addr:street");
            if (name == QString::fromUtf8(title) || line == QString::fromUtf8(title))
                return matchScore(feature, *fixture, TextQuery::of(QString::fromUtf8(text)));
        }
        // ASSERT cannot be used in a lambda that returns a value, so the failure is recorded here.
        // No case expects -1, so the comparison fails too.
        ADD_FAILURE() << "no feature " << title;
        return -1;
    };
    // In these cases 3 is for the whole title in any letter case and 2 for beginnings of its words
    // in order, so "1 Marlow" fits "10 Marlow Street". A 1 is for words in another order or helped
    // by the town or postcode, and 0 for an empty text or any word that fits nothing. Accents
    // count: "cafe" does not find "Café".
    const struct {
        const char* title;
        const char* text;
        int score;
    } cases[] = {
        {"10 Marlow Street", "10 Marlow Street", 3},
        {"10 Marlow Street", "10, marlow st", 2},
        {"10 Marlow Street", "marlow 10 york", 1},
        {"10 Marlow Street", "yo17hh 10", 1},
        {"10 Marlow Street", "1 Marlow", 2},
        {"10 Marlow Street", "Marlow Road", 0},
        {"Kestrel Café", "kestrel café", 3},
        {"Kestrel Café", "kestrel cafe", 0},
        {"Marlow Street", "Marlow Street", 3},
        {"York", "york", 3},
        {"York", "york micklegate", 0},
        {"Marlow Street", "", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scoreOf(c.title, c.text), c.score) << c.title << " / " << c.text;
}

} // namespace
} // namespace geo_standin::testing
