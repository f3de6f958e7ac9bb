/*
 * Flattens the session's workspaces into the roles a person can switch between, and carries a
 * chosen role back to the session. A choice travels from the role scope's onSelect through pick to
 * openWorkspace, and an error on the way ends as a snack bar. pick does not touch the published
 * roles itself: they follow when sessionMoved reads the session again.
 */
#include "brenvik_app/src/cloud/ui/business_home.h"

#include "brenvik_app/src/cloud/session.h"
#include "harlune_ui/ui/widgets/snack_messenger.h"
#include "platform/async/run_showing_error.h"

#include <optional>

namespace brenvik {

namespace {
namespace business_home_parts {

const QString kDriver = QStringLiteral("driver");

// The arguments are taken by value because the coroutine outlives the call that starts it;
// references could dangle once it suspends.
QCoro::Task<bool> opening(QPointer<CloudSession> on, Workspace workspace, std::optional<QString> section) {
    if (!on)
        co_return false;
    QCoro::Task<void> opened = on->openWorkspace(std::move(workspace), std::move(section));
    co_await std::move(opened);
    co_return true;
}

} // namespace business_home_parts
} // namespace

QList<AppRole> rolesOf(const std::vector<Workspace>& workspaces) {
    QList<AppRole> roles;
    for (const Workspace& workspace : workspaces) {
        // A workspace with two sections gives three roles, the first without a section, or two
        // roles if it is section-only.
        if (!workspace.isSectionOnly())
            roles.append(AppRole{workspace, std::nullopt});
        for (const QString& section : workspace.sections)
            roles.append(AppRole{workspace, section});
    }
    return roles;
}

BusinessHome::BusinessHome(QObject* parent)
    : SessionView(parent)
    , _roles(this) {
    _roles.onSelect = [self = QPointer<BusinessHome>(this)](AppRole role) -> QCoro::Task<void> {
        // A selection arriving after the home is gone gets a task that finishes at once.
        if (!self)
            return []() -> QCoro::Task<void> { co_return; }();
        return self->pick(std::move(role));
    };
}

void BusinessHome::setContext(QQuickItem* context) {
    if (_context == context)
        return;
    _context = context;
    emit contextChanged();
}

QCoro::Task<void> BusinessHome::pick(AppRole role) {
    const QPointer<CloudSession> on(session());
    if (!on || !role.workspace)
        co_return;
    const QPointer<QQuickItem> where = _context;
    // Holds the view weakly, since it may be closed while the switch is still running.
    const auto snack = [where](const QString& text) {
        if (where)
            harlune::ui::showSnack(where, text);
    };
    QCoro::Task<std::optional<bool>> running = platform::runShowingError(
        business_home_parts::opening(on, std::move(*role.workspace), std::move(role.section)), snack);
    co_await std::move(running);
}

void BusinessHome::sessionMoved() {
    const CloudSession* on = session();
    QList<AppRole> offered;
    std::optional<AppRole> current;
    bool staffOnly = false;
    if (on) {
        // Driving is done in the delivery app, never here.
        for (AppRole& role : rolesOf(on->managedWorkspaces())) {
            if (role.section != business_home_parts::kDriver)
                offered.append(std::move(role));
        }
        if (const std::optional<Workspace>& open = on->workspace()) {
            staffOnly = !open->isAdmin();
            current = AppRole{*open, on->section()};
        }
    }
    // Runs without a session too, so losing it empties the list and clears the current role.
    _roles.setRoles(std::move(offered), std::move(current));
    if (staffOnly != _staffOnly) {
        _staffOnly = staffOnly;
        emit shownChanged();
    }
}

} // namespace brenvik

#include "moc_business_home.cpp"
