/*
 * Turns the parts of a bill into list rows whose texts are worked out in advance, and moves the
 * list from one bill to the next while keeping rows that still stand for the same part. A new bill
 * first becomes a complete second set of rows, which is compared by part id with the rows on show.
 * If the shorter list matches the start of the longer one, changed rows are updated and the tail
 * grows or shrinks; otherwise the whole model is reset.
 */
#include "brenvik_app/src/cloud/pay_in_person/pay_parts_model.h"

#include "brenvik_app/src/cloud/pay_in_person/pay_page_words.h"

#include <algorithm>

namespace brenvik {

PayPartsModel::PayPartsModel(QObject* parent)
    : QAbstractListModel(parent) {}

int PayPartsModel::rowCount(const QModelIndex& parent) const {
    // The list is flat, so a valid parent, which would be a row, has no children.
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant PayPartsModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // The check above has ruled out a row outside the list, so the subscript needs no test of its
    // own.
    const Row& row = _rows[size_t(index.row())];
    switch (role) {
    case PartIdRole:
        return row.part.id;
    case KindRole:
        return row.part.kind;
    case Qt::DisplayRole:
    case LineRole:
        return row.line;
    case RefundableRole:
        return row.refundable;
    case RefundLabelRole:
        return row.refundLabel;
    case RefundKeyRole:
        return QStringLiteral("refund-part-") + row.part.id;
    case RefundMostRole:
        return row.part.refundablePence();
    case RefundMostTextRole:
        return row.refundMostText;
    default:
        return {};
    }
}

QHash<int, QByteArray> PayPartsModel::roleNames() const {
    return {{PartIdRole, "partId"},
            {KindRole, "kind"},
            {LineRole, "line"},
            {RefundableRole, "refundable"},
            {RefundLabelRole, "refundLabel"},
            {RefundKeyRole, "refundKey"},
            {RefundMostRole, "refundMost"},
            {RefundMostTextRole, "refundMostText"}};
}

PayPartsModel::Row PayPartsModel::rowOf(const BillPart& part, const QString& wording, const QString& currency,
                                        bool showRefunds) {
    Row row;
    row.part = part;
    QString line = pay_page_words::kindLabel(wording, part.kind) + QLatin1Char(' ') +
                   pay_page_words::amount(wording, part.amountPence, currency);
    // Below one penny nothing is added, so a part without tip or refund shows just its kind and
    // amount.
    if (part.tipPence >= 1)
        line += pay_page_words::word(wording, "plusTip") +
                pay_page_words::amount(wording, part.tipPence, currency);
    if (part.refundedPence >= 1)
        line += pay_page_words::word(wording, "refunded") +
                pay_page_words::amount(wording, part.refundedPence, currency);
    if (part.state != u"paid")
        line += QStringLiteral(" (") + pay_page_words::stateLabel(wording, part.state) + QLatin1Char(')');
    row.line = line;
    const qint64 rest = part.refundablePence();
    row.refundable =
        showRefunds && (part.kind == u"card" || part.kind == u"cash") && part.state == u"paid" && rest >= 1;
    // Both refund texts stay empty on other rows. The label ends in the same text that
    // RefundMostTextRole gives, so the two cannot disagree.
    if (row.refundable) {
        row.refundMostText = pay_page_words::amount(wording, rest, currency);
        row.refundLabel = pay_page_words::word(wording, "refund") +
                          pay_page_words::refundKindWord(wording, part.kind) +
                          pay_page_words::word(wording, "paymentUpTo") + row.refundMostText;
    }
    return row;
}

void PayPartsModel::show(const std::vector<BillPart>& parts, const QString& wording, const QString& currency,
                         bool showRefunds) {
    std::vector<Row> rows;
    rows.reserve(parts.size());
    for (const BillPart& part : parts)
        rows.push_back(rowOf(part, wording, currency, showRefunds));

    // The rows that stay are the leading ones whose part is the same part (same id) as before.
    const size_t common = std::min(rows.size(), _rows.size());
    size_t kept = 0;
    // With ids a, b, c on show, a new a, b, c, d keeps 3 and adds one row, while a new a, c stops
    // at 1 of 2 and takes the reset below.
    while (kept < common && rows[kept].part.id == _rows[kept].part.id)
        ++kept;
    if (kept < common) {
        // A part in the middle is another one: the order changed, so everything is new.
        beginResetModel();
        _rows = std::move(rows);
        endResetModel();
        return;
    }
    emitChanged(qsizetype(kept), rows);
}

void PayPartsModel::emitChanged(qsizetype kept, const std::vector<Row>& rows) {
    // Rows [0, kept) are the same parts: tell only those whose text or figures moved.
    for (qsizetype at = 0; at < kept; ++at) {
        if (_rows[size_t(at)] == rows[size_t(at)])
            continue;
        // Stored before the signal, because views read the new values back through data() while
        // handling it. No roles are named, which tells them that any may have changed.
        _rows[size_t(at)] = rows[size_t(at)];
        emit dataChanged(index(int(at)), index(int(at)));
    }
    const qsizetype before = qsizetype(_rows.size());
    const qsizetype after = qsizetype(rows.size());
    if (after > before) {
        // Both ends are inclusive: growing from 2 rows to 4 announces rows 2 to 3.
        beginInsertRows({}, int(before), int(after - 1));
        _rows.insert(_rows.end(), rows.begin() + before, rows.end());
        endInsertRows();
    } else if (after < before) {
        // Shrinking from 5 rows to 3 announces rows 3 to 4, and resize then drops exactly those.
        beginRemoveRows({}, int(after), int(before - 1));
        _rows.resize(size_t(after));
        endRemoveRows();
    }
}

} // namespace brenvik

#include "moc_pay_parts_model.cpp"
