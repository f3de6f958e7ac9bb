// The reward customers page and the customer detail against the cloud stand-in: 120 customers come in pages
// of 50, 50 and 20 with only a full page offering the next, each source is asked for as the service expects,
// a customer's orders page by "has_more", and no customer's phone or e-mail reaches the log.

#include "brenvik_app/src/rewards/reward_customer_detail.h"
#include "brenvik_app/src/rewards/reward_customers_page.h"
#include "brenvik_app/src/rewards/tests/rewards_fixture.h"

#include <QTest>

namespace brenvik::rewards_testing {
namespace {

class RewardCustomersStandinTest : public RewardsTest {
protected:
    void SetUp() override {
        RewardsTest::SetUp();
        readyRewards();
    }

    // The tenant is bound into the ops here, which is why the tests below set no tenant on the
    // states.
    RewardCustomersOps standinOps() {
        return RewardCustomersOps::over(std::make_shared<RewardsApi>(session->api()), kRewardsTenant);
    }

    static Json standinCustomers(int count) {
        Json customers = Json::array();
        for (int i = 1; i <= count; ++i) {
            // Pads the number to three digits, so 7 becomes "007" and the id "cust_007". The
            // phones all begin with +4477009 and the e-mails all end in @example.com, the two
            // pieces the log check looks for.
            const std::string number = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')).toStdString();
            customers.push_back(Json{{"customer_id", "cust_" + number},
                                     {"name", "Guest " + number},
                                     {"phone", "+4477009" + number},
                                     {"email", "guest" + number + "@example.com"},
                                     {"source", "brenvik"},
                                     {"order_count", i},
                                     {"visits", i},
                                     {"total_pence", i * 100}});
        }
        return customers;
    }

    // A recorded body may be JSON already or a string holding JSON; both come back as JSON, and a
    // string that does not parse comes back as null.
    static Json bodyOf(const Json& request) {
        const Json& body = request.value("body", Json());
        if (body.is_string())
            return platform::parseJson(platform::toQString(body.get<std::string>())).value_or(Json());
        return body;
    }

    // Waits at most ten seconds, and a load that ended in an error fails here and not later as a
    // wrong row count.
    void waitLoaded(const RewardCustomersPageState& page) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !page.loading(); }, 10000));
        ASSERT_EQ(page.error(), QString());
    }
};

TEST_F(RewardCustomersStandinTest, OneHundredAndTwentyCustomersComeInPagesOfFiftyFiftyAndTwenty) {
    layCustomers(standinCustomers(120));
    // Forgets the requests made during set-up, so the three counted below are this page's own.
    cloud->clearRequests();
    RewardCustomersPageState page;
    page.setOps(standinOps());
    page.open();
    std::vector<int> counts;
    for (int round = 0; round < 3; ++round) {
        waitLoaded(page);
        counts.push_back(page.rows()->rowCount());
        if (round < 2) {
            ASSERT_TRUE(page.nextEnabled());
            page.next();
        }
    }
    EXPECT_EQ(counts, (std::vector<int>{50, 50, 20}));
    EXPECT_FALSE(page.nextEnabled());
    EXPECT_TRUE(page.pagerShown());
    // The third page starts at offset 100, so its first row is customer 101.
    EXPECT_EQ(page.rows()->data(page.rows()->index(0), RewardCustomerRows::CustomerIdRole).toString(),
              QStringLiteral("cust_101"));

    const std::vector<Json> sent = this->sent("POST", growthPath(QStringLiteral("reward-customers")));
    ASSERT_EQ(sent.size(), 3u);
    // Compares the whole body: the default source is not named in it, while the empty search and
    // the offset 0 are sent.
    EXPECT_EQ(bodyOf(sent[0]), (Json{{"search", ""}, {"filter", "all"}, {"offset", 0}}));
    EXPECT_EQ(bodyOf(sent[2]).value("offset", -1), 100);

    // Copies the lines while holding the log's lock and lets go of it before the checks, so
    // logging elsewhere is not held up by the loop.
    const QStringList logged = [] {
        const std::lock_guard<std::mutex> held(account_testing::logLock());
        return account_testing::loggedLines();
    }();
    for (const QString& line : logged) {
        EXPECT_FALSE(line.contains(QStringLiteral("+4477009"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("@example.com"))) << line.toStdString();
    }
}

TEST_F(RewardCustomersStandinTest, EachSourceAsksForItsOwnCustomers) {
    RewardCustomersPageState page;
    page.setOps(standinOps());
    page.open();
    waitLoaded(page);
    const int own = page.rows()->rowCount();
    page.chooseSource(QStringLiteral("website"));
    waitLoaded(page);
    const int website = page.rows()->rowCount();
    page.chooseSource(QStringLiteral("guest"));
    waitLoaded(page);
    EXPECT_EQ(own, 50);
    EXPECT_EQ(website, 10);
    EXPECT_EQ(page.rows()->rowCount(), 5);
    const std::vector<Json> sent = this->sent("POST", growthPath(QStringLiteral("reward-customers")));
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_FALSE(bodyOf(sent[0]).contains("source"));
    EXPECT_EQ(bodyOf(sent[1]).value("source", std::string()), "website");
    EXPECT_EQ(bodyOf(sent[2]).value("source", std::string()), "guest");
}

TEST_F(RewardCustomersStandinTest, AvasOneHundredAndTwentyOrdersPageByHasMore) {
    RewardCustomerDetailState detail;
    detail.setOps(standinOps());
    detail.setCustomerId(kReadyCustomer);
    detail.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !detail.loading(); }, 10000));
    ASSERT_EQ(detail.error(), QString());
    EXPECT_EQ(detail.orders().size(), 50);
    EXPECT_FALSE(detail.cards().isEmpty());
    ASSERT_TRUE(detail.nextEnabled());
    detail.nextOrders();
    // Waits on pending() from here on, because the orders already shown stay in place while a
    // later page is fetched.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !detail.pending(); }, 10000));
    EXPECT_EQ(detail.orders().size(), 50);
    ASSERT_TRUE(detail.nextEnabled());
    detail.nextOrders();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !detail.pending(); }, 10000));
    EXPECT_EQ(detail.orders().size(), 20);
    EXPECT_FALSE(detail.nextEnabled());
    const std::vector<Json> sent = this->sent("POST", growthPath(QStringLiteral("reward-customers/detail")));
    // The first request carries the customer alone, without an offset; the next two add 50 and
    // 100.
    EXPECT_EQ(bodyOf(sent[0]), (Json{{"customer_id", kReadyCustomer.toStdString()}}));
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(bodyOf(sent[1]).value("offset", -1), 50);
    EXPECT_EQ(bodyOf(sent[2]).value("offset", -1), 100);
}

} // namespace
} // namespace brenvik::rewards_testing
