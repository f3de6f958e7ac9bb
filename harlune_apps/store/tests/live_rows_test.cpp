/*
 * Checks the view of a row store that leaves out soft-deleted records, meaning those with a mark
 * in their "_deleted" field. Reads made through the view are compared with reads of the store
 * below it, while writes are expected to reach that store unchanged. The same view must hold
 * inside a transaction. Two further tests cover how a scope swaps one store for another and how
 * the highest number of a field is found.
 */
#include "harlune_apps/store/live_rows.h"
#include "harlune_apps/store/scoped_row_store.h"
#include "harlune_apps/store/tests/row_store_fixture.h"

#include <stdexcept>

using harlune::BookingScope;
using harlune::DbRow;
using harlune::LiveRows;
using harlune::RowColumn;
using harlune::RowComparison;
using harlune::RowMatch;
using harlune::RowOrder;
using harlune::RowQuery;
using harlune::RowStore;
using harlune::RowValue;
using harlune::scopedRowStore;
using harlune::testing::idsOf;
using harlune::testing::RowStoreTest;

namespace {

// An object, as opposed to the plain text marks used further down: either form must hide a record.
const QString deletedMark = QStringLiteral(R"({"at":"2024-05-01T10:00:00Z","by":"Ann","batch":"b1"})");

} // namespace

TEST_F(RowStoreTest, LiveRowsLeaveSoftDeletedRecordsOutOfQueriesAndCounts) {
    LiveRows live(store());
    const qint64 kept = add(1, "t", R"({"n":1})");
    const qint64 gone = add(1, "t", R"({"n":2})");
    const qint64 later = add(1, "t", R"({"n":3,"_deleted":""})");
    run(live.setField(1, "t", gone, "_deleted", *platform::parseJson(deletedMark), 5));

    EXPECT_EQ(idsOf(run(live.query(1, {.order = RowOrder::id}))), (QList<qint64>{kept, later}));
    EXPECT_EQ(run(live.count(1, QStringLiteral("t"))), 2);
    // Takes in the second and third ids. The view adds its own condition to the caller's filter,
    // so only the third record is left and the count is 1.
    const RowMatch fromSecond{
        .value = RowValue{.column = RowColumn::id}, .comparison = RowComparison::atLeast, .operand = gone};
    EXPECT_EQ(idsOf(run(live.query(1, {.filter = fromSecond, .order = RowOrder::id}))),
              (QList<qint64>{later}));
    EXPECT_EQ(run(live.count(1, std::nullopt, fromSecond)), 1);
    // By id too: a soft-deleted record is not found.
    EXPECT_TRUE(run(live.query(1, {.id = gone})).isEmpty());
    // The store below still has it.
    EXPECT_EQ(run(store().count(1, QStringLiteral("t"))), 3);
}

TEST_F(RowStoreTest, LiveRowsPassWritesThrough) {
    LiveRows live(store());
    const qint64 id = run(live.add(1, "t", R"({"n":1})", 3, 4));
    EXPECT_EQ(dataOf(id), R"({"n":1})");
    EXPECT_EQ(run(live.update(1, id, R"({"n":2})", {.updatedAt = 9})), 1);
    // The id exists but belongs to app 1, so nothing is changed; the data read back below still
    // has n as 2.
    EXPECT_EQ(run(live.update(2, id, R"({"n":3})")), 0);
    run(live.setField(1, "t", id, "_deleted", "x", 10));
    EXPECT_EQ(dataOf(id), R"({"n":2,"_deleted":"x"})");
    // A delete reaches soft-deleted records as well.
    EXPECT_EQ(run(live.remove(1, QStringLiteral("t"), id)), 1);
    EXPECT_EQ(rowCount(), 0);
}

