/*
 * Supplies a tile's texts and visibility, working them out at each read from the session and
 * wording instead of storing them. Session changes are passed on as the tile's own change signal,
 * which makes the view read again.
 */
#include "brenvik_app/src/cloud/business/orders/alerts/order_alerts_tile.h"

#include "brenvik_app/src/cloud/market_requests.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/views/wordmark.h"

namespace brenvik {

OrderAlertsTileState::OrderAlertsTileState(QObject* parent)
    : platform::Notifier(parent) {}

OrderAlertsTileState::~OrderAlertsTileState() {
    disconnect(_sessionWatch);
}

QObject* OrderAlertsTileState::sessionObject() const {
    return _session.data();
}

void OrderAlertsTileState::setSessionObject(QObject* session) {
    auto* cloud = qobject_cast<CloudSession*>(session);
    if (_session == cloud)
        return;
    // The old session is let go first; otherwise its signals would keep refreshing the tile.
    disconnect(_sessionWatch);
    _session = cloud;
    if (cloud)
        _sessionWatch = connect(cloud, &platform::Notifier::changed, this, [this] { notifyListeners(); });
    notifyListeners();
}

void OrderAlertsTileState::setWording(const QString& wording) {
    if (_wording == wording)
        return;
    _wording = wording;
    notifyListeners();
}

// The order of the tests matters: the workspace is dereferenced only once session and workspace
// are known to exist.
bool OrderAlertsTileState::shown() const {
    return _session && _session->workspace() && canSeeWebsiteOrders(&*_session->workspace());
}

// The same words stand as "title" in the alerts page's table, so change both together.
QString OrderAlertsTileState::title() const {
    return inWording(_wording, QStringLiteral("اعلان سفارش\u200Cهای جدید"),
                     QStringLiteral("New-order alerts"));
}

QString OrderAlertsTileState::line() const {
    return inWording(_wording, QStringLiteral("زنگ تا پاسخ، زمان پاسخ، یادآوری\u200Cها، تماس\u200Cهای تلفنی"),
                     QStringLiteral("Ringing until answered, time to answer, reminders, phone calls"));
}

} // namespace brenvik

#include "moc_order_alerts_tile.cpp"
