#include "tools/standins/cloud/tests/standin_calls.h"

#include <QUrl>

#include <gtest/gtest.h>

namespace {

using cloud_standin::testing::accessTokenOf;
using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

// The calls here send the path as written (QUrl encodes it), so ids stay plain; the market client's own
// tests cover encoded ids.
QString customerPlacePath(const QString& id, const QString& deviceToken, const QString& answer = {}) {
    // The id goes in as it is, but the token and the challenge answer are percent-encoded, so that
    // a character such as & in them cannot start a new parameter.
    QString path = QStringLiteral("/api/market/places/") + id + QStringLiteral("?device_token=") +
                   QString::fromLatin1(QUrl::toPercentEncoding(deviceToken));
    // Without an answer the parameter is left out altogether and not sent empty.
    if (!answer.isEmpty())
        path += QStringLiteral("&browse_challenge=") + QString::fromLatin1(QUrl::toPercentEncoding(answer));
    return path;
}

class CloudStandinCustomerTest : public ::testing::Test {
protected:
    // Must stay declared before calls: members are initialised in the order of declaration, and
    // calls takes its address from this one.
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};

    QString deviceToken(const QString& old = {}) {
        const QString path = old.isEmpty() ? QStringLiteral("/api/market/device-token")
                                           : QStringLiteral("/api/market/device-token?device_token=") +
                                                 QString::fromLatin1(QUrl::toPercentEncoding(old));
        const Answer answer = calls.call("POST", path);
        EXPECT_EQ(answer.status, 200) << answer.body.constData();
        return answer.text("token");
    }
    // With no bearer given the request is made as a customer who is not signed in, which the tests
    // use to provoke a 401.
    Answer get(const QString& path, const QString& bearer = {}) {
        return calls.call("GET", path, std::nullopt, bearer);
    }
};

TEST_F(CloudStandinCustomerTest, BrowsingNeedsALiveDeviceTokenAndARenewalRetiresTheOldOne) {
    // Sending no device token at all gets the same code as sending a retired one further down.
    EXPECT_EQ(get(QStringLiteral("/api/market/places/place_harbour")).code(), "device_token_invalid");
    const QString token = deviceToken();
    ASSERT_TRUE(token.startsWith(QStringLiteral("dt_")));

    const Answer place = get(customerPlacePath(QStringLiteral("place_harbour"), token));
    ASSERT_EQ(place.status, 200) << place.body.constData();
    EXPECT_EQ(place.json["place"]["name"], "Harbour Cafe");
    // The signature that proves a place link never leaves the stand-in.
    EXPECT_FALSE(place.json["place"].contains("sig"));
    EXPECT_EQ(get(customerPlacePath(QStringLiteral("place_none"), token)).status, 404);
    const Answer menu = get(QStringLiteral("/api/market/open/menu/noodle-bar?device_token=") + token);
    EXPECT_EQ(menu.json["place"]["id"], "place_noodle");

    // The renewal takes effect at once: the old token is refused on the next request, although its
    // time has not run out.
    const QString renewed = deviceToken(token);
    EXPECT_NE(renewed, token);
    EXPECT_EQ(get(customerPlacePath(QStringLiteral("place_harbour"), token)).code(), "device_token_invalid");
    EXPECT_EQ(get(customerPlacePath(QStringLiteral("place_harbour"), renewed)).status, 200);
    // Half an hour on, the renewed token has run out. The code differs from that of a retired
    // token, so a client can tell the two cases apart.
    cloud.advanceClock(30 * 60);
    EXPECT_EQ(get(customerPlacePath(QStringLiteral("place_harbour"), renewed)).code(),
              "device_token_expired");
}

