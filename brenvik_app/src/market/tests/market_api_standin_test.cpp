#include "brenvik_app/src/market/market_api_install_referrer.h"
#include "brenvik_app/src/market/tests/market_api_fixture.h"

#include "brenvik_app/src/prefs_consent_store.h"
#include "brenvik_observability/app_monitoring.h"
#include "platform/core/method_channel.h"

#include <gtest/gtest.h>

namespace {

using brenvik::ApiException;
using brenvik::market::Attribution;
using brenvik::market::DefaultPlaceChoice;
using brenvik::market::InstallClaim;
using brenvik::market::MarketOrder;
using brenvik::market::api_testing::MarketApiStandinTest;
using brenvik::standin_client::standinRefusal;
using platform::testing::runTask;

TEST_F(MarketApiStandinTest, OrdersAndBookingsKeepTheirOrderAndBookingsTheirKind) {
    signIn();
    const std::vector<MarketOrder> orders = runTask(market->orders());
    ASSERT_EQ(orders.size(), 2u);
    EXPECT_EQ(orders[0].id, QStringLiteral("ord_1001"));
    EXPECT_EQ(orders[1].kind, QStringLiteral("order"));
    EXPECT_TRUE(orders[1].cancelled());
    EXPECT_EQ(orders[1].refundedPence, 1350);
    EXPECT_EQ(runTask(market->order(QStringLiteral("ord_1001"))).paymentStatus, QStringLiteral("paid"));

    const std::vector<MarketOrder> bookings = runTask(market->bookings());
    ASSERT_EQ(bookings.size(), 2u);
    EXPECT_EQ(bookings[0].kind, QStringLiteral("booking"));
    EXPECT_EQ(bookings[1].kind, QStringLiteral("table_request"));

    // A list of the wrong shape reads as empty, and an entry that is no object as a record of defaults.
    answerOnce("GET", QStringLiteral("/api/market/orders"), Json{{"orders", 5}});
    EXPECT_TRUE(runTask(market->orders()).empty());
    answerOnce("GET", QStringLiteral("/api/market/bookings"), Json{{"bookings", Json::array({7})}});
    const std::vector<MarketOrder> odd = runTask(market->bookings());
    ASSERT_EQ(odd.size(), 1u);
    EXPECT_EQ(odd[0].id, QStringLiteral("null"));
    EXPECT_EQ(odd[0].kind, QStringLiteral("booking"));
}

TEST_F(MarketApiStandinTest, AGuestOrderGoesWithItsTokenAndWithoutSignIn) {
    signIn();
    const MarketOrder guest =
        runTask(market->guestOrder(QStringLiteral("ord_g1"), QStringLiteral("gt_harbour_guest_0001")));
    EXPECT_EQ(guest.status, QStringLiteral("awaiting_payment"));
    const Json request = onlyRecorded();
    EXPECT_FALSE(hasAuthorization(request));
    EXPECT_TRUE(request["query"].contains("t"));
    EXPECT_EQ(
        standinRefusal(market->guestOrder(QStringLiteral("ord_g1"), QStringLiteral("gt_wrong"))).status(),
        403);
}

TEST_F(MarketApiStandinTest, ClaimedGuestOrdersComeBackAsTexts) {
    signIn(QStringLiteral("acct_admin"));
    EXPECT_EQ(runTask(market->claimGuestOrders(
                  {QStringLiteral("gt_noodle_guest_0002"), QStringLiteral("gt_none")})),
              QStringList{QStringLiteral("ord_g2")});
    // The stand-in's log masks the tokens; the claim itself shows they arrived.
    const Json claimBody = onlyRecorded()["body"];
    EXPECT_EQ(claimBody.size(), 1u);
    EXPECT_TRUE(claimBody.contains("tokens"));
    EXPECT_EQ(runTask(market->orders()).size(), 1u);

    const QString path = QStringLiteral("/api/market/guest/claim");
    answerOnce("POST", path, Json{{"claimed", nullptr}});
    EXPECT_TRUE(runTask(market->claimGuestOrders({QStringLiteral("x")})).isEmpty());
    answerOnce("POST", path, Json{{"claimed", Json::array({12, "ord_9"})}});
    EXPECT_EQ(runTask(market->claimGuestOrders({QStringLiteral("x")})),
              (QStringList{QStringLiteral("12"), QStringLiteral("ord_9")}));
    answerOnce("POST", path, Json{{"claimed", "ord_9"}});
    EXPECT_EQ(standinRefusal(market->claimGuestOrders({QStringLiteral("x")})).code(),
              QStringLiteral("invalid_answer"));
}

TEST_F(MarketApiStandinTest, FavouritesAreAddedByBodyAndRemovedByQuery) {
    signIn();
    runTask(market->addFavourite(QStringLiteral("place_noodle")));
    EXPECT_EQ(onlyRecorded()["body"], Json({{"place", "place_noodle"}}));
    const Json favourites = runTask(market->favourites());
    ASSERT_EQ(favourites["places"].size(), 1u);
    EXPECT_EQ(favourites["places"][0]["name"], "Noodle Bar");
    cloud->clearRequests();
    runTask(market->removeFavourite(QStringLiteral("place_noodle")));
    const Json removal = onlyRecorded();
    EXPECT_EQ(removal["method"], "DELETE");
    EXPECT_EQ(removal["query"], Json({{"place", "place_noodle"}}));
    EXPECT_TRUE(removal["body"].is_null());
    EXPECT_EQ(runTask(market->favourites())["places"], Json::array());
}

TEST_F(MarketApiStandinTest, TheDefaultPlacesUndoTimeIsTheAnswersOwnElseThePlaces) {
    signIn();
    const DefaultPlaceChoice owner = runTask(market->defaultPlace());
    ASSERT_TRUE(owner.place.has_value());
    EXPECT_EQ((*owner.place)["place"]["name"], "Harbour Cafe");
    EXPECT_EQ(owner.undoUntil, QDateTime(QDate(2026, 12, 2), QTime(10, 0), Qt::UTC));

    struct DefaultCase {
        const char* name = "";
        Json answer{};
        bool hasPlace = false;
        std::optional<QDateTime> undoUntil{};
    };
    const QDateTime placeUndo(QDate(2026, 12, 1), QTime(10, 0), Qt::UTC);
    const DefaultCase cases[] = {
        {"only the place's time",
         Json{{"default", Json{{"place_id", "p1"}, {"undo_until", "2026-12-01T10:00:00Z"}}}}, true,
         placeUndo},
        {"an unreadable own time",
         Json{{"default", Json{{"place_id", "p1"}, {"undo_until", "2026-12-01T10:00:00Z"}}},
              {"undo_until", "soon"}},
         true, placeUndo},
        {"an id that is no text", Json{{"default", Json{{"place_id", 42}}}}, false, std::nullopt},
        {"no default", Json{{"default", nullptr}}, false, std::nullopt},
    };
    for (const DefaultCase& item : cases) {
        SCOPED_TRACE(item.name);
        cloud->control("POST", QStringLiteral("/_standin/customer/account"),
                       Json{{"account", "acct_owner"}, {"default", item.answer}});
        const DefaultPlaceChoice choice = runTask(market->defaultPlace());
        EXPECT_EQ(choice.place.has_value(), item.hasPlace);
        EXPECT_EQ(choice.undoUntil, item.undoUntil);
    }
}

TEST_F(MarketApiStandinTest, PreferencesAndDetailsAreTheAnswersAndNeedSignIn) {
    EXPECT_EQ(standinRefusal(market->prefs()).status(), 401);
    signIn();
    EXPECT_EQ(runTask(market->prefs())["allergies"], Json::array({"nuts", "sesame"}));
    EXPECT_EQ(runTask(market->me())["name"], "Olivia Owen");
}

TEST_F(MarketApiStandinTest, ARefusedTokenIsRenewedOnceAndAServerErrorPassesUnchanged) {
    auto api = apiAt(cloud->url());
    const QString good = signInAs(*api, brenvik::standin_client::ownerId).tokens.accessToken;
    auto token = std::make_shared<QString>(QStringLiteral("not-a-token"));
    int renewals = 0;
    api->tokenSource = [token] { return brenvik::standin_client::standinAccessToken(*token); };
    api->renewal = [token, good, &renewals]() -> QCoro::Task<bool> {
        ++renewals;
        *token = good;
        co_return true;
    };
    auto signedIn = makeMarket(*api);
    EXPECT_EQ(runTask(signedIn->orders()).size(), 2u);
    EXPECT_EQ(renewals, 1);

    answerOnce("GET", QStringLiteral("/api/market/orders"),
               Json{{"error", Json{{"code", "server_error"}, {"message", "Something went wrong."}}}}, 500);
    const ApiException failure = standinRefusal(signedIn->orders());
    EXPECT_EQ(failure.status(), 500);
    EXPECT_EQ(failure.code(), QStringLiteral("server_error"));
    EXPECT_EQ(renewals, 1);
}

class MarketConsentTest : public MarketApiStandinTest {
protected:
    MarketConsentTest() {
        channels.setHandler(QString::fromLatin1(brenvik::AppMonitoring::channelName),
                            [this](const platform::MethodCall& call) {
                                nativeCalls.append(call.method);
                                return platform::MethodAnswer::success();
                            });
        config.channels = &channels;
        config.buildRegion = [] { return brenvik::ServerRegion::uk; };
    }

