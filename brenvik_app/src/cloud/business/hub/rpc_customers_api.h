#pragma once

#include "brenvik_app/src/cloud/business/hub/website_member.h"
#include "brenvik_remote_ui/services/engine_rpc.h"

#include <QCoroTask>
#include <QString>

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

// The customers front over the engine link: website members, their points and the offers of the business.
class RpcCustomersApi {
public:
    explicit RpcCustomersApi(harlune::ui::AppModel* model = nullptr)
        : _rpc(model) {}

    const EngineRpc& rpc() const { return _rpc; }
    harlune::ui::AppModel* model() const { return _rpc.model(); }

    // "business.customers": every element of "members" must be an object (absent: none); "points" is on
    // only when it is true.
    [[nodiscard]] QCoro::Task<CustomersAnswer> customers() const;
    // "business.points" {"customer"}.
    [[nodiscard]] QCoro::Task<PointsInfo> points(qint64 customer) const;
    // "business.adjustPoints" {"customer", "points", "note"}: the member's points after the change; the
    // note goes as typed.
    [[nodiscard]] QCoro::Task<PointsInfo> adjustPoints(qint64 customer, qint64 points, QString note) const;

private:
    EngineRpc _rpc;
};

} // namespace brenvik
