/*
 * Climbs from the item itself through its parentItem() chain; a missing, null or differently typed
 * `session` property just moves the search up.
 */
#include "brenvik_app/src/cloud/ui/session_above.h"

#include "brenvik_app/src/cloud/session.h"

#include <QQuickItem>

namespace brenvik {

CloudSession* sessionAbove(const QQuickItem* item) {
    for (const QQuickItem* node = item; node; node = node->parentItem()) {
        if (auto* session = qobject_cast<CloudSession*>(node->property("session").value<QObject*>()))
            return session;
    }
    return nullptr;
}

} // namespace brenvik
