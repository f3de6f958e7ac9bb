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
    // These six members are the exact set the event route takes. One more member gets 400, and so
    // does a body with just kind and site.
    return Json{{"kind", "link_click"}, {"site", "olivias-bakery"}, {"s", "sig-1"}, {"platform", "macos"},
                {"via", "link"},        {"device", "install-1"}};
}

TEST(CloudStandinGrowth, CampaignsAreTheSeededOnesOfThatBusinessInTheirOrder) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    // The false adds these campaigns to what is already seeded instead of starting over. The
    // campaign values are handed on unchecked, which is why a plain text is expected back between
    // c1 and c2, while the café's entry is filtered out by its business.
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
    // Without the second argument the seeding replaces the state, so the campaigns added earlier
    // are gone. The owner then signs in again, and the check does not depend on an earlier token
    // outliving the reset.
    cloud.seed(Json::parse(fixture.readAll().toStdString()));
    const Answer afterReset =
        calls.call("GET", bakeryCampaigns, std::nullopt, accessTokenOf(cloud, calls, "acct_owner"));
    ASSERT_EQ(afterReset.status, 200) << afterReset.body.constData();
    EXPECT_EQ(afterReset.json["campaigns"], Json::array());
}

TEST(CloudStandinGrowth, CampaignsAnswerOnlyTheBusinessesMembers) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    // The rows separate three refusals: no sign-in is 401, a signed-in account outside an existing
    // business is 403, and a business that does not exist is 404 even for an account that owns
    // another one.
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
    // The reference points into kit, which has to stay in scope for as long as place is used.
    const Json& place = kit.json["places"][0];
    EXPECT_EQ(place["place_id"], "biz_bakery");
    EXPECT_EQ(place["link"], "https://order.brenvik.test/r/olivias-bakery");
    EXPECT_EQ(place["app_link"], "https://food.brenvik.test/p/olivias-bakery");
    EXPECT_EQ(place["app_added"], 0);
    // One link per channel, each keyed by the channel's name. The sms entry shows the pattern: the
    // place's own link with "?ch=sms" added.
    ASSERT_EQ(place["links"].size(), 9u);
    EXPECT_EQ(place["links"]["sms"], "https://order.brenvik.test/r/olivias-bakery?ch=sms");
    // The code is checked just for being there, so this test does not tie itself to a particular
    // value.
    EXPECT_FALSE(place["code"].get<std::string>().empty());
}

