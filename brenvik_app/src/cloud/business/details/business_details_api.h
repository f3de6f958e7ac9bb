#pragma once

#include "brenvik_app/src/cloud/business/details/business_profile.h"
#include "brenvik_app/src/cloud/business/details/opening_hours.h"
#include "brenvik_app/src/cloud/business/details/ordering.h"
#include "brenvik_remote_ui/services/rpc_business_api.h"
#include "platform/json/json.h"

#include <QCoroTask>

namespace brenvik {

// The business's details, hours and ordering settings over the engine link (all through
// RpcBusinessApi::call, so nothing is sent without the remote model).

// "business.details".
QCoro::Task<BusinessProfile> fetchDetails(RpcBusinessApi api);
// "business.hours".
QCoro::Task<OpeningHours> fetchHours(RpcBusinessApi api);
// "business.ordering".
QCoro::Task<Ordering> fetchOrdering(RpcBusinessApi api);
// "business.saveDetails" with "details": only the fields being saved, so other panels' fields stay.
QCoro::Task<void> saveDetails(RpcBusinessApi api, Json details);
// "business.saveHours" with "days", "opens" and "closes" (null when none).
QCoro::Task<void> saveHours(RpcBusinessApi api, OpeningHours hours);
// "business.saveOrdering" with "collection", "delivery" and then every value as given.
QCoro::Task<void> saveOrdering(RpcBusinessApi api, bool collection, bool delivery,
                               QList<QPair<QString, QString>> values);

} // namespace brenvik
