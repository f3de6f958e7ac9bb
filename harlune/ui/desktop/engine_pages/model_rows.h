#pragma once

#include "harlune/ui/desktop/engine_pages/models_logic.h"

#include <QAbstractListModel>
#include <QList>

namespace harlune::desk {

// The model list's rows, told apart by id: a new list is applied as removals, moves, inserts and one
// dataChanged per row whose facts changed, so a download's progress re-draws only its own row.
class ModelRows : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        NameRole,
        SizeTextRole,
        NoteRole,
        FitRole,
        ChosenRole,
        InstalledRole,
        LoadedRole,
        PullingRole,
        ProgressRole,
        DownloadLabelRole,
        CanDownloadRole,
        BusyRole,
        LoadLabelRole,
    };

    using QAbstractListModel::QAbstractListModel;

    void apply(const QList<ModelRow>& rows);
    const QList<ModelRow>& rows() const { return _rows; }
    int count() const { return int(_rows.size()); }
    // Null when no row has the id.
    const ModelRow* find(const QString& id) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    int indexOf(const QString& id, int from) const;

    QList<ModelRow> _rows;
};

} // namespace harlune::desk
