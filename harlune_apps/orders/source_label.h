#pragma once

#include "platform/json/json.h"

#include <QString>

#include <optional>

namespace harlune {

// The short label that tells staff where an order came from: "Brenvik #AB12CD" for a market order,
// "Deliveroo #4471" for one read from a receipt, a platform's name; none for the site's own website and
// phone orders. `platform` is the order's platform field value as the caller reads it (null: none).
std::optional<QString> sourceLabel(const Json& order, const Json& platform = Json());

// The copy of a record a staff section member is given: the customer, payment, acceptance, delivery and
// receipt keys removed, and for orders from receipts or the market their "source" label (null when they
// need none). Anything but an object comes back as it is.
Json staffRecordView(const Json& record);

} // namespace harlune
