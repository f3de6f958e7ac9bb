/*
 * Checks syncRows by replaying the model's signals the way a view would. Letters supplies the rows
 * and the two callbacks, and Delegates copies the starting rows and then follows inserts,
 * removals, moves and changes on its own list. If that list ends up equal to the new rows, the
 * signals were complete, correctly indexed and sent in a usable order. The list of created keys
 * shows whether rows that stayed were wrongly remade.
 */
#include "harlune_ui/ui/shared/keyed_list_model.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

#include <vector>

namespace harlune::ui {
namespace {

struct Letter {
    QString key;
    int value = 0;
};

// Rows are letters; a row's value tells "changed" apart from "stayed".
class Letters : public KeyedListModel {
public:
    std::vector<Letter> rows;
    void set(std::vector<Letter> next) {
        // The first callback gives the key that pairs an old row with a new one, the second tells
        // whether a paired row has to be reported as changed.
        syncRows(
            rows, std::move(next), [](const Letter& row) { return row.key; },
            [](const Letter& was, const Letter& now) { return was.value != now.value; });
    }
    // One row per character, all with value 0, so going from one such list to another moves, adds
    // or drops rows but changes none.
    void set(const QString& keys) {
        std::vector<Letter> next;
        for (QChar key : keys)
            next.push_back({QString(key), 0});
        set(std::move(next));
    }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || index.row() < 0 || index.row() >= rowCount())
            return {};
        return rows[static_cast<std::size_t>(index.row())].key;
    }
};

// What a view does with the model's signals: each row a delegate made when its row was inserted, kept
// through moves, dropped on removal.
struct Delegates {
    explicit Delegates(Letters& model)
        : _model(model) {
        for (int i = 0; i < model.rowCount(); ++i)
            made.append(model.data(model.index(i), Qt::DisplayRole).toString());
        shown = made;
        // The handlers capture this without a context object, so the model must emit nothing more
        // once the Delegates is gone.
        QObject::connect(&model, &QAbstractItemModel::rowsInserted,
                         [this](const QModelIndex&, int first, int last) {
                             for (int i = first; i <= last; ++i) {
                                 // Reads the new row while the signal is handled, so the model
                                 // must already hold it at this index.
                                 const QString key = _model.data(_model.index(i), Qt::DisplayRole).toString();
                                 shown.insert(i, key);
                                 created.append(key);
                             }
                         });
        QObject::connect(
            &model, &QAbstractItemModel::rowsAboutToBeRemoved,
            [this](const QModelIndex&, int first, int last) { shown.remove(first, last - first + 1); });
        QObject::connect(&model, &QAbstractItemModel::rowsMoved,
                         [this](const QModelIndex&, int from, int, const QModelIndex&, int to) {
                             // The signal gives the target as a position before the move, and
                             // taking the row out shifts later ones down by one. Moving "a" in
                             // "abc" to the end has from 0 and to 3: "bc" is left and "a" goes in
                             // at 2. Only the first moved index is used, so this follows moves of
                             // one row.
                             const QString key = shown.takeAt(from);
                             shown.insert(to > from ? to - 1 : to, key);
                         });
        QObject::connect(
            &model, &QAbstractItemModel::dataChanged,
            [this](const QModelIndex& top, const QModelIndex&) { updated.append(shown.at(top.row())); });
    }
    QStringList made;
    QStringList shown;
    QStringList created;
    QStringList updated;

private:
    Letters& _model;
};

TEST(KeyedListModel, KeepsTheRowsThatStayAndMakesOnlyNewOnes) {
    struct Case {
        const char* what;
        QString before;
        QString after;
        QString created;
    };
    // The last column holds the keys that must be inserted anew, in order. From "abcde" to
    // "xbdaey", the rows a, b, d and e are kept, c goes, and x and y are made.
    const Case cases[] = {
        {"append", "abc", "abcd", "d"},
        {"insert in the middle", "abc", "abxc", "x"},
        {"delete in the middle", "abcd", "abd", ""},
        {"the first goes to the end", "abcde", "bcdea", ""},
        {"the last comes first", "abcde", "eabcd", ""},
        {"two swap", "abcd", "adcb", ""},
        {"reversed", "abcde", "edcba", ""},
        {"one moves while others come and go", "abcde", "xbdaey", "xy"},
        {"all new", "abc", "xyz", "xyz"},
        {"from none", "", "ab", "ab"},
        {"to none", "ab", "", ""},
        {"a key repeated after", "abc", "abca", "a"},
        {"a key repeated before", "abca", "abc", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Letters model;
        model.set(c.before);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
        Delegates view(model);
        model.set(c.after);
        EXPECT_EQ(view.shown.join(QString()), c.after);
        EXPECT_EQ(view.created.join(QString()), c.created) << "rows that stay keep their delegates";
        EXPECT_TRUE(view.updated.isEmpty());
    }
}

TEST(KeyedListModel, ReportsEachKeptRowThatChangedWhereItIsNow) {
    Letters model;
    model.set(QStringLiteral("abcd"));
    Delegates view(model);
    // "d" moves and changes, "a" stays in place and changes, "b" stays the same, "x" is new, "c" changes at
    // the end.
    model.set({{"d", 1}, {"a", 1}, {"b", 0}, {"x", 0}, {"c", 2}});
    EXPECT_EQ(view.shown.join(QString()), QStringLiteral("dabxc"));
    EXPECT_EQ(view.created, QStringList{QStringLiteral("x")});
    QStringList updated = view.updated;
    // Sorted because the order in which changes are reported does not matter here.
    updated.sort();
    EXPECT_EQ(updated, (QStringList{QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("d")}));
}

} // namespace
} // namespace harlune::ui
