#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <variant>

namespace harlune {

enum class RowColumn { id, data, createdAt, updatedAt };
enum class RowComparison { equal, less, greater, atLeast, like, notLike, oneOf, notOneOf };
enum class RowOrder { id, idDescending, updatedDescending, updatedThenId };

// "RowColumn.data", "RowComparison.oneOf", ...
QString toString(RowColumn column);
QString toString(RowComparison comparison);
QString toString(RowOrder order);

// What a match compares: a top-level field of the record data when `key` is set, else a column.
struct RowValue {
    RowColumn column = RowColumn::data;
    std::optional<QString> key{};
    bool orEmpty = false; // a missing or null value counts as the empty text
    bool folded = false;  // compare lower-cased

    friend bool operator==(const RowValue&, const RowValue&) = default;
};

struct RowAll;
struct RowAnd;
struct RowAny;
struct RowMatch;
struct RowFilterNode;

// An immutable condition on records: RowAll, RowAnd, RowAny or RowMatch. Copies share one node, so passing
// filters around costs a reference count. A default filter is RowAll.
class RowFilter {
public:
    RowFilter() = default;
    RowFilter(RowAll all);
    RowFilter(RowAnd conjunction);
    RowFilter(RowAny disjunction);
    RowFilter(RowMatch match);

    bool isAll() const;
    // The node's alternatives; RowAll for a default filter.
    const std::variant<RowAll, RowAnd, RowAny, RowMatch>& node() const;

private:
    std::shared_ptr<const RowFilterNode> _node;
};

// Matches every row.
struct RowAll {};

// Holds when all its filters hold; an empty list matches every row.
struct RowAnd {
    QList<RowFilter> filters{};
};

// Holds when one of its filters holds: rows found by any of several patterns in one pass over the
// records. An empty list matches no row.
struct RowAny {
    QList<RowFilter> filters{};
};

// Compares a value with an operand: text, number or boolean; a list (QVariantList) for oneOf and notOneOf.
// `escaped` goes only with like: the operand escapes "%" and "_" with a backslash.
struct RowMatch {
    RowValue value{};
    RowComparison comparison = RowComparison::equal;
    QVariant operand{};
    bool escaped = false;
};

struct RowFilterNode {
    std::variant<RowAll, RowAnd, RowAny, RowMatch> alternatives;
};

inline RowFilter::RowFilter(RowAll all)
    : _node(std::make_shared<const RowFilterNode>(RowFilterNode{all})) {}
inline RowFilter::RowFilter(RowAnd conjunction)
    : _node(std::make_shared<const RowFilterNode>(RowFilterNode{std::move(conjunction)})) {}
inline RowFilter::RowFilter(RowAny disjunction)
    : _node(std::make_shared<const RowFilterNode>(RowFilterNode{std::move(disjunction)})) {}
inline RowFilter::RowFilter(RowMatch match)
    : _node(std::make_shared<const RowFilterNode>(RowFilterNode{std::move(match)})) {}

// The soft-delete test: a record is live when its "_deleted" is missing, null or the empty text.
const RowMatch& softDeleteMatch();

// `filter` and not soft-deleted: the soft-delete match alone for RowAll, else RowAnd of both (match first).
RowFilter notDeleted(const RowFilter& filter = {});

} // namespace harlune