TEST_F(RowStoreTest, ATransactionOfLiveRowsHandsTheActionLiveRowsInsideIt) {
    LiveRows live(store());
    const qint64 hidden = add(1, "t", R"({"_deleted":"yes"})");
    const qint64 shown = add(1, "t", "{}");
    // The action adds a marked record of its own and then queries, so the result shows whether the
    // store it was handed hides marked records too.
    auto action = [](RowStore& rows) -> QCoro::Task<QList<qint64>> {
        co_await rows.add(1, QStringLiteral("t"), QStringLiteral(R"({"_deleted":{"by":"x"}})"), 1, 1);
        RowQuery inOrder{.order = RowOrder::id};
        const QList<DbRow> found = co_await rows.query(1, std::move(inOrder));
        QList<qint64> ids;
        for (const DbRow& row : found)
            ids.append(row.integer(QStringLiteral("id")));
        co_return ids;
    };
    EXPECT_EQ(run(live.transaction(action)), QList<qint64>{shown});
    // The two records from before and the one the action added: the transaction was committed, and
    // the store below holds the hidden ones as well.
    EXPECT_EQ(rowCount(), 3);
    EXPECT_NE(dataOf(hidden), QString());

    auto failing = [](RowStore& rows) -> QCoro::Task<void> {
        // Names no table and no id. The count is still 3 afterwards, so the exception both reached
        // the caller and undid the removal.
        co_await rows.remove(1);
        throw std::runtime_error("stop");
    };
    EXPECT_THROW(run(live.transaction(failing)), std::runtime_error);
    EXPECT_EQ(rowCount(), 3);
}

TEST_F(RowStoreTest, ScopedRowStoreGivesTheScopesStandInOrTheStoreItself) {
    LiveRows standIn(store());
    LiveRows other(store());
    const BookingScope scope{{&store(), &standIn}};
    EXPECT_EQ(&scopedRowStore(store()), &store());
    EXPECT_EQ(&scopedRowStore(store(), &scope), &standIn);
    // `other` wraps the same store but is not itself in the scope, so it comes back as it is:
    // stores are matched by identity, not by what they wrap.
    EXPECT_EQ(&scopedRowStore(other, &scope), &other);
}

TEST_F(RowStoreTest, TheHighestNumberCountsOnlyWholeNumbersThatCanBeFollowed) {
    const std::pair<const char*, const char*> rows[] = {
        {"t", R"({"no":4})"},
        {"t", R"({"no":9.0})"},                 // a real, never a number given out
        {"t", R"({"no":"12"})"},                // a text
        {"t", R"({"no":-30})"},                 // below one
        {"t", R"({"no":9223372036854775807})"}, // nothing could follow it
        {"t", R"({"no":6,"_deleted":{"by":"Sam"}})"},
        {"u", R"({"no":40})"}, // another table
        {"t", R"({"other":50})"},
    };
    for (const auto& [table, data] : rows)
        add(1, QString::fromLatin1(table), QString::fromLatin1(data));
    const auto highest = [&](RowStore& from, harlune::RowFilter filter) {
        return run(from.highestNumber(1, QStringLiteral("t"), std::move(filter), QStringLiteral("no")));
    };
    LiveRows live(store());
    EXPECT_EQ(highest(store(), {}), 6); // the store itself counts deleted records
    // The 6 belongs to a soft-deleted record, so the view falls back to the 4.
    EXPECT_EQ(highest(live, {}), 4);
    // Only the record with -30 passes this filter, and a number below one does not count, so the
    // result is no value instead of -30.
    const RowMatch small{
        .value = RowValue{.key = QStringLiteral("no")}, .comparison = RowComparison::less, .operand = 0};
    EXPECT_EQ(highest(store(), small), std::nullopt);
    // App 2 exists but has no records, which also gives no value, not zero.
    EXPECT_EQ(run(store().highestNumber(2, QStringLiteral("t"), {}, QStringLiteral("no"))), std::nullopt);
    // The key is a plain field name: a path or SQL text is refused.
    EXPECT_THROW(run(store().highestNumber(1, QStringLiteral("t"), {}, QStringLiteral("no') OR 1=1 --"))),
                 harlune::RowStoreError);
}
