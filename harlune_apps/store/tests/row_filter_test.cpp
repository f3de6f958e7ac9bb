/*
 * Pins the SQL condition and the bound values that a row filter turns into, without opening a
 * database. A filter is a single match, or an "and" or "any" list that may contain further lists;
 * whereOf writes the text and appends one argument for each placeholder. The expected texts are
 * compared character by character, so a change in spacing or brackets fails here even where the
 * meaning stays the same.
 */
#include "harlune_apps/store/sqlite_row_store.h"

#include <gtest/gtest.h>

using harlune::notDeleted;
using harlune::RowAll;
using harlune::RowAnd;
using harlune::RowAny;
using harlune::RowColumn;
using harlune::RowComparison;
using harlune::RowFilter;
using harlune::RowMatch;
using harlune::RowOrder;
using harlune::RowValue;
using harlune::SqliteRowStore;

namespace {

// Such a match binds two arguments: the JSON path made from the key, then the operand. The key
// "qty" with 2.5 gives "$.qty", 2.5.
RowMatch onField(const char* key, RowComparison comparison, QVariant operand) {
    return RowMatch{.value = RowValue{.key = QString::fromLatin1(key)},
                    .comparison = comparison,
                    .operand = std::move(operand)};
}

// A column's name is written into the SQL itself, so the match binds only its operand, or one
// value per list entry for oneOf and notOneOf.
RowMatch onColumn(RowColumn which, RowComparison comparison, QVariant operand) {
    return RowMatch{
        .value = RowValue{.column = which}, .comparison = comparison, .operand = std::move(operand)};
}

} // namespace

