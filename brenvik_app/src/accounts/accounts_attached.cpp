/*
 * Finds the accounts controller that applies to an object by climbing from it towards the root
 * until a node has one placed. A placed null is an answer too and ends the climb, so a subtree can
 * be shut off from a controller set higher up. The climb creates no attached objects on the nodes
 * it passes.
 */
#include "brenvik_app/src/accounts/accounts_controller.h"

#include <QQuickItem>
#include <QtQml/qqml.h>

namespace brenvik {

namespace {

AccountsControllerAttached* attachedOn(QObject* node) {
    return qobject_cast<AccountsControllerAttached*>(
        qmlAttachedPropertiesObject<AccountsController>(node, false));
}

// Views hang in the visual tree first; objects outside it (popups, plain objects) follow their owners.
QObject* upward(QObject* node) {
    if (auto* item = qobject_cast<QQuickItem*>(node); item && item->parentItem())
        return item->parentItem();
    return node->parent();
}

} // namespace

AccountsControllerAttached::AccountsControllerAttached(QObject* owner)
    : QObject(owner)
    , _owner(owner) {}

AccountsController* AccountsControllerAttached::controller() const {
    if (_placed)
        return _controller;
    return _owner ? of(upward(_owner)) : nullptr;
}

void AccountsControllerAttached::setController(AccountsController* controller) {
    // The _placed test lets a first call with null through: _controller is null already, but the
    // placing still has to be recorded and announced.
    if (_placed && _controller == controller)
        return;
    _controller = controller;
    _placed = true;
    emit controllerChanged();
}

AccountsController* AccountsControllerAttached::of(QObject* item) {
    for (QObject* node = item; node; node = upward(node)) {
        if (AccountsControllerAttached* attached = attachedOn(node); attached && attached->_placed)
            return attached->_controller;
    }
    return nullptr;
}

} // namespace brenvik
