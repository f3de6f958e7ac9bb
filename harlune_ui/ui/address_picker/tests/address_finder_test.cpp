#include "harlune_ui/ui/address_picker/address_finder.h"

#include "harlune_ui/testing/geo_peer.h"
#include "harlune_ui/ui/address_picker/geo_services.h"
#include "harlune_ui/ui/map_picker/map_services.h"
#include "platform/async/clock.h"
#include "platform/async/clock_timers.h"
#include "platform/async/timeout_error.h"
#include "platform/core/user_error.h"
#include "platform/testing/http_peer.h"
#include "platform/testing/run_task.h"

#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <memory>

namespace harlune::ui {
namespace {

using namespace std::chrono_literals;
using platform::testing::HttpPeer;
using platform::testing::runTask;
using testing::GeoPeer;

// The centre used by the placesNear() tests. Its area and postcode reappear in the expected
// subtitles and addresses as "York, YO1 7HH".
const PostcodeCentre york{QStringLiteral("York"), 53.959, -1.081, QStringLiteral("YO1 7HH")};

QStringList titlesOf(const std::vector<AddressHit>& hits) {
    QStringList out;
    for (const AddressHit& hit : hits)
        out << hit.title;
    return out;
}

// A missing key becomes a visible text instead of an exception, so a failed comparison shows what
// was absent and the test goes on.
std::string queryValue(const Json& request, const char* key) {
    const Json& query = request.at("query");
    return query.contains(key) ? query.at(key).get<std::string>() : std::string("<missing>");
}

std::string headerValue(const Json& request, const char* name) {
    const Json& headers = request.at("headers");
    return headers.contains(name) ? headers.at(name).get<std::string>() : std::string("<missing>");
}

// Runs a task on without waiting for it; the outcome lands in `out`.
template <typename T>
QCoro::Task<void> collect(QCoro::Task<T> task, std::shared_ptr<std::optional<T>> out) {
    // `out` stays empty until the task has succeeded, and that is what the tests poll for. It is
    // shared, so the test and the coroutine both keep it alive.
    T value = co_await std::move(task);
    *out = std::move(value);
}

// An empty `out` means the task is still running, so success has to write a text as well.
// Exceptions other than UserError are not turned into text.
QCoro::Task<void> collectFailure(QCoro::Task<Json> task, std::shared_ptr<QString> out) {
    try {
        co_await std::move(task);
        *out = QStringLiteral("<no failure>");
    } catch (const platform::UserError& error) {
        *out = error.message();
    }
}

// For tasks that finish without the clock being moved. The placeholder text makes an unexpected
// success fail the comparison with the expected message.
QString failureOf(QCoro::Task<std::vector<AddressHit>> task) {
    try {
        runTask(std::move(task));
    } catch (const platform::UserError& error) {
        return error.message();
    }
    return QStringLiteral("<no failure>");
}

// The finder over the stand-in, its waits on a clock the test moves.
class AddressFinderTest : public ::testing::Test {
protected:
    AddressFinderTest()
        : timers(clock)
        , finder(&timers) {}

    // Moves the clock past one pace and runs what became due.
    void pass(std::chrono::milliseconds by) {
        // The clock moves first, so that fireDue() judges the timers by the new time.
        clock.advance(by);
        timers.fireDue();
    }
    // Runs the event loop until a paced wait is armed.
    bool waitingOnPace() {
        // The request before the wait needs the event loop to run, so the timer is not there at
        // once. The 5000 ms are real time and only bound a failing test.
        return QTest::qWaitFor([this] { return timers.activeCount() == 1; }, 5000);
    }

    // The order matters: the timers are built on the clock and the finder keeps a pointer to the
    // timers, so each is built after, and destroyed before, what it uses.
    GeoPeer geo;
    platform::ManualClock clock;
    platform::ClockTimers timers;
    AddressFinder finder;
};

TEST_F(AddressFinderTest, searchAsksPhotonWithItsQueryAndHeaders) {
    // The spaces around the text must be gone from the `q` checked below.
    const std::vector<AddressHit> hits = runTask(finder.search(QStringLiteral("  Marlow Bakery ")));
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits[0].kind, "business");
    EXPECT_EQ(hits[0].title, "Marlow Bakery");
    // For a business with a known street, the address starts with number and street and leaves the
    // name out.
    EXPECT_EQ(hits[0].place.address, "8 Marlow Street, Micklegate, York, YO1 7HH");
    EXPECT_DOUBLE_EQ(hits[0].place.lat, 53.9593);
    EXPECT_DOUBLE_EQ(hits[0].place.lng, -1.0804);

