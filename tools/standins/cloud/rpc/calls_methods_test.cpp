/*
 * Runs the two call methods against a hosted engine, with rows written straight into its "calls"
 * table and read back under the method names a client uses. callRow fills in a whole call and
 * returns its id, and the inherited call and refusal then send a request and give its answer or
 * its refusal. The first test follows the "before" id from page to page with one call deleted in
 * between. The second stores a transcript with gaps in it and reads the detail. Both also hold a
 * message against the contracts of the checkout.
 */
#include "tools/standins/cloud/rpc/engine_rows_fixture.h"

#include "harlune_ui/state/data_api.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/run_task.h"
#include "tools/standins/cloud/control/contracts.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

using cloud_standin::testing::kEngineRowsTime;
using platform::testing::runTask;

// The business's calls asked as the client asks for them, over calls the test puts in the hosted engine's
// table across several days.
class CallsRowsTest : public cloud_standin::testing::EngineRowsFixture {
protected:
    void addMethods(cloud_standin::RpcMethods& rows) override { cloud_standin::addCallsMethods(rows); }

    // The defaults describe an incoming order, and a key in extra replaces the default of the same
    // name or adds a new one, such as "transcript".
    qint64 callRow(qint64 startedAt, Json extra = Json::object()) {
        Json values{{"direction", "incoming"},           {"name", "Sam"},    {"number", "+447700900123"},
                    {"started_at", startedAt},           {"duration_s", 65}, {"outcome", "order"},
                    {"summary", "Two pizzas\nfor seven"}};
        values.update(extra);
        return runTask(model->db().insert(QStringLiteral("calls"), std::move(values)), kEngineRowsTime);
    }
    static qint64 daysAgo(int days) {
        return QDateTime::currentDateTime().addDays(-days).toMSecsSinceEpoch();
    }
    static cloud_standin::Contracts contracts() {
        return cloud_standin::Contracts::fromFolder(
            platform::testing::sourcePath(QStringLiteral(CLOUD_STANDIN_CONTRACTS)));
    }
};

TEST_F(CallsRowsTest, PagesOfFiftyNewestFirstBeforeTheGivenCall) {
    std::vector<qint64> ids;
    // The oldest call goes in first, 55 days back, and the last one is a day old, so ids and start
    // times rise together.
    for (int i = 0; i < 55; ++i)
        ids.push_back(callRow(daysAgo(55 - i)));
    // This call would stand on the first page. With it gone, the fifty rows run from ids[54] down
    // to ids[4], which leaves ids[3] to ids[0] for the next page.
    const qint64 deleted = ids[40];
    runTask(model->db().update(QStringLiteral("calls"), deleted, Json{{"deleted_at", daysAgo(0)}}),
            kEngineRowsTime);

    const Json first = call(QStringLiteral("calls.recent"));
    ASSERT_TRUE(first.is_array());
    ASSERT_EQ(first.size(), 50u);
    EXPECT_EQ(first[0]["id"], ids.back());
    for (const Json& row : first)
        EXPECT_NE(row["id"], deleted);
    EXPECT_EQ(first[0]["who"], "Sam");
    EXPECT_EQ(first[0]["line"], "Two pizzas");
    EXPECT_EQ(first[0]["outcome"], "order");
    // The clock is read again here, later than when the row was made, hence the minute of
    // tolerance.
    EXPECT_NEAR(first[0]["at"].get<double>(), double(daysAgo(1)), 60'000.0); // milliseconds

    const Json older = call(QStringLiteral("calls.recent"), Json{{"before", first[49]["id"]}});
    ASSERT_EQ(older.size(), 4u);
    EXPECT_EQ(older[0]["id"], ids[3]);
    EXPECT_EQ(older[3]["id"], ids[0]);
    // Nothing is older than the first call, so the answer is an empty page and not a refusal.
    EXPECT_TRUE(call(QStringLiteral("calls.recent"), Json{{"before", ids[0]}}).empty());
    EXPECT_FALSE(refusal(QStringLiteral("calls.recent"), Json{{"before", "1 OR 1=1"}}).isEmpty());
    EXPECT_FALSE(contracts().checkRequest("RPC", QStringLiteral("calls.recent"), QByteArray("{}")));
}

TEST_F(CallsRowsTest, TheDetailCarriesTheSummaryAndTheTranscript) {
    // The bare 3 in the transcript must be dropped, and the line without a "who" must come back as
    // "ai".
    const qint64 id = callRow(
        daysAgo(2), Json{{"direction", "outgoing"},
                         {"outcome", "answered"},
                         {"transcript", R"([{"who":"them","text":"Hello"},3,)"
                                        R"({"text":"Hi, Luigi's."},{"who":"note","text":"Call ended"}])"}});
    const Json detail = call(QStringLiteral("calls.detail"), Json{{"id", id}});
    EXPECT_FALSE(contracts().checkAnswer("RPC", QStringLiteral("calls.detail"),
                                         QByteArray::fromStdString(detail.dump())));
    EXPECT_EQ(detail["outcome"], "outgoing");
    EXPECT_EQ(detail["summary"], "Two pizzas\nfor seven");
    EXPECT_EQ(detail["said"], (Json::array({Json{{"who", "them"}, {"text", "Hello"}},
                                            Json{{"who", "ai"}, {"text", "Hi, Luigi's."}},
                                            Json{{"who", "note"}, {"text", "Call ended"}}})));
    EXPECT_EQ(refusal(QStringLiteral("calls.detail"), Json{{"id", id + 100}}),
              QStringLiteral("That call isn’t there any more."));
    EXPECT_FALSE(refusal(QStringLiteral("calls.detail"), Json::object()).isEmpty());
}

} // namespace
