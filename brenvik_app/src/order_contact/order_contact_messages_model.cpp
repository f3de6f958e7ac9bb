/*
 * Turns the thread's JSON into display rows and feeds them to a QML list. Building rows is a pure
 * step that reads odd or partial JSON without failing; storing them compares keys with the rows
 * already shown, so a polled answer disturbs the list as little as it can. Whether accept buttons
 * may be pressed is kept apart from the rows, because it changes with the page's state and not
 * with the thread.
 */
#include "brenvik_app/src/order_contact/order_contact_messages_model.h"

#include "brenvik_app/src/order_contact/order_contact_words.h"
#include "platform/json/json_fields.h"

namespace brenvik {

namespace {

// "contact-message-7"; a message without a numeric id is keyed by its place in the thread.
QString contactMessageKeyOf(const Json& id, size_t index) {
    if (id.is_number())
        return QStringLiteral("contact-message-") + QString::number(platform::fields::truncatedInteger(id));
    // The place counts entries that get no row too: after a skipped entry 0, the message at 1 is
    // still "contact-message-at-1". Such a key holds while the service appends at the end.
    return QStringLiteral("contact-message-at-") + QString::number(index);
}

QString contactProposalItemName(const Json& item) {
    const Json& name = platform::fields::member(item, "name");
    // A name that is present but empty is used as it is; the id stands in for a null one.
    if (!name.is_null())
        return platform::fields::textForm(name);
    return platform::fields::textForm(platform::fields::member(item, "id"));
}

} // namespace

OrderContactMessagesModel::OrderContactMessagesModel(QObject* parent)
    : QAbstractListModel(parent) {}

std::vector<OrderContactMessagesModel::Row>
OrderContactMessagesModel::rowsOf(const Json& messages, const QString& wording, bool guestView) {
    std::vector<Row> rows;
    if (!messages.is_array())
        return rows;
    for (size_t index = 0; index < messages.size(); ++index) {
        const Json& message = messages[index];
        // Skipped entries leave no gap, so a row number is not always an index into the JSON
        // array.
        if (!message.is_object())
            continue;
        const Json& id = platform::fields::member(message, "id");
        Row row;
        row.key = contactMessageKeyOf(id, index);
        row.sender = platform::fields::textForm(platform::fields::member(message, "sender"));
        row.body = platform::fields::textForm(platform::fields::member(message, "body"));
        const Json& proposal = platform::fields::member(message, "proposal");
        if (proposal.is_object()) {
            const Json& items = platform::fields::member(proposal, "items");
            if (items.is_array()) {
                for (const Json& item : items) {
                    if (item.is_object())
                        row.itemLines << contactItemLine(wording, platform::fields::member(item, "qty"),
                                                         contactProposalItemName(item));
                }
            }
            row.totalLine = contactTotalLine(wording, platform::fields::member(proposal, "total_pence"),
                                             platform::fields::member(proposal, "delta_pence"));
            const Json& status = platform::fields::member(proposal, "status");
            // Both views see the label once a proposal is accepted and paid for. While the payment
            // is pending the guest gets the button with the "payDifference" wording, and the
            // business view gets neither label nor button.
            const bool paymentPending = status.is_string() && status.get<std::string>() == "payment_pending";
            // A proposal accepted but still waiting for its payment offers the payment, not the label.
            if (platform::fields::member(proposal, "accepted") == Json(true) && !paymentPending) {
                row.acceptedShown = true;
            } else if (guestView && id.is_number()) {
                // The numeric id is required because accepting names the message by it. Rows
                // without a button keep messageId 0 and an empty acceptKey.
                row.acceptShown = true;
                row.acceptLabel = orderContactWord(
                    paymentPending ? QStringLiteral("payDifference") : QStringLiteral("acceptSwap"), wording);
                row.messageId = platform::fields::truncatedInteger(id);
                row.acceptKey = QStringLiteral("contact-accept-") + QString::number(row.messageId);
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

void OrderContactMessagesModel::setRows(std::vector<Row> rows) {
    const size_t kept = _rows.size();
    // Old keys must be a prefix of the new ones. From 7, 8 to 7, 8, 9 keeps two rows and inserts
    // one; to 8, 9 or to 7 alone resets the list.
    bool sameKeys = rows.size() >= kept;
    for (size_t i = 0; sameKeys && i < kept; ++i)
        sameKeys = rows[i].key == _rows[i].key;
    if (!sameKeys) {
        beginResetModel();
        _rows = std::move(rows);
        endResetModel();
        return;
    }
    // Unchanged rows stay silent, so a poll that brings nothing new emits no signal here.
    for (size_t i = 0; i < kept; ++i) {
        if (rows[i] == _rows[i])
            continue;
        _rows[i] = std::move(rows[i]);
        const QModelIndex at = index(int(i));
        emit dataChanged(at, at);
    }
    if (rows.size() > kept) {
        // The last row number is inclusive: growing from 2 rows to 5 announces rows 2 to 4. The
        // announcement must come before the rows are added, as views rely on the old count until
        // then.
        beginInsertRows(QModelIndex(), int(kept), int(rows.size()) - 1);
        for (size_t i = kept; i < rows.size(); ++i)
            _rows.push_back(std::move(rows[i]));
        endInsertRows();
    }
}

void OrderContactMessagesModel::setAcceptEnabled(bool enabled) {
    if (enabled == _acceptEnabled)
        return;
    _acceptEnabled = enabled;
    // Every row may change but just in this one role. An empty list has no valid first or last
    // index to report.
    if (!_rows.empty())
        emit dataChanged(index(0), index(int(_rows.size()) - 1), {AcceptEnabledRole});
}

int OrderContactMessagesModel::rowCount(const QModelIndex& parent) const {
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant OrderContactMessagesModel::data(const QModelIndex& index, int role) const {
    // This also rejects row numbers past the end, which the unchecked subscript below depends on.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row& row = _rows[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case BodyRole:
        return row.body;
    case KeyRole:
        return row.key;
    case SenderRole:
        return row.sender;
    case ItemLinesRole:
        return row.itemLines;
    case TotalLineRole:
        return row.totalLine;
    case AcceptedShownRole:
        return row.acceptedShown;
    case AcceptShownRole:
        return row.acceptShown;
    case AcceptLabelRole:
        return row.acceptLabel;
    case AcceptKeyRole:
        return row.acceptKey;
    case AcceptEnabledRole:
        // Computed on reading, so a row without a button is never reported as enabled, whatever
        // the page's state.
        return row.acceptShown && _acceptEnabled;
    case MessageIdRole:
        return row.messageId;
    default:
        return {};
    }
}

QHash<int, QByteArray> OrderContactMessagesModel::roleNames() const {
    return {{KeyRole, "key"},
            {SenderRole, "sender"},
            {BodyRole, "body"},
            {ItemLinesRole, "itemLines"},
            {TotalLineRole, "totalLine"},
            {AcceptedShownRole, "acceptedShown"},
            {AcceptShownRole, "acceptShown"},
            {AcceptLabelRole, "acceptLabel"},
            {AcceptKeyRole, "acceptKey"},
            {AcceptEnabledRole, "acceptEnabled"},
            {MessageIdRole, "messageId"}};
}

} // namespace brenvik

#include "moc_order_contact_messages_model.cpp"
