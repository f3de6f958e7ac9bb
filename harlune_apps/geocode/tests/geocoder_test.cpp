/*
 * Runs Geocoder end to end against loopback HTTP peers that play the postcode service and the
 * address search, then checks the points it returns and the requests the peers saw. The geocoder
 * gets a manual clock and a sleep that moves that clock on, so search gaps and day limits pass
 * without real waiting; the time-out tests do take real time. Answers are queued on a peer before
 * the look-up that uses them: `then` serves one request, `otherwise` the ones after. Comparing the
 * peers' seen lists before and after a call tells a cached answer from a fresh one.
 */
#include "harlune_apps/geocode/geocoder.h"

#include "harlune_apps/app_data/tests/london_time.h"
#include "platform/async/clock.h"
#include "platform/http/request.h"
#include "platform/http/response.h"
#include "platform/testing/http_peer.h"
#include "platform/testing/run_task.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTimeZone>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace harlune::testing::geocoder_test {
namespace {

using namespace std::chrono_literals;
using platform::http::Request;
using platform::http::Response;
using platform::testing::HttpPeer;
using platform::testing::runTask;

// The coordinates are Json and not double, so a test can send a number or a string such as
// "-0.1416 ". The postcode in the body is SW1A 1AA whatever was asked, so a hit naming another
// postcode must have taken it from the request.
Json postcodeBody(const Json& lat, const Json& lng) {
    return Json{{"status", 200},
                {"result", {{"postcode", "SW1A 1AA"}, {"latitude", lat}, {"longitude", lng}}}};
}

// One place in an array, the shape the address search answers with. Its keys are lat and lon,
// where the postcode body has latitude and longitude under "result".
Json placeList(const Json& lat, const Json& lon) {
    return Json::array({Json{{"place_id", 1}, {"lat", lat}, {"lon", lon}, {"display_name", "Somewhere"}}});
}

// The query parameters of a request as the peer saw it.
QUrlQuery queryOf(const HttpPeer::Seen& seen) {
    const QByteArray target = seen.target;
    const qsizetype mark = target.indexOf('?');
    // A target without '?' gives an empty query. The percent escapes are kept here; the tests undo
    // them with QUrl::FullyDecoded when they read a value.
    return QUrlQuery(mark < 0 ? QString() : QString::fromLatin1(target.mid(mark + 1)));
}

QString pathOf(const HttpPeer::Seen& seen) {
    const QByteArray target = seen.target;
    const qsizetype mark = target.indexOf('?');
    return QString::fromLatin1(mark < 0 ? target : target.left(mark));
}

// GoogleTest makes a new fixture for each test, so the clock, the peers and both lists start
// afresh per test but are shared by the cases looped over inside one. A geocoder points back at
// the fixture's clock and lists and must not outlive it.
class GeocoderTest : public ::testing::Test {
protected:
    // A geocoder asking the two loopback peers, on the manual clock, whose sleep moves the clock on.
    // Other peers may stand in for either service.
    std::unique_ptr<Geocoder> makeGeocoder(GeocoderSettings settings = {}, HttpPeer* postcodeAt = nullptr,
                                           HttpPeer* nominatimAt = nullptr) {
        // Both URLs are overwritten, so a test redirects a service by passing a peer, not by
        // setting the URL in its settings.
        settings.postcodeService = QUrl((postcodeAt ? postcodeAt : &postcodes)->url());
        settings.nominatim = QUrl((nominatimAt ? nominatimAt : &nominatim)->url());
        // Finishes without suspending: it notes the wait asked for and moves the clock by the same
        // amount, so a 1000 ms gap is seen to pass at once.
        Geocoder::Sleep sleep = [this](std::chrono::milliseconds duration) -> QCoro::Task<void> {
            slept.push_back(duration);
            clock.advance(duration);
            co_return;
        };
        return std::make_unique<Geocoder>(std::move(settings), &clock, std::move(sleep));
    }

    // With the default key, look-ups in one test count against a single daily allowance. Passing
    // false for byAddress keeps the look-up to the postcode service.
    std::optional<GeoHit> locate(Geocoder& geocoder, QString address, std::optional<QString> postcode = {},
                                 bool byAddress = true, QString key = QStringLiteral("app-1")) {
        return runTask(geocoder.locate(std::move(address), std::move(key), std::move(postcode), byAddress));
    }

    // Answers with `body` and notes the clock's time when the request came.
    HttpPeer::Script timed(Json body, int status = 200) {
        return [this, body, status](Request) -> QCoro::Task<Response> {
            // Taken from the manual clock, so differences between arrivals are exact and can be
            // compared with EXPECT_EQ.
            arrivals.push_back(clock.nowMs());
            co_return Response::json(body, status);
        };
    }

