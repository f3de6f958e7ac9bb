#include "tools/standins/cloud/tests/standin_calls.h"

#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

using cloud_standin::testing::accessTokenOf;
using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

const QString kBase = QStringLiteral("/api/t/biz_bakery/google-profile");

class CloudStandinGoogleTest : public ::testing::Test {
protected:
    QString access(const char* account) { return accessTokenOf(cloud, calls, QLatin1String(account)); }
    Answer get(const QString& path, const QString& token) {
        return calls.call("GET", kBase + path, std::nullopt, token);
    }
    // The path is added to the profile's own address, so an empty one means the profile itself, as
    // for DELETE when disconnecting.
    Answer send(const QByteArray& method, const QString& path, const QString& token,
                const std::optional<Json>& body = std::nullopt) {
        return calls.call(method, kBase + path, body, token);
    }
    // Connects through the consent page the cloud answers, as the browser would.
    void connect(const QString& token) {
        // A failed assertion in this helper returns from the helper only; the test goes on and
        // fails at its next check of the profile.
        const Answer started = send("POST", QStringLiteral("/connect"), token);
        ASSERT_EQ(started.status, 200) << started.body.constData();
        const QUrl consent(started.text("url"));
        ASSERT_EQ(consent.scheme(), QStringLiteral("http"));
        ASSERT_EQ(consent.host(), QStringLiteral("127.0.0.1"));
        const Answer visited = calls.call("GET", consent.path() + u'?' + consent.query(QUrl::FullyEncoded));
        ASSERT_EQ(visited.status, 200) << visited.body.constData();
        // A consent page serves once.
        EXPECT_EQ(calls.call("GET", consent.path() + u'?' + consent.query(QUrl::FullyEncoded)).status, 404);
    }
    // Both publication flags are always present here; the test of a missing flag writes its body
    // by hand.
    Json listingBody(const char* listing, bool website, bool ordering) {
        return Json{{"listing", listing}, {"website", website}, {"ordering", ordering}};
    }

    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
};

// Follows one profile through its states: not_connected, choose_listing, ready, up_to_date, and
// back to not_connected.
TEST_F(CloudStandinGoogleTest, ConnectsChoosesAListingPublishesAndDisconnects) {
    const QString owner = access("acct_owner");
    Answer profile = get({}, owner);
    ASSERT_EQ(profile.status, 200) << profile.body.constData();
    EXPECT_EQ(profile.json["connected"], false);
    EXPECT_EQ(profile.json["status"], "not_connected");
    // Without a connection there are no listings to offer, so this is a conflict with the present
    // state and not an empty list.
    EXPECT_EQ(get(QStringLiteral("/listings"), owner).status, 409);

    connect(owner);
    profile = get({}, owner);
    EXPECT_EQ(profile.json["connected"], true);
    EXPECT_EQ(profile.json["status"], "choose_listing");
    const Answer listings = get(QStringLiteral("/listings"), access("acct_viewer"));
    ASSERT_EQ(listings.status, 200);
    ASSERT_EQ(listings.json["listings"].size(), 2u);
    EXPECT_EQ(listings.json["listings"][1],
              Json({{"name", "locations/102"}, {"title", "Olivia's Market Stall"}}));
    // The analysis needs a chosen listing.
    EXPECT_EQ(get(QStringLiteral("/analysis"), owner).status, 409);

    // The website is off and ordering is on. One of the two is enough, while both off is refused
    // in the next test.
    Json body = listingBody("locations/101", false, true);
    body["website_choice"] = "food";
    profile = send("PUT", QStringLiteral("/listing"), owner, body);
    ASSERT_EQ(profile.status, 200) << profile.body.constData();
    EXPECT_EQ(profile.json["status"], "ready");
    EXPECT_EQ(profile.json["listing"], Json({{"name", "locations/101"}, {"title", "Olivia's Bakery"}}));
    EXPECT_EQ(profile.json["publish_website"], false);
    EXPECT_EQ(profile.json["website_choice"], "food");
    EXPECT_EQ(get(QStringLiteral("/analysis"), owner).json["rating_count"], 12);

    // An admin may publish the listing that the owner chose.
    EXPECT_EQ(send("POST", QStringLiteral("/publish"), access("acct_admin")).json["status"], "up_to_date");
    profile = send("DELETE", {}, owner);
    EXPECT_EQ(profile.json["connected"], false);
    // Disconnecting also forgets the chosen listing, which becomes an empty object and not null.
    EXPECT_EQ(profile.json["listing"], Json::object());
    EXPECT_EQ(profile.json["status"], "not_connected");
}

