/*
 * These tests drive the methods that delete old records, show the screen code and handle calls
 * about orders, and check both the answers and the rows left behind. A test first inserts rows
 * through the model's database, then sends a request with call() or reads the sentence of a
 * refused one with refusal(). For deletion the order matters: a preview tells the count, and the
 * delete sends that number back as "expected". Several answers are also held against the contract
 * files, so their shape is tested as well as their values.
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

// Deletions, the screen code and the calls about orders, asked as the client asks them, over rows the test
// puts in the hosted engine's tables.
class RecordsRowsTest : public cloud_standin::testing::EngineRowsFixture {
protected:
    void addMethods(cloud_standin::RpcMethods& rows) override { cloud_standin::addRecordsMethods(rows); }

    harlune::ui::DataApi& db() { return model->db(); }
    // Runs the asynchronous insert to its end and returns the new row's id, which the tests use as
    // the app or order id in later requests.
    qint64 insert(const char* table, Json values) {
        return runTask(db().insert(QString::fromLatin1(table), std::move(values)), kEngineRowsTime);
    }
    // An app with one order table and one booking table that its skills name.
    qint64 makeShop() {
        // The part of the kind after the colon is the table's name: "order:web_orders" goes with
        // the "web_orders" that order() writes into "tbl". Change both together, or the orders no
        // longer belong to a table the app's skills name.
        const qint64 app = makeApp("cafe", "Harbour Cafe");
        for (const char* kind : {"order:web_orders", "book:tables"})
            insert("skills", Json{{"name", kind},
                                  {"description", "-"},
                                  {"enabled", 1},
                                  {"app_id", app},
                                  {"app_kind", kind}});
        return app;
    }
    // The status and the extra keys are stored as one JSON text in "data", while the times are
    // columns in milliseconds. Keys in `extra` are merged last, so one named "status" would
    // replace the argument.
    qint64 order(qint64 app, const char* status, qint64 createdAt, Json extra = Json::object()) {
        Json data{{"status", status}};
        data.update(extra);
        return insert("app_rows", Json{{"app_id", app},
                                       {"tbl", "web_orders"},
                                       {"data", data.dump()},
                                       {"created_at", createdAt},
                                       {"updated_at", createdAt}});
    }
    // No "deleted_at" is set, so a new call counts as listed until a delete hides it.
    qint64 callRow(qint64 startedAt, int seconds) {
        return insert("calls", Json{{"direction", "incoming"},
                                    {"number", "+441234"},
                                    {"started_at", startedAt},
                                    {"duration_s", seconds},
                                    {"outcome", "answered"}});
    }
    // `where` goes in as a plain SQL condition, so text values need their own quotes.
    qint64 rows(const char* table, const char* where) {
        return runTask(db().count(QString::fromLatin1(table), QString::fromLatin1(where)), kEngineRowsTime);
    }
    // The filter keys sit one level down; "expected" belongs beside "filter", which is why tests
    // add it to the result afterwards.
    static Json filter(Json keys) { return Json{{"filter", std::move(keys)}}; }
    // None means the answer fits its contract, so callers use EXPECT_FALSE.
    static std::optional<QString> contractProblem(const char* method, const Json& answer) {
        const cloud_standin::Contracts contracts = cloud_standin::Contracts::fromFolder(
            platform::testing::sourcePath(QStringLiteral(CLOUD_STANDIN_CONTRACTS)));
        // A method without a contract counts as a problem; otherwise a misspelt name could pass
        // unnoticed.
        if (!contracts.find("RPC", QString::fromLatin1(method)))
            return QStringLiteral("no contract");
        return contracts.checkAnswer("RPC", QString::fromLatin1(method),
                                     QByteArray::fromStdString(answer.dump()));
    }

    // Both times are taken once for each test, so all rows of a test share the same "now", and
    // last week's rows fall outside "today".
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 lastWeek = QDateTime::currentDateTime().addDays(-7).toMSecsSinceEpoch();
};

TEST_F(RecordsRowsTest, APreviewCountsTodaysOrdersAndKeepsThoseACustomerWaitsOn) {
    const qint64 app = makeShop();
    order(app, "done", now);
    order(app, "Cancelled", now);
    order(app, "new", now);
    order(app, "done", lastWeek);
    const Json plan =
        call(QStringLiteral("business.deletePreview"), filter(Json{{"list", "orders"}, {"day", "today"}}));
    EXPECT_FALSE(contractProblem("business.deletePreview", plan));
    // "done" and "Cancelled" are the two that may go; "new" is kept because its customer waits,
    // and last week's order is outside the day and in neither number.
    EXPECT_EQ(plan["count"], 2);
    EXPECT_EQ(plan["kept"], 1);
    EXPECT_EQ(plan["waiting"], 1);
    // Without "day" the status alone selects. These orders carry no "total", and the summary is
    // just the count.
    const Json cancelled = call(QStringLiteral("business.deletePreview"),
                                filter(Json{{"list", "orders"}, {"status", "Cancelled"}}));
    EXPECT_EQ(cancelled["count"], 1);
    EXPECT_EQ(cancelled["summary"], "1 order");
}

TEST_F(RecordsRowsTest, DeletesOnlyWhileTheExpectedCountStillMatches) {
    const qint64 app = makeShop();
    const qint64 first = order(app, "done", now);
    order(app, "done", now);
    const Json today = filter(Json{{"list", "orders"}, {"day", "today"}});
    Json changed = today;
    // Two orders match, so 3 stands for a list that changed after the preview. The refusal is a
    // normal answer without "batch" that gives the real count, and both rows must still be there.
    changed["expected"] = 3;
    const Json refused = call(QStringLiteral("business.delete"), changed);
    EXPECT_FALSE(contractProblem("business.delete", refused));
    EXPECT_FALSE(refused.contains("batch"));
    EXPECT_EQ(refused["count"], 2);
    EXPECT_EQ(rows("app_rows", "tbl = 'web_orders'"), 2);

    // Ids alone pick the row, so the second order of the same day has to survive.
    Json one = filter(Json{{"list", "orders"}, {"ids", Json::array({first})}});
    one["expected"] = 1;
    const Json done = call(QStringLiteral("business.delete"), one);
    EXPECT_TRUE(done["batch"].is_string());
    EXPECT_EQ(done["deleted"], 1);
    // Deleted orders leave the table itself, whereas calls are checked through "deleted_at" in the
    // next test.
    EXPECT_EQ(rows("app_rows", "tbl = 'web_orders'"), 1);
    EXPECT_EQ(call(QStringLiteral("business.deletePreview"), today)["count"], 1);
}

TEST_F(RecordsRowsTest, CallsAreHiddenFromTheListsWithTheirMinutesCounted) {
    callRow(now, 90);
    callRow(now, 30);
    callRow(lastWeek, 600);
    const Json plan =
        call(QStringLiteral("business.deletePreview"), filter(Json{{"list", "calls"}, {"day", "today"}}));
    EXPECT_EQ(plan["count"], 2);
    // 90 s and 30 s make 120 s, so 2 minutes. The seconds are summed first: rounding call by call
    // would give 3 upwards or 1 downwards.
    EXPECT_EQ(plan["minutes"], 2);
    Json sent = filter(Json{{"list", "calls"}, {"day", "today"}});
    sent["expected"] = 2;
    EXPECT_EQ(call(QStringLiteral("business.delete"), sent)["deleted"], 2);
    // Only last week's call still has no "deleted_at".
    EXPECT_EQ(rows("calls", "deleted_at IS NULL"), 1);
}

TEST_F(RecordsRowsTest, BadFiltersAreRefused) {
    const struct {
        Json filter;
        const char* sentence;
    } cases[] = {
        {Json{{"list", "invoices"}}, "\"list\" must be orders, bookings or calls."},
        {Json{{"list", "calls"}, {"day", "someday"}}, "\"day\" must be today, yesterday or tomorrow."},
        {Json{{"list", "calls"}, {"from", "1 May"}}, "\"from\" must be a day (YYYY-MM-DD)."},
        {Json{{"list", "calls"}, {"ids", Json::array({"x"})}}, "\"ids\" must be a list of whole numbers."},
    };
    // Each case has one bad value and its exact sentence; the dumped filter shows which case
    // failed.
    for (const auto& each : cases)
        EXPECT_EQ(refusal(QStringLiteral("business.deletePreview"), filter(each.filter)),
                  QString::fromUtf8(each.sentence))
            << each.filter.dump();
}

TEST_F(RecordsRowsTest, OrdersAreFilteredByPaymentHandOverAndSourceWithTheirTotal) {
    const qint64 app = makeShop();
    order(app, "done", now,
          Json{{"payment", "Paid cash"}, {"type", "Collection"}, {"from", "phone"}, {"total", 12.5}});
    // This total is text, not a number, and must still add 7.25 to the sums.
    order(app, "done", now,
          Json{{"payment", "Paid card"}, {"type", "Delivery"}, {"from", "website"}, {"total", "7.25"}});
    order(app, "done", now, Json{{"type", "Dine-in"}, {"from", "just_eat"}, {"total", 30}});
    // Kept: its card payment is still going through.
    order(
        app, "done", now,
        Json{{"pay", Json{{"status", "pending"}}}, {"type", "Delivery"}, {"from", "website"}, {"total", 40}});
    // Kept: the customer still waits on it.
    order(app, "new", now, Json{{"payment", "Paid cash"}, {"type", "Collection"}, {"total", 9}});
    // "kept" includes "waiting": the first case keeps 2, of which 1 waits. Totals cover only what
    // would be deleted: 12.50 + 7.25 + 30 = 49.75, leaving out the kept 40 and 9. The order with
    // the pending payment has no "payment" text and is the one kept under both "card" and
    // "unpaid". "table" finds the "Dine-in" order.
    const struct {
        Json filter;
        qint64 count;
        qint64 kept;
        qint64 waiting;
        double total;
    } cases[] = {
        {Json{{"list", "orders"}}, 3, 2, 1, 49.75},
        {Json{{"list", "orders"}, {"payment", "cash"}}, 1, 1, 1, 12.5},
        {Json{{"list", "orders"}, {"payment", "card"}}, 1, 1, 0, 7.25},
        {Json{{"list", "orders"}, {"payment", "unpaid"}}, 1, 1, 0, 30},
        {Json{{"list", "orders"}, {"fulfilment", "delivery"}}, 1, 1, 0, 7.25},
        {Json{{"list", "orders"}, {"fulfilment", "table"}}, 1, 0, 0, 30},
        {Json{{"list", "orders"}, {"fulfilment", "collection"}}, 1, 1, 1, 12.5},
        {Json{{"list", "orders"}, {"source", "just_eat"}}, 1, 0, 0, 30},
        {Json{{"list", "orders"}, {"source", "deliveroo"}}, 0, 0, 0, 0},
    };
    for (const auto& each : cases) {
        const Json plan = call(QStringLiteral("business.deletePreview"), filter(each.filter));
        EXPECT_EQ(plan["count"], each.count) << each.filter.dump();
        EXPECT_EQ(plan["kept"], each.kept) << each.filter.dump();
        EXPECT_EQ(plan["waiting"], each.waiting) << each.filter.dump();
        EXPECT_DOUBLE_EQ(plan["total"].get<double>(), each.total) << each.filter.dump();
    }
    EXPECT_EQ(call(QStringLiteral("business.deletePreview"), filter(Json{{"list", "orders"}}))["summary"],
              "3 orders · £49.75 · 1 kept: their card payment is still going through · 1 kept: a Brenvik "
              "customer is still waiting");
    Json all = filter(Json{{"list", "orders"}});
    all["expected"] = 3;
    EXPECT_EQ(call(QStringLiteral("business.delete"), all)["deleted"], 3);
    // Five orders went in and three were deleted; the two kept ones remain although the filter
    // named every order.
    EXPECT_EQ(rows("app_rows", "tbl = 'web_orders'"), 2);
}

TEST_F(RecordsRowsTest, TheScreenCodeStaysUntilReset) {
    makeShop();
    const Json first = call(QStringLiteral("business.screen"));
    EXPECT_FALSE(contractProblem("business.screen", first));
    EXPECT_EQ(first["code"].get<std::string>().size(), 6u);
    // Reading must not make a new code: the whole answer is the same the second time.
    EXPECT_EQ(call(QStringLiteral("business.screen")), first);
    const Json reset = call(QStringLiteral("business.screen"), Json{{"reset", true}});
    EXPECT_NE(reset["code"], first["code"]);
    EXPECT_EQ(reset["url"], first["url"]);
    // The code from the reset is stored, so a plain read now gives it. The address stays the same
    // throughout.
    EXPECT_EQ(call(QStringLiteral("business.screen")), reset);
}

TEST_F(RecordsRowsTest, OrderCallbacksAreOffUntilTurnedOn) {
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(call(QStringLiteral("calls.orderCallbacks")), (Json{{"on", false}}));
    EXPECT_FALSE(contractProblem("calls.setOrderCallbacks",
                                 call(QStringLiteral("calls.setOrderCallbacks"), Json{{"on", true}})));
    EXPECT_EQ(call(QStringLiteral("calls.orderCallbacks")), (Json{{"on", true}}));
    // The text "yes" is not taken for true; the call is refused with a sentence.
    EXPECT_FALSE(refusal(QStringLiteral("calls.setOrderCallbacks"), Json{{"on", "yes"}}).isEmpty());
}

TEST_F(RecordsRowsTest, ACustomerIsCalledOnlyAboutAnOrderThatExists) {
    const qint64 app = makeShop();
    const qint64 placed = order(app, "new", now);
    const Json answer = call(QStringLiteral("orders.callCustomer"),
                             Json{{"app", app}, {"id", placed}, {"problem", "We’ve run out of Lamb"}});
    EXPECT_FALSE(contractProblem("orders.callCustomer", answer));
    // Only one order was placed, so an id 50 higher cannot exist.
    EXPECT_EQ(refusal(QStringLiteral("orders.callCustomer"),
                      Json{{"app", app}, {"id", placed + 50}, {"problem", "Late"}}),
              QStringLiteral("That order isn’t there any more."));
    // The order exists here, so the refusal is about the text: "  a " is a single letter once
    // trimmed, too little to name a problem.
    EXPECT_EQ(refusal(QStringLiteral("orders.callCustomer"),
                      Json{{"app", app}, {"id", placed}, {"problem", "  a "}}),
              QStringLiteral("Say what the problem is first."));
}

} // namespace
