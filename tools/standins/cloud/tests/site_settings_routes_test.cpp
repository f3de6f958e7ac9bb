/*
 * Checks a person's notification mute, the one-time links that open a website's manage page, and
 * the move of a domain with its hand-over code. The tests sign in as accounts with different
 * rights and send the same request as each, so a refusal can be put down to the account. Where a
 * secret is handed out, the request log is cleared beforehand and searched afterwards, to show
 * that the token or code was not recorded.
 */
#include "tools/standins/cloud/tests/standin_calls.h"

#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

using cloud_standin::testing::accessTokenOf;
using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

const QString kBakery = QStringLiteral("/api/t/biz_bakery");

class CloudStandinSiteSettingsTest : public ::testing::Test {
protected:
    // Signs in anew on every call, so calling it inside a loop gives each request its own session.
    QString as(const char* account) { return accessTokenOf(cloud, calls, QString::fromLatin1(account)); }

    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
};

TEST_F(CloudStandinSiteSettingsTest, TheMuteIsEachPersonsOwnPerBusiness) {
    const QString olivia = as("acct_owner");
    const QString adam = as("acct_admin");
    const QString path = kBakery + QStringLiteral("/notifications");
    // Comparing the whole object also fails if the answer gains a key besides muted.
    EXPECT_EQ(calls.call("GET", path, std::nullopt, olivia).json, (Json{{"muted", false}}));

    const Answer set = calls.call("PUT", path, Json{{"muted", true}}, olivia);
    EXPECT_EQ(set.status, 200) << set.body.constData();
    EXPECT_EQ(calls.call("GET", path, std::nullopt, olivia).json, (Json{{"muted", true}}));
    // Another member of the business, and the owner's other business, are untouched.
    EXPECT_EQ(calls.call("GET", path, std::nullopt, adam).json, (Json{{"muted", false}}));
    EXPECT_EQ(calls.call("GET", QStringLiteral("/api/t/biz_cafe/notifications"), std::nullopt, olivia).json,
              (Json{{"muted", false}}));

    // The mute must be a real boolean and must be present; text and an empty object are both 400.
    // The request with no bearer at all is 401, while a signed-in person outside the business gets
    // 403.
    EXPECT_EQ(calls.call("PUT", path, Json{{"muted", "yes"}}, olivia).status, 400);
    EXPECT_EQ(calls.call("PUT", path, Json::object(), olivia).status, 400);
    EXPECT_EQ(calls.call("GET", path).status, 401);
    // Someone else's business.
    EXPECT_EQ(
        calls.call("GET", QStringLiteral("/api/t/biz_terms/notifications"), std::nullopt, olivia).status,
        403);
}

TEST_F(CloudStandinSiteSettingsTest, AManageLinkOpensItsPageOnceAndItsTokenIsNotRecorded) {
    const QString olivia = as("acct_owner");
    const Answer sites = calls.call("GET", kBakery + QStringLiteral("/sites"), std::nullopt, olivia);
    ASSERT_EQ(sites.status, 200);
    ASSERT_EQ(sites.json["sites"].size(), 2u) << sites.body.constData();
    EXPECT_EQ(sites.json["sites"][0]["app"], 7);

    // Drops the sign-in and list requests, so the log searched below holds just the making of the
    // link and the visits to it.
    cloud.clearRequests();
    const Answer link =
        calls.call("POST", kBakery + QStringLiteral("/sites/7/manage-link"), std::nullopt, olivia);
    ASSERT_EQ(link.status, 200) << link.body.constData();
    const QUrl page(link.text("url"));
    EXPECT_EQ(page.scheme(), QStringLiteral("http"));
    EXPECT_EQ(page.host(), QStringLiteral("127.0.0.1"));
    const QString token = QUrlQuery(page).queryItemValue(QStringLiteral("token"));
    ASSERT_FALSE(token.isEmpty());
    const QString pathAndQuery = page.path() + u'?' + page.query();

    // HEAD comes first on purpose: it must not use up the link, or the GET after it would already
    // be 404.
    EXPECT_EQ(calls.raw("HEAD", pathAndQuery).status, 200);
    EXPECT_EQ(calls.raw("GET", pathAndQuery).status, 200);
    // Spent by its first visit.
    EXPECT_EQ(calls.raw("GET", pathAndQuery).status, 404);
    EXPECT_EQ(calls.raw("GET", page.path() + QStringLiteral("?token=made-up")).status, 404);
    EXPECT_FALSE(QString::fromStdString(cloud.requests().dump()).contains(token));

    // A site of another business, or none at all.
    EXPECT_EQ(
        calls.call("POST", kBakery + QStringLiteral("/sites/21/manage-link"), std::nullopt, olivia).status,
        404);
    EXPECT_EQ(
        calls.call("POST", kBakery + QStringLiteral("/sites/x/manage-link"), std::nullopt, olivia).status,
        404);
    // A viewer without a section has no website screen.
    EXPECT_EQ(
        calls.call("POST", kBakery + QStringLiteral("/sites/7/manage-link"), std::nullopt, as("acct_viewer"))
            .status,
        403);
}