    const std::vector<Json> sent = geo.requestsTo("/photon/");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].at("method"), "GET");
    EXPECT_EQ(sent[0].at("path"), "/photon/api/");
    // Values are compared as text, so sending 54 in place of 54.0 would fail.
    const std::pair<const char*, const char*> expected[] = {{"q", "Marlow Bakery"},
                                                            {"limit", "8"},
                                                            {"lang", "en"},
                                                            {"lat", "54.0"},
                                                            {"lon", "-2.5"},
                                                            {"zoom", "6"},
                                                            {"location_bias_scale", "0.2"}};
    for (const auto& [key, value] : expected)
        EXPECT_EQ(queryValue(sent[0], key), value) << key;
    EXPECT_EQ(headerValue(sent[0], "user-agent"), "Brenvik (https://shop.example)");
    EXPECT_EQ(headerValue(sent[0], "referer"), "https://shop.example/");
}

TEST_F(AddressFinderTest, searchKeepsTypedTextIntactInTheQuery) {
    // Each odd character would do harm if sent raw: & ends the value, + can be read as a space, #
    // starts a fragment and é is not ASCII.
    runTask(finder.search(QStringLiteral("Kestrel Café & 9+1 #x")));
    const std::vector<Json> sent = geo.requestsTo("/photon/api");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(queryValue(sent[0], "q"), "Kestrel Café & 9+1 #x");
    // The parameter after the text still arrives, so the & did not split the query.
    EXPECT_EQ(queryValue(sent[0], "limit"), "8");
}

TEST_F(AddressFinderTest, shortTextIsNotSearched) {
    // Length counts after trimming: "  ab  " has six characters but only two that matter. No
    // request may be sent for any of these.
    for (const char* text : {"", "ab", "  ab  ", "\t\n"})
        EXPECT_TRUE(runTask(finder.search(QString::fromUtf8(text))).empty()) << text;
    EXPECT_TRUE(geo.requestsTo("/photon/").empty());
}

TEST_F(AddressFinderTest, searchLeavesOutCountriesStatesAndCounties) {
    for (const char* text : {"United Kingdom", "England", "North Yorkshire"}) {
        EXPECT_TRUE(runTask(finder.search(QString::fromUtf8(text))).empty()) << text;
    }
    // The service was asked each time: it is the finder that drops them.
    EXPECT_EQ(geo.requestsTo("/photon/api").size(), 3u);
    // Here the county is one possible match among others, and it must still be left out.
    const QStringList found = titlesOf(runTask(finder.search(QStringLiteral("York"))));
    EXPECT_FALSE(found.contains("North Yorkshire"));
    EXPECT_LE(found.size(), 8);
}

TEST_F(AddressFinderTest, searchFailures) {
    geo.fault({{"path", "/photon/api"}, {"status", 503}});
    EXPECT_EQ(failureOf(finder.search(QStringLiteral("Marlow"))), "The address search answered 503.");
    // An odd body is no answer, not a failure.
    geo.fault({{"path", "/photon/api"}, {"garbage", true}});
    EXPECT_TRUE(runTask(finder.search(QStringLiteral("Marlow"))).empty());
}

TEST_F(AddressFinderTest, reverseAsksPhotonAroundThePoint) {
    // Coordinates go out with six fixed decimals, so 53.959 is sent as 53.959000.
    const std::vector<AddressHit> hits = runTask(finder.reverse(53.959, -1.081));
    const std::vector<Json> sent = geo.requestsTo("/photon/reverse");
    ASSERT_EQ(sent.size(), 1u);
    const std::pair<const char*, const char*> expected[] = {
        {"lat", "53.959000"}, {"lon", "-1.081000"}, {"limit", "50"}, {"radius", "0.15"}, {"lang", "en"}};
    for (const auto& [key, value] : expected)
        EXPECT_EQ(queryValue(sent[0], key), value) << key;
    EXPECT_EQ(headerValue(sent[0], "user-agent"), "Brenvik (https://shop.example)");

    const QStringList titles = titlesOf(hits);
    // Address nodes (osm_key "place", type "house") stay; the city does not.
    EXPECT_TRUE(titles.contains("1 Marlow Street"));
    EXPECT_FALSE(titles.contains("York"));
    // A count of one demands that the street is present as well as not repeated.
    EXPECT_EQ(titles.count("Orchard Row"), 1);
    EXPECT_TRUE(titles.contains("Orchard Dental Practice"));
}

