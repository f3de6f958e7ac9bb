#include "brenvik_app/src/cloud/business/places/setup_address_finder.h"

#include "brenvik_app/src/cloud/api.h"
#include "harlune_ui/testing/geo_peer.h"
#include "harlune_ui/ui/address_picker/geo_services.h"
#include "platform/http/http_server.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/cloud_standin.h"
#include "platform/testing/run_task.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>

namespace brenvik {
namespace {

using platform::testing::runTask;

// The coordinates matter as well as the postcode: an address that comes without its own latitude
// or longitude takes the centre's.
const PostcodeCentre kLondon{QStringLiteral("Westminster"), 51.501, -0.1416, QStringLiteral("SW1A 1AA")};
const PostcodeCentre kLeeds{QStringLiteral("Leeds"), 53.7965, -1.5478, QStringLiteral("LS1 4DT")};

// What the scripted map services answer, and what they were asked.
struct Script {
    int status = 200;
    // By default Overpass gives a well-formed answer with no houses, so a test that sets nothing
    // gets an empty result and not a failure.
    QByteArray body = R"({"elements": []})";
    // Each request as its path and, for Overpass, its "data" query.
    std::vector<std::pair<QString, QString>> asked;

    // Compares whole paths, so counting "/api/" does not take in "/api/interpreter".
    int askedAt(const QString& path) const {
        return int(
            std::count_if(asked.begin(), asked.end(), [&](const auto& one) { return one.first == path; }));
    }
};

// One catch-all route serves both map services. It shares the script with the test, so a status or
// body changed between calls applies to the next request.
platform::http::Router scriptedRoutes(std::shared_ptr<Script> script) {
    platform::http::Router router;
    router.any(QStringLiteral("/{rest...}"), [script](platform::http::Request request) {
        script->asked.emplace_back(request.path(), request.queryValue(QStringLiteral("data")));
        // The scripted status and body stand only for the Overpass path. Other paths get an empty
        // feature list, so a failure scripted for Overpass cannot upset the typed search.
        platform::http::Response answer(script->status, script->body, "application/json");
        if (request.path() != u"/api/interpreter")
            answer = platform::http::Response::json(Json{{"features", Json::array()}});
        // The answer goes in as a parameter, not a capture: parameters live in the coroutine's own
        // frame, while captures would vanish with the temporary lambda.
        return [](platform::http::Response out) -> QCoro::Task<platform::http::Response> {
            co_return out;
        }(std::move(answer));
    });
    return router;
}

// Both servers and the signed-in client are rebuilt for each test, with the map service addresses
// swapped for the test's duration. Member order counts: the script must exist before the routes
// that share it, and the cloud and HTTP client before the API built on them.
class SetupAddressFinderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Port 0 lets the system pick a free port, so listening has to come before the port is
        // read for the service address.
        ASSERT_TRUE(scripted.listen(QHostAddress::LocalHost, 0));
        // Starts from a copy of the saved settings, so that only the two addresses replaced below
        // differ.
        harlune::ui::GeoServices services = saved;
        services.overpass = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(scripted.port()));
        services.photon = services.overpass;
        harlune::ui::setGeoServices(services);
        const QString link = cloud.loginLinkToken(QStringLiteral("acct_owner"));
        // The sign-in runs before the token source is set, as it is what yields the token that the
        // source then hands out on each call.
        const QString token = runTask(api.completeSignIn(link)).tokens.accessToken;
        api.tokenSource = [token]() -> QCoro::Task<std::optional<QString>> { co_return token; };
    }
    // The service addresses are shared beyond this object, so they are put back for whatever runs
    // next.
    void TearDown() override { harlune::ui::setGeoServices(saved); }

    static platform::testing::CloudStandin::Options standin() {
        platform::testing::CloudStandin::Options options;
        options.program = platform::testing::buildPath(QStringLiteral(CLOUD_STANDIN_PATH));
        options.seed = platform::testing::sourcePath(QStringLiteral(CLOUD_STANDIN_FIXTURES "/cloud.json"));
        return options;
    }
    static ControlApi::Options apiOptions(platform::http::HttpClient* client) {
        ControlApi::Options options;
        options.client = client;
        options.timeout = std::chrono::seconds(10);
        return options;
    }
    void layCloud(const PostcodeCentre& pc, const Json& answer) {
        cloud.control("POST", QStringLiteral("/_standin/business-addresses"),
                      Json{{"postcode", pc.postcode.toStdString()}, {"answer", answer}});
    }
    int cloudLookups() {
        int count = 0;
        // Adds one for each request whose path matches. The empty default lets a record without a
        // path count as none.
        for (const Json& request : cloud.requests())
            count += request.value("path", std::string()) == "/api/lookup/business-addresses";
        return count;
    }
    std::vector<AddressSuggestion> near(const PostcodeCentre& pc) {
        // The limit is well above the client's 10 seconds, so a slow request ends with its own
        // error before the wait does.
        return runTask(finder.placesNear(pc), std::chrono::seconds(30));
    }
    static std::vector<QString> titles(const std::vector<AddressSuggestion>& hits) {
        std::vector<QString> out;
        for (const AddressSuggestion& hit : hits)
            out.push_back(hit.title);
        return out;
    }
    // The failure text of a call that must fail.
    QString failure(const PostcodeCentre& pc) {
        // Turns the exception into text that can be compared. A call that succeeds gives a marker
        // text, so the comparison fails with a readable reason.
        try {
            near(pc);
        } catch (const std::exception& error) {
            return QString::fromUtf8(error.what());
        }
        return QStringLiteral("(no failure)");
    }

    // Read while the fixture is being built, before SetUp changes the settings; taken any later it
    // would save the test's own addresses.
    harlune::ui::GeoServices saved = harlune::ui::geoServices();
    std::shared_ptr<Script> script = std::make_shared<Script>();
    platform::http::HttpServer scripted{scriptedRoutes(script)};
    platform::testing::CloudStandin cloud{standin()};
    platform::http::HttpClient http;
    ControlApi api{cloud.url(), apiOptions(&http)};
    SetupAddressFinder finder{api};
};