TEST_F(CloudStandinCustomerTest, ALaidChallengeIsAnsweredOnceAndOnlyWithItsOwnText) {
    const QString token = deviceToken();
    cloud.control("POST", QStringLiteral("/_standin/customer/challenge"), Json{{"challenge", "ch-42"}});
    const Answer challenged = get(customerPlacePath(QStringLiteral("place_harbour"), token));
    EXPECT_EQ(challenged.status, 403);
    EXPECT_EQ(challenged.code(), "browse_challenge");
    EXPECT_EQ(challenged.json["error"]["challenge"], "ch-42");
    // The wrong text ch-41 is refused with 400, and it does not stop the right one from being
    // accepted in the next request.
    EXPECT_EQ(get(customerPlacePath(QStringLiteral("place_harbour"), token, QStringLiteral("ch-41"))).status,
              400);
    EXPECT_EQ(get(customerPlacePath(QStringLiteral("place_harbour"), token, QStringLiteral("ch-42"))).status,
              200);

    // Without a text the refusal carries none; on device tokens it is the token request that is refused.
    cloud.control("POST", QStringLiteral("/_standin/customer/challenge"), Json{{"times", 1}});
    // No answer is sent here, and the error still has the browse_challenge code, just without a
    // text to answer.
    const Answer bare = get(customerPlacePath(QStringLiteral("place_harbour"), token));
    EXPECT_EQ(bare.code(), "browse_challenge");
    EXPECT_FALSE(bare.json["error"].contains("challenge"));
    cloud.control("POST", QStringLiteral("/_standin/customer/challenge"),
                  Json{{"times", 1}, {"challenge", "ch-7"}, {"on", "device-token"}});
    // The challenge was laid for one time, so the first token request uses it up and the second
    // goes through without an answer.
    EXPECT_EQ(calls.call("POST", QStringLiteral("/api/market/device-token")).code(), "browse_challenge");
    EXPECT_EQ(calls.call("POST", QStringLiteral("/api/market/device-token")).status, 200);
    EXPECT_THROW(cloud.control("POST", QStringLiteral("/_standin/customer/challenge"), Json{{"on", "all"}}),
                 std::runtime_error);
}

TEST_F(CloudStandinCustomerTest, ALaidPlaceMayBeAnsweredBare) {
    const QString token = deviceToken();
    cloud.control("POST", QStringLiteral("/_standin/customer/place"),
                  Json{{"place", Json{{"id", "place_new"}, {"name", "New Place"}}}, {"bare", true}});
    // Laid as bare, the place is the whole answer and is not wrapped in a place member, unlike the
    // seeded places read in the first test.
    EXPECT_EQ(get(customerPlacePath(QStringLiteral("place_new"), token)).json,
              Json({{"id", "place_new"}, {"name", "New Place"}}));
    // The place has to be an object, so the number 3 is refused.
    EXPECT_THROW(cloud.control("POST", QStringLiteral("/_standin/customer/place"), Json{{"place", 3}}),
                 std::runtime_error);
}

TEST_F(CloudStandinCustomerTest, OrdersAndBookingsAreTheSignedInCustomersOwn) {
    for (const char* path : {"/api/market/orders", "/api/market/bookings", "/api/market/me",
                             "/api/market/favourites", "/api/market/baskets"}) {
        EXPECT_EQ(get(QString::fromLatin1(path)).status, 401) << path;
    }
    const QString owner = accessTokenOf(cloud, calls, QStringLiteral("acct_owner"));
    const Answer orders = get(QStringLiteral("/api/market/orders"), owner);
    // Stops here on a wrong count.
    ASSERT_EQ(orders.json["orders"].size(), 2u);
    EXPECT_EQ(get(QStringLiteral("/api/market/orders/ord_1001"), owner).json["order"]["status"], "Delivered");
    EXPECT_EQ(get(QStringLiteral("/api/market/bookings"), owner).json["bookings"][1]["kind"],
              "table_request");

    const QString admin = accessTokenOf(cloud, calls, QStringLiteral("acct_admin"));
    // A customer without orders gets an empty list, not a missing member or an error.
    EXPECT_EQ(get(QStringLiteral("/api/market/orders"), admin).json["orders"], Json::array());
    // This order exists, as the owner's request showed, but another customer gets 404 and not 403,
    // so the answer does not give its existence away.
    EXPECT_EQ(get(QStringLiteral("/api/market/orders/ord_1001"), admin).status, 404);
}

