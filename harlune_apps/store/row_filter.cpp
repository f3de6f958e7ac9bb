/*
 * Names the row enums as text, and reads and builds the filter conditions used in row queries. A
 * filter's content is reached through node(), which isAll() uses and on which notDeleted() in turn
 * bases its choice of result. The soft-delete condition is defined once here and copied into the
 * filters that need it.
 */
#include "harlune_apps/store/row_filter.h"

namespace harlune {

QString toString(RowColumn column) {
    switch (column) {
    case RowColumn::id:
        return QStringLiteral("RowColumn.id");
    case RowColumn::data:
        return QStringLiteral("RowColumn.data");
    case RowColumn::createdAt:
        return QStringLiteral("RowColumn.createdAt");
    case RowColumn::updatedAt:
        return QStringLiteral("RowColumn.updatedAt");
    }
    // Reached only by a value outside the enumerators, which gives a null QString. Without a
    // default label, compilers that check switches can report an enumerator added later.
    return {};
}

QString toString(RowComparison comparison) {
    switch (comparison) {
    case RowComparison::equal:
        return QStringLiteral("RowComparison.equal");
    case RowComparison::less:
        return QStringLiteral("RowComparison.less");
    case RowComparison::greater:
        return QStringLiteral("RowComparison.greater");
    case RowComparison::atLeast:
        return QStringLiteral("RowComparison.atLeast");
    case RowComparison::like:
        return QStringLiteral("RowComparison.like");
    case RowComparison::notLike:
        return QStringLiteral("RowComparison.notLike");
    case RowComparison::oneOf:
        return QStringLiteral("RowComparison.oneOf");
    case RowComparison::notOneOf:
        return QStringLiteral("RowComparison.notOneOf");
    }
    return {};
}

QString toString(RowOrder order) {
    switch (order) {
    case RowOrder::id:
        return QStringLiteral("RowOrder.id");
    case RowOrder::idDescending:
        return QStringLiteral("RowOrder.idDescending");
    case RowOrder::updatedDescending:
        return QStringLiteral("RowOrder.updatedDescending");
    case RowOrder::updatedThenId:
        return QStringLiteral("RowOrder.updatedThenId");
    }
    return {};
}

// Looks at the outermost alternative only: a RowAnd with an empty list also matches every row, yet
// gives false here.
bool RowFilter::isAll() const {
    return std::holds_alternative<RowAll>(node());
}

const std::variant<RowAll, RowAnd, RowAny, RowMatch>& RowFilter::node() const {
    // Static because node() returns a reference, which must stay valid for a filter that has no
    // node of its own. For other filters the reference lasts as long as some copy holds the node.
    static const RowFilterNode all{RowAll{}};
    return _node ? _node->alternatives : all.alternatives;
}

const RowMatch& softDeleteMatch() {
    // The column keeps its default, data, as the key names a field inside it.
    static const RowMatch match{
        .value = RowValue{.key = QStringLiteral("_deleted"), .orEmpty = true, .folded = false},
        .comparison = RowComparison::equal,
        .operand = QStringLiteral(""),
        .escaped = false,
    };
    return match;
}

RowFilter notDeleted(const RowFilter& filter) {
    if (filter.isAll())
        return softDeleteMatch();
    // Filtering twice is harmless: the test is then repeated in a nested RowAnd and the same rows
    // match.
    return RowAnd{{softDeleteMatch(), filter}};
}

} // namespace harlune
