#include "harlune_ui/ui/pages/calls/live_list.h"

#include <QSet>

namespace harlune::ui {

int LiveList::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(_entries.size());
}

QVariant LiveList::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= _entries.size())
        return {};
    const Entry& entry = _entries.at(index.row());
    if (role == ItemRole)
        return entry.second;
    if (role == KeyRole)
        return entry.first;
    return {};
}

QHash<int, QByteArray> LiveList::roleNames() const {
    return {{ItemRole, "item"}, {KeyRole, "key"}};
}

int LiveList::indexOf(const QString& key, int from) const {
    for (int i = from; i < _entries.size(); ++i) {
        if (_entries.at(i).first == key)
            return i;
    }
    return -1;
}

void LiveList::apply(const QList<Entry>& entries) {
    const int before = int(_entries.size());
    QSet<QString> wanted;
    for (const Entry& entry : entries)
        wanted.insert(entry.first);
    for (int i = int(_entries.size()) - 1; i >= 0; --i) {
        if (!wanted.contains(_entries.at(i).first)) {
            beginRemoveRows({}, i, i);
            _entries.removeAt(i);
            endRemoveRows();
        }
    }
    for (int i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries.at(i);
        const int at = indexOf(entry.first, i);
        if (at < 0) {
            beginInsertRows({}, i, i);
            _entries.insert(i, entry);
            endInsertRows();
            continue;
        }
        if (at != i) {
            beginMoveRows({}, at, at, {}, i);
            _entries.move(at, i);
            endMoveRows();
        }
        if (_entries.at(i).second != entry.second) {
            _entries[i].second = entry.second;
            emit dataChanged(index(i), index(i), {ItemRole});
        }
    }
    if (_entries.size() != before)
        emit countChanged();
}

} // namespace harlune::ui

#include "moc_live_list.cpp"