TEST_F(SetupAddressFinderTest, TheCloudsListIsTakenAsItIsWithoutAskingOverpass) {
    // The entries cover a full address, a bare string that is dropped, one with no latitude, and
    // one with a numeric address and null coordinates.
    layCloud(kLondon,
             Json{{"enabled", true},
                  {"addresses",
                   Json::array({Json{{"address", "10 Downing Street"}, {"lat", 51.5034}, {"lng", -0.1276}},
                                "not an object", Json{{"address", "1 Horse Guards"}, {"lng", -0.128}},
                                Json{{"address", 12}, {"lat", nullptr}, {"lng", nullptr}}})}});
    const std::vector<AddressSuggestion> hits = near(kLondon);
    // A missing or null coordinate is filled from the centre, each axis on its own: "1 Horse
    // Guards" keeps its longitude of -0.128 and takes latitude 51.501. The subtitle then asks for
    // the pin to be checked in place of showing the postcode. The number 12 becomes the text "12".
    const std::vector<AddressSuggestion> expected{
        {QStringLiteral("house"),
         {QStringLiteral("10 Downing Street"), 51.5034, -0.1276},
         QStringLiteral("SW1A 1AA"),
         QStringLiteral("10 Downing Street")},
        {QStringLiteral("house"),
         {QStringLiteral("1 Horse Guards"), kLondon.lat, -0.128},
         QStringLiteral("Check the map pin on your door"),
         QStringLiteral("1 Horse Guards")},
        {QStringLiteral("house"),
         {QStringLiteral("12"), kLondon.lat, kLondon.lng},
         QStringLiteral("Check the map pin on your door"),
         QStringLiteral("12")},
    };
    EXPECT_EQ(hits, expected);
    EXPECT_EQ(script->askedAt(QStringLiteral("/api/interpreter")), 0);

    // An enabled but empty list is still the cloud's answer, so Overpass must not be tried.
    layCloud(kLondon, Json{{"enabled", true}, {"addresses", Json::array()}});
    EXPECT_TRUE(near(kLondon).empty());
    EXPECT_EQ(script->askedAt(QStringLiteral("/api/interpreter")), 0);
}