TEST_F(CloudStandinSiteSettingsTest, MovingADomainGivesItsCodeAndWithdrawingEndsTheMove) {
    const QString olivia = as("acct_owner");
    const QString domains = kBakery + QStringLiteral("/domains");
    Answer listed = calls.call("GET", domains, std::nullopt, olivia);
    ASSERT_EQ(listed.status, 200);
    ASSERT_EQ(listed.json["domains"].size(), 3u);
    // The first entry is dom_1, the domain moved below. It has to start without a handover, so
    // that the one found there later is known to come from this test.
    EXPECT_FALSE(listed.json["domains"][0].contains("handover"));
    EXPECT_EQ(calls.call("GET", QStringLiteral("/api/t/biz_cafe/domains"), std::nullopt, olivia).json,
              (Json{{"domains", Json::array()}}));

    struct Refusal {
        const char* name;
        QString path;
        const char* account;
        int status;
    };
    // The first row tries dom_1, which can be moved, so its 403 is due to the account. dom_2 and
    // dom_3 are refused for their own state with 409, and dom_9 does not exist. None of these
    // attempts may start a move, or the admin's one below would fail.
    const Refusal refusals[] = {
        {"a member", domains + QStringLiteral("/dom_1/move"), "acct_section", 403},
        {"movable only later", domains + QStringLiteral("/dom_2/move"), "acct_owner", 409},
        {"ran out", domains + QStringLiteral("/dom_3/move"), "acct_owner", 409},
        {"unknown", domains + QStringLiteral("/dom_9/move"), "acct_owner", 404},
    };
    for (const Refusal& r : refusals)
        EXPECT_EQ(calls.call("POST", r.path, std::nullopt, as(r.account)).status, r.status) << r.name;
    EXPECT_EQ(calls.call("GET", domains, std::nullopt, as("acct_section")).status, 403);

    cloud.clearRequests();
    const Answer moved =
        calls.call("POST", domains + QStringLiteral("/dom_1/move"), std::nullopt, as("acct_admin"));
    ASSERT_EQ(moved.status, 200) << moved.body.constData();
    EXPECT_EQ(moved.text("status"), QStringLiteral("ready"));
    EXPECT_EQ(moved.text("target"), QStringLiteral("oliviasbakery.co.uk"));
    const QString code = moved.text("code");
    ASSERT_FALSE(code.isEmpty());
    // A second move is refused while the first is open, even though a different person asks for
    // it.
    EXPECT_EQ(calls.call("POST", domains + QStringLiteral("/dom_1/move"), std::nullopt, olivia).status, 409);

    listed = calls.call("GET", domains, std::nullopt, olivia);
    // The admin started the move, yet the owner's list shows the same code: it belongs to the
    // business and not to whoever asked.
    EXPECT_EQ(listed.json["domains"][0]["handover"]["code"], platform::toStdString(code));
    const QString handover = moved.text("id");
    // Withdrawing goes by the id of the hand-over, not by that of the domain.
    const QString withdraw = kBakery + QStringLiteral("/handovers/") + handover;
    EXPECT_EQ(calls.call("DELETE", withdraw, std::nullopt, as("acct_section")).status, 403);
    EXPECT_EQ(calls.call("DELETE", withdraw, std::nullopt, olivia).status, 200);
    // Withdrawing is not repeatable: once ended, the hand-over is no longer found under its id.
    EXPECT_EQ(calls.call("DELETE", withdraw, std::nullopt, olivia).status, 404);
    listed = calls.call("GET", domains, std::nullopt, olivia);
    // A reference into listed, valid because listed is not assigned again after this. The ended
    // hand-over stays on the domain as cancelled with a note, but its code is gone.
    const Json& ended = listed.json["domains"][0]["handover"];
    EXPECT_EQ(ended["status"], "cancelled");
    EXPECT_FALSE(ended.contains("code"));
    EXPECT_TRUE(ended["note"].get<std::string>().starts_with("Withdrawn"));
    // The log since the clear covers the move and the list that returned the code, so neither may
    // have left it there.
    EXPECT_FALSE(QString::fromStdString(cloud.requests().dump()).contains(code));

    // The number hand-overs beside these still answer.
    EXPECT_EQ(calls.call("GET", kBakery + QStringLiteral("/handovers/numbers"), std::nullopt, olivia).status,
              200);
}

} // namespace
