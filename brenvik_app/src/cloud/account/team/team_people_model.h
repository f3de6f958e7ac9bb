#pragma once

#include "brenvik_app/src/cloud/account/team/team_records.h"
#include "brenvik_app/src/workspace.h"

#include <QAbstractListModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace brenvik {

// The rows of the team page's "People": the members, then the invitations, each in the server's order. A
// reload changes only what changed: rows whose record moved are updated in place, new ones inserted and
// gone ones removed, so the view keeps its delegates (and their place) across reloads.
class TeamPeopleModel : public QAbstractListModel {
    Q_OBJECT
    QML_NAMED_ELEMENT(TeamPeopleModel)
    QML_UNCREATABLE("made by TeamPageModel")

public:
    enum Role {
        KindRole = Qt::UserRole + 1,
        RowIdRole,
        KeyRole,
        InitialsRole,
        TitleRole,
        SubLineRole,
        RoleRole,
        RoleLabelRole,
        OwnerPillRole,
        RoleChoiceRole,
        AccessRole,
        ScreenRole,
        SectionRole,
        CallsRole,
        RingRole,
        RemoveRole,
        StateRole,
        StateLabelRole,
        CancelLabelRole,
    };

    // What the rows are seen by: the signed-in person in the workspace, and the wording.
    struct Viewer {
        Workspace workspace{};
        QString myId{};
        QString wording = QStringLiteral("en");
    };

    explicit TeamPeopleModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The lists of a load, laid over the rows shown.
    void setPeople(std::vector<TeamMember> members, std::vector<TeamInvite> invites);
    // Every row shows as it reads for this viewer.
    void setViewer(Viewer viewer);

    const std::vector<TeamMember>& members() const { return _members; }
    const std::vector<TeamInvite>& invites() const { return _invites; }
    const TeamMember* member(const QString& id) const;
    const TeamInvite* invite(const QString& id) const;

private:
    struct Row {
        bool invite = false;
        TeamMember member{};
        TeamInvite invitation{};
        QString key() const;
        bool operator==(const Row&) const = default;
    };
    QVariant memberData(const TeamMember& member, int role) const;
    QVariant inviteData(const TeamInvite& invite, int role) const;

    std::vector<Row> _rows;
    std::vector<TeamMember> _members;
    std::vector<TeamInvite> _invites;
    Viewer _viewer{};
};

} // namespace brenvik
