/*
 * Resolves which frame scope or role scope applies to an object by climbing from it until an
 * attached object turns up that was explicitly placed. Both attached types share that walk: a
 * placed one answers for itself, an unplaced one asks for the nearest placed one above its owner.
 * RoleScope is the shared value found this way for roles; it always stores what it is given but
 * notifies only when the comparison in needsRebuild calls for it.
 */
#include "brenvik_app/src/frame/frame_scopes.h"

#include <QQuickItem>
#include <QtQml/qqml.h>

#include <utility>

namespace brenvik {

namespace {

// Views hang in the visual tree first; objects outside it (popups, plain objects) follow their owners.
QObject* above(QObject* node) {
    if (auto* item = qobject_cast<QQuickItem*>(node); item && item->parentItem())
        return item->parentItem();
    // An item without a parent item also lands here, so the walk goes on at its QObject parent.
    return node->parent();
}

FrameScope* frameScopeOn(QObject* node) {
    // Passing false keeps Qt from creating a missing attached object, so a walk leaves no new
    // scopes on the nodes it passes.
    return qobject_cast<FrameScope*>(qmlAttachedPropertiesObject<FrameScope>(node, false));
}

RoleScopeAttached* roleScopeOn(QObject* node) {
    return qobject_cast<RoleScopeAttached*>(qmlAttachedPropertiesObject<RoleScope>(node, false));
}

bool needsRebuild(const QList<AppRole>& before, const std::optional<AppRole>& currentBefore,
                  const QList<AppRole>& after, const std::optional<AppRole>& currentAfter) {
    const QString idBefore = currentBefore ? currentBefore->id() : QString();
    const QString idAfter = currentAfter ? currentAfter->id() : QString();
    if (bool(currentBefore) != bool(currentAfter) || idBefore != idAfter)
        return true;
    if (before.size() != after.size())
        return true;
    // The sizes are equal here, so one direction finds a replacement: [a, b] to [a, c] misses b
    // and rebuilds, [a, b] to [b, a] does not.
    for (const AppRole& role : before) {
        if (!after.contains(role))
            return true;
    }
    return false;
}

} // namespace

FrameScope::FrameScope(QObject* owner)
    : QObject(owner)
    , _owner(owner) {}

FrameScope* FrameScope::nearest() const {
    if (_placed)
        return const_cast<FrameScope*>(this);
    // The search starts above the owner because this object is not placed itself.
    FrameScope* found = _owner ? of(above(_owner)) : nullptr;
    follow(found);
    return found;
}

// An unplaced object passes on the changes of the scope it read, so QML bindings below stay current.
void FrameScope::follow(FrameScope* scope) const {
    if (_followed == scope)
        return;
    // The old link goes first, or this object would relay the changes of two scopes.
    if (_followed)
        disconnect(_followed, &FrameScope::wideChanged, this, &FrameScope::wideChanged);
    _followed = scope;
    if (scope)
        connect(scope, &FrameScope::wideChanged, this, &FrameScope::wideChanged);
}

bool FrameScope::wide() const {
    const FrameScope* scope = nearest();
    return scope && scope->_wide;
}

void FrameScope::setWide(bool wide) {
    // The first write passes even when it equals the default: false on a fresh scope still places
    // it and shadows any scope above.
    if (_placed && _wide == wide)
        return;
    _wide = wide;
    _placed = true;
    follow(nullptr);
    emit wideChanged();
}

void FrameScope::open(bool accounts) {
    FrameScope* scope = nearest();
    if (!scope)
        return;
    if (scope->_onOpen)
        scope->_onOpen(accounts);
    else
        emit scope->openRequested(accounts);
}

void FrameScope::setOnOpen(std::function<void(bool)> onOpen) {
    _onOpen = std::move(onOpen);
}

FrameScope* FrameScope::of(QObject* item) {
    for (QObject* node = item; node; node = above(node)) {
        if (FrameScope* scope = frameScopeOn(node); scope && scope->placed())
            return scope;
    }
    return nullptr;
}

RoleScopeAttached::RoleScopeAttached(QObject* owner)
    : QObject(owner)
    , _owner(owner) {}

RoleScope* RoleScopeAttached::scope() const {
    if (_placed)
        return _scope;
    return _owner ? RoleScope::of(above(_owner)) : nullptr;
}

void RoleScopeAttached::setScope(RoleScope* scope) {
    if (_placed && _scope == scope)
        return;
    _scope = scope;
    _placed = true;
    emit scopeChanged();
}

RoleScope::RoleScope(QObject* parent)
    : platform::Notifier(parent) {}

void RoleScope::setRoles(QList<AppRole> roles, std::optional<AppRole> current) {
    // The comparison has to run before the moves below, which overwrite the old values and empty
    // the new ones.
    const bool rebuild = needsRebuild(_roles, _current, roles, current);
    _roles = std::move(roles);
    _current = std::move(current);
    if (rebuild)
        notifyListeners();
}

QCoro::Task<void> RoleScope::select(AppRole role) {
    if (!onSelect)
        co_return;
    // The copy lives in the coroutine frame, so replacing onSelect while the task is suspended
    // does not destroy the running callable.
    Select action = onSelect;
    auto selecting = action(std::move(role));
    co_await std::move(selecting);
}

RoleScope* RoleScope::of(QObject* item) {
    for (QObject* node = item; node; node = above(node)) {
        // A scope placed as null, or since destroyed, ends the walk too: the result is null and
        // nothing further up is tried.
        if (RoleScopeAttached* attached = roleScopeOn(node); attached && attached->placed())
            return attached->scope();
    }
    return nullptr;
}

} // namespace brenvik

#include "moc_frame_scopes.cpp"
