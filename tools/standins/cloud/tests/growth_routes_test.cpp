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
