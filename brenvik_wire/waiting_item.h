#pragma once

#include "brenvik_wire/order_acceptance.h"
#include "platform/json/json.h"

#include <QString>

#include <vector>

namespace brenvik {

// An order or booking that waits for the business's answer, as the hub's waiting card shows it.
struct WaitingItem {
    // Sent back with the answer, so the engine knows which table the id belongs to.
    QString table;
    qint64 id = 0;
    QString title;
    bool isBooking = false;
    OrderAcceptance acceptance;
    // The items line and the notes.
    QString details;

    bool operator==(const WaitingItem&) const = default;
};

// The waiting orders, then the waiting bookings, of a "business.orders" answer. Elements that are not
// objects, have no whole-number id or do not wait are skipped; "orders", "bookings" or an element's
// "items" that is present and not a list throws WireTypeError.
std::vector<WaitingItem> waitingItemsFrom(const Json& answer);

} // namespace brenvik