TEST(CloudStandinGrowth, LaidKitAndMetricsAreAnsweredUntilTakenBack) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    const QString owner = accessTokenOf(cloud, calls, "acct_owner");
    // The answer before anything is laid is kept whole, because the end of the test compares
    // against it to prove that taking the metrics back restores exactly this.
    const Answer seeded = calls.call("GET", bakeryMetrics, std::nullopt, owner);
    ASSERT_EQ(seeded.status, 200) << seeded.body.constData();
    for (const char* member :
         {"funnel", "rates", "confirmed", "estimates", "loyalty", "fee_reductions", "notes"})
        EXPECT_TRUE(seeded.json.contains(member)) << member;

    // The shapes are wrong on purpose: a text among the places here, and a text rate and a null
    // section in the metrics below. They must come back unchanged, so a test can use this route to
    // feed an app answers it would not normally get.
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

    // The outer shape is still checked although the contents are not. A business must be given and
    // known, a kit that is a list is refused, and so are metrics that are a text. Null is
    // different: it was used above to take the laid metrics back.
    const Json refused[] = {Json{{"kit", kit}}, Json{{"business", "biz_nowhere"}, {"kit", kit}},
                            Json{{"business", "biz_bakery"}, {"kit", Json::array()}},
                            Json{{"business", "biz_bakery"}, {"metrics", "all good"}}};
    for (const Json& body : refused) {
        SCOPED_TRACE(body.dump());
        // The control call reports a refusal by throwing, so there is no status to compare here,
        // unlike with the public routes.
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
    // Both routes are held to the same access table, so a change to the membership check of one
    // that misses the other fails here with the path in the message.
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
    // This goes out without a bearer token and still gets 200, since the event route asks for no
    // sign-in. The refusals below are therefore about the body and not about who sends it.
    const Answer sent = calls.post(eventsPath, clickEvent());
    ASSERT_EQ(sent.status, 200) << sent.body.constData();
    EXPECT_EQ(sent.json, (Json{{"ok", true}}));

    // The bodies are raw bytes because several of them are not JSON at all or are JSON of another
    // kind than an object. The last two are well-formed objects that fail on their members, one
    // having too many and one too few.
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

namespace {

// A new campaign as the form sends it: 20% off, at most £5, first orders, a £50 budget.
Json newCampaign() {
    // Accepted as it stands, which the checks below rely on when they spoil one member at a time.
    // The end date lies far ahead because an end in the past is refused.
    return Json{{"name", "Welcome offer"},
                {"audience", "new_customer"},
                {"funder", "restaurant"},
                {"discount_kind", "percent"},
                {"value", 20},
                {"max_discount_pence", 500},
                {"min_order_pence", 0},
                {"per_customer_limit", 1},
                {"budget_pence", 5000},
                {"ends_at", "2099-01-31T23:59:00.000Z"}};
}

TEST(CloudStandinGrowth, ACreatedCampaignWaitsForApprovalAndIsListedAfterTheSeededOnes) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    // A campaign is seeded first so that the list has something to come before the new one: c1
    // stays at index 0 and the created campaign is expected at index 1.
    cloud.seed(
        Json{{"campaigns", Json::array({Json{{"business", "biz_bakery"},
                                             {"campaign", Json{{"id", "c1"}, {"status", "active"}}}}})}},
        false);
    StandinCalls calls{cloud.url()};
    const QString owner = accessTokenOf(cloud, calls, "acct_owner");
    const Answer made = calls.call("POST", bakeryCampaigns, newCampaign(), owner);
    ASSERT_EQ(made.status, 200) << made.body.constData();
    const Json& campaign = made.json["campaign"];
    EXPECT_EQ(campaign["name"], "Welcome offer");
    EXPECT_EQ(campaign["status"], "pending_approval");
    EXPECT_EQ(campaign["killed"], false);
    // Nothing has been spent or reserved yet, so the whole budget_pence of 5000 appears both as
    // the limit and as what remains.
    EXPECT_EQ(
        campaign["budget"],
        (Json{{"limit_pence", 5000}, {"remaining_pence", 5000}, {"reserved_pence", 0}, {"spent_pence", 0}}));
    EXPECT_EQ(campaign["results"], (Json{{"orders", 0}, {"restaurant_pence", 0}}));
    const Answer listed = calls.call("GET", bakeryCampaigns, std::nullopt, owner);
    ASSERT_EQ(listed.json["campaigns"].size(), 2u);
    // The list must give the same object the POST answered, member for member, so an app can show
    // the created campaign without reading the list again.
    EXPECT_EQ(listed.json["campaigns"][1], campaign);
}

TEST(CloudStandinGrowth, ANewCampaignIsCheckedAsTheServiceChecksIt) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    const QString owner = accessTokenOf(cloud, calls, "acct_owner");
    // Copies the accepted body and changes one member. A null value removes the key instead of
    // sending null, so this helper serves for missing keys but cannot put a null into a body.
    const auto with = [](const char* key, Json value) {
        Json body = newCampaign();
        if (value.is_null())
            body.erase(key);
        else
            body[key] = std::move(value);
        return body;
    };
    // Needs two changes, so it is built apart. The value becomes 300, an amount in place of 20
    // percent, and the max_discount_pence of 500 left over from the base body is then what gets
    // refused.
    Json amountWithCap = with("discount_kind", "amount");
    amountWithCap["value"] = 300;
    // The field is the member the refusal should name. An empty one means the error carries no
    // field, as happens when a key is missing or unknown.
    const struct {
        const char* name;
        Json body;
        const char* field;
    } cases[] = {
        {"no name", with("name", "   "), "name"},
        {"81 characters", with("name", std::string(81, 'x')), "name"},
        {"unknown audience", with("audience", "friends"), "audience"},
        {"another funder", with("funder", "brenvik"), "funder"},
        // The contract refuses a missing or unknown key before the route sees it.
        {"no kind", with("discount_kind", nullptr), ""},
        {"101 percent", with("value", 101), "value"},
        {"a fraction", with("value", 12.5), "value"},
        {"an amount with a cap", amountWithCap, "max_discount_pence"},
        {"no least order", with("min_order_pence", nullptr), ""},
        {"no uses", with("per_customer_limit", 0), "per_customer_limit"},
        {"no budget", with("budget_pence", 0), "budget_pence"},
        {"an end without Z", with("ends_at", "2099-01-31T23:59:00.000"), "ends_at"},
        {"an end in the past", with("ends_at", "2001-01-31T23:59:00.000Z"), "ends_at"},
        {"an unknown key", with("colour", "red"), ""},
    };
    for (const auto& item : cases) {
        const Answer refused = calls.call("POST", bakeryCampaigns, item.body, owner);
        EXPECT_EQ(refused.status, 400) << item.name;
        // A missing "field" is read as an empty text, which lets the rows without a field go
        // through the same comparison as the others.
        EXPECT_EQ(refused.json["error"].value("field", ""), item.field) << item.name;
    }
    // None of the refused bodies may leave a campaign behind, so the list is still empty after the
    // loop.
    EXPECT_EQ(calls.call("GET", bakeryCampaigns, std::nullopt, owner).json["campaigns"], Json::array());
    // Owners, admins and members with "payments" start campaigns; a viewer does not.
    EXPECT_EQ(
        calls.call("POST", bakeryCampaigns, newCampaign(), accessTokenOf(cloud, calls, "acct_viewer")).status,
        403);
}

