/*
 * Shows a conversation to a list view with the last message at row 0, while the messages are
 * stored in the order they were given. Rows and stored ("kept") positions therefore run in
 * opposite directions, and the row signals convert between them. A new list is matched to the held
 * one by id and applied as removals, insertions and single-row changes, so the view keeps the rows
 * that stay. Display texts are worked out when a role is read, which is why a change of wording or
 * of the playing message needs only a change signal.
 */
#include "brenvik_app/src/cloud/drivers/chat/chat_bubbles_model.h"

#include "brenvik_app/src/cloud/drivers/chat/chat_page_words.h"

#include <QHash>

#include <iterator>
#include <utility>

namespace brenvik {

ChatBubblesModel::ChatBubblesModel(QObject* parent)
    : QAbstractListModel(parent) {}

int ChatBubblesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(_messages.size());
}

// With three messages, row 0 is position 2 and row 2 is position 0. The row is not checked here,
// so callers must pass one from 0 to the count minus 1.
const ChatMessage& ChatBubblesModel::atRow(int row) const {
    return _messages[_messages.size() - 1 - static_cast<std::size_t>(row)];
}

QVariant ChatBubblesModel::data(const QModelIndex& index, int role) const {
    // Rejects indexes that are out of range or belong to another model, which is what makes the
    // unchecked lookup below valid.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ChatMessage& message = atRow(index.row());
    switch (role) {
    case messageIdRole:
        return message.id;
    case idTextRole:
        return QString::number(message.id);
    case mineRole:
        return mine(message);
    case senderLineRole:
        // A name appears only on a message that is neither mine nor the driver's and that carries
        // a sender.
        if (mine(message) || message.fromDriver || !message.sender)
            return QString();
        return *message.sender;
    case orderCardRole:
        return message.order ? chat_page_words::orderCard(*message.order, _wording) : QString();
    case isVoiceRole:
        return message.kind == u"voice";
    case kindRole:
        return message.kind;
    case voiceLineRole:
        return message.kind == u"voice" ? chat_page_words::voiceLine(message.voiceMs.value_or(0), _wording)
                                        : QString();
    case playingRole:
        return _playing && *_playing == message.id;
    case bodyRole:
        return message.body;
    case bodyRightToLeftRole:
        return chat_page_words::textIsRightToLeft(message.body);
    case statusLineRole:
        // The line is relative to the moment of the read; _now, when set, replaces the system
        // clock.
        return chat_page_words::statusLine(message, mine(message),
                                           _now ? _now() : QDateTime::currentDateTime(), _wording);
    case reportKindRole:
        return mine(message) ? QString() : _reportKind;
    default:
        return {};
    }
}

QHash<int, QByteArray> ChatBubblesModel::roleNames() const {
    return {{messageIdRole, "messageId"},
            {idTextRole, "idText"},
            {mineRole, "mine"},
            {senderLineRole, "senderLine"},
            {orderCardRole, "orderCard"},
            {isVoiceRole, "isVoice"},
            {kindRole, "kind"},
            {voiceLineRole, "voiceLine"},
            {playingRole, "playing"},
            {bodyRole, "body"},
            {bodyRightToLeftRole, "bodyRightToLeft"},
            {statusLineRole, "statusLine"},
            {reportKindRole, "reportKind"}};
}

void ChatBubblesModel::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    // Naming no roles makes views read all of them again. An empty list has no valid first or last
    // index to report.
    if (!_messages.empty())
        emit dataChanged(index(0), index(rowCount() - 1));
}

// Scans from the oldest message and returns a row, not a position: in 5, 7, 9 the id 5 gives row
// 2. An unknown id gives -1.
int ChatBubblesModel::rowOf(qint64 id) const {
    for (std::size_t kept = 0; kept < _messages.size(); ++kept) {
        if (_messages[kept].id == id)
            return static_cast<int>(_messages.size() - 1 - kept);
    }
    return -1;
}

void ChatBubblesModel::setPlaying(std::optional<qint64> id) {
    if (id == _playing)
        return;
    // The new id is stored before the signals, so a view that reads back at once sees the new
    // state. Moving from 7 to 9 signals both rows. An id not in the list is still remembered and
    // marks its message as playing if that arrives later.
    const std::optional<qint64> before = std::exchange(_playing, id);
    for (const std::optional<qint64>& one : {before, id}) {
        if (!one)
            continue;
        const int row = rowOf(*one);
        if (row >= 0)
            emit dataChanged(index(row), index(row), {playingRole});
    }
}

void ChatBubblesModel::changedRow(qsizetype kept, const QList<int>& roles) {
    const int row = static_cast<int>(static_cast<qsizetype>(_messages.size()) - 1 - kept);
    emit dataChanged(index(row), index(row), roles);
}

