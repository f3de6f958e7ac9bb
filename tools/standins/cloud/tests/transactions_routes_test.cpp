#include "tools/standins/cloud/tests/standin_calls.h"

#include <QDateTime>
#include <QUrl>

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

namespace {

using cloud_standin::testing::accessTokenOf;
using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

const QString kTakings = QStringLiteral("/api/t/biz_bakery/transactions/website");

struct Seeded {
    qint64 order;
    qint64 amount;
    const char* at;
};

class CloudStandinTransactionsTest : public ::testing::Test {
protected:
    QString access(const char* account) { return accessTokenOf(cloud, calls, QLatin1String(account)); }
    // The query goes into the URL as it is, so callers must percent-encode values that need it.
    Answer get(const QString& query, const QString& bearer) {
        return calls.call("GET", kTakings + u'?' + query, std::nullopt, bearer);
    }
    // Takes the body by value because it adds the business. A refused control call throws, so bad
    // test data can't pass unnoticed.
    Json takings(Json body) {
        body["business"] = "biz_bakery";
        return cloud.control("POST", QStringLiteral("/_standin/takings"), body);
    }
    void seed(const std::vector<Seeded>& payments, qint64 pageSize) {
        Json list = Json::array();
        for (const Seeded& one : payments)
            list.push_back(Json{{"order", one.order}, {"amount", one.amount}, {"at", one.at}});
        takings(Json{{"payments", list}, {"pageSize", pageSize}});
    }
    // Integer division drops the fraction: for 1250 it is 20 + 17500 / 1000 = 37, and for 71 it is
    // 20 + 994 / 1000 = 20.
    static qint64 fee(qint64 amount) { return 20 + amount * 14 / 1000; }

    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
};

TEST_F(CloudStandinTransactionsTest, PagesTheMonthNewestFirstWithTotalsAsIntegerSums) {
    const QString owner = access("acct_owner");
    // Payments 101 and 104 sit on the first and last second of the month, so both end days count
    // in full. Order 104 is later than 105, which tells sorting by time apart from sorting by
    // order number.
    const std::vector<Seeded> march{{101, 1250, "2026-03-01T00:00:00Z"},
                                    {102, 999, "2026-03-10T09:30:00Z"},
                                    {103, 4321, "2026-03-15T12:00:00Z"},
                                    {104, 71, "2026-03-31T23:59:59Z"},
                                    {105, 2000, "2026-03-20T08:00:00Z"}};
    seed(march, 2);
    // Outside the month on either side.
    seed({{900, 5000, "2026-02-28T23:59:59Z"}, {901, 5000, "2026-04-01T00:00:00Z"}}, 2);

    // Fees are rounded down for each payment and then added: 37 + 33 + 80 + 20 + 48 = 218. Taking
    // the percentage of the whole 8641 at once would give 100 + 120 = 220, so the two ways can't
    // be mixed.
    qint64 taken = 0, fees = 0, net = 0;
    for (const Seeded& one : march) {
        taken += one.amount;
        fees += fee(one.amount);
        net += one.amount - fee(one.amount);
    }
    std::vector<qint64> orders;
    std::set<std::string> cursors;
    QString query = QStringLiteral("from=2026-03-01&to=2026-03-31");
    // Three pages are expected; the limit of five keeps a cursor that never ends from looping for
    // ever.
    for (int page = 0; page < 5; ++page) {
        const Answer answer = get(query, owner);
        ASSERT_EQ(answer.status, 200) << answer.body.constData();
        const Json& totals = answer.json["totals"];
        // The totals cover the whole range on each page, not just the two rows shown.
        EXPECT_EQ(totals["payments"], 5);
        EXPECT_EQ(totals["taken"], taken);
        EXPECT_EQ(totals["fees"], fees);
        EXPECT_EQ(totals["net"], net);
        EXPECT_EQ(totals["byBasis"]["website"]["payments"], 5);
        EXPECT_EQ(answer.json["mode"], "live");
        EXPECT_EQ(answer.json["from"], "2026-03-01");
        for (const Json& row : answer.json["transactions"]) {
            orders.push_back(row["order"].get<qint64>());
            EXPECT_EQ(row["fee"], fee(row["amount"].get<qint64>()));
            EXPECT_EQ(row["net"], row["amount"].get<qint64>() - row["fee"].get<qint64>());
        }
        if (answer.json["next"].is_null())
            break;
        ASSERT_LE(answer.json["transactions"].size(), 2u);
        // insert reports false for a value already in the set, so a cursor that comes round again
        // fails here.
        EXPECT_TRUE(cursors.insert(answer.json["next"].get<std::string>()).second);
        // The cursor is encoded because it may hold characters that have a meaning of their own in
        // a query.
        query = QStringLiteral("from=2026-03-01&to=2026-03-31&before=") +
                QString::fromLatin1(QUrl::toPercentEncoding(platform::toQString(answer.json["next"])));
    }
    EXPECT_EQ(orders, (std::vector<qint64>{104, 105, 103, 102, 101}));
    // Five payments at two to a page make pages of 2, 2 and 1; the last has a null next, which
    // leaves two cursors.
    EXPECT_EQ(cursors.size(), 2u);
}

TEST_F(CloudStandinTransactionsTest, AnswersTheAskedModeAndTheControlsCharges) {
    const QString owner = access("acct_owner");
    takings(Json{{"mode", "test"},
                 // Only the whole amounts count; the entries the client must skip are passed on as laid.
                 {"charges", Json::array({Json{{"amount", 300}, {"status", "owed"}, {"description", "Fee"}},
                                          "Fee", Json{{"amount", "12"}}})}});
    Answer answer = get(QStringLiteral("from=2026-03-01&to=2026-03-31"), owner);
    ASSERT_EQ(answer.status, 200) << answer.body.constData();
    EXPECT_EQ(answer.json["mode"], "test");
    EXPECT_EQ(answer.json["totals"]["charges"], 300);
    // No payments are laid, so the net is 0 - 300. The string amount "12" isn't counted, though
    // its entry is still among the three returned.
    EXPECT_EQ(answer.json["totals"]["net"], -300);
    EXPECT_EQ(answer.json["charges"].size(), 3u);
    // A mode in the query wins over the one set by the control.
    answer = get(QStringLiteral("from=2026-03-01&to=2026-03-31&mode=live"), owner);
    EXPECT_EQ(answer.json["mode"], "live");
    // Null is a value to answer with here, not a request to leave the mode as it was.
    takings(Json{{"mode", nullptr}});
    EXPECT_TRUE(get(QStringLiteral("from=2026-03-01&to=2026-03-31"), owner).json["mode"].is_null());
}

TEST_F(CloudStandinTransactionsTest, RefusesBadDaysCursorsAndOutsiders) {
    const QString owner = access("acct_owner");
    // In order: no from, days without leading zeros, a range that runs backwards, and two
    // malformed cursors, the second with encoded slashes.
    for (const char* query : {"to=2026-03-31", "from=2026-3-1&to=2026-03-31", "from=2026-04-01&to=2026-03-31",
                              "from=2026-03-01&to=2026-03-31&before=nonsense",
                              "from=2026-03-01&to=2026-03-31&before=1.py_%2F..%2F"}) {
        SCOPED_TRACE(query);
        EXPECT_EQ(get(QLatin1String(query), owner).status, 400);
    }
    EXPECT_EQ(
        calls
            .call("GET",
                  QStringLiteral("/api/t/biz_nowhere/transactions/website?from=2026-03-01&to=2026-03-31"),
                  std::nullopt, owner)
            .status,
        404);
    EXPECT_EQ(get(QStringLiteral("from=2026-03-01&to=2026-03-31"), QString()).status, 401);

    // Each body breaks one rule: a zero amount, an order sent as a string, a time that can't be
    // parsed, a page size of zero and a mode that is a number.
    for (const Json& body :
         {Json{
              {"payments", Json::array({Json{{"order", 1}, {"amount", 0}, {"at", "2026-03-01T00:00:00Z"}}})}},
          Json{{"payments",
                Json::array({Json{{"order", "1"}, {"amount", 5}, {"at", "2026-03-01T00:00:00Z"}}})}},
          Json{{"payments", Json::array({Json{{"order", 1}, {"amount", 5}, {"at", "soon"}}})}},
          Json{{"pageSize", 0}}, Json{{"mode", 5}}}) {
        SCOPED_TRACE(body.dump());
        // The listed bodies are const, so the business is added to a copy. With it in place, the
        // refusal can't be blamed on a missing business.
        Json sent = body;
        sent["business"] = "biz_bakery";
        EXPECT_THROW(cloud.control("POST", QStringLiteral("/_standin/takings"), sent), std::runtime_error);
    }
}

} // namespace
