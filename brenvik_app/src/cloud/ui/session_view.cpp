/*
 * Follows one CloudSession on behalf of a view's model and passes its changes on. setSessionObject
 * swaps the session together with its single connection. The signals go out before the virtual
 * hooks run, and by then the new session is already stored.
 */
#include "brenvik_app/src/cloud/ui/session_view.h"

#include "brenvik_app/src/cloud/session.h"

namespace brenvik {

SessionView::SessionView(QObject* parent)
    : QObject(parent) {}

SessionView::~SessionView() = default;

CloudSession* SessionView::session() const {
    return _session;
}

QObject* SessionView::sessionObject() const {
    return _session;
}

void SessionView::setSessionObject(QObject* session) {
    auto* cloud = qobject_cast<CloudSession*>(session);
    if (cloud == _session)
        return;
    // Without this the former session would go on raising changed() here.
    disconnect(_sessionChanges);
    _session = cloud;
    if (cloud)
        _sessionChanges = connect(cloud, &platform::Notifier::changed, this, [this] {
            emit changed();
            sessionMoved();
        });
    emit sessionChanged();
    emit changed();
    if (cloud)
        sessionSet();
    sessionMoved();
}

void SessionView::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    emit changed();
}

} // namespace brenvik

#include "moc_session_view.cpp"
