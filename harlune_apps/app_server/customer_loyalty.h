#pragma once

#include "platform/json/json.h"

#include <QCoroTask>

namespace harlune {

class Offers;

// One customer's loyalty card: "on", "balance" (never below 0), the programme's summary keys while it is
// on, what the points are worth, how many are still needed for the next reward and the last 50 ledger
// entries, newest first.
QCoro::Task<Json> customerLoyalty(Offers& offers, qint64 customerId);

} // namespace harlune
