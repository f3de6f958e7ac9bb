#include "harlune_apps/app_server/record_saver.h"

#include "harlune_apps/app_server/tests/order_road_fixture.h"
#include "harlune_apps/deliveries/delivery_services.h"
#include "harlune_apps/geocode/geocoder.h"
#include "platform/http/response.h"
#include "platform/testing/http_peer.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace harlune::testing::delivery_point_test {
namespace {

using namespace std::chrono_literals;
using order_road::Reply;
using platform::testing::HttpPeer;
using platform::testing::runTask;

// The bistro stands by Trafalgar Square and delivers up to 5 km.
const std::vector<std::pair<std::string, std::string>> kReach{
    {"lat", "51.5080"}, {"lng", "-0.1281"}, {"delivery_radius_km", "5"}};
const char kStreet[] = "10 Downing Street, London";
const char kPostcode[] = "SW1A 2AA";
// The order's address as the delivery board keys it.
const char kQuery[] = "10 downing street, london|sw1a 2aa";

// The postcode service's answer for a postcode it knows.
HttpPeer::Script postcodeAt(double lat, double lng) {
    return HttpPeer::json(
        Json{{"status", 200}, {"result", {{"postcode", kPostcode}, {"latitude", lat}, {"longitude", lng}}}});
}
HttpPeer::Script unknownPostcode() {
    return HttpPeer::json(Json{{"status", 404}, {"error", "Invalid postcode"}}, 404);
}

Json geoAt(double lat, double lng) {
    return Json{{"lat", lat}, {"lng", lng}, {"src", "postcode"}, {"q", kQuery}};
}

enum class Services { WithGeocoder, WithoutGeocoder, None };

class DeliveryPointTest : public order_road::OrderRoadTest {
protected:
    void TearDown() override {
        // Nothing may still wait on a peer or on the geocoding chain when the data goes.
        postcodes.release(platform::http::Response::text(QStringLiteral("closing"), 503));
        nominatim.release(platform::http::Response::text(QStringLiteral("closing"), 503));
        if (server && server->deliveryServices)
            drainLocating();
        OrderRoadTest::TearDown();
        geocoder.reset();
    }

    // Serves the bistro, its delivery services as asked; the geocoder asks the two loopback peers and never
    // really sleeps between its requests.
    void serveWith(Services services, std::chrono::milliseconds geocoderTimeout = 12s) {
        serve(kReach);
        if (services == Services::None)
            return;
        if (services == Services::WithGeocoder) {
            GeocoderSettings settings;
            settings.postcodeService = QUrl(postcodes.url());
            settings.nominatim = QUrl(nominatim.url());
            settings.timeout = geocoderTimeout;
            Geocoder::Sleep noWait = [this](std::chrono::milliseconds by) -> QCoro::Task<void> {
                clock.advance(by);
                co_return;
            };
            geocoder = std::make_shared<Geocoder>(std::move(settings), &clock, std::move(noWait));
        }
        server->deliveryServices =
            std::make_shared<DeliveryServices>(geocoder, DeliveryServices::TeamHook{}, &clock);
    }

    // Waits until the geocoding chain has done every order queued so far.
    void drainLocating() { runTask(server->deliveryServices->enqueue(*data, QList<qint64>{}), 30s); }

    Json delivery() const {
        return burgerOrder(Json{{"type", "Delivery"}, {"address", kStreet}, {"postcode", kPostcode}});
    }

