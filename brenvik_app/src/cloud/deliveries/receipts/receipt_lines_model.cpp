/*
 * Holds the form's lines as editable texts and tells the attached views of each change. A view
 * reads through data and writes through setData by role, while the owner fills, extends and
 * shortens the list with reset, append and remove. Numbers are not checked or parsed here, so a
 * half-typed price is kept as it stands. The menu id has no role: it travels with its line and is
 * reached through lines().
 */
#include "brenvik_app/src/cloud/deliveries/receipts/receipt_lines_model.h"

namespace brenvik {

// A valid parent is one of the rows, and rows have no children in a flat list.
int ReceiptLinesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(_lines.size());
}

QVariant ReceiptLinesModel::data(const QModelIndex& index, int role) const {
    // The vector is subscripted unchecked below, so an index that is invalid, out of range or from
    // another model must stop here.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Line& line = _lines[static_cast<size_t>(index.row())];
    switch (role) {
    case QtyRole:
        return line.qty;
    case Qt::DisplayRole:
    case NameRole:
        return line.name;
    case PriceRole:
        return line.price;
    default:
        return {};
    }
}

bool ReceiptLinesModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    Line& line = _lines[static_cast<size_t>(index.row())];
    // EditRole stands for the name, and is reported as NameRole below because that is the role the
    // views know by name.
    QString* field = role == QtyRole                            ? &line.qty
                     : role == NameRole || role == Qt::EditRole ? &line.name
                     : role == PriceRole                        ? &line.price
                                                                : nullptr;
    if (!field)
        return false;
    const QString text = value.toString();
    // An unchanged text counts as success but emits nothing, so writing back the shown value
    // causes no further update.
    if (*field == text)
        return true;
    *field = text;
    emit dataChanged(index, index, {role == Qt::EditRole ? NameRole : role});
    return true;
}

Qt::ItemFlags ReceiptLinesModel::flags(const QModelIndex& index) const {
    return QAbstractListModel::flags(index) | (index.isValid() ? Qt::ItemIsEditable : Qt::NoItemFlags);
}

QHash<int, QByteArray> ReceiptLinesModel::roleNames() const {
    return {{QtyRole, "qty"}, {NameRole, "name"}, {PriceRole, "price"}};
}

void ReceiptLinesModel::reset(std::vector<Line> lines) {
    beginResetModel();
    _lines = std::move(lines);
    endResetModel();
}

void ReceiptLinesModel::append(Line line) {
    // The new row's number is the count before the insertion, and views must be told before the
    // vector changes.
    const int row = rowCount();
    beginInsertRows({}, row, row);
    _lines.push_back(std::move(line));
    endInsertRows();
}

void ReceiptLinesModel::remove(int row) {
    if (row < 0 || row >= rowCount())
        return;
    beginRemoveRows({}, row, row);
    _lines.erase(_lines.begin() + row);
    endRemoveRows();
}

} // namespace brenvik

#include "moc_receipt_lines_model.cpp"
