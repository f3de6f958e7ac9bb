/*
 * Runs background geocoding and the per-site turns through the shared delivery services, with
 * loopback peers standing in for the two outside look-up services. A geocoding test stores orders,
 * queues their ids on the services' chain, waits for the returned task, and then compares the
 * stored rows, the address book and the requests the peers saw. Tests about changes during a
 * look-up follow a fixed order: hold the reply, queue, wait for the request, make the change,
 * release the reply, await the job. The turn tests pass coroutines to the same services and read
 * the order in which their bodies ran. Time comes from the fixture's clock, which the geocoder's
 * own pauses move forward.
 */
#include "harlune_apps/deliveries/tests/deliveries_fixture.h"
#include "harlune_apps/geocode/geocoder.h"
#include "platform/async/wakeup.h"
#include "platform/http/request.h"
#include "platform/http/response.h"
#include "platform/testing/http_peer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <vector>

namespace harlune::testing::delivery_geocoding_test {
namespace {

using namespace std::chrono_literals;
using platform::http::Request;
using platform::http::Response;
using platform::testing::HttpPeer;
using platform::testing::runTask;

// The postcode service: every postcode is at one point, except those of the ZZ9 district, which it does
// not know.
HttpPeer::Script postcodeService() {
    // The answer depends on the path alone. Postcodes arrive there in capitals and without their
    // space, so "ZZ9 9ZZ" is asked as /postcodes/ZZ99ZZ and falls under the unknown district.
    return [](Request request) -> QCoro::Task<Response> {
        if (request.path().startsWith(u"/postcodes/ZZ9"))
            co_return Response::json(Json{{"status", 404}, {"error", "Postcode not found"}}, 404);
        co_return Response::json(
            Json{{"status", 200}, {"result", {{"latitude", 51.501}, {"longitude", -0.141}}}});
    };
}

// Orders of a delivery site placed in the background by the real geocoder, asking loopback peers.
class GeocodingTest : public DeliveriesTest {
protected:
    // The scripts set with otherwise() are the standing answers, while a test's then() covers one
    // request ahead of them. Nominatim finds nothing here, so a position with the source
    // "postcode" can only come from the postcode peer.
    void SetUp() override {
        DeliveriesTest::SetUp();
        postcodes.otherwise(postcodeService());
        nominatim.otherwise(HttpPeer::json(Json::array()));
        useGeocoder();
    }

    // Builds the geocoder and the services together, because the services work with the geocoder
    // handed to them. A test that wants other settings calls this again before it queues anything.
    // The peer addresses overwrite whatever the settings held, so no test can reach an outside
    // service.
    void useGeocoder(GeocoderSettings settings = {}) {
        settings.postcodeService = QUrl(postcodes.url());
        settings.nominatim = QUrl(nominatim.url());
        // A pause moves the clock by its full length and returns at once, so it costs no real time
        // but still shows in every later time comparison. The lambda holds the fixture, which
        // therefore has to outlive the geocoder.
        Geocoder::Sleep sleep = [this](std::chrono::milliseconds duration) -> QCoro::Task<void> {
            clock.advance(duration);
            co_return;
        };
        geocoder = std::make_shared<Geocoder>(std::move(settings), &clock, std::move(sleep));
        services = std::make_shared<DeliveryServices>(geocoder, DeliveryServices::TeamHook{}, &clock);
    }

    // Queues the orders and waits until the chain has done them.
    void geocode(QList<qint64> ids, AppData* site = nullptr) {
        // Without a site the orders belong to the fixture's own data, which is site 1. A second
        // site passes its own AppData, since ids alone do not say whose orders they are.
        runTask(services->enqueue(site ? *site : data(), std::move(ids)));
    }
    // Waits for what the chain holds now.
    void drain() { runTask(services->enqueue(data(), {})); }
    // Reads the order afresh, so that needsGeocode and geocodeMissing judge its present address.
    // The result is dereferenced unchecked: the id must exist.
    Json orderNow(qint64 id) { return *runTask(data().row(QStringLiteral("orders"), id, true)); }
    // Counts both peers, so zero proves that neither was asked.
    std::size_t asked() const { return postcodes.seen().size() + nominatim.seen().size(); }

