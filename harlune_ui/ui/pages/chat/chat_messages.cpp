/*
 * Keeps a chat's messages as rows of a list model, each with a key that stays the same when rows
 * move or their content changes. Changes go through insertBefore(), setContent(), removeAt() and
 * replace(), which pair each edit with the signals views rely on. Headers and time texts are not
 * stored but worked out on reading, so a change that affects them must announce the role.
 */
#include "harlune_ui/ui/pages/chat/chat_messages.h"

#include "harlune_ui/ui/pages/chat/message_time.h"
#include "harlune_ui/ui/shared/shown_text.h"
#include "platform/async/clock.h"

#include <QStringList>

namespace harlune::ui {

namespace {

bool isOwners(const ChatMessage& message) {
    return message.role() == QStringLiteral("user");
}

} // namespace

ChatMessages::ChatMessages(QObject* parent)
    : QAbstractListModel(parent) {}

int ChatMessages::rowCount(const QModelIndex& parent) const {
    // A flat list: rows have no children, so a valid parent has none to count.
    return parent.isValid() ? 0 : count();
}

QHash<int, QByteArray> ChatMessages::roleNames() const {
    return {{RoleRole, "role"},     {ContentRole, "content"}, {KeyRole, "key"},   {TimeTextRole, "timeText"},
            {HeaderRole, "header"}, {ImagesRole, "images"},   {MineRole, "mine"}, {ShownRole, "shown"}};
}

QVariant ChatMessages::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= count())
        return {};
    const Row& row = _rows.at(index.row());
    switch (role) {
    case RoleRole:
        return row.message.role();
    case ContentRole:
    case Qt::DisplayRole:
        return row.message.content();
    case KeyRole:
        return row.key;
    case TimeTextRole:
        return timeTextAt(index.row());
    case HeaderRole:
        return headerAt(index.row());
    case ImagesRole: {
        QStringList sources;
        // The images are taken as base64 text already; only the prefix is added.
        for (const QString& image : row.message.images())
            sources.append(QStringLiteral("data:image;base64,") + image);
        return sources;
    }
    case MineRole:
        return isOwners(row.message);
    case ShownRole:
        return shownText(row.message.content(), shownLongest);
    default:
        return {};
    }
}

// True where a header belongs: on every user message, on the first row, and where an answer
// begins. For user, assistant, tool, assistant the results are true, true, false, false, since a
// row after an assistant or tool row continues the same answer.
bool ChatMessages::headerAt(int row) const {
    if (row < 0 || row >= count())
        return false;
    if (isOwners(_rows.at(row).message))
        return true;
    if (row == 0)
        return true;
    const QString& before = _rows.at(row - 1).message.role();
    return before != QStringLiteral("assistant") && before != QStringLiteral("tool");
}

QString ChatMessages::timeTextAt(int row) const {
    // A row without a time gives an empty text.
    if (row < 0 || row >= count() || !_rows.at(row).time)
        return {};
    const platform::Clock& clock = _clock ? *_clock : platform::systemClock();
    return messageTimeText(*_rows.at(row).time, QDateTime::fromMSecsSinceEpoch(clock.nowMs()), _labels);
}

ChatMessages::Row ChatMessages::made(const ChatMessage& message, std::optional<QDateTime> time) {
    // The counter only rises and replace() does not reset it, so a key from before a clear()
    // cannot match a later row.
    return Row{message, QStringLiteral("m%1").arg(_nextKey++), std::move(time)};
}

void ChatMessages::headerMayHaveChanged(int row) {
    // Callers may pass the row past the end, as after an append; there is nothing to announce
    // then.
    if (row < 0 || row >= count())
        return;
    const QModelIndex at = index(row);
    Q_EMIT dataChanged(at, at, {HeaderRole});
}

QString ChatMessages::append(const ChatMessage& message, std::optional<QDateTime> time) {
    return insertBefore(count(), message, std::move(time));
}

QString ChatMessages::insertBefore(int row, const ChatMessage& message, std::optional<QDateTime> time) {
    // A row out of range means the end, so this never fails.
    if (row < 0 || row > count())
        row = count();
    // Views require the begin call before the list changes and the end call after it.
    beginInsertRows({}, row, row);
    _rows.insert(row, made(message, std::move(time)));
    endInsertRows();
    // Whether the next row opens an answer depends on the row before it.
    headerMayHaveChanged(row + 1);
    Q_EMIT countChanged();
    return _rows.at(row).key;
}

bool ChatMessages::setContent(int row, const QString& content) {
    if (row < 0 || row >= count())
        return false;
    Row& changed = _rows[row];
    // Unchanged content still counts as success, but no signal makes views redraw.
    if (changed.message.content() == content)
        return true;
    // Only the content differs: role and images are carried over, and the row's key and time stay.
    changed.message = ChatMessage(changed.message.role(), content, changed.message.images());
    const QModelIndex at = index(row);
    Q_EMIT dataChanged(at, at, {ContentRole, Qt::DisplayRole, ShownRole});
    return true;
}

bool ChatMessages::setContent(const QString& key, const QString& content) {
    // An unknown key gives row -1, which the other form refuses with false.
    return setContent(rowOf(key), content);
}

bool ChatMessages::removeAt(int row) {
    if (row < 0 || row >= count())
        return false;
    beginRemoveRows({}, row, row);
    _rows.removeAt(row);
    endRemoveRows();
    // The row that followed has moved up to this number and has a new predecessor: with a user
    // message removed from between two assistant rows, the second loses its header.
    headerMayHaveChanged(row);
    Q_EMIT countChanged();
    return true;
}

void ChatMessages::clear() {
    replace({});
}

// Every message gets a new key, even one that was there before. Times are matched by position;
// messages beyond the end of `times` have none.
void ChatMessages::replace(const QList<ChatMessage>& messages, const QList<std::optional<QDateTime>>& times) {
    beginResetModel();
    _rows.clear();
    _rows.reserve(messages.size());
    for (qsizetype i = 0; i < messages.size(); ++i)
        _rows.append(made(messages.at(i), i < times.size() ? times.at(i) : std::nullopt));
    endResetModel();
    Q_EMIT countChanged();
}

QList<ChatMessage> ChatMessages::messages() const {
    QList<ChatMessage> out;
    out.reserve(_rows.size());
    for (const Row& row : _rows)
        out.append(row.message);
    return out;
}

int ChatMessages::rowOf(const QString& key) const {
    // The row being streamed is almost always the last: search from the end.
    for (qsizetype i = _rows.size() - 1; i >= 0; --i) {
        if (_rows.at(i).key == key)
            return static_cast<int>(i);
    }
    return -1;
}

void ChatMessages::setLabels(const ChatLabels& labels) {
    _labels = labels;
    // An empty list has no first or last index to name in the signal.
    if (!_rows.isEmpty())
        Q_EMIT dataChanged(index(0), index(count() - 1), {TimeTextRole});
}

// The pointer is kept, not owned: the clock must outlive its use here. Null returns to the system
// clock.
void ChatMessages::setClock(const platform::Clock* clock) {
    _clock = clock;
    if (!_rows.isEmpty())
        Q_EMIT dataChanged(index(0), index(count() - 1), {TimeTextRole});
}

} // namespace harlune::ui

#include "moc_chat_messages.cpp"
