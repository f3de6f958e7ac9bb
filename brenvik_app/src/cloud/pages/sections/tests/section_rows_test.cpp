/*
 * Drives the row model through a chain of updates and checks that it gets from one row list to the
 * next by row signals, with no model reset. A second test checks how blocks of cards are flattened
 * into the rows the model takes. The two helpers translate between short key lists and rows, so
 * each expectation compares plain key lists.
 */
#include "brenvik_app/src/cloud/pages/sections/section_rows.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

// The value under "v" is key plus version, so "a" with version "1" carries "a1". Passing the same
// keys with another version gives rows with the same identity but different data.
std::vector<SectionRows::Row> rowsOf(const QStringList& keys, const QString& version = QStringLiteral("1")) {
    std::vector<SectionRows::Row> rows;
    for (const QString& key : keys)
        rows.push_back({key, QStringLiteral("card"), QVariantMap{{QStringLiteral("v"), key + version}}});
    return rows;
}

QStringList keysOf(const SectionRows& model) {
    QStringList keys;
    for (int at = 0; at < model.rowCount(); ++at)
        keys << model.data(model.index(at), SectionRows::keyRole).toString();
    return keys;
}

TEST(SectionRowsModel, UpdatesChangeMoveInsertAndRemoveRowsByKeyWithoutAReset) {
    SectionRows model;
    // In Fatal mode the tester aborts the run as soon as the model's signals and its contents
    // disagree, so it checks each update below without an explicit expectation.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moves(&model, &QAbstractItemModel::rowsMoved);
    const QStringList first{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                            QStringLiteral("d")};
    model.update(rowsOf(first));
    EXPECT_EQ(keysOf(model), first);
    // Saved because the number of insert signals used for the first fill is left open; only its
    // staying the same matters next.
    const int inserted = int(inserts.count());

    // The same rows again: nothing moves.
    model.update(rowsOf(first));
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(inserts.count(), inserted);

    struct Case {
        const char* name;
        QStringList keys;
    };
    // The cases share one model and depend on their order: each starts from the rows the previous
    // one left. "reordered", for example, turns a, x, c, d into d, a, x, c.
    for (const Case& c :
         {Case{"one changed", first},
          Case{"one gone", {QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("d")}},
          Case{"one new",
               {QStringLiteral("a"), QStringLiteral("x"), QStringLiteral("c"), QStringLiteral("d")}},
          Case{"reordered",
               {QStringLiteral("d"), QStringLiteral("a"), QStringLiteral("x"), QStringLiteral("c")}},
          Case{"empty", {}}, Case{"back", first}}) {
        // The case name serves as the version, so rows that keep their key still get new data.
        model.update(rowsOf(c.keys, QString::fromLatin1(c.name)));
        EXPECT_EQ(keysOf(model), c.keys) << c.name;
        for (int at = 0; at < model.rowCount(); ++at)
            EXPECT_EQ(model.data(model.index(at), SectionRows::rowRole)
                          .toMap()
                          .value(QStringLiteral("v"))
                          .toString(),
                      c.keys[at] + QString::fromLatin1(c.name))
                << c.name;
    }
    EXPECT_EQ(resets.count(), 0);
    // Totals over all cases; how many signals one update takes is not fixed.
    EXPECT_GT(changes.count(), 0);
    EXPECT_GT(removals.count(), 0);
    EXPECT_GT(moves.count(), 0);
}

TEST(SectionRowsModel, SideBySideColumnsShareRows) {
    const QVariantMap card{{QStringLiteral("key"), QStringLiteral("order-orders-1")}};
    const QVariantMap block{
        {QStringLiteral("app"), 3},
        {QStringLiteral("hasOrders"), true},
        {QStringLiteral("sideBySide"), true},
        {QStringLiteral("columns"),
         QVariantList{QVariantMap{{QStringLiteral("groups"),
                                   QVariantList{QVariantMap{{QStringLiteral("key"), QStringLiteral("todo-3")},
                                                            {QStringLiteral("cards"), QVariantList{card}}}}}},
                      QVariantMap{{QStringLiteral("groups"),
                                   QVariantList{QVariantMap{{QStringLiteral("key"), QStringLiteral("done-3")},
                                                            {QStringLiteral("cards"), QVariantList{}}}}}}}}};
    const std::vector<SectionRows::Row> rows = SectionRows::fromBlocks({block});
    // One summary row, one row for the two headers and one for the cards. The assertion stops the
    // test before the indexing below could run past the end.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].kind, QStringLiteral("summary"));
    EXPECT_EQ(rows[1].kind, QStringLiteral("cells"));
    // Each cell adds app, slash and its own key, and a bar separates the columns.
    EXPECT_EQ(rows[1].key, QStringLiteral("3/todo-3|3/done-3"));
    // The second column has no card here, so nothing follows the bar, and its cell gets the kind
    // "none".
    EXPECT_EQ(rows[2].key, QStringLiteral("3/order-orders-1|"));
    EXPECT_EQ(rows[2].data[QStringLiteral("cells")].toList()[1].toMap()[QStringLiteral("kind")].toString(),
              QStringLiteral("none"));
}

} // namespace
} // namespace brenvik
