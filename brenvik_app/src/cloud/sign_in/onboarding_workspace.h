#pragma once

#include "brenvik_app/src/cloud/invitations.h"
#include "brenvik_app/src/cloud/me.h"
#include "brenvik_app/src/cloud/sign_in/onboarding_screen.h"
#include "brenvik_app/src/cloud/sign_in/onboarding_workspace_list.h"

#include <QCoroTask>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace brenvik {

class CloudSession;

// A staff section as the chooser names it ("waiter" is "Waiting staff"); unknown sections unchanged.
QString workspaceSectionLabel(const QString& section);

// The line under a workspace's name: plan (or "No package") and role, or, for a person who sees only their
// sections, role and section; `separator` between them.
QString workspaceSubtitle(const Workspace& workspace, const QString& separator);

// The workspace chosen while the person chose none: the first whose id is the saved tenant, else the first.
// Only the id counts here, never the slug.
std::optional<QString> defaultWorkspaceId(const std::vector<Workspace>& workspaces,
                                          const std::optional<QString>& savedTenant);

// The invitations held, plus the link invite when it is for a business none of them is for.
int invitationCount(const std::vector<MyInvite>& invites, const std::optional<InviteInfo>& linkInvite);

// The screen of the stage "workspace": the person's workspaces to choose one from, the way to their
// invitations and out of the account. Choosing only marks a workspace; "Continue" opens it.
class WorkspaceScreenState : public OnboardingScreen {
    Q_OBJECT
    QML_NAMED_ELEMENT(WorkspaceScreenState)
    Q_PROPERTY(WorkspaceListModel* workspaces READ workspaces CONSTANT)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString signedInLine READ signedInLine NOTIFY changed)
    // The id of the chosen workspace; empty: none.
    Q_PROPERTY(QString selected READ selectedText NOTIFY changed)
    Q_PROPERTY(bool opening READ busy NOTIFY changed)
    Q_PROPERTY(bool canContinue READ canContinue NOTIFY changed)
    Q_PROPERTY(QString continueLabel READ continueLabel NOTIFY changed)
    Q_PROPERTY(int invitationCount READ invitations NOTIFY changed)
    Q_PROPERTY(QString invitationsLabel READ invitationsLabel NOTIFY changed)

public:
    explicit WorkspaceScreenState(QObject* parent = nullptr);

    WorkspaceListModel* workspaces() { return &_list; }
    QString title() const;
    QString signedInLine() const;
    const std::optional<QString>& selected() const { return _selected; }
    QString selectedText() const { return _selected.value_or(QString()); }
    bool canContinue() const;
    QString continueLabel() const;
    int invitations() const { return _invitations; }
    QString invitationsLabel() const;

    // Tapping a tile: marks the workspace, opens nothing.
    Q_INVOKABLE void choose(const QString& id);
    // "Continue": enters the chosen workspace.
    Q_INVOKABLE void openChosen();
    // "Invitations (n)".
    Q_INVOKABLE void openInvitations();

protected:
    void rebuild() override;

private:
    std::optional<Workspace> chosenWorkspace() const;

    WorkspaceListModel _list;
    std::vector<Workspace> _workspaces{};
    std::optional<QString> _selected{};
    int _invitations = 0;
};

} // namespace brenvik
