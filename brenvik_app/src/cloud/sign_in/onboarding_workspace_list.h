#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace brenvik {

// One row of the workspace chooser, worded already.
struct WorkspaceRow {
    QString id{};
    QString slug{};
    QString name{};
    QString subtitle{};
    bool suspended = false;

    bool operator==(const WorkspaceRow&) const = default;
};

// The chooser's workspaces for a ListView: a person may belong to very many, so rows are made only as they
// scroll into view. Roles: "workspaceId", "slug", "name", "subtitle", "suspended", "chosen", "last".
class WorkspaceListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        SlugRole,
        NameRole,
        SubtitleRole,
        SuspendedRole,
        ChosenRole,
        LastRole
    };

    using QAbstractListModel::QAbstractListModel;

    int count() const { return int(_rows.size()); }
    const std::vector<WorkspaceRow>& rows() const { return _rows; }
    const QString& chosen() const { return _chosen; }

    // Replaces the rows only when they differ, and marks the one with the id `chosen`.
    void show(std::vector<WorkspaceRow> rows, const QString& chosen);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    std::vector<WorkspaceRow> _rows{};
    QString _chosen{};
};

} // namespace brenvik