TEST(CloudStandinGrowth, AStatusChangeMovesOnlyBetweenRunningPausedAndEnded) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    // Killed is a flag beside the status, not a status of its own. The "stop" campaign is active
    // and killed at once, and that alone makes its pause fail below.
    const auto seeded = [](const char* id, const char* status, bool killed = false) {
        return Json{{"business", "biz_bakery"},
                    {"campaign", Json{{"id", id}, {"status", status}, {"killed", killed}}}};
    };
    cloud.seed(Json{{"campaigns", Json::array({seeded("run", "active"), seeded("rest", "paused"),
                                               seeded("wait", "pending_approval"),
                                               seeded("stop", "active", true), seeded("a/b", "active")})}},
               false);
    StandinCalls calls{cloud.url()};
    const QString owner = accessTokenOf(cloud, calls, "acct_owner");
    // The rows run in order against the same campaigns. "run" is paused, refuses a second pause
    // with 409, is ended from paused, and then cannot become active again. A status that may not
    // be asked for, such as "rejected", is 400, while a move not allowed from the present state is
    // 409. The id "a/b" is sent as "a%2Fb" so that its slash does not split the path.
    const struct {
        const char* id;
        const char* status;
        int answer;
    } cases[] = {
        {"run", "paused", 200},    {"run", "paused", 409},    {"rest", "active", 200},
        {"run", "ended", 200},     {"run", "active", 409},    {"wait", "active", 409},
        {"stop", "paused", 409},   {"rest", "rejected", 400}, {"a%2Fb", "ended", 200},
        {"nowhere", "ended", 404},
    };
    for (const auto& item : cases) {
        const Answer changed = calls.call("PATCH", bakeryCampaigns + u'/' + QString::fromLatin1(item.id),
                                          Json{{"status", item.status}}, owner);
        EXPECT_EQ(changed.status, item.answer) << item.id << " " << item.status << changed.body.constData();
        // A refusal has no campaign to look at, so the new status is compared just for accepted
        // changes.
        if (item.answer == 200) {
            EXPECT_EQ(changed.json["campaign"]["status"], item.status);
        }
    }
    // The list keeps the seeded order, so the indexes stand for run, rest and a/b. "rest" is still
    // active, which shows that the refused "rejected" did not touch it.
    const Json listed = calls.call("GET", bakeryCampaigns, std::nullopt, owner).json["campaigns"];
    ASSERT_EQ(listed.size(), 5u);
    EXPECT_EQ(listed[0]["status"], "ended");
    EXPECT_EQ(listed[1]["status"], "active");
    EXPECT_EQ(listed[4]["status"], "ended");
}

} // namespace