    // Reads site 1's address rows straight from the table, in the order of their ids, so the first
    // element is the oldest entry.
    std::vector<Json> book() {
        std::vector<Json> rows;
        const QList<DbRow> found = db->select(
            QStringLiteral("SELECT data FROM app_rows WHERE app_id = 1 AND tbl = 'addresses' ORDER BY id"));
        for (const DbRow& row : found)
            rows.push_back(Json::parse(row.text(QStringLiteral("data")).toStdString()));
        return rows;
    }
    // Returns the row's id, with which stored() shows later changes to the entry.
    qint64 bookEntry(const Json& values) { return store(QStringLiteral("addresses"), values); }

    HttpPeer postcodes;
    HttpPeer nominatim;
    std::shared_ptr<Geocoder> geocoder;
};

TEST_F(GeocodingTest, AnOrderIsPlacedByTheGeocoderAndTheBookLearnsItsAddress) {
    // The postcode is typed in small letters without a space. Only the request is normalised, to
    // SW1A1AA; the book keeps it as typed, and the position's "q" is the lower-cased address and
    // postcode joined by a bar.
    const qint64 id = order(Json{{"phone", "07700 900123"}, {"postcode", "sw1a1aa"}});
    geocode({id});
    EXPECT_EQ(stored(id)["_geo"],
              (Json{{"lat", 51.501}, {"lng", -0.141}, {"src", "postcode"}, {"q", "1 quay st|sw1a1aa"}}));
    ASSERT_EQ(postcodes.seen().size(), 1u);
    EXPECT_TRUE(postcodes.seen()[0].target.endsWith("/postcodes/SW1A1AA"));
    const std::vector<Json> rows = book();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["name"], "Sam Lee");
    EXPECT_EQ(rows[0]["phone"], "07700 900123");
    EXPECT_EQ(rows[0]["address"], "1 Quay St");
    EXPECT_EQ(rows[0]["postcode"], "sw1a1aa");
    EXPECT_EQ(rows[0]["lat"], 51.501);
    EXPECT_EQ(rows[0]["lng"], -0.141);
    // An id leaves the queue once its job is done; otherwise the order could not be queued again.
    EXPECT_FALSE(services->isQueued(1, id));
}

TEST_F(GeocodingTest, TheBookAnswersFirstAndTheGeocoderIsNotAsked) {
    // The entry differs from the order in its address and in how the phone is written, yet it
    // matches: +44 7700 900123 and 07700900123 are the same number, and the postcodes agree. Its
    // latitude is text, and the order must still get the number 51.6.
    bookEntry(Json{{"name", "Sam"},
                   {"phone", "+44 7700 900123"},
                   {"address", "Somewhere else"},
                   {"postcode", "SW1A 1AA"},
                   {"lat", "51.6"},
                   {"lng", -0.2}});
    const qint64 id = order(Json{{"phone", "07700900123"}});
    geocode({id});
    // The "q" is made from the order's own address, not from the entry's "Somewhere else", so the
    // order later counts as placed for its address.
    EXPECT_EQ(stored(id)["_geo"],
              (Json{{"lat", 51.6}, {"lng", -0.2}, {"src", "book"}, {"q", "1 quay st|sw1a 1aa"}}));
    EXPECT_EQ(asked(), 0u);
    EXPECT_EQ(book().size(), 1u) << "a known address is not added again";
}

TEST_F(GeocodingTest, AnAddressNotFoundIsBookedWithoutAPositionAndFilledInByALaterHit) {
    // This failure covers one request only. The second try, further down, gets the standing answer
    // with a position.
    postcodes.then(HttpPeer::json(Json{{"error", "down"}}, 503));
    const qint64 id = order(Json{{"name", "  "}, {"phone", "07700 900123"}});
    geocode({id});
    EXPECT_FALSE(stored(id).contains("_geo"));
    std::vector<Json> rows = book();
    ASSERT_EQ(rows.size(), 1u);
    // A name of blanks counts as no name, so the entry gets the stand-by name "Customer".
    EXPECT_EQ(rows[0]["name"], "Customer");
    EXPECT_EQ(rows[0]["phone"], "07700 900123");
    EXPECT_EQ(rows[0]["address"], "1 Quay St");
    EXPECT_EQ(rows[0]["postcode"], "SW1A 1AA");
    EXPECT_FALSE(rows[0].contains("lat"));
    EXPECT_FALSE(rows[0].contains("lng"));
    EXPECT_FALSE(rows[0].contains("notes")) << "blank values are left out";

    // The extra millisecond matters: at exactly ten minutes after a miss the order is still held
    // back.
    clock.advance(10min + 1ms);
    Deliveries d = deliveries();
    // geocodeMissing only queues the order. The drain after it waits for the chain, and without
    // that the checks could run before the look-up has ended.
    d.geocodeMissing({orderNow(id)});
    drain();
    EXPECT_EQ(stored(id)["_geo"]["src"], "postcode");
    rows = book();
    // The hit fills in the entry made by the miss; a second row would mean that the address had
    // not been recognised.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["lat"], 51.501);
    EXPECT_EQ(rows[0]["lng"], -0.141);
}

TEST_F(GeocodingTest, ABookEntryWithoutAPositionTakesTheFirstOneFound) {
    // The entry fits the order but has no position to give, so the geocoder is asked, and what it
    // finds is written to this entry as well as to the order.
    const qint64 entry = bookEntry(
        Json{{"name", "Sam"}, {"phone", "07700 900123"}, {"address", "1 Quay St"}, {"postcode", "SW1A 1AA"}});
    const qint64 id = order(Json{{"phone", "07700 900123"}});
    geocode({id});
    EXPECT_EQ(stored(entry)["lat"], 51.501);
    EXPECT_EQ(stored(entry)["lng"], -0.141);
    EXPECT_EQ(book().size(), 1u);
}

TEST_F(GeocodingTest, AnUnfoundAddressIsTriedAgainOnlyAfterTenMinutes) {
    // A failing service gives an unsure miss, which the geocoder does not keep: each try shows at the peer.
    postcodes.otherwise(HttpPeer::json(Json{{"error", "down"}}, 503));
    const qint64 id = order(Json{{"address", ""}});
    Deliveries d = deliveries();
    struct Step {
        std::chrono::milliseconds later;
        bool tried;
    };
    // Each wait adds to the ones before it. After the first try, 1 min and 9 min make exactly ten
    // minutes, which is still too soon; 1 ms more allows the second try. Then 10 min is again too
    // soon, and 1 ms later the third try goes out.
    const Step steps[] = {{0ms, true}, {1min, false},  {9min, false},
                          {1ms, true}, {10min, false}, {1ms, true}};
    std::size_t tries = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.later.count());
        clock.advance(step.later);
        // Asking whether an order needs geocoding does not count as a try. geocodeMissing is then
        // called in either case, so the request count also shows that it leaves out orders whose
        // wait is not over.
        EXPECT_EQ(d.needsGeocode(orderNow(id)), step.tried);
        d.geocodeMissing({orderNow(id)});
        drain();
        tries += step.tried ? 1 : 0;
        EXPECT_EQ(postcodes.seen().size(), tries);
    }
    EXPECT_FALSE(stored(id).contains("_geo"));
}

