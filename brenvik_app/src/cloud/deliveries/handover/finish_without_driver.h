#pragma once

#include "brenvik_wire/delivery.h"

#include <QCoroTask>
#include <QPointer>

class QQuickItem;

namespace brenvik {

class DeliveriesPageHost;

// "Done without a driver" on a card: the hand-over check (collectHandover over the session's client, the
// board's app and the current workspace), then, when the hand-over was completed and the page is still
// there, "deliveries.complete" as a page action. Without a session, a workspace or a loaded board the check
// cannot run, and a delivery is never completed unchecked: the snack bar says "Could not check this
// delivery. Try again." and nothing is sent. Never throws.
QCoro::Task<void> finishWithoutDriver(DeliveriesPageHost& host, QPointer<QQuickItem> context,
                                      Delivery delivery);

} // namespace brenvik