// Both ends are inclusive positions, and they swap when turned into rows: of five messages,
// positions 1 to 2 are rows 2 to 3. The rows must be worked out from the count before the erase.
void ChatBubblesModel::removeKept(qsizetype first, qsizetype last) {
    const qsizetype count = static_cast<qsizetype>(_messages.size());
    beginRemoveRows(QModelIndex(), static_cast<int>(count - 1 - last), static_cast<int>(count - 1 - first));
    _messages.erase(_messages.begin() + first, _messages.begin() + last + 1);
    endRemoveRows();
}

void ChatBubblesModel::insertKept(qsizetype at, std::vector<ChatMessage> added) {
    if (added.empty())
        return;
    // Kept positions at and after `at` are rows 0 .. count - 1 - at; the new ones go right after them.
    const qsizetype count = static_cast<qsizetype>(_messages.size());
    // Adding two messages at the end of three gives row 0, so they become rows 0 to 1; adding at
    // position 0 gives row 3, below all the others.
    const qsizetype row = count - at;
    beginInsertRows(QModelIndex(), static_cast<int>(row), static_cast<int>(row + std::ssize(added) - 1));
    _messages.insert(_messages.begin() + at, std::make_move_iterator(added.begin()),
                     std::make_move_iterator(added.end()));
    endInsertRows();
}

void ChatBubblesModel::setMessages(std::vector<ChatMessage> messages) {
    QHash<qint64, qsizetype> wanted;
    wanted.reserve(static_cast<qsizetype>(messages.size()));
    // If an id is repeated, its last position wins.
    for (qsizetype at = 0; at < std::ssize(messages); ++at)
        wanted.insert(messages[static_cast<std::size_t>(at)].id, at);

    // Keep the old messages that stay in the same relative order; take the others out, a run at a time from
    // the end so that the kept positions before the run do not move.
    std::vector<bool> keep(_messages.size(), false);
    // Starts at -1 so that position 0 qualifies. Going from 1, 2, 3 to 1, 3, 2 keeps 1 and 2 (new
    // positions 0 and 2) and drops 3, whose position 1 is not past 2; the merge below inserts it
    // again.
    qsizetype lastWanted = -1;
    for (std::size_t kept = 0; kept < _messages.size(); ++kept) {
        const auto found = wanted.constFind(_messages[kept].id);
        if (found != wanted.cend() && *found > lastWanted) {
            keep[kept] = true;
            lastWanted = *found;
        }
    }
    for (qsizetype kept = std::ssize(_messages) - 1; kept >= 0;) {
        if (keep[static_cast<std::size_t>(kept)]) {
            --kept;
            continue;
        }
        // Widens the run back to its first unwanted message, so that neighbours go in one removal.
        qsizetype first = kept;
        while (first > 0 && !keep[static_cast<std::size_t>(first - 1)])
            --first;
        removeKept(first, kept);
        kept = first - 1;
    }

    // What is left is a subsequence of the new list: insert the runs between, update the kept ones that
    // changed.
    qsizetype at = 0;
    std::size_t next = 0;
    while (next < messages.size()) {
        if (at < std::ssize(_messages) && _messages[static_cast<std::size_t>(at)].id == messages[next].id) {
            // Equal messages emit nothing, so reloading an unchanged list leaves the view alone.
            if (!(_messages[static_cast<std::size_t>(at)] == messages[next])) {
                _messages[static_cast<std::size_t>(at)] = std::move(messages[next]);
                changedRow(at);
            }
            ++at;
            ++next;
            continue;
        }
        std::vector<ChatMessage> run;
        const qint64 stop = at < std::ssize(_messages) ? _messages[static_cast<std::size_t>(at)].id : 0;
        // Tells whether a kept message is left to stop at. Without one, the 0 in stop is ignored
        // and the run takes the rest of the list: holding 1, 2 and given 1, 2, 3, the run is just
        // 3 and lands at row 0.
        const bool bounded = at < std::ssize(_messages);
        while (next < messages.size() && !(bounded && messages[next].id == stop))
            run.push_back(std::move(messages[next++]));
        // The size is taken first because the run is moved away in the call; at then steps over
        // the new messages to the same kept one.
        const qsizetype added = std::ssize(run);
        insertKept(at, std::move(run));
        at += added;
    }
    // Only a list that repeats an id can leave kept messages unmatched.
    if (at < std::ssize(_messages))
        removeKept(at, std::ssize(_messages) - 1);
}

} // namespace brenvik

#include "moc_chat_bubbles_model.cpp"