TEST_F(AddressFinderTest, reverseFailures) {
    geo.fault({{"path", "/photon/reverse"}, {"status", 500}});
    EXPECT_EQ(failureOf(finder.reverse(53.959, -1.081)), "The address search answered 500.");
    geo.fault({{"path", "/photon/reverse"}, {"garbage", true}});
    // Unlike search(), which takes an unreadable body as no results, reverse() reports it as a
    // failure.
    EXPECT_EQ(failureOf(finder.reverse(53.959, -1.081)), "The address search answered something else.");
}

TEST_F(AddressFinderTest, findPostcode) {
    // `path` is the one request a case should cause; null means that nothing may be sent.
    struct Case {
        const char* name;
        QString typed;
        std::optional<PostcodeCentre> centre;
        const char* path;
    };
    // The typed text is normalised in two ways: "  yo1    7hh " becomes YO17HH in the path and
    // "YO1 7HH" in the result. A terminated postcode has a centre but no area. A text that does
    // not look like a UK postcode goes to Nominatim.
    const Case cases[] = {
        {"lower case split by spaces", "  yo1    7hh ", PostcodeCentre{"York", 53.959, -1.081, "YO1 7HH"},
         "/postcodes.io/postcodes/YO17HH"},
        {"terminated", "YO1 9ZZ", PostcodeCentre{"", 53.9601, -1.0825, "YO1 9ZZ"},
         "/postcodes.io/postcodes/YO19ZZ"},
        {"unknown UK postcode", "ZZ9 9ZZ", std::nullopt, "/postcodes.io/postcodes/ZZ99ZZ"},
        {"foreign postal code", "75001", PostcodeCentre{"Paris", 48.8625, 2.3363, "75001"},
         "/nominatim/search"},
        {"blank", "   ", std::nullopt, nullptr},
    };
    for (const Case& c : cases) {
        // Forgets the earlier cases' requests, so the count below belongs to this case alone.
        geo.clearRequests();
        const std::optional<PostcodeCentre> centre = runTask(finder.findPostcode(c.typed));
        EXPECT_EQ(centre, c.centre) << c.name;
        const Json sent = geo.requests();
        if (!c.path) {
            EXPECT_TRUE(sent.empty()) << c.name;
            continue;
        }
        // Exactly one request also shows that an unknown UK postcode is not passed on to
        // Nominatim.
        ASSERT_EQ(sent.size(), 1u) << c.name;
        EXPECT_EQ(sent[0].at("path"), c.path) << c.name;
    }
}

TEST_F(AddressFinderTest, postcodeServiceGetsNoExtraHeaders) {
    runTask(finder.findPostcode(QStringLiteral("YO1 7HH")));
    const std::vector<Json> sent = geo.requestsTo("/postcodes.io/");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(headerValue(sent[0], "referer"), "<missing>");
    // The HTTP client may send a user agent of its own; it just must not carry the name sent to
    // the other services.
    EXPECT_EQ(headerValue(sent[0], "user-agent").find("Brenvik"), std::string::npos);
}

TEST_F(AddressFinderTest, foreignPostcodeAsksNominatimForOneEntry) {
    runTask(finder.findPostcode(QStringLiteral("75001")));
    const std::vector<Json> sent = geo.requestsTo("/nominatim/");
    ASSERT_EQ(sent.size(), 1u);
    const std::pair<const char*, const char*> expected[] = {
        {"format", "jsonv2"}, {"addressdetails", "1"}, {"limit", "1"}, {"postalcode", "75001"}};
    for (const auto& [key, value] : expected)
        EXPECT_EQ(queryValue(sent[0], key), value) << key;
    EXPECT_EQ(headerValue(sent[0], "referer"), "https://shop.example/");
    const std::string target = sent[0].at("target");
    // The parsed query says nothing about order, so the raw target is checked: these two
    // parameters must come straight after the question mark. If both searches found nothing, npos
    // + 1 would be 0 and the comparison would still fail.
    EXPECT_EQ(target.find("format=jsonv2&addressdetails=1"), target.find('?') + 1) << target;
}