TEST(RowFilterSql, EachShapeGivesItsTextAndArgumentsInPlaceholderOrder) {
    // Each option adds one layer: orEmpty the coalesce, folded the lower() around it, escaped the
    // ESCAPE clause. lower() goes around the stored value, not around the placeholder. The pattern
    // is %50\%% once C++ has read it: any text containing "50%".
    const RowMatch likeName{.value = RowValue{.key = QStringLiteral("name"), .orEmpty = true, .folded = true},
                            .comparison = RowComparison::like,
                            .operand = QStringLiteral("%50\\%%"),
                            .escaped = true};
    // An empty "and" is true and an empty "any" is false, so either can stand inside a larger
    // condition without breaking its syntax. SQLite accepts an empty IN list, which matches
    // nothing. "folded only" names no comparison and gets "=", the default. notDeleted drops a
    // default filter entirely, but keeps an empty "and" as 1 = 1.
    const struct {
        const char* name;
        RowFilter filter;
        QString sql;
        // In the order of the question marks from left to right, through nested lists too: an id
        // match followed by an "any" of a field and a column gives 4, "$.a", 1, "%x%".
        QVariantList arguments;
    } cases[] = {
        {"all", RowFilter(), "1 = 1", {}},
        {"all, spelled out", RowAll{}, "1 = 1", {}},
        {"empty and", RowAnd{}, "1 = 1", {}},
        {"empty any", RowAny{}, "1 = 0", {}},
        {"any of two inside and",
         RowAnd{{onColumn(RowColumn::id, RowComparison::greater, 4),
                 RowAny{{onField("a", RowComparison::equal, 1),
                         onColumn(RowColumn::data, RowComparison::like, "%x%")}}}},
         "(id > ? AND (json_extract(data, ?) = ? OR data LIKE ?))",
         {4, "$.a", 1, "%x%"}},
        {"column id", onColumn(RowColumn::id, RowComparison::equal, 7), "id = ?", {7}},
        {"column data", onColumn(RowColumn::data, RowComparison::notLike, "%x%"), "data NOT LIKE ?", {"%x%"}},
        {"created window start",
         onColumn(RowColumn::createdAt, RowComparison::atLeast, 100),
         "created_at >= ?",
         {100}},
        {"updated before", onColumn(RowColumn::updatedAt, RowComparison::less, 5), "updated_at < ?", {5}},
        {"field greater",
         onField("qty", RowComparison::greater, 2.5),
         "json_extract(data, ?) > ?",
         {"$.qty", 2.5}},
        {"field boolean",
         onField("paid", RowComparison::equal, true),
         "json_extract(data, ?) = ?",
         {"$.paid", true}},
        {"folded, or empty, escaped like",
         likeName,
         "lower(coalesce(json_extract(data, ?), '')) LIKE ? ESCAPE '\\'",
         {"$.name", "%50\\%%"}},
        {"folded only",
         RowMatch{.value = RowValue{.key = QStringLiteral("n"), .folded = true},
                  .operand = QStringLiteral("a")},
         "lower(json_extract(data, ?)) = ?",
         {"$.n", "a"}},
        {"one of",
         onField("status", RowComparison::oneOf, QVariantList{"new", "paid"}),
         "json_extract(data, ?) IN (?, ?)",
         {"$.status", "new", "paid"}},
        {"one of nothing",
         onField("status", RowComparison::oneOf, QVariantList{}),
         "json_extract(data, ?) IN ()",
         {"$.status"}},
        {"not one of",
         onColumn(RowColumn::id, RowComparison::notOneOf, QVariantList{3, 4, 5}),
         "id NOT IN (?, ?, ?)",
         {3, 4, 5}},
        {"and of two",
         RowAnd{{onField("a", RowComparison::equal, 1), onColumn(RowColumn::id, RowComparison::less, 9)}},
         "(json_extract(data, ?) = ? AND id < ?)",
         {"$.a", 1, 9}},
        {"nested and",
         RowAnd{{onField("a", RowComparison::equal, 1),
                 RowAnd{{onField("b", RowComparison::equal, 2), RowAnd{},
                         onField("c", RowComparison::equal, 3)}},
                 onColumn(RowColumn::id, RowComparison::greater, 4)}},
         "(json_extract(data, ?) = ? AND (json_extract(data, ?) = ? AND 1 = 1 AND json_extract(data, ?) = ?) "
         "AND "
         "id > ?)",
         {"$.a", 1, "$.b", 2, "$.c", 3, 4}},
        {"not deleted alone",
         notDeleted(RowFilter()),
         "coalesce(json_extract(data, ?), '') = ?",
         {"$._deleted", ""}},
        {"not deleted and a filter",
         notDeleted(onColumn(RowColumn::id, RowComparison::greater, 3)),
         "(coalesce(json_extract(data, ?), '') = ? AND id > ?)",
         {"$._deleted", "", 3}},
        {"not deleted of an empty and",
         notDeleted(RowAnd{}),
         "(coalesce(json_extract(data, ?), '') = ? AND 1 = 1)",
         {"$._deleted", ""}},
    };
    for (const auto& c : cases) {
        // The cases share one loop, so the name is what tells a failure's case apart.
        SCOPED_TRACE(c.name);
        // Starts with a value in the list, so that a whereOf that cleared or replaced it would
        // fail.
        QVariantList arguments{QStringLiteral("before")};
        EXPECT_EQ(SqliteRowStore::whereOf(c.filter, arguments), c.sql);
        // Appended after what the list held already.
        EXPECT_EQ(arguments, QVariantList{QStringLiteral("before")} + c.arguments);
    }
}

TEST(RowFilterSql, EnumerationsReadAsTypeDotValue) {
    // The type's name comes before the value's, so a printed text also shows which enumeration it
    // belongs to.
    EXPECT_EQ(harlune::toString(RowColumn::data), "RowColumn.data");
    EXPECT_EQ(harlune::toString(RowColumn::createdAt), "RowColumn.createdAt");
    EXPECT_EQ(harlune::toString(RowComparison::notOneOf), "RowComparison.notOneOf");
    EXPECT_EQ(harlune::toString(RowOrder::updatedThenId), "RowOrder.updatedThenId");
}
