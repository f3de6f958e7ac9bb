#pragma once

#include "brenvik_app/src/cloud/pages/billing/usage.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <optional>

namespace brenvik {

class ControlApi;

// GET "/api/t/{tenant}/billing/usage": the month's usage.
QCoro::Task<Usage> billingUsage(ControlApi& api, QString tenantId);
// POST "/api/t/{tenant}/billing/minutes" {"pack"}: the checkout link of the pack.
QCoro::Task<QUrl> buyMinutes(ControlApi& api, QString tenantId, QString packCode);
// POST "/api/t/{tenant}/billing/checkout" {"plan"}: the checkout link of the plan, or none when the answer
// has none.
QCoro::Task<std::optional<QUrl>> billingCheckout(ControlApi& api, QString tenantId, QString planCode);

} // namespace brenvik
