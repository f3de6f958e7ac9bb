/*
 * Checks how the list model turns query answers into rows, first against scripted data and then
 * against a real SQLite table. A query starts when a model is set, a setting changes or the app
 * model notifies its listeners, and its answer arrives later through the event loop with
 * rowsChanged. The tests therefore create a spy, trigger the query and then wait. Answers are
 * matched to the present rows by id, so that views keep their delegates.
 */
#include "harlune_core/data/db.h"
#include "harlune_core/testing/db_fixture.h"
#include "harlune_ui/state/local_data.h"
#include "harlune_ui/state/testing/fake_app_model.h"
#include "harlune_ui/ui/pages/calls/rows.h"
#include "harlune_ui/ui/pages/calls/tests/calls_fixture.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace harlune::ui::testing {
namespace {

class RowsTest : public ::testing::Test {
protected:
    // The table is set before any model, so the first query already has all it needs when start()
    // sets the model.
    void SetUp() override {
        model.dataService = &data;
        rows.setTable(QStringLiteral("calls"));
    }
    // Starts watching and waits for the first answer.
    void start() {
        QSignalSpy applied(&rows, &Rows::rowsChanged);
        // wait() notices only signals that arrive while it is waiting, so this relies on the
        // answer coming after setModel() has returned.
        rows.setModel(&model);
        ASSERT_TRUE(applied.wait(2000));
    }
    void answer(const QList<Json>& next) {
        data.answer = next;
        QSignalSpy applied(&rows, &Rows::rowsChanged);
        // Changing the scripted answer tells the list nothing; the notification is what makes it
        // ask again.
        model.notifyListeners();
        ASSERT_TRUE(applied.wait(2000));
    }
    QList<int> ids() const {
        QList<int> out;
        for (const Json& row : rows.rows())
            out.append(row["id"].get<int>());
        return out;
    }

