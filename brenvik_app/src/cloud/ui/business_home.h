#pragma once

#include "brenvik_app/src/cloud/ui/session_view.h"
#include "brenvik_app/src/frame/frame_scopes.h"
#include "brenvik_app/src/value_identity.h"
#include "brenvik_app/src/workspace.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace brenvik {

// The roles of those workspaces, in their order: a workspace's whole business first (not for a person who
// works only in sections there), then one role per listed section.
QList<AppRole> rolesOf(const std::vector<Workspace>& workspaces);

// The root of the signed-in home: publishes the roles the person may switch between and says which frame
// the person gets. Owners and admins of the open business, and everybody while none is open, get the
// owners' frame; every other person of the business gets the staff page. Rebuilt from the session at each
// of its changes.
class BusinessHome : public SessionView {
    Q_OBJECT
    QML_NAMED_ELEMENT(BusinessHomeState)
    Q_PROPERTY(brenvik::RoleScope* roles READ roles CONSTANT)
    Q_PROPERTY(bool staffOnly READ staffOnly NOTIFY shownChanged)
    // Where a failed switch shows its snack bar; the view sets itself.
    Q_PROPERTY(QQuickItem* context READ context WRITE setContext NOTIFY contextChanged)

public:
    explicit BusinessHome(QObject* parent = nullptr);

    RoleScope* roles() { return &_roles; }
    bool staffOnly() const { return _staffOnly; }
    QQuickItem* context() const { return _context; }
    void setContext(QQuickItem* context);

    // Moves the session to the role; a failure becomes a snack bar and nothing else changes here.
    QCoro::Task<void> pick(AppRole role);

signals:
    void shownChanged();
    void contextChanged();

protected:
    void sessionMoved() override;

private:
    RoleScope _roles;
    bool _staffOnly = false;
    QPointer<QQuickItem> _context{};
};

} // namespace brenvik
