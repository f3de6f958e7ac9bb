/*
 * Sends the order call requests through EngineRpc and waits for each to finish. Only
 * orderCallbacks reads its answer, through engineCallLoose; the two others await theirs just so
 * that a failure reaches the caller.
 */
#include "brenvik_app/src/cloud/business/engine/order_calls_api.h"

#include "brenvik_app/src/cloud/business/engine/engine_fronts.h"

#include <utility>

namespace brenvik {

OrderCallsApi::Factory OrderCallsApi::make = [](harlune::ui::AppModel* model) {
    return std::unique_ptr<OrderCallsApi>(new RpcOrderCallsApi(model));
};

// Each call copies its EngineRpc before the first wait: the front may be dropped while a call runs.
QCoro::Task<bool> RpcOrderCallsApi::orderCallbacks() const {
    auto task = engineCallLoose(_rpc, QStringLiteral("calls.orderCallbacks"));
    const Json answer = co_await std::move(task);
    const auto on = answer.find("on");
    // The type test comes before get<bool>, which throws on another type. A 1, a "true" or a
    // missing key therefore reads as off.
    co_return on != answer.end() && on->is_boolean() && on->get<bool>();
}

QCoro::Task<void> RpcOrderCallsApi::setOrderCallbacks(bool on) const {
    auto task = _rpc.call(QStringLiteral("calls.setOrderCallbacks"), Json{{"on", on}});
    co_await std::move(task);
}

QCoro::Task<void> RpcOrderCallsApi::callCustomer(qint64 app, qint64 order, QString problem) const {
    auto task = _rpc.call(QStringLiteral("orders.callCustomer"),
                          Json{{"app", app}, {"id", order}, {"problem", platform::toStdString(problem)}});
    co_await std::move(task);
}

} // namespace brenvik
