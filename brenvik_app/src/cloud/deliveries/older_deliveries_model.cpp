/*
 * Serves finished deliveries to a QML list as a flat model that grows at its end. append adds a
 * batch below the rows already there, and data builds each line of text on request from the
 * delivery and the current wording, so a new wording needs only a change signal.
 */
#include "brenvik_app/src/cloud/deliveries/older_deliveries_model.h"

#include "brenvik_app/src/cloud/deliveries/delivery_rules.h"
#include "brenvik_app/src/cloud/deliveries/older_deliveries_words.h"

namespace brenvik {

namespace older_words = older_deliveries_words;

int OlderDeliveriesModel::rowCount(const QModelIndex& parent) const {
    // Rows have no children, so a valid parent answers 0.
    return parent.isValid() ? 0 : int(_deliveries.size());
}

QVariant OlderDeliveriesModel::data(const QModelIndex& index, int role) const {
    // Rejects rows outside the list before the unchecked subscript below.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Delivery& delivery = _deliveries[std::size_t(index.row())];
    switch (role) {
    case keyRole:
        return QStringLiteral("older-") + deliveryIdText(delivery);
    case Qt::DisplayRole:
    case titleRole:
        return older_words::titleLine(delivery, _wording);
    case placeRole:
        return older_words::placeLine(delivery);
    case finishedRole:
        return older_words::finishedLine(delivery, _wording);
    default:
        return {};
    }
}

QHash<int, QByteArray> OlderDeliveriesModel::roleNames() const {
    return {{keyRole, "key"}, {titleRole, "title"}, {placeRole, "place"}, {finishedRole, "finished"}};
}

void OlderDeliveriesModel::append(std::vector<Delivery> deliveries) {
    // An empty batch would announce a last row before the first, which beginInsertRows does not
    // allow.
    if (deliveries.empty())
        return;
    const int first = int(_deliveries.size());
    // The last row is inclusive: with 3 rows held and 2 added, rows 3 to 4 are announced.
    beginInsertRows({}, first, first + int(deliveries.size()) - 1);
    for (Delivery& delivery : deliveries)
        _deliveries.push_back(std::move(delivery));
    endInsertRows();
}

void OlderDeliveriesModel::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    // Naming no roles makes views read all of them again; an empty model has no valid index to
    // send.
    if (!_deliveries.empty())
        emit dataChanged(index(0), index(int(_deliveries.size()) - 1));
}

} // namespace brenvik

#include "moc_older_deliveries_model.cpp"
