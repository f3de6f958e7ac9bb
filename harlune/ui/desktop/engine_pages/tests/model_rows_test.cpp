/*
 * Checks that the list model behind the model picker takes a whole new list and reports just the
 * differences, so that a view need not be rebuilt. Lists go in through apply(), which matches rows
 * by id; signal spies count what is reported and the roles are read back for comparison. Qt's
 * model tester watches the larger tests for broken index or signal rules.
 */
#include "harlune/ui/desktop/engine_pages/model_rows.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace harlune::desk {
namespace {

// Everything but the id is the same or derived from it, so two rows made from one id are equal and
// apply() finds nothing to change in them.
ModelRow row(const char* id) {
    ModelRow made;
    made.id = QString::fromLatin1(id);
    made.name = made.id;
    made.downloadLabel = QStringLiteral("Download");
    return made;
}

QList<ModelRow> rowsOf(const QStringList& ids) {
    QList<ModelRow> rows;
    for (const QString& id : ids)
        rows.append(row(id.toLatin1().constData()));
    return rows;
}

QVariantMap itemAt(const ModelRows& model, int row) {
    return model.data(model.index(row), ModelRows::ItemRole).toMap();
}

QStringList idsOf(const ModelRows& model) {
    QStringList ids;
    for (int i = 0; i < model.rowCount(); ++i)
        ids.append(model.data(model.index(i), ModelRows::KeyRole).toString());
    return ids;
}

TEST(ModelRows, AProgressUpdateChangesOneRowOnly) {
    ModelRows model;
    // Attached before the first apply() so that it also watches the filling; a broken rule ends
    // the program at once.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QList<ModelRow> rows;
    for (int i = 0; i < 550; ++i)
        rows.append(row(QByteArray("model-" + QByteArray::number(i)).constData()));
    model.apply(rows);
    ASSERT_EQ(model.rowCount(), 550);

    // The spies are created after the first filling, so their counts start at zero for the update.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    rows[317].pulling = true;
    rows[317].progress = 0.25;
    rows[317].downloadLabel = QStringLiteral("25%");
    model.apply(rows);
    // One signal whose first and last row are both 317, out of 550 rows.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toModelIndex().row(), 317);
    EXPECT_EQ(changed.at(0).at(1).toModelIndex().row(), 317);
    EXPECT_EQ(reset.count() + inserted.count() + removed.count() + moved.count(), 0);
    EXPECT_EQ(itemAt(model, 317).value("downloadLabel").toString(), "25%");

    model.apply(rows);
    EXPECT_EQ(changed.count(), 1) << "the same facts again change nothing";
}

TEST(ModelRows, ANewListIsAppliedByKey) {
    struct Case {
        const char* name;
        QStringList before;
        QStringList after;
    };
    const Case cases[] = {
        {"insert in the middle", {"a", "b", "c"}, {"a", "x", "b", "c"}},
        {"remove", {"a", "b", "c", "d"}, {"a", "d"}},
        {"move and insert", {"a", "b", "c"}, {"c", "a", "y"}},
        {"to empty", {"a", "b"}, {}},
        {"from empty", {}, {"p", "q"}},
        {"reverse", {"a", "b", "c", "d"}, {"d", "c", "b", "a"}},
    };
    for (const Case& c : cases) {
        ModelRows model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.apply(rowsOf(c.before));
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy counted(&model, &ModelRows::countChanged);
        model.apply(rowsOf(c.after));
        EXPECT_EQ(idsOf(model), c.after) << c.name;
        EXPECT_EQ(reset.count(), 0) << c.name;
        // The signal follows the size, not the content. "Move and insert" loses b and gains y, 3
        // rows before and after, so none is sent; "remove" goes from 4 to 2 and sends one.
        EXPECT_EQ(counted.count(), c.before.size() == c.after.size() ? 0 : 1) << c.name;
    }
}

TEST(ModelRows, ItemsCarryTheRowsFacts) {
    ModelRows model;
    ModelRow made = row("gemma3:4b");
    made.fit = QStringLiteral("fits");
    made.busy = true;
    made.loadLabel = QStringLiteral("Loading…");
    model.apply({made});
    const QVariantMap item = itemAt(model, 0);
    EXPECT_EQ(item.value("id").toString(), "gemma3:4b");
    EXPECT_EQ(item.value("fit").toString(), "fits");
    EXPECT_TRUE(item.value("busy").toBool());
    EXPECT_EQ(item.value("loadLabel").toString(), "Loading…");
    // Row 1 is past the end of a list of one, and must give an invalid value.
    EXPECT_FALSE(model.data(model.index(1), ModelRows::ItemRole).isValid());
    ASSERT_NE(model.find(QStringLiteral("gemma3:4b")), nullptr);
    EXPECT_EQ(model.find(QStringLiteral("nope")), nullptr);
}

} // namespace
} // namespace harlune::desk