TEST_F(GeocodingTest, WhatNeedsGeocoding) {
    struct Case {
        const char* name;
        Json values;
        bool needed;
    };
    // A position counts for as long as its "q" equals the key of the order's present address, here
    // "1 quay st|sw1a 1aa". The source "manual" comes before that comparison, so even "old|x"
    // stands.
    const Case cases[] = {
        {"never placed", Json::object(), true},
        {"placed for its address",
         Json{{"_geo", {{"lat", 51.5}, {"lng", -0.1}, {"q", "1 quay st|sw1a 1aa"}}}}, false},
        {"placed for an old address",
         Json{{"_geo", {{"lat", 51.5}, {"lng", -0.1}, {"q", "2 quay st|sw1a 1aa"}}}}, true},
        {"placed by hand, whatever the address",
         Json{{"_geo", {{"lat", 51.5}, {"lng", -0.1}, {"src", "manual"}, {"q", "old|x"}}}}, false},
    };
    Deliveries d = deliveries();
    for (const Case& c : cases) {
        const qint64 id = order(c.values);
        EXPECT_EQ(d.needsGeocode(orderNow(id)), c.needed) << c.name;
    }
}

TEST_F(GeocodingTest, ChangingThePostcodeNeedsGeocodingAtOnce) {
    // The service does not know this postcode, so the order is left with a miss and no position.
    const qint64 id = order(Json{{"postcode", "ZZ9 9ZZ"}});
    Deliveries d = deliveries();
    geocode({id});
    // The miss holds the order back without any time passing. It belongs to the address that was
    // tried, so a new postcode ends the wait although the clock has not moved.
    EXPECT_FALSE(d.needsGeocode(orderNow(id)));
    runTask(data().update(QStringLiteral("orders"), id, Json{{"postcode", "ZZ9 9ZY"}}));
    EXPECT_TRUE(d.needsGeocode(orderNow(id)));
}