TEST_F(AddressFinderTest, postcodeFailures) {
    geo.fault({{"path", "/postcodes.io/"}, {"status", 500}});
    // Caught by hand because failureOf() accepts only tasks that return a list of hits. Without an
    // exception, the line after the call records the failure.
    try {
        runTask(finder.findPostcode(QStringLiteral("YO1 7HH")));
        ADD_FAILURE() << "no failure";
    } catch (const platform::UserError& error) {
        EXPECT_EQ(error.message(), "The postcode search answered 500.");
    }
    geo.fault({{"path", "/nominatim/search"}, {"status", 502}});
    try {
        runTask(finder.findPostcode(QStringLiteral("75001")));
        ADD_FAILURE() << "no failure";
    } catch (const platform::UserError& error) {
        EXPECT_EQ(error.message(), "The map search answered 502.");
    }
    // A postcode service answering something odd finds nothing rather than failing.
    geo.fault({{"path", "/postcodes.io/"}, {"garbage", true}});
    // As with search(), an unreadable body counts as nothing found, while a 500 status is an
    // error.
    EXPECT_FALSE(runTask(finder.findPostcode(QStringLiteral("YO1 7HH"))).has_value());
}

TEST_F(AddressFinderTest, placesNearFromReverseOursFirstStreetsLastThenTheMiddle) {
    const std::vector<AddressHit> hits = runTask(finder.placesNear(york));
    // back() below needs a list that is not empty, so this check stops the test when it fails.
    ASSERT_GE(hits.size(), 3u);
    EXPECT_EQ(hits.back(), AddressFinder::centreHit(york));
    // Ranks never go down along the list: ours (0), others (1), streets (2).
    int last = 0;
    // Stops before the last hit, which is the middle of the postcode and has no rank.
    for (std::size_t i = 0; i + 1 < hits.size(); ++i) {
        const AddressHit& hit = hits[i];
        QString subtitle = hit.subtitle;
        subtitle.remove(u' ');
        // Spaces are taken out first: "York, YO1 7HH" becomes "YORK,YO17HH", which ends with the
        // postcode and ranks 0. The kind is looked at first because a street's subtitle can end
        // with the postcode too.
        const int rank = hit.kind == u"street" ? 2 : subtitle.toUpper().endsWith("YO17HH") ? 0 : 1;
        EXPECT_GE(rank, last) << hit.title.toStdString();
        last = rank;
    }
    const QStringList titles = titlesOf(hits);
    EXPECT_GT(titles.indexOf("Mill Road Garage"), titles.indexOf("1 Marlow Street"));
    EXPECT_GT(titles.indexOf("Orchard Row"), titles.indexOf("Mill Road Garage"));
    // The reverse look-up answered, so the fallback must not be asked.
    EXPECT_TRUE(geo.requestsTo("/overpass/").empty());
}

// The order housesFrom() produces: businesses by title, then addresses by leading number. "Abbey
// House" is among the businesses because any named element is treated as one there; "4" comes
// before "4A", and "Unit 3" comes last because it has no leading number.
const QStringList overpassTitles{"Abbey House", "Kestrel Café", "Marlow Bakery", "Orchard Dental Practice",
                                 "1 Marlow Street", "2 Marlow Street", "3 Marlow Street", "4 Marlow Street",
                                 "4A Marlow Street", "5 Kestrel Lane", "7 Kestrel Lane", "10 Marlow Street",
                                 "12 Marlow Street", "14 Orchard Row", "Unit 3 Orchard Row",
                                 // The streets, nearest first, then the middle of the postcode.
                                 "Orchard Row", "Kestrel Lane", "Marlow Street", "Mill Road", "YO1 7HH"};

TEST_F(AddressFinderTest, placesNearFallsBackToOverpass) {
    geo.fault({{"path", "/photon/reverse"}, {"status", 500}});
    const std::vector<AddressHit> hits = runTask(finder.placesNear(york));
    EXPECT_EQ(titlesOf(hits), overpassTitles);

    const std::vector<Json> sent = geo.requestsTo("/overpass/");
    // Houses and streets are asked for in a single request, whose body is the two queries one
    // after the other.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].at("method"), "POST");
    EXPECT_EQ(sent[0].at("path"), "/overpass/api/interpreter");
    EXPECT_EQ(headerValue(sent[0], "user-agent"), "Brenvik (https://shop.example)");
    EXPECT_EQ(headerValue(sent[0], "referer"), "https://shop.example/");
    const QUrlQuery form(QString::fromStdString(sent[0].at("body").get<std::string>()));
    // QUrlQuery does not read + as a space, so the space in "YO1 7HH" has to be sent
    // percent-encoded for this to match.
    EXPECT_EQ(form.queryItemValue("data", QUrl::FullyDecoded),
              "[out:json][timeout:8];" + AddressFinder::housesQuery(york) +
                  AddressFinder::streetsQuery(53.959, -1.081));

    const auto at = [&hits](const char* title) {
        // The title must be in the list, since the result is dereferenced straight away.
        return *std::find_if(hits.begin(), hits.end(),
                             [title](const AddressHit& hit) { return hit.title == title; });
    };
    // No street tag: the business shows where it is.
    EXPECT_EQ(at("Orchard Dental Practice").subtitle, "York, YO1 7HH");
    // The name stands where number and street would be, as housesFrom() does for a business
    // without a street tag.
    EXPECT_EQ(at("Orchard Dental Practice").place.address, "Orchard Dental Practice, York, YO1 7HH");
    const AddressHit orchard = at("Orchard Row");
    // The hit's own coordinates are put into the expected value, so this compares only the texts
    // and the kind. The point is computed, so it is checked below with a tolerance.
    EXPECT_EQ(orchard, (AddressHit{"street",
                                   {"Orchard Row, York, YO1 7HH", orchard.place.lat, orchard.place.lng},
                                   "York, YO1 7HH",
                                   "Orchard Row"}));
    // The nearest point over both ways of that name.
    EXPECT_NEAR(orchard.place.lat, 53.95865, 1e-9);
    EXPECT_NEAR(orchard.place.lng, -1.081, 1e-9);
}

