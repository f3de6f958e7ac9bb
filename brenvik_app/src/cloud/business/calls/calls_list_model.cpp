/*
 * Serves the loaded calls to a QML list, with the texts worked out per role from the stored row
 * each time a view asks. Wording and the current time are held beside the rows, so changing either
 * announces changed data instead of rebuilding rows. replace() empties the list and hands over to
 * append(), the one place where rows are added.
 */
#include "brenvik_app/src/cloud/business/calls/calls_list_model.h"

#include "brenvik_app/src/cloud/business/calls/call_texts.h"
#include "brenvik_app/src/cloud/business/orders/order_words.h"
#include "brenvik_app/src/views/wordmark.h"

#include <utility>

namespace brenvik {

QString callLineSubtitle(const CallRow& row, const QString& wording) {
    if (const std::optional<QString> reason = missedReason(row))
        return unansweredReasonText(*reason, wording);
    return row.line;
}

QString callLineDuration(const CallRow& row, const QString& wording) {
    // An unknown or zero length shows nothing rather than "0:00".
    if (row.durationSeconds <= 0)
        return {};
    // The digits are localised first; the result is then wrapped in U+2066 and U+2069, which open
    // and close a left-to-right isolate.
    const QString text = localDigits(wording, callDuration(row.durationSeconds));
    // "2:05" must not turn round in a right-to-left line.
    return persianWording(wording) ? QStringLiteral("\u2066") + text + QStringLiteral("\u2069") : text;
}

CallsListModel::CallsListModel(QObject* parent)
    : QAbstractListModel(parent)
    , _now(QDateTime::currentDateTime()) {}

void CallsListModel::setWording(const QString& wording) {
    if (_wording == wording)
        return;
    _wording = wording;
    // No roles are named, which tells views that all may have changed. An empty list has no first
    // or last index to report.
    if (!_rows.isEmpty())
        emit dataChanged(index(0), index(int(_rows.size()) - 1));
}

void CallsListModel::setNow(const QDateTime& now) {
    // The model does not follow the clock itself: "today" is judged by this time until the next
    // call. Of the roles, the "when" text alone depends on it.
    _now = now;
    if (!_rows.isEmpty())
        emit dataChanged(index(0), index(int(_rows.size()) - 1), {WhenRole});
}

void CallsListModel::replace(QList<CallRow> rows) {
    // An empty list would announce a removal from 0 to -1, which is not a valid range.
    if (!_rows.isEmpty()) {
        beginRemoveRows({}, 0, int(_rows.size()) - 1);
        _rows.clear();
        endRemoveRows();
    }
    append(std::move(rows));
}

void CallsListModel::append(QList<CallRow> rows) {
    if (rows.isEmpty())
        return;
    const int first = int(_rows.size());
    // The last position is inclusive: 10 calls added to 20 are announced as 20 to 29.
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    _rows.append(std::move(rows));
    endInsertRows();
}

int CallsListModel::rowCount(const QModelIndex& parent) const {
    // The list is flat, so a row has no children.
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant CallsListModel::data(const QModelIndex& index, int role) const {
    // Also turns away indexes of another model or beyond the last row, which keeps at() below
    // within range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const CallRow& row = _rows.at(index.row());
    switch (role) {
    case CallIdRole:
        return row.id;
    case KeyRole:
        // The call with id 42 has the key "call-42".
        return QStringLiteral("call-") + QString::number(row.id);
    case Qt::DisplayRole:
    case TitleRole:
        return callTitle(row, _wording);
    case SubtitleRole:
        return callLineSubtitle(row, _wording);
    case WhenRole:
        return callWhenText(row.at, _now, _wording);
    case DurationRole:
        return callLineDuration(row, _wording);
    case OutcomeRole:
        return row.outcome;
    case IconRole:
        return outcomeLook(row.outcome, _wording).icon;
    case ToneRole:
        return outcomeLook(row.outcome, _wording).tone;
    case LabelRole:
        return outcomeLook(row.outcome, _wording).label;
    default:
        return {};
    }
}

QHash<int, QByteArray> CallsListModel::roleNames() const {
    // QML delegates reach the values by these names, so a renamed entry must be renamed there too.
    return {{CallIdRole, "callId"},     {KeyRole, "key"},   {TitleRole, "title"},
            {SubtitleRole, "subtitle"}, {WhenRole, "when"}, {DurationRole, "duration"},
            {OutcomeRole, "outcome"},   {IconRole, "icon"}, {ToneRole, "tone"},
            {LabelRole, "label"}};
}

} // namespace brenvik

#include "moc_calls_list_model.cpp"
