#include "tools/standins/cloud/tests/standin_calls.h"

#include <QFile>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using cloud_standin::testing::accessTokenOf;
using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

const QString bakeryCampaigns = QStringLiteral("/api/t/biz_bakery/growth/campaigns");
const QString eventsPath = QStringLiteral("/api/market/growth/events");
const QString bakeryKit = QStringLiteral("/api/t/biz_bakery/growth/kit");
const QString bakeryMetrics = QStringLiteral("/api/t/biz_bakery/growth/metrics");

// A link click as the apps report it.
Json clickEvent() {
    return Json{{"kind", "link_click"}, {"site", "olivias-bakery"}, {"s", "sig-1"}, {"platform", "macos"},
                {"via", "link"},        {"device", "install-1"}};
}

TEST(CloudStandinGrowth, CampaignsAreTheSeededOnesOfThatBusinessInTheirOrder) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    cloud.seed(Json{{"campaigns", Json::array({
                                      Json{{"business", "biz_bakery"}, {"campaign", Json{{"id", "c1"}}}},
                                      Json{{"business", "biz_cafe"}, {"campaign", Json{{"id", "cafe"}}}},
                                      Json{{"business", "biz_bakery"}, {"campaign", "not an object"}},
                                      Json{{"business", "biz_bakery"}, {"campaign", Json{{"id", "c2"}}}},
                                  })}},
               false);
    StandinCalls calls{cloud.url()};
    const QString owner = accessTokenOf(cloud, calls, "acct_owner");

    const Answer bakery = calls.call("GET", bakeryCampaigns, std::nullopt, owner);
    ASSERT_EQ(bakery.status, 200) << bakery.body.constData();
    EXPECT_EQ(bakery.json["campaigns"],
              Json::array({Json{{"id", "c1"}}, "not an object", Json{{"id", "c2"}}}));

    // A business with none answers an empty list.
    const Answer none = calls.call("GET", QStringLiteral("/api/t/biz_overdue/growth/campaigns"), std::nullopt,
                                   accessTokenOf(cloud, calls, "acct_lapsed"));
    ASSERT_EQ(none.status, 200) << none.body.constData();
    EXPECT_EQ(none.json["campaigns"], Json::array());

    // A reset forgets them.
    QFile fixture(cloud_standin::testing::fixturePath("cloud.json"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    cloud.seed(Json::parse(fixture.readAll().toStdString()));
    const Answer afterReset =
        calls.call("GET", bakeryCampaigns, std::nullopt, accessTokenOf(cloud, calls, "acct_owner"));
    ASSERT_EQ(afterReset.status, 200) << afterReset.body.constData();
    EXPECT_EQ(afterReset.json["campaigns"], Json::array());
}

TEST(CloudStandinGrowth, CampaignsAnswerOnlyTheBusinessesMembers) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    const struct {
        const char* name;
        QString path;
        const char* account;
        int status;
    } cases[] = {
        {"no bearer", bakeryCampaigns, nullptr, 401},
        {"not a member", bakeryCampaigns, "acct_fresh", 403},
        {"an unknown business", QStringLiteral("/api/t/biz_nowhere/growth/campaigns"), "acct_owner", 404},
        {"a member", bakeryCampaigns, "acct_admin", 200},
    };
    for (const auto& item : cases) {
        const QString bearer = item.account ? accessTokenOf(cloud, calls, item.account) : QString();
        EXPECT_EQ(calls.call("GET", item.path, std::nullopt, bearer).status, item.status) << item.name;
    }
}

TEST(CloudStandinGrowth, ACampaignOfAnUnknownBusinessMakesTheFixtureUnusable) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    EXPECT_THROW(cloud.seed(Json{{"campaigns", Json::array({Json{{"business", "biz_nowhere"},
                                                                 {"campaign", Json::object()}}})}},
                            false),
                 std::runtime_error);
}

TEST(CloudStandinGrowth, TheKitIsTheBusinessAsOnePlaceWithALinkPerChannel) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    const Answer kit = calls.call("GET", bakeryKit, std::nullopt, accessTokenOf(cloud, calls, "acct_owner"));
    ASSERT_EQ(kit.status, 200) << kit.body.constData();
    ASSERT_EQ(kit.json["places"].size(), 1u);
    const Json& place = kit.json["places"][0];
    EXPECT_EQ(place["place_id"], "biz_bakery");
    EXPECT_EQ(place["link"], "https://order.brenvik.test/r/olivias-bakery");
    EXPECT_EQ(place["app_link"], "https://food.brenvik.test/p/olivias-bakery");
    EXPECT_EQ(place["app_added"], 0);
    ASSERT_EQ(place["links"].size(), 9u);
    EXPECT_EQ(place["links"]["sms"], "https://order.brenvik.test/r/olivias-bakery?ch=sms");
    EXPECT_FALSE(place["code"].get<std::string>().empty());
}

