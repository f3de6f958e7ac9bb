/*
 * Serves the chooser's rows to the view and keeps updates small: show() resets the model when the
 * rows differ and otherwise only announces a moved mark. The "chosen" and "last" roles are worked
 * out on reading, not stored in the rows.
 */
#include "brenvik_app/src/cloud/sign_in/onboarding_workspace_list.h"

namespace brenvik {

void WorkspaceListModel::show(std::vector<WorkspaceRow> rows, const QString& chosen) {
    if (rows != _rows) {
        const bool recount = rows.size() != _rows.size();
        beginResetModel();
        _rows = std::move(rows);
        _chosen = chosen;
        endResetModel();
        // Emitted after the reset has ended, so a handler reads the new count from a consistent
        // model.
        if (recount)
            Q_EMIT countChanged();
        return;
    }
    if (chosen == _chosen || _rows.empty())
        return;
    _chosen = chosen;
    // One range over all rows covers both the row losing the mark and the one gaining it; naming
    // ChosenRole tells the view that nothing else changed.
    Q_EMIT dataChanged(index(0), index(int(_rows.size()) - 1), {ChosenRole});
}

int WorkspaceListModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant WorkspaceListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(_rows.size()))
        return {};
    const WorkspaceRow& row = _rows[std::size_t(index.row())];
    switch (role) {
    case IdRole:
        return row.id;
    case SlugRole:
        return row.slug;
    case NameRole:
        return row.name;
    case SubtitleRole:
        return row.subtitle;
    case SuspendedRole:
        return row.suspended;
    case ChosenRole:
        return row.id == _chosen;
    case LastRole:
        // Of three rows, row 2 is the last; the row count changes only through a reset, which
        // makes views read this again.
        return index.row() == int(_rows.size()) - 1;
    default:
        return {};
    }
}

QHash<int, QByteArray> WorkspaceListModel::roleNames() const {
    return {{IdRole, "workspaceId"},    {SlugRole, "slug"},           {NameRole, "name"},
            {SubtitleRole, "subtitle"}, {SuspendedRole, "suspended"}, {ChosenRole, "chosen"},
            {LastRole, "last"}};
}

} // namespace brenvik

#include "moc_onboarding_workspace_list.cpp"