TEST_F(AddressFinderTest, overpassIsTriedAgainOncePaced) {
    geo.fault({{"path", "/photon/reverse"}, {"status", 500}});
    // Only the first Overpass request fails; the second gets the normal answer.
    geo.fault({{"path", "/overpass/"}, {"status", 504}, {"failFirst", 1}});
    auto hits = std::make_shared<std::optional<std::vector<AddressHit>>>();
    // Started without waiting for its end: the retry hangs on a clock that only this test moves,
    // so runTask() would never get past it.
    auto driver = collect(finder.placesNear(york), hits);
    ASSERT_TRUE(waitingOnPace());
    EXPECT_EQ(geo.requestsTo("/overpass/").size(), 1u);
    // One millisecond short of the 1100 ms pace: the timer must still be armed. The next single
    // millisecond makes it due.
    pass(1099ms);
    EXPECT_EQ(timers.activeCount(), 1) << "the retry came before its pace";
    pass(1ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return hits->has_value(); }, 5000));
    EXPECT_EQ(geo.requestsTo("/overpass/").size(), 2u);
    EXPECT_EQ(titlesOf(**hits), overpassTitles);
    // The second try succeeded, so the look-ups of surrounding streets were not needed.
    EXPECT_TRUE(geo.requestsTo("/nominatim/").empty());
}

TEST_F(AddressFinderTest, overpassFailingTwiceGoesToTheStreetsAround) {
    geo.fault({{"path", "/photon/reverse"}, {"status", 500}});
    // An unreadable body is retried just like a bad status, and here the second try fails as well.
    geo.fault({{"path", "/overpass/"}, {"garbage", true}});
    auto hits = std::make_shared<std::optional<std::vector<AddressHit>>>();
    auto driver = collect(finder.placesNear(york), hits);
    // The Overpass retry, then four paced Nominatim look-ups after the first.
    for (int wait = 0; wait < 5; ++wait) {
        // Each wait is armed only after the request before it has been answered, so the clock
        // cannot be moved for all five at once.
        ASSERT_TRUE(waitingOnPace()) << wait;
        pass(1100ms);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return hits->has_value(); }, 5000));
    EXPECT_EQ(geo.requestsTo("/overpass/").size(), 2u);

    const std::vector<Json> sent = geo.requestsTo("/nominatim/reverse");
    ASSERT_EQ(sent.size(), 5u);
    const double step = 0.0006288178224937119;
    // A degree of longitude is shorter here, so the step east or west needs more degrees: about
    // 0.00107 against 0.00063.
    const double eastWest = step / std::cos(53.959 * 3.14159265358979323846 / 180.0);
    // The centre comes first, then north, east, south and west of it. The requests must arrive in
    // this order.
    const std::pair<double, double> points[] = {{53.959, -1.081},
                                                {53.959 + step, -1.081},
                                                {53.959, -1.081 + eastWest},
                                                {53.959 - step, -1.081},
                                                {53.959, -1.081 - eastWest}};
    for (std::size_t i = 0; i < 5; ++i) {
        const auto [lat, lng] = points[i];
        // The shortest text that reads back as the same double is expected, so the finder's
        // arithmetic must match the points above exactly. This differs from the six fixed decimals
        // sent to Photon.
        EXPECT_EQ(queryValue(sent[i], "lat"),
                  QString::number(lat, 'g', QLocale::FloatingPointShortest).toStdString())
            << i;
        EXPECT_EQ(queryValue(sent[i], "lon"),
                  QString::number(lng, 'g', QLocale::FloatingPointShortest).toStdString())
            << i;
        EXPECT_EQ(queryValue(sent[i], "zoom"), "17") << i;
        EXPECT_EQ(queryValue(sent[i], "format"), "jsonv2") << i;
        EXPECT_EQ(std::stod(queryValue(sent[i], "lat")), lat) << "reads back as the same number";
    }
    ASSERT_GE((*hits)->size(), 2u);
    EXPECT_EQ((*hits)->back(), AddressFinder::centreHit(york));
    QSet<QString> names;
    // The last hit is the middle of the postcode, checked above; all those before it must be
    // streets.
    for (std::size_t i = 0; i + 1 < (*hits)->size(); ++i) {
        const AddressHit& street = (**hits)[i];
        EXPECT_EQ(street.kind, "street");
        EXPECT_EQ(street.subtitle, "York, YO1 7HH");
        EXPECT_EQ(street.place.address, street.title + ", York, YO1 7HH");
        // Neighbouring points can lie on the same street, so its name may be found more than once
        // but must be listed once.
        EXPECT_FALSE(names.contains(street.title)) << "each street once";
        names.insert(street.title);
    }
    EXPECT_DOUBLE_EQ((**hits)[0].place.lat, 53.959) << "the first street is found at the centre itself";
}

