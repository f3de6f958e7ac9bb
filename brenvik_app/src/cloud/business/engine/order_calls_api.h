#pragma once

#include "brenvik_remote_ui/services/engine_rpc.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>

namespace harlune::ui {
class AppModel;
}

namespace brenvik {

// The engine's calls about orders: the assistant phoning a customer about a problem with their order, and
// the setting that has it phone customers whose phone orders the business cancels.
class OrderCallsApi {
public:
    virtual ~OrderCallsApi() = default;
    // "calls.orderCallbacks": on only when the answer's "on" is exactly true.
    [[nodiscard]] virtual QCoro::Task<bool> orderCallbacks() const = 0;
    // "calls.setOrderCallbacks" {"on"}; the answer is not read.
    [[nodiscard]] virtual QCoro::Task<void> setOrderCallbacks(bool on) const = 0;
    // "orders.callCustomer" {"app", "id", "problem"}; the answer is not read.
    [[nodiscard]] virtual QCoro::Task<void> callCustomer(qint64 app, qint64 order, QString problem) const = 0;

    using Factory = std::function<std::unique_ptr<OrderCallsApi>(harlune::ui::AppModel*)>;
    // Replaceable: tests put a fake in its place.
    static Factory make;
};

class RpcOrderCallsApi : public OrderCallsApi {
public:
    explicit RpcOrderCallsApi(harlune::ui::AppModel* model)
        : _rpc(model) {}
    [[nodiscard]] QCoro::Task<bool> orderCallbacks() const override;
    [[nodiscard]] QCoro::Task<void> setOrderCallbacks(bool on) const override;
    [[nodiscard]] QCoro::Task<void> callCustomer(qint64 app, qint64 order, QString problem) const override;

private:
    EngineRpc _rpc;
};

} // namespace brenvik
