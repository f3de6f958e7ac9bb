#include "harlune/ui/desktop/engine_pages/model_rows.h"

#include <QSet>

namespace harlune::desk {

int ModelRows::indexOf(const QString& id, int from) const {
    for (int i = from; i < _rows.size(); ++i) {
        if (_rows.at(i).id == id)
            return i;
    }
    return -1;
}

const ModelRow* ModelRows::find(const QString& id) const {
    const int at = indexOf(id, 0);
    return at < 0 ? nullptr : &_rows.at(at);
}

void ModelRows::apply(const QList<ModelRow>& rows) {
    const int before = count();
    QSet<QString> wanted;
    for (const ModelRow& row : rows)
        wanted.insert(row.id);
    for (int i = int(_rows.size()) - 1; i >= 0; --i) {
        if (!wanted.contains(_rows.at(i).id)) {
            beginRemoveRows({}, i, i);
            _rows.removeAt(i);
            endRemoveRows();
        }
    }
    for (int i = 0; i < rows.size(); ++i) {
        const ModelRow& row = rows.at(i);
        const int at = indexOf(row.id, i);
        if (at < 0) {
            beginInsertRows({}, i, i);
            _rows.insert(i, row);
            endInsertRows();
            continue;
        }
        if (at != i) {
            beginMoveRows({}, at, at, {}, i);
            _rows.move(at, i);
            endMoveRows();
        }
        if (!(_rows.at(i) == row)) {
            _rows[i] = row;
            emit dataChanged(index(i), index(i));
        }
    }
    if (count() != before)
        emit countChanged();
}

int ModelRows::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant ModelRows::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ModelRow& row = _rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return row.name;
    case IdRole:
        return row.id;
    case SizeTextRole:
        return row.sizeText;
    case NoteRole:
        return row.note;
    case FitRole:
        return row.fit;
    case ChosenRole:
        return row.chosen;
    case InstalledRole:
        return row.installed;
    case LoadedRole:
        return row.loaded;
    case PullingRole:
        return row.pulling;
    case ProgressRole:
        return row.progress;
    case DownloadLabelRole:
        return row.downloadLabel;
    case CanDownloadRole:
        return row.canDownload;
    case BusyRole:
        return row.busy;
    case LoadLabelRole:
        return row.loadLabel;
    default:
        return {};
    }
}

QHash<int, QByteArray> ModelRows::roleNames() const {
    return {
        {IdRole, "modelId"},
        {NameRole, "name"},
        {SizeTextRole, "sizeText"},
        {NoteRole, "note"},
        {FitRole, "fit"},
        {ChosenRole, "chosen"},
        {InstalledRole, "installed"},
        {LoadedRole, "loaded"},
        {PullingRole, "pulling"},
        {ProgressRole, "progress"},
        {DownloadLabelRole, "downloadLabel"},
        {CanDownloadRole, "canDownload"},
        {BusyRole, "busy"},
        {LoadLabelRole, "loadLabel"},
    };
}

} // namespace harlune::desk