    platform::MethodChannels channels;
    QStringList nativeCalls;
    brenvik::AppMonitoring::Config config;
    brenvik::PrefsConsentStore consent{prefs};
};

TEST_F(MarketConsentTest, TheAnsweredConsentDrivesMonitoringAndIsStored) {
    struct ConsentCase {
        const char* name = "";
        Json answer{};
        std::optional<bool> given{};
        std::optional<bool> stored{};
        bool closed = false;
    };
    const ConsentCase cases[] = {
        {"allowed", Json{{"asked", true}, {"analytics", true}}, true, true, false},
        {"refused", Json{{"asked", true}, {"analytics", false}}, false, false, true},
        {"asked without an answer", Json{{"asked", true}}, false, false, true},
        {"not asked", Json{{"asked", false}, {"analytics", true}}, std::nullopt, std::nullopt, false},
        {"asked as a text", Json{{"asked", "true"}, {"analytics", true}}, std::nullopt, std::nullopt, false},
    };
    signIn();
    for (const ConsentCase& item : cases) {
        SCOPED_TRACE(item.name);
        runTask(prefs.store().remove(QString::fromLatin1(brenvik::Prefs::errorMonitoringAllowedKey)));
        brenvik::AppMonitoring monitoring(config, consent);
        runTask(monitoring.start([]() -> QCoro::Task<void> { co_return; }));
        ASSERT_TRUE(monitoring.enabled());
        nativeCalls.clear();
        auto consenting = makeMarket(*control, &monitoring);
        cloud->control("POST", QStringLiteral("/_standin/customer/account"),
                       Json{{"account", "acct_owner"}, {"consent", item.answer}});
        EXPECT_EQ(runTask(consenting->analyticsConsent()), item.given);
        EXPECT_EQ(prefs.errorMonitoringAllowed(), item.stored);
        EXPECT_EQ(monitoring.enabled(), !item.closed);
        EXPECT_EQ(nativeCalls.contains(QStringLiteral("close")), item.closed);
    }
}

TEST_F(MarketConsentTest, WithoutMonitoringTheAnswerIsStillStored) {
    signIn();
    cloud->control("POST", QStringLiteral("/_standin/customer/account"),
                   Json{{"account", "acct_owner"}, {"consent", Json{{"asked", true}, {"analytics", false}}}});
    EXPECT_EQ(runTask(market->analyticsConsent()), std::optional<bool>(false));
    EXPECT_EQ(prefs.errorMonitoringAllowed(), std::optional<bool>(false));
}

TEST_F(MarketApiStandinTest, AttributionSendsTheArrivalTokenOnlyWhenThereIsOne) {
    signIn();
    const Attribution plain =
        runTask(market->attribute(std::nullopt, QStringLiteral("sig-harbour-7f3a"),
                                  QStringLiteral("harbour-cafe"), QStringLiteral("place")));
    EXPECT_EQ(onlyRecorded()["body"],
              Json({{"site", "harbour-cafe"}, {"via", "place"}, {"s", "sig-harbour-7f3a"}}));
    EXPECT_EQ(plain.placeId, QStringLiteral("place_harbour"));
    EXPECT_EQ(plain.placeName, QStringLiteral("Harbour Cafe"));
    EXPECT_EQ(plain.source, QStringLiteral("place"));
    EXPECT_TRUE(plain.welcome);

    brenvik::RequestOptions options;
    options.signedIn = false;
    options.body = Json{{"code", "NOODLE5"}, {"via", "code"}};
    const Json arrival =
        runTask(control->send("POST", QStringLiteral("/api/market/attribution/arrival"), options));
    const Attribution coded = runTask(
        market->attribute(platform::stringOf(arrival["arrival_token"]), platform::stringOf(arrival["s"]),
                          platform::stringOf(arrival["site"]), QStringLiteral("place")));
    EXPECT_EQ(coded.source, QStringLiteral("code"));
    EXPECT_EQ(coded.placeId, QStringLiteral("place_noodle"));

    const QString path = QStringLiteral("/api/market/attribution");
    answerOnce("POST", path, Json{{"place", Json{{"id", nullptr}, {"name", nullptr}}}, {"welcome", "yes"}});
    const Attribution empty = runTask(
        market->attribute(std::nullopt, QStringLiteral("s"), QStringLiteral("site"), QStringLiteral("via")));
    EXPECT_FALSE(empty.placeId.has_value());
    EXPECT_FALSE(empty.source.has_value());
    EXPECT_FALSE(empty.welcome);
    answerOnce("POST", path, Json{{"place", Json{{"id", 5}}}});
    EXPECT_EQ(standinRefusal(market->attribute(std::nullopt, QStringLiteral("s"), QStringLiteral("site"),
                                               QStringLiteral("via")))
                  .code(),
              QStringLiteral("invalid_answer"));
}

TEST_F(MarketApiStandinTest, CodesReferralsEventsAndInstalls) {
    signIn();
    const Json code =
        runTask(market->claimRestaurantCode(QStringLiteral("HARBOUR10"), QStringLiteral("linux")));
    EXPECT_EQ(code["welcome"], true);
    const Json codeBody = onlyRecorded()["body"];
    ASSERT_EQ(codeBody.size(), 2u);
    EXPECT_EQ(codeBody.begin().key(), "code");
    EXPECT_EQ(codeBody["platform"], "linux");
    EXPECT_EQ(
        standinRefusal(market->claimRestaurantCode(QStringLiteral("NOPE"), QStringLiteral("linux"))).code(),
        QStringLiteral("no_code"));
    EXPECT_EQ(runTask(market->claimReferral(QStringLiteral("RADMIN")))["status"], "pending");

    cloud->clearRequests();
    runTask(market->sendGrowthEvent(QStringLiteral("first_open"), QStringLiteral("dev-1"),
                                    QStringLiteral("linux")));
    EXPECT_EQ(onlyRecorded()["body"],
              Json({{"kind", "first_open"}, {"platform", "linux"}, {"via", "none"}, {"device", "dev-1"}}));
    runTask(market->sendGrowthEvent(QStringLiteral("registration"), QStringLiteral("dev-1"),
                                    QStringLiteral("linux"), QStringLiteral("harbour-cafe|sig"),
                                    QStringLiteral("code")));
    EXPECT_EQ(onlyRecorded()["body"], Json({{"kind", "registration"},
                                            {"platform", "linux"},
                                            {"via", "code"},
                                            {"device", "dev-1"},
                                            {"touch", "harbour-cafe|sig"}}));

    const InstallClaim known =
        runTask(market->installClaim(QStringLiteral("utm_source=brenvik&utm_content=HARBOUR10")));
    EXPECT_EQ(known.code, QStringLiteral("HARBOUR10"));
    EXPECT_TRUE(known.verified);
    const InstallClaim unknown = runTask(market->installClaim(QStringLiteral("other")));
    EXPECT_FALSE(unknown.code.has_value());
    EXPECT_FALSE(unknown.verified);
    answerOnce("POST", QStringLiteral("/api/market/growth/install"), Json{{"code", 5}, {"verified", true}});
    EXPECT_EQ(standinRefusal(market->installClaim(QStringLiteral("other"))).code(),
              QStringLiteral("invalid_answer"));
    // This platform hands over no install referrer, so nothing would be claimed.
    EXPECT_FALSE(runTask(brenvik::market::PlayInstallReferrer::referrer()).has_value());
}

} // namespace
