#pragma once

#include "brenvik_app/src/cloud/business/engine/website_member.h"
#include "brenvik_remote_ui/services/engine_rpc.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace harlune::ui {
class AppModel;
}

namespace brenvik {

// The answer of "business.customers": the website members in the engine's order and whether the business
// runs loyalty points.
struct CustomersAnswer {
    std::vector<Member> members{};
    bool points = false;
};

// The customers front: website members and their points, from the business's engine.
class CustomersApi {
public:
    virtual ~CustomersApi() = default;
    // "business.customers": every element of "members" must be an object (absent: none); "points" is on
    // only when it is true.
    [[nodiscard]] virtual QCoro::Task<CustomersAnswer> customers() const = 0;
    // "business.points" {"customer"}.
    [[nodiscard]] virtual QCoro::Task<PointsInfo> points(qint64 customer) const = 0;
    // "business.adjustPoints" {"customer", "points", "note"}: the member's points after the change; the
    // note goes as typed.
    [[nodiscard]] virtual QCoro::Task<PointsInfo> adjustPoints(qint64 customer, qint64 points,
                                                               QString note) const = 0;

    using Factory = std::function<std::unique_ptr<CustomersApi>(harlune::ui::AppModel*)>;
    // Replaceable: tests put a fake in its place.
    static Factory make;
};

// The customers front over the engine link of the model it holds.
class RpcCustomersApi : public CustomersApi {
public:
    explicit RpcCustomersApi(harlune::ui::AppModel* model)
        : _model(model) {}

    [[nodiscard]] QCoro::Task<CustomersAnswer> customers() const override;
    [[nodiscard]] QCoro::Task<PointsInfo> points(qint64 customer) const override;
    [[nodiscard]] QCoro::Task<PointsInfo> adjustPoints(qint64 customer, qint64 points,
                                                       QString note) const override;

private:
    harlune::ui::AppModel* _model = nullptr;
};

} // namespace brenvik