TEST_F(CloudStandinCustomerTest, AGuestOrderAnswersOnlyItsTokenUntilItIsClaimed) {
    const QString path = QStringLiteral("/api/market/guest/orders/ord_g1");
    EXPECT_EQ(get(path + QStringLiteral("?t=gt_harbour_guest_0001")).json["order"]["order_no"], 2001);
    // A token that does not belong to this order is refused like a missing one, with 403. An order
    // that does not exist gives 404 whatever token comes with it.
    EXPECT_EQ(get(path + QStringLiteral("?t=gt_noodle_guest_0002")).status, 403);
    EXPECT_EQ(get(path).status, 403);
    EXPECT_EQ(get(QStringLiteral("/api/market/guest/orders/ord_none?t=x")).status, 404);

    const Answer placed = calls.post(
        QStringLiteral("/api/market/guest/orders"),
        Json{{"place_id", "place_noodle"}, {"items", Json::array({Json{{"id", "dish_ramen"}, {"qty", 1}}})}});
    ASSERT_EQ(placed.status, 200) << placed.body.constData();
    const QString placedId = platform::stringOf(placed.json["order"]["id"]);
    EXPECT_EQ(get(QStringLiteral("/api/market/guest/orders/") + placedId + QStringLiteral("?t=") +
                  placed.text("token"))
                  .json["order"]["status"],
              "awaiting_payment");

    const QString admin = accessTokenOf(cloud, calls, QStringLiteral("acct_admin"));
    // Two tokens that belong to orders with an unknown one between them. The unknown token is
    // passed over without failing the claim, and the claimed ids come back in the order of the
    // tokens.
    const Json tokens =
        Json::array({"gt_harbour_guest_0001", "gt_unknown", platform::toStdString(placed.text("token"))});
    const Answer claimed =
        calls.post(QStringLiteral("/api/market/guest/claim"), Json{{"tokens", tokens}}, admin);
    EXPECT_EQ(claimed.json["claimed"], Json::array({"ord_g1", platform::toStdString(placedId)}));
    EXPECT_EQ(get(QStringLiteral("/api/market/orders"), admin).json["orders"].size(), 2u);
    // Claiming again is no error but finds nothing left to claim, so the list is empty.
    EXPECT_EQ(calls.post(QStringLiteral("/api/market/guest/claim"), Json{{"tokens", tokens}}, admin)
                  .json["claimed"],
              Json::array());
    EXPECT_EQ(calls.post(QStringLiteral("/api/market/guest/claim"), Json{{"tokens", "x"}}, admin).status,
              400);
    // The tokens alone are not enough: without a signed-in customer there is no account to take
    // the orders.
    EXPECT_EQ(calls.post(QStringLiteral("/api/market/guest/claim"), Json{{"tokens", tokens}}).status, 401);
}

TEST_F(CloudStandinCustomerTest, AReceiptIsClaimedOnce) {
    const QString owner = accessTokenOf(cloud, calls, QStringLiteral("acct_owner"));
    const QString path = QStringLiteral("/api/market/receipts/claim");
    const Answer first = calls.post(path, Json{{"token", "tq_harbourTable12receipt01"}}, owner);
    EXPECT_EQ(first.json["receipt"]["order_ref"], "T12-0042");
    // The same customer repeats the claim and gets 409, so even the account that holds the receipt
    // cannot claim it twice.
    EXPECT_EQ(calls.post(path, Json{{"token", "tq_harbourTable12receipt01"}}, owner).status, 409);
    // The form of a token is judged apart from its existence: a well-formed but unknown one gives
    // 404, one that is too short gives 400.
    EXPECT_EQ(calls.post(path, Json{{"token", "tq_unknownButWellFormed0001"}}, owner).status, 404);
    EXPECT_EQ(calls.post(path, Json{{"token", "tq_short"}}, owner).status, 400);
}

