#pragma once

#include "platform/json/json.h"

#include <QCoroTask>

namespace harlune {

class CustomerStore;
class Offers;

// The manager's customer list, newest first: each customer's JSON with "orders" and "bookings" counts,
// "points" (when loyalty is on) and "offers" (their marketing consent).
QCoro::Task<Json> listWithCounts(CustomerStore& store, Offers& offers);

} // namespace harlune
