#pragma once

#include "brenvik_app/src/cloud/deliveries/handover/handover_seams.h"

#include <QCoroTask>
#include <QPointer>

#include <optional>

class QQuickItem;

namespace platform {
class ClockTimers;
}

namespace brenvik {

// Makes the deliveries' hand-over open the hand-over page (HandoverFlow::open). Called once at start-up.
void installHandoverFlow();

// What installHandoverFlow() sets: pushes the hand-over page for the request as a full page above `context`
// and waits for it to close: true when it was handed over; false when the page was left without (also
// without a shown context). `timers` null: the system clock's.
QCoro::Task<std::optional<bool>> openHandoverFlowPage(QPointer<QQuickItem> context,
                                                      HandoverFlow::Request request,
                                                      platform::ClockTimers* timers = nullptr);

} // namespace brenvik