TEST_F(SetupAddressFinderTest, WithoutTheCloudsListOverpassIsAskedForThePostcodeSpacedAnyWay) {
    struct Case {
        const char* name;
        Json laid; // null: nothing laid, the cloud answers 404
    };
    // Only a JSON true switches the list on; the text "true" does not. The rows with an address
    // "x" would return a hit if the list were wrongly used.
    const Case cases[] = {
        {"404", Json()},
        {"enabled false", Json{{"enabled", false}, {"addresses", Json::array({Json{{"address", "x"}}})}}},
        {"no enabled", Json{{"addresses", Json::array({Json{{"address", "x"}}})}}},
        {"enabled as text", Json{{"enabled", "true"}, {"addresses", Json::array({Json{{"address", "x"}}})}}},
    };
    for (const Case& item : cases) {
        script->asked.clear();
        layCloud(kLondon, item.laid);
        EXPECT_TRUE(near(kLondon).empty()) << item.name;
        // Stops the test before the first request is read from what may be an empty list.
        ASSERT_EQ(script->asked.size(), 1u) << item.name;
        EXPECT_EQ(script->asked[0].first, QStringLiteral("/api/interpreter")) << item.name;
        // The space is taken out and optional spaces are put between the characters, so "SW1A 1AA"
        // also finds "SW1A1AA". The anchors keep out longer codes and the i flag ignores case.
        EXPECT_EQ(script->asked[0].second,
                  QStringLiteral(
                      "[out:json][timeout:15];nwr[\"addr:postcode\"~\"^S[ ]*W[ ]*1[ ]*A[ ]*1[ ]*A[ ]*A$\",i];"
                      "out center;"))
            << item.name;
    }
}

TEST_F(SetupAddressFinderTest, ACloudAnswerOfTheWrongShapeOrAFailingCloudFailsTheCall) {
    struct Case {
        const char* name;
        Json laid;
    };
    // One entry of the wrong type fails the whole list, unlike a null coordinate, which is filled
    // from the centre.
    const Case cases[] = {
        {"addresses missing", Json{{"enabled", true}}},
        {"addresses an object", Json{{"enabled", true}, {"addresses", Json::object()}}},
        {"lat as text",
         Json{{"enabled", true}, {"addresses", Json::array({Json{{"address", "x"}, {"lat", "51.5"}}})}}},
        {"lng a list", Json{{"enabled", true},
                            {"addresses", Json::array({Json{{"address", "x"}, {"lng", Json::array()}}})}}},
    };
    for (const Case& item : cases) {
        layCloud(kLondon, item.laid);
        EXPECT_EQ(failure(kLondon), QStringLiteral("Address lookup unavailable")) << item.name;
    }
    // A broken cloud answer is a failure and not a missing list, so there is no fallback to
    // Overpass.
    EXPECT_EQ(script->askedAt(QStringLiteral("/api/interpreter")), 0);

    // With no token the call fails with the API's own exception type, again without turning to
    // Overpass.
    api.tokenSource = []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
    EXPECT_THROW(near(kLondon), ApiException);
    EXPECT_EQ(script->askedAt(QStringLiteral("/api/interpreter")), 0);
}