    // A fixed instant, so the results do not depend on the day the tests run.
    platform::ManualClock clock{
        QDateTime(QDate(2025, 3, 1), QTime(12, 0), QTimeZone::utc()).toMSecsSinceEpoch()};
    HttpPeer postcodes;
    HttpPeer nominatim;
    // The waits the geocoder asked for, in order. An empty list means that it never had to wait.
    std::vector<std::chrono::milliseconds> slept;
    std::vector<qint64> arrivals;
};

TEST_F(GeocoderTest, PostcodesAreNormalisedAndFoundInText) {
    struct Case {
        const char* text;
        const char* normalised; // nullptr: none
        const char* found;      // nullptr: none
    };
    // normalisePostcode wants the whole text to be one postcode, while findPostcode looks inside
    // longer text and takes the last one: "from SW1A 1AA to EC1A 1BB" gives EC1A 1BB. A postcode
    // that runs on into another letter, as in "SW1A 1AAX", counts for neither.
    const Case cases[] = {
        {"sw1a1aa", "SW1A 1AA", "SW1A 1AA"},
        {" Sw1A 1aa ", "SW1A 1AA", "SW1A 1AA"},
        {"m1 1ae", "M1 1AE", "M1 1AE"},
        {"EC1A-1BB", "EC1A 1BB", nullptr}, // a dash only joins in normalising
        {"10 Downing Street, London SW1A 2AA", nullptr, "SW1A 2AA"},
        {"from SW1A 1AA to EC1A 1BB", nullptr, "EC1A 1BB"},
        {"flat 2, 1 high st\u00a0cr2\u00a06xh", nullptr, "CR2 6XH"},
        {"SW1A 1AAX", nullptr, nullptr},
        {"12345", nullptr, nullptr},
        {"", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // UTF-8 matters for the case with no-break spaces: read as Latin-1, each would become two
        // characters and the postcode would no longer be found.
        const QString text = QString::fromUtf8(c.text);
        const std::optional<QString> normalised = Geocoder::normalisePostcode(text);
        const std::optional<QString> found = Geocoder::findPostcode(text);
        // Replacing a missing value with "none" lets one comparison cover both outcomes and prints
        // readable text when it fails.
        EXPECT_EQ(normalised.value_or(QStringLiteral("none")),
                  c.normalised ? QString::fromLatin1(c.normalised) : QStringLiteral("none"));
        EXPECT_EQ(found.value_or(QStringLiteral("none")),
                  c.found ? QString::fromLatin1(c.found) : QStringLiteral("none"));
    }
}

TEST_F(GeocoderTest, APostcodeIsAskedAtThePostcodeServiceFirst) {
    struct Case {
        const char* name;
        const char* address;
        std::optional<QString> postcode;
        const char* path;
    };
    const Case cases[] = {
        {"in the address", "10 Downing St, London sw1a1aa", std::nullopt, "/postcodes/SW1A1AA"},
        {"in its own field", "10 Downing St", QStringLiteral("Sw1A 1aa"), "/postcodes/SW1A1AA"},
        {"the last of two", "SW1A 1AA, then EC1A 1BB", std::nullopt, "/postcodes/EC1A1BB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = postcodes.seen().size();
        // The latitude goes out as a number and the longitude as a string with a trailing blank;
        // both have to be read.
        postcodes.then(HttpPeer::json(postcodeBody(51.501, "-0.1416 ")));
        // A new geocoder starts with an empty cache, so each case has to reach the peer.
        auto geocoder = makeGeocoder();
        const std::optional<GeoHit> hit = locate(*geocoder, QString::fromLatin1(c.address), c.postcode);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->src, "postcode");
        EXPECT_DOUBLE_EQ(hit->lat, 51.501);
        EXPECT_DOUBLE_EQ(hit->lng, -0.1416);
        ASSERT_EQ(postcodes.seen().size(), before + 1);
        const HttpPeer::Seen& seen = postcodes.seen().back();
        EXPECT_EQ(pathOf(seen), QString::fromLatin1(c.path));
        EXPECT_TRUE(seen.header("User-Agent").startsWith("Brenvik/1.0 ("));
        // "/postcodes/" is 11 characters long, so mid(11) leaves "SW1A1AA", which normalises to
        // "SW1A 1AA". The hit must carry that spaced form although the path has none.
        EXPECT_EQ(hit->q, Geocoder::normalisePostcode(QString::fromLatin1(c.path).mid(11)).value());
    }
    EXPECT_TRUE(nominatim.seen().empty());
}

TEST_F(GeocoderTest, AnUnknownPostcodeFallsBackToTheAddressSearchAndASureMissIsKept) {
    // A 404 from the postcode service is a definite answer, not a failure. Together with the empty
    // list from the search it makes the miss sure enough to keep.
    postcodes.then(HttpPeer::json(Json{{"status", 404}, {"error", "Postcode not found"}}, 404));
    nominatim.then(HttpPeer::json(Json::array()));
    auto geocoder = makeGeocoder();

    EXPECT_FALSE(locate(*geocoder, QStringLiteral(" 4 Mill Lane "), QStringLiteral("zz9 9zz")));
    ASSERT_EQ(nominatim.seen().size(), 1u);
    const QUrlQuery query = queryOf(nominatim.seen()[0]);
    EXPECT_EQ(pathOf(nominatim.seen()[0]), "/search");
    EXPECT_EQ(query.queryItemValue("format"), "jsonv2");
    EXPECT_EQ(query.queryItemValue("limit"), "1");
    // The search text is the trimmed address, a comma and the normalised postcode: " 4 Mill Lane "
    // with "zz9 9zz" becomes "4 Mill Lane, ZZ9 9ZZ".
    EXPECT_EQ(query.queryItemValue("q", QUrl::FullyDecoded), "4 Mill Lane, ZZ9 9ZZ");
    EXPECT_TRUE(nominatim.seen()[0].header("User-Agent").startsWith("Brenvik/1.0 ("));

    // Asked again in another spelling of the same postcode: answered from the cache.
    EXPECT_FALSE(locate(*geocoder, QStringLiteral("4 MILL LANE"), QStringLiteral("ZZ99ZZ")));
    // The cache match also ignores the case and the outer blanks of the address, so both calls
    // share one entry and neither peer sees a second request.
    EXPECT_EQ(postcodes.seen().size(), 1u);
    EXPECT_EQ(nominatim.seen().size(), 1u);
}

TEST_F(GeocoderTest, APostcodeOnlyMissIsAskedAgainNextTime) {
    postcodes.otherwise(HttpPeer::json(Json{{"status", 404}}, 404));
    auto geocoder = makeGeocoder();
    // With byAddress false the address is left untried, so the 404 does not settle the whole
    // look-up. Nothing is stored, and the second call costs a second request.
    EXPECT_FALSE(locate(*geocoder, QStringLiteral("4 Mill Lane"), QStringLiteral("ZZ9 9ZZ"), false));
    EXPECT_FALSE(locate(*geocoder, QStringLiteral("4 Mill Lane"), QStringLiteral("ZZ9 9ZZ"), false));
    EXPECT_EQ(postcodes.seen().size(), 2u);
    EXPECT_TRUE(nominatim.seen().empty());
    EXPECT_EQ(geocoder->cacheSize(), 0);
}

TEST_F(GeocoderTest, AnAddressWithoutPostcodeIsSearchedAndItsPointKept) {
    nominatim.then(HttpPeer::json(placeList("53.4808", " -2.2426")));
    auto geocoder = makeGeocoder();
    // Text that a careless query string would cut or turn into spaces.
    const QString address = QStringLiteral("Flat 1 & 2, 3+4 Café Road #5, Manchester");
    // A postcode of blanks counts as none: the searched text is the bare address, with no comma
    // added, and the postcode service is left alone.
    const std::optional<GeoHit> hit = locate(*geocoder, address, QStringLiteral("  "));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->src, "address");
    EXPECT_EQ(hit->q, address);
    EXPECT_DOUBLE_EQ(hit->lat, 53.4808);
    EXPECT_DOUBLE_EQ(hit->lng, -2.2426);
    ASSERT_EQ(nominatim.seen().size(), 1u);
    EXPECT_EQ(queryOf(nominatim.seen()[0]).queryItemValue("q", QUrl::FullyDecoded), address);
    EXPECT_TRUE(postcodes.seen().empty());

    // toUpper also turns é into É, so the cache has to ignore case beyond ASCII for this to find
    // the stored hit.
    const std::optional<GeoHit> again = locate(*geocoder, address.toUpper());
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *hit);
    EXPECT_EQ(nominatim.seen().size(), 1u);
}

