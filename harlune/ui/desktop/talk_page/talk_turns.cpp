/*
 * Keeps the conversation as a flat list model that views follow row by row. A turn enters through
 * append, which hands back a key; later edits look up that key's present row and announce only the
 * roles they touch. Clearing empties the rows but lets the key counter run on, so a key from
 * before the clear can't match a newer turn.
 */
#include "harlune/ui/desktop/talk_page/talk_turns.h"

#include "harlune_ui/ui/shared/shown_text.h"
#include "platform/json/json.h"

namespace harlune::desk {

std::optional<QString> jsonText(const Json& task, const char* key) {
    if (!task.is_object())
        return std::nullopt;
    const auto found = task.find(key);
    if (found == task.end() || found->is_null())
        return std::nullopt;
    // Strings are taken out before dump, which would keep their quotes: "Bo" stays Bo, while the
    // number 5 becomes the text 5.
    if (found->is_string())
        return QString::fromStdString(found->get<std::string>());
    return QString::fromStdString(found->dump());
}

// Missing parts leave gaps rather than failing: {"to": "Bo"} gives "Call Bo: ".
QString TalkTurns::taskLine(const Json& task) {
    return QStringLiteral("Call ") + jsonText(task, "to").value_or(QString()) + QStringLiteral(": ") +
           jsonText(task, "goal").value_or(QString());
}

int TalkTurns::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant TalkTurns::data(const QModelIndex& index, int role) const {
    // Rejects indexes of another model or past the end, so the vector access below stays in
    // bounds.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Keyed& keyed = _turns[std::size_t(index.row())];
    const TalkTurn& turn = keyed.turn;
    switch (role) {
    case keyRole:
        return keyed.key;
    case whoRole:
        return turn.who;
    case Qt::DisplayRole:
    case textRole:
        return harlune::ui::shownText(turn.text, shownLimit);
    case noteRole:
        return turn.note.value_or(QString());
    case hasTaskRole:
        return turn.task.has_value();
    case taskLineRole: {
        return turn.task ? harlune::ui::shownText(taskLine(*turn.task), shownLimit) : QString();
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> TalkTurns::roleNames() const {
    return {{keyRole, "key"},   {whoRole, "who"},         {textRole, "text"},
            {noteRole, "note"}, {hasTaskRole, "hasTask"}, {taskLineRole, "taskLine"}};
}

int TalkTurns::append(TalkTurn turn) {
    const int row = count();
    // The row announced is the old count, and must be announced before the vector grows: with
    // three turns present, the new one is row 3.
    beginInsertRows({}, row, row);
    _turns.push_back(Keyed{++_lastKey, std::move(turn)});
    endInsertRows();
    emit countChanged();
    return _lastKey;
}

void TalkTurns::clear() {
    // With no turns the range below would run from 0 to -1, which is not a valid removal.
    if (_turns.empty())
        return;
    beginRemoveRows({}, 0, count() - 1);
    _turns.clear();
    endRemoveRows();
    emit countChanged();
}

int TalkTurns::rowOf(int key) const {
    // The unsigned counter is tested before it drops, so row 0 is still visited and an empty list
    // skips the loop.
    for (std::size_t row = _turns.size(); row-- > 0;) {
        if (_turns[row].key == key)
            return int(row);
    }
    return -1;
}

void TalkTurns::changed(int row, const QList<int>& roles) {
    const QModelIndex at = index(row);
    emit dataChanged(at, at, roles);
}

void TalkTurns::setText(int key, const QString& text) {
    const int row = rowOf(key);
    if (row < 0 || _turns[std::size_t(row)].turn.text == text)
        return;
    _turns[std::size_t(row)].turn.text = text;
    changed(row, {textRole, Qt::DisplayRole});
}

void TalkTurns::setNote(int key, const QString& note) {
    const int row = rowOf(key);
    if (row < 0)
        return;
    _turns[std::size_t(row)].turn.note = note;
    changed(row, {noteRole});
}

void TalkTurns::setTask(int key, std::optional<Json> task) {
    const int row = rowOf(key);
    if (row < 0)
        return;
    _turns[std::size_t(row)].turn.task = std::move(task);
    // Both roles derive from the task; passing none turns hasTask false and empties the line.
    changed(row, {hasTaskRole, taskLineRole});
}

// The pointer reaches into the vector, so use it before the next append or clear.
const TalkTurn* TalkTurns::turn(int key) const {
    const int row = rowOf(key);
    return row < 0 ? nullptr : &_turns[std::size_t(row)].turn;
}

} // namespace harlune::desk

#include "moc_talk_turns.cpp"