TEST_F(SetupAddressFinderTest, OnlyUkPostcodesAskTheCloudAndOnlyTidyOnesReachOverpass) {
    struct Case {
        const char* name;
        QString postcode;
        int cloud;
        int overpass;
    };
    // Length is counted without spaces: "ABCDEF 123456" has twelve characters and passes, one
    // letter more does not. A hyphen is accepted, a slash is not. The UK row has a 1 on both sides
    // because the cloud has no list for it.
    const Case cases[] = {
        {"a UK postcode", QStringLiteral("LS1 4DT"), 1, 1},
        {"a US ZIP+4", QStringLiteral("12345-6789"), 0, 1},
        {"twelve characters", QStringLiteral("ABCDEF 123456"), 0, 1},
        {"thirteen characters", QStringLiteral("ABCDEFG 123456"), 0, 0},
        {"two characters", QStringLiteral("A1"), 0, 0},
        {"other characters", QStringLiteral("75001/B"), 0, 0},
    };
    for (const Case& item : cases) {
        // Both logs are emptied so that each row counts its own requests alone.
        cloud.clearRequests();
        script->asked.clear();
        PostcodeCentre pc = kLeeds;
        pc.postcode = item.postcode;
        EXPECT_TRUE(near(pc).empty()) << item.name;
        EXPECT_EQ(cloudLookups(), item.cloud) << item.name;
        EXPECT_EQ(script->askedAt(QStringLiteral("/api/interpreter")), item.overpass) << item.name;
    }
}

TEST_F(SetupAddressFinderTest, OverpassHousesAreCheckedDeduplicatedAndSortedByHouseNumber) {
    // The first seven elements give six hits, as the two at number 12 differ only in the case of
    // the street and count as one. Letter case and spacing of the postcode tag do not matter, and
    // a name serves where there is no house number. From LS1 4DU on nothing is taken: a different
    // or absent postcode, a text or out-of-range latitude, a text centre, a numeric or blank house
    // number, unusable tags, and entries that are not objects.
    script->body = R"({"elements": [
        {"type": "node", "lat": 53.79, "lon": -1.54, "tags": {"addr:postcode": "ls1 4dt", "addr:housenumber": "10",
         "addr:street": "High Street"}},
        {"type": "way", "center": {"lat": 53.791, "lon": -1.541}, "tags": {"addr:postcode": "LS1 4DT",
         "addr:housenumber": "2", "addr:street": "High Street", "addr:city": "Leeds City"}},
        {"type": "node", "lat": 53.79, "lon": -1.54, "tags": {"addr:postcode": "LS14DT", "addr:housenumber": "10A",
         "addr:street": "High Street"}},
        {"type": "node", "lat": 53.79, "lon": -1.54, "tags": {"addr:postcode": "LS1 4DT", "addr:housenumber": "12",
         "addr:street": "High Street"}},
        {"type": "node", "lat": 53.70, "lon": -1.50, "tags": {"addr:postcode": "LS1 4DT", "addr:housenumber": "12",
         "addr:street": "high street"}},
        {"type": "node", "lat": 53.79, "lon": -1.54, "tags": {"addr:postcode": "LS1 4DT", "name": "Flat 10"}},
        {"type": "node", "lat": 53.79, "lon": -1.54, "tags": {"addr:postcode": "LS1 4DT", "name": "Flat 2",
         "addr:housenumber": null}},
        {"type": "node", "lat": 53.79, "lon": -1.54, "tags": {"addr:postcode": "LS1 4DU", "addr:housenumber": "1"}},
        {"type": "node", "lat": 53.79, "lon": -1.54, "tags": {"addr:housenumber": "3"}},
        {"type": "node", "lat": "53.79", "lon": -1.54, "tags": {"addr:postcode": "LS1 4DT", "addr:housenumber": "4"}},
        {"type": "node", "lat": 91, "lon": -1.54, "tags": {"addr:postcode": "LS1 4DT", "addr:housenumber": "5"}},
        {"type": "way", "center": "middle", "lat": 53.79, "lon": -1.54, "tags": {"addr:postcode": "LS1 4DT",
         "addr:housenumber": "6"}},
        {"type": "node", "lat": 53.79, "lon": -1.54, "tags": {"addr:postcode": "LS1 4DT", "addr:housenumber": 7}},
        {"type": "node", "lat": 53.79, "lon": -1.54, "tags": {"addr:postcode": "LS1 4DT", "addr:housenumber": "  "}},
        {"type": "node", "lat": 53.79, "lon": -1.54, "tags": "addr:postcode=LS1 4DT"},
        {"type": "node", "lat": 53.79, "lon": -1.54},
        7, null, "text", [1, 2]
    ]})";
    const std::vector<AddressSuggestion> hits = near(kLeeds);
    // House numbers sort by value, so 2 comes before 10, and 10 before 10A. The flats do not start
    // with a number and sort as text, which puts "Flat 10" before "Flat 2".
    const std::vector<QString> expected{QStringLiteral("2 High Street"),   QStringLiteral("10 High Street"),
                                        QStringLiteral("10A High Street"), QStringLiteral("12 High Street"),
                                        QStringLiteral("Flat 10"),         QStringLiteral("Flat 2")};
    EXPECT_EQ(titles(hits), expected);
    ASSERT_EQ(hits.size(), expected.size());
    // A way has its position in "center". Its own city tag wins over the centre's name, while the
    // next hit has no city tag and gets "Leeds".
    EXPECT_EQ(hits[0].place, (harlune::ui::PickedPlace{QStringLiteral("2 High Street, Leeds City, LS1 4DT"),
                                                       53.791, -1.541}));
    EXPECT_EQ(hits[1].place.address, QStringLiteral("10 High Street, Leeds, LS1 4DT"));
    EXPECT_EQ(hits[3].place.lat, 53.79) << "the first of two addresses that differ in case stays";
    // This element's tag reads "ls1 4dt"; the hit shows the postcode in the spelling that was
    // asked for.
    EXPECT_EQ(hits[1].subtitle, QStringLiteral("LS1 4DT"));
    EXPECT_EQ(hits[1].kind, QStringLiteral("house"));
}

