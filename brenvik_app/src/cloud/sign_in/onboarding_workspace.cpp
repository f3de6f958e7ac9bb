/*
 * Builds the workspace chooser from the session: rebuild() copies the workspaces, counts the
 * invitations, settles a default choice and hands worded rows to the list model. The choice is
 * kept as an id and looked up again whenever it is needed, so it survives a reload of the
 * workspaces. Opening a workspace or the invitations goes through runOnSession(), which drops the
 * request while another action runs.
 */
#include "brenvik_app/src/cloud/sign_in/onboarding_workspace.h"

#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/sign_in/onboarding_texts.h"

#include <algorithm>

namespace brenvik {

QString workspaceSectionLabel(const QString& section) {
    if (section == u"kitchen")
        return QStringLiteral("Kitchen");
    if (section == u"counter")
        return QStringLiteral("Counter");
    if (section == u"waiter")
        return QStringLiteral("Waiting staff");
    if (section == u"driver")
        return QStringLiteral("Delivery");
    return section;
}

QString workspaceSubtitle(const Workspace& workspace, const QString& separator) {
    // With the separator "·", a member on the plan "Pro" reads "Pro · Staff", without a plan "No
    // package · Staff"; a member who sees only the section "waiter" reads "Staff · Waiting staff".
    const QString gap = QStringLiteral(" ") + separator + QStringLiteral(" ");
    const QString role = onboardingRoleLabel(workspace.role);
    if (workspace.isSectionOnly())
        return role + gap + workspaceSectionLabel(workspace.section.value_or(QString()));
    const QString plan = workspace.plan.value_or(QString());
    return (plan.isEmpty() ? QStringLiteral("No package") : plan) + gap + role;
}

std::optional<QString> defaultWorkspaceId(const std::vector<Workspace>& workspaces,
                                          const std::optional<QString>& savedTenant) {
    if (workspaces.empty())
        return std::nullopt;
    if (savedTenant) {
        // A saved tenant may no longer be among the workspaces; then the search finds nothing and
        // the first one is taken.
        const auto saved =
            std::find_if(workspaces.begin(), workspaces.end(),
                         [&](const Workspace& workspace) { return workspace.id == *savedTenant; });
        if (saved != workspaces.end())
            return saved->id;
    }
    return workspaces.front().id;
}

int invitationCount(const std::vector<MyInvite>& invites, const std::optional<InviteInfo>& linkInvite) {
    const int listed = int(invites.size());
    if (!linkInvite)
        return listed;
    const QString& business = linkInvite->business;
    // Matched by business, so an invite that is both listed and opened by link counts once: two
    // listed invites and a link for a third business give 3, a link for one of the two gives 2.
    const bool listedToo = std::any_of(invites.begin(), invites.end(),
                                       [&](const MyInvite& invite) { return invite.business == business; });
    return listed + (listedToo ? 0 : 1);
}

WorkspaceScreenState::WorkspaceScreenState(QObject* parent)
    : OnboardingScreen(parent)
    , _list(this) {}

QString WorkspaceScreenState::title() const {
    // An empty list takes the singular title as well.
    return _workspaces.size() < 2 ? QStringLiteral("Your workspace") : QStringLiteral("Choose a workspace");
}

QString WorkspaceScreenState::signedInLine() const {
    const CloudSession* on = session();
    const QString email = on && on->me() ? on->me()->account.email : QString();
    return QStringLiteral("Signed in as ") + email;
}

// Requires the choice to be found in the current list, not merely to be set.
bool WorkspaceScreenState::canContinue() const {
    return !busy() && chosenWorkspace().has_value();
}

QString WorkspaceScreenState::continueLabel() const {
    return busy() ? QStringLiteral("Opening…") : QStringLiteral("Continue");
}

QString WorkspaceScreenState::invitationsLabel() const {
    return QStringLiteral("Invitations (") + QString::number(_invitations) + QStringLiteral(")");
}

std::optional<Workspace> WorkspaceScreenState::chosenWorkspace() const {
    if (!_selected)
        return std::nullopt;
    const auto chosen =
        std::find_if(_workspaces.begin(), _workspaces.end(),
                     [this](const Workspace& workspace) { return workspace.id == *_selected; });
    // The chosen id can outlast its workspace: after a reload without it there is no choice, and
    // canContinue() turns false.
    if (chosen == _workspaces.end())
        return std::nullopt;
    return *chosen;
}

void WorkspaceScreenState::rebuild() {
    const CloudSession* on = session();
    _workspaces = on ? on->managedWorkspaces() : std::vector<Workspace>{};
    _invitations = on ? invitationCount(on->invites, on->inviteInfo) : 0;
    // Fills in a default only while nothing is selected, so later session changes keep the
    // person's choice. An empty list yields no default, and the next rebuild tries again.
    if (!_selected && on)
        _selected = defaultWorkspaceId(_workspaces, on->prefs().tenant());
    // Persian separates the two halves of a line with its own comma.
    const QString separator = locale() == u"fa" ? QStringLiteral("،") : QStringLiteral("·");
    std::vector<WorkspaceRow> rows;
    rows.reserve(_workspaces.size());
    for (const Workspace& workspace : _workspaces) {
        rows.push_back({workspace.id, workspace.slug, workspace.name, workspaceSubtitle(workspace, separator),
                        workspace.status == u"suspended" || workspace.status == u"deleted"});
    }
    _list.show(std::move(rows), selectedText());
}

void WorkspaceScreenState::choose(const QString& id) {
    _selected = id;
    // Passing the model its own rows makes show() find them equal and move only the mark, without
    // a model reset.
    _list.show(_list.rows(), id);
    notify();
}

void WorkspaceScreenState::openChosen() {
    // The lambda owns a copy of the workspace, because rebuild() may replace _workspaces while the
    // action is under way.
    if (std::optional<Workspace> chosen = chosenWorkspace())
        runOnSession(
            [workspace = std::move(*chosen)](CloudSession& on) { return on.enterWorkspace(workspace); });
}

void WorkspaceScreenState::openInvitations() {
    // With a count of 0 no action starts, so the screen does not turn busy.
    if (_invitations > 0)
        runOnSession([](CloudSession& on) { return on.showInvitations(); });
}

} // namespace brenvik

#include "moc_onboarding_workspace.cpp"