TEST_F(GeocoderTest, AGivenPostcodeThatIsNoPostcodeJoinsTheSearchedText) {
    nominatim.then(HttpPeer::json(Json::array()));
    auto geocoder = makeGeocoder();
    // "Dublin 8" cannot be normalised, so it is trimmed and added to the address as plain text and
    // not dropped.
    EXPECT_FALSE(locate(*geocoder, QStringLiteral("Mill Lane"), QStringLiteral(" Dublin 8 ")));
    ASSERT_EQ(nominatim.seen().size(), 1u);
    EXPECT_EQ(queryOf(nominatim.seen()[0]).queryItemValue("q", QUrl::FullyDecoded), "Mill Lane, Dublin 8");
}

TEST_F(GeocoderTest, NothingToLookUpAsksNobodyAndIsKeptAsAMiss) {
    auto geocoder = makeGeocoder();
    EXPECT_FALSE(locate(*geocoder, QStringLiteral("   ")));
    EXPECT_TRUE(postcodes.seen().empty());
    EXPECT_TRUE(nominatim.seen().empty());
    // Even an empty look-up takes up a cache entry, and so counts towards the cache bound.
    EXPECT_EQ(geocoder->cacheSize(), 1);
}

TEST_F(GeocoderTest, PointsOffTheGlobeAreSureMisses) {
    struct Case {
        const char* name;
        Json lat;
        Json lon;
    };
    // 0,0 is refused although it is a valid position, and 91 is past the largest latitude of 90.
    // All four come in a well-formed list, which is what makes them sure misses; an answer of the
    // wrong shape is not one.
    const Case cases[] = {
        {"the unset origin", 0, 0},
        {"beyond the pole", 91, 10},
        {"not a number", "north", 10},
        {"missing", nullptr, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = nominatim.seen().size();
        nominatim.then(HttpPeer::json(placeList(c.lat, c.lon)));
        auto geocoder = makeGeocoder();
        EXPECT_FALSE(locate(*geocoder, QStringLiteral("Nowhere Street")));
        EXPECT_FALSE(locate(*geocoder, QStringLiteral("Nowhere Street")));
        // Two look-ups but one more request: the second was answered from the cache.
        EXPECT_EQ(nominatim.seen().size(), before + 1) << "a sure miss is cached";
    }
}

TEST_F(GeocoderTest, FailedOrUnusableAnswersGiveNoneAndAreAskedAgain) {
    struct Case {
        const char* name;
        // The factory is handed the peer because hold() is called on the very peer that will keep
        // the request waiting, and every case makes its own.
        std::function<HttpPeer::Script(HttpPeer&)> script;
    };
    const Case cases[] = {
        {"unavailable",
         [](HttpPeer&) {
             return HttpPeer::json(Json{{"error", "busy"}}, 503);
         }},
        {"an HTML page",
         [](HttpPeer&) { return HttpPeer::raw("<html><body>Rate limited</body></html>", 200, "text/html"); }},
        {"JSON of another shape",
         [](HttpPeer&) {
             // The coordinates themselves would do, but they come in a bare object where a list is
             // expected, so the whole answer is unusable.
             return HttpPeer::json(Json{{"lat", 51.5}, {"lon", -0.1}});
         }},
        {"an endless answer", [](HttpPeer&) { return HttpPeer::endless(QByteArray(1024, '['), 1ms); }},
        {"a huge answer", [](HttpPeer&) { return HttpPeer::raw("[" + QByteArray(100'000, ' ') + "]"); }},
        {"no answer in time", [](HttpPeer& peer) { return peer.hold(); }},
        {"a dropped connection", [](HttpPeer&) { return HttpPeer::hangUp(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the geocoder and so destroyed after it: the peer outlives the client
        // that talks to it.
        HttpPeer searches;
        searches.otherwise(c.script(searches));
        GeocoderSettings settings;
        settings.timeout = 400ms;
        // The huge answer is valid JSON, an empty list padded with 100,000 blanks. Without this 16
        // KiB bound it would pass for a sure miss and be cached.
        settings.maxAnswerBytes = 16 * 1024;
        auto geocoder = makeGeocoder(settings, nullptr, &searches);
        EXPECT_FALSE(locate(*geocoder, QStringLiteral("1 High Street, Leeds")));
        // Qt sends a request again once when the connection drops before any answer.
        const std::size_t asked = searches.seen().size();
        EXPECT_FALSE(locate(*geocoder, QStringLiteral("1 High Street, Leeds")));
        EXPECT_GT(searches.seen().size(), asked) << "an unsure miss is not cached";
        EXPECT_EQ(geocoder->cacheSize(), 0);
    }
}

TEST_F(GeocoderTest, AFailedPostcodeServiceFallsBackButIsNotCachedAsAMiss) {
    // Neither a 500 nor an HTML page sent with status 200 tells whether the postcode exists,
    // unlike a 404.
    const HttpPeer::Script failures[] = {
        HttpPeer::json(Json{{"error", "down"}}, 500),
        HttpPeer::raw("<!doctype html><title>Maintenance</title>", 200, "text/html"),
    };
    for (const HttpPeer::Script& failure : failures) {
        HttpPeer service;
        service.otherwise(failure);
        nominatim.otherwise(HttpPeer::json(Json::array()));
        auto asking = makeGeocoder({}, &service);
        const std::size_t searchesBefore = nominatim.seen().size();
        EXPECT_FALSE(locate(*asking, QStringLiteral("2 Park Road"), QStringLiteral("LS1 1AA")));
        EXPECT_FALSE(locate(*asking, QStringLiteral("2 Park Road"), QStringLiteral("LS1 1AA")));
        EXPECT_EQ(service.seen().size(), 2u);
        EXPECT_EQ(nominatim.seen().size(), searchesBefore + 2) << "the address is searched each time";
        // The empty list from the search would be a sure miss by itself. The failed postcode
        // request makes the look-up as a whole unsure, so nothing is kept.
        EXPECT_EQ(asking->cacheSize(), 0);
    }
}

TEST_F(GeocoderTest, TheCacheKeepsItsBoundAndDropsTheOldestFirst) {
    postcodes.otherwise(HttpPeer::json(postcodeBody(51.5, -0.1)));
    GeocoderSettings settings;
    // With a limit of 3 the cache settles at 4 entries: the fourth is still added, and the fifth
    // pushes out the first.
    settings.cacheLimit = 3;
    auto geocoder = makeGeocoder(settings);
    const QString codes[] = {"AB1 1AA", "AB2 2AA", "AB3 3AA", "AB4 4AA", "AB5 5AA"};
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(locate(*geocoder, QString(), codes[i]));
    // One more than the bound is held before anything goes.
    EXPECT_EQ(geocoder->cacheSize(), 4);
    ASSERT_TRUE(locate(*geocoder, QString(), codes[4]));
    EXPECT_EQ(geocoder->cacheSize(), 4);
    EXPECT_EQ(postcodes.seen().size(), 5u);
    // The newest four are read first because they are hits and change nothing. Asking for codes[0]
    // earlier would store it again and push out codes[1].
    for (int i = 1; i < 5; ++i)
        EXPECT_TRUE(locate(*geocoder, QString(), codes[i]));
    EXPECT_EQ(postcodes.seen().size(), 5u) << "the four newest are still cached";
    EXPECT_TRUE(locate(*geocoder, QString(), codes[0]));
    EXPECT_EQ(postcodes.seen().size(), 6u) << "the oldest was dropped";
}

TEST_F(GeocoderTest, OneSearchIsInFlightAtATimeInTheOrderAsked) {
    nominatim.then(nominatim.hold());
    // Only the second and third searches are timed. The first one is held, so it leaves no entry
    // in arrivals.
    nominatim.otherwise(timed(Json::array()));
    auto geocoder = makeGeocoder();
    // QCoro tasks start running when called, so all three are under way before any is awaited, and
    // the order of these calls is the order of the queue. A direct searchAddress() stands in the
    // same queue as the searches made by locate().
    auto first = geocoder->locate(QStringLiteral("1 First Street"), QStringLiteral("app-1"));
    auto second = geocoder->locate(QStringLiteral("2 Second Street"), QStringLiteral("app-2"));
    auto third = geocoder->searchAddress(QStringLiteral("3 Third Street"));
    ASSERT_TRUE(nominatim.waitForRequests(1));
    // Waits up to 300 ms of real time for a second request that must not come.
    EXPECT_FALSE(nominatim.waitForRequests(2, 300ms)) << "the second waits for the first to end";

    // Time passes while the first search is still open, so its start and its end differ by 250 ms
    // and the checks below can tell which of them the gap counts from.
    clock.advance(250ms);
    const qint64 firstEnd = clock.nowMs();
    nominatim.release(Response::json(placeList(52.0, -1.0)));
    const std::optional<GeoHit> firstHit = runTask(std::move(first));
    const std::optional<GeoHit> secondHit = runTask(std::move(second));
    const Geocoder::Answer thirdAnswer = runTask(std::move(third));
    ASSERT_TRUE(firstHit);
    EXPECT_FALSE(secondHit);
    // An empty list is a sure answer without a hit; `sure` says that the service gave a usable
    // answer, not that it found a place.
    EXPECT_TRUE(thirdAnswer.sure);
    EXPECT_FALSE(thirdAnswer.hit);

    ASSERT_EQ(nominatim.seen().size(), 3u);
    const char* const order[] = {"1 First Street", "2 Second Street", "3 Third Street"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(queryOf(nominatim.seen()[std::size_t(i)]).queryItemValue("q", QUrl::FullyDecoded),
                  order[i]);
    // Each began a full gap after the previous one ended, and no real time was spent waiting.
    ASSERT_EQ(arrivals.size(), 2u);
    // arrivals[0] belongs to the second search and arrivals[1] to the third.
    EXPECT_EQ(arrivals[0] - firstEnd, 1000);
    EXPECT_EQ(arrivals[1] - arrivals[0], 1000);
    EXPECT_EQ(slept, (std::vector<std::chrono::milliseconds>{1000ms, 1000ms}));
}

TEST_F(GeocoderTest, TheGapCountsFromTheEndOfThePreviousSearch) {
    nominatim.otherwise(timed(Json::array()));
    auto geocoder = makeGeocoder();
    EXPECT_FALSE(runTask(geocoder->searchAddress(QStringLiteral("a"))).hit);
    EXPECT_TRUE(slept.empty()) << "the first search starts at once";
    clock.advance(300ms);
    runTask(geocoder->searchAddress(QStringLiteral("b")));
    clock.advance(1500ms);
    runTask(geocoder->searchAddress(QStringLiteral("c")));
    // 300 ms of the 1000 ms gap had gone by when "b" was asked, so it waited for the other 700.
    // "c" came 1500 ms after "b", past the gap, and waited for nothing.
    EXPECT_EQ(slept, (std::vector<std::chrono::milliseconds>{700ms}));
    ASSERT_EQ(arrivals.size(), 3u);
    EXPECT_EQ(arrivals[1] - arrivals[0], 1000);
    EXPECT_EQ(arrivals[2] - arrivals[1], 1500);
}

TEST_F(GeocoderTest, AFailedSearchStillSpacesTheNext) {
    nominatim.then(HttpPeer::json(Json{{"error", "busy"}}, 503));
    nominatim.otherwise(timed(Json::array()));
    auto geocoder = makeGeocoder();
    // A 503 is not sure, yet it counts as a search for the gap: "b" waits the full 1000 ms, as the
    // clock did not move in between.
    EXPECT_FALSE(runTask(geocoder->searchAddress(QStringLiteral("a"))).sure);
    EXPECT_TRUE(runTask(geocoder->searchAddress(QStringLiteral("b"))).sure);
    EXPECT_EQ(slept, (std::vector<std::chrono::milliseconds>{1000ms}));
}

TEST_F(GeocoderTest, EachKeyHasItsDailyLimitPerLocalDay) {
    // The count starts again with the computer's own date: in Tehran that turns over at 20:30 UTC.
    ProcessZone tehran("Asia/Tehran");
    // 20:00 UTC is 23:30 in Tehran, so half an hour of the local day is left.
    clock.setNowMs(QDateTime(QDate(2025, 3, 1), QTime(20, 0), QTimeZone::utc()).toMSecsSinceEpoch());
    auto geocoder = makeGeocoder();
    // allow() counts as it answers. With the default settings a key gets 500 grants a day, and the
    // next call is refused.
    for (int i = 0; i < 500; ++i)
        ASSERT_TRUE(geocoder->allow(QStringLiteral("app-1"))) << i;
    EXPECT_FALSE(geocoder->allow(QStringLiteral("app-1")));
    EXPECT_TRUE(geocoder->allow(QStringLiteral("app-2")));
    // One millisecond before local midnight the old count still holds; the 1 ms step below crosses
    // into the new day.
    clock.setNowMs(
        QDateTime(QDate(2025, 3, 1), QTime(20, 29, 59, 999), QTimeZone::utc()).toMSecsSinceEpoch());
    EXPECT_FALSE(geocoder->allow(QStringLiteral("app-1")));
    clock.advance(1ms);
    EXPECT_TRUE(geocoder->allow(QStringLiteral("app-1")));
}

TEST_F(GeocoderTest, AKeyAtItsLimitAsksNobodyButStillGetsCachedAnswers) {
    postcodes.then(HttpPeer::json(Json{{"status", 404}}, 404));
    postcodes.otherwise(HttpPeer::json(postcodeBody(51.5, -0.1)));
    nominatim.otherwise(HttpPeer::json(placeList(52.0, -1.0)));
    GeocoderSettings settings;
    settings.dailyLimit = 3;
    auto geocoder = makeGeocoder(settings);
    // Both services asked: two look-ups.
    EXPECT_TRUE(locate(*geocoder, QStringLiteral("1 Low Road"), QStringLiteral("ZZ9 9ZZ")));
    // The third and last look-up of the day for app-1. The next two calls ask for things not in
    // the cache and are turned away before either service hears of them.
    EXPECT_TRUE(locate(*geocoder, QString(), QStringLiteral("AB1 1AA")));
    EXPECT_FALSE(locate(*geocoder, QString(), QStringLiteral("AB2 2AA")));
    EXPECT_FALSE(locate(*geocoder, QStringLiteral("9 Far Lane")));
    // The two requests are ZZ9 9ZZ, answered with 404, and AB1 1AA. AB2 2AA was refused.
    EXPECT_EQ(postcodes.seen().size(), 2u);
    EXPECT_EQ(nominatim.seen().size(), 1u);
    // Another key is counted on its own; cached answers cost nothing.
    EXPECT_TRUE(locate(*geocoder, QString(), QStringLiteral("AB2 2AA"), true, QStringLiteral("app-2")));
    // app-1 is still at its limit here, but AB1 1AA is in the cache, and the cache is shared
    // between keys.
    EXPECT_TRUE(locate(*geocoder, QString(), QStringLiteral("AB1 1AA")));
    EXPECT_EQ(postcodes.seen().size(), 3u);

    clock.advance(24h);
    EXPECT_TRUE(locate(*geocoder, QString(), QStringLiteral("AB3 3AA")));
    EXPECT_EQ(postcodes.seen().size(), 4u);
}

TEST_F(GeocoderTest, BothServicesAreAskedWithTheProductAndAContactAddress) {
    postcodes.then(HttpPeer::json(Json{{"status", 404}}, 404));
    nominatim.then(HttpPeer::json(Json::array()));
    auto geocoder = makeGeocoder();
    EXPECT_FALSE(locate(*geocoder, QStringLiteral("4 Mill Lane"), QStringLiteral("ZZ9 9ZZ")));
    ASSERT_EQ(postcodes.seen().size(), 1u);
    ASSERT_EQ(nominatim.seen().size(), 1u);
    const QByteArray agent = postcodes.seen()[0].header("User-Agent");
    EXPECT_EQ(nominatim.seen()[0].header("User-Agent"), agent);
    // The whole header must be the product with its version, a space and one mail-like address in
    // brackets: no blanks or brackets inside it, one @ and a dot before a lower-case ending.
    static const QRegularExpression form(QStringLiteral(R"(^Brenvik/1\.0 \([^()\s@]+@[^()\s@]+\.[a-z]+\)$)"));
    EXPECT_TRUE(form.match(QString::fromLatin1(agent)).hasMatch()) << agent.toStdString();
}

// Answers that never end, or end far later than a request may take, from either service: each look-up
// ends within the time-out or at the size bound, with no point, and is asked again next time.
TEST_F(GeocoderTest, EndlessAnswersEndAtTheTimeOutOrTheSizeBound) {
    // A hundred one-byte pieces 20 ms apart take about two seconds, longer than both the 200 ms
    // time-out and the 1500 ms allowed per round, so the look-up has to give up before the peer
    // has finished.
    const auto trickle = [] { return std::vector<QByteArray>(100, QByteArray("[")); };
    struct Case {
        const char* name;
        std::function<HttpPeer::Script()> script;
    };
    // The slow scripts send only some ten bytes before the 200 ms time-out ends them. The
    // 4096-byte chunks without a pause go past the 16 KiB bound with the fifth chunk.
    const Case answers[] = {
        {"chunks without end, a byte at a time",
         [] { return HttpPeer::endless("[", 20ms, "application/json"); }},
        {"chunks without end, as fast as they go",
         [] { return HttpPeer::endless(QByteArray(4096, '['), 0ms, "application/json"); }},
        {"a huge length, sent slowly",
         [trickle] {
             return HttpPeer::rawPieces("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                                        "Content-Length: 100000000\r\n\r\n",
                                        trickle(), HttpPeer::Pace{.gap = 20ms});
         }},
        {"an error page without end",
         [trickle] {
             return HttpPeer::rawPieces("HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/html\r\n"
                                        "Content-Length: 100000000\r\n\r\n",
                                        trickle(), HttpPeer::Pace{.gap = 20ms});
         }},
    };
    for (const bool atPostcodes : {true, false}) {
        for (const Case& c : answers) {
            SCOPED_TRACE(std::string(atPostcodes ? "postcode service: " : "address search: ") + c.name);
            HttpPeer bad;
            bad.otherwise(c.script());
            HttpPeer good;
            // The other service answers with a sure miss. Whatever stays unsure, and so uncached,
            // is then due to the bad peer alone.
            good.otherwise(atPostcodes ? HttpPeer::json(Json::array())
                                       : HttpPeer::json(Json{{"status", 404}}, 404));
            GeocoderSettings settings;
            settings.timeout = 200ms;
            settings.maxAnswerBytes = 16 * 1024;
            auto geocoder =
                atPostcodes ? makeGeocoder(settings, &bad, &good) : makeGeocoder(settings, &good, &bad);
            for (int round = 1; round <= 2; ++round) {
                const std::size_t before = bad.seen().size();
                QElapsedTimer took;
                took.start();
                EXPECT_FALSE(locate(*geocoder, QStringLiteral("2 Park Road"), QStringLiteral("LS1 1AA")));
                // Far above the 200 ms time-out, to leave room for a slow machine.
                EXPECT_LT(took.elapsed(), 1500) << "round " << round;
                // Asked again every round; the HTTP client may itself send a request once more when the
                // flooding peer drops the connection it went out on, so a round can count twice. The peer
                // shares the event loop: on a busy machine the time-out can be handled before the peer has
                // read the request that was sent, so the count is taken once the peer has it.
                EXPECT_TRUE(bad.waitForRequests(before + 1))
                    << "round " << round << ": a failed answer is not kept";
                EXPECT_LE(bad.seen().size(), before + 2) << "round " << round;
            }
            EXPECT_EQ(geocoder->cacheSize(), 0);
        }
    }
}

TEST_F(GeocoderTest, TwoLookUpsOfOneAddressAtOnceBothAskAndTheLaterAnswerStaysInItsPlace) {
    // Scripts are used in the order the requests come: the first look-up gets 51.1, the second is
    // held until released below, and the later ones get 53.0.
    postcodes.then(HttpPeer::json(postcodeBody(51.1, -0.1)));
    postcodes.then(postcodes.hold());
    postcodes.otherwise(HttpPeer::json(postcodeBody(53.0, -2.0)));
    GeocoderSettings settings;
    settings.cacheLimit = 2;
    auto geocoder = makeGeocoder(settings);
    auto first = geocoder->locate(QString(), QStringLiteral("app-1"), QStringLiteral("AB1 1AA"), false);
    // "ab11aa" is the same postcode as "AB1 1AA". No answer has come yet, so there is no entry to
    // find and this look-up sends its own request.
    auto second = geocoder->locate(QString(), QStringLiteral("app-2"), QStringLiteral("ab11aa"), false);
    ASSERT_TRUE(postcodes.waitForRequests(2));
    const std::optional<GeoHit> earlier = runTask(std::move(first));
    ASSERT_TRUE(earlier);
    EXPECT_DOUBLE_EQ(earlier->lat, 51.1);
    // Another entry comes in while the second answer is on its way.
    ASSERT_TRUE(locate(*geocoder, QString(), QStringLiteral("AB2 2AA"), false));
    postcodes.release(Response::json(postcodeBody(52.2, -0.2)));
    const std::optional<GeoHit> later = runTask(std::move(second));
    ASSERT_TRUE(later);
    EXPECT_DOUBLE_EQ(later->lat, 52.2);
    // AB1 1AA and AB2 2AA: the late answer replaced the entry of its postcode and did not add a
    // second one.
    EXPECT_EQ(geocoder->cacheSize(), 2);

    // The answer that came last is the one kept, 52.2 and not 51.1.
    const std::optional<GeoHit> cached = locate(*geocoder, QString(), QStringLiteral("AB1 1AA"), false);
    ASSERT_TRUE(cached);
    EXPECT_DOUBLE_EQ(cached->lat, 52.2);
    EXPECT_EQ(postcodes.seen().size(), 3u);

    // Overwritten in place, AB1 1AA is still the oldest entry: it is the one that makes room.
    ASSERT_TRUE(locate(*geocoder, QString(), QStringLiteral("AB3 3AA"), false));
    // A limit of 2 lets three entries stand, so AB3 3AA still fits and AB4 4AA pushes one out. Had
    // the overwrite moved AB1 1AA to the newest place, AB2 2AA would have gone instead.
    ASSERT_TRUE(locate(*geocoder, QString(), QStringLiteral("AB4 4AA"), false));
    EXPECT_EQ(postcodes.seen().size(), 5u);
    ASSERT_TRUE(locate(*geocoder, QString(), QStringLiteral("AB2 2AA"), false));
    EXPECT_EQ(postcodes.seen().size(), 5u) << "AB2 2AA is still cached";
    ASSERT_TRUE(locate(*geocoder, QString(), QStringLiteral("AB1 1AA"), false));
    EXPECT_EQ(postcodes.seen().size(), 6u) << "AB1 1AA was dropped";
}

TEST_F(GeocoderTest, TheCacheHoldsTwoThousandAndOneEntries) {
    postcodes.otherwise(HttpPeer::json(postcodeBody(51.5, -0.1)));
    GeocoderSettings settings;
    // The test sends 2003 requests under one key, far more than the default daily limit lets
    // through.
    settings.dailyLimit = 10'000;
    auto geocoder = makeGeocoder(settings);
    // AA0 0AA, AA0 1AA, ..., AB0 0AA, ...: one postcode per entry.
    const auto code = [](int i) {
        // Hundreds choose the letter, tens and units the two digits: 123 gives "AB2 3AA". The
        // highest number used, 2001, gives "AU0 1AA", so the letter stays within A to Z.
        return QStringLiteral("A%1%2 %3AA").arg(QChar(u'A' + i / 100)).arg(i / 10 % 10).arg(i % 10);
    };
    // Checks the generator first. A repeated postcode would be a cache hit and leave the count
    // below 2001 for the wrong reason.
    std::set<QString> distinct;
    for (int i = 0; i <= 2001; ++i)
        distinct.insert(code(i));
    ASSERT_EQ(distinct.size(), 2002u);
    for (int i = 0; i < 2001; ++i)
        ASSERT_TRUE(locate(*geocoder, QString(), code(i))) << i;
    EXPECT_EQ(geocoder->cacheSize(), 2001);
    ASSERT_TRUE(locate(*geocoder, QString(), code(2001)));
    EXPECT_EQ(geocoder->cacheSize(), 2001);
    const std::size_t asked = postcodes.seen().size();
    // The entry that should still be there is read first, since a hit stores nothing. code(0) has
    // to be fetched and stored, which pushes another one out.
    ASSERT_TRUE(locate(*geocoder, QString(), code(1)));
    EXPECT_EQ(postcodes.seen().size(), asked) << "the second oldest is still cached";
    ASSERT_TRUE(locate(*geocoder, QString(), code(0)));
    EXPECT_EQ(postcodes.seen().size(), asked + 1) << "the oldest made room";
}

} // namespace
} // namespace harlune::testing::geocoder_test