    HttpPeer postcodes;
    HttpPeer nominatim;
    std::shared_ptr<Geocoder> geocoder;
};

TEST_F(DeliveryPointTest, TheAddressIsPlacedBeforeTheSaveAndLocatedOnTheRecordAfterIt) {
    struct Case {
        const char* name;
        Services services;
        bool byManager;
        // Added to a delivery order of a burger.
        Json changes;
        std::vector<HttpPeer::Script> postcodeAnswers;
        std::vector<HttpPeer::Script> searchAnswers;
        int status;
        const char* refusal; // nullptr: saved
        Json geo;            // the record's "_geo" once located; null: none
        std::size_t postcodeAsks;
        std::size_t searches;
    };
    const std::vector<Case> cases{
        // Asked once, by postcode only, before the save; the record is located later from the kept answer.
        {"found within reach",
         Services::WithGeocoder,
         false,
         Json::object(),
         {postcodeAt(51.5034, -0.1276)},
         {},
         200,
         nullptr,
         geoAt(51.5034, -0.1276),
         1,
         0},
        {"found beyond reach",
         Services::WithGeocoder,
         false,
         Json::object(),
         {postcodeAt(53.4808, -2.2426)},
         {},
         400,
         "Harbour Bistro delivers up to 5 km away.",
         Json(),
         1,
         0},
        // A position the guest sends along is dropped: the address decides.
        {"found beyond reach, a near point posted with it",
         Services::WithGeocoder,
         false,
         Json{{"_geo", {{"lat", 51.5080}, {"lng", -0.1281}, {"src", "manual"}, {"q", kQuery}}}},
         {postcodeAt(53.4808, -2.2426)},
         {},
         400,
         "Harbour Bistro delivers up to 5 km away.",
         Json(),
         1,
         0},
        // The manager's order is not held to the reach, and is still located.
        {"found beyond reach, by the manager",
         Services::WithGeocoder,
         true,
         Json::object(),
         {postcodeAt(53.4808, -2.2426)},
         {},
         200,
         nullptr,
         geoAt(53.4808, -2.2426),
         1,
         0},
        // Not found before the save: saved all the same; the later look-up also searches the address.
        {"not found",
         Services::WithGeocoder,
         false,
         Json::object(),
         {unknownPostcode(), unknownPostcode()},
         {HttpPeer::json(Json::array())},
         200,
         nullptr,
         Json(),
         2,
         1},
        {"answers that are no answers",
         Services::WithGeocoder,
         false,
         Json::object(),
         {HttpPeer::raw("<html>busy</html>", 200, "text/html"),
          HttpPeer::json(Json{{"status", 200}, {"result", {{"latitude", "north"}, {"longitude", -0.12}}}})},
         {HttpPeer::raw("[{\"lat\":", 200, "application/json")},
         200,
         nullptr,
         Json(),
         2,
         1},
        {"a point off the globe",
         Services::WithGeocoder,
         false,
         Json::object(),
         {postcodeAt(951.5, -0.1276), postcodeAt(951.5, -0.1276)},
         {HttpPeer::json(Json::array({Json{{"lat", "91"}, {"lon", "0.1"}}}))},
         200,
         nullptr,
         Json(),
         2,
         1},
        {"a collection with an address",
         Services::WithGeocoder,
         false,
         Json{{"type", "Collection"}},
         {},
         {},
         200,
         nullptr,
         Json(),
         0,
         0},
        {"delivery services without a geocoder",
         Services::WithoutGeocoder,
         false,
         Json::object(),
         {},
         {},
         200,
         nullptr,
         Json(),
         0,
         0},
        {"no delivery services", Services::None, false, Json::object(), {}, {}, 200, nullptr, Json(), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        geocoder.reset();
        serveWith(c.services);
        const std::size_t askedBefore = postcodes.seen().size();
        const std::size_t searchedBefore = nominatim.seen().size();
        for (const HttpPeer::Script& answer : c.postcodeAnswers)
            postcodes.then(answer);
        for (const HttpPeer::Script& answer : c.searchAnswers)
            nominatim.then(answer);
        const qint64 ordersBefore = count("orders");
        // Named after the case, so that no order is taken for a repeat of an earlier case's.
        Json order = delivery();
        order.update(c.changes);
        order["name"] = c.name;

        const Reply reply = c.byManager ? manager("POST", QStringLiteral("t/orders"), order)
                                        : visitor("POST", QStringLiteral("t/orders"), order);
        EXPECT_EQ(reply.status, c.status) << reply.body.dump();
        if (server->deliveryServices)
            drainLocating();
        if (c.refusal) {
            EXPECT_EQ(reply.body, (Json{{"error", c.refusal}}));
            EXPECT_EQ(count("orders"), ordersBefore);
        } else {
            ASSERT_TRUE(reply.body.contains("id")) << reply.body.dump();
            EXPECT_EQ(count("orders"), ordersBefore + 1);
            const Json record = stored(reply.body["id"].get<qint64>());
            EXPECT_EQ(record["address"], kStreet);
            EXPECT_EQ(record.contains("_geo") ? record["_geo"] : Json(), c.geo);
        }
        ASSERT_EQ(postcodes.seen().size(), askedBefore + c.postcodeAsks);
        EXPECT_EQ(nominatim.seen().size(), searchedBefore + c.searches);
        if (c.postcodeAsks > 0) {
            EXPECT_EQ(postcodes.seen()[askedBefore].target, "/postcodes/SW1A2AA");
        }
        EXPECT_EQ(postcodes.remaining(), 0u);
        EXPECT_EQ(nominatim.remaining(), 0u);
    }
}

TEST_F(DeliveryPointTest, AGeocoderThatNeverAnswersHoldsTheOrderFiveSecondsAtMost) {
    // The geocoder's own time-out is far longer: only the save's cap ends the wait.
    serveWith(Services::WithGeocoder, 60s);
    postcodes.otherwise(postcodes.hold());
    QElapsedTimer took;
    took.start();
    const Reply reply = visitor("POST", QStringLiteral("t/orders"), delivery());
    const qint64 ms = took.elapsed();
    EXPECT_EQ(reply.status, 200) << reply.body.dump();
    // The cap's timer may fire a little early, never late.
    EXPECT_GE(ms, 4500);
    EXPECT_LT(ms, 6500);
    ASSERT_TRUE(reply.body.contains("id"));
    const qint64 id = reply.body["id"].get<qint64>();
    EXPECT_EQ(count("orders"), 1);
    EXPECT_FALSE(stored(id).contains("_geo"));

    // The later look-up waits its own time and places the saved order once the service answers.
    ASSERT_TRUE(postcodes.waitForRequests(2));
    postcodes.release(platform::http::Response::json(
        Json{{"status", 200},
             {"result", {{"postcode", kPostcode}, {"latitude", 51.5034}, {"longitude", -0.1276}}}}));
    drainLocating();
    EXPECT_EQ(stored(id)["_geo"], geoAt(51.5034, -0.1276));
}

TEST_F(DeliveryPointTest, AChangedAddressIsLocatedAgainAfterTheManagersChange) {
    serveWith(Services::WithGeocoder);
    postcodes.then(postcodeAt(51.5034, -0.1276));
    const Reply placed = visitor("POST", QStringLiteral("t/orders"), delivery());
    ASSERT_EQ(placed.status, 200) << placed.body.dump();
    const qint64 id = placed.body["id"].get<qint64>();
    drainLocating();
    ASSERT_EQ(stored(id)["_geo"], geoAt(51.5034, -0.1276));

    postcodes.then(HttpPeer::json(
        Json{{"status", 200},
             {"result", {{"postcode", "SW1A 1AA"}, {"latitude", 51.501}, {"longitude", -0.1416}}}}));
    const Reply changed = manager("PUT", QStringLiteral("t/orders/") + QString::number(id),
                                  Json{{"address", "Buckingham Palace"}, {"postcode", "SW1A 1AA"}});
    ASSERT_EQ(changed.status, 200) << changed.body.dump();
    drainLocating();
    EXPECT_EQ(
        stored(id)["_geo"],
        (Json{{"lat", 51.501}, {"lng", -0.1416}, {"src", "postcode"}, {"q", "buckingham palace|sw1a 1aa"}}));
    EXPECT_EQ(postcodes.seen().size(), 2u);
    EXPECT_EQ(postcodes.seen()[1].target, "/postcodes/SW1A1AA");
}

} // namespace
} // namespace harlune::testing::delivery_point_test
