#include "brenvik_app/src/calls/team_calls.h"
#include "brenvik_app/src/cloud/tests/standin_client.h"

#include <gtest/gtest.h>

namespace {

using brenvik::HttpTeamCallsApi;
using brenvik::IncomingCall;
using brenvik::standin_client::ownerId;
using brenvik::standin_client::StandinClientTest;
using platform::testing::runTask;

TEST(HttpTeamCallsApiPath, KeepsEveryIdOneSegment) {
    // The address is never contacted here: callPath and guestQuery only compute values from the
    // ids and the constructor arguments.
    brenvik::ControlApi control(QUrl(QStringLiteral("http://127.0.0.1:1")));
    const HttpTeamCallsApi staff(control);
    const HttpTeamCallsApi customer(control, true);
    const HttpTeamCallsApi guest(control, true, HttpTeamCallsApi::GuestOrder{"ord/7?x", "gt secret"});
    struct Case {
        const char* name = "";
        const HttpTeamCallsApi* api = nullptr;
        QString tenant{};
        QString room{};
        QString action{};
        QString path{};
    };
    // Each id is percent-encoded by itself before being joined with slashes. For example biz/1?
    // becomes biz%2F1%3F, so its slash cannot add a segment and its question mark cannot start a
    // query. The customer and guest routes ignore the tenant argument even though it is passed.
    const Case cases[] = {
        {"the business's call", &staff, "biz_bakery", "team-1", "end",
         "/api/t/biz_bakery/team-calls/team-1/end"},
        {"ids with slashes and questions", &staff, "biz/1?", "team-a/b?c", "ringing",
         "/api/t/biz%2F1%3F/team-calls/team-a%2Fb%3Fc/ringing"},
        {"a customer's call has no business in it", &customer, "biz_bakery", "team-a/b", "decline",
         "/api/market/calls/team-a%2Fb/decline"},
        {"a guest order's call", &guest, "biz_bakery", "team-1#2", "end",
         "/api/market/guest/orders/ord%2F7%3Fx/calls/team-1%232/end"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        EXPECT_EQ(item.api->callPath(item.tenant, item.room, item.action), item.path);
    }
    EXPECT_EQ(staff.guestQuery(), std::nullopt);
    EXPECT_EQ(customer.guestQuery(), std::nullopt);
    // The token is returned raw, with its space, and stays out of the path; the two objects
    // without a guest order return no query at all, not an empty map.
    EXPECT_EQ(guest.guestQuery(), (QMap<QString, QString>{{"t", "gt secret"}}));
    // A room name that would climb out of the path is refused before anything is sent.
    EXPECT_THROW(staff.callPath(QStringLiteral("biz"), QStringLiteral(".."), QStringLiteral("end")),
                 brenvik::ApiException);
}

TEST(HttpTeamCallsApiPath, ACustomersAnnouncedCallSpeaksForTheCustomer) {
    brenvik::ControlApi control(QUrl(QStringLiteral("http://127.0.0.1:1")));
    // The two calls differ only in their kind, customer against team, so that field alone decides
    // which route forSession picks.
    const auto customer =
        HttpTeamCallsApi::forSession(control, IncomingCall{"team-1", "biz", "", "", "customer", false});
    const auto staff =
        HttpTeamCallsApi::forSession(control, IncomingCall{"team-1", "biz", "", "", "team", false});
    EXPECT_EQ(customer->callPath(QStringLiteral("biz"), QStringLiteral("team-1"), QStringLiteral("end")),
              QStringLiteral("/api/market/calls/team-1/end"));
    EXPECT_EQ(staff->callPath(QStringLiteral("biz"), QStringLiteral("team-1"), QStringLiteral("end")),
              QStringLiteral("/api/t/biz/team-calls/team-1/end"));
}

class HttpTeamCallsApiStandinTest : public StandinClientTest {
protected:
    Json teamCallRecord() { return cloud->control("GET", QStringLiteral("/_standin/team-calls")); }
};

TEST_F(HttpTeamCallsApiStandinTest, PlacesCallsAndReadsTheAnswer) {
    const auto control = signedInApi(ownerId);
    HttpTeamCallsApi api(*control);
    const brenvik::PlacedCall video =
        runTask(api.callDriver(QStringLiteral("biz_bakery"), QStringLiteral("acct_courier"), true));
    EXPECT_TRUE(video.room.startsWith(QStringLiteral("team-")));
    EXPECT_TRUE(video.video);
    EXPECT_EQ(video.to, QStringLiteral("Cole Courier"));
    EXPECT_FALSE(video.entry.url.isEmpty());
    EXPECT_FALSE(video.entry.token.isEmpty());
    const brenvik::PlacedCall voice =
        runTask(api.callDriver(QStringLiteral("biz_bakery"), QStringLiteral("acct_courier"), false));
    EXPECT_FALSE(voice.video);
    const brenvik::PlacedCall order = runTask(api.callOrderCustomer(QStringLiteral("biz_bakery"), 3, 1042));
    // An order call comes back with no name in its to field, unlike the driver call above, so code
    // showing it must cope with an empty string.
    EXPECT_EQ(order.to, QString());

    const std::vector<Json> placings = recorded("POST", QStringLiteral("/api/t/biz_bakery/team-calls"));
    ASSERT_EQ(placings.size(), 2u);
    EXPECT_EQ(placings[0]["body"], (Json{{"driver", "acct_courier"}, {"video", true}}));
    // A voice call leaves the video key out instead of sending false. Comparing the whole body
    // would catch an extra key.
    EXPECT_EQ(placings[1]["body"], (Json{{"driver", "acct_courier"}}));
    const Json placed = teamCallRecord()["placed"];
    ASSERT_EQ(placed.size(), 3u);
    // Entries are kept in the order the calls were placed, so index 2 is the order call, with the
    // app and order numbers passed above.
    EXPECT_EQ(placed[2]["app"], 3);
    EXPECT_EQ(placed[2]["order"], 1042);
}

TEST_F(HttpTeamCallsApiStandinTest, SendsEachActionOnItsCallsPath) {
    const auto control = signedInApi(ownerId);
    HttpTeamCallsApi staff(*control);
    HttpTeamCallsApi customer(*control, true);
    HttpTeamCallsApi guest(*control, true, HttpTeamCallsApi::GuestOrder{"ord_g1", "gt_harbour_guest_0001"});
    runTask(staff.end(QStringLiteral("biz_bakery"), QStringLiteral("team-a/b?c")));
    runTask(customer.ringing(QStringLiteral("biz_bakery"), QStringLiteral("team-b")));
    runTask(guest.decline(QStringLiteral("biz_bakery"), QStringLiteral("team-c")));
    const Json actions = teamCallRecord()["actions"];
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_EQ(actions[0]["path"], "business");
    // The room arrives with its slash and question mark restored, which shows that the encoded
    // path survives the trip as one segment.
    EXPECT_EQ(actions[0]["room"], "team-a/b?c");
    EXPECT_EQ(actions[0]["action"], "end");
    // The action is credited to the signed-in account: customer was built on the same control as
    // staff, and only the route differs.
    EXPECT_EQ(actions[1],
              (Json{{"path", "customer"}, {"by", "acct_owner"}, {"room", "team-b"}, {"action", "ringing"}}));
    // A guest action is tied to its order and has no account under by, although the api object
    // uses a signed-in control. Whole-object equality would fail if one appeared.
    EXPECT_EQ(actions[2],
              (Json{{"path", "guest"}, {"order", "ord_g1"}, {"room", "team-c"}, {"action", "decline"}}));

    // The guest's token is what lets the action through.
    HttpTeamCallsApi wrongGuest(*control, true, HttpTeamCallsApi::GuestOrder{"ord_g1", "gt_wrong"});
    EXPECT_EQ(brenvik::standin_client::standinRefusal(
                  wrongGuest.end(QStringLiteral("biz_bakery"), QStringLiteral("team-c")))
                  .status(),
              403);
}

} // namespace
