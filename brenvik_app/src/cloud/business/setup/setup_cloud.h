#pragma once

#include "brenvik_app/src/cloud/business/details/business_types.h"

#include <QCoroTask>
#include <QList>
#include <QString>

namespace brenvik {

class ControlApi;

// The set-up's requests to the cloud service.

// GET "/api/business-types": the built-in types in the order the service names them (an unknown id is
// dropped, entries that are no object are skipped, an id named twice gives its type twice). When that
// leaves no type that can be set up, or the request fails, the built-in types that can: never empty.
QCoro::Task<QList<BusinessType>> loadBusinessTypes(ControlApi& api);
// The ready types of the built-in list, in its order.
QList<BusinessType> readyBusinessTypes();
// POST "/api/me/business-type-interest" {"type"}: tell the person once their type is ready.
QCoro::Task<void> askTypeInterest(ControlApi& api, QString type);
// PATCH "/api/t/{tenant}" {"name"}, step-up allowed.
QCoro::Task<void> renameBusiness(ControlApi& api, QString tenant, QString name);
// PUT "/api/t/{tenant}/connectors" {"food_allowed", "business_allowed"}.
QCoro::Task<void> allowConnectors(ControlApi& api, QString tenant, bool food, bool business);
// POST "/api/t/{tenant}/visibility/onboarding" {"app_id": 1}, not waited for: its answer and failures
// are dropped.
void noteOnboardingDone(ControlApi& api, const QString& tenant);

} // namespace brenvik
