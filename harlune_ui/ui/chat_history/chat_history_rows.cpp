/*
 * Turns the caller's chat entries into one flat run of heading and chat lines, and serves those
 * lines to the view as a list model. historyRows filters and groups in a single pass without
 * sorting, so the entries' order decides where headings fall. ChatHistoryRows then compares each
 * new set of lines with the one it holds and announces the change either as a reset or as a range
 * of changed lines.
 */
#include "harlune_ui/ui/chat_history/chat_history_rows.h"

namespace harlune::ui {
namespace {

// Default labels supply the wording for keys, so a heading's key stays the same when its shown
// text is translated.
QString englishGroup(HistoryGroup group) {
    static const ChatHistoryLabels english;
    return groupText(group, english);
}

} // namespace

QString historyQuery(const QString& searchText) {
    return searchText.trimmed().toLower();
}

std::vector<ChatHistoryRow> historyRows(const QList<ChatHistoryEntry>& entries, const QString& searchText,
                                        const std::optional<QString>& currentId,
                                        const ChatHistoryLabels& labels, const HistoryClock& clock) {
    const QString query = historyQuery(searchText);
    std::vector<ChatHistoryRow> rows;
    // Four extra places cover one heading per group; unsorted entries can need more, and the
    // vector then grows.
    rows.reserve(std::size_t(entries.size()) + 4);
    std::optional<HistoryGroup> previous;
    // Read once, so that all lines are judged against the same moment even if midnight passes
    // during the loop.
    const QDateTime now = clock.now();
    for (const ChatHistoryEntry& entry : entries) {
        if (!query.isEmpty() && !entry.title.toLower().contains(query))
            continue;
        // A missing or invalid time becomes an invalid QDateTime, which is grouped as older and
        // gets an empty time text.
        const QDateTime local =
            entry.updatedAt && entry.updatedAt->isValid() ? clock.local(*entry.updatedAt) : QDateTime();
        const HistoryGroup group = historyGroupOf(local, now);
        // Empty before the first kept entry, so that entry always gets a heading. Filtered entries
        // never reach this point, so a group without matches shows none.
        if (group != previous) {
            ChatHistoryRow heading;
            heading.kind = ChatHistoryRow::Kind::group;
            heading.key = QStringLiteral("chat-group-") + englishGroup(group);
            heading.text = groupText(group, labels).toUpper();
            heading.accessibleName = heading.text;
            rows.push_back(std::move(heading));
            previous = group;
        }
        ChatHistoryRow row;
        row.key = QStringLiteral("conversation-") + entry.id;
        row.chatId = entry.id;
        row.text = entry.title;
        row.timeText = historyTimeTextOf(local, now, labels);
        row.current = currentId && *currentId == entry.id;
        row.accessibleName = entry.title + QStringLiteral(", ") + row.timeText;
        if (row.current)
            row.accessibleName += QStringLiteral(", ") + labels.openNow;
        rows.push_back(std::move(row));
    }
    return rows;
}

int ChatHistoryRows::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant ChatHistoryRows::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ChatHistoryRow& row = _rows.at(std::size_t(index.row()));
    switch (role) {
    case KindRole:
        return row.kind == ChatHistoryRow::Kind::group ? QStringLiteral("group") : QStringLiteral("chat");
    case KeyRole:
        return row.key;
    case ChatIdRole:
        return row.chatId;
    case Qt::DisplayRole:
    case TextRole:
        return row.text;
    case TimeTextRole:
        return row.timeText;
    case CurrentRole:
        return row.current;
    case AccessibleNameRole:
        return row.accessibleName;
    default:
        return {};
    }
}

QHash<int, QByteArray> ChatHistoryRows::roleNames() const {
    return {{KindRole, "kind"},
            {KeyRole, "key"},
            {ChatIdRole, "chatId"},
            {TextRole, "text"},
            {TimeTextRole, "timeText"},
            {CurrentRole, "current"},
            {AccessibleNameRole, "accessibleName"}};
}

void ChatHistoryRows::setRows(std::vector<ChatHistoryRow> rows) {
    // Past this check, lines of equal number differ in at least one place, so the loop below
    // always finds a first and a last.
    if (rows == _rows)
        return;
    if (rows.size() != _rows.size()) {
        beginResetModel();
        _rows = std::move(rows);
        endResetModel();
        Q_EMIT countChanged();
        return;
    }
    // Same length (a renamed chat, the clock passing midnight): only the lines that differ are told.
    std::size_t first = _rows.size();
    std::size_t last = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] == _rows[i])
            continue;
        first = std::min(first, i);
        last = i;
    }
    // Stored before the signal, because views read data() again while handling it.
    _rows = std::move(rows);
    Q_EMIT dataChanged(index(int(first)), index(int(last)));
}

} // namespace harlune::ui

#include "moc_chat_history_rows.cpp"
