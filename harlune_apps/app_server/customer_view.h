#pragma once

#include "harlune_apps/app_data/customer.h"
#include "harlune_model/apps/table_spec.h"
#include "platform/json/json.h"

#include <QCoroTask>

namespace harlune {

class AppData;
class CustomerStore;

// Orders and bookings shown per page of the account view.
inline constexpr qint64 kAccountPageSize = 20;

// What a customer sees of one of their records, from its manager view: "id", "created_at", every field
// that is not manager-only, and of the manager-only ones only "status", "payment" and the total and
// delivery money fields.
Json customerRecordView(const TableSpec& table, const Json& managerView);

// The account page of a signed-in customer: their membership figures over all their orders, and one page
// of their orders (with items, total, payment label and points) and bookings, newest first. Reads only.
QCoro::Task<Json> customerView(AppData& data, CustomerStore& store, Customer customer, qint64 page);

} // namespace harlune
