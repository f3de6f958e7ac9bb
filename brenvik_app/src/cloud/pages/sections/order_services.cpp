/*
 * Asks the engine for one order's delivery evidence; `business` is taken by value, so it outlives
 * the wait.
 */
#include "brenvik_app/src/cloud/pages/sections/order_services.h"

namespace brenvik {

QCoro::Task<Json> deliveryEvidence(RpcBusinessApi business, Json order, qint64 app) {
    auto asking = business.callMap(QStringLiteral("deliveries.evidence"),
                                   Json{{"order", std::move(order)}, {"app", app}});
    co_return co_await std::move(asking);
}

} // namespace brenvik