TEST_F(CloudStandinCustomerTest, TheCustomersOwnDataAndFavourites) {
    const QString owner = accessTokenOf(cloud, calls, QStringLiteral("acct_owner"));
    EXPECT_EQ(get(QStringLiteral("/api/market/me"), owner).json["name"], "Olivia Owen");
    EXPECT_EQ(get(QStringLiteral("/api/market/me/prefs"), owner).json["allergies"],
              Json::array({"nuts", "sesame"}));
    EXPECT_EQ(get(QStringLiteral("/api/market/me/default-place"), owner).json["default"]["place_id"],
              "place_harbour");
    EXPECT_EQ(get(QStringLiteral("/api/market/me/analytics-consent"), owner).json,
              Json({{"asked", true}, {"analytics", true}}));
    const QString admin = accessTokenOf(cloud, calls, QStringLiteral("acct_admin"));
    // With no default place the member is present and null, so a client can read it without first
    // testing for it.
    EXPECT_EQ(get(QStringLiteral("/api/market/me/default-place"), admin).json, Json({{"default", nullptr}}));
    EXPECT_EQ(get(QStringLiteral("/api/market/me/prefs"), admin).json["diets"], Json::array());
    // Lays consent for this one account. The analytics value is false here, so having been asked
    // and having agreed are two separate answers.
    cloud.control("POST", QStringLiteral("/_standin/customer/account"),
                  Json{{"account", "acct_admin"}, {"consent", Json{{"asked", true}, {"analytics", false}}}});
    EXPECT_EQ(get(QStringLiteral("/api/market/me/analytics-consent"), admin).json["asked"], true);

    const QString favourites = QStringLiteral("/api/market/favourites");
    EXPECT_EQ(calls.post(favourites, Json{{"place", "place_noodle"}}, owner).status, 200);
    // An unknown place cannot become a favourite, so the list read next holds the one added above.
    EXPECT_EQ(calls.post(favourites, Json{{"place", "place_none"}}, owner).status, 404);
    EXPECT_EQ(get(favourites, owner).json["places"][0]["name"], "Noodle Bar");
    // A removal that names no place is refused and does not clear the list.
    EXPECT_EQ(calls.call("DELETE", favourites, std::nullopt, owner).status, 400);
    EXPECT_EQ(
        calls.call("DELETE", favourites + QStringLiteral("?place=place_noodle"), std::nullopt, owner).status,
        200);
    EXPECT_EQ(get(favourites, owner).json["places"], Json::array());
}

TEST_F(CloudStandinCustomerTest, CodesReferralsAndArrivals) {
    const QString owner = accessTokenOf(cloud, calls, QStringLiteral("acct_owner"));
    const QString codePath = QStringLiteral("/api/market/me/restaurant-code");
    const Answer first = calls.post(codePath, Json{{"code", "HARBOUR10"}, {"platform", "linux"}}, owner);
    EXPECT_EQ(first.json,
              Json({{"place", Json{{"id", "place_harbour"}, {"name", "Harbour Cafe"}}}, {"welcome", true}}));
    // The code is accepted again, but the welcome is given once per customer and place, so the
    // second answer says false.
    EXPECT_EQ(calls.post(codePath, Json{{"code", "HARBOUR10"}, {"platform", "linux"}}, owner).json["welcome"],
              false);
    EXPECT_EQ(calls.post(codePath, Json{{"code", "NOPE"}, {"platform", "linux"}}, owner).code(), "no_code");

    const QString referral = QStringLiteral("/api/market/me/referral/claim");
    // This code belongs to the signed-in owner, who cannot refer himself. It gets a code of its
    // own, different from that of an unknown referral code.
    EXPECT_EQ(calls.post(referral, Json{{"code", "ROWNER"}}, owner).code(), "own_code");
    EXPECT_EQ(calls.post(referral, Json{{"code", "RNOBODY"}}, owner).code(), "no_code");
    EXPECT_EQ(calls.post(referral, Json{{"code", "RADMIN"}}, owner).json["referral"]["status"], "pending");
    // A customer can claim one referral, so repeating even the accepted code gives 409.
    EXPECT_EQ(calls.post(referral, Json{{"code", "RADMIN"}}, owner).status, 409);

    // Made without signing in: the arrival comes first, and the customer is tied to it in the next
    // step.
    const Answer arrival = calls.post(QStringLiteral("/api/market/attribution/arrival"),
                                      Json{{"code", "NOODLE5"}, {"via", "code"}});
    ASSERT_EQ(arrival.status, 200) << arrival.body.constData();
    EXPECT_EQ(arrival.text("site"), "noodle-bar");
    // The values s and arrival_token must be handed back just as the arrival gave them. The "via"
    // sent here is place, yet the answer's source is code, which is how the arrival itself was
    // made.
    const Json attribution{{"site", "noodle-bar"},
                           {"via", "place"},
                           {"s", arrival.json["s"]},
                           {"arrival_token", arrival.json["arrival_token"]}};
    const Answer attributed = calls.post(QStringLiteral("/api/market/attribution"), attribution, owner);
    EXPECT_EQ(attributed.json["source"], "code");
    EXPECT_EQ(attributed.json["welcome"], true);
    // The first attribution used the arrival up, so the same body is refused the second time
    // although nothing in it has changed.
    EXPECT_EQ(calls.post(QStringLiteral("/api/market/attribution"), attribution, owner).code(),
              "arrival_invalid");
    EXPECT_EQ(calls
                  .post(QStringLiteral("/api/market/attribution"),
                        Json{{"site", "noodle-bar"}, {"via", "place"}, {"s", "forged"}}, owner)
                  .code(),
              "bad_signature");

    // The referrer is a query string inside a JSON value. Its utm_content carries the code, and
    // its utm_source must be the expected one too, or even the known code HARBOUR10 is not
    // verified.
    const QString install = QStringLiteral("/api/market/growth/install");
    EXPECT_EQ(calls.post(install, Json{{"referrer", "utm_source=brenvik&utm_content=HARBOUR10"}}, owner).json,
              Json({{"code", "HARBOUR10"}, {"verified", true}}));
    // An unknown code is not an error here: the status is not refused, and the answer holds a null
    // code.
    EXPECT_EQ(calls.post(install, Json{{"referrer", "utm_source=brenvik&utm_content=NOPE"}}, owner).json,
              Json({{"code", nullptr}, {"verified", false}}));
    EXPECT_EQ(calls.post(install, Json{{"referrer", "utm_source=other&utm_content=HARBOUR10"}}, owner)
                  .json["verified"],
              false);
}