TEST_F(GeocodingTest, APositionSetByHandIsNeverTouched) {
    // The "q" does not fit the order's address, so only the source "manual" can protect this
    // position.
    const qint64 id =
        order(Json{{"_geo", {{"lat", 52.0}, {"lng", 0.5}, {"src", "manual"}, {"q", "an old address|"}}}});
    const Json before = stored(id);
    Deliveries d = deliveries();
    d.geocodeMissing({orderNow(id)});
    EXPECT_FALSE(services->isQueued(1, id));
    // Queuing the id directly passes by the check in geocodeMissing, so the job itself has to
    // leave the order alone. It neither asks a peer nor adds the address to the book.
    geocode({id});
    EXPECT_EQ(stored(id), before);
    EXPECT_EQ(asked(), 0u);
    EXPECT_TRUE(book().empty());
}

TEST_F(GeocodingTest, APositionSetByHandWhileTheGeocoderIsAskedStays) {
    // The held reply keeps the look-up open until release() is called.
    postcodes.then(postcodes.hold());
    const qint64 id = order();
    auto job = services->enqueue(data(), {id});
    // Once the request has arrived the job is past its first look at the order, so the change
    // below falls in the middle of the look-up. Without this wait, the job might see the hand-set
    // position at its start and never ask.
    ASSERT_TRUE(postcodes.waitForRequests(1));
    Deliveries d = deliveries();
    runTask(d.locate(id, 52.0, 0.5, std::nullopt));
    postcodes.release(Response::json(Json{{"result", {{"latitude", 51.501}, {"longitude", -0.141}}}}));
    runTask(std::move(job));
    // The late answer is thrown away, which requires the job to look at the stored order again
    // before it writes.
    EXPECT_EQ(stored(id)["_geo"],
              (Json{{"lat", 52.0}, {"lng", 0.5}, {"src", "manual"}, {"q", "1 quay st|sw1a 1aa"}}));
}

