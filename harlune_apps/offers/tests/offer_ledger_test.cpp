/*
 * Checks the points ledger from both ends: what addPoints writes to a "_points" row, and what
 * pointsHistory gives back for one customer. The write tests compare the raw row text and times
 * from the database with the fixture's clock. The read tests put rows in through the fixture's
 * store helpers, damaged ones included, then look at the order, limit and owner of the entries
 * returned.
 */
#include "harlune_apps/offers/offers.h"
#include "harlune_apps/offers/tests/offers_fixture.h"
#include "platform/testing/category_messages.h"

#include <gtest/gtest.h>

namespace harlune::testing::offer_ledger_test {
namespace {

using platform::testing::runTask;

class OfferLedgerTest : public OffersTest {
protected:
    // The text, created and updated times of the newest "_points" row of app 1.
    struct Written {
        QString data;
        qint64 createdAt = 0;
        qint64 updatedAt = 0;
    };
    // Ordering by id rather than by time finds the last row written even when two rows share a
    // creation time. With no row at all it gives nullopt, which the caller must check before
    // reading.
    std::optional<Written> newestEntry() {
        const QList<DbRow> rows =
            db->select(QStringLiteral("SELECT data, created_at, updated_at FROM app_rows WHERE tbl = "
                                      "'_points' ORDER BY id DESC LIMIT 1"));
        if (rows.isEmpty())
            return std::nullopt;
        return Written{rows.first().text(QStringLiteral("data")),
                       rows.first().integer(QStringLiteral("created_at")),
                       rows.first().integer(QStringLiteral("updated_at"))};
    }
    // The Offers is a named local so that it outlives the task, which runs to its end inside
    // runTask.
    std::vector<Json> history(qint64 customer, qint64 limit) {
        Offers site = offers();
        return runTask(site.pointsHistory(customer, limit));
    }
    static std::vector<qint64> pointsOf(const std::vector<Json>& entries) {
        std::vector<qint64> points;
        for (const Json& entry : entries)
            points.push_back(entry["n"].get<qint64>());
        return points;
    }
};

TEST_F(OfferLedgerTest, AnEntryIsWrittenCompactWithItsKeysInOrderAndTheTimeOfWriting) {
    struct Case {
        const char* name;
        qint64 customer;
        QString kind;
        qint64 points;
        std::optional<qint64> order;
        std::optional<QString> note;
        const char* stored;
    };
    // Keys come in the order c, k, n, o, t. An order or note that is not given leaves its key out
    // instead of writing null.
    const Case cases[] = {
        {"earned for an order", 7, QStringLiteral("earn"), 15, 42, std::nullopt,
         R"({"c":7,"k":"earn","n":15,"o":42})"},
        {"an owner's change with a note", 7, QStringLiteral("adjust"), -20, std::nullopt,
         QStringLiteral("Sorry about the “cold” chips"),
         R"({"c":7,"k":"adjust","n":-20,"t":"Sorry about the “cold” chips"})"},
        {"both an order and a note", 12, QStringLiteral("expire"), -120, 3,
         QStringLiteral("No orders for 12 months"),
         R"({"c":12,"k":"expire","n":-120,"o":3,"t":"No orders for 12 months"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own minute, so a row left by the case before could not pass the time
        // checks.
        clock.advance(std::chrono::minutes(1));
        Offers site = offers();
        runTask(site.addPoints(c.customer, c.kind, c.points, c.order, c.note));
        const std::optional<Written> written = newestEntry();
        ASSERT_TRUE(written);
        EXPECT_EQ(written->data, QString::fromUtf8(c.stored));
        EXPECT_EQ(written->createdAt, clock.nowMs());
        EXPECT_EQ(written->updatedAt, clock.nowMs());
    }
}

TEST_F(OfferLedgerTest, NoPointsWriteNothing) {
    Offers site = offers();
    runTask(site.addPoints(7, QStringLiteral("earn"), 0, 42));
    EXPECT_TRUE(pointsRows().empty());
}

TEST_F(OfferLedgerTest, TheHistoryKeepsTheLastEntriesInRowOrderWithTheirIdAndTime) {
    std::vector<qint64> ids;
    for (qint64 n = 1; n <= 60; ++n) {
        clock.advance(std::chrono::seconds(1));
        ids.push_back(storePoints(5, "earn", n));
        storePoints(55, "earn", 1000 + n); // interleaved: another customer's rows between them
    }
    // Of entries 1 to 60 the last 50 are 11 to 60, oldest first: index 0 holds n = 11, whose id is
    // ids[10]. The limit counts this customer's rows alone; counted over all 120 interleaved rows
    // it would leave 25.
    const std::vector<Json> last = history(5, 50);
    ASSERT_EQ(last.size(), 50u);
    for (std::size_t i = 0; i < last.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(last[i]["n"], qint64(i + 11));
        EXPECT_EQ(last[i]["id"], ids[i + 10]);
        EXPECT_EQ(last[i]["c"], 5);
    }
    // The row's creation time: entry 11 was written 11 seconds after the start.
    EXPECT_EQ(last.front()["at"], clock.nowMs() - 49'000);
    // A limit above the number of entries gives them all, and 0 gives none.
    EXPECT_EQ(history(5, 100000).size(), 60u);
    EXPECT_TRUE(history(5, 0).empty());
}

TEST_F(OfferLedgerTest, TheHistoryOfACustomerHoldsNoOtherCustomersEntries) {
    // Customers whose ids begin or end with the wanted one's, a negative one, and another app's rows.
    const qint64 others[] = {12, 11, 21, 15, 55, 105, -1, 10};
    // Points of a hundred times the id show whose row slipped in: 1200 in the history of customer
    // 1 would come from customer 12.
    for (const qint64 other : others)
        storePoints(other, "earn", other * 100);
    storePoints(1, "earn", 3);
    storePoints(5, "earn", 7);
    storePoints(1, "redeem", -2, 40);
    store(QStringLiteral("_points"), Json{{"c", 1}, {"k", "earn"}, {"n", 999}}, 2);

    EXPECT_EQ(pointsOf(history(1, 100)), (std::vector<qint64>{3, -2}));
    EXPECT_EQ(pointsOf(history(5, 100)), (std::vector<qint64>{7}));
    EXPECT_EQ(pointsOf(history(-1, 100)), (std::vector<qint64>{-100}));
    EXPECT_TRUE(history(2, 100).empty());
}

TEST_F(OfferLedgerTest, DamagedAndDeletedRowsAreLeftOutOfTheHistoryWithAWarning) {
    storePoints(3, "earn", 5);
    // Edited by hand: text that starts like an entry but is no JSON, a sentence, a list, and a soft-deleted
    // entry.
    const qint64 broken = storeRawText(QStringLiteral("_points"), QStringLiteral("{\"c\":3,oops"));
    storeRawText(QStringLiteral("_points"), QStringLiteral("Customer 3 gets ten points"));
    storeRawText(QStringLiteral("_points"), QStringLiteral("[3]"));
    store(QStringLiteral("_points"), Json{{"c", 3}, {"k", "earn"}, {"n", 40}, {"_deleted", "2026-11-30"}});
    storePoints(3, "redeem", -2);

    // Listening starts after the rows are stored, so just the messages of the read are counted.
    platform::testing::CategoryMessages warnings("harlune.apps.offers", QtWarningMsg);
    const std::vector<Json> entries = history(3, 100);
    EXPECT_EQ(pointsOf(entries), (std::vector<qint64>{5, -2}));
    // The one warning names the row that starts like an entry but can't be parsed. The sentence,
    // the list and the soft-deleted entry are left out without a message.
    ASSERT_EQ(warnings.lines.size(), 1);
    EXPECT_TRUE(warnings.lines.first().contains(QString::number(broken)))
        << warnings.lines.first().toStdString();
}

} // namespace
} // namespace harlune::testing::offer_ledger_test
