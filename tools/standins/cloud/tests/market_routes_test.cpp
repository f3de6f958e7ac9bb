#include "tools/standins/cloud/tests/standin_calls.h"

#include <QFile>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using cloud_standin::testing::accessTokenOf;
using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

const QString bakeryMarket = QStringLiteral("/api/t/biz_bakery/market/requests");

TEST(CloudStandinMarket, SeededRequestsAnswerOnlyTheBusinessesMembersUntilAReset) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    // Passing false adds these entries to the state already there: the businesses and accounts
    // used below come from the first seeding. The café's entry sits between the bakery's two to
    // show that the list is filtered by business.
    cloud.seed(Json{{"marketRequests", Json::array({
                                           Json{{"business", "biz_bakery"}, {"request", Json{{"id", "r1"}}}},
                                           Json{{"business", "biz_cafe"}, {"request", Json{{"id", "cafe"}}}},
                                           Json{{"business", "biz_bakery"}, {"request", Json{{"id", 2}}}},
                                       })}},
               false);
    StandinCalls calls{cloud.url()};
    const Answer bakery =
        calls.call("GET", bakeryMarket, std::nullopt, accessTokenOf(cloud, calls, "acct_owner"));
    ASSERT_EQ(bakery.status, 200) << bakery.body.constData();
    // The bakery's entries keep their laid order, and the id 2 comes back as a number, since Json
    // holds 2 and "2" as different values.
    EXPECT_EQ(bakery.json["requests"], Json::array({Json{{"id", "r1"}}, Json{{"id", 2}}}));
    // The numeric id is the request's id as text.
    const Answer decided = calls.call("POST", QStringLiteral("/api/t/biz_bakery/market/requests/2/decision"),
                                      Json{{"accepted", true}}, accessTokenOf(cloud, calls, "acct_owner"));
    EXPECT_EQ(decided.status, 200) << decided.body.constData();
    EXPECT_EQ(calls.call("GET", bakeryMarket, std::nullopt, accessTokenOf(cloud, calls, "acct_fresh")).status,
              403);

    QFile fixture(cloud_standin::testing::fixturePath("cloud.json"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    // Without the second argument the fixture replaces the state, so the requests laid above are
    // gone and the list is empty again.
    cloud.seed(Json::parse(fixture.readAll().toStdString()));
    const Answer afterReset =
        calls.call("GET", bakeryMarket, std::nullopt, accessTokenOf(cloud, calls, "acct_owner"));
    ASSERT_EQ(afterReset.status, 200) << afterReset.body.constData();
    EXPECT_EQ(afterReset.json["requests"], Json::array());
}

TEST(CloudStandinMarket, ARequestWithoutABusinessOrAnIdMakesTheFixtureUnusable) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    // Each entry breaks one rule: a business that is not seeded, a request without an id, and a
    // request that is not an object.
    const Json unusable[] = {
        Json{{"business", "biz_nowhere"}, {"request", Json{{"id", "r"}}}},
        Json{{"business", "biz_bakery"}, {"request", Json::object()}},
        Json{{"business", "biz_bakery"}, {"request", "r"}},
    };
    for (const Json& entry : unusable)
        EXPECT_THROW(cloud.seed(Json{{"marketRequests", Json::array({entry})}}, false), std::runtime_error)
            << entry.dump();
}

} // namespace