    // Members are destroyed in reverse order, so the list goes first, while the model and the data
    // it uses still exist. Keep it last.
    FakeAppModel model;
    ScriptedData data;
    Rows rows;
};

TEST_F(RowsTest, AsksWithItsSettingsAndNothingForEmptyOnes) {
    rows.setWhere(QStringLiteral("deleted_at IS NULL AND direction = ?"));
    rows.setArgs({QStringLiteral("test")});
    rows.setOrderBy(QStringLiteral("id DESC"));
    start();
    ASSERT_EQ(data.asked.size(), 1) << "settings made before the first answer are one query";
    EXPECT_EQ(data.asked[0].table, QStringLiteral("calls"));
    EXPECT_EQ(data.asked[0].where, QStringLiteral("deleted_at IS NULL AND direction = ?"));
    ASSERT_TRUE(data.asked[0].args);
    EXPECT_EQ(*data.asked[0].args, QList<Json>{Json("test")});
    EXPECT_EQ(data.asked[0].orderBy, QStringLiteral("id DESC"));

    // No notification is sent here: the changed settings alone must lead to a new query. Empty
    // ones have to arrive as absent values, not as empty strings or an empty list.
    rows.setWhere({});
    rows.setArgs({});
    rows.setOrderBy({});
    QSignalSpy applied(&rows, &Rows::rowsChanged);
    ASSERT_TRUE(applied.wait(2000));
    EXPECT_FALSE(data.asked.last().where);
    EXPECT_FALSE(data.asked.last().args);
    EXPECT_FALSE(data.asked.last().orderBy);
}

struct DiffCase {
    const char* name;
    QList<int> before;
    QList<int> after;
};

class RowsDiffTest : public RowsTest, public ::testing::WithParamInterface<DiffCase> {};

// Each answer becomes inserts, removals and moves: never a reset, and rows that stay keep their index
// objects (so their delegates).
TEST_P(RowsDiffTest, AppliesTheAnswerByIdWithoutReset) {
    const DiffCase& c = GetParam();
    data.answer = rowsWithIds(c.before);
    start();
    // From here on the tester checks every signal the list sends against its contents and aborts
    // the run at the first mismatch.
    QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Persistent indexes follow their rows through moves and become invalid on removal. A row
    // taken out and put back under the same id would thus be caught, even though the final list
    // looks right.
    std::map<int, QPersistentModelIndex> kept;
    for (int i = 0; i < c.before.size(); ++i)
        kept[c.before[i]] = QPersistentModelIndex(rows.index(i));
    QSignalSpy resets(&rows, &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy counts(&rows, &Rows::countChanged);

    answer(rowsWithIds(c.after));

    EXPECT_EQ(ids(), c.after);
    EXPECT_EQ(rows.rowCount(), c.after.size());
    EXPECT_EQ(resets.count(), 0);
    // The count is reported once per answer, not once per row: going from five rows to two gives
    // one signal, and replacing {1, 2} with {7, 8} gives none.
    EXPECT_EQ(counts.count(), c.before.size() == c.after.size() ? 0 : 1);
    for (const auto& [id, index] : kept) {
        if (c.after.contains(id)) {
            ASSERT_TRUE(index.isValid()) << id;
            EXPECT_EQ(index.data(Rows::RowIdRole).toInt(), id);
            EXPECT_EQ(index.row(), c.after.indexOf(id));
        } else {
            EXPECT_FALSE(index.isValid()) << id;
        }
    }
}

// In MovedAndNew, {1, 2, 3} becomes {3, 9, 1}: row 2 goes, 9 comes in, and the index kept for id 1
// must move from row 0 to row 2. The length stays 3, so no count signal is expected.
INSTANTIATE_TEST_SUITE_P(
    Answers, RowsDiffTest,
    ::testing::Values(DiffCase{"FirstRows", {}, {3, 2, 1}}, DiffCase{"NewestOnTop", {2, 1}, {4, 3, 2, 1}},
                      DiffCase{"RemovedInTheMiddle", {5, 4, 3, 2, 1}, {5, 1}},
                      DiffCase{"AllGone", {3, 2, 1}, {}}, DiffCase{"Reversed", {1, 2, 3, 4}, {4, 3, 2, 1}},
                      DiffCase{"MovedAndNew", {1, 2, 3}, {3, 9, 1}}, DiffCase{"Replaced", {1, 2}, {7, 8}},
                      DiffCase{"Same", {3, 2, 1}, {3, 2, 1}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(RowsTest, AChangedRowIsReportedAsChangedAndOnlyThatOne) {
    data.answer = rowsWithIds({3, 2, 1});
    start();
    QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
    QList<Json> next = rowsWithIds({3, 2, 1});
    // Position 1 holds id 2. The ids and their order stay the same, so only the content differs
    // and a single dataChanged is due.
    next[1]["title"] = "renamed";
    answer(next);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 1);
    EXPECT_EQ(rows.index(1).data(Rows::RowRole).toMap().value(QStringLiteral("title")),
              QStringLiteral("renamed"));
    EXPECT_EQ(rows.get(1).value(QStringLiteral("title")), QStringLiteral("renamed"));
}

TEST_F(RowsTest, AnOlderAnswerArrivingLateIsDropped) {
    start();
    data.hold = true;
    data.answer = rowsWithIds({1}, QStringLiteral("old"));
    model.notifyListeners();
    ASSERT_TRUE(QTest::qWaitFor([&] { return data.holds.size() == 1; }, 2000));
    data.answer = rowsWithIds({2, 1}, QStringLiteral("new"));
    model.notifyListeners();
    ASSERT_TRUE(QTest::qWaitFor([&] { return data.holds.size() == 2; }, 2000));

    QSignalSpy applied(&rows, &Rows::rowsChanged);
    // The later query is answered first and its rows are taken. The earlier answer then arrives
    // and must change nothing, or the list would fall back to old data.
    data.holds[1]->wake();
    ASSERT_TRUE(applied.wait(2000));
    data.holds[0]->wake();
    // The three answers are the one from start() and the two held here. Without this wait the old
    // answer might still be on its way when the list is checked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return data.answered == 3; }, 2000));
    EXPECT_EQ(applied.count(), 1);
    EXPECT_EQ(ids(), (QList<int>{2, 1}));
    EXPECT_EQ(rows.get(0).value(QStringLiteral("title")), QStringLiteral("new"));
}

TEST_F(RowsTest, AFailedQueryLeavesTheListEmptyAndNotLoaded) {
    data.answer = rowsWithIds({2, 1});
    start();
    EXPECT_TRUE(rows.loaded());
    QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The query fails although rows are scripted. rowsChanged is still sent, which answer()
    // depends on, and loaded() is what tells a failure from a truly empty table.
    data.fails = true;
    answer(rowsWithIds({2, 1}));
    EXPECT_FALSE(rows.loaded());
    EXPECT_EQ(rows.count(), 0);
    data.fails = false;
    answer(rowsWithIds({1}));
    EXPECT_TRUE(rows.loaded());
    EXPECT_EQ(ids(), QList<int>{1});
}

TEST_F(RowsTest, WithoutAModelOrTableNothingIsAsked) {
    Rows alone;
    alone.setModel(&model);
    QCoreApplication::processEvents(); // a queued query would have been asked by now
    EXPECT_TRUE(data.asked.isEmpty());
    EXPECT_FALSE(alone.loaded());
}

// Junk answers (no ids, repeated ids, things that are not objects) still make a valid list.
TEST_F(RowsTest, RowsWithoutUsableIdsAreMatchedByPosition) {
    data.answer = rowsWithIds({1, 2});
    start();
    QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // None of these has an id of its own to match by: one has no id, two share the id 5, one is a
    // plain string and one has a null id. Each still takes up a row, so the count is 5, and the
    // string reads as an empty map.
    answer({Json{{"title", "no id"}}, Json{{"id", 5}}, Json{{"id", 5}}, Json("not a row"),
            Json{{"id", nullptr}}});
    EXPECT_EQ(rows.count(), 5);
    EXPECT_EQ(rows.get(0).value(QStringLiteral("title")), QStringLiteral("no id"));
    EXPECT_TRUE(rows.get(3).isEmpty());
    EXPECT_FALSE(rows.index(4).data(Rows::RowIdRole).isValid() &&
                 !rows.index(4).data(Rows::RowIdRole).isNull());
    // A proper answer must fully replace the odd rows, with no trace of them in the ids or the
    // order.
    answer(rowsWithIds({3, 2, 1}));
    EXPECT_EQ(ids(), (QList<int>{3, 2, 1}));
    EXPECT_EQ(rows.get(7), QVariantMap{});
}

class RowsOverSqliteTest : public harlune::testing::DataFolderTest {};

TEST_F(RowsOverSqliteTest, ReadsTheEngineTableWithItsConditionNewestFirst) {
    auto db = Db::open();
    LocalData local(*db);
    FakeAppModel model;
    model.dataService = &local;
    // The rows get the ids 1 to 4 in a fresh database, so the condition on direction picks 2 and
    // 4. No order is set on the list, which shows that newest first is the default.
    for (const char* direction : {"incoming", "test", "outgoing", "test"})
        db->insert(QStringLiteral("calls"),
                   DbRow{{QStringLiteral("direction"), QString::fromLatin1(direction)},
                         {QStringLiteral("started_at"), 1000},
                         {QStringLiteral("outcome"), QStringLiteral("Answered")}});
    Rows rows;
    rows.setTable(QStringLiteral("calls"));
    rows.setWhere(QStringLiteral("deleted_at IS NULL AND direction = ?"));
    rows.setArgs({QStringLiteral("test")});
    QSignalSpy applied(&rows, &Rows::rowsChanged);
    rows.setModel(&model);
    ASSERT_TRUE(applied.wait(2000));
    ASSERT_TRUE(rows.loaded());
    ASSERT_EQ(rows.count(), 2);
    EXPECT_EQ(rows.rows()[0]["id"].get<int>(), 4);
    EXPECT_EQ(rows.rows()[1]["id"].get<int>(), 2);

    // Once deleted_at is set, row 4 no longer meets the condition. Writing to the database does
    // not reach the list by itself, so the model has to notify.
    db->update(QStringLiteral("calls"), 4, DbRow{{QStringLiteral("deleted_at"), 5}});
    model.notifyListeners();
    ASSERT_TRUE(applied.wait(2000));
    ASSERT_EQ(rows.count(), 1);
    EXPECT_EQ(rows.rows()[0]["id"].get<int>(), 2);

    // Changing the table asks again without a notification. The failed query empties the list, so
    // rows of the former table do not stay under the new name.
    rows.setTable(QStringLiteral("no_such_table"));
    ASSERT_TRUE(applied.wait(2000));
    EXPECT_FALSE(rows.loaded());
    EXPECT_EQ(rows.count(), 0);
}

} // namespace
} // namespace harlune::ui::testing