TEST(CloudStandinGrowth, LaidKitAndMetricsAreAnsweredUntilTakenBack) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    const QString owner = accessTokenOf(cloud, calls, "acct_owner");
    const Answer seeded = calls.call("GET", bakeryMetrics, std::nullopt, owner);
    ASSERT_EQ(seeded.status, 200) << seeded.body.constData();
    for (const char* member :
         {"funnel", "rates", "confirmed", "estimates", "loyalty", "fee_reductions", "notes"})
        EXPECT_TRUE(seeded.json.contains(member)) << member;

    const Json kit{
        {"places",
         Json::array({Json{{"place_id", "p1"}, {"links", Json{{"sms", "https://s.test"}}}}, "not a place"})}};
    const Json metrics{
        {"funnel", Json::object()}, {"rates", {{"repeat_rate", "high"}}}, {"confirmed", nullptr}};
    const Json laid = cloud.control("POST", QStringLiteral("/_standin/growth"),
                                    Json{{"business", "biz_bakery"}, {"kit", kit}, {"metrics", metrics}});
    EXPECT_EQ(laid["kit"], kit);
    EXPECT_EQ(laid["metrics"], metrics);
    EXPECT_EQ(calls.call("GET", bakeryKit, std::nullopt, owner).json, kit);
    EXPECT_EQ(calls.call("GET", bakeryMetrics, std::nullopt, owner).json, metrics);

    // Another business keeps its own answers.
    const Answer cafe = calls.call("GET", QStringLiteral("/api/t/biz_overdue/growth/kit"), std::nullopt,
                                   accessTokenOf(cloud, calls, "acct_lapsed"));
    ASSERT_EQ(cafe.status, 200) << cafe.body.constData();
    EXPECT_EQ(cafe.json["places"][0]["place_id"], "biz_overdue");

    // Laying only the metrics back leaves the kit as laid.
    cloud.control("POST", QStringLiteral("/_standin/growth"),
                  Json{{"business", "biz_bakery"}, {"metrics", nullptr}});
    EXPECT_EQ(calls.call("GET", bakeryMetrics, std::nullopt, owner).json, seeded.json);
    EXPECT_EQ(calls.call("GET", bakeryKit, std::nullopt, owner).json, kit);

    const Json refused[] = {Json{{"kit", kit}}, Json{{"business", "biz_nowhere"}, {"kit", kit}},
                            Json{{"business", "biz_bakery"}, {"kit", Json::array()}},
                            Json{{"business", "biz_bakery"}, {"metrics", "all good"}}};
    for (const Json& body : refused) {
        SCOPED_TRACE(body.dump());
        EXPECT_THROW(cloud.control("POST", QStringLiteral("/_standin/growth"), body), std::runtime_error);
    }
}

TEST(CloudStandinGrowth, KitAndMetricsAnswerOnlyTheBusinessesMembers) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    const struct {
        const char* account;
        int status;
    } cases[] = {{nullptr, 401}, {"acct_fresh", 403}, {"acct_admin", 200}};
    for (const QString& path : {bakeryKit, bakeryMetrics}) {
        for (const auto& item : cases) {
            const QString bearer = item.account ? accessTokenOf(cloud, calls, item.account) : QString();
            EXPECT_EQ(calls.call("GET", path, std::nullopt, bearer).status, item.status)
                << path.toStdString() << " " << (item.account ? item.account : "no bearer");
        }
    }
}

TEST(CloudStandinGrowth, AGrowthEventIsKeptWithoutASignInAndOnlyAsAJsonObject) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    const Answer sent = calls.post(eventsPath, clickEvent());
    ASSERT_EQ(sent.status, 200) << sent.body.constData();
    EXPECT_EQ(sent.json, (Json{{"ok", true}}));

    const struct {
        const char* name;
        QByteArray body;
    } refused[] = {
        {"no body", ""},
        {"not JSON", "kind=link_click"},
        {"a list", "[]"},
        {"a text", "\"link_click\""},
        {"a member the apps do not send", R"({"kind":"link_click","site":"s","s":"g","platform":"macos",)"
                                          R"("via":"link","device":"d","extra":1})"},
        {"a member missing", R"({"kind":"link_click","site":"s"})"},
    };
    for (const auto& item : refused)
        EXPECT_EQ(calls.raw("POST", eventsPath, item.body, {{"content-type", "application/json"}}).status,
                  400)
            << item.name;
}

} // namespace
