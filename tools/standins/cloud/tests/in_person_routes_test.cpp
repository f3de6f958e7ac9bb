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

TEST_F(CloudStandinInPersonTest, ATillSaleIsABillOfItsFoodUnderItsDescription) {
    const QString owner = access("acct_owner");
    const Json sale{{"app", 3}, {"food", 1250}, {"description", "Sale at the till"}};
    const Answer opened = open(sale, owner);
    ASSERT_EQ(opened.status, 201) << opened.body.constData();
    EXPECT_EQ(opened.json["left_pence"], 1250);
    EXPECT_EQ(opened.json["amount"], 1250);
    EXPECT_EQ(opened.json["description"], "Sale at the till");
    EXPECT_EQ(opened.json["status"], "open");
    // Every sale is a bill of its own, paid like an order's.
    const Answer second = open(sale, owner);
    EXPECT_NE(second.json["id"], opened.json["id"]);
    const Answer paid = pay(platform::stringOf(opened.json["id"]), "cash",
                            Json{{"amount", 1250}, {"request", "till-1"}}, owner);
    EXPECT_EQ(paid.json["status"], "paid");
    EXPECT_EQ(paid.json["description"], "Sale at the till");
    // An order's bill keeps its own description.
    EXPECT_EQ(open(Json{{"app", 3}, {"runtime_order", 8}, {"amount", 90}}, owner).json["description"],
              "Order #8");

    struct Case {
        const char* name;
        Json body;
        int status;
        qint64 left;
    };
    const std::vector<Case> cases{
        {"the smallest sale", Json{{"food", 30}, {"description", "Sale at the till"}}, 201, 30},
        {"no app", Json{{"food", 500}, {"description", "Sale at the till"}}, 201, 500},
        {"no description", Json{{"app", 3}, {"food", 500}}, 201, 500},
        {"a description of 200 characters", Json{{"food", 40}, {"description", std::string(200, 'd')}}, 201,
         40},
        {"below 30 pence", Json{{"app", 3}, {"food", 29}, {"description", "Sale"}}, 400, 0},
        {"nothing", Json{{"app", 3}, {"food", 0}}, 400, 0},
        {"below nothing", Json{{"app", 3}, {"food", -100}}, 400, 0},
        {"pounds, not pence", Json{{"app", 3}, {"food", 12.5}}, 400, 0},
        {"a text amount", Json{{"app", 3}, {"food", "1250"}}, 400, 0},
        {"no food", Json{{"app", 3}, {"description", "Sale"}}, 400, 0},
        {"a description of 201 characters", Json{{"food", 40}, {"description", std::string(201, 'd')}}, 400,
         0},
        {"a description that is no text", Json{{"food", 40}, {"description", 7}}, 400, 0},
        {"an app that is no number", Json{{"app", "3"}, {"food", 40}}, 400, 0},
    };
    for (const Case& c : cases) {
        const Answer answer = open(c.body, owner);
        EXPECT_EQ(answer.status, c.status) << c.name << ": " << answer.body.constData();
        if (c.status == 201) {
            EXPECT_EQ(answer.json["left_pence"], c.left) << c.name;
        }
    }
    const Answer small = open(Json{{"food", 29}}, owner);
    EXPECT_EQ(small.json["error"]["message"], "\"food\" must be a whole number of pence, at least 30.");
    EXPECT_EQ(open(sale, QString()).status, 401);
}

TEST_F(CloudStandinInPersonTest, TheDriversAreTheTeamsDriverSection) {
    const Answer answer =
        calls.call("GET", QStringLiteral("/api/t/biz_bakery/drivers"), std::nullopt, access("acct_owner"));
    ASSERT_EQ(answer.status, 200) << answer.body.constData();
    ASSERT_EQ(answer.json["drivers"].size(), 1u);
    EXPECT_EQ(answer.json["drivers"][0]["id"], "acct_courier");
}

} // namespace