TEST_F(CloudStandinGoogleTest, RefusesListingsAndLinksItCannotKeep) {
    const QString owner = access("acct_owner");
    // The body is valid and the owner may send it, so 409 comes from the missing connection alone.
    EXPECT_EQ(send("PUT", QStringLiteral("/listing"), owner, listingBody("locations/101", true, true)).status,
              409);
    connect(owner);
    Json unknownChoice = listingBody("locations/101", true, true);
    unknownChoice["website_choice"] = "elsewhere";
    // The rows run on one connected profile and none may leave a listing behind: if an earlier row
    // were accepted, the last one would have something to publish and would not get 409. A listing
    // that the connected account does not have gives 404, and malformed values give 400.
    const struct {
        const char* name;
        QByteArray method;
        QString path;
        Json body;
        int status;
    } refused[] = {
        {"both publications off", "PUT", QStringLiteral("/listing"),
         listingBody("locations/101", false, false), 400},
        {"no ordering flag", "PUT", QStringLiteral("/listing"),
         Json{{"listing", "locations/101"}, {"website", true}}, 400},
        {"a listing of another account", "PUT", QStringLiteral("/listing"),
         listingBody("locations/9", true, true), 404},
        {"an unknown website choice", "PUT", QStringLiteral("/listing"), unknownChoice, 400},
        {"a blank link", "PUT", QStringLiteral("/review-link"), Json{{"link", "   "}}, 400},
        {"a 2049-character link", "PUT", QStringLiteral("/review-link"),
         Json{{"link", std::string(2049, 'a')}}, 400},
        {"publishing before a listing", "POST", QStringLiteral("/publish"), Json::object(), 409},
    };
    for (const auto& one : refused) {
        SCOPED_TRACE(one.name);
        const Answer answer = send(one.method, one.path, owner, one.body);
        EXPECT_EQ(answer.status, one.status) << answer.body.constData();
    }
    const Answer kept =
        send("PUT", QStringLiteral("/review-link"), owner, Json{{"link", "  https://maps.app.goo.gl/abc  "}});
    ASSERT_EQ(kept.status, 200) << kept.body.constData();
    // Blanks around the link are cut off before it is kept, which is also why a link of three
    // blanks counts as empty above.
    EXPECT_EQ(kept.json["review_link"], "https://maps.app.goo.gl/abc");
}

// A viewer may read the profile but gets 403 for each change, and an account outside the business
// gets 403 even for reading.
TEST_F(CloudStandinGoogleTest, OnlyOwnersAndAdminsChangeAndOnlyMembersRead) {
    const QString viewer = access("acct_viewer");
    EXPECT_EQ(get({}, viewer).status, 200);
    // The pair type is spelled out in the first entry so that the list's type can be deduced; the
    // others take it over. The empty path is the DELETE of the profile itself.
    for (const auto& [method, path] : {std::pair<QByteArray, QString>{"POST", QStringLiteral("/connect")},
                                       {"POST", QStringLiteral("/manager")},
                                       {"DELETE", QString()}}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(send(method, path, viewer).status, 403);
    }
    EXPECT_EQ(calls.call("GET", kBase, std::nullopt, access("acct_driver")).status, 403);
    EXPECT_EQ(calls.call("GET", kBase).status, 401);
    // Another business's profile stays as it was.
    connect(access("acct_owner"));
    EXPECT_EQ(
        calls
            .call("GET", QStringLiteral("/api/t/biz_cafe/google-profile"), std::nullopt, access("acct_owner"))
            .json["connected"],
        false);
}

// Asking for a manager only marks the invitation as waiting. It stays so until the control route
// ends the wait, so a test decides when that happens.
TEST_F(CloudStandinGoogleTest, TheManagerInvitationWaitsUntilTheControlRouteLetsItArrive) {
    const QString owner = access("acct_owner");
    EXPECT_EQ(send("POST", QStringLiteral("/manager"), owner).json["manager_waiting"], true);
    EXPECT_EQ(get({}, owner).json["manager_waiting"], true);
    const Json arrived = cloud.control("POST", QStringLiteral("/_standin/google"),
                                       Json{{"business", "biz_bakery"}, {"managerWaiting", false}});
    EXPECT_EQ(arrived["profile"]["manager_waiting"], false);
    const Answer profile = get({}, owner);
    EXPECT_EQ(profile.json["manager_waiting"], false);
    // The arrival of the invitation connects the profile without any consent page, and the next
    // step is the same: a listing has to be chosen.
    EXPECT_EQ(profile.json["connected"], true);
    EXPECT_EQ(profile.json["status"], "choose_listing");

    // Laying moves it back and replaces what is given.
    cloud.control("POST", QStringLiteral("/_standin/google"),
                  Json{{"business", "biz_bakery"},
                       {"managerWaiting", true},
                       {"profile", Json{{"api_approved", false}}},
                       {"listings", Json::array()}});
    const Answer waiting = get({}, owner);
    EXPECT_EQ(waiting.json["manager_waiting"], true);
    EXPECT_EQ(waiting.json["api_approved"], false);
    // The laid empty list replaces the fixture's two listings, and the call must answer it as a
    // list without entries.
    EXPECT_EQ(get(QStringLiteral("/listings"), owner).json, Json({{"listings", Json::array()}}));
}

TEST_F(CloudStandinGoogleTest, TheControlRouteRefusesMalformedLayings) {
    // The first two bodies name a real business and fail for a member of the wrong type, a text
    // for the profile and an object for the listings. The last fails for its business alone.
    for (const Json& body :
         {Json{{"business", "biz_bakery"}, {"profile", "x"}},
          Json{{"business", "biz_bakery"}, {"listings", Json::object()}}, Json{{"business", "nobody"}}}) {
        SCOPED_TRACE(platform::dumpJson(body));
        EXPECT_THROW(cloud.control("POST", QStringLiteral("/_standin/google"), body), std::runtime_error);
    }
}

} // namespace