TEST_F(GeocodingTest, APositionFoundForAnAddressChangedMeanwhileIsDropped) {
    postcodes.then(postcodes.hold());
    const qint64 id = order();
    auto job = services->enqueue(data(), {id});
    ASSERT_TRUE(postcodes.waitForRequests(1));
    // The answer on its way belongs to "1 Quay St". Storing it now would place the order at its
    // former address.
    runTask(data().update(QStringLiteral("orders"), id, Json{{"address", "9 New Rd"}}));
    postcodes.release(Response::json(Json{{"result", {{"latitude", 51.501}, {"longitude", -0.141}}}}));
    runTask(std::move(job));
    EXPECT_FALSE(stored(id).contains("_geo"));
    Deliveries d = deliveries();
    EXPECT_TRUE(d.needsGeocode(orderNow(id))) << "the new address is tried at once";
}

TEST_F(GeocodingTest, APositionSetByHandMovesTheBooksEntry) {
    const qint64 entry = bookEntry(Json{{"name", "Sam"},
                                        {"phone", "07700 900123"},
                                        {"address", "1 Quay St"},
                                        {"postcode", "SW1A 1AA"},
                                        {"lat", 51.6},
                                        {"lng", -0.2}});
    const qint64 id = order(Json{{"phone", "07700 900123"}});
    Deliveries d = deliveries();
    // No driver is given, so the manager sets the position. It replaces the 51.6 and -0.2 the
    // entry already had, whereas a geocoder's hit only fills an entry that has no position.
    runTask(d.locate(id, 51.7, -0.3, std::nullopt));
    EXPECT_EQ(stored(entry)["lat"], 51.7);
    EXPECT_EQ(stored(entry)["lng"], -0.3);

    // A position found by the geocoder never moves it.
    const qint64 other =
        order(Json{{"phone", "07700 900123"}, {"_geo", {{"lat", 1}, {"lng", 1}, {"q", "old|"}}}});
    // keepAddress is called directly with a hit at 50.0; the entry has to stay at 51.7.
    runTask(d.keepAddress(orderNow(other), GeoHit{.lat = 50.0, .lng = 1.0, .src = "postcode", .q = ""}));
    EXPECT_EQ(stored(entry)["lat"], 51.7);
}

TEST_F(GeocodingTest, QueuedTwiceIsGeocodedOnce) {
    postcodes.then(postcodes.hold());
    const qint64 id = order();
    auto first = services->enqueue(data(), {id});
    ASSERT_TRUE(postcodes.waitForRequests(1));
    // The id is queued while its first job is still waiting for the peer, and twice in one call.
    // All three requests come down to one job.
    auto second = services->enqueue(data(), {id, id});
    // An order counts as queued while its look-up is under way, not just while it waits for its
    // turn.
    EXPECT_TRUE(services->isQueued(1, id));
    postcodes.release(Response::json(Json{{"result", {{"latitude", 51.501}, {"longitude", -0.141}}}}));
    runTask(std::move(first));
    // The second task must also end, although it brought no job of its own; a caller that waits
    // for it must not hang.
    runTask(std::move(second));
    EXPECT_EQ(postcodes.seen().size(), 1u);
    EXPECT_FALSE(services->isQueued(1, id));
}

