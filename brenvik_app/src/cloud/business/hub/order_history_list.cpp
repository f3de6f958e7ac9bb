/*
 * Keeps the loaded orders twice, as the raw JSON and as the finished map of worded values a row
 * displays, in two vectors that share one index. append fills both through rowOf, clear empties
 * both, and setWording rebuilds the maps from the stored JSON, so a change of language needs no
 * new request. Views read the result through the row and order roles. rowOf is static and takes
 * its wording as an argument, so an order can be worded without a list.
 */
#include "brenvik_app/src/cloud/business/hub/order_history_list.h"

#include "brenvik_app/src/cloud/business/deleting/order_source_kind.h"
#include "brenvik_app/src/cloud/business/hub/order_history_words.h"
#include "brenvik_app/src/cloud/business/orders/order_words.h"
#include "platform/json/json_fields.h"

namespace brenvik {

namespace fields = platform::fields;

OrderHistoryList::OrderHistoryList(QObject* parent)
    : QAbstractListModel(parent) {}

// The list is flat: a valid parent is one of the rows, and rows have no children, so it gets 0.
int OrderHistoryList::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant OrderHistoryList::data(const QModelIndex& index, int role) const {
    // Refuses an index of another model, one past the last row and one that has a parent, so the
    // subscripts below stay inside both vectors.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const auto row = static_cast<std::size_t>(index.row());
    if (role == rowRole)
        return _rows[row];
    if (role == orderRole)
        return platform::toVariant(_orders[row]);
    return {};
}

QHash<int, QByteArray> OrderHistoryList::roleNames() const {
    return {{rowRole, "row"}, {orderRole, "order"}};
}

QVariantMap OrderHistoryList::rowAt(int index) const {
    return index >= 0 && index < count() ? _rows[static_cast<std::size_t>(index)] : QVariantMap();
}

void OrderHistoryList::append(const Json& page) {
    if (!page.is_array())
        return;
    // The objects are gathered first because beginInsertRows must be told the exact range before
    // the first row goes in. The pointers lead into page, which stays unchanged during the call.
    std::vector<const Json*> added;
    for (const Json& order : page) {
        if (order.is_object())
            added.push_back(&order);
    }
    // With nothing to add the range would end before it starts, for example first 20 and last 19.
    if (added.empty())
        return;
    const int first = count();
    // Both ends are inclusive: with 20 rows shown and 3 added the range is 20 to 22.
    beginInsertRows({}, first, first + static_cast<int>(added.size()) - 1);
    for (const Json* order : added) {
        _orders.push_back(*order);
        _rows.push_back(rowOf(_wording, *order));
    }
    endInsertRows();
    emit countChanged();
}

void OrderHistoryList::clear() {
    // An empty list has no range to remove, as count() - 1 would be -1.
    if (_orders.empty())
        return;
    beginRemoveRows({}, 0, count() - 1);
    _orders.clear();
    _rows.clear();
    endRemoveRows();
    emit countChanged();
}

void OrderHistoryList::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    // Rows keep their places and only their maps are replaced, so dataChanged for rowRole is
    // enough; the raw orders behind orderRole stay as they were.
    for (std::size_t i = 0; i < _orders.size(); ++i)
        _rows[i] = rowOf(_wording, _orders[i]);
    if (!_orders.empty())
        emit dataChanged(index(0), index(count() - 1), {rowRole});
}

QVariantMap OrderHistoryList::rowOf(const QString& wording, const Json& order) {
    const Json& id = fields::member(order, "id");
    const QString idText = fields::textForm(id);
    const bool booking = fields::member(order, "table") == Json("bookings");
    QVariantMap row;
    row[QStringLiteral("id")] = idText;
    row[QStringLiteral("key")] = QStringLiteral("history-") + idText;
    // Without a text title the id stands in: an order whose id reads 57 gets the title "#57",
    // which then passes through orderTitleWords like any other.
    const Json& title = fields::member(order, "title");
    row[QStringLiteral("title")] = orderTitleWords(
        wording,
        title.is_string() ? platform::toQString(title.get<std::string>()) : QStringLiteral("#") + idText,
        booking);
    row[QStringLiteral("table")] = fields::textForm(fields::member(order, "table"));
    row[QStringLiteral("appId")] = platform::toVariant(fields::member(order, "app_id"));
    // A type that fits no kind leaves the label and the icon as empty strings, so both keys are
    // there for every row.
    const std::optional<OrderKindPill> kind = orderKindOf(fields::textForm(fields::member(order, "type")));
    row[QStringLiteral("kind")] = kind ? orderKindLabel(wording, *kind) : QString();
    row[QStringLiteral("kindIcon")] = kind ? orderKindIcon(*kind) : QString();
    const QString status = fields::textForm(fields::member(order, "status"));
    row[QStringLiteral("status")] = status.isEmpty() ? QString() : orderStatusWord(wording, status);
    const Json& from = fields::member(order, "from");
    // The three source keys below exist only when this is true, so a view has to test it before it
    // reads them.
    row[QStringLiteral("hasSource")] = from.is_string();
    if (from.is_string()) {
        const OrderSourceKind& source =
            OrderSourceKind::fromKey(platform::toQString(from.get<std::string>()));
        row[QStringLiteral("sourceKey")] = QString::fromUtf16(source.key);
        row[QStringLiteral("sourceLabel")] = source.label(wording);
        row[QStringLiteral("sourceIcon")] = QString::fromUtf16(source.icon);
    }
    // Both pills test the same text, so at most one of them is filled, and for other receipt
    // states both stay empty.
    const QString receipt = fields::textForm(fields::member(order, "receipt"));
    row[QStringLiteral("toCheck")] =
        receipt == u"needs_look" ? OrderHistoryWords::text(QStringLiteral("toCheck"), wording) : QString();
    row[QStringLiteral("reading")] =
        receipt == u"reading" ? OrderHistoryWords::text(QStringLiteral("reading"), wording) : QString();
    const Json& created = fields::member(order, "created");
    row[QStringLiteral("created")] =
        created.is_null() ? QString() : orderCreatedWords(wording, fields::textForm(created));
    row[QStringLiteral("items")] = OrderHistoryWords::itemsLine(wording, fields::member(order, "items"));
    row[QStringLiteral("details")] =
        OrderHistoryWords::detailsLine(wording, fields::member(order, "details"));
    row[QStringLiteral("problems")] =
        OrderHistoryWords::problemsLine(wording, fields::member(order, "problems"));
    const Json& photos = fields::member(order, "photos");
    // Anything but a number counts as no photos.
    row[QStringLiteral("photos")] = photos.is_number() ? fields::truncatedInteger(photos) : 0;
    row[QStringLiteral("phone")] = orderPhoneOf(order).value_or(QString());
    // Payments are taken on orders only, by their numeric id.
    row[QStringLiteral("payable")] = id.is_number() && fields::member(order, "table") == Json("orders");
    return row;
}

} // namespace brenvik

#include "moc_order_history_list.cpp"
