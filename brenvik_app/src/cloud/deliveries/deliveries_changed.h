#pragma once

#include "platform/core/notifier.h"

#include <QtGlobal>

namespace brenvik {

// The process-wide change signal of deliveries: a push about deliveries bumps it, and every open delivery
// view listens and reloads. The number only counts changes. Never disposed.
class DeliveriesChanged : public platform::Notifier {
    Q_OBJECT
public:
    using platform::Notifier::Notifier;

    qint64 value() const { return _value; }
    // One more change: notifies every listener.
    void bump();

private:
    qint64 _value = 0;
};

DeliveriesChanged& deliveriesChanged();

} // namespace brenvik