TEST_F(GeocodingTest, OneChainServesAllSitesInTheOrderQueued) {
    postcodes.then(postcodes.hold());
    // A second site with its own data over the same services, so its order joins the same chain.
    AppData other = dataOf(deliverySiteLayout().dump().c_str(), 2);
    const qint64 a = order(Json{{"postcode", "AA1 1AA"}});
    const qint64 b = store(QStringLiteral("orders"),
                           Json{{"type", "Delivery"}, {"address", "2 Quay St"}, {"postcode", "BB1 1BB"}}, 2);
    const qint64 c = order(Json{{"postcode", "CC1 1CC"}});
    auto first = services->enqueue(data(), {a});
    auto second = services->enqueue(other, {b});
    auto third = services->enqueue(data(), {c});
    ASSERT_TRUE(postcodes.waitForRequests(1));
    // This waits 200 ms of real time to see that no second request comes while the first is
    // unanswered.
    EXPECT_FALSE(postcodes.waitForRequests(2, 200ms)) << "one order at a time, across sites";
    postcodes.release(Response::json(Json{{"result", {{"latitude", 51.501}, {"longitude", -0.141}}}}));
    // The tasks are awaited in another order than they were queued, which has no influence on the
    // look-ups: the requests below still come as a, b, c.
    runTask(std::move(third));
    runTask(std::move(first));
    runTask(std::move(second));
    ASSERT_EQ(postcodes.seen().size(), 3u);
    const char* const paths[] = {"/postcodes/AA11AA", "/postcodes/BB11BB", "/postcodes/CC11CC"};
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(postcodes.seen()[std::size_t(i)].target.endsWith(paths[i])) << i;
    EXPECT_EQ(stored(b)["_geo"]["src"], "postcode");
}

TEST_F(GeocodingTest, EachSiteHasItsDailyLimitOfLookUps) {
    GeocoderSettings settings;
    // With a limit of 2, orders a and b use up site 1's day and c gets no look-up, while d belongs
    // to site 2 and still gets one. The peer therefore sees 3 requests for 4 orders.
    settings.dailyLimit = 2;
    useGeocoder(settings);
    AppData other = dataOf(deliverySiteLayout().dump().c_str(), 2);
    const qint64 a = order(Json{{"postcode", "AA1 1AA"}});
    const qint64 b = order(Json{{"postcode", "BB1 1BB"}});
    const qint64 c = order(Json{{"postcode", "CC1 1CC"}});
    const qint64 d = store(QStringLiteral("orders"), Json{{"type", "Delivery"}, {"postcode", "DD1 1DD"}}, 2);
    geocode({a, b, c});
    geocode({d}, &other);
    EXPECT_TRUE(stored(a).contains("_geo"));
    EXPECT_TRUE(stored(b).contains("_geo"));
    EXPECT_FALSE(stored(c).contains("_geo")) << "the site's look-ups for the day are used up";
    EXPECT_TRUE(stored(d).contains("_geo")) << "another site counts on its own";
    EXPECT_EQ(postcodes.seen().size(), 3u);
}

TEST_F(GeocodingTest, WithoutAnAddressBookPositionsComeFromTheGeocoderOnly) {
    Json layout = deliverySiteLayout();
    // Takes the address table out of the layout. The index is a position in the fixture's table
    // list, so it has to follow any change to that list.
    layout["tables"].erase(2);
    openLayout(layout);
    const qint64 id = order();
    geocode({id});
    EXPECT_EQ(stored(id)["_geo"]["src"], "postcode");
    EXPECT_TRUE(book().empty());
}

TEST_F(GeocodingTest, DisposedServicesStartNoMoreJobs) {
    postcodes.then(postcodes.hold());
    const qint64 a = order(Json{{"postcode", "AA1 1AA"}});
    const qint64 b = order(Json{{"postcode", "BB1 1BB"}});
    auto first = services->enqueue(data(), {a});
    auto second = services->enqueue(data(), {b});
    ASSERT_TRUE(postcodes.waitForRequests(1));
    // At this point the first job waits for its answer and the second has not begun. Disposing
    // drops the second, but both tasks must still finish, or whoever awaits them would hang.
    services->dispose();
    postcodes.release(Response::json(Json{{"result", {{"latitude", 51.501}, {"longitude", -0.141}}}}));
    runTask(std::move(first));
    runTask(std::move(second));
    EXPECT_EQ(postcodes.seen().size(), 1u);
    EXPECT_FALSE(stored(b).contains("_geo"));
    EXPECT_FALSE(services->isQueued(1, b));
}

// The per-site turns that keep a site's automatic turns one at a time.
class TurnTest : public DeliveriesTest {};

