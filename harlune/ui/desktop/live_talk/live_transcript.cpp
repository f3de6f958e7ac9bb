/*
 * Keeps the transcript's rows and tells attached views exactly which row came or changed. apply()
 * finds a segment's row through _rowOf; rows are only appended or cleared together, so the stored
 * numbers stay right.
 */
#include "harlune/ui/desktop/live_talk/live_transcript.h"

#include "harlune_ui/ui/shared/shown_text.h"

namespace harlune::desk {

LiveTranscript::LiveTranscript(QObject* parent)
    : QAbstractListModel(parent) {}

int LiveTranscript::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant LiveTranscript::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const LiveLine& line = _lines.at(index.row());
    switch (role) {
    case WhoRole:
        return line.who;
    case TextRole:
    case Qt::DisplayRole:
        return harlune::ui::shownText(line.text, kShownChars);
    default:
        return {};
    }
}

QHash<int, QByteArray> LiveTranscript::roleNames() const {
    return {{WhoRole, "who"}, {TextRole, "text"}};
}

void LiveTranscript::apply(const QString& segmentId, const QString& who, const QString& text) {
    if (const auto found = _rowOf.constFind(segmentId); found != _rowOf.cend()) {
        LiveLine& line = _lines[*found];
        // A repeated identical text ends here and causes no repaint.
        if (line.text == text)
            return;
        // The new text replaces the old one: "Hel" followed by "Hello" for one segment leaves a
        // single row reading "Hello".
        line.text = text;
        const QModelIndex changed = index(static_cast<int>(*found));
        emit dataChanged(changed, changed, {TextRole, Qt::DisplayRole});
        return;
    }
    const int row = count();
    beginInsertRows({}, row, row);
    _lines.append(LiveLine{who, text});
    _rowOf.insert(segmentId, row);
    endInsertRows();
    emit countChanged();
}

// Both containers must be emptied together, or a known segment would point at a row that is gone.
// A segment that grows afterwards returns as a new row.
void LiveTranscript::clear() {
    if (_lines.isEmpty())
        return;
    beginRemoveRows({}, 0, count() - 1);
    _lines.clear();
    _rowOf.clear();
    endRemoveRows();
    emit countChanged();
}

} // namespace harlune::desk

#include "moc_live_transcript.cpp"