TEST_F(CloudStandinCustomerTest, BasketsAreStoredPerPlaceAndMergedLineByLine) {
    const QString owner = accessTokenOf(cloud, calls, QStringLiteral("acct_owner"));
    // Used in both the stored basket and the merge, so that the two requests share one line.
    const Json soup{{"id", "dish_soup"}, {"qty", 1}, {"price_pence", 550}};
    const Answer put = calls.call("PUT", QStringLiteral("/api/market/baskets"),
                                  Json{{"place_id", "place_harbour"},
                                       {"type", "Delivery"},
                                       {"items", Json::array({soup})},
                                       {"updated_at", "2026-12-01T10:00:00.000Z"},
                                       {"options", Json::object()},
                                       {"postcode", "BS1 4DJ"}},
                                  owner);
    ASSERT_EQ(put.status, 200) << put.body.constData();
    EXPECT_EQ(put.json["basket"]["updated_at"], "2026-12-01T10:00:00.000Z");
    // The postcode is sent at the top level of the request but comes back inside the basket's
    // address.
    EXPECT_EQ(put.json["basket"]["address"], Json({{"postcode", "BS1 4DJ"}}));
    const Answer merged = calls.post(
        QStringLiteral("/api/market/baskets/merge"),
        Json{{"place_id", "place_harbour"},
             {"type", "Delivery"},
             {"items", Json::array({soup, Json{{"id", "dish_fish"}, {"qty", 1}, {"size", "large"}}})}},
        owner);
    // The soup is in both baskets, so its quantities add up: 1 + 1 = 2. The fish is new and
    // becomes a second line.
    EXPECT_EQ(merged.json["basket"]["lines"][0]["qty"], 2);
    EXPECT_EQ(merged.json["basket"]["lines"].size(), 2u);
    const Answer listed = get(QStringLiteral("/api/market/baskets"), owner);
    // The merge changed the stored basket for this place and did not add another, so one basket
    // with both lines is listed.
    ASSERT_EQ(listed.json["baskets"].size(), 1u);
    EXPECT_EQ(listed.json["baskets"][0]["lines"].size(), 2u);
}

} // namespace