TEST_F(SetupAddressFinderTest, HostileOverpassAnswersFailOrAreSkippedButNeverHang) {
    struct Case {
        const char* name;
        int status;
        QByteArray body;
        // Empty: the answer is taken as no houses; else the failure's text.
        const char* failure;
    };
    // An answer that is not a JSON object fails, but an object whose "elements" is missing or no
    // list counts as no houses. The busy row has a valid body, so the status alone fails it. The
    // big body is valid JSON too, padded with 5 MiB of spaces, so only its size is at fault.
    const Case cases[] = {
        {"not JSON", 200, "<html>Too many requests</html>", "Address lookup unavailable"},
        {"a JSON list", 200, "[]", "Address lookup unavailable"},
        {"a JSON text", 200, "\"elements\"", "Address lookup unavailable"},
        {"busy", 429, R"({"elements": []})", "Address lookup unavailable"},
        {"a server failure", 500, "", "Address lookup unavailable"},
        {"too big", 200, QByteArray(R"({"elements": [)") + QByteArray(5 * 1024 * 1024, ' ') + "]}",
         "longer than"},
        {"elements as text", 200, R"({"elements": "none"})", ""},
        {"elements null", 200, R"({"elements": null})", ""},
        {"no elements", 200, R"({"remark": "runtime error"})", ""},
        {"nested deep", 200,
         QByteArray(R"({"elements": [)") + QByteArray(200'000, '[') + QByteArray(200'000, ']') + "]}",
         "Address lookup unavailable"},
    };
    // The cloud has no list for this postcode, so each call goes on to Overpass.
    for (const Case& item : cases) {
        script->status = item.status;
        script->body = item.body;
        SCOPED_TRACE(item.name);
        if (*item.failure) {
            const QString failed = failure(kLeeds);
            // Looks for a part of the text, since the size failure is given here only by its words
            // "longer than".
            EXPECT_TRUE(failed.contains(QString::fromUtf8(item.failure))) << failed.toStdString();
        } else {
            EXPECT_TRUE(near(kLeeds).empty());
        }
    }
}

// A finder whose postcode centres are fixed, so that the typed search can be told apart.
class ZipFinder : public SetupAddressFinder {
public:
    using SetupAddressFinder::SetupAddressFinder;
    // Records the typed text and returns the same centre for any input, so a filled list proves
    // that the search took the postcode route.
    QCoro::Task<std::optional<PostcodeCentre>> findPostcode(QString text) override {
        asked.push_back(text);
        co_return PostcodeCentre{QStringLiteral("Beverly Hills"), 34.09, -118.41, QStringLiteral("90210")};
    }
    std::vector<QString> asked;
};

TEST_F(SetupAddressFinderTest, ATypedZipCodeIsSearchedAsAPostcode) {
    struct Case {
        const char* typed;
        bool zip;
    };
    // A ZIP code is five digits, or five, a hyphen and four, with outer spaces ignored. Four
    // digits or a two-digit ending make it an ordinary search.
    const Case cases[] = {
        {" 90210 ", true}, {"90210-1234", true}, {"9021", false}, {"90210-12", false}, {"SW1A 1AA", false}};
    for (const Case& item : cases) {
        ZipFinder zips{api};
        script->asked.clear();
        runTask(zips.search(QString::fromLatin1(item.typed)), std::chrono::seconds(30));
        // The two routes exclude each other: a ZIP code looks up the centre and then asks Overpass
        // for its houses, other text goes to the "/api/" search instead.
        EXPECT_EQ(zips.asked.size(), item.zip ? 1u : 0u) << item.typed;
        EXPECT_EQ(script->askedAt(QStringLiteral("/api/interpreter")), item.zip ? 1 : 0) << item.typed;
        EXPECT_EQ(script->askedAt(QStringLiteral("/api/")), item.zip ? 0 : 1) << item.typed;
    }
}

// The geo stand-in answers the finder's own query from its York fixture.
TEST_F(SetupAddressFinderTest, TheGeoStandInAnswersTheQuery) {
    harlune::ui::testing::GeoPeer geo;
    const std::vector<AddressSuggestion> hits =
        near(PostcodeCentre{QStringLiteral("York"), 53.959, -1.081, QStringLiteral("yo1 7hh")});
    // With no hits the loops below would check nothing and still pass.
    ASSERT_FALSE(hits.empty());
    // Asks that no title belongs before its predecessor. Equal neighbours are thus allowed, which
    // a check for strictly rising titles would refuse.
    for (std::size_t i = 1; i < hits.size(); ++i)
        EXPECT_FALSE(SetupAddressFinder::titleBefore(hits[i].title, hits[i - 1].title))
            << hits[i - 1].title.toStdString() << " / " << hits[i].title.toStdString();
    for (const AddressSuggestion& hit : hits)
        EXPECT_TRUE(hit.place.address.endsWith(QStringLiteral(", yo1 7hh")))
            << hit.place.address.toStdString();
}

TEST(SetupAddressFinderOrder, LeadingNumbersByValueEverythingElseAsText) {
    struct Case {
        const char* a;
        const char* b;
        bool before;
    };
    // Equal numbers are settled by text, so "02 Lane" precedes "2 Lane". A title with a leading
    // number comes before one without. The 21-digit number is beyond 64 bits and must still rank
    // above 99. Equal titles give false both ways, as sorting needs a strict order.
    const Case cases[] = {
        {"2 High Street", "10 High Street", true},
        {"10 High Street", "2 High Street", false},
        {"10 High Street", "10A High Street", true},
        {"10A High Street", "10 High Street", false},
        {"Flat 10", "Flat 2", true},
        {"9 Lane", "Flat 1", true},
        {"02 Lane", "2 Lane", true},
        {"100000000000000000000 A", "99 A", false},
        {"same", "same", false},
    };
    for (const Case& item : cases)
        EXPECT_EQ(SetupAddressFinder::titleBefore(QString::fromLatin1(item.a), QString::fromLatin1(item.b)),
                  item.before)
            << item.a << " / " << item.b;
}

} // namespace
} // namespace brenvik