TEST_F(AddressFinderTest, everythingFailingLeavesTheMiddleOfThePostcode) {
    geo.fault({{"path", "/photon/"}, {"status", 500}});
    geo.fault({{"path", "/overpass/"}, {"status", 500}});
    geo.fault({{"path", "/nominatim/"}, {"status", 500}});
    auto hits = std::make_shared<std::optional<std::vector<AddressHit>>>();
    auto driver = collect(finder.placesNear(york), hits);
    // The only wait is the one before the Overpass retry; the first street look-up follows without
    // a pause.
    ASSERT_TRUE(waitingOnPace());
    pass(1100ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return hits->has_value(); }, 5000));
    // The middle of the postcode is built from the centre passed in and needs no service, so the
    // list is not empty even now.
    EXPECT_EQ(**hits, std::vector<AddressHit>{AddressFinder::centreHit(york)});
    // The first street look-up failing ends the street search.
    EXPECT_EQ(geo.requestsTo("/nominatim/").size(), 1u);
    // Having given up, the finder must leave no timer armed.
    EXPECT_EQ(timers.activeCount(), 0);
}

TEST_F(AddressFinderTest, aPostcodeWithQuerySyntaxNeverReachesOverpass) {
    geo.fault({{"path", "/photon/"}, {"status", 500}});
    geo.fault({{"path", "/nominatim/"}, {"status", 500}});
    // The quote and bracket in this postcode would close the value in the Overpass query and start
    // a statement of their own.
    const PostcodeCentre odd{QStringLiteral("York"), 53.959, -1.081, QStringLiteral("YO1\\\"];out;")};
    // No clock movement is needed: Overpass is skipped along with its paced retry, and the first
    // street look-up fails at once.
    const std::vector<AddressHit> hits = runTask(finder.placesNear(odd));
    EXPECT_TRUE(geo.requestsTo("/overpass/").empty());
    EXPECT_EQ(geo.requestsTo("/nominatim/reverse").size(), 1u);
    EXPECT_EQ(hits, std::vector<AddressHit>{AddressFinder::centreHit(odd)});
}

TEST_F(AddressFinderTest, terminatedPostcodeStillHasAMiddle) {
    const std::optional<PostcodeCentre> centre = runTask(finder.findPostcode(QStringLiteral("yo1 9zz")));
    ASSERT_TRUE(centre.has_value());
    const std::vector<AddressHit> hits = runTask(finder.placesNear(*centre));
    EXPECT_EQ(hits.back().title, "YO1 9ZZ");
    // A terminated postcode comes without an area, so the subtitle takes its short form and the
    // address is the bare postcode, with no leading comma.
    EXPECT_EQ(hits.back().subtitle, "The middle of the postcode");
    EXPECT_EQ(hits.back().place.address, "YO1 9ZZ");
}