TEST_F(TurnTest, ASitesTurnsRunOneAtATimeAndOtherSitesDoNotWait) {
    // Keeps the first turn open until the test wakes it. The lambdas hold this and the event list
    // by reference, so all three tasks have to end before the test returns.
    platform::Wakeup wake;
    std::vector<std::string> events;
    auto slow = [&](const LockHold&) -> QCoro::Task<int> {
        events.push_back("first starts");
        co_await wake.wait();
        events.push_back("first ends");
        co_return 1;
    };
    auto next = [&](const LockHold&) -> QCoro::Task<int> {
        events.push_back("second runs");
        co_return 2;
    };
    auto elsewhere = [&](const LockHold&) -> QCoro::Task<int> {
        events.push_back("other site runs");
        co_return 3;
    };
    // A task runs as soon as it is made, up to its first wait, so the first turn already holds
    // site 1 when the second asks for it.
    auto first = services->inTurn(1, std::move(slow));
    auto second = services->inTurn(1, std::move(next));
    auto third = services->inTurn(2, std::move(elsewhere));
    EXPECT_EQ(runTask(std::move(third)), 3);
    // Site 2's turn has finished while site 1's first turn is still open and its second has not
    // begun.
    EXPECT_EQ(events, (std::vector<std::string>{"first starts", "other site runs"}));
    wake.wake();
    EXPECT_EQ(runTask(std::move(first)), 1);
    EXPECT_EQ(runTask(std::move(second)), 2);
    EXPECT_EQ(events,
              (std::vector<std::string>{"first starts", "other site runs", "first ends", "second runs"}));
    // A site without a running or waiting turn is no longer counted, so the table of turns does
    // not grow with each site that ever had one.
    EXPECT_EQ(services->sitesInTurn(), 0);
}

TEST_F(TurnTest, ATurnCallsIntoItsOwnSitesTurnWithoutWaitingForItself) {
    Deliveries d = deliveries();
    auto outer = [&](const LockHold& turn) -> QCoro::Task<int> {
        auto inner = [](const LockHold&) -> QCoro::Task<int> { co_return 41; };
        // Handing over the hold shows that the caller already has the site's turn. Without it the
        // inner call would wait for the outer turn to end, and the outer turn waits for the inner
        // call.
        const int found = co_await services->inTurn(1, std::move(inner), &turn);
        const QSet<qint64> assigned = co_await d.autoTurn(false, &turn);
        co_return found + 1 + int(assigned.size());
    };
    // The result is 41 + 1 + 0, so it also shows that autoTurn assigned no order. The limit of 2 s
    // makes a turn that waits for itself fail the test instead of blocking it.
    EXPECT_EQ(runTask(services->inTurn(1, std::move(outer)), 2s), 42);
}

TEST_F(TurnTest, ATurnsErrorReachesItsCallerAndTheNextTurnStillRuns) {
    auto failing = [](const LockHold&) -> QCoro::Task<int> {
        throw std::runtime_error("no base");
        // Never reached, but it makes the lambda a coroutine. Without it the error would be thrown
        // by the call itself instead of being carried by the task.
        co_return 0;
    };
    auto next = [](const LockHold&) -> QCoro::Task<int> { co_return 7; };
    auto first = services->inTurn(1, std::move(failing));
    auto second = services->inTurn(1, std::move(next));
    // The error is kept in the first task until that is awaited. The turn must have been given up
    // all the same, or the second task would never finish.
    EXPECT_THROW(runTask(std::move(first)), std::runtime_error);
    EXPECT_EQ(runTask(std::move(second)), 7);

    Deliveries d = deliveries();
    EXPECT_TRUE(runTask(d.autoTurn()).isEmpty()) << "the automatic turn gives out nothing";
    d.kickTurn();
    EXPECT_EQ(services->sitesInTurn(), 0) << "an idle site's turn starts and ends at once";
}

} // namespace
} // namespace harlune::testing::delivery_geocoding_test
