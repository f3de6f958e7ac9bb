#include "tools/standins/cloud/tests/standin_calls.h"

#include <gtest/gtest.h>

namespace {

using cloud_standin::testing::accessTokenOf;
using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

const QString kBills = QStringLiteral("/api/t/biz_bakery/in-person/bills");

class CloudStandinInPersonTest : public ::testing::Test {
protected:
    QString access(const char* account) { return accessTokenOf(cloud, calls, QLatin1String(account)); }
    Answer open(const Json& body, const QString& bearer) { return calls.post(kBills, body, bearer); }
    Answer pay(const QString& bill, const char* how, const Json& body, const QString& bearer) {
        return calls.post(kBills + u'/' + bill + u'/' + QLatin1String(how), body, bearer);
    }

    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
};

TEST_F(CloudStandinInPersonTest, PartsUnderOneRequestIdAreRecordedOnceUntilNothingIsLeft) {
    const QString owner = access("acct_owner");
    const Answer opened = open(Json{{"app", 3}, {"runtime_order", 41}, {"amount", 250}}, owner);
    ASSERT_EQ(opened.status, 201) << opened.body.constData();
    EXPECT_EQ(opened.json["left_pence"], 250);
    EXPECT_EQ(opened.json["status"], "open");
    const QString bill = platform::stringOf(opened.json["id"]);
    // The same order keeps its open bill.
    EXPECT_EQ(open(Json{{"app", 3}, {"runtime_order", 41}}, owner).json["id"], opened.json["id"]);

    const Json part{{"amount", 100}, {"request", "req-1"}};
    EXPECT_EQ(pay(bill, "cash", part, owner).json["left_pence"], 150);
    // A resend after a lost answer records nothing more.
    const Answer again = pay(bill, "cash", part, owner);
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.json["left_pence"], 150);
    EXPECT_EQ(again.json["parts"].size(), 1u);

    const Answer card = pay(bill, "card-elsewhere", Json{{"amount", 150}, {"request", "req-2"}}, owner);
    EXPECT_EQ(card.json["left_pence"], 0);
    EXPECT_EQ(card.json["status"], "paid");
    EXPECT_EQ(card.json["parts"][1], (Json{{"method", "card_elsewhere"}, {"amount", 150}}));
    // A paid order gets a new bill.
    EXPECT_NE(open(Json{{"app", 3}, {"runtime_order", 41}}, owner).json["id"], opened.json["id"]);
}

TEST_F(CloudStandinInPersonTest, BadPartsAreRefusedAndRecordNothing) {
    const QString owner = access("acct_owner");
    const QString bill =
        platform::stringOf(open(Json{{"app", 3}, {"runtime_order", 7}, {"amount", 250}}, owner).json["id"]);
    struct Case {
        const char* name;
        Json body;
        int status;
    };
    const std::vector<Case> cases{
        {"pounds, not pence", Json{{"amount", 2.5}, {"request", "a"}}, 400},
        {"a text amount", Json{{"amount", "250"}, {"request", "b"}}, 400},
        {"nothing", Json{{"amount", 0}, {"request", "c"}}, 400},
        {"more than is left", Json{{"amount", 251}, {"request", "d"}}, 409},
        {"no request id", Json{{"amount", 10}}, 400},
        {"a blank request id", Json{{"amount", 10}, {"request", "  "}}, 400},
        {"a long request id", Json{{"amount", 10}, {"request", std::string(101, 'x')}}, 400},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pay(bill, "cash", c.body, owner).status, c.status) << c.name;
    EXPECT_EQ(pay(QStringLiteral("bill_999"), "cash", Json{{"amount", 10}, {"request", "e"}}, owner).status,
              404);
    EXPECT_EQ(open(Json{{"app", "3"}, {"runtime_order", 7}}, owner).status, 400);
    EXPECT_EQ(open(Json{{"app", 3}, {"runtime_order", 7}}, QString()).status, 401);
    EXPECT_EQ(open(Json{{"app", 3}, {"runtime_order", 7}}, owner).json["left_pence"], 250);
}

TEST_F(CloudStandinInPersonTest, TheDriversAreTheTeamsDriverSection) {
    const Answer answer =
        calls.call("GET", QStringLiteral("/api/t/biz_bakery/drivers"), std::nullopt, access("acct_owner"));
    ASSERT_EQ(answer.status, 200) << answer.body.constData();
    ASSERT_EQ(answer.json["drivers"].size(), 1u);
    EXPECT_EQ(answer.json["drivers"][0]["id"], "acct_courier");
}

} // namespace