TEST_F(AddressFinderTest, slowServicesTimeOut) {
    // Well below the 3000 ms delay set next. Nothing moves the manual clock in this test, so this
    // limit has to run in real time.
    finder.timeouts.photon = 150ms;
    geo.fault({{"path", "/photon/"}, {"delayMs", 3000}});
    // search() lets the timeout through to its caller, whereas placesNear() below takes it as a
    // reason to try Overpass.
    EXPECT_THROW(runTask(finder.search(QStringLiteral("Marlow"))), platform::TimeoutError);
    // placesNear goes on to the next source.
    const std::vector<AddressHit> hits = runTask(finder.placesNear(york));
    EXPECT_EQ(titlesOf(hits), overpassTitles);
}

TEST_F(AddressFinderTest, longAndControlCharacterTextEndsCleanly) {
    // Long text, control characters, and text outside ASCII, where each character is two bytes in
    // UTF-8 and so six characters once percent-encoded.
    const QString cases[] = {QString(10'000, u'a'), QStringLiteral("Marlow\u0001\u0007\u001b Street\r\n"),
                             QString(5'000, QChar(0x0416))};
    for (const QString& text : cases) {
        try {
            const std::vector<AddressHit> hits = runTask(finder.search(text), 10s);
            // Two endings are accepted: a list within the limit or the message with a status. Any
            // other exception fails the test.
            EXPECT_LE(hits.size(), 8u);
        } catch (const platform::UserError& error) {
            EXPECT_TRUE(error.message().startsWith("The address search answered "))
                << error.message().toStdString();
        }
    }
}

// Odd bodies from a peer the test scripts.
class AddressFinderBodies : public ::testing::Test {
protected:
    // The addresses are one record for the whole process, so the old one is saved before being
    // replaced. The peer is a member and therefore already built when its URL is read. Nominatim
    // is not part of this record and is not redirected here.
    AddressFinderBodies()
        : _saved(geoServices()) {
        GeoServices services;
        services.photon = QUrl(peer.url());
        services.overpass = QUrl(peer.url());
        services.postcodes = QUrl(peer.url());
        setGeoServices(services);
    }
    // Puts the addresses back, or later tests in the same process would ask a peer that no longer
    // exists.
    ~AddressFinderBodies() override { setGeoServices(_saved); }

    HttpPeer peer;
    platform::ManualClock clock;
    platform::ClockTimers timers{clock};
    AddressFinder finder{&timers};

private:
    GeoServices _saved;
};

// Coordinates are in GeoJSON order, longitude before latitude: -1.08, 53.95 is a point in England.
Json feature(Json coordinates, Json properties) {
    return Json{{"type", "Feature"},
                {"geometry", {{"type", "Point"}, {"coordinates", std::move(coordinates)}}},
                {"properties", std::move(properties)}};
}

TEST_F(AddressFinderBodies, featuresWithoutUsablePartsAreSkipped) {
    // Used for two features at the same point, which must come out as one hit.
    const Json good = {{"name", "Good Shop"}, {"osm_key", "shop"}};
    // Each bad entry spoils one thing: longitude 200, latitude 95, a coordinate given as text, one
    // coordinate instead of two, an infinite one, no geometry, properties that are not an object,
    // and a feature that is a bare number. One of these must not cost the good entries around it.
    const Json answer = {
        {"features",
         Json::array({
             feature(Json::array({-1.08, 53.95}), good),
             feature(Json::array({200.0, 53.95}), {{"name", "Far East"}}),
             feature(Json::array({-1.08, 95.0}), {{"name", "Far North"}}),
             feature(Json::array({"-1.08", 53.95}), {{"name", "Text Coordinates"}}),
             feature(Json::array({-1.08}), {{"name", "One Coordinate"}}),
             feature(Json::array({-1.08, std::numeric_limits<double>::infinity()}), {{"name", "Infinite"}}),
             Json{{"type", "Feature"}, {"properties", {{"name", "No Geometry"}}}},
             Json{{"geometry", {{"coordinates", {-1.08, 53.95}}}}, {"properties", "flat"}},
             feature(Json::array({-1.07, 53.96}),
                     {{"name", "<script>alert(1)</script>"}, {"osm_key", "shop"}}),
             feature(Json::array({-1.08, 53.95}), good),
             Json(42),
         })}};
    peer.otherwise(HttpPeer::json(answer));
    const std::vector<AddressHit> hits = runTask(finder.search(QStringLiteral("anything")));
    // Markup in a name is kept as it stands, as plain text.
    EXPECT_EQ(titlesOf(hits), (QStringList{"Good Shop", "<script>alert(1)</script>"}));
}

TEST_F(AddressFinderBodies, oddBodies) {
    struct Case {
        const char* name;
        HttpPeer::Script answer;
        const char* reverseFailure;
    };
    // Spaces inside the list keep this valid JSON with no features, so its size is the only ground
    // for refusing it.
    const QByteArray huge = "{\"features\":[" + QByteArray(3 * 1024 * 1024, ' ') + "]}";
    const Case cases[] = {
        {"html", HttpPeer::raw("<html><body>Bad gateway</body></html>", 200, "text/html"),
         "The address search answered something else."},
        {"truncated json",
         HttpPeer::raw(R"({"features":[{"type":"Feature","geometry")", 200, "application/json"),
         "The address search answered something else."},
        {"lone surrogate",
         HttpPeer::raw(R"({"features":[{"properties":{"name":"\ud800"}}]})", 200, "application/json"),
         "The address search answered something else."},
        {"a list", HttpPeer::json(Json::array()), "The address search answered something else."},
        {"features not a list", HttpPeer::json({{"features", "none"}}),
         "The address search answered something else."},
    };
    for (const Case& c : cases) {
        peer.otherwise(c.answer);
        // The same body is read in two ways: search() finds nothing, while reverse() fails with
        // the case's message.
        EXPECT_TRUE(runTask(finder.search(QStringLiteral("anything"))).empty()) << c.name;
        EXPECT_EQ(failureOf(finder.reverse(1, 2)), c.reverseFailure) << c.name;
    }
    // Past the cap the answer is refused, whatever it holds.
    peer.otherwise(HttpPeer::raw(huge, 200, "application/json"));
    EXPECT_THROW(runTask(finder.search(QStringLiteral("anything"))), platform::UserError);
    // The connection ends in the middle of the body. That is a failure even for search(), unlike a
    // body that arrives whole but cannot be parsed.
    peer.otherwise(HttpPeer::breakOff(R"({"features":[)"));
    EXPECT_THROW(runTask(finder.search(QStringLiteral("anything"))), platform::UserError);
}

TEST_F(AddressFinderBodies, oddPostcodeAnswersFindNothing) {
    // In turn: a latitude given as text, one beyond 90 degrees, a null result and no result at
    // all.
    const Json answers[] = {
        {{"status", 200}, {"result", {{"latitude", "53.9"}, {"longitude", -1.0}}}},
        {{"status", 200}, {"result", {{"latitude", 153.9}, {"longitude", -1.0}}}},
        {{"status", 200}, {"result", nullptr}},
        {{"status", 200}},
    };
    for (const Json& answer : answers) {
        peer.otherwise(HttpPeer::json(answer));
        EXPECT_FALSE(runTask(finder.ukPostcodeCentre(QStringLiteral("YO1 7HH"))).has_value())
            << answer.dump();
    }
    // A terminated entry counts only with both coordinates, and this one has no longitude.
    peer.otherwise(HttpPeer::json({{"status", 404}, {"terminated", {{"latitude", 53.9}}}}, 404));
    EXPECT_FALSE(runTask(finder.ukPostcodeCentre(QStringLiteral("YO1 7HH"))).has_value());
    // The answer names neither area nor postcode, so the area stays empty and the postcode is the
    // typed one, tidied from "yo1 7hh" to "YO1 7HH".
    peer.otherwise(HttpPeer::json({{"status", 200}, {"result", {{"latitude", 53.9}, {"longitude", -1.0}}}}));
    EXPECT_EQ(runTask(finder.ukPostcodeCentre(QStringLiteral("yo1 7hh"))),
              (PostcodeCentre{QString(), 53.9, -1.0, "YO1 7HH"}));
}

TEST_F(AddressFinderBodies, overpassAnswersSomethingElse) {
    peer.otherwise(HttpPeer::raw("<html>rate limited</html>", 200, "text/html"));
    auto failure = std::make_shared<QString>();
    // Calls the Overpass step directly, because placesNear() would hide its failure by going on to
    // the next source.
    auto driver = collectFailure(finder.overpass(QStringLiteral("node;out;")), failure);
    ASSERT_TRUE(QTest::qWaitFor([this] { return timers.activeCount() == 1; }, 5000));
    clock.advance(1100ms);
    timers.fireDue();
    // collectFailure() writes a text on success as well as on a UserError, so a text of any kind
    // means the task has ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !failure->isEmpty(); }, 5000));
    EXPECT_EQ(*failure, "The street search answered something else.");
    // The first request and one retry; after that the finder gives up.
    EXPECT_EQ(peer.seen().size(), 2u);
    EXPECT_EQ(peer.seen()[0].header("Content-Type"), "application/x-www-form-urlencoded");
}

} // namespace
} // namespace harlune::ui
